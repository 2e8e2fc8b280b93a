// Composition of the control tree into the window canvas and the shared
// image and border drawing operations.
#include "ex_compose.h"

#include <cmath>

#include "ex_bind.h"
#include "ex_canvas.h"
#include "ex_draw.h"
#include "ex_host_fields.h"
#include "ex_util.h"
#include "ex_scope.h"

namespace {

// Builds the window picture from the controls' bitmaps and supplies the drawing helpers for
// images, gradients and borders. A redraw clips to one rectangle, puts the background back, walks
// the control tree in sibling order with children above their parent, and then presents the result
// if asked. A control in the middle of a transition is first offered to its class by message, and
// the built-in crossfade or slide runs when the class declines. GDI and GDI+ write to the same
// canvas pixels, so the flushes between them keep their output in order.
bool InTransitionFrame(const Ex_ControlFields* c) {
  return c->animInterval != 0 && c->animFrames != 0 && c->animFrame != c->animFrames;
}

// Whole pixels covering a float rectangle.
RECT PixelsOf(const Ex_RectF& r) {
  // Rounds outwards so that partly covered pixels are included: x 10.4 with width 5.2 gives left
  // 10 and right 16.
  RECT p;
  p.left = static_cast<LONG>(std::floor(r.x));
  p.top = static_cast<LONG>(std::floor(r.y));
  p.right = static_cast<LONG>(std::ceil(r.x + r.width));
  p.bottom = static_cast<LONG>(std::ceil(r.y + r.height));
  return p;
}

// The opacity a disabled control is drawn at: half, unless its class draws
// its disabled look itself (it answers EXM_DIMQUERY).
uint32_t DimmedOpacity(ControlHandle control, uint32_t opacity) {
  if (Ex_DispatchControlMessage(control, EXM_DIMQUERY, 0, 1) == EX_UNHANDLED) {
    // The fraction is dropped, so 255 becomes 127.
    return static_cast<uint32_t>(opacity * 0.5);
  }
  return opacity;
}

// Gathers what one transition frame needs. The control must have bounds, which Ex_RenderChildren
// checks beforehand, and the clip is the one in force on the Graphics at this moment.
Ex_ComposeRecord MakeRecord(ControlHandle host, const Ex_ControlFields* c, GpGraphics* graphics) {
  Ex_ComposeRecord record = {};
  Ex_HostFields* h = Ex_HostOf(host);
  record.canvasDC = h ? h->canvasDC : nullptr;
  record.target = graphics;
  record.sharedDC = Ex_GetSharedCanvasDC();
  record.sharedGraphics = Ex_GetSharedCanvasGraphics();
  record.bitmap = c->bitmap;
  record.snapshot = c->snapshot;
  record.bounds = *c->bounds;
  record.clip = Ex_GetVisibleClipBounds(graphics);
  record.frame = c->animFrame;
  record.frames = c->animFrames;
  return record;
}

uint32_t Handle32(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

uint32_t Ex_IntersectRect(const Ex_RectF* a, const Ex_RectF* b) {
  if (!a || !b) return 0;
  // The overlap must exceed EX_EPSILON on both axes, so rectangles that merely touch do not count:
  // one from 0 to 10 and one starting at 10 give 0.
  return a->x - (b->x + b->width) < -EX_EPSILON && a->x + a->width - b->x > EX_EPSILON &&
                 a->y + a->height - b->y > EX_EPSILON && a->y - (b->y + b->height) < -EX_EPSILON
             ? 1
             : 0;
}

Ex_RectF Ex_GetVisibleClipBounds(GpGraphics* graphics) {
  Ex_RectF r = {0, 0, 0, 0};
  if (graphics) GdipGetVisibleClipBounds(graphics, Ex_GpRect(&r));
  return r;
}

uint32_t Ex_GetOpacity(ControlHandle control) {
  return Ex_GetField(control, EX_FIELD_NO(Ex_ControlFields, opacity));
}
ControlHandle Ex_GetFirstChild(ControlHandle control) {
  return Ex_GetField(control, EX_FIELD_NO(Ex_ControlFields, firstChild));
}

void Ex_RedrawHostRect(HWND window, const Ex_RectF* rect, ControlHandle host, GpGraphics* graphics,
                       uint32_t present) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h || !rect || h->busy == 1 || !graphics) return;
  const Ex_RectF r = *rect;  // the caller's rectangle may be a field that composition changes
  if (h->clipRegion) {
    // The first call replaces whatever clip was set and the second narrows it to the rectangle, so
    // drawing stays inside both the host's region and the requested area.
    GdipSetClipRegion(graphics, static_cast<GpRegion*>(h->clipRegion), Gdiplus::CombineModeReplace);
    GdipSetClipRect(graphics, r.x, r.y, r.width, r.height, Gdiplus::CombineModeIntersect);
  } else {
    GdipSetClipRect(graphics, r.x, r.y, r.width, r.height, Gdiplus::CombineModeReplace);
  }
  // The background returns under the rectangle.
  const RECT p = PixelsOf(r);
  // Pending GDI+ drawing has to reach the pixels before BitBlt writes to them. The copy goes
  // through the DC, where the clip of the Graphics does not apply, so it covers the full
  // whole-pixel rectangle.
  GdipFlush(graphics, Gdiplus::FlushIntentionSync);
  BitBlt(h->canvasDC, p.left, p.top, p.right - p.left, p.bottom - p.top, h->backDC, p.left, p.top,
         SRCCOPY);
  // GDI may batch the copy; it must be finished before GDI+ draws the controls over the
  // background.
  GdiFlush();
  Ex_RenderChildren(host, h->firstControl, &r, graphics);
  // The clip is dropped so that later drawing on this Graphics is not confined to the rectangle,
  // and the flush after it completes the pixels before they are presented.
  GdipResetClip(graphics);
  GdipFlush(graphics, Gdiplus::FlushIntentionSync);
  if (present) Ex_PresentCanvas(window, host, &r, 255);
}

