// Round trip through an independent decoder (zxing-cpp) and module-for-module comparison
// with an independent encoder (qrcodegen).
#define ZX_USE_UTF8 1
#include <gtest/gtest.h>

#include <ReadBarcode.h>
#include <qrcodegen/qrcodegen.hpp>

#include <random>

#include "enc_tables.h"
#include "enc_test_util.h"

namespace {

// DIGITS, CAPITALS and LOWER must stay the first three, because mixed texts draw their runs from
// rng() % 3, and KIND_COUNT must stay last, as it sizes the counters.
enum Kind { DIGITS, CAPITALS, LOWER, CHINESE, BINARY, MIXED, KIND_COUNT };

// Returns text of the requested byte length, except that CHINESE stops up to two bytes short
// rather than cut a character.
std::string RandomText(std::mt19937& rng, Kind kind, int bytes) {
  static const char capitals[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
  std::string s;
  while (static_cast<int>(s.size()) < bytes) {
    switch (kind) {
      case DIGITS:
        s += static_cast<char>('0' + rng() % 10);
        break;
      case CAPITALS:
        s += capitals[rng() % 45];
        break;
      case LOWER:
        s += static_cast<char>('a' + rng() % 26);
        break;
      case CHINESE: {
        if (static_cast<int>(s.size()) + 3 > bytes) return s;
        // Every code point in this range takes three bytes in UTF-8. 0x4E00 becomes E4 B8 80: the
        // top 4 bits go into the first byte, then 6 bits into each of the others.
        const unsigned cp = 0x4E00 + rng() % (0x9FA5 - 0x4E00);
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
        break;
      }
      case BINARY:
        s += static_cast<char>(rng() % 256);
        break;
      default: {  // runs of digits, capitals and lower case
        // Only the three simple kinds can come up, so the recursive call below goes no deeper than
        // one level.
        const Kind k = static_cast<Kind>(rng() % 3);
        const int run = 1 + rng() % 12;
        for (int i = 0; i < run && static_cast<int>(s.size()) < bytes; ++i)
          s += RandomText(rng, k, 1);
      }
    }
  }
  return s;
}

// Longest text of the kind that version v at the level is sure to hold, in bytes.
int RoughCapacity(Kind kind, int version, int level) {
  // 16 is the widest count field among these modes, so the result errs on the low side for small
  // versions. 1-L leaves 152 - 20 = 132 bits: 39 digits, 24 capitals or 15 bytes, where the symbol
  // really holds 41, 25 and 17.
  const int bits = 8 * Enc_VersionTable[version][ENC_VT_DATA + level] - 4 - 16;
  switch (kind) {
    case DIGITS:
      return bits * 3 / 10;
    case CAPITALS:
      return bits * 2 / 11;
    default:
      return bits / 8 - 1;
  }
}

// Draws the symbol as 8-bit grey, row by row, with a light border of four modules, and hands the
// side length back through size. Version 1 at scale 2 is (21 + 8) * 2 = 58 pixels wide.
std::vector<uint8_t> Image(const Enc_Encoder& e, int scale, int& size) {
  const int n = e.moduleCount, quiet = 4;
  size = (n + 2 * quiet) * scale;
  std::vector<uint8_t> img(size * size, 255);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      if (Enc_Module(e, x, y))
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx)
            img[((y + quiet) * scale + dy) * size + (x + quiet) * scale + dx] = 0;
  return img;
}

bool Decode(const Enc_Encoder& e, std::string& bytes, std::string& level) {
  int size = 0;
  // The image view only points at these pixels, so the vector has to live until the reading is
  // done.
  const std::vector<uint8_t> img = Image(e, 2, size);
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  // Tells the reader that the picture holds nothing but one upright symbol.
  hints.setIsPure(true);
  const ZXing::Result r =
      ZXing::ReadBarcode(ZXing::ImageView(img.data(), size, size, ZXing::ImageFormat::Lum), hints);
  if (!r.isValid()) return false;
  // Takes the raw bytes instead of the decoder's text, so no character set conversion can alter
  // what is compared.
  bytes.assign(r.bytes().begin(), r.bytes().end());
  level = r.ecLevel();
  return true;
}

}  // namespace

