// Window repaint and window frame.
#include "ex_repaint.h"

#include <vector>

#include "ex_anim.h"
#include "ex_canvas.h"
#include "ex_compose.h"
#include "ex_draw.h"
#include "ex_host.h"
#include "ex_queue.h"
#include "ex_scope.h"
#include "ex_util.h"

namespace {

// Composes a host window's whole canvas and supplies the region, shadow, frame and colour helpers
// for it. Repaint settles which picture and colour form the background, draws them with the
// border, saves the result in backDC, draws the controls on top and then presents, starts a
// fade-in or leaves the canvas unpresented. The order matters: backDC has to be filled before the
// controls are drawn, and clip regions are set and reset between the stages. The host is looked up
// again after calls that can run handlers, because it may be gone by then.
constexpr float F(int32_t v) { return static_cast<float>(v); }

// Clip region of the canvas Graphics from a Windows region; the GDI+ region is returned.
GpRegion* ClipTo(GpGraphics* graphics, HRGN region) {
  // A null region leaves the current clip alone and returns null. GDI+ copies the region on both
  // calls, so the caller still owns the HRGN and must delete the returned region too.
  GpRegion* clip = nullptr;
  if (region) GdipCreateRegionHrgn(region, &clip);
  if (clip) GdipSetClipRegion(graphics, clip, Gdiplus::CombineModeReplace);
  return clip;
}

// Draws the background picture by the host's layout (frame styles other than 1).
void DrawLaidOutPicture(Ex_HostFields* h, GpGraphics* g, GpBitmap* picture, int32_t W, int32_t H) {
  const int32_t pw = static_cast<int32_t>(Ex_GetImageWidth(picture));
  const int32_t ph = static_cast<int32_t>(Ex_GetImageHeight(picture));
  switch (h->layout) {
    case 1: {
      const int32_t e = EX_SOFT_FRAME_INSET;
      Ex_RectF s = {F(e), F(e), F(W - 2 * e), F(H - 2 * e)};
      Ex_DrawImageRect(g, picture, &s);
      break;
    }
    case 2: {
      const int32_t x = static_cast<int32_t>(static_cast<float>(W - pw) / 2);
      const int32_t y = static_cast<int32_t>(static_cast<float>(H - ph) / 2);
      Ex_RectF at = {F(x), F(y), F(pw), F(ph)};
      Ex_DrawImageRect(g, picture, &at);
      if (h->softEdges) {
        Ex_RectF edge = {F(x - 1), F(y - 1), F(pw + 1), F(ph + 1)};
        Ex_DrawShadow(g, &edge, h->backColor, Ex_Given(100), Ex_Given(1), Ex_Given(1), Ex_Given(1),
                      Ex_Given(1), Ex_Given(6));
      }
      break;
    }
    case 0: {
      Ex_RectF at = {F(EX_SOFT_FRAME_INSET), F(EX_SOFT_FRAME_INSET), F(pw), F(ph)};
      Ex_DrawImageRect(g, picture, &at);
      if (h->softEdges) {
        Ex_RectF edge = {0, 0, F(pw), F(ph)};
        Ex_DrawShadow(g, &edge, h->backColor, Ex_Given(100), Ex_Given(0), Ex_Given(0), Ex_Given(1),
                      Ex_Given(1), Ex_Given(6));
      }
      break;
    }
    default:
      break;
  }
}

// The background of a layered window carries the window alpha: the canvas is
// copied first, then cleared, then the copy drawn back at that alpha.
void ApplyWindowAlpha(Ex_HostFields* h, GpGraphics* g, int32_t W, int32_t H) {
  if (h->alpha == -1 || h->alpha == 255 || !h->extra || !h->extra->canvasBitmap) return;
  GdiFlush();
  Ex_GdipOwned<GpImage> copy;
  GdipCloneImage(static_cast<GpImage*>(h->extra->canvasBitmap), copy.Out());
  if (!copy) return;
  GdipGraphicsClear(g, 0);
  Ex_RectF whole = {0, 0, F(W), F(H)};
  Ex_DrawImageAlpha(g, copy.Get(), &whole, static_cast<uint32_t>(h->alpha) & 0xFF);
}

void DrawBorderLines(Ex_HostFields* h, GpGraphics* g, int32_t W, int32_t H) {
  const int32_t o = EX_FRAME_INSET, i = EX_CONTROL_INSET;
  Ex_RectF outer = {F(o), F(o), F(W - 2 * o), F(H - 2 * o)};
  Ex_RectF inner = {F(i), F(i), F(W - 2 * i), F(H - 2 * i)};
  const ARGB outerColor = Ex_ArgbFromColor(0x606060, Ex_Given(204));
  const ARGB innerColor = Ex_ArgbFromColor(0xFFFFFF, Ex_Given(102));
  if (h->frameStyle == 0) {
    Ex_DrawBorder(g, &outer, outerColor, EX_NONE, Ex_Given(1.0f));
    Ex_DrawBorder(g, &inner, innerColor, EX_NONE, Ex_Given(1.0f));
  } else {
    Ex_DrawRoundRect(g, &outer, 7, outerColor, 0, 0, 0, Ex_Given(1.0f));
    Ex_DrawRoundRect(g, &inner, 6, innerColor, 0, 0, 0, Ex_Given(1.0f));
  }
}

}  // namespace

