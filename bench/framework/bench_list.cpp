// Speed of the list view on a shown window: a wheel notch, a thumb-drag step
// and a cell change of a visible row on lists of 100 and 10,000 rows, and
// appending 10,000 rows without repainting (with the bar updates they post).
// Each figure includes the messages the step leaves for the window (pumped).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ex_host.h"
#include "ex_list.h"
#include "bench_timing.h"
#include "ex_startup.h"
#include "ex_util.h"

namespace {

// Empties the queue and returns at once, without the sleeps of Bench_PumpFor, so a timed step
// contains work and no waiting. PeekMessageW also hands out WM_PAINT while part of the window is
// invalid, which brings the repaint into the figure.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// All in milliseconds. The first four are medians per step; fill is the total for appending all
// the rows.
struct Figures {
  double wheel, drag, jump, cell, fill;
};

// Sent, not posted: the window procedure has finished when this returns, and only what it posted
// or invalidated is left for Pump.
void Mouse(HWND window, UINT message, int x, int y) {
  SendMessageW(window, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
}

// Builds a list, times each kind of step on it and removes it again, so the next call starts on
// the same window with another row count. The parts depend on their order: the click gives the
// list the focus for the wheel, and the jumps continue the drag begun before them.
Figures Measure(HWND window, int rows) {
  Ex_ListFields* list = nullptr;
  Ex_NewList(list);
  // The handle is the address of the local pointer, so it is usable only while this call runs; the
  // list has to be destroyed before returning.
  const ControlHandle h = reinterpret_cast<ControlHandle>(&list);
  Ex_CreateList(h, reinterpret_cast<uintptr_t>(window), {10, 40, 480, 400}, {});
  for (const char* title : {"文件名", "尺寸", "进度"}) {
    Ex_InsertListColumn(h, 0, title, {.width = 150});
  }
  Figures f = {};
  const double start = Bench_NowMs();
  for (int r = 1; r <= rows; ++r) {
    const std::string name = "Resource\\pic" + std::to_string(r) + ".png";
    Ex_InsertListRow(h, {.text = name.c_str(), .repaintNow = 0});
    Ex_List::SetCellText(h, r, Ex_Given(2), "128 KB", Ex_Given(0));
    Ex_List::SetCellText(h, r, Ex_Given(3), "50%", Ex_Given(0));
  }
  // Comes before the clock is read, so the updates posted during the filling count towards fill.
  Pump();
  f.fill = Bench_NowMs() - start;

  // Focus by a click on the first row: the wheel goes to the focused control.
  const int rowY = 40 + static_cast<int>(list->viewport->y) + list->rowHeight / 2;
  Mouse(window, WM_MOUSEMOVE, 60, rowY);
  Mouse(window, WM_LBUTTONDOWN, 60, rowY);
  Mouse(window, WM_LBUTTONUP, 60, rowY);
  Pump();

  std::vector<double> wheel;
  for (int round = 0; round < 3; ++round) {
    // Ten notches down, then ten up, in each of three rounds: 60 samples. MAKEWPARAM puts the
    // delta in the high word, where -120 becomes 0xFF88 and is read back as a signed value.
    for (int delta : {-WHEEL_DELTA, WHEEL_DELTA}) {
      for (int i = 0; i < 10; ++i) {
        const double t = Bench_NowMs();
        SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(100, 100));
        Pump();
        wheel.push_back(Bench_NowMs() - t);
      }
    }
  }
  f.wheel = Bench_Median(wheel);

  const Ex_RectF bar = *list->vbar->base.bounds;
  const int x = static_cast<int>(bar.x) + 5;
  // The thumb's y is relative to the bar. It is read after the wheel steps, so the press lands in
  // the middle of the thumb where it stands now.
  int y = static_cast<int>(bar.y + list->vbar->thumb->y) + list->vbar->thumbLength / 2;
  Mouse(window, WM_MOUSEMOVE, x, y);
  Mouse(window, WM_LBUTTONDOWN, x, y);
  std::vector<double> drag;
  for (int step = 0; step < 60; ++step) {
    // 30 steps of 3 pixels go 90 down and the next 30 go back up, so y ends where the press was.
    // The button stays down for the jumps that follow.
    y += step < 30 ? 3 : -3;
    const double t = Bench_NowMs();
    Mouse(window, WM_MOUSEMOVE, x, y);
    Pump();
    drag.push_back(Bench_NowMs() - t);
  }
  f.drag = Bench_Median(drag);
  // Steps of 120 pixels: every one scrolls more than the view, on both lists.
  std::vector<double> jump;
  for (int step = 0; step < 20; ++step) {
    // Even steps go down and odd ones up, so the pointer swings between two positions and is back
    // at the start after 20 steps.
    y += step % 2 ? -120 : 120;
    const double t = Bench_NowMs();
    Mouse(window, WM_MOUSEMOVE, x, y);
    Pump();
    jump.push_back(Bench_NowMs() - t);
  }
  Mouse(window, WM_LBUTTONUP, x, y);
  Pump();
  f.jump = Bench_Median(jump);

  std::vector<double> cell;
  const int visible = list->firstVisible + 2;
  for (int i = 0; i < 30; ++i) {
    const double t = Bench_NowMs();
    // Alternates "100%" and "75%", starting from the "50%" of the filling, so every call really
    // changes the text.
    Ex_List::SetCellText(h, visible, Ex_Given(3), i % 2 ? "75%" : "100%", EX_NONE);
    Pump();
    cell.push_back(Bench_NowMs() - t);
  }
  f.cell = Bench_Median(cell);

  Ex_Control::Destroy(h);
  Ex_DeleteObject(h);
  // Clears what the removal left in the queue, so that it is not timed in the next measurement.
  Pump();
  return f;
}

}  // namespace

