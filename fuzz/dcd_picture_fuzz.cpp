// The decoder's picture entry on small pictures of fuzzer-chosen size, and the
// header check of the DLL on the same bytes taken as a picture file.
//   byte 0: bit 0 set for 32-bit BGRA pixels, clear for grey
//   bytes 1, 2: width - 1, height - 1 (1 to 256 pixels)
//   then the pixels row by row (missing ones are white)
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dcd_charset_iconv.h"
#include "dcd_core.h"
#include "dcd_header.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const dcd::DecodeLimits limits;
  const auto verdict = dcd::CheckPictureHeader(data, size, limits.maxPixels);
  uint64_t hw = 0, hh = 0;
  if (dcd::PictureHeaderSize(data, size, &hw, &hh) && verdict == dcd::HeaderVerdict::kPicture)
    FUZZ_CHECK(hw > 0 && hh > 0 && hw * hh <= static_cast<uint64_t>(limits.maxPixels));
  if (size < 3) return 0;
  const bool bgra = data[0] & 1;
  const int width = 1 + data[1], height = 1 + data[2];
  const size_t channels = bgra ? 4 : 1;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * channels, 255);
  for (size_t i = 3; i < size && i - 3 < pixels.size(); ++i) pixels[i - 3] = data[i];
  const std::vector<dcd::SymbolResult> found =
      bgra
          ? dcd::DecodeImageBgra(pixels.data(), width, height, width * 4, dcd::IconvConvert, limits)
          : dcd::DecodeImage(dcd::GreyImage{width, height, pixels}, dcd::IconvConvert, limits);
  FUZZ_CHECK(found.size() <= static_cast<size_t>(limits.maxSymbols));
  for (const dcd::SymbolResult& r : found) {
    FUZZ_CHECK(r.version >= 1 && r.version <= 40 && r.level >= 0 && r.level <= 3);
    FUZZ_CHECK(r.cx >= 0 && r.cx <= width && r.cy >= 0 && r.cy <= height);
  }
  return 0;
}
