/*
 * Fills the canvas one pixel row at a time: division finds the module row, then each module writes
 * a run of k pixels, copied from a picture or filled with a colour. Whether a picture is used is
 * settled once, before the rows.
 */
#include "qr_styled.h"

#include <algorithm>

namespace {

// A larger picture passes too and is read from its top-left corner, unscaled.
bool Covers(const Qr_Pixels& picture, const Qr_Canvas& canvas) {
  return picture.data && picture.width >= canvas.width && picture.height >= canvas.height;
}

}  // namespace

bool Qr_RenderModules(const Qr_Pixels& symbol, const Qr_ModuleStyle& style,
                      const Qr_Canvas& canvas) {
  const int w = symbol.width;
  const int size = canvas.width;
  if (!symbol.data || !canvas.data || w <= 0 || symbol.height != w || canvas.height != size ||
      size < w || size % w != 0)
    return false;
  // 27 modules on 216 pixels give k = 8, so canvas row 17 reads module row 2.
  const int k = size / w;
  const bool forePicture = Covers(style.forePicture, canvas);
  const bool backPicture = Covers(style.backPicture, canvas);
  for (int cy = 0; cy < size; ++cy) {
    const uint32_t* modules = symbol.Row(cy / k);
    uint32_t* out = canvas.Row(cy);
    const uint32_t* fore = forePicture ? style.forePicture.Row(cy) : nullptr;
    const uint32_t* back = backPicture ? style.backPicture.Row(cy) : nullptr;
    for (int x = 0; x < w; ++x) {
      const int cx = x * k;
      const bool light = modules[x] == Qr_LightModule;
      const uint32_t* picture = light ? back : fore;
      if (picture)
        std::copy(picture + cx, picture + cx + k, out + cx);
      else
        std::fill(out + cx, out + cx + k, light ? style.backColor : style.foreColor);
    }
  }
  return true;
}