void Ex_RenderChildren(ControlHandle host, ControlHandle first, const Ex_RectF* rect,
                       GpGraphics* graphics) {
  for (ControlHandle k = first; k != 0;) {
    Ex_ControlFields* c = Ex_ControlOf(k);
    // Without the object there is no next sibling to read, so the walk ends here.
    if (!c) break;
    // Read before any message goes out, since a handler may change or destroy the control.
    const ControlHandle next = c->nextSibling;
    // Skipping a control skips its children too, as they are drawn only inside its bounds.
    if (c->visible == 0 || !c->bounds || !Ex_IntersectRect(rect, c->bounds)) {
      k = next;
      continue;
    }
    // Lasts for one pass of the loop, so the narrowing done for this control's children does not
    // carry over to its next sibling.
    Ex_SavedClip kept(graphics);
    // Tested before the transition: a disabled control shows its current bitmap dimmed, even with
    // a transition in progress.
    if (c->disabled) {
      Ex_DrawImageAlpha(graphics, c->bitmap, c->bounds, DimmedOpacity(k, c->opacity));
    } else if (InTransitionFrame(c)) {
      const Ex_ComposeRecord record = MakeRecord(host, c, graphics);
      Ex_ComposeMessage message = {};
      message.handles[0] = Handle32(record.canvasDC);
      message.handles[1] = Handle32(record.target);
      message.handles[2] = Handle32(record.sharedDC);
      message.handles[3] = Handle32(record.sharedGraphics);
      message.handles[4] = Handle32(record.bitmap);
      message.handles[5] = Handle32(record.snapshot);
      message.bounds = record.bounds;
      message.clipX = record.clip.x;
      message.clipY = record.clip.y;
      const int32_t answer =
          static_cast<int32_t>(Ex_DispatchControlMessage(k, EXM_COMPOSE, 0, Handle32(&message)));
      // An answer of 1 or more means that the class has drawn the frame itself; 0 or a negative
      // value leaves it to the built-in effect.
      if (answer < 1) Ex_ComposeControl(k, &record);
    } else {
      Ex_DrawImageAlpha(graphics, c->bitmap, c->bounds, c->opacity);
    }
    // The handlers called above may have removed the control or its children, so the pointer is
    // fetched afresh.
    c = Ex_ControlOf(k);
    if (c && c->firstChild && c->bounds) {
      // Intersecting with the clip already set limits a nested control by its ancestors as well: a
      // parent spanning 0 to 100 leaves a child spanning 80 to 120 only 80 to 100.
      GdipSetClipRect(graphics, c->bounds->x, c->bounds->y, c->bounds->width, c->bounds->height,
                      Gdiplus::CombineModeIntersect);
      Ex_RenderChildren(host, c->firstChild, rect, graphics);
    }
    k = next;
  }
}

