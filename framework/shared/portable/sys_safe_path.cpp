#include "sys_safe_path.h"

namespace {

bool SameIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return i == a.size() && !b[i];
}

bool CheckRelativePath(const std::string& path, bool refuseCache) {
  if (path.empty()) return false;
  for (char c : path) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == ':' || c == '*' || c == '?') return false;
  }
  // Components are split byte by byte: a GBK trail byte that equals "\" only
  // makes the check stricter, never lets a ".." through.
  size_t start = 0;
  bool first = true;
  for (;;) {
    size_t end = path.find_first_of("\\/", start);
    std::string component = path.substr(start, end == std::string::npos ? end : end - start);
    if (component.empty() || component == "." || component == "..") return false;
    // Windows drops trailing dots and blanks from a name, so "Updata.", ".. "
    // or "..." would still name the cache or a parent folder once opened.
    if (component.back() == '.' || component.back() == ' ') return false;
    if (refuseCache && first && SameIgnoringCase(component, "Updata")) return false;
    first = false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

}  // namespace

bool Sys_IsSafeRelativePath(const std::string& path) { return CheckRelativePath(path, true); }

bool Sys_IsRelativePathBelow(const std::string& path) { return CheckRelativePath(path, false); }
