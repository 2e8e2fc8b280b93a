// Canvases of a window host and their presentation: the window canvas (with a
// GDI+ Graphics) into which the window is composed, the background canvas that
// keeps the background alone, the process-wide shared scratch canvas, and the
// copy of a canvas to the screen.
#pragma once

#include "ex_gdiplus.h"
#include "ex_object.h"

struct Ex_SizeRecord;

// A 32-bit bottom-up DIB section selected into a memory DC. When bits is not
// null it receives the pixel pointer.
void Ex_CreateCanvas(HWND window, HDC referenceDC, int32_t width, int32_t height, HDC& dc,
                     HBITMAP& dib, HGDIOBJ& previous, void** bits = nullptr);
// Rebuilds a canvas with a GDI+ Graphics. The Graphics draws through a GDI+
// bitmap laid over the DIB's bits (premultiplied, bottom-up), so that what it
// draws keeps its alpha for UpdateLayeredWindow; bitmap receives that bitmap.
void Ex_ResizeCanvas(HWND window, uint32_t unused, int32_t width, int32_t height, HDC& dc,
                     GpGraphics*& graphics, HBITMAP& dib, HGDIOBJ& previous, GpBitmap*& bitmap);
void Ex_ReleaseCanvasBitmap(HWND window, HDC& dc, HBITMAP& dib, HGDIOBJ& previous);
void Ex_ReleaseCanvas(HWND window, HDC& dc, GpGraphics*& graphics, HBITMAP& dib, HGDIOBJ& previous,
                      GpBitmap*& bitmap);

// The shared off-screen canvas: grows, never shrinks.
void Ex_GrowSharedCanvas(int32_t width, int32_t height);
HDC Ex_GetSharedCanvasDC();
GpGraphics* Ex_GetSharedCanvasGraphics();
// Its current size (0 x 0 before the first host).
void Ex_GetSharedCanvasSize(int32_t* width, int32_t* height);

// The whole canvas becomes the image of a layered window.
BOOL Ex_PresentLayered(HWND window, HDC canvasDC, const Ex_SizeRecord* size);
// Presents one rectangle of the host's canvas: nothing while busy; a window
// that is not layered gets the rectangle copied to its DC, a layered one the
// whole canvas.
uint32_t Ex_PresentCanvas(HWND window, ControlHandle host, const Ex_RectF* rect, uint32_t alpha);
// The answer to WM_PAINT: the update rectangle from the canvas.
void Ex_PaintFromCanvas(HWND window, HDC windowDC, HDC canvasDC);
// DWM blur behind a rounded region, only on Windows 6 for a layered window
// whose frame style is not 1; returns the composition flag, else 0.
uint32_t Ex_EnableBlurBehind(HWND window, int32_t left, int32_t top, int32_t right, int32_t bottom,
                             int32_t corner, int32_t frameStyle, int32_t alpha);

#ifdef EX_TEST_SEAMS
// Test builds only: how many presents (layered updates and rectangle copies)
// the process made.
uint32_t Ex_GetPresentCount();
#endif

HDC Ex_GetWindowDC(ControlHandle host);
HDC Ex_GetCanvasDC(ControlHandle host);

// Host canvases at attach and after a size change: window canvas, background
// canvas and the shared canvas grown to the window's size.
void Ex_BuildHostCanvases(ControlHandle host);
// Releases both host canvases.
void Ex_ReleaseHostCanvases(ControlHandle host);
// The window canvas's pixels: premultiplied BGRA, bottom-up rows (row 0 of the
// memory is the window's bottom row). Null when there is no canvas.
const uint32_t* Ex_GetCanvasBits(ControlHandle host);
// The pixel at (x, y) of the window canvas, top-down coordinates (0 outside).
uint32_t Ex_GetCanvasPixel(ControlHandle host, int32_t x, int32_t y);
