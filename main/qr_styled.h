// The modules of a decorated symbol: every module of the cropped symbol becomes a
// square block of whole pixels in the canvas, in the foreground or background colour
// or taken from a foreground or background picture at the same place. The logo and
// its frame are drawn over it afterwards (Qr_LayoutLogo gives their places).
#pragma once

#include <cstdint>

#include "qr_image.h"

// The swatches' start colours: black and white at alpha 254.
constexpr uint32_t Qr_DefaultForeColor = 0xFE000000u;
constexpr uint32_t Qr_DefaultBackColor = 0xFEFFFFFFu;
// A module is light when its pixel in the cropped symbol is exactly opaque white.
constexpr uint32_t Qr_LightModule = 0xFFFFFFFFu;

struct Qr_ModuleStyle {
  uint32_t foreColor = Qr_DefaultForeColor;  // dark modules
  uint32_t backColor = Qr_DefaultBackColor;  // light modules
  // Pictures scaled to the canvas size, read at the canvas pixel being written. A
  // picture without pixels, or smaller than the canvas, leaves its colour in use.
  Qr_Pixels forePicture;
  Qr_Pixels backPicture;
};

// Writes every canvas pixel: module (x, y) of the symbol covers the block of k x k
// pixels at (x k, y k), k = canvas width / symbol width. False, with the canvas
// untouched, unless the canvas is square and a whole multiple of the symbol's width.
bool Qr_RenderModules(const Qr_Pixels& symbol, const Qr_ModuleStyle& style,
                      const Qr_Canvas& canvas);