// Draws the given siblings and, through recursion, their descendants. Unlike Ex_RenderChildren it
// tests no rectangle and shows no transition frames: the current bitmap is drawn whatever the
// animation counters say.
void Ex_DrawTopLevelControls(ControlHandle first, GpGraphics* graphics, uint32_t refresh) {
  for (ControlHandle k = first; k != 0;) {
    Ex_ControlFields* c = Ex_ControlOf(k);
    if (!c) break;
    if (c->visible == 0 || !c->bounds) {
      k = c->nextSibling;
      continue;
    }
    // The refresh comes before drawing so that the bitmap used below is the updated one. Its
    // handler may also change the control, hence the second lookup.
    if (refresh) Ex_DispatchControlMessage(k, EXM_REFRESH, 0, 0);
    c = Ex_ControlOf(k);
    if (!c || !c->bounds) break;
    uint32_t opacity = c->opacity;
    if (c->disabled == 1) opacity = DimmedOpacity(k, opacity);
    Ex_DrawImageAlpha(graphics, c->bitmap, c->bounds, opacity);
    if (c->firstChild) {
      Ex_SavedClip kept(graphics);
      GdipSetClipRect(graphics, c->bounds->x, c->bounds->y, c->bounds->width, c->bounds->height,
                      Gdiplus::CombineModeIntersect);
      Ex_DrawTopLevelControls(c->firstChild, graphics, refresh);
    }
    k = c->nextSibling;
  }
}

void Ex_ComposeControl(ControlHandle control, const Ex_ComposeRecord* record) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  // Zero frames are refused here because the frame count divides the opacity and the slide
  // distance below.
  if (!c || !record || record->frames == 0) return;
  const uint32_t n = record->frames;
  const uint32_t k = record->frame;
  const Ex_RectF& b = record->bounds;
  GpGraphics* target = record->target;

  if (c->animEffect == EX_EFFECT_CROSSFADE) {
    if (!record->sharedDC || !record->sharedGraphics || !record->canvasDC) return;
    // The blend works through DCs, which ignore the clip of the Graphics, so its rectangle is
    // taken from the recorded clip to keep it within the area being redrawn.
    const RECT p = PixelsOf(record->clip);
    const int w = p.right - p.left;
    const int h = p.bottom - p.top;
    if (w <= 0 || h <= 0) return;
    // The canvas is about to be read by GDI, so earlier GDI+ drawing must already be in its
    // pixels.
    GdipFlush(target, Gdiplus::FlushIntentionSync);
    // What lies under the control so far, then the new look over it.
    BitBlt(record->sharedDC, p.left, p.top, w, h, record->canvasDC, p.left, p.top, SRCCOPY);
    GdiFlush();
    // The old look goes onto the canvas and the new one onto the shared copy. Both lie over the
    // same background, so blending the two changes only what differs between them.
    if (record->snapshot) Ex_DrawImageAlpha(target, record->snapshot, &b, c->opacity);
    if (record->bitmap) Ex_DrawImageAlpha(record->sharedGraphics, record->bitmap, &b, c->opacity);
    GdipFlush(target, Gdiplus::FlushIntentionSync);
    GdipFlush(record->sharedGraphics, Gdiplus::FlushIntentionSync);
    // The new look's share grows with the frame: at opacity 255, frame 1 of 3 gives 85 and frame 2
    // gives 170, while frame 0 gives 0 and shows only the old look. The zero alpha format makes
    // this constant the sole weight, without the pixels' own alpha.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(c->opacity * k / n), 0};
    Ex_Bound_GdiAlphaBlend(record->canvasDC, p.left, p.top, w, h, record->sharedDC, p.left, p.top,
                           w, h, blend);
    GdiFlush();
    return;
  }

  float sx, sy, bx, by;  // snapshot and bitmap positions
  switch (c->animEffect) {
    case EX_EFFECT_SLIDE_DOWN: {
      // The step is cut to whole pixels: height 50 over 4 frames gives 12, so at frame 3 the old
      // look sits 36 lower and the new one 14 above the top edge. The remaining pixels need no
      // frame of their own, because at frame 4 the transition is over and the bitmap is drawn in
      // place.
      const int32_t step = static_cast<int32_t>(b.height / n);
      sx = b.x;
      sy = b.y + static_cast<float>(step * static_cast<int32_t>(k));
      bx = sx;
      by = sy - b.height;
      break;
    }
    case EX_EFFECT_SLIDE_UP: {
      // The same whole-pixel step upwards, with the new look following from below.
      const int32_t step = static_cast<int32_t>(b.height / n);
      sx = b.x;
      sy = b.y - static_cast<float>(step * static_cast<int32_t>(k));
      bx = sx;
      by = sy + b.height;
      break;
    }
    case EX_EFFECT_SLIDE_RIGHT: {
      // Horizontal steps are rounded to the nearest pixel instead of cut: width 50 over 4 frames
      // gives 13, so at frame 3 the old look is 39 to the right and the new one starts 11 left of
      // the control.
      const int32_t step = static_cast<int32_t>(std::floor(b.width / n + 0.5f));
      sx = b.x + static_cast<float>(step * static_cast<int32_t>(k));
      sy = b.y;
      bx = sx - b.width;
      by = sy;
      break;
    }
    case EX_EFFECT_SLIDE_LEFT: {
      const int32_t step = static_cast<int32_t>(std::floor(b.width / n + 0.5f));
      sx = b.x - static_cast<float>(step * static_cast<int32_t>(k));
      sy = b.y;
      bx = sx + b.width;
      by = sy;
      break;
    }
    default:
      return;  // an unknown effect draws nothing for the frame
  }
  // A slide stays inside the control also when a larger rectangle is composed.
  Ex_SavedClip kept(target);
  GdipSetClipRect(target, b.x, b.y, b.width, b.height, Gdiplus::CombineModeIntersect);
  if (record->snapshot) {
    const Ex_RectF at = {sx, sy, b.width, b.height};
    // Drawn at the picture's own pixel size, neither stretched nor centred, so old and new look
    // stay edge to edge while they move.
    Ex_DrawImageInRect(target, record->snapshot, &at, 0, 0, 0);
  }
  if (record->bitmap) {
    const Ex_RectF at = {bx, by, b.width, b.height};
    Ex_DrawImageInRect(target, record->bitmap, &at, 0, 0, 0);
  }
}

