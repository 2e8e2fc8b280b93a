// The edit text document: line splitting, line texts and display forms,
// ranges, positions of columns (code page 936 lead bytes) and measuring.
#include "ex_edit_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SplitCase {
  const char* name;
  std::string text;
  bool multiLine;
  std::string stored;
  std::vector<int32_t> starts;
  std::vector<std::string> lines;
};

TEST(EditTextTest, SplitsTextIntoLines) {
  const SplitCase cases[] = {
      {"empty", "", true, "", {1}, {""}},
      {"two lines", "a\r\nb", true, "a\r\nb", {1, 4}, {"a", "b"}},
      {"trailing CR LF opens an empty line", "a\r\n", true, "a\r\n", {1, 4}, {"a", ""}},
      {"lone LF dropped", "a\nb", true, "ab", {1}, {"ab"}},
      {"two lone LFs dropped", "a\n\nb", true, "ab", {1}, {"ab"}},
      {"LF first dropped", "\nab", true, "ab", {1}, {"ab"}},
      {"lone CR kept", "a\rb", true, "a\rb", {1}, {"a\rb"}},
      {"CR CR LF", "a\r\r\nb", true, "a\r\r\nb", {1, 5}, {"a\r", "b"}},
      {"single line cut at CR LF", "one\r\ntwo", false, "one", {1}, {"one"}},
      {"single line of an empty first piece", "\r\ntwo", false, "", {1}, {""}},
      {"single line keeps a lone CR", "a\rb", false, "a\rb", {1}, {"a\rb"}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    Ex_EditText doc;
    EXPECT_EQ(doc.SetText(c.text, c.multiLine, 0, "*"), c.stored);
    EXPECT_EQ(doc.GetText(), c.stored);
    EXPECT_EQ(doc.GetLength(), static_cast<int32_t>(c.stored.size()));
    ASSERT_EQ(doc.GetLineCount(), static_cast<int32_t>(c.starts.size()));
    for (size_t i = 0; i < c.starts.size(); ++i) {
      const int32_t line = static_cast<int32_t>(i) + 1;
      EXPECT_EQ(doc.GetLineStart(line), c.starts[i]) << "line " << line;
      EXPECT_EQ(doc.GetLineText(line), c.lines[i]) << "line " << line;
    }
  }
}

TEST(EditTextTest, InvalidLinesGiveNothing) {
  Ex_EditText doc;
  doc.SetText("a\r\nb", true, 0, "*");
  for (int32_t line : {0, -1, 3, 1000}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(doc.IsValidLine(line));
    EXPECT_EQ(doc.GetLineText(line), "");
    EXPECT_EQ(doc.GetLineStart(line), 0);
    const Ex_EditLineRect r = doc.GetLineRect(line);
    EXPECT_EQ(r.width + r.height + r.top, 0.0f);
  }
  EXPECT_TRUE(doc.IsValidLine(1));
  EXPECT_TRUE(doc.IsValidLine(2));
}

TEST(EditTextTest, DisplayForms) {
  struct Case {
    const char* name;
    std::string text;
    uint32_t mode;
    std::string mask;
    bool tabs;
    std::string display;
  };
  const Case cases[] = {
      {"space as tab", "a b", 0, "*", true, "a\tb"},
      {"spaces kept where tabs measure nothing", "a b", 0, "*", false, "a b"},
      {"password: a mask per character",
       "\xC4\xE3\xBA\xC3"
       "ab",
       2, "*", true, "****"},
      {"password: a longer mask", "a b", 2, "#!", true, "#!#!#!"},
      {"password: 0x80 and 0xFF are single characters", "\x80\xFF", 2, "*", true, "**"},
      {"password: a lone lead byte at the end", "a\xC4", 2, "*", true, "**"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ex_EditText doc;
    doc.SetSpacesAsTabs(c.tabs);
    doc.SetText(c.text, true, c.mode, c.mask);
    EXPECT_EQ(doc.GetLineText(1, true), c.display);
    EXPECT_EQ(doc.GetLineText(1), c.text);
  }
}

TEST(EditTextTest, ModeChangesTheDisplayAtOnce) {
  Ex_EditText doc;
  doc.SetText("abc", false, 0, "*");
  doc.SetMode(2, "*");
  EXPECT_EQ(doc.GetLineText(1, true), "***");
  doc.InsertText(4, "d", false);  // edits keep the mode
  EXPECT_EQ(doc.GetLineText(1, true), "****");
}

TEST(EditTextTest, RangesInEitherOrderAndClamped) {
  Ex_EditText doc;
  doc.SetText("hello\r\nworld", true, 0, "*");
  struct Case {
    int32_t a, b;
    std::string range;
  };
  const Case cases[] = {
      {1, 6, "hello"}, {6, 1, "hello"}, {3, 3, ""},   {6, 8, "\r\n"}, {8, 13, "world"},
      {-5, 3, "he"},   {10, 99, "rld"}, {99, 99, ""}, {0, 0, ""},     {13, 1, "hello\r\nworld"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << ".." << c.b);
    EXPECT_EQ(doc.GetRange(c.a, c.b), c.range);
  }
}

TEST(EditTextTest, EditsRebuildLinesAndStayInsideTheText) {
  struct Case {
    const char* name;
    std::string text;
    bool multiLine;
    bool insert;
    int32_t a, b;  // insert: position a; delete: a..b
    std::string piece;
    std::string result;
    int32_t lines;
  };
  const Case cases[] = {
      {"append", "ab", true, true, 3, 0, "c", "abc", 1},
      {"insert at start", "ab", true, true, 1, 0, "x", "xab", 1},
      {"insert a line break", "ab", true, true, 2, 0, "\r\n", "a\r\nb", 2},
      {"insert before the start is clamped", "ab", true, true, -4, 0, "x", "xab", 1},
      {"insert past the end is clamped", "ab", true, true, 40, 0, "x", "abx", 1},
      {"single-line insert cut at CR LF", "ab", false, true, 2, 0, "1\r\n2", "a1", 1},
      {"delete a CR LF joins lines", "a\r\nb", true, false, 2, 4, "", "ab", 1},
      {"delete reversed", "abcd", true, false, 4, 2, "", "ad", 1},
      {"delete past the end is clamped", "abcd", true, false, 3, 50, "", "ab", 1},
      {"delete before the start is clamped", "abcd", true, false, -3, 2, "", "bcd", 1},
      {"delete nothing", "abcd", true, false, 2, 2, "", "abcd", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ex_EditText doc;
    doc.SetText(c.text, c.multiLine, 0, "*");
    if (c.insert) {
      doc.InsertText(c.a, c.piece, c.multiLine);
    } else {
      doc.DeleteRange(c.a, c.b, c.multiLine);
    }
    EXPECT_EQ(doc.GetText(), c.result);
    EXPECT_EQ(doc.GetLineCount(), c.lines);
  }
}

TEST(EditTextTest, ColumnsFollowTheCodePagesLeadBytes) {
  // 0x80 and 0xFF are single bytes in code page 936; 0x81..0xFE lead.
  struct Case {
    const char* name;
    std::string text;
    int32_t line;
    std::vector<int32_t> positions;  // of columns 0, 1, 2, ...
    int32_t columns;
  };
  const Case cases[] = {
      {"ASCII", "abc", 1, {1, 2, 3, 4}, 3},
      {"two double-byte characters", "\xC4\xE3\xBA\xC3", 1, {1, 3, 5}, 2},
      {"0x80 is a single byte",
       "\x80"
       "a",
       1,
       {1, 2, 3},
       2},
      {"0xFF is a single byte",
       "\xFF"
       "a",
       1,
       {1, 2, 3},
       2},
      {"0x81 leads",
       "\x81\x40"
       "a",
       1,
       {1, 3, 4},
       2},
      {"0xFE leads",
       "\xFE\x40"
       "a",
       1,
       {1, 3, 4},
       2},
      {"a lone lead byte at the line's end stays on the line", "a\xC4\r\nb", 1, {1, 2, 3}, 2},
      {"a lone lead byte at the text's end", "a\xC4", 1, {1, 2, 3}, 2},
      {"second line", "ab\r\n\xC4\xE3z", 2, {5, 7, 8}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ex_EditText doc;
    doc.SetText(c.text, true, 0, "*");
    EXPECT_EQ(doc.GetLineColumns(c.line), c.columns);
    for (size_t col = 0; col < c.positions.size(); ++col) {
      EXPECT_EQ(doc.PositionFromLineColumn(c.line, static_cast<int32_t>(col)), c.positions[col])
          << "column " << col;
    }
    // Columns past the line's end never reach into the CR LF or the next line.
    const int32_t end = doc.PositionFromLineColumn(c.line, c.columns);
    EXPECT_EQ(doc.PositionFromLineColumn(c.line, c.columns + 5), end);
    EXPECT_EQ(doc.PositionFromLineColumn(c.line, -3), doc.GetLineStart(c.line));
  }
}

TEST(EditTextTest, BackspaceRangeNeverSplitsACharacter) {
  // The edit box deletes the character before the caret as the range between
  // the positions of column - 1 and column: a whole double-byte character.
  Ex_EditText doc;
  doc.SetText(
      "a\xC4\xE3"
      "b",
      true, 0, "*");
  const int32_t from = doc.PositionFromLineColumn(1, 1);
  const int32_t to = doc.PositionFromLineColumn(1, 2);
  doc.DeleteRange(from, to, true);
  EXPECT_EQ(doc.GetText(), "ab");
}

TEST(EditTextTest, MeasuresLinesIntoRectangles) {
  Ex_EditText doc;
  doc.SetText("ab\r\n\r\nabcd", true, 0, "*");
  std::vector<std::string> measured;
  auto measure = [&](const std::string& display, float* w, float* h) {
    measured.push_back(display);
    if (display.empty()) return false;  // falls back to the character box, width 2
    *w = 7.5f * display.size();
    *h = 30.0f;  // a wrapped line two rows high
    return true;
  };
  struct Case {
    uint32_t wrap;
    std::vector<Ex_EditLineRect> rects;
    int32_t height;
  };
  const Case cases[] = {
      {3, {{0, 0, 15, 13}, {0, 13, 2, 13}, {0, 26, 30, 13}}, 39},  // no wrap: one row each
      {0, {{0, 0, 15, 13}, {0, 13, 2, 13}, {0, 26, 30, 13}}, 39},
      {2, {{0, 0, 15, 30}, {0, 30, 2, 13.9f}, {0, 43, 30, 30}}, 73},  // wrap: measured heights
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wrap);
    measured.clear();
    doc.Measure(12.6f, 13.9f, measure, c.wrap);
    EXPECT_EQ(doc.GetLineHeight(), 13);
    EXPECT_EQ(doc.GetCharWidth(), 12);
    EXPECT_EQ(measured, (std::vector<std::string>{"ab", "", "abcd"}));
    EXPECT_EQ(doc.GetTextWidth(), 30);
    EXPECT_EQ(doc.GetTextHeight(), c.height);
    for (int32_t line = 1; line <= 3; ++line) {
      const Ex_EditLineRect r = doc.GetLineRect(line);
      const Ex_EditLineRect& e = c.rects[line - 1];
      EXPECT_FLOAT_EQ(r.top, e.top) << line;
      EXPECT_FLOAT_EQ(r.width, e.width) << line;
      EXPECT_FLOAT_EQ(r.height, e.height) << line;
    }
  }
  // An empty text keeps zero rectangles and sizes.
  doc.SetText("", true, 0, "*");
  doc.Measure(12, 13, measure, 3);
  EXPECT_EQ(doc.GetTextHeight(), 0);
  EXPECT_EQ(doc.GetLineRect(1).height, 0.0f);
}

}  // namespace
