// Data encoding: segmentation, bit counts, codewords, capacity and argument checks.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "enc_tables.h"
#include "enc_test_util.h"

namespace {

// Builds a byte string from hex text, two digits to a byte, so that Shift-JIS and broken UTF-8 can
// be spelled out exactly: "82A0" gives the bytes 82 and A0. Digits must come in pairs, and spaces
// may stand only in front of a pair.
std::string Hex(const char* hex) {
  std::string out;
  for (const char* p = hex; *p; p += 2) {
    while (*p == ' ') ++p;
    out += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
  }
  return out;
}

struct SegmentCase {
  const char* name;
  std::string text;
  std::vector<std::pair<int, int>> segments;  // mode, length
  // The count before the terminator: mode indicator, character count and data. "HELLO WORLD" is 4
  // + 9 + 5 * 11 + 6 = 74.
  int bits;
};

}  // namespace

TEST(EncData, SegmentationAndBitCounts) {
  const int N = ENC_MODE_NUMERIC, A = ENC_MODE_ALPHANUMERIC, B = ENC_MODE_BYTE, K = ENC_MODE_KANJI;
  // Neighbours are joined when that saves bits. In "AB12345678CD" the first two parts cost 24 + 41
  // = 65 bits apart and 4 + 9 + 55 = 68 joined, so they stay apart, although one alphanumeric
  // segment for the whole text would take 79 bits instead of 89. "aB123" costs 52 bits either way,
  // and the tie keeps two segments.
  const SegmentCase cases[] = {
      {"digits and capitals join", "123ABC", {{A, 6}}, 46},
      {"numeric", "01234567", {{N, 8}}, 41},
      {"alphanumeric", "HELLO WORLD", {{A, 11}}, 74},
      {"lower case is byte mode", "abcdefgh", {{B, 8}}, 76},
      {"neighbouring pairs only", "AB12345678CD", {{A, 2}, {N, 8}, {A, 2}}, 89},
      {"join before byte", "ABCDE12345abc", {{A, 10}, {B, 3}}, 104},
      {"UTF-8 Chinese is byte mode", Hex("E8BF99E698AFE4B880"), {{B, 9}}, 84},
      {"Shift-JIS is Kanji mode", Hex("82A082A2"), {{K, 4}}, 4 + 8 + 26},
      {"Shift-JIS kanji then ASCII",
       Hex("93FA967B8CEA82C582B7") + "abc",
       {{K, 10}, {B, 3}},
       77 + 36},
      {"two kanji go into the byte segment", Hex("93FA967B") + "abc", {{B, 7}}, 68},
      {"short digit run goes into bytes", "a1b", {{B, 3}}, 36},
      // capital joins the byte segment before it; then equal costs keep bytes and digits apart
      {"join into the byte segment in front", "aB123", {{B, 2}, {N, 3}}, 52},
      {"join with the byte segment behind", "123Bc", {{N, 3}, {B, 2}}, 52},
      {"front, behind, then one byte segment", "aB123Cd", {{B, 7}}, 68},
  };
  for (const SegmentCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = NewEncoder();
    // The expected sums rest on count fields of 10, 9, 8 and 8 bits for numeric, alphanumeric,
    // byte and Kanji mode, the widths of versions 1 to 9.
    ASSERT_TRUE(Enc_BuildBitStream(*e, Bytes(c.text), static_cast<int>(c.text.size()), 0));
    // Must stop the test on a mismatch, since the loop below indexes the expected segments by the
    // encoder's own count.
    ASSERT_EQ(e->segmentCount, static_cast<int>(c.segments.size()));
    for (int i = 0; i < e->segmentCount; ++i) {
      EXPECT_EQ(e->segmentModes[i], c.segments[i].first) << i;
      // Lengths are in bytes in Kanji mode too: 82A0 82A2 is two characters and has length 4.
      EXPECT_EQ(e->segmentLengths[i], c.segments[i].second) << i;
    }
    EXPECT_EQ(e->bitCount, c.bits);
  }
}