namespace {

// The background picture and colour of this repaint. A skin-source window
// with a host lends its picture and colour; otherwise a given picture
// replaces the host's own and a given colour (other than -1) overrides the
// picture's average colour.
void ChooseBackground(ControlHandle host, Ex_HostFields* h, Ex_Opt picture, Ex_Opt color) {
  ControlHandle lender =
      (h->skinSource && IsWindow(h->skinSource)) ? Ex_GetWindowHost(h->skinSource) : 0;
  const bool borrowed = h->extra && h->extra->borrowed;
  if (lender && lender != host && Ex_HostOf(lender)) {
    void* lent = Ex_HostOf(lender)->picture;
    if (!borrowed && h->picture && h->picture != lent) {
      GdipDisposeImage(static_cast<GpImage*>(h->picture));
    }
    h->picture = lent;
    h->backColor = Ex_HostOf(lender)->backColor;
    if (h->extra) h->extra->borrowed = 1;
    return;
  }
  // A picture borrowed earlier went with its lender's host, which disposed
  // it: it is never drawn again. Only a picture of our own is disposed here.
  if (borrowed) {
    h->picture = nullptr;
    h->extra->borrowed = 0;
  }
  if (picture.IsGiven()) {
    if (h->picture) GdipDisposeImage(static_cast<GpImage*>(h->picture));
    h->picture = nullptr;
    const ByteArray* bytes =
        reinterpret_cast<const ByteArray*>(static_cast<uintptr_t>(picture.value));
    if (bytes && *bytes) h->picture = Ex_BitmapFromBytes(*bytes, EX_NONE, nullptr, nullptr);
    h->backColor = Ex_AverageColor(h->windowDC, static_cast<GpBitmap*>(h->picture));
  }
  if (color.IsGiven() && static_cast<int32_t>(color.value) != -1) h->backColor = color.value;
}

// Frame style 1: the picture alone over the whole window, at its own size or
// stretched by its nine-grid centre.
void DrawPlainBackground(Ex_HostFields* h, GpGraphics* g, GpBitmap* pic, int32_t W, int32_t H) {
  if (!pic) return;
  const RECT& grid = *h->nineGrid;
  Ex_RectF whole = {0, 0, F(W), F(H)};
  if (!grid.left && !grid.top && !grid.right && !grid.bottom) {
    Ex_DrawImageInRect(g, pic, &whole, 0, 0, 0);
  } else {
    Ex_RectF centre = Ex_RectToRectF(grid);
    Ex_DrawImageGrid(g, pic, &whole, &centre, EX_NONE);
  }
}

// Framed styles: the background colour and the laid-out picture inside the
// frame's region, carrying the window alpha.
void DrawFramedBackground(Ex_HostFields* h, GpGraphics* g, GpBitmap* pic, int32_t W, int32_t H) {
  if (pic) {
    GdipGraphicsClear(g, Ex_ArgbFromColor(h->backColor, Ex_Given(255)));
    DrawLaidOutPicture(h, g, pic, W, H);
    ApplyWindowAlpha(h, g, W, H);
  } else {
    const bool layered = h->alpha != -1;
    GdipGraphicsClear(g, Ex_ArgbFromColor(h->backColor, Ex_Given(layered ? h->alpha : 255)));
  }
}

// The frame around the background: border lines, then the window region of a
// plain window or the soft outer frame of a layered one.
void DrawFrame(Ex_HostFields* h, GpGraphics* g, int32_t W, int32_t H, uint32_t rounded) {
  DrawBorderLines(h, g, W, H);
  GdipResetClip(g);
  if (h->alpha == -1) {
    Ex_SetFrameRegion(h->window, W, H, rounded);
  } else if (h->style & EX_HOST_SOFT_FRAME) {
    const int32_t e = EX_SOFT_FRAME_INSET;
    Ex_RectF s = {F(e), F(e), F(W - 2 * e), F(H - 2 * e)};
    Ex_DrawWindowFrame(g, &s, h->frameStyle,
                       h->borderColor == -1 ? 0 : static_cast<uint32_t>(h->borderColor), 0);
  }
}

// The region controls are drawn in, kept for the partial redraws: inside the
// frame for framed styles; none for frame style 1, where controls may use
// the whole window.
void SetControlClip(Ex_HostFields* h, GpGraphics* g, int32_t W, int32_t H, bool plain,
                    uint32_t rounded) {
  if (h->clipRegion) GdipDeleteRegion(static_cast<GpRegion*>(h->clipRegion));
  h->clipRegion = nullptr;
  if (plain) return;
  Ex_GdiOwned<HRGN> area(Ex_CreateRoundRegion(0, W, H, EX_CONTROL_INSET, rounded ? 3 : 0, rounded));
  h->clipRegion = ClipTo(g, area.Get());
}

// Puts the new look on the screen: at once, by a fade-in from the look before
// the repaint, or not at all (the caller presents).
void Present(ControlHandle host, Ex_HostFields* h, int32_t mode, int32_t W, int32_t H) {
  if (mode == EX_PRESENT_NOW) {
    Ex_RectF whole = {0, 0, F(W), F(H)};
    Ex_PresentCanvas(h->window, host, &whole, 255);
  } else if (mode == EX_PRESENT_FADE) {
    h->busy = 1;
    h->fadeAlpha = 0;
    SetTimer(h->window, host, EX_FADE_TICK_MS,
             reinterpret_cast<TIMERPROC>(&Ex_Host::FadeInTimerProc));
  }
}

}  // namespace

