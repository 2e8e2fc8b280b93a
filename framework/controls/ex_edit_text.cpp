// The edit text document: splitting into lines, positions and measuring.
#include "ex_edit_text.h"

#include <algorithm>

bool Ex_IsGbkLeadByte(uint8_t byte) { return byte >= 0x81 && byte <= 0xFE; }

const std::string& Ex_EditText::SetText(std::string_view text, bool multiLine, uint32_t mode,
                                        std::string_view mask) {
  if (!multiLine) {
    const size_t cut = text.find("\r\n");
    if (cut != std::string_view::npos) text = text.substr(0, cut);
  }
  text_.clear();
  text_.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A lone LF is dropped; the LF of a CR LF pair stays.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) continue;
    text_.push_back(text[i]);
  }
  Rebuild(multiLine);
  SetMode(mode, mask);
  return text_;
}

void Ex_EditText::SetMode(uint32_t mode, std::string_view mask) {
  mode_ = mode;
  mask_.assign(mask);
}

void Ex_EditText::Rebuild(bool multiLine) {
  starts_.assign(1, 1);
  rects_.assign(1, Ex_EditLineRect{});
  if (!multiLine) return;
  for (size_t i = 0; i + 1 < text_.size(); ++i) {
    if (text_[i] == '\r' && text_[i + 1] == '\n') {
      starts_.push_back(static_cast<int32_t>(i) + 3);  // 1-based, after the LF
      rects_.push_back(Ex_EditLineRect{});
    }
  }
}

void Ex_EditText::Measure(float charWidth, float charHeight, const LineMeasurer& measure,
                          uint32_t wrapMode) {
  textWidth_ = 0;
  textHeight_ = 0;
  lineHeight_ = static_cast<int32_t>(charHeight);
  charWidth_ = static_cast<int32_t>(charWidth);
  if (text_.empty()) return;
  const bool oneRowEach = (wrapMode & 1) || wrapMode == 0;
  for (int32_t line = 1; line <= GetLineCount(); ++line) {
    float w = 0, h = 0;
    if (!measure || !measure(GetLineText(line, true), &w, &h)) {
      w = 2.0f;
      h = charHeight;
    }
    if (oneRowEach) h = static_cast<float>(lineHeight_);
    rects_[line - 1] = Ex_EditLineRect{0, static_cast<float>(textHeight_), w, h};
    if (w - textWidth_ > 1e-07f) textWidth_ = static_cast<int32_t>(w);
    textHeight_ += static_cast<int32_t>(h);
  }
}

int32_t Ex_EditText::LineBytes(int32_t line) const {
  const int32_t s = starts_[line - 1];
  if (line == GetLineCount()) return GetLength() + 1 - s;
  return starts_[line] - s - 2;
}

std::string Ex_EditText::GetLineText(int32_t line, bool display) const {
  if (!IsValidLine(line)) return "";
  std::string bytes = text_.substr(starts_[line - 1] - 1, LineBytes(line));
  if (!display) return bytes;
  if (mode_ == EX_EDIT_MODE_PASSWORD) {
    std::string masked;
    for (int32_t i = CountChars(bytes); i > 0; --i) masked += mask_;
    return masked;
  }
  if (spacesAsTabs_) std::replace(bytes.begin(), bytes.end(), ' ', '\t');
  return bytes;
}

std::string Ex_EditText::GetLineText(int32_t line, int32_t length) const {
  if (!IsValidLine(line)) return "";
  const int32_t n = std::clamp(length, 0, LineBytes(line));
  return text_.substr(starts_[line - 1] - 1, n);
}

int32_t Ex_EditText::ClampPosition(int32_t position) const {
  return std::clamp(position, 1, GetLength() + 1);
}

std::string Ex_EditText::GetRange(int32_t a, int32_t b) const {
  const int32_t from = ClampPosition(std::min(a, b));
  const int32_t to = ClampPosition(std::max(a, b));
  return text_.substr(from - 1, to - from);
}

void Ex_EditText::DeleteRange(int32_t a, int32_t b, bool multiLine) {
  const int32_t from = ClampPosition(std::min(a, b));
  const int32_t to = ClampPosition(std::max(a, b));
  std::string rest = text_;
  rest.erase(from - 1, to - from);
  const std::string mask = mask_;
  SetText(rest, multiLine, mode_, mask);
}

void Ex_EditText::InsertText(int32_t position, std::string_view text, bool multiLine) {
  std::string joined = text_;
  joined.insert(ClampPosition(position) - 1, text);
  const std::string mask = mask_;
  SetText(joined, multiLine, mode_, mask);
}

int32_t Ex_EditText::GetLineStart(int32_t line) const {
  return IsValidLine(line) ? starts_[line - 1] : 0;
}

Ex_EditLineRect Ex_EditText::GetLineRect(int32_t line) const {
  return IsValidLine(line) ? rects_[line - 1] : Ex_EditLineRect{};
}

size_t Ex_EditText::BytesOfChars(std::string_view text, int32_t count) const {
  size_t i = 0;
  for (int32_t c = 0; c < count && i < text.size(); ++c) {
    // A lead byte without its trail byte in the text is a character of its own.
    i += (isLead_(static_cast<uint8_t>(text[i])) && i + 1 < text.size()) ? 2 : 1;
  }
  return i;
}

int32_t Ex_EditText::CountChars(std::string_view text) const {
  int32_t count = 0;
  for (size_t i = 0; i < text.size(); ++count) {
    i += (isLead_(static_cast<uint8_t>(text[i])) && i + 1 < text.size()) ? 2 : 1;
  }
  return count;
}

int32_t Ex_EditText::GetLineColumns(int32_t line) const {
  return CountChars(GetLineText(line, false));
}

int32_t Ex_EditText::PositionFromLineColumn(int32_t line, int32_t column) const {
  line = std::clamp(line, 1, GetLineCount());
  const std::string bytes = GetLineText(line, false);
  return starts_[line - 1] + static_cast<int32_t>(BytesOfChars(bytes, std::max(column, 0)));
}
