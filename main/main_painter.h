// The main window's painter: the fixed lines, titles, field captions, page
// descriptions and the about page, drawn into the canvas under the controls.
#pragma once
#include <windows.h>

#include <cstdint>

#include "ex_gdiplus.h"

// The window's OnPaint handler; forwards to Main_PaintBackground.
uint32_t __stdcall Main_PaintBackgroundThunk(HWND window, GpGraphics* graphics, uint32_t width,
                                             uint32_t height);
void Main_PaintBackground(HWND window, GpGraphics* graphics, int32_t width, int32_t height);