namespace Ex_Host {

uint32_t __stdcall Repaint(ControlHandle host, Ex_Opt picture, Ex_Opt color, Ex_Opt presentMode,
                           Ex_Opt keepBitmaps) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h || !h->size || !h->canvasGraphics) return 0;
  const int32_t W = h->size->width, H = h->size->height;
  // A missing present mode presents at once, like mode 0.
  const int32_t mode = presentMode.OrInt(EX_PRESENT_NOW);
  const uint32_t keep = keepBitmaps.Or(0);
  auto* g = static_cast<GpGraphics*>(h->canvasGraphics);
  const bool layered = h->alpha != -1;
  HWND window = h->window;

  // Input and partial redraws stay away while the canvas is rebuilt.
  h->busy = 1;
  ChooseBackground(host, h, picture, color);
  auto* pic = static_cast<GpBitmap*>(h->picture);

  // The fade-in blends from the look before the repaint: keep a copy of it.
  if (mode == EX_PRESENT_FADE && layered) {
    Ex_CreateCanvas(window, nullptr, W, H, h->fadeDC, h->fadeDib, h->fadePrevious);
    GdiFlush();
    BitBlt(h->fadeDC, 0, 0, W, H, h->canvasDC, 0, 0, SRCCOPY);
  }

  GdipResetClip(g);
  GdipGraphicsClear(g, 0);
  const bool plain = h->frameStyle == 1;
  const uint32_t rounded = h->frameStyle != 0 ? 1 : 0;
  {
    // Framed styles draw background, OnPaint and frame inside the frame's region.
    Ex_GdiOwned<HRGN> backRegion;
    Ex_GdipOwned<GpRegion> backClip;
    if (plain) {
      DrawPlainBackground(h, g, pic, W, H);
    } else {
      backRegion.Reset(Ex_CreateRoundRegion(0, W, H, EX_FRAME_INSET, rounded ? 4 : 0, rounded));
      backClip.Reset(ClipTo(g, backRegion.Get()));
      DrawFramedBackground(h, g, pic, W, H);
    }
    if (h->onPaint) {
      Ex_CallSubroutine(h->onPaint, window, g, W, H);
      h = Ex_HostOf(host);
      if (!h || !h->canvasGraphics) return 0;  // the handler closed the window
    }
    if (!plain) DrawFrame(h, g, W, H, rounded);
  }

  // From now on partial updates restore this background.
  GdiFlush();
  BitBlt(h->backDC, 0, 0, W, H, h->canvasDC, 0, 0, SRCCOPY);

  SetControlClip(h, g, W, H, plain, rounded);
  Ex_RedrawQueue::SetTarget(reinterpret_cast<ControlHandle>(&h->queue), window, host, g);
  LayoutCaption(host);
  // Without keep-bitmaps every control first refreshes its own bitmap.
  Ex_DrawTopLevelControls(h->firstControl, g, keep == 0 ? 1 : 0);
  h = Ex_HostOf(host);
  if (!h) return 0;
  if (!plain) GdipResetClip(g);

  // A window animation under way keeps the window busy until its end.
  h->busy = Ex_HostAnimating(host) ? 1 : 0;
  if (keep && h->blur && layered) {
    Ex_BlurBehindFrame(window, W, H, h->frameStyle, h->alpha);
  }
  Present(host, h, mode, W, H);
  return 1;
}

}  // namespace Ex_Host

