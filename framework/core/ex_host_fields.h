// The layout of a window host: its 65 fields, the records they point to,
// the style bits and the slot numbers. The modules below the host (canvas,
// composer, redraw queue, paint cycle) read the host's canvases and flags
// through this layout without depending on the host's operations.
#pragma once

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
  EX_HOST_SLOT_SETDRAGMOVE = 14,
  EX_HOST_SLOT_SETFRAMESTYLE = 15,
  EX_HOST_SLOT_REPAINT = 16,
  EX_HOST_SLOT_LAYOUTCAPTION = 17,
  EX_HOST_SLOT_SETBORDERCOLOR = 18,
  EX_HOST_SLOT_SETFOCUS = 19,
  EX_HOST_SLOT_PRESENTRECT = 20,
  EX_HOST_SLOT_SHOWANIMATED = 21,
  EX_HOST_SLOT_SETCLOSEEFFECT = 22,
  EX_HOST_SLOT_SETCURSOR = 23,
  EX_HOST_SLOT_SETONPAINT = 24,
  EX_HOST_SLOT_SETONMESSAGE = 25,
  EX_HOST_SLOT_SETONSIZECHANGED = 26,
  EX_HOST_SLOT_SETONMOUSEDOWN = 27,
  EX_HOST_SLOT_SETONMOUSEUP = 28,
  EX_HOST_SLOT_SETONCLICK = 29,
  EX_HOST_SLOT_SETONDOUBLECLICK = 30,
  EX_HOST_SLOT_SETONRIGHTDOWN = 31,
  EX_HOST_SLOT_SETONRIGHTUP = 32,
  EX_HOST_SLOT_SETONMOUSELEAVE = 33,
  EX_HOST_SLOT_SETONMOUSEENTER = 34,
  EX_HOST_SLOT_SETONFOCUSGAINED = 35,
  EX_HOST_SLOT_SETONFOCUSLOST = 36,
  EX_HOST_SLOT_COUNT = 37,
};

// Fields of the host read by modules that see a host only as a field block.
enum : uint32_t { EX_HOST_FIELD_BACKIMAGE = 19, EX_HOST_FIELD_BACKCOLOR = 21 };

