#include "qr_logo.h"

#include <algorithm>

#include "qr_symbol.h"

namespace {

// Share of the symbol's side the logo may cover, by level item; the higher the
// error correction, the more it may hide.
double LogoShare(int levelItem) {
  switch (levelItem) {
    case 1:
      return 0.14;
    case 2:
      return 0.19;
    case 3:
      return 0.22;
    default:
      return 0.245;
  }
}

constexpr double kFrameWidth = 3.0;  // frame band round the logo, in preview pixels
constexpr double kCornerDiameter = 19.0;
constexpr double kClipEllipse = 13.0;
constexpr double kClipOvershoot = 1.0;

}  // namespace

int Qr_LogoScale(int size, int symbolWidth) {
  const int preview = Qr_PreviewSize(symbolWidth);
  if (preview <= 0) return 1;
  return static_cast<int>(static_cast<double>(size) / preview);
}

Qr_LogoLayout Qr_LayoutLogo(int size, int symbolWidth, int levelItem, int logoWidth,
                            int logoHeight) {
  Qr_LogoLayout l;
  const int t = Qr_LogoScale(size, symbolWidth);
  l.scale = t;
  l.limit = static_cast<int>(size * LogoShare(levelItem) + kFrameWidth * t);
  int lw = logoWidth * t;
  int lh = logoHeight * t;
  if (lw > l.limit || lh > l.limit) {
    // The factor is kept in single precision and applied in double: 53 / 60 scales a
    // 60-pixel side to just below 53, so to 52.
    const float f = static_cast<float>(static_cast<double>(l.limit) / std::max(lw, lh));
    lw = static_cast<int>(lw * static_cast<double>(f));
    lh = static_cast<int>(lh * static_cast<double>(f));
  }
  const int x0 = static_cast<int>((size - lw) / 2.0);
  const int y0 = static_cast<int>((size - lh) / 2.0);
  l.logo = {x0, y0, lw, lh};
  const int band = static_cast<int>(kFrameWidth * t);
  l.frame = {x0 - band, y0 - band, lw + 2 * band, lh + 2 * band};
  l.cornerDiameter = static_cast<int>(kCornerDiameter * t);
  const int clipRight = static_cast<int>(x0 + lw + kClipOvershoot);
  const int clipBottom = static_cast<int>(y0 + lh + kClipOvershoot);
  l.logoClip = {x0, y0, clipRight - x0, clipBottom - y0};
  l.clipEllipse = static_cast<int>(kClipEllipse * t);
  l.squareFrame = {l.frame.x, l.frame.y, l.frame.width + t, l.frame.height + t};
  return l;
}
