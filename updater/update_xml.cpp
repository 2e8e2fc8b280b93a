#include "update_xml.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsNameChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == ':' || c == '-' || c == '.' || c >= 0x80;
}

std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool IsValidUtf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t extra;
    uint32_t code;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      code = c & 0x07;
    } else {
      return false;
    }
    if (i + extra >= text.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      unsigned char d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      code = (code << 6) | (d & 0x3F);
    }
    static const uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (code < kMinimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

class Reader {
 public:
  Reader(const std::string& bytes, const XmlToCodePage& toCodePage)
      : s_(bytes), toCodePage_(toCodePage) {}

  std::optional<XmlElement> Document() {
    if (s_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
    if (s_.compare(pos_, 5, "<?xml") == 0 && pos_ + 5 < s_.size() && IsBlank(s_[pos_ + 5])) {
      if (!Declaration()) return std::nullopt;
    }
    if (utf8Source_ && !IsValidUtf8(s_)) return std::nullopt;
    if (!Misc()) return std::nullopt;
    if (pos_ >= s_.size() || s_[pos_] != '<') return std::nullopt;
    XmlElement root;
    if (!Element(root, 0)) return std::nullopt;
    if (!Misc() || pos_ != s_.size()) return std::nullopt;
    return root;
  }

 private:
  static constexpr int kMaxDepth = 64;

  bool Declaration() {
    size_t end = s_.find("?>", pos_);
    if (end == std::string::npos) return false;
    std::string declaration = s_.substr(pos_, end - pos_);
    pos_ = end + 2;
    size_t at = declaration.find("encoding");
    if (at == std::string::npos) return true;
    at = declaration.find_first_of("\"'", at);
    if (at == std::string::npos) return false;
    size_t close = declaration.find(declaration[at], at + 1);
    if (close == std::string::npos) return false;
    std::string encoding = LowerAscii(declaration.substr(at + 1, close - at - 1));
    if (encoding == "utf-8" || encoding == "utf8") {
      utf8Source_ = true;
    } else if (encoding == "gbk" || encoding == "gb2312" || encoding == "gb18030") {
      utf8Source_ = false;
    } else {
      return false;
    }
    return true;
  }

  // Blanks, comments and processing instructions between the parts of the
  // document; a document type declaration is refused.
  bool Misc() {
    for (;;) {
      while (pos_ < s_.size() && IsBlank(s_[pos_])) ++pos_;
      if (s_.compare(pos_, 4, "<!--") == 0) {
        if (!Comment()) return false;
      } else if (s_.compare(pos_, 2, "<?") == 0) {
        if (!ProcessingInstruction()) return false;
      } else if (s_.compare(pos_, 2, "<!") == 0) {
        return false;
      } else {
        return true;
      }
    }
  }

  bool Comment() {
    size_t end = s_.find("-->", pos_ + 4);
    if (end == std::string::npos) return false;
    pos_ = end + 3;
    return true;
  }

  bool ProcessingInstruction() {
    size_t end = s_.find("?>", pos_ + 2);
    if (end == std::string::npos) return false;
    pos_ = end + 2;
    return true;
  }

  bool Name(std::string& name) {
    size_t start = pos_;
    while (pos_ < s_.size() && IsNameChar(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    if (pos_ == start) return false;
    unsigned char first = static_cast<unsigned char>(s_[start]);
    if ((first >= '0' && first <= '9') || first == '-' || first == '.') return false;
    return Convert(s_.substr(start, pos_ - start), name);
  }

  // Turns raw source bytes into code page 936.
  bool Convert(const std::string& raw, std::string& out) {
    if (!utf8Source_) {
      out = raw;
      return true;
    }
    bool ascii = true;
    for (char c : raw) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
      out = raw;
      return true;
    }
    std::optional<std::string> converted = toCodePage_(raw);
    if (!converted) return false;
    out = *converted;
    return true;
  }

  // Character data up to the next "<" (or the closing quote of an attribute),
  // with references resolved, appended in code page 936.
  bool CharData(std::string& out, char stop) {
    std::string raw;
    while (pos_ < s_.size() && s_[pos_] != stop) {
      char c = s_[pos_];
      if (stop != '<' && c == '<') return false;
      if (c != '&') {
        raw += c;
        ++pos_;
        continue;
      }
      size_t semi = s_.find(';', pos_);
      if (semi == std::string::npos || semi - pos_ > 12) return false;
      std::string ref = s_.substr(pos_ + 1, semi - pos_ - 1);
      pos_ = semi + 1;
      uint32_t code;
      if (ref == "amp") {
        code = '&';
      } else if (ref == "lt") {
        code = '<';
      } else if (ref == "gt") {
        code = '>';
      } else if (ref == "quot") {
        code = '"';
      } else if (ref == "apos") {
        code = '\'';
      } else if (ref.size() >= 2 && ref[0] == '#') {
        bool hex = ref[1] == 'x';
        std::string digits = ref.substr(hex ? 2 : 1);
        if (digits.empty()) return false;
        for (char d : digits) {
          bool ok =
              hex ? std::isxdigit(static_cast<unsigned char>(d)) != 0 : (d >= '0' && d <= '9');
          if (!ok) return false;
        }
        unsigned long value = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
        if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        code = static_cast<uint32_t>(value);
      } else {
        return false;
      }
      if (code < 0x80) {
        raw += static_cast<char>(code);
      } else {
        std::string piece;
        if (!Convert(raw, piece)) return false;
        out += piece;
        raw.clear();
        std::string utf8;
        AppendUtf8(utf8, code);
        std::optional<std::string> converted = toCodePage_(utf8);
        if (!converted) return false;
        out += *converted;
      }
    }
    if (pos_ >= s_.size()) return stop == '<';
    std::string piece;
    if (!Convert(raw, piece)) return false;
    out += piece;
    return true;
  }

  bool Element(XmlElement& element, int depth) {
    if (depth > kMaxDepth) return false;
    ++pos_;  // '<'
    if (!Name(element.name)) return false;
    for (;;) {
      size_t before = pos_;
      while (pos_ < s_.size() && IsBlank(s_[pos_])) ++pos_;
      if (pos_ >= s_.size()) return false;
      if (s_.compare(pos_, 2, "/>") == 0) {
        pos_ += 2;
        return true;
      }
      if (s_[pos_] == '>') {
        ++pos_;
        break;
      }
      if (pos_ == before) return false;
      std::string attributeName, value;
      if (!Name(attributeName)) return false;
      while (pos_ < s_.size() && IsBlank(s_[pos_])) ++pos_;
      if (pos_ >= s_.size() || s_[pos_] != '=') return false;
      ++pos_;
      while (pos_ < s_.size() && IsBlank(s_[pos_])) ++pos_;
      if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) return false;
      char quote = s_[pos_++];
      if (!CharData(value, quote)) return false;
      ++pos_;  // closing quote
      if (element.Attribute(attributeName)) return false;
      element.attributes.emplace_back(std::move(attributeName), std::move(value));
    }
    for (;;) {
      if (!CharData(element.text, '<')) return false;
      if (pos_ >= s_.size()) return false;
      if (s_.compare(pos_, 2, "</") == 0) {
        pos_ += 2;
        std::string closing;
        if (!Name(closing) || closing != element.name) return false;
        while (pos_ < s_.size() && IsBlank(s_[pos_])) ++pos_;
        if (pos_ >= s_.size() || s_[pos_] != '>') return false;
        ++pos_;
        return true;
      }
      if (s_.compare(pos_, 4, "<!--") == 0) {
        if (!Comment()) return false;
      } else if (s_.compare(pos_, 9, "<![CDATA[") == 0) {
        size_t end = s_.find("]]>", pos_ + 9);
        if (end == std::string::npos) return false;
        std::string piece;
        if (!Convert(s_.substr(pos_ + 9, end - pos_ - 9), piece)) return false;
        element.text += piece;
        pos_ = end + 3;
      } else if (s_.compare(pos_, 2, "<?") == 0) {
        if (!ProcessingInstruction()) return false;
      } else if (s_.compare(pos_, 2, "<!") == 0) {
        return false;
      } else {
        element.children.emplace_back();
        if (!Element(element.children.back(), depth + 1)) return false;
      }
    }
  }

  const std::string& s_;
  const XmlToCodePage& toCodePage_;
  size_t pos_ = 0;
  bool utf8Source_ = true;
};

std::string Escape(const std::string& text, bool attribute) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        if (attribute) {
          out += "&quot;";
          break;
        }
        [[fallthrough]];
      default:
        out += c;
    }
  }
  return out;
}

