// Character-set handling of decoded streams.
#include "dcd_charset.h"

namespace dcd {
namespace {

// Length of the well-formed UTF-8 sequence at b[i], 0 when there is none.
size_t Utf8SeqLen(const uint8_t* b, size_t n, size_t i) {
  const uint8_t c = b[i];
  if (c < 0x80) return 1;
  size_t len;
  uint32_t cp;
  if (c >= 0xC2 && c <= 0xDF)
    len = 2, cp = c & 0x1F;
  else if (c >= 0xE0 && c <= 0xEF)
    len = 3, cp = c & 0x0F;
  else if (c >= 0xF0 && c <= 0xF4)
    len = 4, cp = c & 0x07;
  else
    return 0;
  if (i + len > n) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((b[i + k] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b[i + k] & 0x3F);
  }
  if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
      (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
    return 0;
  return len;
}

void AppendCodePoint(uint32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// UTF-8 with every ill-formed byte replaced by U+FFFD.
void AppendUtf8Sanitised(const uint8_t* b, size_t n, std::string* out) {
  for (size_t i = 0; i < n;) {
    const size_t len = Utf8SeqLen(b, n, i);
    if (len == 0) {
      AppendCodePoint(0xFFFD, out);
      ++i;
    } else {
      out->append(reinterpret_cast<const char*>(b + i), len);
      i += len;
    }
  }
}

// UTF-16 or UTF-32 in either byte order; false when ill-formed.
bool AppendUnicode(const uint8_t* b, size_t n, int unit, bool bigEndian, std::string* out) {
  if (n % unit) return false;
  std::string s;
  auto get = [&](size_t i) {
    uint32_t v = 0;
    for (int k = 0; k < unit; ++k)
      v |= static_cast<uint32_t>(b[i + k]) << (8 * (bigEndian ? unit - 1 - k : k));
    return v;
  };
  for (size_t i = 0; i < n; i += unit) {
    uint32_t cp = get(i);
    if (unit == 2 && cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 2 >= n) return false;
      const uint32_t lo = get(i + 2);
      if (lo < 0xDC00 || lo > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
      i += 2;
    } else if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
      return false;
    }
    AppendCodePoint(cp, &s);
  }
  out->append(s);
  return true;
}

bool Convert(int cp, const uint8_t* b, size_t n, CharsetConverter conv, std::string* out) {
  switch (cp) {
    case 0:
      return false;
    case 65001:
      AppendUtf8Sanitised(b, n, out);
      return true;
    case 28591:
    case 20127:
      AppendLatin1(b, n, out);
      return true;
    case 1200:
      return AppendUnicode(b, n, 2, false, out);
    case 1201:
      return AppendUnicode(b, n, 2, true, out);
    case 12000:
      return AppendUnicode(b, n, 4, false, out);
    case 12001:
      return AppendUnicode(b, n, 4, true, out);
    default:
      break;
  }
  if (!conv) return false;
  std::string s;
  if (!conv(cp, b, n, &s)) return false;
  out->append(s);
  return true;
}

// Bytes of an incomplete UTF-8 sequence at the end of b (up to three), 0 when the
// last sequence is complete or the bytes are no UTF-8 there.
size_t CutUtf8Tail(const uint8_t* b, size_t n) {
  for (size_t back = 1; back <= 3 && back <= n; ++back) {
    const uint8_t c = b[n - back];
    if ((c & 0xC0) == 0x80) continue;
    const size_t len = c >= 0xC2 && c <= 0xDF   ? 2
                       : c >= 0xE0 && c <= 0xEF ? 3
                       : c >= 0xF0 && c <= 0xF4 ? 4
                                                : 0;
    return len > back ? back : 0;
  }
  return 0;
}

// A symbol of a structured-append sequence may begin or end inside a UTF-8
// character whose other bytes its neighbour holds. When the rest is well-formed
// UTF-8 it is taken as such, each cut piece shown as U+FFFD.
bool AppendCutUtf8(const uint8_t* b, size_t n, bool cutHead, bool cutTail, std::string* out) {
  size_t head = 0;
  while (cutHead && head < 3 && head < n && (b[head] & 0xC0) == 0x80) ++head;
  const size_t tail = cutTail ? CutUtf8Tail(b + head, n - head) : 0;
  if ((head == 0 && tail == 0) || !IsUtf8(b + head, n - head - tail)) return false;
  if (head) AppendCodePoint(0xFFFD, out);
  out->append(reinterpret_cast<const char*>(b + head), n - head - tail);
  if (tail) AppendCodePoint(0xFFFD, out);
  return true;
}

// Bytes without a known character set: UTF-8 as it stands, else GBK, else ISO-8859-1.
void AppendGuessed(const Piece& p, CharsetConverter conv, std::string* out) {
  const uint8_t* b = p.bytes.data();
  const size_t n = p.bytes.size();
  if (p.kind == PieceKind::kKanji && Convert(932, b, n, conv, out)) return;
  if (IsUtf8(b, n)) {
    out->append(reinterpret_cast<const char*>(b), n);
    return;
  }
  if (Convert(936, b, n, conv, out)) return;
  AppendLatin1(b, n, out);
}

}  // namespace

bool IsUtf8(const uint8_t* b, size_t n) {
  for (size_t i = 0; i < n;) {
    const size_t len = Utf8SeqLen(b, n, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

void AppendLatin1(const uint8_t* b, size_t n, std::string* out) {
  for (size_t i = 0; i < n; ++i) AppendCodePoint(b[i], out);
}

int EciCodePage(int eci) {
  switch (eci) {
    case 0:
    case 2:
      return 437;
    case 1:
    case 3:
    case 899:
      return 28591;
    case 4:
      return 28592;
    case 5:
      return 28593;
    case 6:
      return 28594;
    case 7:
      return 28595;
    case 8:
      return 28596;
    case 9:
      return 28597;
    case 10:
      return 28598;
    case 11:
      return 28599;
    case 13:
      return 874;
    case 15:
      return 28603;
    case 17:
      return 28605;
    case 20:
      return 932;
    case 21:
      return 1250;
    case 22:
      return 1251;
    case 23:
      return 1252;
    case 24:
      return 1256;
    case 25:
      return 1201;
    case 26:
      return 65001;
    case 27:
    case 170:
      return 20127;
    case 28:
      return 950;
    case 29:
    case 32:
      return 54936;
    case 30:
      return 949;
    case 31:
      return 936;
    case 33:
      return 1200;
    case 34:
      return 12001;
    case 35:
      return 12000;
    default:
      return 0;
  }
}

std::string StreamToUtf8(const ParsedStream& ps, CharsetConverter conv) {
  std::string out;
  for (size_t i = 0; i < ps.pieces.size();) {
    // A run of pieces under the same ECI.
    size_t end = i;
    while (end < ps.pieces.size() && ps.pieces[end].eci == ps.pieces[i].eci) ++end;
    const int eci = ps.pieces[i].eci;
    if (eci < 0) {
      // Without a designator the run as a whole may be UTF-8, Kanji pairs included
      // (an encoder may put UTF-8 byte pairs into Kanji segments).
      std::vector<uint8_t> all;
      for (size_t k = i; k < end; ++k)
        all.insert(all.end(), ps.pieces[k].bytes.begin(), ps.pieces[k].bytes.end());
      if (IsUtf8(all.data(), all.size())) {
        out.append(all.begin(), all.end());
        i = end;
        continue;
      }
      if (ps.saCount > 0 &&
          AppendCutUtf8(all.data(), all.size(), i == 0, end == ps.pieces.size(), &out)) {
        i = end;
        continue;
      }
    }
    for (; i < end; ++i) {
      const Piece& p = ps.pieces[i];
      const uint8_t* b = p.bytes.data();
      const size_t n = p.bytes.size();
      if (p.kind == PieceKind::kHanzi) {
        if (!Convert(54936, b, n, conv, &out) && !Convert(936, b, n, conv, &out))
          AppendLatin1(b, n, &out);
      } else if (eci < 0 || p.kind == PieceKind::kKanji) {
        AppendGuessed(p, conv, &out);
      } else {
        const int cp = EciCodePage(eci);
        if (!Convert(cp, b, n, conv, &out) && !(cp == 54936 && Convert(936, b, n, conv, &out)))
          AppendGuessed(p, conv, &out);
      }
    }
  }
  return out;
}

}  // namespace dcd
