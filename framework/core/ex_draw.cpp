// GDI+ drawing helpers.
#include "ex_draw.h"

#include "ex_bind.h"
#include "ex_scope.h"
#include "ex_util.h"
#include "ex_scope.h"

// ---------------------------------------------------------------------------
// Colours

ARGB Ex_ArgbFromColor(uint32_t bgr, Ex_Opt alpha) {
  // Only the low byte of a given alpha counts, so 256 wraps to 0 and gives a fully transparent
  // colour.
  uint32_t a = alpha.Or(255) & 0xFF;
  if (a == 255) a = 254;
  // For example, bgr 0xFF8040 holds red 0x40, green 0x80 and blue 0xFF; with alpha 85 (0x55) the
  // result is 0x554080FF.
  const uint32_t red = bgr & 0xFF, green = (bgr >> 8) & 0xFF, blue = (bgr >> 16) & 0xFF;
  return (a << 24) | (red << 16) | (green << 8) | blue;
}

// Green sits in the middle byte in both layouts, so it is masked in place while the outer two
// bytes trade ends: 0x554080FF gives 0xFF8040.
uint32_t Ex_ArgbToColor(ARGB color) {
  return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

uint32_t Ex_SplitArgb(ARGB color, uint32_t* red, uint32_t* green, uint32_t* blue) {
  if (red) *red = (color >> 16) & 0xFF;
  if (green) *green = (color >> 8) & 0xFF;
  if (blue) *blue = color & 0xFF;
  return (color >> 24) & 0xFF;
}

BOOL Ex_IsDarkColor(ARGB color) {
  uint32_t r, g, b;
  Ex_SplitArgb(color, &r, &g, &b);
  // The weights add up to 1, so the sum runs from 0 to 255. Pure green gives about 150 and is
  // dark, yellow gives about 226 and is not. The tolerance keeps a grey of 192 from counting as
  // dark through a rounding error.
  return 0.299 * r + 0.587 * g + 0.114 * b - 192 < -EX_EPSILON;
}

// ---------------------------------------------------------------------------
// Pictures

namespace {
const uint8_t kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
}

GpImage* Ex_BitmapFromBytes(ByteArray bytes, Ex_Opt addSignature, HGLOBAL* memory,
                            IStream** stream) {
  const uint32_t length = Ex_BytesLength(bytes);
  if (length == 0) return nullptr;
  const bool signature = addSignature.Or(0) != 0;
  const size_t size = length + (signature ? sizeof kPngSignature : 0);

  HGLOBAL global = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!global) return nullptr;
  auto* data = static_cast<uint8_t*>(GlobalLock(global));
  if (!data) {
    GlobalFree(global);
    return nullptr;
  }
  if (signature) std::memcpy(data, kPngSignature, sizeof kPngSignature);
  std::memcpy(data + (signature ? sizeof kPngSignature : 0), bytes->data, length);
  GlobalUnlock(global);

  IStream* source = nullptr;
  if (FAILED(CreateStreamOnHGlobal(global, FALSE, &source)) || !source) {
    GlobalFree(global);
    return nullptr;
  }
  GpImage* image = nullptr;
  const bool loaded = GdipLoadImageFromStream(source, &image) == Gdiplus::Ok && image;
  if (loaded && memory && stream) {
    // The caller keeps all three (animated pictures read their frames later).
    *memory = global;
    *stream = source;
    return image;
  }

  GpBitmap* copy = nullptr;
  if (loaded) {
    UINT width = 0, height = 0;
    GdipGetImageWidth(image, &width);
    GdipGetImageHeight(image, &height);
    if (GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &copy) ==
        Gdiplus::Ok) {
      Ex_GdipOwned<GpGraphics> graphics;
      if (GdipGetImageGraphicsContext(copy, graphics.Out()) == Gdiplus::Ok) {
        GdipDrawImageRectI(graphics.Get(), image, 0, 0, width, height);
      }
    } else {
      copy = nullptr;
    }
    GdipDisposeImage(image);
  }
  source->Release();
  GlobalFree(global);
  if (memory) *memory = nullptr;
  if (stream) *stream = nullptr;
  return copy;
}

