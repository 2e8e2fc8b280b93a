#include "ex_paint_skin_frame_legacy.h"

#include "ex_builtin_pictures.h"
#include "ex_compose.h"
#include "ex_draw.h"
#include "ex_scope.h"

namespace {

ARGB White(uint32_t alpha) { return Ex_ArgbFromColor(0xFFFFFF, Ex_Given(alpha)); }

}  // namespace

uint32_t Ex_PaintSkinFrameLegacy(HWND, GpGraphics* graphics, int32_t width, int32_t height) {
  if (!graphics) return 0;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const Ex_RectF top = {5, 5, w - 10, 40.1f};
  const Ex_RectF middle = {5, 44, w - 10, h - 84};
  const Ex_RectF bottom = {5, h - 40, w - 10, 35};
  Ex_FillGradientRect(graphics, &top, White(1), White(190), Ex_Given(1));
  Ex_FillGradientRect(graphics, &middle, White(188), White(240), Ex_Given(1));
  Ex_FillGradientRect(graphics, &bottom, White(190), White(1), Ex_Given(1));
  Ex_DrawLine(graphics, White(210), 7, h - 40, w - 7, h - 40, EX_NONE);

  const ARGB frame = Ex_ArgbFromColor(0x606060, Ex_Given(102));
  const Ex_RectF information = {140, 40, w - 155, 260};
  Ex_DrawBorder(graphics, &information, frame);
  const Ex_RectF side = {15, 40, 120, 260};
  ByteArray bytes = Ex_NewBytes(Ex_Picture_wizard_side, Ex_Picture_wizard_side_size);
  Ex_GdipOwned<GpImage> picture(Ex_BitmapFromBytes(bytes, Ex_Given(0), nullptr, nullptr));
  Ex_FreeBytes(bytes);
  if (picture) Ex_DrawImageRect(graphics, picture.Get(), &side);
  Ex_DrawBorder(graphics, &side, frame);
  return 0;
}

uint32_t __stdcall Ex_PaintSkinFrameLegacyThunk(HWND window, GpGraphics* graphics, int32_t width,
                                                int32_t height) {
  return Ex_PaintSkinFrameLegacy(window, graphics, width, height);
}