// ---------------------------------------------------------------------------
// Image drawing

namespace {
// Makes attributes that scale only the alpha. The caller owns the result; null means they could
// not be created, and the picture is then drawn with its own alpha.
GpImageAttributes* AlphaAttributes(uint32_t opacity) {
  GpImageAttributes* attributes = nullptr;
  if (GdipCreateImageAttributes(&attributes) != Gdiplus::Ok) return nullptr;
  Gdiplus::ColorMatrix matrix = {};
  // The identity matrix leaves the colours as they are; only the alpha factor is then replaced,
  // for example 127 / 255, about 0.498.
  for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1.0f;
  matrix.m[3][3] = static_cast<float>(opacity) / 255.0f;
  GdipSetImageAttributesColorMatrix(attributes, Gdiplus::ColorAdjustTypeBitmap, TRUE, &matrix,
                                    nullptr, Gdiplus::ColorMatrixFlagsDefault);
  return attributes;
}
}  // namespace

void Ex_DrawImageAlpha(GpGraphics* graphics, GpImage* image, const Ex_RectF* rect,
                       uint32_t opacity) {
  if (!graphics || !image || !rect) return;
  // Full opacity needs no colour matrix, and this path fits the whole image to the rectangle.
  if (opacity == 255) {
    GdipDrawImageRect(graphics, image, rect->x, rect->y, rect->width, rect->height);
    return;
  }
  Ex_GdipOwned<GpImageAttributes> attributes(AlphaAttributes(opacity));
  // The source is the image's top left part in the size of the rectangle, so nothing is scaled
  // here: an 80 by 20 rectangle shows 80 by 20 image pixels.
  GdipDrawImageRectRect(graphics, image, rect->x, rect->y, rect->width, rect->height, 0, 0,
                        rect->width, rect->height, Gdiplus::UnitPixel, attributes.Get(), nullptr,
                        nullptr);
}