int main() {
  Ex_Startup();
  Ex_HostFields* host = nullptr;
  Ex_NewHost(host);
  HWND window =
      Ex_CreateHostWindow({.caption = "bench_list", .x = 40, .y = 40, .width = 500, .height = 450});
  Ex_AttachHost(reinterpret_cast<ControlHandle>(&host), window, {.color = 0xFFFFFF, .style = 0});
  ShowWindow(window, SW_SHOWNOACTIVATE);
  Pump();

  // What GDI+ costs here: 17 rows of three text cells drawn directly.
  double reference = 0;
  {
    GpBitmap* image = nullptr;
    // With a null buffer GDI+ allocates the pixels itself. The setup stays outside the timing,
    // which covers just the 51 GdipDrawString calls.
    GdipCreateBitmapFromScan0(480, 400, 0, PixelFormat32bppARGB, nullptr, &image);
    GpGraphics* g = nullptr;
    GdipGetImageGraphicsContext(image, &g);
    GdipSetTextRenderingHint(g, Gdiplus::TextRenderingHintAntiAliasGridFit);
    GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(0xD2000000, &brush);
    GpFont* font = Ex_GetDefaultFont();
    const double t = Bench_NowMs();
    for (int row = 0; row < 17; ++row) {
      for (int cell = 0; cell < 3; ++cell) {
        const Gdiplus::RectF r(cell * 150.0f + 2, row * 20.0f + 1, 146, 18);
        GdipDrawString(g, L"Resource\\pic00001.png", -1, font, &r, nullptr, brush);
      }
    }
    reference = Bench_NowMs() - t;
    GdipDeleteBrush(brush);
    GdipDeleteGraphics(g);
    GdipDisposeImage(image);
  }
  const Figures small = Measure(window, 100);
  const Figures large = Measure(window, 10000);
  std::printf("list view, 17 visible rows of three text cells (median ms per step)\n");
  std::printf("%8s %12s %16s %16s %12s\n", "rows", "wheel notch", "drag step 3 px",
              "drag step 120 px", "SetCellText");
  for (const auto& [rows, f] : {std::pair<int, Figures>{100, small}, {10000, large}}) {
    std::printf("%8d %12.2f %16.2f %16.2f %12.2f\n", rows, f.wheel, f.drag, f.jump, f.cell);
  }
  // A ratio near 1 means the step costs about the same however many rows the list holds.
  std::printf("10,000 / 100: wheel %.2f x, drag 3 px %.2f x, drag 120 px %.2f x\n",
              large.wheel / small.wheel, large.drag / small.drag, large.jump / small.jump);
  std::printf(
      "(a 3-pixel step moves 100 rows by a few pixels, 10,000 rows by more than the view)\n");
  std::printf("reference: GDI+ draws 17 rows of three text cells in %.1f ms here\n", reference);
  std::printf("appending 10,000 rows (repaint-now off, bar updates pumped): %.0f ms\n", large.fill);
  DestroyWindow(window);
  Pump();
  Ex_DeleteObject(reinterpret_cast<ControlHandle>(&host));
  return 0;
}
