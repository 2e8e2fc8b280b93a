// The symbol's bitmap pixels, in both forms of the writer, against a pixel-by-pixel reading
// of the layout: border light, modules upright, padding 0, nothing written past the rows.
#include <gtest/gtest.h>

#include <vector>

#include "enc_bitmap.h"
#include "enc_test_util.h"

namespace {

TEST(EncBitmap, EveryPixelInBothForms) {
  // sizes around the writers' steps: 16-module blocks (the last one overlapping), eight
  // columns at a time and four rows at a time, with the rest done one by one; widths of
  // every remainder modulo 4 (row padding of 0 to 3 bytes)
  const int versions[] = {1, 2, 3, 4, 5, 7, 10, 13, 27, 40};
  for (int version : versions) {
    auto e = Encode("pixels 123", 1, version, -1, 0);
    ASSERT_TRUE(e) << version;
    const int n = e->moduleCount, w = Enc_BitmapWidth(n), s = Enc_BitmapStride(n);
    ASSERT_EQ(w, n + 8);
    ASSERT_EQ(s % 4, 0);
    ASSERT_TRUE(s >= w && s < w + 4);
    for (bool sse2 : {false, true}) {
      if (sse2 && !Enc_HasSse2()) continue;
      SCOPED_TRACE(testing::Message() << "version " << version << " sse2 " << sse2);
      constexpr int kGuard = 64;
      std::vector<uint8_t> b(size_t(s) * w + kGuard, 0xA5);
      Enc_WriteBitmap(*e, b.data(), sse2);
      int wrong = 0;
      for (int r = 0; r < w; ++r) {  // r: picture row from the top; rows stored bottom-up
        const uint8_t* row = b.data() + size_t(w - 1 - r) * s;
        for (int c = 0; c < s; ++c) {
          int want = 255;
          if (c >= w)
            want = 0;
          else if (r >= 4 && r < n + 4 && c >= 4 && c < n + 4)
            want = Enc_Module(*e, c - 4, r - 4) ? 0 : 255;
          wrong += row[c] != want;
        }
      }
      EXPECT_EQ(wrong, 0);
      for (int i = 0; i < kGuard; ++i) ASSERT_EQ(b[size_t(s) * w + i], 0xA5) << i;
    }
  }
}

}  // namespace