void WriteElement(std::string& out, const XmlElement& element, int level) {
  out += "\r\n";
  out.append(level, '\t');
  out += "<" + element.name;
  for (const auto& [name, value] : element.attributes) {
    out += " " + name + "=\"" + Escape(value, true) + "\"";
  }
  if (element.children.empty() && element.text.empty()) {
    out += "/>";
    return;
  }
  out += ">" + Escape(element.text, false);
  for (const XmlElement& child : element.children) WriteElement(out, child, level + 1);
  if (!element.children.empty()) {
    out += "\r\n";
    out.append(level, '\t');
  }
  out += "</" + element.name + ">";
}

}  // namespace

const std::string* XmlElement::Attribute(const std::string& attributeName) const {
  for (const auto& [name, value] : attributes) {
    if (name == attributeName) return &value;
  }
  return nullptr;
}

std::optional<XmlElement> Xml_Parse(const std::string& bytes, const XmlToCodePage& toCodePage) {
  return Reader(bytes, toCodePage).Document();
}

const XmlElement* Xml_Find(const XmlElement& root, const std::string& path) {
  const XmlElement* current = nullptr;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    std::string step = path.substr(pos, end - pos);
    if (step.size() < 2 || step[0] != '@' || step.size() > 10) return nullptr;
    size_t index = 0;
    for (size_t i = 1; i < step.size(); ++i) {
      if (step[i] < '0' || step[i] > '9') return nullptr;
      index = index * 10 + static_cast<size_t>(step[i] - '0');
    }
    if (index == 0) return nullptr;
    if (!current) {
      if (index != 1) return nullptr;
      current = &root;
    } else {
      if (index > current->children.size()) return nullptr;
      current = &current->children[index - 1];
    }
    pos = end + 1;
  }
  return current;
}

std::string Xml_Write(const XmlElement& root, const std::string& encoding) {
  std::string out = "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>";
  WriteElement(out, root, 0);
  return out;
}
