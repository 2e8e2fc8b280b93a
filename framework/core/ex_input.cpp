// Input routing of the window host.
#include "ex_input.h"

#include <cctype>

#include "ex_control.h"
#include "ex_host.h"
#include "ex_host_blocks.h"
#include "ex_host_caption.h"
#include "ex_util.h"
#include "ex_winapi.h"

namespace {

// Decides which control a mouse or keyboard message belongs to and tells both the control and the
// application's handlers about it. RouteMouse first offers the message to the resize border, then
// to a control holding the capture, and only then to the control found by Ex_HitTest. The fields
// hovered, pressed, capture and focused carry the state from one message to the next, so enter,
// leave, click and focus notices depend on the order in which they are updated. Keys go to the
// focused control first and then serve for Tab movement, clicks and hotkeys. Since handlers can
// end the host, it is looked up again after many dispatches.
bool IsVisible(const Ex_ControlFields* f) { return f && f->visible == 1; }
bool IsUsable(const Ex_ControlFields* f) { return f && f->visible && !f->disabled; }

// The control and every control above it are visible and enabled: a button on
// a hidden or disabled page cannot be reached.
bool IsReachable(Ex_HostFields* h, ControlHandle control) {
  ControlHandle c = control;
  for (int depth = 0; depth < 64; ++depth) {
    const Ex_ControlFields* f = Ex_ControlOf(c);
    if (!IsUsable(f)) return false;
    if (f->parent == 0 || f->parent == reinterpret_cast<ControlHandle>(h->window)) return true;
    c = f->parent;
  }
  return false;
}

void Fire(SubroutinePtr handler, HWND window, ControlHandle control, uint32_t wParam,
          uint32_t lParam) {
  // The control's type travels as the last argument; it is 0 when the control no longer exists or
  // the pointer is over none.
  Ex_CallSubroutine(handler, window, control, wParam, lParam, Ex_ControlType(control));
}

// Entry of the pointer into R, coming from control `from`.
void EnterControl(ControlHandle host, ControlHandle r, ControlHandle from, uint32_t wParam,
                  uint32_t lParam) {
  Ex_DispatchControlMessage(r, EXM_MOUSEENTER, wParam, from);
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h) return;
  Fire(h->onMouseEnter, h->window, r, wParam, lParam);
  Ex_Host::RefreshTooltip(host, r, EX_TOOLTIP_OWN_TEXT);
}

