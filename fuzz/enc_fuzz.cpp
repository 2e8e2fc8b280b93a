// The encoder's entry (what TavenorEcd calls), its symbols read back by the
// decoder's grid reader: every symbol made must give back the text's bytes, at the
// level, version and mask it was made with.
//   byte 0: level (bits 0-1), autoExtend (bit 2), mask + 1 (bits 3-6, 0 to 8),
//           bit 7 set: the text is passed NUL-terminated with length 0
//   byte 1: version (0 to 40, taken modulo 41)
//   then the text
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "dcd_charset_iconv.h"
#include "dcd_core.h"
#include "dcd_test_util.h"
#include "enc_encoder.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int level = data[0] & 3, autoExtend = (data[0] >> 2) & 1;
  const int mask = ((data[0] >> 3) & 15) % 9 - 1, version = data[1] % 41;
  const bool terminated = data[0] & 0x80;
  // A copy with a NUL after it, as the program's strings have.
  std::vector<uint8_t> text(data + 2, data + size);
  text.push_back(0);
  std::vector<uint8_t> expected(data + 2, data + size);
  if (terminated) expected.assign(text.begin(), std::find(text.begin(), text.end(), 0));
  const int length = terminated ? 0 : static_cast<int>(size - 2);
  auto e = std::make_unique<Enc_Encoder>();
  if (!Enc_EncodeData(*e, level, version, autoExtend, mask, text.data(), length)) return 0;
  FUZZ_CHECK(e->version >= 1 && e->version <= 40 && e->moduleCount == 4 * e->version + 17);
  FUZZ_CHECK(version == 0 || e->version == version || (autoExtend && e->version > version));
  FUZZ_CHECK(mask < 0 || e->mask == mask);
  const dcd::ModuleGrid grid = dcdtest::GridOf(*e);
  dcd::SymbolResult r;
  FUZZ_CHECK(dcd::DecodeGrid(grid, dcd::IconvConvert, &r));
  FUZZ_CHECK(r.version == e->version && r.level == level && r.mask == e->mask);
  FUZZ_CHECK(r.bytes == expected);
  return 0;
}