// Follows the same order as the cleanup in Ex_BitmapFromBytes. As each variable is cleared, a
// second call on the same variables does nothing.
void Ex_DisposeImageStream(GpImage** image, HGLOBAL* memory, IStream** stream) {
  if (image && *image) {
    GdipDisposeImage(*image);
    *image = nullptr;
  }
  if (stream && *stream) {
    (*stream)->Release();
    *stream = nullptr;
  }
  if (memory && *memory) {
    GlobalFree(*memory);
    *memory = nullptr;
  }
}

uint32_t Ex_GetImageWidth(GpImage* image) {
  UINT width = 0;
  // A null image counts as a failed call and does not reach GDI+.
  if (!image || GdipGetImageWidth(image, &width) != Gdiplus::Ok) return 0;
  return width;
}

uint32_t Ex_GetImageHeight(GpImage* image) {
  UINT height = 0;
  if (!image || GdipGetImageHeight(image, &height) != Gdiplus::Ok) return 0;
  return height;
}

// A fully transparent black pixel also reads as 0, so the result alone does not tell failure from
// such a pixel.
ARGB Ex_GetPixel(GpBitmap* bitmap, int32_t x, int32_t y) {
  ARGB color = 0;
  if (!bitmap || GdipBitmapGetPixel(bitmap, x, y, &color) != Gdiplus::Ok) return 0;
  return color;
}

GpBitmap* Ex_CloneBitmapArea(GpBitmap* bitmap, const Ex_RectF* area) {
  if (!bitmap || !area) return nullptr;
  // Cloning in the bitmap's own format avoids a conversion; 32-bit ARGB stands if the format
  // cannot be read.
  Gdiplus::PixelFormat format = PixelFormat32bppARGB;
  GdipGetImagePixelFormat(bitmap, &format);
  GpBitmap* clone = nullptr;
  // An area that reaches outside the bitmap makes the call fail, and the result is then null. The
  // caller owns the clone.
  if (GdipCloneBitmapArea(area->x, area->y, area->width, area->height, format, bitmap, &clone) !=
      Gdiplus::Ok) {
    return nullptr;
  }
  return clone;
}

// ---------------------------------------------------------------------------
// Rectangles

Ex_RectF* Ex_MakeRectF(int32_t x, int32_t y, int32_t width, int32_t height, Ex_RectF* variable) {
  Ex_RectF rect = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                   static_cast<float>(height)};
  // The variable is optional. It and the returned record hold the same values but are separate, so
  // changing one leaves the other as it was.
  if (variable) *variable = rect;
  auto* copy = static_cast<Ex_RectF*>(Ex_Alloc(sizeof(Ex_RectF)));
  *copy = rect;
  return copy;
}

void Ex_AdjustRectF(Ex_Opt dx, Ex_Opt dy, Ex_Opt dwidth, Ex_Opt dheight, Ex_RectF* rect) {
  if (!rect) return;
  // Each value is read as a signed integer, so a negative one moves left or up, or shrinks. A
  // fraction already in the rectangle survives: 10.5 adjusted by -3 gives 7.5.
  rect->x += static_cast<int32_t>(dx.value);
  rect->y += static_cast<int32_t>(dy.value);
  rect->width += static_cast<int32_t>(dwidth.value);
  rect->height += static_cast<int32_t>(dheight.value);
}

// ---------------------------------------------------------------------------
// Lines, paths, brushes, pens, clipping

void Ex_DrawLine(GpGraphics* graphics, ARGB color, float x1, float y1, float x2, float y2,
                 Ex_Opt width) {
  Ex_GdipOwned<GpPen> pen;
  if (Ex_Bound_GdipCreatePen1(color, width.OrFloat(1.0f), Gdiplus::UnitWorld, pen.Out()) !=
      Gdiplus::Ok) {
    return;
  }
  Ex_Bound_GdipDrawLine(graphics, pen.Get(), x1, y1, x2, y2);
}

