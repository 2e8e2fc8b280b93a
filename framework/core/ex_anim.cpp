// Window animations.
#include "ex_anim.h"

#include "ex_bind.h"
#include "ex_canvas.h"
#include "ex_host.h"
#include "ex_repaint.h"
#include "ex_util.h"
#include "ex_winapi.h"

namespace {

#ifdef EX_TEST_SEAMS
Ex_AlphaBlendFn g_blend = &Ex_Bound_GdiAlphaBlend;
#else
constexpr Ex_AlphaBlendFn g_blend = &Ex_Bound_GdiAlphaBlend;
#endif

// Empty rectangles are dropped here, so callers need not check what clipping or shrinking leaves.
// The alpha format is 0, so one constant alpha scales all four channels, and on a cleared canvas
// the result stays premultiplied. Only the low 8 bits of alpha count; callers keep it within 0 to
// 255.
void Blend(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh,
           uint32_t alpha) {
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(alpha), 0};
  g_blend(dest, x, y, w, h, source, sx, sy, sw, sh, blend);
}

// One line or block blended from the same place of the canvas, clipped to it.
void BlendSame(HDC dest, HDC canvas, const Ex_SizeRecord& s, int x, int y, int w, int h,
               uint32_t alpha) {
  // The part left of the canvas is cut off: x -3 with w 10 becomes x 0 with w 7. A line wholly
  // outside ends with a size of zero or less, which Blend ignores.
  if (x < 0) {
    w += x;
    x = 0;
  }
  if (y < 0) {
    h += y;
    y = 0;
  }
  if (x + w > s.width) w = s.width - x;
  if (y + h > s.height) h = s.height - y;
  Blend(dest, x, y, w, h, canvas, x, y, w, h, alpha);
}

// A scratch canvas of the window's size for one animation.
struct Scratch {
  HDC dc = nullptr;
  HBITMAP dib = nullptr;
  HGDIOBJ previous = nullptr;
  void* bits = nullptr;
  Ex_SizeRecord size = {};

  explicit Scratch(const Ex_SizeRecord& s) : size(s) {
    Ex_CreateCanvas(nullptr, nullptr, s.width, s.height, dc, dib, previous, &bits);
  }
  ~Scratch() { Ex_ReleaseCanvasBitmap(nullptr, dc, dib, previous); }
  // Transparent everywhere (premultiplied zero).
  void Clear() {
    GdiFlush();
    if (bits) {
      std::memset(bits, 0,
                  static_cast<size_t>(size.width > 0 ? size.width : 1) *
                      (size.height > 0 ? size.height : 1) * 4);
    }
  }
  void Present(HWND window) { Ex_PresentLayered(window, dc, &size); }
};

// If GetWindowRect fails, the rectangle stays zero and the size is 0 x 0.
Ex_SizeRecord WindowSize(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  return Ex_SizeRecord{r.right - r.left, r.bottom - r.top};
}

// The window and its host are still there, with the canvas this animation draws from.
bool StillThere(HWND window, ControlHandle host, HDC canvasDC) {
  if (!IsWindow(window)) return false;
  Ex_HostFields* h = Ex_HostOf(host);
  // The canvas is compared too, because a message handled between frames may have replaced it, and
  // the animation would go on drawing from the old DC.
  return h && h->procedure && h->window == window && h->canvasDC == canvasDC;
}

// Looks the host up again instead of taking a pointer, as it may have gone during the animation.
void SetBusy(ControlHandle host, uint32_t busy) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (h) h->busy = busy;
}

// Between two frames: sleep, then the pending messages. False when the
// window went away meanwhile.
bool BetweenFrames(HWND window, ControlHandle host, HDC canvasDC, DWORD sleep) {
  // The check comes last because the messages just dispatched can destroy the window or its host.
  Sleep(sleep);
  Ex_ProcessPendingMessages();
  return StillThere(window, host, canvasDC);
}

}  // namespace

bool Ex_ProcessPendingMessages() {
  MSG msg;
  while (Ex_PeekWindowMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    TranslateMessage(&msg);
    Ex_DispatchWindowMessage(&msg);
  }
  return true;
}

