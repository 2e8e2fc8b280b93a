// The header check that keeps hostile picture files away from GDI+: the verdict
// and size for each format's headers, well-formed and hostile.
#include <gtest/gtest.h>

#include <string>

#include "dcd_header.h"

namespace {

using dcd::HeaderVerdict;

// Emits the lowest byte first and drops whatever lies above the requested width: Le(300, 2) gives
// 2C 01. A negative int arrives as its two's complement pattern, which is how the top-down
// bitmap's height gets its sign bit.
std::string Le(uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>(v >> (8 * i));
  return s;
}
// Highest byte first, with the same cut to the given width: Be(300, 2) gives 01 2C.
std::string Be(uint32_t v, int bytes) {
  std::string s;
  for (int i = bytes - 1; i >= 0; --i) s += static_cast<char>(v >> (8 * i));
  return s;
}

// A GIF with a two-entry global colour table, a graphic control extension and a
// comment of two sub-blocks, then the first image descriptor.
std::string Gif(int sw, int sh, int left, int top, int fw, int fh) {
  // The literals hold NUL bytes, so each needs its explicit length or it would end at the first
  // one. Flag byte 0x80 announces a two-entry colour table, hence the 6 bytes of 0x7F. The
  // comment's sub-blocks are filled with 0x2C, the same byte that introduces an image descriptor:
  // a reader must step over them by their lengths (3, 1, 0), since a plain search for 0x2C would
  // stop inside the comment.
  return "GIF89a" + Le(sw, 2) + Le(sh, 2) + std::string("\x80\0\0", 3) + std::string(6, '\x7F') +
         std::string("\x21\xF9\x04\0\0\0\0\0", 8) +
         std::string("\x21\xFE\x03\x2C\x2C\x2C\x01\x2C\0", 9) + "\x2C" + Le(left, 2) + Le(top, 2) +
         Le(fw, 2) + Le(fh, 2) + std::string("\0\x02\x02\x4C\x01\0;", 7);
}

// A TIFF whose first directory follows the header: width and length with the given
// field types (3 SHORT, 4 LONG; 0 leaves the entry out), after a field of another tag.
std::string Tiff(bool bigEndian, uint32_t width, int widthType, uint32_t length, int lengthType) {
  auto num = [&](uint32_t v, int bytes) { return bigEndian ? Be(v, bytes) : Le(v, bytes); };
  auto entry = [&](int tag, int type, uint32_t v) {
    // A SHORT sits in the first two bytes of the four-byte value field in either byte order.
    // Big-endian 480 is 01 E0 00 00, so reading the field as a LONG regardless of type would give
    // 0x01E00000.
    const std::string value = type == 3 ? num(v, 2) + std::string(2, '\0') : num(v, 4);
    return num(tag, 2) + num(type, 2) + num(1, 4) + value;
  };
  // An unrelated tag comes first, so the width cannot be found by taking the first entry; tags
  // stay in ascending order.
  std::string dir = entry(254, 4, 0);
  int count = 1;
  // The count grows only with an entry really added, so a directory without a length is still
  // well-formed.
  if (widthType) dir += entry(256, widthType, width), ++count;
  if (lengthType) dir += entry(257, lengthType, length), ++count;
  // The directory starts at 8, its first entry at 10 and the width entry at 22, with the value at
  // 30. The case cut to 30 bytes therefore names the width but ends just before its value.
  return std::string(bigEndian ? "MM\0*" : "II*\0", 4) + num(8, 4) + num(count, 2) + dir +
         num(0, 4);
}

// Only infoSize, width and height vary; the file size and pixel offset stay those of a 40-byte
// info header, and the string ends at byte 54 with no pixel data. With infoSize 12 the four bytes
// of w are read as two 16-bit fields.
std::string Bmp(uint32_t infoSize, int32_t w, int32_t h) {
  return "BM" + Le(58, 4) + Le(0, 4) + Le(54, 4) + Le(infoSize, 4) + Le(w, 4) + Le(h, 4) +
         Le(1, 2) + Le(24, 2) + std::string(24, '\0');
}

// Signature, chunk length 13 and the chunk name take 16 bytes, so width lies at 16 and height at
// 20. The string stops after the 13 bytes of chunk data, with no checksum.
std::string Png(uint32_t w, uint32_t h) {
  return std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16) + Be(w, 4) + Be(h, 4) +
         std::string("\x08\0\0\0\0", 5);
}

// The frame header stores height before width, both 16 bits wide. Its length 0x0B counts its own
// two bytes: 2 + 1 precision + 4 size + 1 component count + 3 for the one component.
std::string Jpeg(const std::string& beforeFrame, uint32_t w, uint32_t h) {
  return std::string("\xFF\xD8", 2) + beforeFrame + std::string("\xFF\xC0\0\x0B\x08", 5) +
         Be(h, 2) + Be(w, 2) + std::string("\x01\x01\x11\0", 4);
}

// Compared with the area, not with one side: 7000 x 7000 is 49,000,000 and too large, although
// each side is far below the limit.
constexpr uint64_t kLimit = 40'000'000;