void Ex_DrawGradientLine(GpGraphics* graphics, ARGB first, ARGB second, float x1, float y1,
                         float x2, float y2, Ex_Opt width) {
  const Gdiplus::PointF from(x1, y1), to(x2, y2);
  Ex_GdipOwned<GpLineGradient> brush;
  if (GdipCreateLineBrush(&from, &to, first, second, Gdiplus::WrapModeTile, brush.Out()) !=
      Gdiplus::Ok) {
    return;
  }
  Ex_GdipOwned<GpPen> pen;
  if (GdipCreatePen2(brush.Get(), width.OrFloat(1.0f), Gdiplus::UnitWorld, pen.Out()) ==
      Gdiplus::Ok) {
    Ex_Bound_GdipDrawLine(graphics, pen.Get(), x1, y1, x2, y2);
  }
}

// The caller owns the path and deletes it with Ex_DeletePath. A null rectangle gives null before a
// path is created.
GpPath* Ex_CreateRoundRectPath(const Ex_RectF* rect, int32_t diameter, int32_t fillMode) {
  GpPath* path = nullptr;
  if (!rect || GdipCreatePath(static_cast<Gdiplus::GpFillMode>(fillMode), &path) != Gdiplus::Ok) {
    return nullptr;
  }
  const float d = static_cast<float>(diameter);
  // With x 0, width 100 and diameter 10 this is 89, so the right-hand arcs end at 99 and a
  // one-pixel outline stays inside the rectangle.
  const float right = rect->x + rect->width - d - 1;
  const float bottom = rect->y + rect->height - d - 1;
  // Angles run clockwise from the positive x axis, so 180 starts the top left corner. GDI+ joins
  // the end of one arc to the start of the next with a straight line, so the clockwise order of
  // the arcs is what forms the sides; closing the figure adds the left one.
  GdipAddPathArc(path, rect->x, rect->y, d, d, 180, 90);
  GdipAddPathArc(path, right, rect->y, d, d, 270, 90);
  GdipAddPathArc(path, right, bottom, d, d, 0, 90);
  GdipAddPathArc(path, rect->x, bottom, d, d, 90, 90);
  GdipClosePathFigure(path);
  return path;
}

void Ex_FillPath(GpGraphics* graphics, GpPath* path, ARGB color) {
  Ex_GdipOwned<GpSolidFill> brush(Ex_CreateSolidBrush(color));
  if (brush) GdipFillPath(graphics, brush.Get(), path);
}

void Ex_DrawPath(GpGraphics* graphics, GpPath* path, ARGB color, Ex_Opt width) {
  Ex_GdipOwned<GpPen> pen(Ex_CreatePen(color, width, Gdiplus::UnitWorld));
  if (pen) GdipDrawPath(graphics, pen.Get(), path);
}

// The caller deletes the brush with GdipDeleteBrush and must test for null first, as the fill and
// text functions here do.
GpSolidFill* Ex_CreateSolidBrush(ARGB color) {
  GpSolidFill* brush = nullptr;
  if (GdipCreateSolidFill(color, &brush) != Gdiplus::Ok) return nullptr;
  return brush;
}

// The unit is the number of a GDI+ Unit and goes through unchecked. The caller deletes the pen
// with GdipDeletePen.
GpPen* Ex_CreatePen(ARGB color, Ex_Opt width, int32_t unit) {
  GpPen* pen = nullptr;
  if (Ex_Bound_GdipCreatePen1(color, width.OrFloat(1.0f), static_cast<Gdiplus::GpUnit>(unit),
                              &pen) != Gdiplus::Ok) {
    return nullptr;
  }
  return pen;
}

void Ex_DeletePath(GpPath* path) {
  if (path) GdipDeletePath(path);
}

void Ex_DeleteRegion(GpRegion* region) {
  if (region) GdipDeleteRegion(region);
}

// The result holds its own copy of the area; Ex_DeleteRegion disposes of it.
GpRegion* Ex_RegionFromHrgn(HRGN region) {
  GpRegion* result = nullptr;
  if (GdipCreateRegionHrgn(region, &result) != Gdiplus::Ok) return nullptr;
  return result;
}

