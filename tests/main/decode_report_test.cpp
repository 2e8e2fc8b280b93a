// The decode tab's texts: the result texts of the decoder's counts and the report
// of the symbols found.
#include <gtest/gtest.h>

#include "qr_decode_report.h"

namespace {

// Pins the exact wording of the report functions with values set by hand, so no decoder library
// takes part. Qr_DecodeResultText covers counts of zero and below, Qr_DecodeLevelText a single
// level, and Qr_FormatDecodeReport whole lists of Qr_DecodedSymbol. The tests share no state, and
// a changed label, line order or line end fails them.
TEST(DecodeReport, ResultTextOfEachCount) {
  const struct {
    int count;
    const char* text;
  } cases[] = {
      {0, "未找到 QR 代码符号。"},
      {-1, "文件未找到！"},
      {-2, "读取文件时发生错误。"},
      {-3, "无法读取此格式文件。"},
      {-4, "共享冲突，无法读取文件。"},
      {-5, "内存不足。"},
      {-6, ""},
      {-9, ""},
      {-2147483647 - 1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Qr_DecodeResultText(c.count), c.text) << c.count;
}

TEST(DecodeReport, LevelTexts) {
  EXPECT_EQ(Qr_DecodeLevelText(0), "最低 - 7%");
  EXPECT_EQ(Qr_DecodeLevelText(1), "低 - 15%");
  EXPECT_EQ(Qr_DecodeLevelText(2), "中等 - 25%");
  EXPECT_EQ(Qr_DecodeLevelText(3), "高 - 30%");
  EXPECT_EQ(Qr_DecodeLevelText(4), "4") << "a level outside 0 to 3 shows its number";
  EXPECT_EQ(Qr_DecodeLevelText(-1), "-1");
}

TEST(DecodeReport, OneSymbolEndsWithoutLineEnd) {
  Qr_DecodedSymbol s;
  s.version = 2;
  s.level = 3;
  s.text = "hello";
  EXPECT_EQ(Qr_FormatDecodeReport({s}),
            "解码序号: 1\r\n模型版本: 2\r\n容错等级: 高 - 30%\r\n解码数据: \r\nhello");
  // Data ending in its own line break keeps it: the text plus the report's line end is
  // "line\r\n\r\n", and one "\r\n" is cut.
  s.text = "line\r\n";
  EXPECT_EQ(Qr_FormatDecodeReport({s}),
            "解码序号: 1\r\n模型版本: 2\r\n容错等级: 高 - 30%\r\n解码数据: \r\nline\r\n")
      << "only the report's own last line end goes, once";
  s.text.clear();
  EXPECT_EQ(Qr_FormatDecodeReport({s}),
            "解码序号: 1\r\n模型版本: 2\r\n容错等级: 高 - 30%\r\n解码数据: \r\n")
      << "an empty data text is an empty last line";
  EXPECT_EQ(Qr_FormatDecodeReport({}), "");
}

TEST(DecodeReport, TwoSymbolsAndAStructuredAppendPart) {
  Qr_DecodedSymbol first;
  first.version = 40;
  first.level = 0;
  first.text = "one";
  Qr_DecodedSymbol second;
  second.version = 1;
  second.level = 2;
  second.sequenceSize = 3;
  second.sequencePosition = 1;
  second.parity = 0x13A;  // only the low byte counts
  second.text = "two";
  // Position counts from 0 but is shown from 1, so 1 of size 3 reads 2/3. The parity 0x13A shows
  // as 3A, and the data label follows on the same line.
  EXPECT_EQ(Qr_FormatDecodeReport({first, second}),
            "解码序号: 1\r\n模型版本: 40\r\n容错等级: 最低 - 7%\r\n解码数据: \r\none\r\n"
            "解码序号: 2\r\n模型版本: 1\r\n容错等级: 中等 - 25%\r\n"
            ", 综合:2/3(CD3AH)解码数据: \r\ntwo");
  const struct {
    int size, position, parity;
    const char* text;
  } parts[] = {
      {0, 5, 0xFF, ""},  // alone: no sequence text
      {-1, 0, 0, ""},
      {16, 15, 0x0F, ", 综合:16/16(CD0FH)"},
      {2, 0, 0xA0, ", 综合:1/2(CDA0H)"},
      {2, 0, -1, ", 综合:1/2(CDFFH)"},
  };
  for (const auto& p : parts) {
    Qr_DecodedSymbol s;
    s.sequenceSize = p.size;
    s.sequencePosition = p.position;
    s.parity = p.parity;
    const std::string report = Qr_FormatDecodeReport({s});
    // Level is left at its default, which must read as level 0 for this search to succeed. What
    // stands between that line and the data label is the sequence text.
    const size_t level = report.find("容错等级: 最低 - 7%\r\n");
    ASSERT_NE(level, std::string::npos);
    const size_t after = level + std::string("容错等级: 最低 - 7%\r\n").size();
    EXPECT_EQ(report.substr(after, report.find("解码数据: ") - after), p.text) << p.size;
  }
}

}  // namespace
