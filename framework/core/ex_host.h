// The window host: takes over a top-level window made by Ex_CreateHostWindow,
// routes its messages to the control tree and to the application's handlers,
// owns the window's canvases, caption elements, tooltip and redraw queue.
#pragma once

#include "ex_gdiplus.h"
#include "ex_object.h"

#include <commctrl.h>

struct Ex_RedrawQueueFields;
struct Ex_PictureFields;
struct Ex_LabelFields;

// Size record of a host (field 34): the window's width and height.
struct Ex_SizeRecord {
  int32_t width;
  int32_t height;
};

// A counted array of object variables (caption buttons) or hotkey records.
// The ControlHandle of an element is the address of its entry.
struct Ex_HandleArray {
  uint32_t count;
  uintptr_t items[1];
};
struct Ex_HotkeyRecord {
  ControlHandle control;
  uint32_t character;
};
struct Ex_HotkeyTable {
  uint32_t count;
  Ex_HotkeyRecord records[1];
};

// Per-host state that the field table has no place for; lives in field 20.
struct Ex_HostPrivate {
  void* canvasBitmap;  // GDI+ bitmap over the window canvas's DIB bits
  void* canvasBits;    // those bits (bottom-up, premultiplied BGRA)
  uint32_t closing;    // 1 while the close animation runs
  uint32_t showing;    // 1 while a show animation runs
  uint32_t borrowed;   // 1 while field 19 is the skin-source host's picture
};

struct Ex_HostFields {
  const uintptr_t* vtable;         // 0
  HWND window;                     // 1
  ControlHandle self;              // 2
  WNDPROC previousProc;            // 3
  uintptr_t procedure;             // 4  the procedure installed on the window (0 = detached)
  ControlHandle focused;           // 5
  ControlHandle hovered;           // 6
  ControlHandle pressed;           // 7
  uint32_t capture;                // 8
  uint32_t busy;                   // 9
  HDC windowDC;                    // 10
  HDC canvasDC;                    // 11
  HBITMAP canvasDib;               // 12
  HGDIOBJ canvasPrevious;          // 13
  void* canvasGraphics;            // 14 GpGraphics*
  HDC backDC;                      // 15
  HWND skinSource;                 // 16
  HBITMAP backDib;                 // 17
  HGDIOBJ backPrevious;            // 18
  void* picture;                   // 19 GpBitmap*
  Ex_HostPrivate* extra;           // 20
  uint32_t backColor;              // 21 BGR
  ControlHandle firstControl;      // 22
  ControlHandle lastControl;       // 23
  uint32_t style;                  // 24
  HWND tooltip;                    // 25
  int32_t frameStyle;              // 26
  int32_t alpha;                   // 27 -1 = not layered
  int32_t layout;                  // 28
  int32_t borderColor;             // 29 -1 = black
  uint32_t resizable;              // 30
  uint32_t dragMove;               // 31
  uint32_t softEdges;              // 32
  uint32_t closeEffect;            // 33
  Ex_SizeRecord* size;             // 34
  void* clipRegion;                // 35 GpRegion*
  ControlHandle focusCue;          // 36
  uint32_t blur;                   // 37
  uint32_t keepValue;              // 38
  HCURSOR cursor;                  // 39
  RECT* nineGrid;                  // 40
  HDC fadeDC;                      // 41
  HBITMAP fadeDib;                 // 42
  HGDIOBJ fadePrevious;            // 43
  int32_t fadeAlpha;               // 44
  uint32_t trackingLeave;          // 45
  Ex_HotkeyTable* hotkeys;         // 46
  Ex_HandleArray* captionButtons;  // 47
  Ex_PictureFields* icon;          // 48 Ex_Picture object
  Ex_LabelFields* captionLabel;    // 49 Ex_Label object
  Ex_RedrawQueueFields* queue;     // 50
  TOOLINFOA* tooltipRecord;        // 51
  SubroutinePtr onPaint;           // 52
  SubroutinePtr onMessage;         // 53
  SubroutinePtr onMouseDown;       // 54
  SubroutinePtr onMouseUp;         // 55
  SubroutinePtr onClick;           // 56
  SubroutinePtr onDoubleClick;     // 57
  SubroutinePtr onRightDown;       // 58
  SubroutinePtr onRightUp;         // 59
  SubroutinePtr onMouseEnter;      // 60
  SubroutinePtr onMouseLeave;      // 61
  SubroutinePtr onFocusGained;     // 62
  SubroutinePtr onFocusLost;       // 63
  SubroutinePtr onSizeChanged;     // 64
};

