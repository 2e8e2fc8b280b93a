// The decoder's bit-stream side.
//   byte 0 even: the rest are data codewords of a symbol of version 1 + byte 1 % 40,
//                parsed into segments
//   byte 0 odd:  the rest are the modules of a grid of version 1 + byte 1 % 10, one
//                bit each, row by row (missing ones light), read through format and
//                version information, unmasking, error correction and parsing
#include <cstddef>
#include <cstdint>

#include "dcd_bits.h"
#include "dcd_charset_iconv.h"
#include "dcd_core.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t* rest = data + 2;
  const size_t n = size - 2;
  if ((data[0] & 1) == 0) {
    dcd::ParsedStream parsed;
    if (!dcd::ParseStream(rest, n, 1 + data[1] % 40, &parsed)) return 0;
    size_t total = 0;
    for (const dcd::Piece& p : parsed.pieces) total += p.bytes.size();
    FUZZ_CHECK(total == parsed.bytes.size());
    FUZZ_CHECK(parsed.saCount == 0 || (parsed.saCount <= 16 && parsed.saPosition < parsed.saCount));
    return 0;
  }
  dcd::ModuleGrid grid;
  grid.size = 4 * (1 + data[1] % 10) + 17;
  grid.dark.assign(static_cast<size_t>(grid.size) * grid.size, 0);
  for (size_t i = 0; i < grid.dark.size() && i / 8 < n; ++i)
    grid.dark[i] = (rest[i / 8] >> (i % 8)) & 1;
  dcd::SymbolResult r;
  if (dcd::DecodeGrid(grid, dcd::IconvConvert, &r)) {
    FUZZ_CHECK(4 * r.version + 17 == grid.size);
    FUZZ_CHECK(r.level >= 0 && r.level <= 3 && r.mask >= 0 && r.mask <= 7);
  }
  return 0;
}
