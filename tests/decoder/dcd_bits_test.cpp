// Segment parsing and character sets on hand-built bit streams.
#include <gtest/gtest.h>

#include <random>

#include "dcd_bits.h"
#include "dcd_charset.h"
#include "dcd_charset_iconv.h"
#include "dcd_grid.h"
#include "dcd_test_util.h"

namespace {

using dcdtest::BitStream;

// Parses a stream as the data codewords of a version-1 (or given) symbol at level L.
bool Parse(const BitStream& bs, dcd::ParsedStream* ps, int version = 1) {
  const std::vector<uint8_t> cw = bs.Codewords(version, 0);
  return dcd::ParseStream(cw.data(), cw.size(), version, ps);
}

std::string Text(const BitStream& bs, int version = 1) {
  dcd::ParsedStream ps;
  if (!Parse(bs, &ps, version)) return "<malformed>";
  return dcd::StreamToUtf8(ps, dcd::IconvConvert);
}

TEST(Segments, NumericAlphanumericByteAndCountWidths) {
  BitStream bs;
  bs.Mode(1).Bits(8, 10).Bits(12, 10).Bits(345, 10).Bits(67, 7);                    // 01234567
  bs.Mode(2).Bits(5, 9).Bits(17 * 45 + 14, 11).Bits(36 * 45 + 41, 11).Bits(44, 6);  // HE -:
  bs.Bytes("ab");
  EXPECT_EQ(Text(bs), "01234567HE -:ab");
  // Versions 10 to 26 use 12, 11 and 16 count bits.
  BitStream wide;
  wide.Mode(1).Bits(1, 12).Bits(7, 4).Mode(2).Bits(1, 11).Bits(10, 6).Mode(4).Bits(1, 16).Bits('z',
                                                                                               8);
  EXPECT_EQ(Text(wide, 10), "7Az");
}

TEST(Segments, KanjiBecomesShiftJisPairs) {
  // The standard's example: 0x935F and 0xE4AA as 13-bit values 0x0D9F and 0x1AAA.
  BitStream bs;
  bs.Mode(8).Bits(2, 8).Bits(0x0D9F, 13).Bits(0x1AAA, 13);
  dcd::ParsedStream ps;
  ASSERT_TRUE(Parse(bs, &ps));
  EXPECT_EQ(ps.bytes, (std::vector<uint8_t>{0x93, 0x5F, 0xE4, 0xAA}));
  EXPECT_EQ(dcd::StreamToUtf8(ps, dcd::IconvConvert), "\xE7\x82\xB9\xE8\x8C\x97");  // 点茗
}

TEST(Segments, HanziBecomesGb2312Pairs) {
  // 中 is GB 2312 0xD6D0: (0xD6D0 - 0xA6A1) = 0x302F -> 0x30 * 0x60 + 0x2F.
  BitStream bs;
  bs.Mode(13).Bits(1, 4).Bits(1, 8).Bits(0x30 * 0x60 + 0x2F, 13);
  EXPECT_EQ(Text(bs), "\xE4\xB8\xAD");
}

TEST(Segments, EciSelectsTheCharacterSet) {
  struct Case {
    uint32_t eci;
    std::string bytes, utf8;
  };
  const Case cases[] = {
      {26, "\xE4\xBA\x8C", "\xE4\xBA\x8C"},  // UTF-8
      {3, "caf\xE9", "caf\xC3\xA9"},         // ISO-8859-1
      {1, "\xE9", "\xC3\xA9"},
      {20, "\x93\x5F", "\xE7\x82\xB9"},                          // Shift-JIS
      {29, "\xD6\xD0\x81\x30\x81\x30", "\xE4\xB8\xAD\xC2\x80"},  // GB 18030 (4-byte form too)
      {22, "\xC4\xE0", "\xD0\x94\xD0\xB0"},                      // windows-1251
      {170, "AB", "AB"},                                         // two-byte designator
      {26,
       "\xFF"
       "a",
       "\xEF\xBF\xBD"
       "a"},                                     // ill-formed UTF-8 replaced
      {123456, "\xE4\xBA\x8C", "\xE4\xBA\x8C"},  // unknown: guessed (UTF-8)
  };
  for (const Case& c : cases) {
    BitStream bs;
    bs.Eci(c.eci).Bytes(c.bytes);
    EXPECT_EQ(Text(bs), c.utf8) << "ECI " << c.eci;
  }
  // A designator changes the set for what follows it only.
  BitStream two;
  two.Bytes("\xD6\xD0").Eci(3).Bytes("\xD6\xD0");
  EXPECT_EQ(Text(two), "\xE4\xB8\xAD\xC3\x96\xC3\x90");
}

TEST(Segments, WithoutEciUtf8ThenGbkThenLatin1) {
  struct Case {
    std::string bytes, utf8;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"\xE4\xBA\x8C\xE7\xBB\xB4", "\xE4\xBA\x8C\xE7\xBB\xB4"},  // UTF-8 as it stands
      {"\xB6\xFE\xCE\xAC", "\xE4\xBA\x8C\xE7\xBB\xB4"},          // GBK
      {"\xFF\xFE", "\xC3\xBF\xC3\xBE"},                          // neither: ISO-8859-1
  };
  for (const Case& c : cases) {
    BitStream bs;
    bs.Bytes(c.bytes);
    EXPECT_EQ(Text(bs), c.utf8);
  }
  // Without a converter everything that is not UTF-8 is taken as ISO-8859-1.
  BitStream bs;
  bs.Bytes("\xB6\xFE");
  dcd::ParsedStream ps;
  ASSERT_TRUE(Parse(bs, &ps));
  EXPECT_EQ(dcd::StreamToUtf8(ps, nullptr), "\xC2\xB6\xC3\xBE");
}

