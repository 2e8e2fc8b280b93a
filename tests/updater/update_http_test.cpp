// The HTTP helper against the loopback update server: bodies whatever the
// status, lengths missing or cut, cookies, oversized headers, header
// completion as the server saw it, methods, progress and the time-out.
#include <gtest/gtest.h>
#include <windows.h>
#include <wininet.h>

#include <fstream>
#include <sstream>
#include <string>

#include "update_http.h"

namespace {

const std::string kBase = "http://127.0.0.1:" + std::to_string(UPDATE_TEST_PORT) + "/";
const std::string kScratch = UPDATE_TEST_SCRATCH;

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void SetModes(const std::string& json) { WriteBytes(kScratch + "/control.json", json); }

std::string LastLogLine() {
  std::string log = ReadBytes(kScratch + "/requests.log");
  if (!log.empty() && log.back() == '\n') log.pop_back();
  size_t cut = log.rfind('\n');
  return cut == std::string::npos ? log : log.substr(cut + 1);
}

size_t LogLines() {
  std::string log = ReadBytes(kScratch + "/requests.log");
  size_t n = 0;
  for (char c : log) n += c == '\n';
  return n;
}

size_t CountIgnoringCase(std::string text, std::string needle) {
  for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  for (char& c : needle) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

uint32_t g_progressCalls = 0, g_lastReceived = 0, g_lastTotal = 0;
uint32_t __stdcall RecordProgress(uint32_t received, uint32_t total) {
  ++g_progressCalls;
  g_lastReceived = received;
  g_lastTotal = total;
  return 0;
}

class Http : public ::testing::Test {
 protected:
  void SetUp() override {
    SetModes("{}");
    WriteBytes(kScratch + "/root/file.bin", Pattern(40000));
  }
};

TEST_F(Http, BodiesComeBackWhateverTheStatusOrLength) {
  const std::string file = Pattern(40000);
  SetModes(R"({"/nolength": {"mode": "nolength"}, "/cut": {"mode": "cut", "bytes": 1000},)"
           R"( "/gone": {"mode": "404"}})");
  for (const char* name : {"nolength", "cut", "gone"}) {
    WriteBytes(kScratch + "/root/" + name, file);
  }
  struct Case {
    const char* path;
    std::string body;
  } cases[] = {
      {"file.bin", file},
      {"nolength", file},
      {"cut", file.substr(0, 1000)},
      {"gone", "<html><body><h1>404 Not Found</h1></body></html>"},
      {"missing.xml", "<html><body><h1>404 Not Found</h1></body></html>"},
  };
  for (const Case& c : cases) {
    std::string headers;
    std::string body = Update_HttpRequest(kBase + c.path, "", "", "", "", "", "", 10, &headers);
    EXPECT_EQ(body.size(), c.body.size()) << c.path;
    EXPECT_TRUE(body == c.body) << c.path;
    EXPECT_EQ(headers.rfind("HTTP/1.1 ", 0), 0u) << c.path << ": " << headers;
  }
}

TEST_F(Http, RequestHeadersAreCompletedOnce) {
  Update_HttpRequest(kBase + "file.bin?x=1");
  std::string line = LastLogLine();
  EXPECT_NE(line.find("\"path\": \"/file.bin?x=1\""), std::string::npos) << line;
  EXPECT_NE(line.find("[\"Referer\", \"" + kBase + "file.bin?x=1\"]"), std::string::npos) << line;
  EXPECT_NE(line.find("[\"Accept-Language\", \"zh-cn\"]"), std::string::npos) << line;
  EXPECT_NE(line.find("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)"), std::string::npos);
  EXPECT_EQ(CountIgnoringCase(line, "[\"accept\", "), 1u) << line;

  Update_HttpRequest(kBase + "file.bin", "", "", "", "", "accept: text/xml\r\n");
  line = LastLogLine();
  EXPECT_EQ(CountIgnoringCase(line, "[\"accept\", "), 1u) << line;
  EXPECT_NE(line.find("text/xml"), std::string::npos) << line;
}

TEST_F(Http, PostSendsFormDataAndOtherMethodsSendNothing) {
  Update_HttpRequest(kBase + "file.bin", "post");
  std::string line = LastLogLine();
  EXPECT_NE(line.find("\"method\": \"POST\""), std::string::npos) << line;
  EXPECT_EQ(CountIgnoringCase(line, "content-type"), 0u) << line;

  Update_HttpRequest(kBase + "file.bin", "POST", "", "", "", "", "a=1&b=2");
  line = LastLogLine();
  EXPECT_NE(line.find("application/x-www-form-urlencoded"), std::string::npos) << line;
  EXPECT_NE(line.find("\"body\": \"a=1&b=2\""), std::string::npos) << line;

  size_t before = LogLines();
  EXPECT_EQ(Update_HttpRequest(kBase + "file.bin", "PUT"), "");
  EXPECT_EQ(LogLines(), before);
}

TEST_F(Http, CookiesAreStoredAndOversizedHeadersAreNotReported) {
  SetModes(R"({"/file.bin": {"mode": "cookie", "cookie": "tavenor_sid=abc123; path=/"}})");
  std::string headers;
  EXPECT_EQ(Update_HttpRequest(kBase + "file.bin", "", "", "", "", "", "", 10, &headers).size(),
            40000u);
  EXPECT_NE(headers.find("Set-Cookie: tavenor_sid=abc123"), std::string::npos) << headers;
  char cookie[512] = {};
  DWORD size = sizeof cookie;
  ASSERT_TRUE(InternetGetCookieA("http://127.0.0.1/", "tavenor_sid", cookie, &size));
  EXPECT_NE(std::string(cookie).find("abc123"), std::string::npos) << cookie;

  SetModes(R"({"/file.bin": {"mode": "bigheaders"}})");
  EXPECT_EQ(Update_HttpRequest(kBase + "file.bin", "", "", "", "", "", "", 10, &headers).size(),
            40000u);
  EXPECT_EQ(headers, "");
}

TEST_F(Http, ProgressReportsTheTotalFromContentLength) {
  Update_ProgressCallback = reinterpret_cast<SubroutinePtr>(&RecordProgress);
  g_progressCalls = 0;
  EXPECT_EQ(Update_HttpRequest(kBase + "file.bin").size(), 40000u);
  EXPECT_GE(g_progressCalls, 1u);
  EXPECT_EQ(g_lastTotal, 40000u);
  EXPECT_LE(g_lastReceived, 40000u);
  SetModes(R"({"/file.bin": {"mode": "nolength"}})");
  g_progressCalls = 0;
  EXPECT_EQ(Update_HttpRequest(kBase + "file.bin").size(), 40000u);
  EXPECT_GE(g_progressCalls, 1u);
  EXPECT_EQ(g_lastTotal, 0u);
  Update_ProgressCallback = 0;
}

TEST_F(Http, TimeOutReturnsEmptyBeforeTheServerAnswersAndLeavesThingsWorking) {
  SetModes(R"({"/file.bin": {"mode": "slow", "delay": 12}})");
  DWORD start = GetTickCount();
  EXPECT_EQ(Update_HttpRequest(kBase + "file.bin", "", "", "", "", "", "", 2), "");
  EXPECT_LT(GetTickCount() - start, 11000u);
  SetModes("{}");
  EXPECT_EQ(Update_HttpRequest(kBase + "file.bin", "", "", "", "", "", "", 10).size(), 40000u);
  // Nothing listens on this port: an empty body, no hang.
  EXPECT_EQ(Update_HttpRequest("http://127.0.0.1:1/x", "", "", "", "", "", "", 10), "");
  EXPECT_EQ(Update_HttpRequest("http://127.0.0.1:0/x", "", "", "", "", "", "", 10), "");
}

}  // namespace
