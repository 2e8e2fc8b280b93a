#pragma once
#include <cstdint>
#include <string>
#include <vector>
namespace dcd {
struct GreyImage {  // row-major, 8 bits per pixel, 0 black .. 255 white
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height
};
struct ModuleGrid {             // one sampled symbol, row-major: index y * size + x
  int size = 0;                 // 21 .. 177
  std::vector<uint8_t> dark;    // 1 dark, 0 light
  std::vector<uint8_t> unsure;  // empty, or size*size: 1 = module read unreliably (erasure hint)
};
struct SymbolResult {
  int version = 0;  // 1..40
  int level = 0;    // 0 L, 1 M, 2 Q, 3 H  (format bits M 00, L 01, H 10, Q 11)
  int mask = 0;
  int saCount = 0, saPosition = 0, saParity = 0;  // structured append; saCount 0 = stand-alone
  std::string text;                               // UTF-8
  std::vector<uint8_t> bytes;  // the decoded data bytes before character conversion
  double cx = 0, cy = 0;       // centre in picture coordinates (set by the detector)
};
// Converts bytes in a Windows code page (936 GBK, 54936 GB18030, 932 Shift-JIS) to UTF-8.
// The DLL passes one built on MultiByteToWideChar, native tests one built on iconv.
using CharsetConverter = bool (*)(int codePage, const uint8_t* bytes, size_t n, std::string* utf8);
// Decodes one sampled grid; tries it as given and mirrored. false when unreadable.
bool DecodeGrid(const ModuleGrid& grid, CharsetConverter conv, SymbolResult* out);
struct DecodeLimits {
  int maxPixels = 40'000'000;
  int maxSymbols = 32;
};
// Finds and decodes every symbol in the picture, ordered top to bottom, then left to right.
std::vector<SymbolResult> DecodeImage(const GreyImage& img, CharsetConverter conv,
                                      const DecodeLimits& limits = {});
// Same for 32-bit BGRA pixels (GDI+ PixelFormat32bppARGB order), converted to grey inside.
std::vector<SymbolResult> DecodeImageBgra(const uint8_t* bgra, int width, int height, int stride,
                                          CharsetConverter conv, const DecodeLimits& limits = {});
}  // namespace dcd