uint32_t Ex_AverageColor(HDC dc, GpBitmap* picture) {
  if (!picture) return 0;
  HBITMAP handle = nullptr;
  GdipCreateHBITMAPFromBitmap(picture, &handle, 0);
  Ex_GdiOwned<HBITMAP> bitmap(handle);
  if (!bitmap) return 0;
  uint32_t result = 0;
  Ex_MemoryDC memory(dc);
  BITMAP info = {};
  GetObjectW(bitmap.Get(), sizeof info, &info);
  const int32_t w = info.bmWidth, ht = info.bmHeight;
  if (memory && w > 0 && ht > 0) {
    HGDIOBJ previous = SelectObject(memory.Get(), bitmap.Get());
    BITMAPINFO header = {};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = w;
    header.bmiHeader.biHeight = ht;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * ht * 4);
    SelectObject(memory.Get(), previous);  // GetDIBits wants the bitmap not selected
    if (GetDIBits(memory.Get(), bitmap.Get(), 0, ht, pixels.data(), &header, DIB_RGB_COLORS) ==
        ht) {
      uint64_t blue = 0, green = 0, red = 0;
      for (size_t i = 0; i < pixels.size(); i += 4) {
        blue += pixels[i];
        green += pixels[i + 1];
        red += pixels[i + 2];
      }
      const uint64_t count = static_cast<uint64_t>(w) * ht;
      result = static_cast<uint32_t>(red / count) | static_cast<uint32_t>(green / count) << 8 |
               static_cast<uint32_t>(blue / count) << 16;
    }
  }
  return result;
}

// Turns edges into position and size: 10, 20, 50, 80 becomes x 10, y 20, width 40, height 60.
Ex_RectF Ex_RectToRectF(const RECT& rect) {
  return Ex_RectF{F(rect.left), F(rect.top), F(rect.right - rect.left), F(rect.bottom - rect.top)};
}

