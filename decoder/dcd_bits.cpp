// Bit stream parser of the decoder.
#include "dcd_bits.h"

#include "enc_tables.h"

namespace dcd {
namespace {

// pos_ counts bits from the start of the data, so bit 10 is in byte 1 under a shift of 5. Read()
// has no bounds check and Left() is an unsigned difference that would wrap once pos_ passed bits_,
// so each Read() must follow a check of Left().
class BitReader {
 public:
  BitReader(const uint8_t* d, size_t n) : d_(d), bits_(n * 8) {}
  size_t Left() const { return bits_ - pos_; }
  // Reads count bits (count <= 24), most significant first; the caller checks Left().
  uint32_t Read(int count) {
    uint32_t v = 0;
    for (int i = 0; i < count; ++i, ++pos_)
      v = (v << 1) | ((d_[pos_ >> 3] >> (7 - (pos_ & 7))) & 1);
    return v;
  }

 private:
  // Borrowed, not copied: the data must outlive the reader.
  const uint8_t* d_;
  size_t bits_, pos_ = 0;
};

// The values are the 4-bit mode indicators as they stand in the stream; ParseStream casts what it
// reads and compares it with these.
enum Mode {
  kTerminator = 0,
  kNumeric = 1,
  kAlnum = 2,
  kStructured = 3,
  kByte = 4,
  kFnc1First = 5,
  kEci = 7,
  kKanji = 8,
  kFnc1Second = 9,
  kHanzi = 13
};

int CountBits(int mode, int version) {
  // ParseStream's switch has already turned away other modes, so the default below sees Kanji and
  // Hanzi only.
  const int group = Enc_VersionGroup(version);
  switch (mode) {
    case kNumeric:
      return Enc_CountWidth(ENC_MODE_NUMERIC, group);
    case kAlnum:
      return Enc_CountWidth(ENC_MODE_ALPHANUMERIC, group);
    case kByte:
      return Enc_CountWidth(ENC_MODE_BYTE, group);
    default:
      return Enc_CountWidth(ENC_MODE_KANJI, group);  // Hanzi counts as Kanji does
  }
}

const char* const kAlnumChars = Enc_AlphanumericChars;

// Appends bytes to the current piece, opening a new one when the kind or ECI changes.
void Emit(ParsedStream* ps, PieceKind kind, int eci, const uint8_t* b, size_t n) {
  // Numeric, alphanumeric and byte segments share kBytes, so neighbours under one ECI merge into a
  // single piece. A character split between two byte segments is thus converted whole.
  if (ps->pieces.empty() || ps->pieces.back().kind != kind || ps->pieces.back().eci != eci)
    ps->pieces.push_back({kind, eci, {}});
  ps->pieces.back().bytes.insert(ps->pieces.back().bytes.end(), b, b + n);
  ps->bytes.insert(ps->bytes.end(), b, b + n);
}

}  // namespace

// *out is reset first, but after a false return it may still hold what was parsed before the bad
// segment.
bool ParseStream(const uint8_t* data, size_t n, int version, ParsedStream* out) {
  *out = ParsedStream();
  if (version < 1 || version > 40) return false;
  BitReader br(data, n);
  int eci = -1;
  bool sawHeader = false;
  std::vector<uint8_t> buf;
  // Fewer than 4 bits cannot hold a mode indicator, so a stream may end without a terminator and
  // still succeed.
  while (br.Left() >= 4) {
    const int mode = static_cast<int>(br.Read(4));
    if (mode == kTerminator) break;
    buf.clear();
    switch (mode) {
      case kStructured: {
        if (sawHeader || br.Left() < 16) return false;
        sawHeader = true;
        out->saPosition = static_cast<int>(br.Read(4));
        // The stream holds the count less one: 2 means three symbols, with positions 0 to 2. A
        // header therefore gives a count of at least 1, and saCount 0 can mean "no header".
        out->saCount = static_cast<int>(br.Read(4)) + 1;
        out->saParity = static_cast<int>(br.Read(8));
        if (out->saPosition >= out->saCount) return false;
        continue;
      }
      case kFnc1First:
        out->fnc1 = 1;
        continue;
      case kFnc1Second:
        if (br.Left() < 8) return false;
        out->fnc1 = 2;
        out->fnc1App = static_cast<int>(br.Read(8));
        continue;
      case kEci: {
        if (br.Left() < 8) return false;
        uint32_t v = br.Read(8);
        // The leading bits of the first byte give the designator's length: 0 one byte, 10 two, 110
        // three. One byte is already the value; 0x81 0x02 gives (1 << 8) | 2 = 258.
        if ((v & 0x80) == 0) {
        } else if ((v & 0xC0) == 0x80) {
          if (br.Left() < 8) return false;
          v = ((v & 0x3F) << 8) | br.Read(8);
        } else if ((v & 0xE0) == 0xC0) {
          if (br.Left() < 16) return false;
          v = ((v & 0x1F) << 16) | br.Read(16);
          if (v > 999999) return false;
        } else {
          return false;
        }
        // Stays in force for the segments that follow, until another designator replaces it.
        eci = static_cast<int>(v);
        continue;
      }
      case kNumeric:
      case kAlnum:
      case kByte:
      case kKanji:
      case kHanzi:
        break;
      default:
        return false;  // no such mode in this symbology
    }
    const int cb = CountBits(mode, version);
    // Hanzi segments carry a 4-bit subset indicator before the count, so it must be consumed first
    // or the count would be read from the wrong bits.
    if (mode == kHanzi) {
      if (br.Left() < 4) return false;
      if (br.Read(4) != 1) return false;  // only the GB 2312 subset is defined
    }
    if (br.Left() < static_cast<size_t>(cb)) return false;
    const size_t count = br.Read(cb);
    if (mode == kNumeric) {
      // Checked once for the whole segment, so the loop can read freely: 8 digits need 10 * 2 + 7
      // = 27 bits.
      const size_t need = 10 * (count / 3) + (count % 3 == 1 ? 4 : count % 3 == 2 ? 7 : 0);
      if (br.Left() < need) return false;
      for (size_t left = count; left > 0;) {
        const int digits = left >= 3 ? 3 : static_cast<int>(left);
        const uint32_t v = br.Read(digits == 3 ? 10 : digits == 2 ? 7 : 4);
        // Ten bits reach 1023, so 1000 to 1023 stand for no three digits.
        if (v >= (digits == 3 ? 1000u : digits == 2 ? 100u : 10u)) return false;
        char t[3];
        // Filled from the last digit back, which keeps leading zeros: 7 in a group of three gives
        // "007".
        for (int i = digits - 1, x = static_cast<int>(v); i >= 0; --i, x /= 10)
          t[i] = static_cast<char>('0' + x % 10);
        buf.insert(buf.end(), t, t + digits);
        left -= digits;
      }
    } else if (mode == kAlnum) {
      const size_t need = 11 * (count / 2) + 6 * (count % 2);
      if (br.Left() < need) return false;
      for (size_t left = count; left > 0;) {
        if (left >= 2) {
          const uint32_t v = br.Read(11);
          // Two characters are packed as 45 * first + second: 462 gives indexes 10 and 12. The
          // check keeps both indexes below 45.
          if (v >= 45 * 45) return false;
          buf.push_back(kAlnumChars[v / 45]);
          buf.push_back(kAlnumChars[v % 45]);
          left -= 2;
        } else {
          const uint32_t v = br.Read(6);
          if (v >= 45) return false;
          buf.push_back(kAlnumChars[v]);
          left = 0;
        }
      }
      if (out->fnc1) {
        // Under FNC1 a single % stands for the field separator GS, %% for %.
        std::vector<uint8_t> t;
        // Runs on the decoded segment because a %% may straddle two 11-bit groups. A%%%B becomes
        // A, %, GS, B.
        for (size_t i = 0; i < buf.size(); ++i) {
          if (buf[i] != '%') {
            t.push_back(buf[i]);
          } else if (i + 1 < buf.size() && buf[i + 1] == '%') {
            t.push_back('%');
            ++i;
          } else {
            t.push_back(0x1D);
          }
        }
        buf.swap(t);
      }
    } else if (mode == kByte) {
      if (br.Left() / 8 < count) return false;
      for (size_t i = 0; i < count; ++i) buf.push_back(static_cast<uint8_t>(br.Read(8)));
    } else {
      if (br.Left() / 13 < count) return false;
      for (size_t i = 0; i < count; ++i) {
        const uint32_t v = br.Read(13);
        uint32_t w;
        if (mode == kKanji) {
          // Undoes the packing lead * 0xC0 + trail: 0xD9F gives 0x121F, and adding 0x8140 yields
          // Shift-JIS 0x935F. From 0x1F00 on, the other offset skips to lead byte 0xE0.
          w = ((v / 0xC0) << 8) | (v % 0xC0);
          w += w < 0x1F00 ? 0x8140 : 0xC140;
        } else {
          w = ((v / 0x60) << 8) | (v % 0x60);
          // Lead bytes 0xA1 to 0xAA come from the first offset; the second resumes at 0xB0, so
          // 0x0A00 becomes 0xB0A1.
          w += w < 0x0A00 ? 0xA1A1 : 0xA6A1;
        }
        buf.push_back(static_cast<uint8_t>(w >> 8));
        buf.push_back(static_cast<uint8_t>(w));
      }
    }
    const PieceKind kind = mode == kKanji   ? PieceKind::kKanji
                           : mode == kHanzi ? PieceKind::kHanzi
                                            : PieceKind::kBytes;
    // A segment with count 0 is valid but leaves no piece.
    if (!buf.empty()) Emit(out, kind, eci, buf.data(), buf.size());
  }
  return true;
}

}  // namespace dcd