void Ex_DrawImageInRect(GpGraphics* graphics, GpImage* image, const Ex_RectF* rect, uint32_t,
                        uint32_t centred, uint32_t) {
  if (!graphics || !image || !rect) return;
  const float w = static_cast<float>(Ex_GetImageWidth(image));
  const float h = static_cast<float>(Ex_GetImageHeight(image));
  float x = rect->x;
  float y = rect->y;
  if (centred) {
    // Half the difference in size is put on either side and rounded to a whole pixel, which keeps
    // the picture sharp. At x 10 and width 20, a 16 wide image starts at 12 and a 30 wide one at
    // 5, reaching past the rectangle on both sides.
    x = std::floor(rect->x - (w - rect->width) / 2 + 0.5f);
    y = std::floor(rect->y - (h - rect->height) / 2 + 0.5f);
  }
  // Drawn at its size in pixels, whatever resolution the picture declares.
  GdipDrawImageRectRect(graphics, image, x, y, w, h, 0, 0, w, h, Gdiplus::UnitPixel, nullptr,
                        nullptr, nullptr);
}

void Ex_DrawImageGrid(GpGraphics* graphics, GpImage* image, const Ex_RectF* dest,
                      const Ex_RectF* centre, Ex_Opt opacity) {
  if (!graphics || !image || !dest || !centre) return;
  const float iw = static_cast<float>(Ex_GetImageWidth(image));
  const float ih = static_cast<float>(Ex_GetImageHeight(image));
  const float left = centre->x;
  // The centre rectangle is in image pixels, and what lies around it forms the margins. Corners
  // keep their size, edges stretch along one axis and the middle along both.
  const float right = iw - centre->x - centre->width;
  const float top = centre->y;
  const float bottom = ih - centre->y - centre->height;
  // A 30 wide image with its centre at 10 and 8 wide has margins 10 and 12, so the source is cut
  // at 0, 10, 18 and 30. A destination at 100 and 60 wide is cut at 100, 110, 148 and 160.
  const float sx[4] = {0, left, iw - right, iw};
  const float sy[4] = {0, top, ih - bottom, ih};
  const float dx[4] = {dest->x, dest->x + left, dest->x + dest->width - right,
                       dest->x + dest->width};
  const float dy[4] = {dest->y, dest->y + top, dest->y + dest->height - bottom,
                       dest->y + dest->height};
  Ex_GdipOwned<GpImageAttributes> owned;
  if (opacity.given && opacity.value <= 254) {
    owned.Reset(AlphaAttributes(opacity.value));
  } else {
    // Attributes are made even without an opacity, because the wrap mode below is set on them.
    GdipCreateImageAttributes(owned.Out());
  }
  GpImageAttributes* attributes = owned.Get();
  // Pieces are stretched from their own pixels only: without the flipped wrap
  // the filter would pull the neighbouring piece's pixels into the edges.
  if (attributes) {
    GdipSetImageAttributesWrapMode(attributes, Gdiplus::WrapModeTileFlipXY, 0, FALSE);
  }
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const float sw = sx[col + 1] - sx[col];
      const float sh = sy[row + 1] - sy[row];
      const float dw = dx[col + 1] - dx[col];
      const float dh = dy[row + 1] - dy[row];
      // Drops pieces with no area, such as the left column when the centre starts at 0. It also
      // drops a middle that has become negative: margins 10 and 12 in a destination 20 wide leave
      // -2, and only the outer columns are drawn.
      if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
      GdipDrawImageRectRect(graphics, image, dx[col], dy[row], dw, dh, sx[col], sy[row], sw, sh,
                            Gdiplus::UnitPixel, attributes, nullptr, nullptr);
    }
  }
}

void Ex_FillGradientRect(GpGraphics* graphics, const Ex_RectF* rect, ARGB a, ARGB b, Ex_Opt mode) {
  if (!graphics || !rect) return;
  Ex_GdipOwned<GpLineGradient> brush;
  // Mode 1, the default, is vertical in GDI+: the first colour is at the top and the second at the
  // bottom. GDI+ refuses a rectangle without width or height, and nothing is filled then.
  if (GdipCreateLineBrushFromRect(Ex_GpRect(rect), a, b,
                                  static_cast<Gdiplus::LinearGradientMode>(mode.Or(1)),
                                  Gdiplus::WrapModeTileFlipXY, brush.Out()) != Gdiplus::Ok) {
    return;
  }
  // The brush spans the full rectangle, but the fill is one pixel smaller each way: a width of 100
  // fills 99.
  GdipFillRectangle(graphics, brush.Get(), rect->x, rect->y, rect->width - 1, rect->height - 1);
}

