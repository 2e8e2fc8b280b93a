// GDI+ drawing helpers shared by every painter: colours, pictures loaded from
// bytes, rectangles, lines, rounded paths, clipping, images and text with a
// glow or halo. Colours passed to the drawing operations are ARGB; the
// framework's own colours are BGR integers made ARGB by Ex_ArgbFromColor.
#pragma once

#include "ex_gdiplus.h"
#include "ex_object.h"

// ---------------------------------------------------------------------------
// Colours

// BGR to ARGB; an alpha that is not given or is 255 becomes 254.
ARGB Ex_ArgbFromColor(uint32_t bgr, Ex_Opt alpha);
// ARGB to BGR: red and blue swapped, the alpha dropped.
uint32_t Ex_ArgbToColor(ARGB color);
// Returns the alpha byte; stores the red, green and blue bytes (each pointer may be null).
uint32_t Ex_SplitArgb(ARGB color, uint32_t* red, uint32_t* green, uint32_t* blue);
// Luminance 0.299 R + 0.587 G + 0.114 B below 192; the alpha is ignored.
BOOL Ex_IsDarkColor(ARGB color);

// ---------------------------------------------------------------------------
// Pictures

// A GDI+ image from picture bytes, 0 on failure. addSignature puts back the
// 8-byte PNG signature of a picture stored without it. When both memory and
// stream are given (non-null), the loaded image is returned in its own pixel
// format and the caller owns image, stream and memory (Ex_DisposeImageStream);
// otherwise a 32-bit ARGB copy is returned and both are freed (the variables
// given are set to 0).
GpImage* Ex_BitmapFromBytes(ByteArray bytes, Ex_Opt addSignature, HGLOBAL* memory,
                            IStream** stream);
// Disposes the image, releases the stream and frees the memory, each when
// non-zero, and sets each variable to 0.
void Ex_DisposeImageStream(GpImage** image, HGLOBAL* memory, IStream** stream);

uint32_t Ex_GetImageWidth(GpImage* image);                 // 0 when the call fails
uint32_t Ex_GetImageHeight(GpImage* image);                // 0 when the call fails
ARGB Ex_GetPixel(GpBitmap* bitmap, int32_t x, int32_t y);  // 0 when the call fails
GpBitmap* Ex_CloneBitmapArea(GpBitmap* bitmap, const Ex_RectF* area);

// ---------------------------------------------------------------------------
// Rectangles

// Stores the values in the variable and returns a new copy of it (the caller
// frees it with Ex_Free).
Ex_RectF* Ex_MakeRectF(int32_t x, int32_t y, int32_t width, int32_t height, Ex_RectF* variable);
// The rectangle shrunk by d on every side.
inline Ex_RectF Ex_InsetRectF(const Ex_RectF& r, float d) {
  return {r.x + d, r.y + d, r.width - 2 * d, r.height - 2 * d};
}
// Adds the values to x, y, width and height in place (the given flags are not read).
void Ex_AdjustRectF(Ex_Opt dx, Ex_Opt dy, Ex_Opt dwidth, Ex_Opt dheight, Ex_RectF* rect);

// ---------------------------------------------------------------------------
// Lines, paths, brushes, pens, clipping

void Ex_DrawLine(GpGraphics* graphics, ARGB color, float x1, float y1, float x2, float y2,
                 Ex_Opt width);
void Ex_DrawGradientLine(GpGraphics* graphics, ARGB first, ARGB second, float x1, float y1,
                         float x2, float y2, Ex_Opt width);
// Four 90-degree arcs of d x d at the corners (the right and bottom ones at
// x + width - d - 1 and y + height - d - 1), closed.
GpPath* Ex_CreateRoundRectPath(const Ex_RectF* rect, int32_t diameter, int32_t fillMode);
void Ex_FillPath(GpGraphics* graphics, GpPath* path, ARGB color);
void Ex_DrawPath(GpGraphics* graphics, GpPath* path, ARGB color, Ex_Opt width = EX_NONE);
GpSolidFill* Ex_CreateSolidBrush(ARGB color);
GpPen* Ex_CreatePen(ARGB color, Ex_Opt width, int32_t unit);
void Ex_DeletePath(GpPath* path);
void Ex_DeleteRegion(GpRegion* region);
// A GDI+ region from a Windows region (the caller keeps the Windows region).
GpRegion* Ex_RegionFromHrgn(HRGN region);
void Ex_SetClipRegion(GpGraphics* graphics, GpRegion* region, int32_t combineMode);
void Ex_SetClipRect(GpGraphics* graphics, const Ex_RectF* rect, int32_t combineMode);
void Ex_ResetClip(GpGraphics* graphics);
// Fills (x, y, width - 1, height - 1).
void Ex_FillRect(GpGraphics* graphics, const Ex_RectF* rect, ARGB color);

// ---------------------------------------------------------------------------
// Arrow glyphs (scroll bars, menu rows)

// A point of two 32-bit floats; arrow glyphs are arrays of three.
struct Ex_PointF {
  float x;
  float y;
};
// The colour with its alpha byte replaced.
inline ARGB Ex_WithAlpha(ARGB color, uint32_t alpha) {
  return (color & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24);
}
// Fills the triangle of three points with a solid brush (alternate fill mode).
void Ex_FillTriangle(GpGraphics* graphics, const Ex_PointF* points, ARGB color);
// Outlines the triangle with a pen of the given width (default 1.0).
void Ex_DrawTriangle(GpGraphics* graphics, const Ex_PointF* points, ARGB color,
                     Ex_Opt width = EX_NONE);

// ---------------------------------------------------------------------------
// Images

void Ex_DrawImageRect(GpGraphics* graphics, GpImage* image, const Ex_RectF* rect);
// In pixel units. When sourceGiven is false the source's width and height are
// set to the image's size (its x and y as they stand); a null source is the
// whole image.
void Ex_DrawImageRectRect(GpGraphics* graphics, GpImage* image, const Ex_RectF* dest,
                          Ex_RectF* source, BOOL sourceGiven, GpImageAttributes* attributes);

// ---------------------------------------------------------------------------
// Text

enum : uint32_t { EX_EFFECT_NONE = 0, EX_EFFECT_GLOW = 3, EX_EFFECT_HALO = 4 };

// Draws the UTF-16 text. The caller's rectangle is truncated to whole numbers
// in place. Effect 3 draws a soft glow, 4 a thin halo behind the text; without
// a non-zero effect colour it is white (alpha 85) behind dark text, else black
// (alpha 75).
void Ex_DrawString(GpGraphics* graphics, Ex_RectF* rect, ByteArray text, GpFont* font, ARGB color,
                   GpStringFormat* format, Ex_Opt effect = EX_NONE, Ex_Opt effectColor = EX_NONE);
// The blurred copy of the text: drawn five times slightly offset into a
// scratch bitmap, shrunk by the factor (default 3.0) and stretched back over
// (x - 4, y - 4, width + 7, height + 7).
void Ex_DrawStringGlow(GpGraphics* graphics, const Ex_RectF* rect, ByteArray text, GpFont* font,
                       GpStringFormat* format, ARGB effectColor, Ex_Opt factor);