void ToggleMaximize(HWND window) {
  Ex_PostWindowMessage(window, WM_SYSCOMMAND, IsZoomed(window) ? SC_RESTORE : SC_MAXIMIZE, 0);
  Ex_SendWindowMessage(window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

ControlHandle TopLevelOf(Ex_HostFields* h, ControlHandle control) {
  ControlHandle c = control;
  // Climbs until the parent is 0 or the window itself. The limit of 64 steps ends a circular
  // chain, and a dead link or an overlong chain gives 0.
  for (int depth = 0; c && depth < 64; ++depth) {
    const Ex_ControlFields* f = Ex_ControlOf(c);
    if (!f) return 0;
    if (f->parent == 0 || f->parent == reinterpret_cast<ControlHandle>(h->window)) return c;
    c = f->parent;
  }
  return 0;
}

}  // namespace

ControlHandle Ex_HitTest(ControlHandle last, int32_t x, int32_t y) {
  // Walks from the last sibling to the first, so of two overlapping siblings the later one is hit.
  for (ControlHandle c = last; c;) {
    const Ex_ControlFields* f = Ex_ControlOf(c);
    if (!f) return 0;
    // A hidden or disabled control is passed over together with its children, and a sibling behind
    // it can be hit. The point is handed down unchanged, so child bounds use the same coordinates
    // as their parent's.
    if (f->visible == 1 && !f->disabled && f->bounds && Ex_PointInRectF(f->bounds, x, y)) {
      ControlHandle child = Ex_HitTest(f->lastChild, x, y);
      return child ? child : c;
    }
    c = f->prevSibling;
  }
  return 0;
}

uint32_t Ex_BorderZone(int32_t x, int32_t y, int32_t width, int32_t height) {
  // W - x and H - y are compared with 10 in floating point.
  const bool nearRight = static_cast<double>(width - x) - 10.0 < -EX_EPSILON;
  const bool nearBottom = static_cast<double>(height - y) - 10.0 < -EX_EPSILON;
  // Corners reach further along the edge than the side is thick: (9, 5) is the top left corner,
  // but (9, 100) in a tall window is no zone, as the left side needs x below 8.
  if (y < 8) {
    if (x < 10) return WMSZ_TOPLEFT;
    return nearRight ? WMSZ_TOPRIGHT : WMSZ_TOP;
  }
  if (!nearBottom) {
    if (x < 8) return WMSZ_LEFT;
    if (nearRight) return WMSZ_RIGHT;
    return 0;
  }
  if (x < 10) return WMSZ_BOTTOMLEFT;
  return nearRight ? WMSZ_BOTTOMRIGHT : WMSZ_BOTTOM;
}

uint32_t Ex_HitTestBorder(uint32_t lParam, int32_t width, int32_t height) {
  const uint32_t zone = Ex_BorderZone(Ex_LoWord(lParam), Ex_HiWord(lParam), width, height);
  LPCWSTR cursor = nullptr;  // a system cursor's identifier
  switch (zone) {
    case WMSZ_TOPLEFT:
    case WMSZ_BOTTOMRIGHT:
      cursor = reinterpret_cast<LPCWSTR>(IDC_SIZENWSE);
      break;
    case WMSZ_TOPRIGHT:
    case WMSZ_BOTTOMLEFT:
      cursor = reinterpret_cast<LPCWSTR>(IDC_SIZENESW);
      break;
    case WMSZ_TOP:
    case WMSZ_BOTTOM:
      cursor = reinterpret_cast<LPCWSTR>(IDC_SIZENS);
      break;
    case WMSZ_LEFT:
    case WMSZ_RIGHT:
      cursor = reinterpret_cast<LPCWSTR>(IDC_SIZEWE);
      break;
    default:
      break;
  }
  if (cursor) SetCursor(Ex_LoadSystemCursor(reinterpret_cast<uintptr_t>(cursor)));
  return zone;
}

void Ex_FocusWindow(HWND window) {
  HWND focus = GetFocus();
  if (focus == window) return;
  if (focus) Ex_SendWindowMessage(focus, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  SetFocus(window);
}

BOOL Ex_TrackMouseLeave(HWND window, DWORD flags) {
  TRACKMOUSEEVENT track = {};
  track.cbSize = sizeof track;
  track.dwFlags = flags;
  track.hwndTrack = window;
  track.dwHoverTime = 0;
  return TrackMouseEvent(&track);
}

uint32_t Ex_ControlType(ControlHandle control) {
  const Ex_ControlFields* f = Ex_ControlOf(control);
  return f ? f->type : 0;
}

ControlHandle Ex_GetParent(ControlHandle control) {
  const Ex_ControlFields* f = Ex_ControlOf(control);
  return f ? f->parent : 0;
}

RECT Ex_RectFToRect(const Ex_RectF& rect) {
  RECT r;
  r.left = static_cast<LONG>(rect.x);
  r.top = static_cast<LONG>(rect.y);
  // The far edges are summed first and cut afterwards: x = 10.6 and width = 20.6 give left 10 and
  // right 31, where cutting each part first would give 30.
  r.right = static_cast<LONG>(rect.x + rect.width);
  r.bottom = static_cast<LONG>(rect.y + rect.height);
  return r;
}

namespace Ex_Host {

uint32_t __stdcall HandleResizeBorder(ControlHandle host, uint32_t message, uint32_t lParam) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h || !h->resizable || h->capture) return 0;
  if (message != WM_MOUSEMOVE && message != WM_LBUTTONDOWN) return 0;
  if (IsZoomed(h->window)) return 0;
  const uint32_t zone = Ex_HitTestBorder(lParam, h->size->width, h->size->height);
  if (!zone) return 0;
  ControlHandle hovered = h->hovered;
  h->hovered = 0;
  if (hovered) Ex_DispatchControlMessage(hovered, EXM_MOUSELEAVE, 0, 0);
  if (message == WM_LBUTTONDOWN) {
    h = Ex_HostOf(host);
    if (h) Ex_SendWindowMessage(h->window, WM_SYSCOMMAND, SC_SIZE + zone, 0);
  }
  return 1;
}

uint32_t __stdcall RouteMouse(ControlHandle host, uint32_t message, uint32_t wParam,
                              uint32_t lParam) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h || h->busy) return 0;
  if (HandleResizeBorder(host, message, lParam)) return 0;
  h = Ex_HostOf(host);
  if (!h) return 0;
  HWND W = h->window;
  const int32_t x = Ex_LoWord(lParam), y = Ex_HiWord(lParam);

  if (h->capture) {
    const ControlHandle p = h->pressed;
    // Everything goes to the control that holds the capture, marked with its handle.
    Ex_DispatchControlMessage(p, message, p, lParam);
    if (message != WM_LBUTTONUP) return 0;
    h = Ex_HostOf(host);
    if (!h) return 0;
    const ControlHandle r = Ex_HitTest(h->lastControl, x, y);
    Fire(h->onMouseUp, W, r, wParam, lParam);
    ReleaseCapture();
    if (r == p) {
      Ex_DispatchControlMessage(p, EXM_CLICK, p, lParam);
      h = Ex_HostOf(host);
      if (h) Fire(h->onClick, W, p, wParam, lParam);
    } else if (IsVisible(Ex_ControlOf(p))) {
      Ex_DispatchControlMessage(p, EXM_MOUSELEAVE, wParam, r);
      h = Ex_HostOf(host);
      if (h) Fire(h->onMouseLeave, W, p, wParam, lParam);
      EnterControl(host, r, p, wParam, lParam);
    }
    h = Ex_HostOf(host);
    if (!h) return 0;
    h->capture = 0;
    h->pressed = 0;
    h->hovered = r;
    return 0;
  }

  const ControlHandle r = Ex_HitTest(h->lastControl, x, y);
  const ControlHandle hov = h->hovered;
  if (r != hov && IsVisible(Ex_ControlOf(hov))) {
    Ex_DispatchControlMessage(hov, EXM_MOUSELEAVE, wParam, r);
    h = Ex_HostOf(host);
    if (!h) return 0;
    Fire(h->onMouseLeave, W, hov, wParam, lParam);
  }

  switch (message) {
    case WM_LBUTTONDOWN: {
      Ex_FocusWindow(W);
      h = Ex_HostOf(host);
      if (!h) return 0;
      if (r) {
        const Ex_ControlFields* rf = Ex_ControlOf(r);
        const bool focusable = rf && rf->focusable == 1;
        const bool takes =
            Ex_DispatchControlMessage(r, EXM_PRESSQUERY, 0, 0) != EX_UNHANDLED || focusable;
        h = Ex_HostOf(host);
        if (!h) return 0;
        if (takes) {
          Fire(h->onMouseDown, W, r, wParam, lParam);
          h->capture = 1;
          h->pressed = r;
          const ControlHandle f = h->focused;
          if (focusable && f != r) {
            h->focused = r;
            h->focusCue = 0;
            Ex_DispatchControlMessage(f, EXM_FOCUSLOST, wParam, r);
            Fire(h->onFocusLost, W, f, wParam, lParam);
            Ex_DispatchControlMessage(r, EXM_FOCUSGAINED, wParam, f);
            Fire(h->onFocusGained, W, r, wParam, lParam);
          }
          if (wParam == EX_DOUBLECLICK_MARK) Fire(h->onDoubleClick, W, r, wParam, lParam);
          SetCapture(W);
        } else if (wParam == EX_DOUBLECLICK_MARK &&
                   (h->style & (EX_HOST_CAPTION | EX_HOST_MAXIMIZE)) ==
                       (EX_HOST_CAPTION | EX_HOST_MAXIMIZE) &&
                   r == Ex_HostCaptionLabel(host)) {
          ToggleMaximize(W);
        }
        h = Ex_HostOf(host);
        if (!h) return 0;
        if (!h->capture && h->dragMove) Ex_SendWindowMessage(W, WM_NCLBUTTONDOWN, HTCAPTION, 0);
      } else if (wParam == EX_DOUBLECLICK_MARK) {
        if (y < 30 && (h->style & EX_HOST_MAXIMIZE)) ToggleMaximize(W);
      } else if (h->dragMove) {
        Ex_SendWindowMessage(W, WM_NCLBUTTONDOWN, HTCAPTION, 0);
      }
      break;
    }
    case WM_RBUTTONDOWN:
      Fire(h->onRightDown, W, r, wParam, lParam);
      break;
    case WM_RBUTTONUP:
      Fire(h->onRightUp, W, r, wParam, lParam);
      break;
    case WM_MOUSEMOVE:
      if (r != hov) EnterControl(host, r, hov, wParam, lParam);
      break;
    default:
      break;
  }
  if (r) Ex_DispatchControlMessage(r, message, wParam, lParam);
  h = Ex_HostOf(host);
  if (h) h->hovered = r;
  return 0;
}