// The mode is a GDI+ CombineMode number: 0 replaces the present clip, 1 intersects with it. The
// graphics copies the region, so the caller still has to delete its own.
void Ex_SetClipRegion(GpGraphics* graphics, GpRegion* region, int32_t combineMode) {
  GdipSetClipRegion(graphics, region, static_cast<Gdiplus::CombineMode>(combineMode));
}

void Ex_SetClipRect(GpGraphics* graphics, const Ex_RectF* rect, int32_t combineMode) {
  // A null rectangle leaves the present clip in force; it does not reset it.
  if (!rect) return;
  GdipSetClipRect(graphics, rect->x, rect->y, rect->width, rect->height,
                  static_cast<Gdiplus::CombineMode>(combineMode));
}

void Ex_ResetClip(GpGraphics* graphics) { GdipResetClip(graphics); }

void Ex_FillRect(GpGraphics* graphics, const Ex_RectF* rect, ARGB color) {
  if (!rect) return;
  Ex_GdipOwned<GpSolidFill> brush(Ex_CreateSolidBrush(color));
  if (brush) {
    GdipFillRectangle(graphics, brush.Get(), rect->x, rect->y, rect->width - 1, rect->height - 1);
  }
}

void Ex_FillTriangle(GpGraphics* graphics, const Ex_PointF* points, ARGB color) {
  if (!graphics || !points) return;
  Ex_GdipOwned<GpSolidFill> brush(Ex_CreateSolidBrush(color));
  if (!brush) return;
  GdipFillPolygon(graphics, brush.Get(), reinterpret_cast<const Gdiplus::PointF*>(points), 3,
                  Gdiplus::FillModeAlternate);
}

void Ex_DrawTriangle(GpGraphics* graphics, const Ex_PointF* points, ARGB color, Ex_Opt width) {
  if (!graphics || !points) return;
  Ex_GdipOwned<GpPen> pen(Ex_CreatePen(color, width, Gdiplus::UnitWorld));
  if (!pen) return;
  GdipDrawPolygon(graphics, pen.Get(), reinterpret_cast<const Gdiplus::PointF*>(points), 3);
}

// ---------------------------------------------------------------------------
// Images

void Ex_DrawImageRect(GpGraphics* graphics, GpImage* image, const Ex_RectF* rect) {
  if (!image || !rect) return;
  GdipDrawImageRect(graphics, image, rect->x, rect->y, rect->width, rect->height);
}

void Ex_DrawImageRectRect(GpGraphics* graphics, GpImage* image, const Ex_RectF* dest,
                          Ex_RectF* source, BOOL sourceGiven, GpImageAttributes* attributes) {
  if (!image || !dest) return;
  Ex_RectF whole = {0, 0, 0, 0};
  Ex_RectF* from = source ? source : &whole;
  if (!sourceGiven || !source) {
    from->width = static_cast<float>(Ex_GetImageWidth(image));
    from->height = static_cast<float>(Ex_GetImageHeight(image));
  }
  GdipDrawImageRectRect(graphics, image, dest->x, dest->y, dest->width, dest->height, from->x,
                        from->y, from->width, from->height, Gdiplus::UnitPixel, attributes, nullptr,
                        nullptr);
}

// ---------------------------------------------------------------------------
// Text

void Ex_DrawString(GpGraphics* graphics, Ex_RectF* rect, ByteArray text, GpFont* font, ARGB color,
                   GpStringFormat* format, Ex_Opt effect, Ex_Opt effectColor) {
  if (!rect) return;
  ARGB glow = effectColor.Or(0);
  if (glow == 0) {
    glow = Ex_IsDarkColor(color) ? Ex_ArgbFromColor(0xFFFFFF, Ex_Given(85))
                                 : Ex_ArgbFromColor(0x000000, Ex_Given(75));
  }
  rect->x = static_cast<float>(static_cast<int32_t>(rect->x));
  rect->y = static_cast<float>(static_cast<int32_t>(rect->y));
  rect->width = static_cast<float>(static_cast<int32_t>(rect->width));
  rect->height = static_cast<float>(static_cast<int32_t>(rect->height));

  switch (effect.Or(EX_EFFECT_NONE)) {
    case EX_EFFECT_GLOW:
      Ex_DrawStringGlow(graphics, rect, text, font, format, glow, Ex_Given(3.0f));
      break;
    case EX_EFFECT_HALO:
      Ex_DrawStringGlow(graphics, rect, text, font, format, glow, Ex_Given(1.0f));
      break;
    default:
      break;
  }
  Ex_GdipOwned<GpSolidFill> brush(Ex_CreateSolidBrush(color));
  if (brush)
    GdipDrawString(graphics, Ex_WideChars(text), -1, font, Ex_GpRect(rect), format, brush.Get());
}

