// A 24-bit BMP file made in memory, for the demos' background pictures and the
// tests' picture bytes.
#pragma once

#include <cstdint>
#include <concepts>
#include <cstring>
#include <vector>

#include "ex_object.h"

// A BMP file of w x h pixels as picture bytes; pixel(x, y, bgr) writes the
// blue, green and red bytes of the pixel x, y counted from the top-left corner.
template <typename Pixel>
requires std::invocable<Pixel&, int, int, uint8_t*> ByteArray MakeBmp(int w, int h, Pixel pixel) {
  const int stride = (w * 3 + 3) & ~3;
  const uint32_t size = 54 + stride * h;
  std::vector<uint8_t> file(size, 0);
  file[0] = 'B';
  file[1] = 'M';
  std::memcpy(&file[2], &size, 4);
  const uint32_t offset = 54, header = 40, planesBits = 1 | (24 << 16);
  std::memcpy(&file[10], &offset, 4);
  std::memcpy(&file[14], &header, 4);
  std::memcpy(&file[18], &w, 4);
  std::memcpy(&file[22], &h, 4);
  std::memcpy(&file[26], &planesBits, 4);
  for (int row = 0; row < h; ++row)  // rows are stored bottom-up
    for (int x = 0; x < w; ++x) pixel(x, h - 1 - row, &file[54 + row * stride + x * 3]);
  return Ex_NewBytes(file.data(), size);
}
