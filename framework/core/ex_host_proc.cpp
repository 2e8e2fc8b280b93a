// The window procedure of a host window: the application's OnMessage first,
// then the host's own handling, the input routing, the animations and the
// framework's messages.
#include "ex_anim.h"
#include "ex_canvas.h"
#include "ex_caption_button.h"
#include "ex_control.h"
#include "ex_host.h"
#include "ex_host_blocks.h"
#include "ex_host_caption.h"
#include "ex_input.h"
#ifdef EX_OLDER_FORM
#include "ex_list.h"
#endif
#include "ex_util.h"
#include "ex_winapi.h"

LRESULT CALLBACK Ex_HostWindowEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const ControlHandle host = Ex_GetWindowHost(window);
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h || h->window != window) return Ex_DefaultWindowProc(window, message, wParam, lParam);
  return static_cast<LRESULT>(Ex_Host::WindowProc(host, message, wParam, lParam));
}

namespace {

uint32_t Default(Ex_HostFields* h, uint32_t message, uint32_t wParam, uint32_t lParam) {
  if (!h->previousProc) return Ex_DefaultWindowProc(h->window, message, wParam, lParam);
  return static_cast<uint32_t>(
      Ex_CallPreviousProc(h->previousProc, h->window, message, wParam, lParam));
}

// Default processing after handlers ran that may have detached the host.
uint32_t DefaultAfterHandlers(ControlHandle host, uint32_t message, uint32_t wParam,
                              uint32_t lParam) {
  Ex_HostFields* h = Ex_HostOf(host);
  return h ? Default(h, message, wParam, lParam) : 0;
}

// A maximised window overhangs the work area on every side by the inset of
// its frame, so that the frame's soft edge lies outside the screen.
constexpr LONG EX_MAXIMISED_OVERHANG = 7;

void MinMaxInfo(Ex_HostFields* h, MINMAXINFO* info) {
  Ex_WorkArea area = {};
  Ex_GetWorkArea(&area);
  info->ptMaxSize.x = area.width + 2 * EX_MAXIMISED_OVERHANG;
  info->ptMaxSize.y = area.height + 2 * EX_MAXIMISED_OVERHANG;
  info->ptMaxPosition.x = area.left - EX_MAXIMISED_OVERHANG;
  info->ptMaxPosition.y = area.top - EX_MAXIMISED_OVERHANG;
  if (h->style == 0) {
    info->ptMinTrackSize.x = 1 + 20;
    info->ptMinTrackSize.y = 20;
  } else {
    const auto& m = EX_CAPTION_METRICS;
    const int32_t buttons = h->captionButtons ? static_cast<int32_t>(h->captionButtons->count) : 0;
    info->ptMinTrackSize.x = 1 + m.buttonWidth * buttons +
                             ((h->style & EX_HOST_CLOSE) ? m.minCloseGap : 0) + m.minCaptionRoom;
    info->ptMinTrackSize.y = m.minHeight;
  }
}

// Clears the press and hover state the way a deactivation does.
void DropPointerState(ControlHandle host, Ex_HostFields* h, uint32_t lParam) {
  if (h->hovered) {
    ControlHandle hovered = h->hovered;
    // The field is cleared before the control is told, so a handler that re-enters the host no
    // longer finds this control as hovered.
    h->hovered = 0;
    Ex_DispatchControlMessage(hovered, EXM_MOUSELEAVE, 0, lParam);
  }
  h = Ex_HostOf(host);
  if (h && h->capture) {
    // The handle is saved because both fields must be reset before the dispatch. The pressed
    // control gets a focus-lost message rather than a click, so the interrupted press has no
    // effect as a click.
    ControlHandle pressed = h->pressed;
    h->capture = 0;
    h->pressed = 0;
    ReleaseCapture();
    Ex_DispatchControlMessage(pressed, EXM_FOCUSLOST, 0, lParam);
  }
}

// WM_ACTIVATE. Only the low word tells activation from deactivation: the
// high word is the minimised flag, set also when a minimised window loses
// the activation.
void OnActivate(ControlHandle host, Ex_HostFields* h, uint32_t wParam, uint32_t lParam) {
  if (LOWORD(wParam) != WA_INACTIVE) {
    if (h->pressed) Ex_DispatchControlMessage(h->pressed, EXM_FOCUSGAINED, wParam, lParam);
  } else {
    DropPointerState(host, h, lParam);
  }
}

// WM_CLOSE: the close animation, then the window is hidden and the default
// processing destroys it. A close already under way ignores further closes:
// its end destroys the window.
uint32_t OnClose(ControlHandle host, Ex_HostFields* h, uint32_t wParam, uint32_t lParam) {
  HWND W = h->window;
  if (h->extra && h->extra->closing) return 0;
  Ex_AnimateClose(W, h->canvasDC, h->alpha, h->closeEffect, h->blur, h->frameStyle);
  if (!IsWindow(W)) return 0;
  h = Ex_HostOf(host);
  if (!h) return 0;
  ShowWindow(W, SW_HIDE);
  const uint32_t result = Default(h, WM_CLOSE, wParam, lParam);
  // A previous procedure that did not destroy the window leaves it closable again.
  h = Ex_HostOf(host);
  if (h && h->procedure && h->extra && IsWindow(W)) h->extra->closing = 0;
  return result;
}

// WM_MOUSELEAVE: the pointer left the window. A control holding the capture
// keeps it: the release still reaches it.
void OnMouseLeave(ControlHandle host, Ex_HostFields* h, uint32_t wParam, uint32_t lParam) {
  h->trackingLeave = 0;
  if (h->capture) return;
  h->pressed = 0;
  if (!h->hovered) return;
  const ControlHandle hovered = h->hovered;
  h->hovered = 0;
  Ex_DispatchControlMessage(hovered, EXM_MOUSELEAVE, wParam, lParam);
  h = Ex_HostOf(host);
  if (h) Ex_CallSubroutine(h->onMouseLeave, h->window, hovered, 0, 0, Ex_ControlType(hovered));
}

// EXM_CALLCONTROL: runs a packed control message on the window's thread.
// Only a block the framework packed, for this very control: a control of
// this window's tree, or a stand-in of this window that waits for the call.
uint32_t OnCallControl(ControlHandle host, Ex_HostFields* h, uint32_t wParam, uint32_t lParam) {
  ControlHandle madeFor = 0;
  if (!Ex_ClaimMessageBlock(reinterpret_cast<const void*>(lParam), &madeFor)) {
    return Default(h, EXM_CALLCONTROL, wParam, lParam);
  }
  auto* block = reinterpret_cast<Ex_PackedMessage*>(lParam);
  const Ex_ControlFields* target = madeFor == wParam ? Ex_ControlOf(wParam) : nullptr;
  const bool accepted = target && (Ex_HostOwnsControl(host, wParam) ||
                                   (target->window == h->window && target->self == wParam));
  if (!accepted) {
    Ex_FreeBlock(block);
    return Default(h, EXM_CALLCONTROL, wParam, lParam);
  }
  return Ex_RunPackedControlMessage(wParam, block);
}

// EXM_INVALIDATE: queues the redraw of a rectangle the framework copied into
// a block; EX_REDRAW_NOW is answered here, the other modes go on to the
// default processing too.
uint32_t OnInvalidate(ControlHandle host, Ex_HostFields* h, uint32_t wParam, uint32_t lParam) {
  if (!Ex_ClaimMessageBlock(reinterpret_cast<const void*>(lParam))) {
    return Default(h, EXM_INVALIDATE, wParam, lParam);
  }
  auto* rect = reinterpret_cast<Ex_RectF*>(lParam);
  Ex_Host::QueueRedraw(host, rect, wParam);
  Ex_FreeBlock(rect);
  if (wParam == EX_REDRAW_NOW) return 0;
  return DefaultAfterHandlers(host, EXM_INVALIDATE, wParam, lParam);
}

// EXM_MOVED: a control of the tree moved. With lParam 1 the old and the new
// place are redrawn (not while the window is busy: its repaint covers both).
uint32_t OnMoved(ControlHandle host, Ex_HostFields* h, uint32_t wParam, uint32_t lParam) {
  if (!Ex_HostOwnsControl(host, wParam)) return Default(h, EXM_MOVED, wParam, lParam);
  Ex_DispatchControlMessage(wParam, EXM_MOVED, 0, 0);
  h = Ex_HostOf(host);
  if (!h) return 0;
  if (lParam != 1) return 1;
  if (h->busy) return 0;
  const Ex_ControlFields* control = Ex_ControlOf(wParam);
  if (control && control->prevBounds) {
    Ex_Host::QueueRedraw(host, control->prevBounds, EX_REDRAW_APPEND);
  }
  control = Ex_ControlOf(wParam);
  if (control && control->bounds) Ex_Host::QueueRedraw(host, control->bounds, EX_REDRAW_APPEND);
  return 1;
}

}  // namespace