void Ex_DrawStringGlow(GpGraphics* graphics, const Ex_RectF* rect, ByteArray text, GpFont* font,
                       GpStringFormat* format, ARGB effectColor, Ex_Opt factor) {
  if (!rect) return;
  const float shrink = factor.OrFloat(3.0f);
  const int32_t aw = static_cast<int32_t>(rect->width + 7);
  const int32_t ah = static_cast<int32_t>(rect->height + 7);
  if (aw <= 0 || ah <= 0 || !(shrink > 0)) return;
  const int32_t bw = static_cast<int32_t>(aw / shrink);
  const int32_t bh = static_cast<int32_t>(ah / shrink);
  if (bw <= 0 || bh <= 0) return;

  // Declared in this order, so that each Graphics goes before its bitmap.
  Ex_GdipOwned<GpSolidFill> brush(Ex_CreateSolidBrush(effectColor));
  Ex_GdipOwned<GpBitmap> outline;
  Ex_GdipOwned<GpGraphics> outlineGraphics;
  Ex_GdipOwned<GpBitmap> blurred;
  Ex_GdipOwned<GpGraphics> blurredGraphics;
  if (!brush ||
      GdipCreateBitmapFromScan0(aw, ah, 0, PixelFormat32bppARGB, nullptr, outline.Out()) !=
          Gdiplus::Ok ||
      GdipGetImageGraphicsContext(outline.Get(), outlineGraphics.Out()) != Gdiplus::Ok) {
    return;
  }
  GpGraphics* og = outlineGraphics.Get();
  GdipSetSmoothingMode(og, Gdiplus::SmoothingModeAntiAlias);
  GdipSetTextRenderingHint(og, Gdiplus::TextRenderingHintAntiAliasGridFit);
  static const float kOffsets[5][2] = {{5, 4}, {3, 4}, {4, 3}, {4, 5}, {4, 4}};
  for (const auto& offset : kOffsets) {
    const Gdiplus::RectF at(offset[0], offset[1], rect->width, rect->height);
    GdipDrawString(og, Ex_WideChars(text), -1, font, &at, format, brush.Get());
  }
  if (GdipCreateBitmapFromScan0(bw, bh, 0, PixelFormat32bppARGB, nullptr, blurred.Out()) !=
          Gdiplus::Ok ||
      GdipGetImageGraphicsContext(blurred.Get(), blurredGraphics.Out()) != Gdiplus::Ok) {
    return;
  }
  GpGraphics* bg = blurredGraphics.Get();
  GdipSetSmoothingMode(bg, Gdiplus::SmoothingModeAntiAlias);
  GdipSetCompositingQuality(bg, Gdiplus::CompositingQualityGammaCorrected);
  GdipSetInterpolationMode(bg, Gdiplus::InterpolationModeHighQualityBilinear);
  GdipDrawImageRectRect(bg, outline.Get(), 0, 0, static_cast<float>(bw), static_cast<float>(bh), 0,
                        0, static_cast<float>(aw), static_cast<float>(ah), Gdiplus::UnitPixel,
                        nullptr, nullptr, nullptr);
  GdipDrawImageRectRect(graphics, blurred.Get(), rect->x - 4, rect->y - 4, rect->width + 7,
                        rect->height + 7, 0, 0, static_cast<float>(bw), static_cast<float>(bh),
                        Gdiplus::UnitPixel, nullptr, nullptr, nullptr);
}