bool Ex_RunModalLoop(HWND window) {
  MSG msg;
  while (IsWindow(window)) {
    const BOOL got = Ex_GetWindowMessage(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      if (IsWindow(window)) DestroyWindow(window);
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    TranslateMessage(&msg);
    Ex_DispatchWindowMessage(&msg);
  }
  return true;
}

#ifdef EX_TEST_SEAMS
Ex_AlphaBlendFn Ex_SetAnimationBlend(Ex_AlphaBlendFn blend) {
  Ex_AlphaBlendFn previous = g_blend;
  g_blend = blend ? blend : &Ex_Bound_GdiAlphaBlend;
  return previous;
}
#endif

bool Ex_HostAnimating(ControlHandle host) {
  Ex_HostFields* h = Ex_HostOf(host);
  return h && h->extra && (h->extra->showing || h->extra->closing);
}

void Ex_DrawShowFrame(HWND, HDC canvasDC, HDC scratchDC, const Ex_SizeRecord* size, uint32_t alpha,
                      int32_t e, uint32_t effect) {
  const Ex_SizeRecord& s = *size;
  const int W = s.width, H = s.height;
  switch (effect) {
    case EX_ANIM_LEFT:
      BlendSame(scratchDC, canvasDC, s, 0, 0, e, H, alpha);
      break;
    case EX_ANIM_RIGHT:
      BlendSame(scratchDC, canvasDC, s, W - e, 0, e, H, alpha);
      break;
    case EX_ANIM_TOP:
      BlendSame(scratchDC, canvasDC, s, 0, 0, W, e, alpha);
      break;
    default:
      BlendSame(scratchDC, canvasDC, s, 0, H - e, W, e, alpha);
      break;
  }
  // The soft edge beyond the block; lines outside the canvas are left out.
  for (int i = 1; i <= 100; ++i) {
    const uint32_t a = static_cast<uint32_t>(alpha / 100.0 * (100 - i + 1));
    switch (effect) {
      case EX_ANIM_LEFT:
        BlendSame(scratchDC, canvasDC, s, e + i - 1, 0, 1, H, a);
        break;
      case EX_ANIM_RIGHT:
        BlendSame(scratchDC, canvasDC, s, W - e - (i - 1), 0, 1, H, a);
        break;
      case EX_ANIM_TOP:
        BlendSame(scratchDC, canvasDC, s, 0, e + i - 1, W, 1, a);
        break;
      default:
        BlendSame(scratchDC, canvasDC, s, 0, H - e - (i - 1), W, 1, a);
        break;
    }
  }
}

void Ex_DrawCloseFrame(HWND window, HDC canvasDC, HDC scratchDC, const Ex_SizeRecord* size,
                       uint32_t alpha, int32_t e, uint32_t effect) {
  const Ex_SizeRecord& s = *size;
  const int W = s.width, H = s.height;
  const bool columns = effect == EX_ANIM_LEFT || effect == EX_ANIM_RIGHT;
  const int n = (columns ? W : H) - e;
  // Lines 1 to n - 101 all carry the frame alpha: one block does the same.
  const int solid = n - 101;
  if (solid > 0) {
    switch (effect) {
      case EX_ANIM_LEFT:
        BlendSame(scratchDC, canvasDC, s, W - solid, 0, solid, H, alpha);
        break;
      case EX_ANIM_RIGHT:
        BlendSame(scratchDC, canvasDC, s, 1, 0, solid, H, alpha);
        break;
      case EX_ANIM_TOP:
        BlendSame(scratchDC, canvasDC, s, 0, H - solid, W, solid, alpha);
        break;
      default:
        BlendSame(scratchDC, canvasDC, s, 0, 1, W, solid, alpha);
        break;
    }
  }
  for (int i = solid > 0 ? solid + 1 : 1; i <= n; ++i) {
    const uint32_t a = i < n - 100 ? alpha : static_cast<uint32_t>(alpha / 100.0 * (n - i));
    switch (effect) {
      case EX_ANIM_LEFT:
        BlendSame(scratchDC, canvasDC, s, W - i, 0, 1, H, a);
        break;
      case EX_ANIM_RIGHT:
        BlendSame(scratchDC, canvasDC, s, i, 0, 1, H, a);
        break;
      case EX_ANIM_TOP:
        BlendSame(scratchDC, canvasDC, s, 0, H - i, W, 1, a);
        break;
      default:
        BlendSame(scratchDC, canvasDC, s, 0, i, W, 1, a);
        break;
    }
  }
  Ex_PresentLayered(window, scratchDC, size);
}

void Ex_AnimateShow(HWND window, HDC canvasDC, int32_t alpha, uint32_t effect, uint32_t blur,
                    int32_t frameStyle, uint32_t duration) {
  const ControlHandle host = Ex_GetWindowHost(window);
  Ex_HostFields* h = Ex_HostOf(host);
  // No show over a close under way: the close ends by destroying the window,
  // and both would present their frames into the same layered window.
  if (!h || !h->extra || h->extra->closing) return;
  const Ex_SizeRecord S = WindowSize(window);
  const int W = S.width, H = S.height;
  const bool layered = alpha != -1;
  if (!layered) {
    Ex_SetWindowStyle(window, WS_EX_LAYERED, true);
    Ex_SetFrameRegion(window, W, H, frameStyle != 0 ? 1 : 0);
  }
  h->busy = 1;
  h->extra->showing = 1;
  bool alive = true;
  {
    Scratch scratch(S);
    scratch.Clear();
    scratch.Present(window);
    ShowWindow(window, SW_SHOWNORMAL);
    const uint32_t step = 255 / 10;
    if (blur) Ex_EnableBlurBehind(window, 0, 0, 0, 0, 6, frameStyle, alpha);
    const DWORD pause = duration / 10;

    for (int j = 1; j <= 10 && alive; ++j) {
      const uint32_t a = step * (j - 1);
      scratch.Clear();
      DWORD sleep = pause;
      if (effect == EX_ANIM_FADE) {
        Blend(scratch.dc, 0, 0, W, H, canvasDC, 0, 0, W, H, a);
      } else if (effect == EX_ANIM_CENTRE) {
        const int dx = static_cast<int>(W * 0.1 / 10), dy = static_cast<int>(H * 0.1 / 10);
        const int k = 10 - j;
        Blend(scratch.dc, dx * k, dy * k, W - 2 * dx * k, H - 2 * dy * k, canvasDC, 0, 0, W, H, a);
        sleep = static_cast<DWORD>(11 - j);
      } else {
        const int stepSize = (effect == EX_ANIM_LEFT || effect == EX_ANIM_RIGHT) ? W / 10 : H / 10;
        Ex_DrawShowFrame(window, canvasDC, scratch.dc, &S, a, stepSize * (j - 1), effect);
      }
      scratch.Present(window);
      alive = BetweenFrames(window, host, canvasDC, sleep);
    }
    if (alive) {
      scratch.Clear();
      Blend(scratch.dc, 0, 0, W, H, canvasDC, 0, 0, W, H, 255);
      scratch.Present(window);
      if (blur) Ex_BlurBehindFrame(window, W, H, frameStyle, alpha);
    }
  }
  h = Ex_HostOf(host);
  const bool attached = IsWindow(window) && h && h->procedure && h->window == window;
  if (!attached) return;
  if (!layered) Ex_ClearWindowStyle(window, WS_EX_LAYERED, true);
  h->extra->showing = 0;
  h->busy = h->extra->closing ? 1 : 0;
}

void Ex_AnimateClose(HWND window, HDC canvasDC, int32_t alpha, uint32_t effect, uint32_t blur,
                     int32_t frameStyle) {
  if (effect == EX_ANIM_NONE) return;
  const ControlHandle host = Ex_GetWindowHost(window);
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h || !h->extra) return;
  if (blur) Ex_EnableBlurBehind(window, 0, 0, 0, 0, 6, frameStyle, alpha);
  const Ex_SizeRecord S = WindowSize(window);
  const int W = S.width, H = S.height;
  h->extra->closing = 1;
  Scratch scratch(S);
  scratch.Clear();
  Blend(scratch.dc, 0, 0, W, H, canvasDC, 0, 0, W, H, 255);
  if (alpha == -1) Ex_SetWindowStyle(window, WS_EX_LAYERED, true);
  scratch.Present(window);
  h->busy = 1;
  const uint32_t step = 255 / 15;
  bool alive = true;

  if (effect == EX_ANIM_FADE) {
    for (int j = 1; j <= 15 && alive; ++j) {
      scratch.Clear();
      Blend(scratch.dc, 0, 0, W, H, canvasDC, 0, 0, W, H, 255 - step * j);
      scratch.Present(window);
      alive = BetweenFrames(window, host, canvasDC, 10);
    }
  } else if (effect == EX_ANIM_ZOOM_OUT) {
    int c = 0;
    for (int j = 1; j <= 20 && alive; ++j) {
      const uint32_t a = 255 - 12 * j;
      const double f = 1.5 * j;
      scratch.Clear();
      if (f - 5 <= 1e-07) {
        Blend(scratch.dc, static_cast<int>(-f / 2), static_cast<int>(-f / 2),
              static_cast<int>(W + f), static_cast<int>(H + f), canvasDC, 0, 0, W, H, a);
      } else {
        Blend(scratch.dc, c / 2 - 5, c / 2 - 5, W + 10 - c, H + 10 - c, canvasDC, 0, 0, W, H, a);
        c += 2;
      }
      scratch.Present(window);
      alive = BetweenFrames(window, host, canvasDC, static_cast<DWORD>(16 - j > 10 ? 16 - j : 10));
    }
  } else if (effect == EX_ANIM_CENTRE) {
    const int dx = static_cast<int>(W * 0.1 / 15), dy = static_cast<int>(H * 0.1 / 15);
    for (int j = 1; j <= 15 && alive; ++j) {
      const int k = j - 1;
      scratch.Clear();
      Blend(scratch.dc, dx * k, dy * k, W - 2 * dx * k, H - 2 * dy * k, canvasDC, 0, 0, W, H,
            255 - step * j);
      scratch.Present(window);
      alive = BetweenFrames(window, host, canvasDC, static_cast<DWORD>(13 - j > 1 ? 13 - j : 1));
    }
  } else {
    const int stepSize = (effect == EX_ANIM_LEFT || effect == EX_ANIM_RIGHT) ? W / 15 : H / 15;
    for (int j = 1; j <= 15 && alive; ++j) {
      scratch.Clear();
      Ex_DrawCloseFrame(window, canvasDC, scratch.dc, &S, 255 - step * j, stepSize * j, effect);
      alive = BetweenFrames(window, host, canvasDC, 8);
    }
  }
  if (!IsWindow(window)) return;
  // The window is now invisible; the window procedure hides and destroys it.
  scratch.Clear();
  scratch.Present(window);
  SetBusy(host, 0);
}

