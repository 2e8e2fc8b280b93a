// Ex_EditText: the text store behind every edit box. It holds the text as
// bytes of the ANSI code page, splits it into lines at CR LF, keeps each
// line's start position and measured rectangle, and answers what painting,
// caret placement and hit testing ask.
//
// The document is platform-free: the code page's lead-byte test and the
// measuring of a line are handed in by the edit box, so the native tree
// builds and tests it as well.
//
// Positions are 1-based byte positions (a double-byte character takes two);
// columns count characters of a line from 0. Every position handed in is
// kept inside 1..length + 1, and a character is never split: a lead byte
// counts as the start of a two-byte character only when the code page says
// so and its trail byte lies on the same line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Whether a byte starts a two-byte character in the code page.
using Ex_LeadByteTest = bool (*)(uint8_t byte);
// Code page 936: lead bytes 0x81 to 0xFE (0x80 and 0xFF are single bytes).
bool Ex_IsGbkLeadByte(uint8_t byte);

// A line's rectangle in document coordinates: x always 0, top the sum of the
// heights of the lines before it.
struct Ex_EditLineRect {
  float x = 0;
  float top = 0;
  float width = 0;
  float height = 0;
};

// The input mode in which the display form is the mask.
constexpr uint32_t EX_EDIT_MODE_PASSWORD = 2;

class Ex_EditText {
 public:
  explicit Ex_EditText(Ex_LeadByteTest isLead = &Ex_IsGbkLeadByte) : isLead_(isLead) {}

  // Replaces the whole text and rebuilds the line table. A single-line
  // document keeps the text up to its first CR LF; a lone LF is dropped, CR
  // LF pairs stay and a lone CR is an ordinary character. Returns the text
  // stored.
  const std::string& SetText(std::string_view text, bool multiLine, uint32_t mode,
                             std::string_view mask);
  // The mode and mask of the display form, without touching the text (the
  // line rectangles stay until the next measuring).
  void SetMode(uint32_t mode, std::string_view mask);
  // When set (the default), the display form shows spaces as tabs, which
  // the edit box's format gives a small tab stop. A renderer that measures a
  // tab as nothing keeps the spaces instead.
  void SetSpacesAsTabs(bool tabs) { spacesAsTabs_ = tabs; }

  // The box of a line's display form; false when measuring failed.
  using LineMeasurer = std::function<bool(const std::string& display, float* width, float* height)>;
  // Measures every line: the character box (charWidth x charHeight, the
  // double-byte test character in the box's font) gives the line height and
  // character width; a line that fails to measure takes the character box
  // with width 2. Without wrapping (bit 0 of wrapMode set, or wrapMode 0)
  // every line is one line height tall.
  void Measure(float charWidth, float charHeight, const LineMeasurer& measure, uint32_t wrapMode);

  // Text of a line without its CR LF; the display form in password mode is
  // the mask once per character, else (when spaces show as tabs) every space
  // a tab. "" for an invalid line.
  std::string GetLineText(int32_t line, bool display = false) const;
  // The first `length` bytes of a line (never past its end).
  std::string GetLineText(int32_t line, int32_t length) const;
  // The bytes between the two positions, in either order.
  std::string GetRange(int32_t a, int32_t b) const;
  // Removes the bytes from min(a, b) up to max(a, b) and rebuilds the lines.
  void DeleteRange(int32_t a, int32_t b, bool multiLine);
  // Inserts before the byte at the position (length + 1 appends) and
  // rebuilds the lines.
  void InsertText(int32_t position, std::string_view text, bool multiLine);

  const std::string& GetText() const { return text_; }
  int32_t GetLength() const { return static_cast<int32_t>(text_.size()); }
  int32_t GetLineCount() const { return static_cast<int32_t>(starts_.size()); }
  int32_t GetLineHeight() const { return lineHeight_; }
  int32_t GetCharWidth() const { return charWidth_; }
  int32_t GetTextHeight() const { return textHeight_; }
  int32_t GetTextWidth() const { return textWidth_; }
  uint32_t GetMode() const { return mode_; }
  bool IsValidLine(int32_t line) const { return line >= 1 && line <= GetLineCount(); }
  // Start position of a line; 0 for an invalid line.
  int32_t GetLineStart(int32_t line) const;
  // The line's rectangle; all zero for an invalid line.
  Ex_EditLineRect GetLineRect(int32_t line) const;

  // Characters of a line (a double-byte character counts once).
  int32_t GetLineColumns(int32_t line) const;
  // The position of a column of a line: the line start plus the bytes of its
  // first `column` characters, never past the line's end. The nearest valid
  // line is used for a line outside the text.
  int32_t PositionFromLineColumn(int32_t line, int32_t column) const;
  // Characters of a code-page text under the lead-byte test.
  int32_t CountChars(std::string_view text) const;
  // A position kept inside 1..length + 1.
  int32_t ClampPosition(int32_t position) const;

 private:
  void Rebuild(bool multiLine);
  int32_t LineBytes(int32_t line) const;
  // Bytes of the first `count` characters of the text (never splitting one).
  size_t BytesOfChars(std::string_view text, int32_t count) const;

  Ex_LeadByteTest isLead_;
  std::string text_;
  std::vector<int32_t> starts_ = {1};
  std::vector<Ex_EditLineRect> rects_ = {Ex_EditLineRect{}};
  int32_t textWidth_ = 0;
  int32_t textHeight_ = 0;
  int32_t lineHeight_ = 0;
  int32_t charWidth_ = 0;
  uint32_t mode_ = 0;
  std::string mask_ = "*";
  bool spacesAsTabs_ = true;
};
