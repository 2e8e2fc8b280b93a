// Canvases and presentation.
#include "ex_canvas.h"

#include "ex_bind.h"
#include "ex_host_fields.h"
#include "ex_scope.h"
#include "ex_startup.h"
#include "ex_util.h"

namespace {

struct SharedCanvas {
  GpGraphics* graphics = nullptr;
  HDC dc = nullptr;
  HBITMAP dib = nullptr;
  HGDIOBJ previous = nullptr;
  GpBitmap* bitmap = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};
SharedCanvas g_shared;

#ifdef EX_TEST_SEAMS
volatile LONG g_presents = 0;
void CountPresent() { InterlockedIncrement(&g_presents); }
#else
void CountPresent() {}
#endif

void ConfigureGraphics(GpGraphics* graphics) {
  if (!graphics) return;
  GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeAntiAlias);
  GdipSetTextRenderingHint(graphics, Gdiplus::TextRenderingHintAntiAliasGridFit);
}

}  // namespace

void Ex_CreateCanvas(HWND window, HDC referenceDC, int32_t width, int32_t height, HDC& dc,
                     HBITMAP& dib, HGDIOBJ& previous, void** bits) {
  // On entry the variables must hold null or an earlier canvas: whatever they hold is freed here
  // before being overwritten.
  Ex_ReleaseCanvasBitmap(window, dc, dib, previous);
  if (bits) *bits = nullptr;
  // CreateDIBSection makes no empty bitmap: a window without a size yet keeps
  // a 1 x 1 canvas, so that its DC and Graphics stay valid for every caller.
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * height * 4;
  dc = CreateCompatibleDC(referenceDC);
  void* pixels = nullptr;
  dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  previous = dib ? SelectObject(dc, dib) : nullptr;
  if (bits) *bits = pixels;
}

void Ex_ReleaseCanvasBitmap(HWND, HDC& dc, HBITMAP& dib, HGDIOBJ& previous) {
  // A bitmap cannot be deleted while it is selected into a DC, so the DC's first bitmap goes back
  // in before the DIB is freed.
  if (dc && previous) SelectObject(dc, previous);
  if (dib) DeleteObject(dib);
  if (dc) DeleteDC(dc);
  dc = nullptr;
  dib = nullptr;
  previous = nullptr;
}

void Ex_ResizeCanvas(HWND window, uint32_t, int32_t width, int32_t height, HDC& dc,
                     GpGraphics*& graphics, HBITMAP& dib, HGDIOBJ& previous, GpBitmap*& bitmap) {
  if (graphics) GdipDeleteGraphics(graphics);
  graphics = nullptr;
  if (bitmap) GdipDisposeImage(bitmap);
  bitmap = nullptr;
  void* bits = nullptr;
  Ex_CreateCanvas(window, nullptr, width, height, dc, dib, previous, &bits);
  if (!bits) return;
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  // The DIB is bottom-up: the GDI+ bitmap starts at its last memory row and
  // walks backwards, so that both see the same top-down picture.
  const INT stride = width * 4;
  BYTE* top = static_cast<BYTE*>(bits) + static_cast<size_t>(height - 1) * stride;
  GdipCreateBitmapFromScan0(width, height, -stride, PixelFormat32bppPARGB, top, &bitmap);
  if (bitmap) GdipGetImageGraphicsContext(bitmap, &graphics);
  ConfigureGraphics(graphics);
}

void Ex_ReleaseCanvas(HWND window, HDC& dc, GpGraphics*& graphics, HBITMAP& dib, HGDIOBJ& previous,
                      GpBitmap*& bitmap) {
  if (graphics) GdipDeleteGraphics(graphics);
  graphics = nullptr;
  if (bitmap) GdipDisposeImage(bitmap);
  bitmap = nullptr;
  Ex_ReleaseCanvasBitmap(window, dc, dib, previous);
}

void Ex_GrowSharedCanvas(int32_t width, int32_t height) {
  int32_t w = width, h = height;
  if (g_shared.dc) {
    if (g_shared.width >= width && g_shared.height >= height) return;
    w = g_shared.width > width ? g_shared.width : width;
    h = g_shared.height > height ? g_shared.height : height;
  }
  Ex_ResizeCanvas(nullptr, 0, w, h, g_shared.dc, g_shared.graphics, g_shared.dib, g_shared.previous,
                  g_shared.bitmap);
  BITMAP info = {};
  if (g_shared.dib && GetObjectW(g_shared.dib, sizeof info, &info)) {
    g_shared.width = info.bmWidth;
    g_shared.height = info.bmHeight;
  }
}

HDC Ex_GetSharedCanvasDC() { return g_shared.dc; }
GpGraphics* Ex_GetSharedCanvasGraphics() { return g_shared.graphics; }
void Ex_GetSharedCanvasSize(int32_t* width, int32_t* height) {
  if (width) *width = g_shared.width;
  if (height) *height = g_shared.height;
}

BOOL Ex_PresentLayered(HWND window, HDC canvasDC, const Ex_SizeRecord* size) {
  if (!window || !canvasDC || !size) return FALSE;
  SIZE extent = {size->width, size->height};
  POINT source = {0, 0};
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  GdiFlush();
  CountPresent();
  return UpdateLayeredWindow(window, nullptr, nullptr, &extent, canvasDC, &source, 0, &blend,
                             ULW_ALPHA);
}