namespace Ex_Host {

uint32_t __stdcall ShowAnimated(ControlHandle host, uint32_t effect, Ex_Opt duration) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h || !h->procedure) return 0;
  Ex_ProcessPendingMessages();
  h = Ex_HostOf(host);
  if (!h || !h->procedure) return 0;
  HWND window = h->window;
  const int W = h->size->width, H = h->size->height;
  if (effect == EX_ANIM_NONE) {
    if (h->blur) Ex_BlurBehindFrame(window, W, H, h->frameStyle, h->alpha);
    return ShowWindow(window, SW_SHOWNORMAL);
  }
  Ex_AnimateShow(window, h->canvasDC, h->alpha, effect, h->blur, h->frameStyle, duration.Or(200));
  h = Ex_HostOf(host);
  if (!h || !h->procedure || !IsWindow(window)) return 0;
  PresentRect(host, EX_NONE);
  return RedrawWindow(window, nullptr, nullptr,
                      RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// The optional rect carries a pointer to an Ex_RectF as a number; when absent or 0, the whole
// window is presented.
uint32_t __stdcall PresentRect(ControlHandle host, Ex_Opt rect) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h || !h->size) return 0;
  Ex_RectF whole = {0, 0, static_cast<float>(h->size->width), static_cast<float>(h->size->height)};
  const Ex_RectF* r = rect.IsGiven() && rect.value
                          ? reinterpret_cast<const Ex_RectF*>(static_cast<uintptr_t>(rect.value))
                          : &whole;
  return Ex_PresentCanvas(h->window, host, r, 255);
}