// Style bits of a host (field 24).
enum : uint32_t {
  EX_HOST_ICON = 1,
  EX_HOST_CAPTION = 2,
  EX_HOST_CLOSE = 4,
  EX_HOST_MAXIMIZE = 8,
  EX_HOST_MINIMIZE = 16,
  EX_HOST_SOFT_FRAME = 512,
  EX_HOST_COMPLETE = 1024,
};

// Slots of Ex_Host.
enum : uint32_t {
  EX_HOST_SLOT_WINDOWPROC = 2,
  EX_HOST_SLOT_QUEUEREDRAW = 3,
  EX_HOST_SLOT_REFRESHTOOLTIP = 4,
  EX_HOST_SLOT_FADEINTIMER = 5,
  EX_HOST_SLOT_HOTKEY = 6,
  EX_HOST_SLOT_KEYDOWN = 7,
  EX_HOST_SLOT_DETACH = 8,
  EX_HOST_SLOT_SIZE = 9,
  EX_HOST_SLOT_SETHOTKEY = 10,
  EX_HOST_SLOT_ROUTEMOUSE = 11,
  EX_HOST_SLOT_RESIZEBORDER = 12,
  EX_HOST_SLOT_ATTACH = 13,
  EX_HOST_SLOT_REPAINT = 16,
  EX_HOST_SLOT_LAYOUTCAPTION = 17,
  EX_HOST_SLOT_SETFOCUS = 19,
  EX_HOST_SLOT_PRESENTRECT = 20,
  EX_HOST_SLOT_SHOWANIMATED = 21,
  EX_HOST_SLOT_COUNT = 37,
};

// The host object behind a handle (nullptr for 0).
inline Ex_HostFields* Ex_HostOf(ControlHandle host) { return Ex_ObjectOf<Ex_HostFields>(host); }

// The host's slot table.
const Ex_SlotTable& Ex_HostSlots();
// Allocates a host object into the variable (construction, Part of the object
// model): size and rectangle records, empty arrays, member objects, tooltip record.
void Ex_NewHost(Ex_HostFields*& variable);

namespace Ex_Host {
uint32_t __stdcall Release(ControlHandle host);
uint32_t __stdcall Clone(ControlHandle host);
uint32_t __stdcall WindowProc(ControlHandle host, uint32_t message, uint32_t wParam,
                              uint32_t lParam);
uint32_t __stdcall QueueRedraw(ControlHandle host, const Ex_RectF* rect, uint32_t mode);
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
// picture: ByteArray by reference.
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

// ---------------------------------------------------------------------------
// Message blocks that travel to a host window. The host accepts the pointer of
// EXM_CALLCONTROL and EXM_INVALIDATE only when the framework made the block
// itself, and frees it; anything else goes to default processing.

// Takes a block off the register: true when the framework made it and nobody
// claimed it yet (the claimer then owns and frees it). control receives the
// control an EXM_CALLCONTROL block was made for (0 for other blocks).
bool Ex_ClaimMessageBlock(const void* block, ControlHandle* control = nullptr);
// Frees the blocks still on their way to a window (at detach: posted messages
// of a window that goes away are never delivered).
void Ex_DropMessageBlocks(HWND window);
// Registers a block made elsewhere (Ex_PackControlMessage) for the window.
void Ex_RegisterMessageBlock(void* block, HWND window, ControlHandle control);

// Packs the message and sends (waits) or posts EXM_CALLCONTROL to the control's
// host window; the window's thread runs it and frees the block. Send returns
// the handler's result.
uint32_t Ex_SendViaHost(ControlHandle control, uint32_t message, uint32_t wParam, uint32_t lParam);
void Ex_PostViaHost(ControlHandle control, uint32_t message, uint32_t wParam, uint32_t lParam);
// EXM_INVALIDATE with a copy of the rectangle that the host frees.
uint32_t Ex_SendInvalidate(HWND window, const Ex_RectF& rect, uint32_t mode);
void Ex_PostInvalidate(HWND window, const Ex_RectF& rect, uint32_t mode);