TEST(EncData, CharacterClasses) {
  // The order matters as well as the membership: a character's position is its value, so 'A' is 10
  // and ':' is 44.
  const std::string alnum = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
  for (int c = 0; c < 256; ++c) {
    const size_t at = alnum.find(static_cast<char>(c));
    EXPECT_EQ(Enc_IsAlphanumericChar(static_cast<uint8_t>(c)), c != 0 && at != std::string::npos)
        << c;
    if (c != 0 && at != std::string::npos) {
      EXPECT_EQ(Enc_AlphanumericValue(static_cast<uint8_t>(c)), static_cast<int>(at));
    }
    EXPECT_EQ(Enc_IsNumericChar(static_cast<uint8_t>(c)), c >= '0' && c <= '9');
  }
  // Shift-JIS double-byte codes of the Kanji-mode ranges only
  struct {
    // Lead byte in the high half, trail byte in the low half; the call below splits them.
    int pair;
    bool kanji;
  } pairs[] = {
      {0x8140, true},  {0x813F, false}, {0x817E, true}, {0x817F, false}, {0x8180, true},
      {0x81FC, true},  {0x81FD, false}, {0x9FFC, true}, {0x9FFD, false}, {0xA040, false},
      {0xDFFC, false}, {0xE040, true},  {0xEBBF, true}, {0xEBC0, false}, {0xEC40, false},
      {0xE8BF, true},  {0x80FF, false},
  };
  for (const auto& p : pairs)
    EXPECT_EQ(Enc_IsKanjiPair(p.pair >> 8, p.pair & 0xFF), p.kanji) << std::hex << p.pair;
  // 0x935F - 0x8140 = 0x121F, and 0x12 * 0xC0 + 0x1F = 0xD9F. The upper range subtracts 0xC140
  // instead: 0xE4AA leaves 0x236A, which packs to 0x1AAA.
  EXPECT_EQ(Enc_KanjiValue(0x935F), 0xD9F);  // the standard's examples
  EXPECT_EQ(Enc_KanjiValue(0xE4AA), 0x1AAA);
}

TEST(EncData, WellFormedUtf8) {
  struct {
    // In the last case, E8BF41, the lead byte asks for two continuation bytes and the second of
    // them is a plain letter, so having enough bytes is not sufficient.
    const char* hex;
    bool ok;
  } cases[] = {
      {"616263", true},    {"E8BF99E698AF", true}, {"F09F9880", true},
      {"C3A9", true},      {"E8BF", false},  // cut short
      {"C0AF", false},                       // overlong
      {"E08080", false},                     // overlong
      {"EDA080", false},                     // surrogate
      {"F4908080", false},                   // above U+10FFFF
      {"80", false},       {"FF", false},          {"E8BF41", false},
  };
  for (const auto& c : cases) {
    const std::string s = Hex(c.hex);
    EXPECT_EQ(Enc_IsWellFormedUtf8(Bytes(s), static_cast<int>(s.size())), c.ok) << c.hex;
  }
}

TEST(EncData, StandardExample01234567At1M) {
  auto e = Encode("01234567", 1, 0, 0);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->version, 1);
  // The first six bytes are 0001, the count 0000001000, then 012, 345 and 67 in 10, 10 and 7 bits:
  // 41 bits, filled up with zeros to 48. Ten pad codewords, EC and 11 in turn, complete the 16
  // data codewords of 1-M; the last ten bytes are error correction.
  const uint8_t expected[26] = {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC,
                                0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xA5, 0x24,
                                0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55};
  EXPECT_EQ(e->codewordCount, 26);
  // Version 1-M has a single block, so interleaving changes nothing and the data codewords stand
  // in their original order.
  EXPECT_EQ(std::memcmp(e->finalCodewords, expected, 26), 0);
}

TEST(EncData, PaddingFollowsTheTerminatorByte) {
  // 1-L: "A" is 4 + 9 + 6 = 19 bits; terminator 4 bits; byte 3 then pads EC 11 ...
  auto e = Encode("A", 0, 1, 0);
  ASSERT_TRUE(e);
  // Mode 0010, count 000000001 and value 001010 run together as 00100000 00001001 010; the
  // terminator and one more zero bit complete the third byte as 0x40.
  EXPECT_EQ(e->dataCodewords[0], 0x20);
  EXPECT_EQ(e->dataCodewords[1], 0x09);
  EXPECT_EQ(e->dataCodewords[2], 0x40);
  for (int i = 3; i < 19; ++i) EXPECT_EQ(e->dataCodewords[i], (i - 3) % 2 ? 0x11 : 0xEC) << i;
}