TEST(Segments, Fnc1MarkersAndStructuredAppend) {
  BitStream bs;
  bs.Structured(1, 3, 0x3A).Mode(5).Mode(2).Bits(5, 9);
  // "01%%%" : 0,1 -> 0*45+1; %,% -> 38*45+38; % -> 38
  bs.Bits(1, 11).Bits(38 * 45 + 38, 11).Bits(38, 6);
  dcd::ParsedStream ps;
  ASSERT_TRUE(Parse(bs, &ps));
  EXPECT_EQ(ps.saPosition, 1);
  EXPECT_EQ(ps.saCount, 3);
  EXPECT_EQ(ps.saParity, 0x3A);
  EXPECT_EQ(ps.fnc1, 1);
  EXPECT_EQ(dcd::StreamToUtf8(ps, dcd::IconvConvert), "01%\x1D");
  BitStream second;
  second.Mode(9).Bits(37, 8).Bytes("AB");
  ASSERT_TRUE(Parse(second, &ps));
  EXPECT_EQ(ps.fnc1, 2);
  EXPECT_EQ(ps.fnc1App, 37);
  EXPECT_EQ(dcd::StreamToUtf8(ps, dcd::IconvConvert), "AB");
}

TEST(Segments, StructuredAppendPartsCutInsideUtf8Characters) {
  // An encoder that splits a UTF-8 text into a sequence may cut a character between
  // two symbols: the part is still UTF-8, with the cut pieces marked U+FFFD.
  struct Case {
    bool linked;
    std::string bytes, utf8;
  };
  const Case cases[] = {
      {true, "\xE4\xBA\x8C\xE7\xBB", "\xE4\xBA\x8C\xEF\xBF\xBD"},  // 二 + cut
      {true, "\xBB\xB4\xE4\xBA\x8C", "\xEF\xBF\xBD\xE4\xBA\x8C"},  // cut + 二
      {true,
       "\xB4"
       "ab\xF0\x9F\x98",
       "\xEF\xBF\xBD"
       "ab\xEF\xBF\xBD"},                                       // both ends
      {true, "\xE4\xBA\x8C", "\xE4\xBA\x8C"},                   // whole
      {true, "\xB6\xFE\xCE\xAC", "\xE4\xBA\x8C\xE7\xBB\xB4"},   // GBK stays GBK
      {false, "\xE4\xBA\x8C\xE7", "\xE6\xB5\x9C\xE5\xB2\x80"},  // stand-alone: GBK
  };
  for (const Case& c : cases) {
    BitStream bs;
    if (c.linked) bs.Structured(1, 3, 0);
    bs.Bytes(c.bytes);
    EXPECT_EQ(Text(bs), c.utf8) << testing::PrintToString(c.bytes);
  }
}

TEST(Segments, TerminatorEndsTheStream) {
  BitStream bs;
  bs.Bytes("ok").Mode(0).Mode(6).Bits(0xFFFF, 16);  // nonsense after the terminator
  EXPECT_EQ(Text(bs), "ok");
  // A stream that fills the symbol exactly has no room for a terminator.
  BitStream full;
  full.Mode(4).Bits(17, 8);
  for (int i = 0; i < 17; ++i) full.Bits('a' + i, 8);
  full.Bits(0, 4);  // 19 codewords of version 1-L, to the last bit
  EXPECT_EQ(full.size(), 19u * 8);
  EXPECT_EQ(Text(full), "abcdefghijklmnopq");
}

