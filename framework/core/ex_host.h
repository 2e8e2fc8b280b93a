// The window host: takes over a top-level window made by Ex_CreateHostWindow,
// routes its messages to the control tree and to the application's handlers,
// owns the window's canvases, caption elements, tooltip and redraw queue.
#pragma once

#include "ex_args.h"
#include "ex_gdiplus.h"
#include "ex_host_fields.h"

// The host's slot table.
const Ex_SlotTable& Ex_HostSlots();
// Allocates a host object into the variable: zeroed fields, the size and
// nine-grid records, empty hotkey and caption-button arrays, the icon, caption
// label and redraw-queue members and the tooltip record.
void Ex_NewHost(Ex_HostFields*& variable);

// Present modes of Repaint: not at all (the caller presents), at once, or by
// a fade-in from the look before the repaint (layered windows).
enum : int32_t { EX_PRESENT_NONE = -1, EX_PRESENT_NOW = 0, EX_PRESENT_FADE = 1 };

// RefreshTooltip's text argument for "the control's own tooltip text".
inline const char* const EX_TOOLTIP_OWN_TEXT = reinterpret_cast<const char*>(-1);

namespace Ex_Host {
uint32_t __stdcall Release(ControlHandle host);
uint32_t __stdcall Clone(ControlHandle host);
uint32_t __stdcall WindowProc(ControlHandle host, uint32_t message, uint32_t wParam,
                              uint32_t lParam);
uint32_t __stdcall QueueRedraw(ControlHandle host, const Ex_RectF* rect, uint32_t mode);
// text: the tip, EX_TOOLTIP_OWN_TEXT for the control's own tooltip text; no
// control removes the tool.
uint32_t __stdcall RefreshTooltip(ControlHandle host, ControlHandle control, const char* text);
void __stdcall FadeInTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
uint32_t __stdcall HandleHotkey(ControlHandle host, uint32_t message, uint32_t character,
                                uint32_t lParam);
uint32_t __stdcall HandleKeyDown(ControlHandle host, uint32_t message, uint32_t key,
                                 uint32_t lParam);
uint32_t __stdcall Detach(ControlHandle host, HWND window);
uint32_t __stdcall HandleSize(ControlHandle host, HWND window, uint32_t wParam, uint32_t lParam);
uint32_t __stdcall SetHotkey(ControlHandle host, ControlHandle control, uint32_t character);
uint32_t __stdcall RouteMouse(ControlHandle host, uint32_t message, uint32_t wParam,
                              uint32_t lParam);
uint32_t __stdcall HandleResizeBorder(ControlHandle host, uint32_t message, uint32_t lParam);
// picture: ByteArray by reference; nineGrid: RECT by reference.
uint32_t __stdcall Attach(ControlHandle host, HWND window, Ex_Opt picture, Ex_Opt color,
                          Ex_Opt style, Ex_Opt alpha, Ex_Opt layout, Ex_Opt frameStyle, Ex_Opt keep,
                          Ex_Opt resizable, Ex_Opt dragMove, Ex_Opt softEdges, Ex_Opt blur,
                          Ex_Opt nineGrid, Ex_Opt skinSource);
uint32_t __stdcall SetDragMove(ControlHandle host, Ex_Opt value);
uint32_t __stdcall SetFrameStyle(ControlHandle host, Ex_Opt value);
// picture: ByteArray by reference. A missing present mode presents at once.
uint32_t __stdcall Repaint(ControlHandle host, Ex_Opt picture, Ex_Opt color, Ex_Opt presentMode,
                           Ex_Opt keepBitmaps);
uint32_t __stdcall LayoutCaption(ControlHandle host);
uint32_t __stdcall SetBorderColor(ControlHandle host, uint32_t color);
uint32_t __stdcall SetFocus(ControlHandle host, ControlHandle control, uint32_t cue);
// rect: Ex_RectF by reference.
uint32_t __stdcall PresentRect(ControlHandle host, Ex_Opt rect);
uint32_t __stdcall ShowAnimated(ControlHandle host, uint32_t effect, Ex_Opt duration);
uint32_t __stdcall SetCloseEffect(ControlHandle host, uint32_t effect);
uint32_t __stdcall SetCursor(ControlHandle host, uint32_t cursor, uint32_t isHandle);
uint32_t __stdcall SetOnPaint(ControlHandle host, SubroutinePtr handler);
uint32_t __stdcall SetOnMessage(ControlHandle host, SubroutinePtr handler);
uint32_t __stdcall SetOnSizeChanged(ControlHandle host, SubroutinePtr handler);
uint32_t __stdcall SetOnMouseDown(ControlHandle host, SubroutinePtr handler);
uint32_t __stdcall SetOnMouseUp(ControlHandle host, SubroutinePtr handler);
uint32_t __stdcall SetOnClick(ControlHandle host, SubroutinePtr handler);
uint32_t __stdcall SetOnDoubleClick(ControlHandle host, SubroutinePtr handler);
uint32_t __stdcall SetOnRightDown(ControlHandle host, SubroutinePtr handler);
uint32_t __stdcall SetOnRightUp(ControlHandle host, SubroutinePtr handler);
uint32_t __stdcall SetOnMouseLeave(ControlHandle host, SubroutinePtr handler);
uint32_t __stdcall SetOnMouseEnter(ControlHandle host, SubroutinePtr handler);
uint32_t __stdcall SetOnFocusGained(ControlHandle host, SubroutinePtr handler);
uint32_t __stdcall SetOnFocusLost(ControlHandle host, SubroutinePtr handler);
}  // namespace Ex_Host

