/*
 * Puts a file header before the encoder's block, reads such a file back into opaque pixels with
 * the top row first, cuts the symbol out of its border and picks whole-multiple sizes. The reader
 * checks the header fields and both data ranges before it touches palette or pixels. The crop
 * depends on its colours: it compares pixels with exact opaque black, which the reader makes from
 * a black palette entry.
 */
#include "qr_symbol.h"

#include <cstring>

namespace {

constexpr uint8_t kBmpSignature[2] = {'B', 'M'};
constexpr int kInfoHeaderBytes = 40;
constexpr int kPaletteEntries = 256;
constexpr int kPaletteEntryBytes = 4;
constexpr int kIndexedBits = 8;
constexpr uint32_t kUncompressed = 0;
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kDark = 0xFF000000u;
constexpr int kMaxScale = 100;

void PutLe(uint8_t* p, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetLe(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

std::vector<uint8_t> Qr_MakeSymbolBmp(const uint8_t* block, size_t blockSize) {
  if (!block || blockSize == 0) return {};
  std::vector<uint8_t> bmp(Qr_BmpFileHeaderBytes + blockSize);
  uint8_t* h = bmp.data();
  h[0] = kBmpSignature[0];
  h[1] = kBmpSignature[1];
  PutLe(h + 2, static_cast<uint32_t>(bmp.size()), 4);  // bfSize
  PutLe(h + 6, 0, 4);                                  // bfReserved1, bfReserved2
  // The offset is fixed, not read from the block: 14 + 40 + 256 x 4 = 1078, so the block must
  // carry a 40-byte header and a full palette.
  PutLe(h + 10, Qr_SymbolBmpPixelOffset, 4);           // bfOffBits
  std::memcpy(h + Qr_BmpFileHeaderBytes, block, blockSize);
  return bmp;
}

std::optional<Qr_Image> Qr_LoadSymbolBmp(const uint8_t* bytes, size_t size) {
  if (!bytes || size < size_t(Qr_BmpFileHeaderBytes + kInfoHeaderBytes)) return std::nullopt;
  if (bytes[0] != kBmpSignature[0] || bytes[1] != kBmpSignature[1]) return std::nullopt;
  const uint32_t pixelOffset = GetLe(bytes + 10, 4);
  const uint8_t* info = bytes + Qr_BmpFileHeaderBytes;
  const uint32_t infoSize = GetLe(info, 4);
  const int32_t width = static_cast<int32_t>(GetLe(info + 4, 4));
  const int32_t rawHeight = static_cast<int32_t>(GetLe(info + 8, 4));
  const uint32_t planes = GetLe(info + 12, 2);
  const uint32_t bits = GetLe(info + 14, 2);
  const uint32_t compression = GetLe(info + 16, 4);
  uint32_t colours = GetLe(info + 32, 4);
  // A count of zero stands for the full palette of an 8-bit picture.
  if (colours == 0) colours = kPaletteEntries;
  if (infoSize < uint32_t(kInfoHeaderBytes) || planes != 1 || bits != kIndexedBits ||
      compression != kUncompressed || colours > uint32_t(kPaletteEntries) || width <= 0 ||
      rawHeight == 0 || rawHeight == INT32_MIN)
    return std::nullopt;
  // A positive height means the bottom row is stored first; a negative one, the top row.
  const bool bottomUp = rawHeight > 0;
  const int64_t height = bottomUp ? rawHeight : -int64_t(rawHeight);
  // Rows are padded to 4 bytes: a width of 29 gives (232 + 31) / 32 * 4 = 32 bytes.
  const int64_t stride = (int64_t(width) * kIndexedBits + 31) / 32 * 4;
  const int64_t paletteStart = int64_t(Qr_BmpFileHeaderBytes) + infoSize;
  // The sums are made in 64 bits, so large header values cannot wrap round and pass the
  // comparison.
  if (paletteStart + int64_t(colours) * kPaletteEntryBytes > int64_t(size) ||
      int64_t(pixelOffset) + stride * height > int64_t(size))
    return std::nullopt;

  uint32_t palette[kPaletteEntries];
  for (int i = 0; i < kPaletteEntries; ++i) {
    // Indexes past the palette read as black.
    palette[i] = kOpaque;
    if (uint32_t(i) < colours) {
      const uint8_t* e = bytes + paletteStart + i * kPaletteEntryBytes;
      // Entries are stored blue, green, red; the fourth byte is ignored and alpha is set to 255.
      palette[i] = kOpaque | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
    }
  }
  Qr_Image image(width, static_cast<int>(height));
  for (int y = 0; y < image.Height(); ++y) {
    const int64_t row = bottomUp ? height - 1 - y : y;
    const uint8_t* src = bytes + pixelOffset + row * stride;
    // An index is one byte and the table has 256 filled entries, so no index falls outside it.
    for (int x = 0; x < width; ++x) image.At(x, y) = palette[src[x]];
  }
  return image;
}

std::optional<Qr_Image> Qr_CropQuietZone(const Qr_Pixels& symbol) {
  const int w = symbol.width;
  if (w <= 0 || symbol.height != w || !symbol.data) return std::nullopt;
  // The first dark pixel on the diagonal is the symbol's top-left corner; one module
  // before it is kept as the light border.
  int d = 0;
  while (d < w && symbol.At(d, d) != kDark) ++d;
  if (d == w) return std::nullopt;
  const int m = d - 1;
  if (m < 0) return std::nullopt;  // no light border to keep
  // The lowest dark pixel of the first symbol column is the bottom of the lower-left
  // finder pattern, so of the symbol. It exists: (d, d) is dark.
  int j = 1;
  while (symbol.At(m + 1, w - j) != kDark) ++j;
  const int n = w - j - 1;
  if (n <= 0 || m + n > w) return std::nullopt;
  Qr_Image crop(n, n);
  for (int y = 0; y < n; ++y) {
    const uint32_t* src = symbol.Row(m + y) + m;
    for (int x = 0; x < n; ++x) crop.At(x, y) = src[x];
  }
  return crop;
}

// The comparison is strict: for 200, width 25 gives 225, not 200, while width 1 stops at the cap
// and returns 100.
int Qr_RenderSize(int width, int above) {
  if (width < 1) return 0;
  for (int i = 1; i <= kMaxScale; ++i)
    if (i * width > above) return i * width;
  return kMaxScale * width;
}