uint32_t Ex_PresentCanvas(HWND window, ControlHandle host, const Ex_RectF* rect, uint32_t) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h || h->busy || !h->canvasDC) return 0;
  GdiFlush();
  if (h->alpha == -1) {
    if (!rect) return 0;
    const int x = static_cast<int>(rect->x), y = static_cast<int>(rect->y);
    CountPresent();
    return BitBlt(h->windowDC, x, y, static_cast<int>(rect->width), static_cast<int>(rect->height),
                  h->canvasDC, x, y, SRCCOPY);
  }
  return Ex_PresentLayered(window, h->canvasDC, h->size);
}

void Ex_PaintFromCanvas(HWND window, HDC windowDC, HDC canvasDC) {
  PAINTSTRUCT paint;
  // BeginPaint and EndPaint run even without DCs, because they validate the update region;
  // otherwise WM_PAINT would keep coming back.
  BeginPaint(window, &paint);
  const RECT& r = paint.rcPaint;
  if (windowDC && canvasDC) {
    GdiFlush();
    BitBlt(windowDC, r.left, r.top, r.right - r.left, r.bottom - r.top, canvasDC, r.left, r.top,
           SRCCOPY);
  }
  EndPaint(window, &paint);
}

uint32_t Ex_EnableBlurBehind(HWND window, int32_t left, int32_t top, int32_t right, int32_t bottom,
                             int32_t corner, int32_t frameStyle, int32_t alpha) {
  if (Ex_GetOsMajorVersion() != 6 || frameStyle == 1 || alpha == -1) return 0;
  BOOL enabled = FALSE;
  Ex_Bound_DwmIsCompositionEnabled(&enabled);
  if (!enabled) return 0;
  Ex_GdiOwned<HRGN> region(CreateRoundRectRgn(left, top, right, bottom, corner, corner));
  DWM_BLURBEHIND blur = {};
  blur.dwFlags = DWM_BB_ENABLE | DWM_BB_BLURREGION;
  blur.fEnable = TRUE;
  blur.hRgnBlur = region.Get();
  blur.fTransitionOnMaximized = FALSE;
  Ex_Bound_DwmEnableBlurBehindWindow(window, &blur);
  return static_cast<uint32_t>(enabled);
}

#ifdef EX_TEST_SEAMS
uint32_t Ex_GetPresentCount() { return static_cast<uint32_t>(g_presents); }
#endif

HDC Ex_GetWindowDC(ControlHandle host) {
  Ex_HostFields* h = Ex_HostOf(host);
  return h ? h->windowDC : nullptr;
}

HDC Ex_GetCanvasDC(ControlHandle host) {
  Ex_HostFields* h = Ex_HostOf(host);
  return h ? h->canvasDC : nullptr;
}

void Ex_BuildHostCanvases(ControlHandle host) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h || !h->size || !h->extra) return;
  const int32_t w = h->size->width, ht = h->size->height;
  GpGraphics* graphics = static_cast<GpGraphics*>(h->canvasGraphics);
  GpBitmap* bitmap = static_cast<GpBitmap*>(h->extra->canvasBitmap);
  // The host stores these pointers untyped, so typed locals are passed by reference and written
  // back afterwards.
  Ex_ResizeCanvas(h->window, 0, w, ht, h->canvasDC, graphics, h->canvasDib, h->canvasPrevious,
                  bitmap);
  h->canvasGraphics = graphics;
  h->extra->canvasBitmap = bitmap;
  DIBSECTION section = {};
  h->extra->canvasBits = nullptr;
  // A DIBSECTION query also yields the pixel address. The field is cleared beforehand, so it
  // cannot keep pointing into the freed DIB.
  if (h->canvasDib && GetObjectW(h->canvasDib, sizeof section, &section)) {
    h->extra->canvasBits = section.dsBm.bmBits;
  }
  Ex_CreateCanvas(h->window, h->windowDC, w, ht, h->backDC, h->backDib, h->backPrevious);
  Ex_GrowSharedCanvas(w, ht);
}

void Ex_ReleaseHostCanvases(ControlHandle host) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h) return;
  GpGraphics* graphics = static_cast<GpGraphics*>(h->canvasGraphics);
  GpBitmap* bitmap = h->extra ? static_cast<GpBitmap*>(h->extra->canvasBitmap) : nullptr;
  Ex_ReleaseCanvas(h->window, h->canvasDC, graphics, h->canvasDib, h->canvasPrevious, bitmap);
  // The release cleared only the local copies, so the host's own fields are reset here.
  h->canvasGraphics = nullptr;
  if (h->extra) {
    h->extra->canvasBitmap = nullptr;
    h->extra->canvasBits = nullptr;
  }
  Ex_ReleaseCanvasBitmap(h->window, h->backDC, h->backDib, h->backPrevious);
}

const uint32_t* Ex_GetCanvasBits(ControlHandle host) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h || !h->extra) return nullptr;
  // Batched GDI drawing must reach the memory before the caller reads it.
  GdiFlush();
  return static_cast<const uint32_t*>(h->extra->canvasBits);
}

uint32_t Ex_GetCanvasPixel(ControlHandle host, int32_t x, int32_t y) {
  Ex_HostFields* h = Ex_HostOf(host);
  const uint32_t* bits = Ex_GetCanvasBits(host);
  if (!bits || !h->size) return 0;
  const int32_t w = h->size->width > 0 ? h->size->width : 1;
  const int32_t ht = h->size->height > 0 ? h->size->height : 1;
  if (x < 0 || y < 0 || x >= w || y >= ht) return 0;
  // Memory rows run bottom-up: with a height of 50, y = 0 reads row 49 and y = 49 reads row 0.
  return bits[static_cast<size_t>(ht - 1 - y) * w + x];
}