// ---------------------------------------------------------------------------
// Named arguments of the host's operations (see ex_args.h): each struct lists
// the slot's optional arguments in their order, and the named function
// forwards them to the slot unchanged.

struct Ex_AttachArgs {
  Ex_Arg<ByteArray*> picture;  // the background picture's bytes; empty: none
  Ex_Arg<int32_t> color;       // background colour (BGR); -1: the picture's average
  Ex_Arg<uint32_t> style;      // EX_HOST_* bits; not given: EX_HOST_COMPLETE
  Ex_Arg<int32_t> alpha;       // window alpha; not given: not layered
  Ex_Arg<int32_t> layout;      // background picture layout 0, 1 or 2
  Ex_Arg<int32_t> frameStyle;  // 0 square, 1 plain, others rounded (default 7)
  Ex_Arg<uint32_t> keep;
  Ex_Arg<uint32_t> resizable;  // not given: whether the window has WS_THICKFRAME
  Ex_Arg<uint32_t> dragMove;   // default 1
  Ex_Arg<uint32_t> softEdges;  // default 1
  Ex_Arg<uint32_t> blur;       // not given: on for Windows 6.x
  Ex_Arg<const RECT*> nineGrid;
  Ex_Arg<HWND> skinSource;
};
inline uint32_t Ex_AttachHost(ControlHandle host, HWND window, const Ex_AttachArgs& a = {}) {
  return Ex_Host::Attach(host, window, a.picture, a.color, a.style, a.alpha, a.layout, a.frameStyle,
                         a.keep, a.resizable, a.dragMove, a.softEdges, a.blur, a.nineGrid,
                         a.skinSource);
}

struct Ex_RepaintArgs {
  Ex_Arg<ByteArray*> picture;    // a new background picture; not given: keep it
  Ex_Arg<int32_t> color;         // a new background colour; -1 or not given: keep it
  Ex_Arg<int32_t> presentMode;   // EX_PRESENT_*; not given: EX_PRESENT_NOW
  Ex_Arg<uint32_t> keepBitmaps;  // 1: controls keep their bitmaps (no refresh)
};
inline uint32_t Ex_RepaintHost(ControlHandle host, const Ex_RepaintArgs& a = {}) {
  return Ex_Host::Repaint(host, a.picture, a.color, a.presentMode, a.keepBitmaps);
}

struct Ex_ShowArgs {
  Ex_Arg<uint32_t> duration;  // milliseconds; default 200
};
inline uint32_t Ex_ShowHostAnimated(ControlHandle host, uint32_t effect,
                                    const Ex_ShowArgs& a = {}) {
  return Ex_Host::ShowAnimated(host, effect, a.duration);
}

// The window procedure that Attach installs: it finds the host through the
// window property "Ex_Wnd_Control" and enters Ex_Host::WindowProc.
LRESULT CALLBACK Ex_HostWindowEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Window helpers.
char* Ex_GetWindowText(HWND window);  // caller frees with Ex_FreeText
void Ex_SetWindowStyle(HWND window, uint32_t bit, bool extended);
uint32_t Ex_ClearWindowStyle(HWND window, uint32_t bit, bool extended);
bool Ex_HasWindowStyle(HWND window, uint32_t bit, bool extended);

// Whether the control is part of the host's control tree (top-level controls
// and all their descendants). Compares handles only: an unknown value is never
// dereferenced.
bool Ex_HostOwnsControl(ControlHandle host, ControlHandle control);
