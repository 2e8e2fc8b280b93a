// The control paint cycle: snapshot, clearing, showing the new look at once
// or through the transition timer.
#include "ex_paint.h"

#include "ex_compose.h"
#include "ex_host_blocks.h"
#include "ex_host_fields.h"
#include "ex_util.h"
#ifdef EX_OLDER_FORM
#include "ex_legacy_render.h"
#endif

namespace {
// Runs the cycle by which a control renews its bitmap and gets it onto the host window. Beginning
// a full paint can save the old look as a snapshot and clears the bitmap; ending it either
// invalidates the window or starts a timer whose ticks compose the steps between the two looks. A
// transition needs both animFrames and animInterval to be nonzero. animFrame counts its progress
// from 0 up to animFrames, and the timer procedure drops the snapshot at the end. The remaining
// functions answer questions about the host, the focus cue and the background.
bool TransitionConfigured(const Ex_ControlFields* c) {
  return c->animFrames != 0 && c->animInterval != 0;
}
}  // namespace

Ex_RectF Ex_ControlClientRect(ControlHandle control) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c || !c->bounds) return {0, 0, 0, 0};
  return {0, 0, c->bounds->width, c->bounds->height};
}

GpGraphics* Ex_GetHostGraphics(ControlHandle host) {
  Ex_HostFields* h = Ex_HostOf(host);
  return h ? static_cast<GpGraphics*>(h->canvasGraphics) : nullptr;
}

ControlHandle Ex_GetFocusCueControl(ControlHandle host) {
  Ex_HostFields* h = Ex_HostOf(host);
  return h ? h->focusCue : 0;
}

bool Ex_IsFocusCue(ControlHandle control) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  return c && c->host && Ex_GetFocusCueControl(c->host) == control;
}

// Setting it again for the same window and identifier replaces the running timer. The transition
// timer uses the handle plus 1, so the two timers of one control do not clash.
UINT_PTR Ex_StartTimer(HWND window, ControlHandle identifier, uint32_t interval) {
  return SetTimer(window, identifier, interval, nullptr);
}

uint32_t Ex_InitPaintContext(ControlHandle control, Ex_PaintContext* context,
                             const Ex_RectF* clip) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  // The checks come before the first write, so a refused context stays as it was. The full field
  // is left to the caller.
  if (!c || !context || c->window == nullptr || c->host == 0) return 0;
  Ex_HostFields* h = Ex_HostOf(c->host);
  if (!h) return 0;
  context->window = c->window;
  context->graphics = c->graphics;
  context->clip = clip ? *clip : Ex_ControlClientRect(control);
  context->handles[0] = c->host;
  context->handles[1] = reinterpret_cast<uintptr_t>(h->windowDC);
  context->handles[2] = reinterpret_cast<uintptr_t>(h->canvasDC);
  context->handles[3] = reinterpret_cast<uintptr_t>(h->canvasGraphics);
  context->handles[4] = reinterpret_cast<uintptr_t>(c->bitmap);
  context->handles[5] = 0;
  return 1;
}

uint32_t Ex_BeginControlPaint(ControlHandle control, Ex_PaintContext* context, const Ex_RectF* clip,
                              uint32_t full) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c || !c->bounds) return 0;
  const Ex_RectF area = clip ? *clip : Ex_ControlClientRect(control);
  if (!Ex_InitPaintContext(control, context, &area)) return 0;
  context->full = full;
  // A partial paint skips all of this: it keeps the bitmap's pixels and leaves a running
  // transition alone.
  if (full) {
    if (c->snapshot) GdipDisposeImage(c->snapshot);
    c->snapshot = nullptr;
    Ex_HostFields* h = Ex_HostOf(c->host);
    if (h && h->busy == 0 && TransitionConfigured(c)) {
      // A transition still under way is shown finished, and the look of this
      // moment becomes the old look of the next one.
      KillTimer(c->window, control + 1);
      c->animFrame = c->animFrames;
      Ex_RedrawHostRect(c->window, c->bounds, c->host, static_cast<GpGraphics*>(h->canvasGraphics),
                        1);
      if (c->bitmap) {
        GpBitmap* snapshot = nullptr;
        // The copy has to be taken before the clearing below. If it fails, the snapshot stays null
        // and the paint goes on.
        if (GdipCloneBitmapArea(area.x, area.y, area.width, area.height, PixelFormat32bppARGB,
                                c->bitmap, &snapshot) == Gdiplus::Ok) {
          c->snapshot = snapshot;
        }
      }
    }
    if (c->graphics) {
      GdipSetClipRect(c->graphics, area.x, area.y, area.width, area.height,
                      Gdiplus::CombineModeReplace);
      GdipGraphicsClear(c->graphics, 0);
      GdipResetClip(c->graphics);
    }
  }
  Ex_ControlHooks::BeforePaint(control, context);
  return 1;
}

uint32_t Ex_EndControlPaint(ControlHandle control, Ex_PaintContext* context) {
  // The hook runs before the early returns, so partial paints and hidden controls get it too.
  uint32_t result = Ex_ControlHooks::AfterPaint(control, context);
  if (!context || !context->full) return result;
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c || !c->bounds) return 0;
  if (c->redraw == 0 || c->visible == 0) return 0;