TEST(EncPeers, RoundTripThroughZxing) {
  std::mt19937 rng(2024);
  const char* levels[4] = {"L", "M", "Q", "H"};
  int kindsSeen[KIND_COUNT] = {};
  for (int v = 1; v <= 40; ++v)
    for (int level = 0; level < 4; ++level) {
      // The 160 pairs of version and level go round the six kinds, 26 or 27 times each, which the
      // final check on kindsSeen relies on.
      const Kind kind = static_cast<Kind>((v * 4 + level) % KIND_COUNT);
      const int cap = RoughCapacity(kind, v, level);
      // Between about half and all of the rough capacity.
      std::string text = RandomText(rng, kind, cap / 2 + static_cast<int>(rng() % (cap / 2 + 1)));
      // CHINESE yields nothing for fewer than 3 bytes, and the loop below could not shrink its way
      // out of that.
      if (text.empty()) text = "0";
      std::unique_ptr<Enc_Encoder> e;
      // Auto-extend is off, so a text that is too long fails instead of moving to a larger
      // version; each retry drops about a tenth, 100 bytes to 90 and then 81.
      while (!(e = Encode(text, level, v, -1, 0)))  // mixed texts may need a little more room
        text.resize(text.size() * 9 / 10);
      SCOPED_TRACE(testing::Message() << "version " << v << " level " << level << " kind " << kind
                                      << " bytes " << text.size());
      ASSERT_EQ(e->version, v);
      std::string decoded, decodedLevel;
      ASSERT_TRUE(Decode(*e, decoded, decodedLevel));
      EXPECT_EQ(decoded, text);
      EXPECT_EQ(decodedLevel, levels[level]);
      ++kindsSeen[kind];
    }
  for (int k = 0; k < KIND_COUNT; ++k) EXPECT_GT(kindsSeen[k], 20) << k;
}

TEST(EncPeers, ShiftJisKanjiComesBackAsShiftJis) {
  const std::string sjis = "\x93\xFA\x96\x7B\x8C\xEA\x82\xC5\x82\xB7";  // 日本語です
  auto e = Encode(sjis, 1);
  ASSERT_TRUE(e);
  ASSERT_EQ(e->segmentModes[0], ENC_MODE_KANJI);
  std::string decoded, level;
  ASSERT_TRUE(Decode(*e, decoded, level));
  EXPECT_EQ(decoded, sjis);
}

TEST(EncPeers, ModulesEqualQrcodegenInByteMode) {
  std::mt19937 rng(77);
  // No digits, capitals or alphanumeric-mode symbols: the text must become one byte segment,
  // because the other encoder is given exactly that and a different segmentation would change the
  // modules.
  static const char byteChars[] = "abcdefghijklmnopqrstuvwxyz!#&'(),;<=>?@[]^_`{|}~";
  const qrcodegen::QrCode::Ecc ecc[4] = {
      qrcodegen::QrCode::Ecc::LOW, qrcodegen::QrCode::Ecc::MEDIUM, qrcodegen::QrCode::Ecc::QUARTILE,
      qrcodegen::QrCode::Ecc::HIGH};
  int compared = 0;
  for (int v : {1, 2, 6, 7, 9, 10, 14, 21, 26, 27, 35, 40})
    for (int level = 0; level < 4; ++level)
      for (int mask = 0; mask < 8; ++mask) {
        // Three versions run with all 8 masks. The others take one mask per level, so version 2 at
        // level 3 uses mask 5.
        const bool full = v == 1 || v == 7 || v == 40;
        if (!full && mask != (v + level) % 8) continue;
        const int cap = RoughCapacity(LOWER, v, level);
        std::string text;
        const int len = 1 + static_cast<int>(rng() % cap);
        // The subtraction leaves out the literal's closing NUL.
        for (int i = 0; i < len; ++i) text += byteChars[rng() % (sizeof byteChars - 1)];
        auto e = Encode(text, level, v, mask, 0);
        ASSERT_TRUE(e);
        ASSERT_EQ(e->segmentCount, 1);
        ASSERT_EQ(e->segmentModes[0], ENC_MODE_BYTE);
        const std::vector<uint8_t> bytes(text.begin(), text.end());
        // Equal lower and upper versions pin the size, and the final false stops the library from
        // raising the error correction level when there is room.
        const qrcodegen::QrCode q = qrcodegen::QrCode::encodeSegments(
            {qrcodegen::QrSegment::makeBytes(bytes)}, ecc[level], v, v, mask, false);
        ASSERT_EQ(q.getSize(), e->moduleCount);
        int differ = 0;
        for (int y = 0; y < q.getSize(); ++y)
          for (int x = 0; x < q.getSize(); ++x)
            differ += q.getModule(x, y) != (Enc_Module(*e, x, y) == 1);
        EXPECT_EQ(differ, 0) << "version " << v << " level " << level << " mask " << mask;
        ++compared;
      }
  // Guards against the filter above dropping more than intended: 96 + 36 = 132 symbols.
  EXPECT_EQ(compared, 3 * 32 + 9 * 4);
}