EX_PIN_FIELD(Ex_HostFields, window, 1);
EX_PIN_FIELD(Ex_HostFields, self, 2);
EX_PIN_FIELD(Ex_HostFields, previousProc, 3);
EX_PIN_FIELD(Ex_HostFields, procedure, 4);
EX_PIN_FIELD(Ex_HostFields, focused, 5);
EX_PIN_FIELD(Ex_HostFields, hovered, 6);
EX_PIN_FIELD(Ex_HostFields, pressed, 7);
EX_PIN_FIELD(Ex_HostFields, capture, 8);
EX_PIN_FIELD(Ex_HostFields, busy, 9);
EX_PIN_FIELD(Ex_HostFields, windowDC, 10);
EX_PIN_FIELD(Ex_HostFields, canvasDC, 11);
EX_PIN_FIELD(Ex_HostFields, canvasDib, 12);
EX_PIN_FIELD(Ex_HostFields, canvasPrevious, 13);
EX_PIN_FIELD(Ex_HostFields, canvasGraphics, 14);
EX_PIN_FIELD(Ex_HostFields, backDC, 15);
EX_PIN_FIELD(Ex_HostFields, skinSource, 16);
EX_PIN_FIELD(Ex_HostFields, backDib, 17);
EX_PIN_FIELD(Ex_HostFields, backPrevious, 18);
EX_PIN_FIELD(Ex_HostFields, picture, EX_HOST_FIELD_BACKIMAGE);
EX_PIN_FIELD(Ex_HostFields, extra, 20);
EX_PIN_FIELD(Ex_HostFields, backColor, EX_HOST_FIELD_BACKCOLOR);
EX_PIN_FIELD(Ex_HostFields, firstControl, 22);
EX_PIN_FIELD(Ex_HostFields, lastControl, 23);
EX_PIN_FIELD(Ex_HostFields, style, 24);
EX_PIN_FIELD(Ex_HostFields, tooltip, 25);
EX_PIN_FIELD(Ex_HostFields, frameStyle, 26);
EX_PIN_FIELD(Ex_HostFields, alpha, 27);
EX_PIN_FIELD(Ex_HostFields, layout, 28);
EX_PIN_FIELD(Ex_HostFields, borderColor, 29);
EX_PIN_FIELD(Ex_HostFields, resizable, 30);
EX_PIN_FIELD(Ex_HostFields, dragMove, 31);
EX_PIN_FIELD(Ex_HostFields, softEdges, 32);
EX_PIN_FIELD(Ex_HostFields, closeEffect, 33);
EX_PIN_FIELD(Ex_HostFields, size, 34);
EX_PIN_FIELD(Ex_HostFields, clipRegion, 35);
EX_PIN_FIELD(Ex_HostFields, focusCue, 36);
EX_PIN_FIELD(Ex_HostFields, blur, 37);
EX_PIN_FIELD(Ex_HostFields, keepValue, 38);
EX_PIN_FIELD(Ex_HostFields, cursor, 39);
EX_PIN_FIELD(Ex_HostFields, nineGrid, 40);
EX_PIN_FIELD(Ex_HostFields, fadeDC, 41);
EX_PIN_FIELD(Ex_HostFields, fadeDib, 42);
EX_PIN_FIELD(Ex_HostFields, fadePrevious, 43);
EX_PIN_FIELD(Ex_HostFields, fadeAlpha, 44);
EX_PIN_FIELD(Ex_HostFields, trackingLeave, 45);
EX_PIN_FIELD(Ex_HostFields, hotkeys, 46);
EX_PIN_FIELD(Ex_HostFields, captionButtons, 47);
EX_PIN_FIELD(Ex_HostFields, icon, 48);
EX_PIN_FIELD(Ex_HostFields, captionLabel, 49);
EX_PIN_FIELD(Ex_HostFields, queue, 50);
EX_PIN_FIELD(Ex_HostFields, tooltipRecord, 51);
EX_PIN_FIELD(Ex_HostFields, onPaint, 52);
EX_PIN_FIELD(Ex_HostFields, onMessage, 53);
EX_PIN_FIELD(Ex_HostFields, onMouseDown, 54);
EX_PIN_FIELD(Ex_HostFields, onMouseUp, 55);
EX_PIN_FIELD(Ex_HostFields, onClick, 56);
EX_PIN_FIELD(Ex_HostFields, onDoubleClick, 57);
EX_PIN_FIELD(Ex_HostFields, onRightDown, 58);
EX_PIN_FIELD(Ex_HostFields, onRightUp, 59);
EX_PIN_FIELD(Ex_HostFields, onMouseEnter, 60);
EX_PIN_FIELD(Ex_HostFields, onMouseLeave, 61);
EX_PIN_FIELD(Ex_HostFields, onFocusGained, 62);
EX_PIN_FIELD(Ex_HostFields, onFocusLost, 63);
EX_PIN_FIELD(Ex_HostFields, onSizeChanged, 64);
EX_PIN_COUNT(Ex_HostFields, 65);

// The tooltip record's size: TOOLINFOA without the reserved pointer of later
// common-controls versions, which the tooltip window of every version accepts.
constexpr UINT EX_TOOLINFO_SIZE = offsetof(TOOLINFOA, lParam) + sizeof(LPARAM);
static_assert(EX_TOOLINFO_SIZE == 44, "the tooltip record holds 44 bytes");

// The host object behind a handle (nullptr for 0).
inline Ex_HostFields* Ex_HostOf(ControlHandle host) { return Ex_ObjectOf<Ex_HostFields>(host); }
