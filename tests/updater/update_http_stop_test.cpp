// The HTTP helper's stop flag against the loopback update server, in a
// program of its own: once set, it stays set for the whole process.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "update_http.h"

namespace {

const std::string kBase = "http://127.0.0.1:" + std::to_string(UPDATE_TEST_PORT) + "/";
const std::string kScratch = UPDATE_TEST_SCRATCH;

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

size_t LogLines() {
  std::ifstream in(kScratch + "/requests.log", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  size_t n = 0;
  for (char c : s.str()) n += c == '\n';
  return n;
}

TEST(HttpStop, EndsAWaitingRequestAndEveryLaterOne) {
  WriteBytes(kScratch + "/root/slow.txt", "the slow body");
  WriteBytes(kScratch + "/root/fast.txt", "the fast body");
  WriteBytes(kScratch + "/control.json", R"({"/slow.txt": {"mode": "slow", "delay": 3}})");
  ASSERT_EQ(Update_HttpRequest(kBase + "fast.txt"), "the fast body");
  EXPECT_FALSE(Update_RequestsStopped());

  // The server answers the slow request after 3 s; the stop comes first.
  std::thread stopper([] {
    Sleep(500);
    Update_StopRequests();
  });
  const std::string body = Update_HttpRequest(kBase + "slow.txt");
  stopper.join();
  EXPECT_EQ(body, "");
  EXPECT_TRUE(Update_RequestsStopped());

  // A later request ends before it reaches the server.
  const size_t seen = LogLines();
  EXPECT_EQ(Update_HttpRequest(kBase + "fast.txt"), "");
  Sleep(300);
  EXPECT_EQ(LogLines(), seen);
}

}  // namespace
