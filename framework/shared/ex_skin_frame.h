// The skin of the message box and the updater window: a light panel of three
// bands stretched from the built-in band picture over the window's own
// background, and, on a message box, its 40 x 40 icon.
#pragma once

#include "ex_gdiplus.h"
#include "ex_object.h"

// Icon styles of the message box, the MessageBeep values they sound with.
enum : uint32_t {
  EX_MSGBOX_ICON_NONE = 0,
  EX_MSGBOX_ICON_STOP = MB_ICONHAND,             // 16
  EX_MSGBOX_ICON_QUESTION = MB_ICONQUESTION,     // 32
  EX_MSGBOX_ICON_WARNING = MB_ICONEXCLAMATION,   // 48
  EX_MSGBOX_ICON_INFORMATION = MB_ICONASTERISK,  // 64
  EX_MSGBOX_ICON_CONFIRM = 128,
};

// Where a message box shows its icon, and the icon's size.
constexpr int32_t EX_MSGBOX_ICON_X = 30;
constexpr int32_t EX_MSGBOX_ICON_Y = 40;
constexpr int32_t EX_MSGBOX_ICON_SIZE = 40;

// The x of a style's cell in the icon strip; any other non-zero style uses
// the first cell.
int32_t Ex_MsgBoxIconCell(uint32_t style);

// Paints the bands into (7, 7, width - 14, height - 14) and, when the window
// is a message box ("Ex_Wnd_Flags" 3) with a non-zero icon style, its icon.
// The host's OnPaint form; returns 0.
uint32_t Ex_PaintSkinFrame(HWND window, GpGraphics* graphics, int32_t width, int32_t height);
// The same as a host's OnPaint handler (SubroutinePtr form).
uint32_t __stdcall Ex_MsgBoxPaintThunk(HWND window, GpGraphics* graphics, int32_t width,
                                       int32_t height);
