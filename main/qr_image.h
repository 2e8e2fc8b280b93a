// 32-bit ARGB pixels as the main program's pictures hold them: one uint32_t per pixel,
// 0xAARRGGBB, rows from the top. The views take a row stride in bytes, so that a
// GDI+ LockBits buffer (PixelFormat32bppARGB, BitmapData::Stride) is used in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Pixels that are read.
struct Qr_Pixels {
  const uint32_t* data = nullptr;
  int width = 0;
  int height = 0;
  ptrdiff_t stride = 0;  // bytes from one row to the next

  const uint32_t* Row(int y) const {
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(data) + y * stride);
  }
  uint32_t At(int x, int y) const { return Row(y)[x]; }
};

// Pixels that are written.
struct Qr_Canvas {
  uint32_t* data = nullptr;
  int width = 0;
  int height = 0;
  ptrdiff_t stride = 0;

  uint32_t* Row(int y) const {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(data) + y * stride);
  }
  operator Qr_Pixels() const { return {data, width, height, stride}; }
};

// A picture that owns its pixels, rows packed.
class Qr_Image {
 public:
  Qr_Image() = default;
  Qr_Image(int width, int height, uint32_t fill = 0);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  uint32_t At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  uint32_t& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }

  Qr_Pixels View() const;
  Qr_Canvas Canvas();

  bool operator==(const Qr_Image&) const = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
};
