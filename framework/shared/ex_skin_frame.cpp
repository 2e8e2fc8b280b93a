// The skin painter of the message box and the updater window.
#include "ex_skin_frame.h"

#include "ex_builtin_pictures.h"
#include "ex_draw.h"
#include "ex_scope.h"
#include "ex_winapi.h"

namespace {

GpBitmap* LoadPicture(const unsigned char* data, unsigned size) {
  ByteArray bytes = Ex_NewBytes(data, size);
  GpImage* image = Ex_BitmapFromBytes(bytes, Ex_Given(0), nullptr, nullptr);
  Ex_FreeBytes(bytes);
  return static_cast<GpBitmap*>(image);
}

uint32_t PropertyOf(HWND window, const wchar_t* name) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Ex_GetWindowProp(window, name)));
}

// One band: the source rectangle of the band picture stretched into the
// destination. The stretch reads only the band's own pixels (flipped wrap),
// so that its edges do not fade into their surroundings.
GpStatus DrawBand(GpGraphics* g, GpBitmap* bands, GpImageAttributes* attributes,
                  const Ex_RectF& dest, const Ex_RectF& source) {
  return GdipDrawImageRectRect(g, bands, dest.x, dest.y, dest.width, dest.height, source.x,
                               source.y, source.width, source.height, Gdiplus::UnitPixel,
                               attributes, nullptr, nullptr);
}

// The middle band is read from row 97 upward (a negative source height).
// A GDI+ that refuses that gets the same rows flipped by hand.
void DrawMiddleBand(GpGraphics* g, GpBitmap* bands, GpImageAttributes* attributes,
                    const Ex_RectF& dest) {
  const Ex_RectF upward = {0, 97, 1, -21};
  if (DrawBand(g, bands, attributes, dest, upward) == Gdiplus::Ok) return;
  const Ex_RectF rows = {0, 97 - 21, 1, 21};
  Ex_GdipOwned<GpBitmap> flipped(Ex_CloneBitmapArea(bands, &rows));
  if (!flipped || GdipImageRotateFlip(flipped.Get(), Gdiplus::RotateNoneFlipY) != Gdiplus::Ok) {
    return;
  }
  DrawBand(g, flipped.Get(), attributes, dest, {0, 0, 1, 21});
}

}  // namespace

int32_t Ex_MsgBoxIconCell(uint32_t style) {
  switch (style) {
    case EX_MSGBOX_ICON_WARNING:
      return 40;
    case EX_MSGBOX_ICON_QUESTION:
      return 80;
    case EX_MSGBOX_ICON_INFORMATION:
      return 120;
    case EX_MSGBOX_ICON_CONFIRM:
      return 160;
    default:
      return 0;
  }
}

uint32_t Ex_PaintSkinFrame(HWND window, GpGraphics* graphics, int32_t width, int32_t height) {
  if (!graphics) return 0;
  const float W = static_cast<float>(width), H = static_cast<float>(height);
  if (Ex_GdipOwned<GpBitmap> bands(LoadPicture(Ex_Picture_skin_bands, Ex_Picture_skin_bands_size));
      bands) {
    Ex_GdipOwned<GpImageAttributes> attributes;
    if (GdipCreateImageAttributes(attributes.Out()) == Gdiplus::Ok) {
      GdipSetImageAttributesWrapMode(attributes.Get(), Gdiplus::WrapModeTileFlipXY, 0, FALSE);
    }
    DrawBand(graphics, bands.Get(), attributes.Get(), {7, 7, W - 14, 96}, {0, 0, 1, 96});
    DrawMiddleBand(graphics, bands.Get(), attributes.Get(), {7, 103, W - 14, H - 145});
    DrawBand(graphics, bands.Get(), attributes.Get(), {7, H - 42, W - 14, 35}, {0, 129, 1, 31});
  }
  const uint32_t style = PropertyOf(window, EX_PROP_MSGBOX);
  if (PropertyOf(window, EX_PROP_FLAGS) == EXF_MSGBOX && style != EX_MSGBOX_ICON_NONE) {
    Ex_GdipOwned<GpBitmap> strip(
        LoadPicture(Ex_Picture_msgbox_icons, Ex_Picture_msgbox_icons_size));
    if (strip) {
      GdipDrawImageRectRect(graphics, strip.Get(), EX_MSGBOX_ICON_X, EX_MSGBOX_ICON_Y,
                            EX_MSGBOX_ICON_SIZE, EX_MSGBOX_ICON_SIZE,
                            static_cast<float>(Ex_MsgBoxIconCell(style)), 0, EX_MSGBOX_ICON_SIZE,
                            EX_MSGBOX_ICON_SIZE, Gdiplus::UnitPixel, nullptr, nullptr, nullptr);
    }
  }
  return 0;
}

uint32_t __stdcall Ex_MsgBoxPaintThunk(HWND window, GpGraphics* graphics, int32_t width,
                                       int32_t height) {
  return Ex_PaintSkinFrame(window, graphics, width, height);
}
