#include "update_url.h"

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerText(std::string text) {
  for (char& c : text) c = Lower(c);
  return text;
}

// Position of needle in text, ignoring case; npos when absent.
size_t FindIgnoringCase(const std::string& text, const std::string& needle) {
  return LowerText(text).find(LowerText(needle));
}

size_t HostStart(const std::string& url) {
  if (url.compare(0, 7, "http://") == 0) return 7;
  if (LowerText(url.substr(0, 8)) == "https://") return 8;
  if (LowerText(url.substr(0, 7)) == "http://") return 7;
  return 0;
}

std::string HostWithPort(const std::string& url) {
  size_t start = HostStart(url);
  size_t end = url.find('/', start);
  return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

bool Update_UrlIsSecure(const std::string& url) {
  return LowerText(url.substr(0, 8)) == "https://";
}

std::string Update_UrlHost(const std::string& url, bool keepPort) {
  std::string host = HostWithPort(url);
  if (!keepPort) {
    size_t colon = host.find(':');
    if (colon != std::string::npos) host.resize(colon);
  }
  return LowerText(host);
}

std::string Update_UrlPath(const std::string& url) {
  size_t start = HostStart(url);
  size_t slash = url.find('/', start);
  return slash == std::string::npos ? "/" : url.substr(slash);
}

unsigned Update_UrlPort(const std::string& url) {
  std::string host = HostWithPort(url);
  size_t colon = host.find(':');
  if (colon == std::string::npos) return Update_UrlIsSecure(url) ? 443 : 80;
  std::string digits = host.substr(colon + 1);
  if (digits.empty() || digits.size() > 5) return 0;
  unsigned port = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    port = port * 10 + static_cast<unsigned>(c - '0');
  }
  return port >= 1 && port <= 65535 ? port : 0;
}

std::optional<std::string> Update_CompleteHeaders(const std::string& headers,
                                                  const std::string& url, const std::string& method,
                                                  const std::string& postData) {
  std::string verb = method;
  for (char& c : verb) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  if (!verb.empty() && verb != "GET" && verb != "POST") return std::nullopt;
  std::string out = headers;
  if (FindIgnoringCase(out, "Accept: ") == std::string::npos) {
    out +=
        "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
        "application/x-shockwave-flash, application/vnd.ms-excel, application/vnd.ms-powerpoint, "
        "application/msword, */*\r\n";
  }
  if (FindIgnoringCase(out, "Referer: ") == std::string::npos) out += "Referer: " + url + "\r\n";
  if (FindIgnoringCase(out, "Accept-Language: ") == std::string::npos) {
    out += "Accept-Language: zh-cn\r\n";
  }
  if (verb == "POST" && !postData.empty()) {
    if (FindIgnoringCase(out, "Content-Type: ") == std::string::npos) {
      out += "Content-Type: application/x-www-form-urlencoded\r\n";
    }
    out += "Content-Length: " + std::to_string(postData.size()) + "\r\n";
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> Update_CookiesFromHeaders(
    const std::string& headers) {
  std::vector<std::pair<std::string, std::string>> cookies;
  size_t start = 0;
  while (start < headers.size()) {
    size_t end = headers.find("\r\n", start);
    if (end == std::string::npos) end = headers.size();
    std::string line = headers.substr(start, end - start);
    start = end + 2;
    size_t at = FindIgnoringCase(line, "Set-Cookie: ");
    if (at == std::string::npos) continue;
    std::string rest = line.substr(at + 12);
    size_t equals = rest.find('=');
    if (equals == std::string::npos || equals == 0) continue;
    cookies.emplace_back(rest.substr(0, equals), rest.substr(equals + 1));
  }
  return cookies;
}