TEST(EncData, InterleavingOfTwoBlockGroups) {
  // 5-Q: blocks of 15, 15, 16, 16 data codewords
  std::string text(60, 'a');
  auto e = Encode(text, 2, 5, 0, 0);
  ASSERT_TRUE(e);
  const uint8_t* d = e->dataCodewords;
  // First data codeword of each block: 15 + 15 = 30 and 30 + 16 = 46.
  const int starts[4] = {0, 15, 30, 46};
  // The first 15 rounds take one codeword from each of the four blocks. Round 16 finds only the
  // two longer blocks still filled, so their last codewords, d[30 + 15] and d[46 + 15], follow at
  // positions 60 and 61.
  for (int j = 0; j < 15; ++j)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(e->finalCodewords[j * 4 + k], d[starts[k] + j]);
  EXPECT_EQ(e->finalCodewords[60], d[45]);
  EXPECT_EQ(e->finalCodewords[61], d[61]);
  // error correction of block 2, interleaved from position 62
  uint8_t work[153] = {};
  std::memcpy(work, d + 30, 16);
  // The division works in place: data goes in at the front with zeros behind it, and the error
  // correction codewords are read from the front afterwards.
  Enc_ComputeEcc(work, 16, 18);
  for (int j = 0; j < 18; ++j) EXPECT_EQ(e->finalCodewords[62 + j * 4 + 2], work[j]) << j;
}

TEST(EncData, TableDivisionEqualsThePlainDivisionInWordsAndVectors) {
  // every block shape of the version table, random data, both forms the processor has
  std::mt19937 rng(23);
  int shapes = 0;
  for (int v = 1; v <= 40; ++v)
    for (int level = 0; level < 4; ++level) {
      const int32_t* row = Enc_VersionTable[v];
      // Each group has three columns in the table: number of blocks, codewords per block, and data
      // codewords per block. Error correction codewords are the difference of the last two; for
      // 5-Q that is 33 - 15 = 18.
      const int d1 = row[ENC_VT_GROUP1 + 3 * level + 2];
      const int ec = row[ENC_VT_GROUP1 + 3 * level + 1] - d1;
      // Blocks of the second group hold one data codeword more than those of the first. Both
      // lengths are tried even where a version has no second group.
      for (int dk : {d1, d1 + 1}) {
        // The longer length can exceed the largest real block when there is no second group; such
        // a shape is left out.
        if (dk + ec > ENC_MAX_BLOCK) continue;
        uint8_t data[153], work[153] = {};
        for (int i = 0; i < dk; ++i) data[i] = static_cast<uint8_t>(rng());
        std::memcpy(work, data, dk);
        Enc_ComputeEcc(work, dk, ec);
        for (bool sse2 : {false, true}) {
          if (sse2 && !Enc_HasSse2()) continue;
          uint8_t out[32];
          // Known bytes behind the result reveal a vector store that runs past the ec codewords.
          std::memset(out, 0xA5, sizeof out);
          ASSERT_TRUE(Enc_EccByTables(data, dk, ec, out, sse2)) << ec;
          for (int j = 0; j < ec; ++j)
            ASSERT_EQ(out[j], work[j]) << "version " << v << " level " << level << " sse2 " << sse2;
          for (int j = ec; j < 32; ++j) ASSERT_EQ(out[j], 0xA5) << "written past the codewords";
          ++shapes;
        }
      }
    }
  // One form alone gives at most 40 * 4 * 2 = 320 shapes, so a higher count shows that both forms
  // took part.
  EXPECT_GT(shapes, 320);
  uint8_t data[4] = {1, 2, 3, 4}, out[32];
  EXPECT_FALSE(Enc_EccByTables(data, 4, 31, out, false));  // no block has 31 codewords
#if defined(__i386__) || defined(__x86_64__)
  // Without this, a detection that wrongly reported no SSE2 would make the tests skip the vector
  // form silently.
  EXPECT_TRUE(Enc_HasSse2());
#endif
}