HRGN Ex_CreateRoundRegion(uint32_t, int32_t width, int32_t height, int32_t inset, int32_t diameter,
                          uint32_t rounded) {
  const int32_t d = rounded ? diameter : 0;
  return CreateRoundRectRgn(inset, inset, width - inset + 1, height - inset + 1, d, d);
}

void Ex_SetWindowRoundRegion(HWND window, int32_t width, int32_t height, int32_t inset,
                             int32_t diameter, uint32_t rounded) {
  if (IsZoomed(window)) --inset;
  // The window owns its region once SetWindowRgn took it.
  Ex_GdiOwned<HRGN> region(Ex_CreateRoundRegion(0, width, height, inset, diameter, rounded));
  if (region && SetWindowRgn(window, region.Get(), TRUE)) region.Release();
}

void Ex_SetFrameRegion(HWND window, int32_t width, int32_t height, uint32_t rounded) {
  Ex_SetWindowRoundRegion(window, width, height, EX_FRAME_INSET, 5, rounded);
}

uint32_t Ex_BlurBehindFrame(HWND window, int32_t width, int32_t height, int32_t frameStyle,
                            int32_t alpha) {
  return Ex_EnableBlurBehind(window, EX_FRAME_INSET, EX_FRAME_INSET, width - EX_SOFT_FRAME_INSET,
                             height - EX_SOFT_FRAME_INSET, EX_FRAME_INSET, frameStyle, alpha);
}

// Draws four nested outlines that grow outward and get fainter, which gives a soft edge. For a
// 400-pixel window starting at x 5 and width 390, the last is at x 2 with width 396.
void Ex_DrawWindowFrame(GpGraphics* graphics, const Ex_RectF* inset, int32_t frameStyle,
                        uint32_t color, uint32_t) {
  static const int32_t kSquare[4] = {1, 4, 7, 11};
  static const int32_t kRounded[4] = {10, 12, 15, 18};
  static const uint32_t kAlpha[4] = {45, 25, 10, 5};
  Ex_RectF r = *inset;
  for (int i = 0; i < 4; ++i) {
    const int32_t d = frameStyle == 0 ? kSquare[i] : kRounded[i];
    Ex_DrawRoundRect(graphics, &r, d, Ex_ArgbFromColor(color, Ex_Given(kAlpha[i])), 0, 0, 0,
                     Ex_Given(1.0f));
    r.x -= 1;
    r.y -= 1;
    r.width += 2;
    r.height += 2;
  }
}

void Ex_DrawShadow(GpGraphics* graphics, Ex_RectF* rect, uint32_t color, Ex_Opt band, Ex_Opt top,
                   Ex_Opt left, Ex_Opt bottom, Ex_Opt right, Ex_Opt offset) {
  const float s = static_cast<float>(band.OrInt(100));
  const float o = static_cast<float>(offset.OrInt(6));
  Ex_RectF& r = *rect;
  r.x += o;
  r.y += o;
  const float h = static_cast<float>(static_cast<int32_t>((r.width <= s ? r.width / 2 : s) + 0.5f));
  const float v =
      static_cast<float>(static_cast<int32_t>((r.height <= s ? r.height / 2 : s) + 0.5f));
  const ARGB solid = Ex_ArgbFromColor(color, Ex_Given(255));
  const ARGB clear = Ex_ArgbFromColor(color, Ex_Given(0));
  if (top.Or(0)) {
    Ex_RectF b = {r.x - o, r.y - o, r.width, v};
    Ex_FillGradientRect(graphics, &b, solid, clear, Ex_Given(1));
  }
  if (left.Or(0)) {
    Ex_RectF b = {r.x - o, r.y - o, h, r.height};
    Ex_FillGradientRect(graphics, &b, solid, clear, Ex_Given(0));
  }
  if (bottom.Or(0)) {
    Ex_RectF b = {r.x, r.y + r.height - v, r.width, v + 1};
    Ex_FillGradientRect(graphics, &b, clear, solid, Ex_Given(1));
  }
  if (right.Or(0)) {
    Ex_RectF b = {r.x + r.width - h, r.y, h + 1, r.height};
    Ex_FillGradientRect(graphics, &b, clear, solid, Ex_Given(0));
  }
}