// Verdict and size are checked separately because neither implies the other: a PNG 0 wide still
// reports 0 x 480 though it is refused, and a header that ends before its size is still kPicture.
TEST(PictureHeader, VerdictsAndSizes) {
  // Length 0x10 includes its own two bytes, so the segment takes 18 with its marker and must be
  // skipped to reach the frame header.
  const std::string app0 = std::string("\xFF\xE0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 18);
  const struct {
    const char* what;
    std::string bytes;
    HeaderVerdict verdict;
    // Zero cannot mark a missing size, since a TIFF without length really reports 8 x 0.
    uint64_t w, h;  // the announced size; 0 x 0 for none, -1 when the header ends first
  } cases[] = {
      {"empty", "", HeaderVerdict::kNotPicture, ~0ull, ~0ull},
      {"text", "<html>404</html>", HeaderVerdict::kNotPicture, ~0ull, ~0ull},
      {"png", Png(640, 480), HeaderVerdict::kPicture, 640, 480},
      {"png 50,000 square", Png(50000, 50000), HeaderVerdict::kTooLarge, 50000, 50000},
      {"png 0 wide", Png(0, 480), HeaderVerdict::kNotPicture, 0, 480},
      {"bmp", Bmp(40, 300, 200), HeaderVerdict::kPicture, 300, 200},
      {"bmp top-down", Bmp(124, 7000, -7000), HeaderVerdict::kTooLarge, 7000, 7000},
      {"bmp most negative height", Bmp(40, 1, INT32_MIN), HeaderVerdict::kTooLarge, 1, 0x80000000u},
      // The core header's 16-bit width and height where the longer header has its width.
      {"bmp os/2", Bmp(12, 0x03040102, 0), HeaderVerdict::kPicture, 0x0102, 0x0304},
      {"bmp unknown header", Bmp(41, 300, 200), HeaderVerdict::kNotPicture, 0, 0},
      {"jpeg", Jpeg(app0, 800, 600), HeaderVerdict::kPicture, 800, 600},
      {"jpeg 65,535 square", Jpeg(app0, 65535, 65535), HeaderVerdict::kTooLarge, 65535, 65535},
      {"jpeg app0 past the end",
       std::string("\xFF\xD8\xFF\xE0\xFF\xFF", 6) + std::string(100, '\0'), HeaderVerdict::kPicture,
       ~0ull, ~0ull},
      {"gif", Gif(232, 232, 0, 0, 232, 232), HeaderVerdict::kPicture, 232, 232},
      {"gif frame inside", Gif(300, 300, 10, 20, 290, 280), HeaderVerdict::kPicture, 300, 300},
      {"gif 14,568 rows on 232", Gif(232, 232, 0, 0, 232, 14568), HeaderVerdict::kNotPicture, 0, 0},
      {"gif frame right of screen", Gif(232, 232, 1, 0, 232, 232), HeaderVerdict::kNotPicture, 0,
       0},
      {"gif empty frame", Gif(232, 232, 0, 0, 0, 232), HeaderVerdict::kNotPicture, 0, 0},
      {"gif screen 65,535 square", Gif(65535, 65535, 0, 0, 100, 100), HeaderVerdict::kTooLarge,
       65535, 65535},
      {"gif empty screen", Gif(0, 0, 0, 0, 10, 10), HeaderVerdict::kNotPicture, 0, 0},
      {"gif cut in the screen", std::string("GIF87a\x10\0\x10\0", 10), HeaderVerdict::kPicture, 16,
       16},
      {"tiff", Tiff(false, 8, 3, 8, 3), HeaderVerdict::kPicture, 8, 8},
      {"tiff big-endian", Tiff(true, 640, 4, 480, 3), HeaderVerdict::kPicture, 640, 480},
      {"tiff 65,535 square", Tiff(false, 65535, 4, 65535, 4), HeaderVerdict::kTooLarge, 65535,
       65535},
      {"tiff big-endian 65,535 square", Tiff(true, 65535, 3, 65535, 3), HeaderVerdict::kTooLarge,
       65535, 65535},
      {"tiff without length", Tiff(false, 8, 3, 8, 0), HeaderVerdict::kNotPicture, 8, 0},
      {"tiff directory at 0x10000", std::string("II*\0\0\0\1\0", 8), HeaderVerdict::kNotPicture, 0,
       0},
      {"tiff directory cut short", Tiff(false, 8, 3, 8, 3).substr(0, 30), HeaderVerdict::kPicture,
       ~0ull, ~0ull},
  };
  for (const auto& c : cases) {
    const auto* b = reinterpret_cast<const uint8_t*>(c.bytes.data());
    EXPECT_EQ(dcd::CheckPictureHeader(b, c.bytes.size(), kLimit), c.verdict) << c.what;
    // Preset to a value no sized case expects, so a function returning true without writing the
    // size fails below.
    uint64_t w = ~0ull, h = ~0ull;
    const bool sized = dcd::PictureHeaderSize(b, c.bytes.size(), &w, &h);
    EXPECT_EQ(sized, c.w != ~0ull) << c.what;
    if (sized) {
      EXPECT_EQ(w, c.w) << c.what;
      EXPECT_EQ(h, c.h) << c.what;
    }
    // Every prefix is read without going past its end (AddressSanitizer watches).
    for (size_t n = 0; n < c.bytes.size(); ++n) {
      // A separate copy ends at byte n; passing c.bytes with a smaller length would leave the rest
      // of the header readable behind it. Verdicts are not compared, since they change with the
      // cut.
      const std::string cut = c.bytes.substr(0, n);
      dcd::CheckPictureHeader(reinterpret_cast<const uint8_t*>(cut.data()), n, kLimit);
    }
  }
}

}  // namespace
