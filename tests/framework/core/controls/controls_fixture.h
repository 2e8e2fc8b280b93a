// Helpers of the control tests, over the window host's test fixture.
#pragma once

#include "host_fixture.h"

#include "ex_paint.h"

// The pixel (ARGB, not premultiplied) of a control's own bitmap.
ARGB BitmapPixel(ControlHandle control, int x, int y);
// The ARGB pixel of any GDI+ bitmap.
ARGB ImagePixel(GpBitmap* bitmap, int x, int y);
// Runs the control's transition timer procedure by hand, as a tick would.
void Tick(ControlHandle control);
// Runs ticks until the transition has ended (at most `limit`).
int TickToEnd(ControlHandle control, int limit = 50);
// A window message waiting in the thread's queue for the window (removed).
bool TakePosted(HWND window, UINT message, WPARAM* wParam = nullptr);
// Removes every posted message of the window without dispatching it.
void DropPosted(HWND window);
inline uint8_t Alpha(ARGB c) { return static_cast<uint8_t>(c >> 24); }
inline uint8_t Red(ARGB c) { return static_cast<uint8_t>(c >> 16); }
inline uint8_t Green(ARGB c) { return static_cast<uint8_t>(c >> 8); }
inline uint8_t Blue(ARGB c) { return static_cast<uint8_t>(c); }
// An animated GIF of 1 x 1 frames with the given colours (BGR) and delays
// (hundredths of a second).
ByteArray MakeGif(const std::vector<uint32_t>& colors, const std::vector<uint16_t>& delays);
// What making the control its host's focus-cue control changes in its
// bitmap (width x height): the pixels in all and those from column fromX on.
struct CueChange {
  int changed;
  int changedFrom;
};
CueChange FocusCueChange(ControlHandle control, int width, int height, int fromX);
// A 32-bit ARGB PNG of w x h filled by the function (x, y) -> ARGB.
ByteArray MakePng(int w, int h, ARGB (*fill)(int x, int y));
