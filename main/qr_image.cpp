#include "qr_image.h"

Qr_Image::Qr_Image(int width, int height, uint32_t fill)
    : width_(width > 0 && height > 0 ? width : 0),
      height_(width > 0 && height > 0 ? height : 0),
      pixels_(static_cast<size_t>(width_) * height_, fill) {}

Qr_Pixels Qr_Image::View() const {
  return {pixels_.data(), width_, height_, static_cast<ptrdiff_t>(width_) * 4};
}

Qr_Canvas Qr_Image::Canvas() {
  return {pixels_.data(), width_, height_, static_cast<ptrdiff_t>(width_) * 4};
}
