#include "dcd_header.h"

#include <cstring>

namespace dcd {

namespace {

uint32_t Be(const uint8_t* p, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}
uint32_t Le(const uint8_t* p, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

bool StartsWith(const uint8_t* b, size_t n, const char* sig, size_t len) {
  return n >= len && memcmp(b, sig, len) == 0;
}

bool IsPng(const uint8_t* b, size_t n) { return StartsWith(b, n, "\x89PNG\r\n\x1A\n", 8); }
bool IsBmp(const uint8_t* b, size_t n) { return StartsWith(b, n, "BM", 2); }
bool IsJpeg(const uint8_t* b, size_t n) { return StartsWith(b, n, "\xFF\xD8\xFF", 3); }
bool IsGif(const uint8_t* b, size_t n) {
  return StartsWith(b, n, "GIF87a", 6) || StartsWith(b, n, "GIF89a", 6);
}
bool IsTiff(const uint8_t* b, size_t n) {
  return StartsWith(b, n, "II*\0", 4) || StartsWith(b, n, "MM\0*", 4);
}

bool BmpSize(const uint8_t* b, size_t n, uint64_t* w, uint64_t* h) {
  if (n < 26) return false;
  const uint32_t info = Le(b + 14, 4);
  if (info == 12) {  // OS/2 core header: 16-bit sizes
    *w = Le(b + 18, 2), *h = Le(b + 20, 2);
  } else if (info != 40 && info != 52 && info != 56 && info != 64 && info != 108 && info != 124) {
    *w = *h = 0;  // no bitmap header of any known form
  } else {
    const int32_t bw = static_cast<int32_t>(Le(b + 18, 4)),
                  bh = static_cast<int32_t>(Le(b + 22, 4));
    *w = bw < 0 ? 0 - static_cast<int64_t>(bw) : bw;  // negative height: rows top-down
    *h = bh < 0 ? 0 - static_cast<int64_t>(bh) : bh;
  }
  return true;
}

// Walks the marker segments up to the first start-of-frame.
bool JpegSize(const uint8_t* b, size_t n, uint64_t* w, uint64_t* h) {
  size_t i = 2;
  while (i + 4 <= n) {
    if (b[i] != 0xFF) return false;
    const uint8_t m = b[i + 1];
    if (m == 0xFF) {
      ++i;
      continue;
    }
    if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
      i += 2;
      continue;
    }
    const size_t len = Be(b + i + 2, 2);
    if (len < 2) return false;
    if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
      if (i + 9 > n) return false;
      *h = Be(b + i + 5, 2), *w = Be(b + i + 7, 2);
      return true;
    }
    i += 2 + len;
  }
  return false;
}

// The logical screen, then the blocks up to the first image descriptor: a reader
// allocates for the frame the descriptor announces, whatever the screen says, and
// a frame that reaches outside its screen has no place to be drawn.
bool GifSize(const uint8_t* b, size_t n, uint64_t* w, uint64_t* h) {
  if (n < 10) return false;
  *w = Le(b + 6, 2), *h = Le(b + 8, 2);
  if (n < 13) return true;
  size_t i = 13;
  if (b[10] & 0x80) i += 3u << ((b[10] & 7) + 1);  // global colour table
  while (i < n) {
    if (b[i] == 0x2C) {  // image descriptor: left, top, width, height
      if (i + 9 > n) break;
      const uint32_t fw = Le(b + i + 5, 2), fh = Le(b + i + 7, 2);
      if (fw == 0 || fh == 0 || Le(b + i + 1, 2) + fw > *w || Le(b + i + 3, 2) + fh > *h)
        *w = *h = 0;
      break;
    }
    if (b[i] != 0x21) break;  // anything but an extension: the reader decides
    i += 2;                   // introducer and label, then the sub-blocks
    while (i < n && b[i] != 0) i += 1 + size_t{b[i]};
    ++i;
  }
  return true;
}

// The first directory's ImageWidth and ImageLength (SHORT or LONG values).
bool TiffSize(const uint8_t* b, size_t n, uint64_t* w, uint64_t* h) {
  if (n < 8) return false;
  const bool big = b[0] == 'M';
  auto get = [&](size_t at, int bytes) { return big ? Be(b + at, bytes) : Le(b + at, bytes); };
  const uint64_t dir = get(4, 4);
  *w = *h = 0;
  if (dir < 8 || dir + 2 > n) return true;  // no first directory inside the file
  const uint32_t count = get(dir, 2);
  bool width = false, length = false;
  for (uint32_t k = 0; k < count; ++k) {
    const size_t e = dir + 2 + size_t{12} * k;
    if (e + 12 > n) return false;  // cut short: the reader finds out
    const uint32_t tag = get(e, 2), type = get(e + 2, 2);
    if ((tag != 256 && tag != 257) || (type != 3 && type != 4)) continue;
    const uint64_t v = type == 3 ? get(e + 8, 2) : get(e + 8, 4);
    if (tag == 256)
      *w = v, width = true;
    else
      *h = v, length = true;
    if (width && length) break;
  }
  return true;  // a directory without either leaves 0: no picture
}

}  // namespace

bool PictureHeaderSize(const uint8_t* b, size_t n, uint64_t* w, uint64_t* h) {
  if (n >= 24 && IsPng(b, n) && memcmp(b + 12, "IHDR", 4) == 0) {
    *w = Be(b + 16, 4), *h = Be(b + 20, 4);
    return true;
  }
  if (IsBmp(b, n)) return BmpSize(b, n, w, h);
  if (IsGif(b, n)) return GifSize(b, n, w, h);
  if (n >= 4 && b[0] == 0xFF && b[1] == 0xD8) return JpegSize(b, n, w, h);
  if (IsTiff(b, n)) return TiffSize(b, n, w, h);
  return false;
}

HeaderVerdict CheckPictureHeader(const uint8_t* b, size_t n, uint64_t maxPixels) {
  if (!b || !(IsBmp(b, n) || IsJpeg(b, n) || IsPng(b, n) || IsGif(b, n) || IsTiff(b, n)))
    return HeaderVerdict::kNotPicture;
  uint64_t w = 0, h = 0;
  if (!PictureHeaderSize(b, n, &w, &h)) return HeaderVerdict::kPicture;
  if (w == 0 || h == 0) return HeaderVerdict::kNotPicture;
  // Both sides fit in 32 bits, so the product cannot wrap.
  return w * h > maxPixels ? HeaderVerdict::kTooLarge : HeaderVerdict::kPicture;
}

}  // namespace dcd