uint32_t __stdcall HandleKeyDown(ControlHandle host, uint32_t, uint32_t key, uint32_t lParam) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h) return 0;
  if (h->focused) {
    const uint32_t answer = Ex_DispatchControlMessage(h->focused, WM_KEYDOWN, key, lParam);
    if (answer != EX_UNHANDLED) return 0;
    h = Ex_HostOf(host);
    if (!h) return 0;
  }
  if (key == VK_TAB) {
    // The control after the focused one's top-level control; with nothing
    // focused, the first control itself.
    ControlHandle candidate = h->firstControl;
    if (h->focused) {
      const ControlHandle top = TopLevelOf(h, h->focused);
      if (!top) return 0;
      const Ex_ControlFields* tf = Ex_ControlOf(top);
      candidate = tf && tf->nextSibling ? tf->nextSibling : h->firstControl;
    }
    // Each top-level control at most once, wrapping from the last to the first.
    uint32_t visited = 0;
    for (ControlHandle c = candidate; c && visited < 100000; ++visited) {
      if (c == h->focused) return 0;
      const Ex_ControlFields* f = Ex_ControlOf(c);
      if (!f) return 0;
      if (f->visible && f->focusable == 1 && !f->disabled && f->type != EXT_CAPTIONBUTTON) {
        SetFocus(host, c, 1);
        return 0;
      }
      c = f->nextSibling ? f->nextSibling : h->firstControl;
      if (c == candidate) return 0;
    }
    return 0;
  }
  if (key == VK_RETURN || key == VK_SPACE) {
    const ControlHandle focused = h->focused;
    if (IsUsable(Ex_ControlOf(focused))) {
      Ex_DispatchControlMessage(focused, EXM_CLICK, 0, 0);
      h = Ex_HostOf(host);
      if (h) Fire(h->onClick, h->window, focused, 0, 0);
    }
  }
  return 0;
}