void __stdcall FadeInTimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
  const ControlHandle host = static_cast<ControlHandle>(id);
  // The timer carries the host's handle; a window whose host is another (or none) stops it.
  if (Ex_GetWindowHost(window) != host) {
    KillTimer(window, id);
    return;
  }
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h || !h->procedure) {
    KillTimer(window, id);
    return;
  }
  const int W = h->size->width, H = h->size->height;
  const bool layered = h->alpha != -1;
  HDC target = h->windowDC;
  if (layered && h->fadeDC) {
    Ex_PresentLayered(window, h->fadeDC, h->size);
    target = h->fadeDC;
  }
  h->fadeAlpha += EX_FADE_STEP;
  if (h->fadeAlpha > 255) h->fadeAlpha = 255;
  Blend(target, 0, 0, W, H, h->canvasDC, 0, 0, W, H, static_cast<uint32_t>(h->fadeAlpha));
  if (h->fadeAlpha < 255) return;
  KillTimer(window, id);
  Ex_ReleaseCanvasBitmap(window, h->fadeDC, h->fadeDib, h->fadePrevious);
  if (layered) Ex_PresentLayered(window, h->canvasDC, h->size);
  h->busy = Ex_HostAnimating(host) ? 1 : 0;
}

}  // namespace Ex_Host