namespace Ex_Host {

uint32_t __stdcall WindowProc(ControlHandle host, uint32_t message, uint32_t wParam,
                              uint32_t lParam) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h) return 0;
  HWND W = h->window;

  if (h->onMessage) {
    const uint32_t result = Ex_CallSubroutine(h->onMessage, W, message, wParam, lParam);
    if (result != EX_UNHANDLED) return result;
    h = Ex_HostOf(host);
    if (!h) return 0;
  }

  switch (message) {
    case WM_DESTROY:
      Detach(host, W);
      return Default(h, message, wParam, lParam);

    case WM_SIZE:
      HandleSize(host, W, wParam, lParam);
      return Default(h, message, wParam, lParam);

    case WM_ACTIVATE:
      OnActivate(host, h, wParam, lParam);
      return Default(h, message, wParam, lParam);

    case WM_SETTEXT: {
      const uint32_t result = Default(h, message, wParam, lParam);
      if ((h->style & EX_HOST_CAPTION) && result == 1 && lParam) {
        Ex_HostSetCaptionText(host, reinterpret_cast<const wchar_t*>(lParam));
      }
      return result;
    }

    case WM_PAINT:
      Ex_PaintFromCanvas(W, h->windowDC, h->canvasDC);
      return Default(h, message, wParam, lParam);

    case WM_CLOSE:
      return OnClose(host, h, wParam, lParam);

    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) == W) {
        const Ex_ControlFields* hovered = Ex_ControlOf(h->hovered);
        ::SetCursor(hovered && hovered->cursor ? hovered->cursor : h->cursor);
        return 1;
      }
      return Default(h, message, wParam, lParam);

    case WM_GETMINMAXINFO:
      MinMaxInfo(h, reinterpret_cast<MINMAXINFO*>(lParam));
      return 0;

    case WM_STYLECHANGED:
      Ex_ClearWindowStyle(W, WS_DLGFRAME, false);
      Ex_ClearWindowStyle(W, WS_BORDER, false);
      return Default(h, message, wParam, lParam);

    case WM_NCCALCSIZE:
      if (wParam == TRUE) return 1;  // the whole window is client area
      return Default(h, message, wParam, lParam);

    case WM_NCACTIVATE:
      return 1;

    case WM_TIMER:
      // Plain timers carry a control's handle; only live controls of this host get them.
      if (Ex_HostOwnsControl(host, wParam)) {
        Ex_DispatchControlMessage(wParam, WM_TIMER, wParam, lParam);
      }
      return DefaultAfterHandlers(host, message, wParam, lParam);

    case WM_SYSCHAR:
      if (HandleHotkey(host, message, wParam, lParam)) return 0;
      return DefaultAfterHandlers(host, message, wParam, lParam);

    case WM_KEYDOWN:
      HandleKeyDown(host, message, wParam, lParam);
      return DefaultAfterHandlers(host, message, wParam, lParam);

    case WM_IME_COMPOSITION:
      // A control that answers 0 took the result string itself: default
      // processing would turn it into WM_CHAR and type it a second time.
      if (h->focused && Ex_DispatchControlMessage(h->focused, message, wParam, lParam) == 0) {
        return 0;
      }
      return DefaultAfterHandlers(host, message, wParam, lParam);

    case WM_KEYUP:
    case WM_CHAR:
    case WM_MOUSEWHEEL:
    case WM_COMMAND:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      if (h->focused) Ex_DispatchControlMessage(h->focused, message, wParam, lParam);
      return DefaultAfterHandlers(host, message, wParam, lParam);

    case WM_MOUSEMOVE:
      if (!(h->trackingLeave & 1)) h->trackingLeave = Ex_TrackMouseLeave(W, TME_LEAVE) ? 1 : 0;
      RouteMouse(host, message, wParam, lParam);
      return DefaultAfterHandlers(host, message, wParam, lParam);

    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      RouteMouse(host, message, wParam, lParam);
      return DefaultAfterHandlers(host, message, wParam, lParam);

    case WM_LBUTTONDBLCLK:
      // Controls see a double click only as a marked press.
      Ex_SendWindowMessage(W, WM_LBUTTONDOWN, EX_DOUBLECLICK_MARK, lParam);
      return 0;

    case WM_MOUSELEAVE:
      OnMouseLeave(host, h, wParam, lParam);
      return DefaultAfterHandlers(host, message, wParam, lParam);

    case EXM_CALLCONTROL:
      return OnCallControl(host, h, wParam, lParam);

    case EXM_SETHOTKEY:
      if (!Ex_HostOwnsControl(host, wParam)) return Default(h, message, wParam, lParam);
      return SetHotkey(host, wParam, lParam);

    case EXM_FOCUSGAINED:
      if (lParam && Ex_HostOwnsControl(host, lParam)) SetFocus(host, lParam, 0);
      return DefaultAfterHandlers(host, message, wParam, lParam);

    case EXM_PRESENT:
      PresentRect(host, EX_NONE);
      return Default(h, message, wParam, lParam);

    case EXM_INVALIDATE:
      return OnInvalidate(host, h, wParam, lParam);

    case EXM_MOVED:
      return OnMoved(host, h, wParam, lParam);

#ifdef EX_OLDER_FORM
    case EXM_PAINTREQUEST:
      if (!Ex_HostOwnsControl(host, wParam)) return Default(h, message, wParam, lParam);
      Ex_DispatchControlMessage(wParam, WM_PAINT, 0, 0);
      return 0;

    case EXM_SYNCSCROLLBARS:
      if (!Ex_HostOwnsControl(host, wParam) || Ex_ControlType(wParam) != EXT_LIST) {
        return Default(h, message, wParam, lParam);
      }
      return Ex_CallSlot(wParam, EX_LIST_SLOT_SYNCSCROLLBARS);
#endif

    default:
      return Default(h, message, wParam, lParam);
  }
}

}  // namespace Ex_Host