uint32_t __stdcall HandleHotkey(ControlHandle host, uint32_t, uint32_t character, uint32_t lParam) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h) return 0;
  if (h->focused) Ex_DispatchControlMessage(h->focused, WM_SYSCHAR, character, lParam);
  h = Ex_HostOf(host);
  if (!h || !h->hotkeys) return 0;
  const int wanted = std::tolower(static_cast<unsigned char>(character & 0xFF));
  for (uint32_t i = 0; i < h->hotkeys->count; ++i) {
    const Ex_HotkeyRecord record = h->hotkeys->records[i];
    if (std::tolower(static_cast<unsigned char>(record.character & 0xFF)) != wanted) continue;
    if (!IsReachable(h, record.control)) continue;
    Ex_DispatchControlMessage(record.control, EXM_CLICK, 0, 0);
    h = Ex_HostOf(host);
    if (h) Fire(h->onClick, h->window, record.control, character, lParam);
    return 1;
  }
  return 0;
}

uint32_t __stdcall SetHotkey(ControlHandle host, ControlHandle control, uint32_t character) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h || !control) return 0;
  Ex_HotkeyTable*& table = h->hotkeys;
  uint32_t count = table ? table->count : 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (table->records[i].control != control) continue;
    if (character) {
      table->records[i].character = character;
    } else {
      // Closes the gap and keeps the order: removing index 1 of 4 moves two records down, and
      // removing the last moves none.
      std::memmove(&table->records[i], &table->records[i + 1],
                   (count - i - 1) * sizeof(Ex_HotkeyRecord));
      --table->count;
    }
    return 1;
  }
  // Removing a hotkey that was not set counts as success and allocates nothing.
  if (!character) return 1;
  // The name refers to the host's own field, so the possibly moved block is stored there at once.
  table = static_cast<Ex_HotkeyTable*>(
      Ex_Realloc(table, sizeof(Ex_HotkeyTable) + count * sizeof(Ex_HotkeyRecord)));
  table->records[count] = Ex_HotkeyRecord{control, character};
  table->count = count + 1;
  return 1;
}