TEST(Segments, MalformedStreamsAreRefused) {
  std::vector<BitStream> bad(10);
  bad[0].Mode(6);                                  // no such mode
  bad[1].Mode(4).Bits(200, 8).Bits('a', 8);        // byte count beyond the symbol
  bad[2].Mode(1).Bits(3, 10).Bits(1000, 10);       // three digits above 999
  bad[3].Mode(1).Bits(1, 10).Bits(10, 4);          // one digit above 9
  bad[4].Mode(2).Bits(2, 9).Bits(45 * 45, 11);     // alphanumeric pair out of range
  bad[5].Mode(7).Bits(0xE0, 8);                    // ECI designator 111xxxxx
  bad[6].Structured(0, 2, 0).Structured(1, 2, 0);  // two headers
  bad[7].Structured(3, 2, 0);                      // position beyond the count
  bad[8].Mode(13).Bits(2, 4).Bits(1, 8);           // Hanzi subset other than GB 2312
  bad[9].Mode(8).Bits(12, 8);                      // Kanji count beyond the symbol
  for (size_t i = 0; i < bad.size(); ++i) {
    dcd::ParsedStream ps;
    EXPECT_FALSE(Parse(bad[i], &ps)) << "case " << i;
  }
  // A version outside 1..40 and an empty stream.
  dcd::ParsedStream ps;
  const uint8_t zero[4] = {};
  EXPECT_FALSE(dcd::ParseStream(zero, 4, 0, &ps));
  EXPECT_TRUE(dcd::ParseStream(zero, 0, 1, &ps));
  EXPECT_TRUE(ps.bytes.empty());
}

TEST(Charset, Utf8WellFormedness) {
  struct Case {
    std::string s;
    bool ok;
  };
  const Case cases[] = {
      {"", true},
      {"ascii", true},
      {"\xC2\xA9", true},
      {"\xE4\xBA\x8C", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xF4\x8F\xBF\xBF", true},
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xE4\xBA", false},          // cut short
      {"\x80", false},
      {"\xFF", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dcd::IsUtf8(reinterpret_cast<const uint8_t*>(c.s.data()), c.s.size()), c.ok)
        << testing::PrintToString(c.s);
}

TEST(Segments, RandomStreamsNeverGiveIllFormedText) {
  // Random codewords and random segment sequences: parsing stays inside the buffer
  // (sanitizers watch) and any accepted stream gives well-formed UTF-8.
  std::mt19937 rng(9);
  int accepted = 0;
  for (int i = 0; i < 3000; ++i) {
    const int version = 1 + static_cast<int>(rng() % 40);
    std::vector<uint8_t> cw(Enc_VersionTable[version][ENC_VT_DATA + rng() % 4]);
    if (i % 2) {
      for (auto& c : cw) c = static_cast<uint8_t>(rng());
    } else {
      BitStream bs;  // plausible segments with random contents
      for (int k = 0; k < 6; ++k) {
        static const int modes[] = {1, 2, 4, 7, 8, 13, 3, 5};
        const int m = modes[rng() % 8];
        bs.Mode(m).Bits(rng(), m == 7 ? 8 : m == 13 ? 4 : m == 3 ? 16 : 9);
        for (int b = 0; b < 40; ++b) bs.Bits(rng(), 1);
      }
      cw = bs.Codewords(version, 0);
    }
    dcd::ParsedStream ps;
    if (!dcd::ParseStream(cw.data(), cw.size(), version, &ps)) continue;
    ++accepted;
    const std::string text = dcd::StreamToUtf8(ps, dcd::IconvConvert);
    EXPECT_TRUE(dcd::IsUtf8(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    size_t n = 0;
    for (const auto& p : ps.pieces) n += p.bytes.size();
    EXPECT_EQ(n, ps.bytes.size());
  }
  EXPECT_GT(accepted, 100);
}

TEST(Segments, StructuredAppendSymbolThroughDecodeGrid) {
  BitStream bs;
  bs.Structured(1, 3, 0x3A).Bytes("part two");
  const dcd::ModuleGrid g = dcdtest::SymbolFromCodewords(2, 1, 4, bs.Codewords(2, 1));
  dcd::SymbolResult r;
  ASSERT_TRUE(dcd::DecodeGrid(g, dcd::IconvConvert, &r));
  EXPECT_EQ(r.saCount, 3);
  EXPECT_EQ(r.saPosition, 1);
  EXPECT_EQ(r.saParity, 0x3A);
  EXPECT_EQ(r.text, "part two");
  EXPECT_EQ(r.version, 2);
  EXPECT_EQ(r.level, 1);
}

}  // namespace