TEST(EncData, LongDataErrorCorrectionMatchesTheDivision) {
  // 40-L takes the product-table path; recompute each block by plain division
  std::mt19937 rng(7);
  std::string text(2900, 'x');
  for (char& c : text) c = static_cast<char>('a' + rng() % 26);
  auto e = Encode(text, 0, 40, 0, 0);
  ASSERT_TRUE(e);
  const uint8_t* d = e->dataCodewords;
  for (int k = 0; k < 25; ++k) {
    // 40-L has 19 blocks of 118 and 6 of 119 data codewords, 2956 together, which is also where
    // error correction begins in the final sequence.
    const int dk = k < 19 ? 118 : 119;
    const int start = k < 19 ? k * 118 : 19 * 118 + (k - 19) * 119;
    uint8_t work[153] = {};
    std::memcpy(work, d + start, dk);
    Enc_ComputeEcc(work, dk, 30);
    for (int j = 0; j < 30; ++j)
      ASSERT_EQ(e->finalCodewords[2956 + j * 25 + k], work[j]) << k << " " << j;
  }
}

TEST(EncData, ErrorCorrectionOfEveryBlockShapeMatchesTheDivision) {
  // every version and level: each block's codewords recomputed by plain division
  std::mt19937 rng(11);
  for (int v = 1; v <= 40; ++v)
    for (int level = 0; level < 4; ++level) {
      const int32_t* row = Enc_VersionTable[v];
      const int dataCount = row[ENC_VT_DATA + level];
      // Mode, count and terminator take 2 codewords up to version 9 and 3 from version 10, where
      // the byte count widens to 16 bits. One codeword is left for padding: 1-H holds 9, so the
      // text has 6 bytes.
      std::string text(dataCount - 3 - (v >= 10), 'x');  // byte mode fills the symbol
      for (char& c : text) c = static_cast<char>('a' + rng() % 26);
      auto e = Encode(text, level, v, 0, 0);
      ASSERT_TRUE(e) << v << " " << level;
      const int b1 = row[ENC_VT_GROUP1 + 3 * level], b2 = row[ENC_VT_GROUP2 + 3 * level];
      const int d1 = row[ENC_VT_GROUP1 + 3 * level + 2];
      const int ec = row[ENC_VT_GROUP1 + 3 * level + 1] - d1, blocks = b1 + b2;
      int start = 0;
      for (int k = 0; k < blocks; ++k) {
        const int dk = k < b1 ? d1 : d1 + 1;
        uint8_t work[153] = {};
        std::memcpy(work, e->dataCodewords + start, dk);
        Enc_ComputeEcc(work, dk, ec);
        for (int j = 0; j < ec; ++j)
          ASSERT_EQ(e->finalCodewords[dataCount + j * blocks + k], work[j])
              << "version " << v << " level " << level << " block " << k << " codeword " << j;
        // Advances by this block's own length; a fixed step would go wrong from the second longer
        // block on.
        start += dk;
      }
    }
}

TEST(EncData, CapacityAt40L) {
  struct {
    char fill;
    int fits;
  } modes[] = {{'7', 7089}, {'Z', 4296}, {'z', 2953}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.fill);
    // The limits are tight: 7089 digits need 4 + 14 + 23630 = 23648 bits, exactly the 2956
    // codewords of 40-L, with no room for a terminator. 4296 capitals leave 3 bits, so a full
    // terminator must not be demanded there either.
    auto e = Encode(std::string(m.fits, m.fill), 0);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->version, 40);
    EXPECT_FALSE(Encode(std::string(m.fits + 1, m.fill), 0));
  }
  // Kanji (Shift-JIS) 1,817 characters
  std::string kanji;
  // Two bytes make one 13-bit character: 4 + 12 + 1817 * 13 = 23637 bits, and the 11 bits left
  // cannot take another.
  for (int i = 0; i < 1817; ++i) kanji += Hex("93FA");
  EXPECT_TRUE(Encode(kanji, 0));
  EXPECT_FALSE(Encode(kanji + Hex("93FA"), 0));
  // the other levels at 40: byte mode
  const int bytes40[4] = {2953, 2331, 1663, 1273};
  for (int level = 1; level < 4; ++level) {
    EXPECT_TRUE(Encode(std::string(bytes40[level], 'z'), level)) << level;
    EXPECT_FALSE(Encode(std::string(bytes40[level] + 1, 'z'), level)) << level;
  }
}

