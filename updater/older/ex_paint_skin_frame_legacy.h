// The paint handler of the older updater window, which has no picture
// control and no group box: it draws the window's three bands and the line
// above the button row, the frame of the information area and the side
// picture with its frame.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ex_gdiplus.h"

// w, h: the window's width and height. Bands (5, 5, w - 10, 40.1) from white
// at alpha 1 to 190, (5, 44, w - 10, h - 84) from 188 to 240 and
// (5, h - 40, w - 10, 35) from 190 to 1, all vertical; a white line at alpha
// 210 from (7, h - 40) to (w - 7, h - 40); the frame of (140, 40, w - 155, 260)
// and the side picture in (15, 40, 120, 260) with its frame, both in 0x606060
// at alpha 102. Returns 0.
uint32_t Ex_PaintSkinFrameLegacy(HWND window, GpGraphics* graphics, int32_t width, int32_t height);
// The same as a host's OnPaint handler (SubroutinePtr form).
uint32_t __stdcall Ex_PaintSkinFrameLegacyThunk(HWND window, GpGraphics* graphics, int32_t width,
                                                int32_t height);
