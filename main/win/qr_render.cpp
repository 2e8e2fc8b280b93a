/*
 * Turns an encoded symbol into a finished picture in layers: the symbol is reduced to one pixel
 * per module, the modules are written straight into locked pixels, and the logo is then drawn over
 * them with GDI+. Preview and save share this path and differ in the size they ask for and in the
 * last step, encoding as BMP or scaling to the target. No state is kept between calls.
 */
#include "qr_render.h"

#include "ex_draw.h"
#include "ex_scope.h"
#include "qr_locked_pixels.h"
#include "qr_logo.h"
#include "qr_symbol.h"

namespace {

Ex_RectF RectF(const Qr_Rect& r) {
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
          static_cast<float>(r.height)};
}

// A decoration picture scaled to the canvas; null when the file gives none.
GpBitmap* DecorationPicture(const std::string& path, int size) {
  Qr_Bitmap picture(Qr_BitmapFromFile(path));
  return picture ? Qr_ResizeBitmap(picture.Get(), size, size) : nullptr;
}

void DrawLogo(GpGraphics* graphics, GpImage* logo, int size, int symbolWidth,
              const Qr_Decoration& d) {
  UINT logoWidth = 0, logoHeight = 0;
  GdipGetImageWidth(logo, &logoWidth);
  GdipGetImageHeight(logo, &logoHeight);
  const Qr_LogoLayout l = Qr_LayoutLogo(size, symbolWidth, d.levelItem, static_cast<int>(logoWidth),
                                        static_cast<int>(logoHeight));
  const Ex_RectF logoRect = RectF(l.logo);
  switch (d.frame) {
    case Qr_LogoFrame::Rounded: {
      const Ex_RectF frame = RectF(l.frame);
      Ex_GdipOwned<GpPath> path(Ex_CreateRoundRectPath(&frame, l.cornerDiameter, 0));
      if (path) {
        Ex_FillPath(graphics, path.Get(), d.backColor);
        Ex_DrawPath(graphics, path.Get(), d.backColor);
      }
      Ex_GdiOwned<HRGN> region(
          CreateRoundRectRgn(l.logoClip.x, l.logoClip.y, l.logoClip.x + l.logoClip.width,
                             l.logoClip.y + l.logoClip.height, l.clipEllipse, l.clipEllipse));
      // If either region cannot be made, the logo is drawn without rounded clipping rather than
      // left out.
      Ex_GdipOwned<GpRegion> clip(region.Get() ? Ex_RegionFromHrgn(region.Get()) : nullptr);
      if (clip) Ex_SetClipRegion(graphics, clip.Get(), Gdiplus::CombineModeReplace);
      Ex_DrawImageRect(graphics, logo, &logoRect);
      Ex_ResetClip(graphics);
      break;
    }
    case Qr_LogoFrame::Rectangle: {
      const Ex_RectF frame = RectF(l.squareFrame);
      // The clip covers the frame's fill alone; it is reset before the logo is drawn, so the logo
      // is not cut to the frame.
      Ex_SetClipRect(graphics, &frame, Gdiplus::CombineModeReplace);
      Ex_FillRect(graphics, &frame, d.backColor);
      Ex_ResetClip(graphics);
      Ex_DrawImageRect(graphics, logo, &logoRect);
      break;
    }
    case Qr_LogoFrame::None:
      Ex_DrawImageRect(graphics, logo, &logoRect);
      break;
  }
}

}  // namespace

std::optional<Qr_Image> Qr_SymbolFromBmp(const std::vector<uint8_t>& symbolBmp) {
  Qr_Bitmap loaded(Qr_BitmapFromBytes(symbolBmp));
  if (!loaded) return std::nullopt;
  const Qr_Image pixels = Qr_PixelsOf(loaded.Get());
  if (pixels.Empty()) return std::nullopt;
  return Qr_CropQuietZone(pixels.View());
}

GpBitmap* Qr_RenderStyled(const Qr_Image& symbol, int size, const Qr_Decoration& decoration,
                          GpImage* logo) {
  const int w = symbol.Width();
  // Each module must be a whole number of pixels. A symbol 23 wide (21 modules and the border) can
  // be drawn at 230, 10 pixels a module, but not at 240, which leaves a remainder of 10.
  if (w <= 0 || size < w || size % w != 0) return nullptr;
  Qr_ModuleStyle style;
  style.foreColor = decoration.foreColor;
  style.backColor = decoration.backColor;
  // Declared outside the blocks below because the style holds views of these images, which must
  // live until Qr_RenderModules has run.
  Qr_Image fore, back;
  if (!decoration.forePicture.empty()) {
    Qr_Bitmap picture(DecorationPicture(decoration.forePicture, size));
    // A picture that failed to load is null here and gives an empty image, so the style gets a
    // view without pixels.
    fore = Qr_PixelsOf(picture.Get());
    style.forePicture = fore.View();
  }
  if (!decoration.backPicture.empty()) {
    Qr_Bitmap picture(DecorationPicture(decoration.backPicture, size));
    back = Qr_PixelsOf(picture.Get());
    style.backPicture = back.View();
  }
  Qr_Bitmap bitmap(Qr_NewBitmap(size, size));
  if (!bitmap) return nullptr;
  {
    // The lock must end with this scope: GDI+ cannot draw on a bitmap while its pixels are locked,
    // and the logo comes next.
    Qr_LockedPixels canvas(bitmap.Get(), Gdiplus::ImageLockModeWrite);
    if (!canvas.Locked() || !Qr_RenderModules(symbol.View(), style, canvas.Canvas()))
      return nullptr;
  }
  if (logo) {
    Ex_GdipOwned<GpGraphics> graphics;
    // Without a graphics object the symbol is still returned, just without its logo.
    if (GdipGetImageGraphicsContext(bitmap.Get(), graphics.Out()) == Gdiplus::Ok)
      DrawLogo(graphics.Get(), logo, size, w, decoration);
  }
  return bitmap.Release();
}

GpBitmap* Qr_RenderForSave(const Qr_Image& symbol, int target, const Qr_Decoration& decoration,
                           GpImage* logo) {
  if (target <= 0) return nullptr;
  // Rendering larger and then scaling down keeps the modules even until the last step: for a
  // symbol 23 wide and a target of 300, 14 pixels a module give 322, which is then scaled to 300.
  Qr_Bitmap rendered(
      Qr_RenderStyled(symbol, Qr_RenderSize(symbol.Width(), target), decoration, logo));
  return rendered ? Qr_ResizeBitmap(rendered.Get(), target, target) : nullptr;
}

std::vector<uint8_t> Qr_RenderPreview(const std::vector<uint8_t>& symbolBmp,
                                      const Qr_Decoration& decoration, GpImage* logo, int* size) {
  const auto symbol = Qr_SymbolFromBmp(symbolBmp);
  if (!symbol) return {};
  const int previewSize = Qr_PreviewSize(symbol->Width());
  Qr_Bitmap rendered(Qr_RenderStyled(*symbol, previewSize, decoration, logo));
  if (!rendered) return {};
  // Set before the encoding, so success is told by the returned bytes, not by *size.
  if (size) *size = previewSize;
  return Qr_EncodePicture(rendered.Get(), Qr_FormatBmp);
}