TEST(EncData, LongTextsAreRefusedAndNeverOverrun) {
  // digits and capitals in turn: one segment per byte before the merges
  std::string alternating;
  // 7089 bytes is the longest text accepted, so this gives the segment arrays their largest load.
  for (int i = 0; i < 7089; ++i) alternating += (i % 2) ? 'A' : '1';
  auto e = Encode(alternating, 0);
  EXPECT_FALSE(e);  // 4 + 13 + 11 * 3544 + 6 bits are more than 40-L holds
  // 4296 characters fit only as a single alphanumeric segment, so success also shows that the
  // merges went all the way.
  EXPECT_TRUE(Encode(alternating.substr(0, 4296), 0));
  EXPECT_FALSE(Encode(std::string(7090, '1'), 0));
  std::string many(7090, '1');  // NUL-terminated and too long
  auto n = NewEncoder();
  EXPECT_FALSE(Enc_EncodeData(*n, 0, 0, 1, -1, Bytes(many), -1));
  // A length of 0 counts up to the NUL just as -1 does, and 7089 digits are accepted where 7090
  // were not.
  EXPECT_TRUE(Enc_EncodeData(*n, 0, 0, 1, -1, Bytes(many.substr(1)), 0));
}

TEST(EncData, ArgumentsOutsideTheContract) {
  auto e = NewEncoder();
  const uint8_t* abc = reinterpret_cast<const uint8_t*>("abc");
  // The arguments after the record are level, version, auto-extend, mask, text and length. These
  // two calls sit on the edges of the ranges: level 0 to 3, version up to 40, mask -1 to 7.
  // Version 0 and mask -1 leave the choice to the encoder.
  EXPECT_TRUE(Enc_EncodeData(*e, 3, 40, 0, 7, abc, 3));
  EXPECT_TRUE(Enc_EncodeData(*e, 0, 1, 0, -1, abc, -1));
  EXPECT_FALSE(Enc_EncodeData(*e, -1, 0, 1, -1, abc, 3));
  EXPECT_FALSE(Enc_EncodeData(*e, 4, 0, 1, -1, abc, 3));
  EXPECT_FALSE(Enc_EncodeData(*e, 0, -1, 1, -1, abc, 3));
  EXPECT_FALSE(Enc_EncodeData(*e, 0, 41, 1, -1, abc, 3));
  EXPECT_FALSE(Enc_EncodeData(*e, 0, 0, 1, -2, abc, 3));
  EXPECT_FALSE(Enc_EncodeData(*e, 0, 0, 1, 8, abc, 3));
  EXPECT_FALSE(Enc_EncodeData(*e, 0, 0, 1, -1, nullptr, 3));
  EXPECT_FALSE(Enc_EncodeData(*e, 0, 0, 1, -1, reinterpret_cast<const uint8_t*>(""), 0));
}

TEST(EncData, LengthCountingAndEmbeddedNul) {
  auto counted = NewEncoder();
  ASSERT_TRUE(
      Enc_EncodeData(*counted, 1, 0, 1, 0, reinterpret_cast<const uint8_t*>("abc\0def"), -1));
  auto explicitLen = Encode("abc", 1, 0, 0);
  ASSERT_TRUE(explicitLen);
  EXPECT_EQ(std::memcmp(counted->finalCodewords, explicitLen->finalCodewords, 26), 0);
  // The string needs its length of 7 spelled out, or the constructor would stop at the NUL. With
  // an explicit length the NUL is data like any other byte.
  auto withNul = Encode(std::string("abc\0def", 7), 1, 0, 0);
  ASSERT_TRUE(withNul);
  EXPECT_EQ(withNul->segmentCount, 1);
  EXPECT_EQ(withNul->segmentLengths[0], 7);
}

TEST(EncData, RequestedVersionAndAutoExtend) {
  // 172 bits need 22 codewords, so version 1 must fail unless it may be extended.
  const std::string needs2(20, 'a');  // 4 + 8 + 160 bits: 1-L holds 19 codewords
  EXPECT_FALSE(Encode(needs2, 0, 1, -1, 0));
  auto extended = Encode(needs2, 0, 1, -1, 1);
  ASSERT_TRUE(extended);
  EXPECT_EQ(extended->version, 2);
  auto larger = Encode(needs2, 0, 5, -1, 0);
  ASSERT_TRUE(larger);
  EXPECT_EQ(larger->version, 5);
  // a requested version in the second group keeps its count widths (16-bit byte count)
  auto v12 = Encode("abc", 0, 12, -1, 0);
  ASSERT_TRUE(v12);
  EXPECT_EQ(v12->version, 12);
  // Mode, count, data and terminator: unlike the count checked after Enc_BuildBitStream, this one
  // includes the 4 terminator bits.
  EXPECT_EQ(v12->bitCount, 4 + 16 + 24 + 4);
  // data that leaves the first group: group 1's widths are used
  auto big = Encode(std::string(300, 'a'), 0, 3, -1, 1);
  ASSERT_TRUE(big);
  EXPECT_GE(big->version, 10);
  EXPECT_EQ(big->bitCount, 4 + 16 + 2400 + 4);
}