uint32_t __stdcall SetFocus(ControlHandle host, ControlHandle control, uint32_t cue) {
  Ex_HostFields* h = Ex_HostOf(host);
  const Ex_ControlFields* f = Ex_ControlOf(control);
  if (!h || !f) return 0;
  if (f->disabled || !f->visible || f->focusable != 1 || f->type == EXT_CAPTIONBUTTON) return 0;
  // Focusing the same control again sends no messages and returns 0, the same answer as a refusal.
  if (h->focused == control) return 0;
  const ControlHandle old = h->focused;
  h->focused = control;
  h->focusCue = 0;
  if (old) Ex_SendViaHost(old, EXM_FOCUSLOST, 0, control);
  h = Ex_HostOf(host);
  if (!h) return 0;
  // Set only after the old control was told and the host was found again; during the focus-lost
  // message there is no cue.
  if (cue) h->focusCue = control;
  Ex_SendViaHost(control, EXM_FOCUSGAINED, 0, old);
  return 1;
}

uint32_t __stdcall RefreshTooltip(ControlHandle host, ControlHandle control, const char* text) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h || !h->tooltip) return 0;
  // The tool of the control the pointer was on goes first, also when the
  // pointer is now on no control: its tip must not show where that control
  // no longer is.
  TOOLINFOA* record = h->tooltipRecord;
  Ex_SendWindowMessage(h->tooltip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(record));
  const Ex_ControlFields* f = Ex_ControlOf(control);
  if (!control || !f) return 0;
  if (text == EX_TOOLTIP_OWN_TEXT) text = f->tooltip;
  if (!text || !*text || !f->bounds) return 0;
  record->hwnd = h->window;
  record->uId = 0;
  record->rect = Ex_RectFToRect(*f->bounds);
  Ex_Free(record->lpszText);
  record->lpszText = Ex_NewText(text);
  Ex_SendWindowMessage(h->tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(record));
  Ex_SendWindowMessage(h->tooltip, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(record));
  Ex_SendWindowMessage(h->tooltip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(record));
  return 1;
}

}  // namespace Ex_Host
