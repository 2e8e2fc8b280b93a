#include "qr_file_dialog.h"

#include <cstddef>

const char Qr_SaveFilter[] = "图片文件(.bmp)|*.bmp|图片文件(.jpg)|*.jpg";
const char Qr_OpenPictureFilter[] =
    "图片文件*.jpg;*.jpeg;*.bmp;*.gif;*.icon;*.ico;*.png|*.jpg;*.jpeg;*.bmp;*.gif;*.icon;*.ico;"
    "*.png";

namespace {

constexpr char kFilterSeparator = '|';
constexpr char kBmpExtension[] = ".bmp";

// Case-blind for ASCII letters only: extensions are ASCII, and no byte of a double-byte
// character of the code page is changed.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsWithNoCase(const std::string& s, const std::string& end) {
  if (end.size() > s.size()) return false;
  const size_t start = s.size() - end.size();
  for (size_t i = 0; i < end.size(); ++i)
    if (AsciiLower(s[start + i]) != AsciiLower(end[i])) return false;
  return true;
}

}  // namespace

std::vector<std::string> Qr_SplitFilter(const std::string& filter) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t bar = filter.find(kFilterSeparator, start);
    parts.push_back(filter.substr(start, bar == std::string::npos ? bar : bar - start));
    if (bar == std::string::npos) return parts;
    start = bar + 1;
  }
}

std::string Qr_DialogFilter(const std::string& filter) {
  std::string out;
  for (const std::string& part : Qr_SplitFilter(filter)) {
    out += part;
    out += '\0';
  }
  out += '\0';
  return out;
}

std::string Qr_FilterExtension(const std::string& filter, int index) {
  const std::vector<std::string> parts = Qr_SplitFilter(filter);
  // Filter i (from 1) has its description at 2i - 2 and its pattern at 2i - 1.
  if (index < 1 || size_t(index) * 2 > parts.size()) return std::string();
  const std::string& pattern = parts[size_t(index) * 2 - 1];
  const size_t dot = pattern.rfind('.');
  return dot == std::string::npos ? std::string() : pattern.substr(dot);
}

std::string Qr_SaveFileName(const std::string& chosen, const std::string& extension) {
  if (EndsWithNoCase(chosen, extension)) return chosen;
  return chosen + extension;
}

bool Qr_IsBmpPath(const std::string& path) { return EndsWithNoCase(path, kBmpExtension); }