TEST(EncData, AppendBitsStopsAtTheLimit) {
  auto e = NewEncoder();
  // The expected 0xF0 below contains four bits that no append supplies; this fill makes them 0.
  std::memset(e->dataCodewords, 0, sizeof e->dataCodewords);
  // Returns the new bit position, or -1 when the bits do not fit. 101 followed by nine ones reads
  // 10111111 1111, hence BF and F0.
  EXPECT_EQ(Enc_AppendBits(*e, 0, 0x5, 3), 3);
  EXPECT_EQ(Enc_AppendBits(*e, 3, 0x1FF, 9), 12);
  EXPECT_EQ(e->dataCodewords[0], 0xBF);
  EXPECT_EQ(e->dataCodewords[1], 0xF0);
  // Ending exactly on the limit is allowed; the next call goes one bit beyond it and must fail.
  EXPECT_EQ(Enc_AppendBits(*e, ENC_MAX_BITS - 3, 0x7, 3), ENC_MAX_BITS);
  EXPECT_EQ(Enc_AppendBits(*e, ENC_MAX_BITS - 3, 0xF, 4), -1);
  EXPECT_EQ(Enc_AppendBits(*e, -1, 0, 1), -1);
}

TEST(EncData, ARecordsEarlierContentsNeverShow) {
  // The DLL keeps one record from call to call, and a new record holds whatever the heap
  // held: every encoding must come out the same in a record filled with zeros, in one full
  // of random bytes and in one that just encoded another symbol (version 40 first, so
  // that a smaller one follows a larger one).
  std::mt19937 rng(7);
  auto zeroed = NewEncoder();
  auto noisy = NewEncoder();
  auto reused = NewEncoder();
  const std::string large(2000, 'z');
  const uint8_t* largeBytes = Bytes(large);
  for (int round = 0; round < 120; ++round) {
    std::string text;
    const int len = 1 + rng() % (round < 60 ? 60 : 1200);
    // One byte in three is arbitrary and may be NUL, which is why the length is always passed
    // explicitly below.
    for (int i = 0; i < len; ++i) text += static_cast<char>(rng() % 3 ? 'a' + rng() % 26 : rng());
    const int level = round % 4, mask = round % 3 ? -1 : static_cast<int>(rng() % 8);
    std::memset(zeroed.get(), 0, sizeof(Enc_Encoder));
    uint8_t* raw = reinterpret_cast<uint8_t*>(noisy.get());
    for (size_t i = 0; i < sizeof(Enc_Encoder); ++i) raw[i] = static_cast<uint8_t>(rng());
    // Repeated in each round, so the reused record goes back to version 40 before every smaller
    // symbol.
    ASSERT_TRUE(Enc_EncodeData(*reused, 0, 40, 0, -1, largeBytes, static_cast<int>(large.size())));
    const bool ok = Enc_EncodeData(*zeroed, level, 0, 1, mask, Bytes(text), len);
    // A refusal counts as a result too and must not depend on the old contents.
    ASSERT_EQ(Enc_EncodeData(*noisy, level, 0, 1, mask, Bytes(text), len), ok);
    ASSERT_EQ(Enc_EncodeData(*reused, level, 0, 1, mask, Bytes(text), len), ok);
    if (!ok) continue;
    SCOPED_TRACE(testing::Message() << "round " << round << " version " << zeroed->version);
    for (const Enc_Encoder* other : {noisy.get(), reused.get()}) {
      ASSERT_EQ(other->version, zeroed->version);
      ASSERT_EQ(other->mask, zeroed->mask);
      const int n = zeroed->moduleCount;
      int differ = 0;
      for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y) differ += Enc_Module(*other, x, y) != Enc_Module(*zeroed, x, y);
      EXPECT_EQ(differ, 0);
    }
  }
}
