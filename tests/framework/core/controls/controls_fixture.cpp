/*
 * Reads pixels, steps animations by hand, searches the message queue and builds small images in
 * memory for the control tests. Animations advance through direct calls to the timer procedure, so
 * no test waits for real time. Pixels come from a control's own bitmap, and the image builders
 * return byte arrays that the caller frees.
 */
#include "controls_fixture.h"

#include <cstring>

#include "ex_draw.h"

// A missing bitmap or a failed read gives 0, a fully transparent pixel.
ARGB ImagePixel(GpBitmap* bitmap, int x, int y) {
  ARGB c = 0;
  if (bitmap) GdipBitmapGetPixel(bitmap, x, y, &c);
  return c;
}

ARGB BitmapPixel(ControlHandle control, int x, int y) {
  return ImagePixel(Ex_ControlOf(control)->bitmap, x, y);
}

void Tick(ControlHandle control) {
  // The timer id is the control's handle plus 1, the form in which the timer procedure is given
  // its control.
  Ex_Control::AnimTimerProc(Ex_ControlOf(control)->window, WM_TIMER, control + 1, 0);
}

int TickToEnd(ControlHandle control, int limit) {
  int ticks = 0;
  while (ticks < limit) {
    Ex_ControlFields* c = Ex_ControlOf(control);
    if (c->animFrames == 0 || c->animInterval == 0) break;
    Tick(control);
    ++ticks;
    // Frame 0 after a tick means the animation ended or wrapped round, so a looping one stops
    // after a single cycle. The limit covers one that never gets there.
    if (Ex_ControlOf(control)->animFrame == 0) break;
  }
  return ticks;
}

bool TakePosted(HWND window, UINT message, WPARAM* wParam) {
  MSG msg;
  // The same value as lower and upper bound lets only this message through; others stay queued in
  // order.
  if (!PeekMessageW(&msg, window, message, message, PM_REMOVE)) return false;
  if (wParam) *wParam = msg.wParam;
  return true;
}

void DropPosted(HWND window) {
  MSG msg;
  while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
  }
}

CueChange FocusCueChange(ControlHandle control, int width, int height, int fromX) {
  std::vector<ARGB> plain;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) plain.push_back(BitmapPixel(control, x, y));
  }
  Ex_HostFields* h = Ex_HostOf(Ex_ControlOf(control)->host);
  h->focusCue = control;
  Ex_Control::Redraw(control);
  CueChange change = {0, 0};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The earlier pixels are stored row by row, hence y * width + x.
      if (BitmapPixel(control, x, y) == plain[y * width + x]) continue;
      ++change.changed;
      if (x >= fromX) ++change.changedFrom;
    }
  }
  // The host is looked up again after the redraw and may be absent by then.
  h = Ex_HostOf(Ex_ControlOf(control)->host);
  if (h) h->focusCue = 0;
  return change;
}

ByteArray MakeGif(const std::vector<uint32_t>& colors, const std::vector<uint16_t>& delays) {
  // A global colour table of 4 entries, each frame one pixel of its own index.
  std::vector<uint8_t> f = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0xF1, 0, 0};
  for (size_t i = 0; i < 4; ++i) {
    const uint32_t c = i < colors.size() ? colors[i] : 0;
    f.push_back(static_cast<uint8_t>(c));        // red
    f.push_back(static_cast<uint8_t>(c >> 8));   // green
    f.push_back(static_cast<uint8_t>(c >> 16));  // blue
  }
  // Loop for ever (NETSCAPE2.0).
  const uint8_t loop[] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P',
                          'E',  '2',  '.',  '0', 3,   1,   0,   0,   0};
  f.insert(f.end(), loop, loop + sizeof loop);
  for (size_t i = 0; i < colors.size(); ++i) {
    const uint16_t d = i < delays.size() ? delays[i] : 0;
    const uint8_t gce[] = {0x21, 0xF9, 4, 0, static_cast<uint8_t>(d), static_cast<uint8_t>(d >> 8),
                           0,    0};
    f.insert(f.end(), gce, gce + sizeof gce);
    const uint8_t descriptor[] = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0};
    f.insert(f.end(), descriptor, descriptor + sizeof descriptor);
    // LZW, minimum code size 2: clear (4), the index, end (5), 3 bits each.
    const uint32_t bits = 4u | (static_cast<uint32_t>(i) << 3) | (5u << 6);
    // Frame 1 gives 4 + 8 + 320 = 332, or 0x14C, stored low byte first as 0x4C, 0x01. An index has
    // to fit the four colours, so at most four frames work.
    const uint8_t data[] = {2, 2, static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8), 0};
    f.insert(f.end(), data, data + sizeof data);
  }
  f.push_back(0x3B);
  return Ex_NewBytes(f.data(), static_cast<uint32_t>(f.size()));
}

ByteArray MakePng(int w, int h, ARGB (*fill)(int x, int y)) {
  GpBitmap* bitmap = nullptr;
  GdipCreateBitmapFromScan0(w, h, 0, PixelFormat32bppARGB, nullptr, &bitmap);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) GdipBitmapSetPixel(bitmap, x, y, fill(x, y));
  }
  IStream* stream = nullptr;
  CreateStreamOnHGlobal(nullptr, TRUE, &stream);
  const CLSID png = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
  GdipSaveImageToStream(bitmap, stream, &png, nullptr);
  GdipDisposeImage(bitmap);
  HGLOBAL memory = nullptr;
  GetHGlobalFromStream(stream, &memory);
  STATSTG stat = {};
  stream->Stat(&stat, STATFLAG_NONAME);
  // The stream's own size is used, because the memory block behind it can be larger than the data.
  const uint32_t size = static_cast<uint32_t>(stat.cbSize.QuadPart);
  void* data = GlobalLock(memory);
  ByteArray bytes = Ex_NewBytes(data, size);
  GlobalUnlock(memory);
  // The stream was created to free its memory on release, so the bytes are copied out before this.
  stream->Release();
  return bytes;
}
