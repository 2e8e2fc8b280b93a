// Helpers of the decode tab's Windows tests: whole files, and the loopback
// server's request log as "METHOD /path" lines.
#pragma once

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace decodetest {

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The requests the server logged in its scratch folder, in order.
inline std::vector<std::string> LoggedRequests(const std::string& scratch) {
  std::vector<std::string> requests;
  std::istringstream log(ReadBytes(scratch + "/requests.log"));
  std::string line;
  while (std::getline(log, line)) {
    const size_t method = line.find("\"method\": \"");
    const size_t path = line.find("\"path\": \"");
    if (method == std::string::npos || path == std::string::npos) continue;
    requests.push_back(line.substr(method + 11, line.find('"', method + 11) - method - 11) + " " +
                       line.substr(path + 9, line.find('"', path + 9) - path - 9));
  }
  return requests;
}

}  // namespace decodetest