#ifdef EX_OLDER_FORM
  // The older painters hand a finished look to the host through the older
  // redraw notice (the transition timer stays the paint cycle's own).
  if (c->animInterval == 0) return Ex_NotifyControlRedraw(control, c->host);
#endif
  if (!TransitionConfigured(c)) return Ex_SendInvalidate(c->window, *c->bounds, EX_REDRAW_APPEND);
  c->animFrame = 0;
  Ex_DispatchControlMessage(control, EXM_ANIMATIONSTART, 0, 0);
  // A handler of the start message may have destroyed the control, so the pointer is fetched again
  // and checked before the timer is armed.
  c = Ex_ControlOf(control);
  if (!c || c->self != control) return 0;
  return static_cast<uint32_t>(
      SetTimer(c->window, control + 1, c->animInterval,
               reinterpret_cast<TIMERPROC>(Ex_GetSlot(control, EX_CONTROL_SLOT_ANIMTIMER))));
}

void __stdcall Ex_Control::AnimTimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
  const ControlHandle control = id - 1;
  if (!Ex_IsLiveControl(control)) {
    KillTimer(window, id);  // the control went away without stopping its timer
    return;
  }
  Ex_ControlFields* c = Ex_ControlOf(control);
  // With 5 frames the ticks compose steps 1 to 5; the fifth reaches the limit and ends the
  // transition.
  c->animFrame += 1;
  Ex_RedrawHostRect(c->window, c->bounds, c->host, Ex_GetHostGraphics(c->host), 1);
  if (c->animFrame >= c->animFrames) {
    // Timer, snapshot and counter are put away before the end message goes out, so a handler that
    // repaints can start a new transition without this one undoing it.
    KillTimer(window, id);
    if (c->snapshot) GdipDisposeImage(c->snapshot);
    c->snapshot = nullptr;
    c->animFrame = 0;
    Ex_DispatchControlMessage(control, EXM_ANIMATIONEND, 0, 0);
    // The slides place their last frame by a whole-pixel step that need not
    // add up to the control's size: compose the finished look once more.
    c = Ex_ControlOf(control);
    // animFrames is 0 here when a handler of the end message switched transitions off, as the
    // picture box does.
    if (c && c->self == control && c->animFrames == 0 && c->animEffect != EX_EFFECT_CROSSFADE) {
      Ex_RedrawHostRect(c->window, c->bounds, c->host, Ex_GetHostGraphics(c->host), 1);
    }
  }
}

bool Ex_TransitionStarted(ControlHandle control) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  // Inferred from the fields, not recorded: animFrame is 0 until the first tick but also at rest,
  // so the answer only means something right after a full paint.
  return c && c->window && c->animFrames != 0 && c->animInterval != 0 && c->animFrame == 0 &&
         c->redraw != 0 && c->visible != 0;
}

bool Ex_IsControlBackgroundDark(ControlHandle control) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c || !c->bounds) return false;
  Ex_HostFields* h = Ex_HostOf(c->host);
  if (!h || !h->backDib) return false;
  DIBSECTION dib = {};
  // GetObjectW fills a whole DIBSECTION only for a DIB section; for another kind of bitmap it
  // returns a smaller size and there are no bits to read.
  if (GetObjectW(h->backDib, sizeof dib, &dib) != sizeof dib || !dib.dsBm.bmBits) return false;
  const int32_t width = dib.dsBm.bmWidth;
  const int32_t height = dib.dsBm.bmHeight;
  if (width <= 0 || height <= 0 || dib.dsBm.bmBitsPixel != 32) return false;
  // GDI may still hold batched drawing; it must reach the bitmap before its memory is read
  // directly.
  GdiFlush();
  const auto* bits = static_cast<const uint8_t*>(dib.dsBm.bmBits);
  const bool bottomUp = dib.dsBmih.biHeight > 0;
  static const double kSamples[3] = {0.2, 0.5, 0.8};
  int dark = 0;
  for (double fy : kSamples) {
    for (double fx : kSamples) {
      // With x 10 and width 100 the sampled columns are 30, 60 and 90.
      int32_t x = static_cast<int32_t>(c->bounds->x + c->bounds->width * fx);
      int32_t y = static_cast<int32_t>(c->bounds->y + c->bounds->height * fy);
      x = x < 0 ? 0 : (x >= width ? width - 1 : x);
      y = y < 0 ? 0 : (y >= height ? height - 1 : y);
      // Bottom-up rows store the top line last: with height 100, y 20 is row 79.
      const int32_t row = bottomUp ? height - 1 - y : y;
      const uint8_t* p = bits + static_cast<size_t>(row) * dib.dsBm.bmWidthBytes + x * 4;
      // Premultiplied BGRA: judge the colour, not its coverage.
      double b = p[0], g = p[1], r = p[2];
      const double a = p[3];
      // At alpha 128 a stored 64 stands for 127.5. Alpha 0 cannot be divided by, so those bytes
      // are judged as they are.
      if (a > 0 && a < 255) {
        b = b * 255 / a;
        g = g * 255 / a;
        r = r * 255 / a;
      }
      // Grey 128 counts as dark; grey 192 gives a difference of 0 and does not.
      if (0.299 * r + 0.587 * g + 0.114 * b - 192 < -EX_EPSILON) ++dark;
    }
  }
  return dark > 4;
}