namespace {
void Line(GpGraphics* graphics, ARGB color, float width, float x1, float y1, float x2, float y2) {
  Ex_GdipOwned<GpPen> pen;
  if (Ex_Bound_GdipCreatePen1(color, width, Gdiplus::UnitWorld, pen.Out()) != Gdiplus::Ok) return;
  Ex_Bound_GdipDrawLine(graphics, pen.Get(), x1, y1, x2, y2);
}
void Outline(GpGraphics* graphics, const Ex_RectF* r, ARGB color, float width, bool dashed) {
  Ex_GdipOwned<GpPen> pen;
  if (Ex_Bound_GdipCreatePen1(color, width, Gdiplus::UnitWorld, pen.Out()) != Gdiplus::Ok) return;
  if (dashed) GdipSetPenDashStyle(pen.Get(), Gdiplus::DashStyleDash);
  // GDI+ draws the far edges at x + width, so one is taken off: an outline 100 wide at 0 has its
  // right line at 99, still within the rectangle.
  GdipDrawRectangle(graphics, pen.Get(), r->x, r->y, r->width - 1, r->height - 1);
}
}  // namespace

uint32_t Ex_DrawBorder(GpGraphics* graphics, const Ex_RectF* rect, uint32_t style, Ex_Opt color,
                       Ex_Opt width) {
  // Returns 0 when there is nothing to draw or to draw on; the styles below return 1.
  if (style == EX_BORDER_NONE || !graphics || !rect) return 0;
  const float w = width.OrFloat(1.0f);
  const Ex_RectF& r = *rect;
  const float right = r.x + r.width - 1;
  const float bottom = r.y + r.height - 1;
  switch (style) {
    case EX_BORDER_SUNKEN: {
      const ARGB dark = Ex_ArgbFromColor(0x000000, Ex_Given(160));
      const ARGB light = Ex_ArgbFromColor(0xFFFFFF, Ex_Given(245));
      // Dark lines at the top and left with light ones of half the width opposite make the area
      // look pressed in; the raised style swaps the sides.
      Line(graphics, dark, w, r.x, r.y, right, r.y);
      Line(graphics, dark, w, r.x, r.y, r.x, bottom);
      Line(graphics, light, w / 2, r.x, bottom, right, bottom);
      Line(graphics, light, w / 2, right, r.y, right, bottom);
      break;
    }
    case EX_BORDER_RAISED: {
      const ARGB light = Ex_ArgbFromColor(0xFFFFFF, Ex_Given(245));
      const ARGB dark = Ex_ArgbFromColor(0x000000, Ex_Given(168));
      // The light lines stop one pixel earlier than the dark ones, leaving the shared corners to
      // the dark edge.
      Line(graphics, light, w / 2, r.x, r.y, r.x + r.width - 2, r.y);
      Line(graphics, light, w / 2, r.x, r.y, r.x, r.y + r.height - 2);
      Line(graphics, dark, w, r.x, bottom, right, bottom);
      Line(graphics, dark, w, right, r.y, right, r.y + r.height - 2);
      break;
    }
    case EX_BORDER_FLAT:
      // A given colour is used as it is, alpha included; the grey applies only when none was
      // passed.
      Outline(graphics, rect, color.given ? color.value : Ex_ArgbFromColor(0x646464, Ex_Given(254)),
              w, false);
      break;
    case EX_BORDER_FOCUS:
      Outline(graphics, rect, color.given ? color.value : Ex_ArgbFromColor(0x000000, Ex_Given(120)),
              w, true);
      break;
    default:
      Outline(graphics, rect, style, w, false);  // the style is the pen's colour
      break;
  }
  return 1;
}

void Ex_DrawRoundRect(GpGraphics* graphics, const Ex_RectF* rect, int32_t diameter, ARGB color,
                      uint32_t, uint32_t dashStyle, uint32_t, Ex_Opt width) {
  if (!graphics || !rect) return;
  Ex_GdipOwned<GpPath> path(Ex_CreateRoundRectPath(rect, diameter, 0));
  // Without a path nothing is drawn. The path and the pen belong to their holders, which delete
  // them on each way out.
  if (!path) return;
  Ex_GdipOwned<GpPen> pen;
  if (Ex_Bound_GdipCreatePen1(color, width.OrFloat(1.0f), Gdiplus::UnitWorld, pen.Out()) ==
      Gdiplus::Ok) {
    // The style number goes to GDI+ as it is, where 0 is a solid line and 1 a dashed one.
    GdipSetPenDashStyle(pen.Get(), static_cast<Gdiplus::DashStyle>(dashStyle));
    GdipDrawPath(graphics, pen.Get(), path.Get());
  }
}
