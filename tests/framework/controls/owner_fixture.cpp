#include "owner_fixture.h"

#include "ex_canvas.h"
#include "ex_imagelist.h"
#include "ex_menu.h"
#include "ex_startup.h"

std::vector<ProbeMessage> OwnerTest::ownerLog_;
std::vector<ProbeMessage> OwnerTest::defaultLog_;

namespace {

uint32_t __stdcall OwnerMessage(HWND, uint32_t message, uint32_t wParam, uint32_t lParam) {
  if (message == WM_COMMAND) OwnerTest::ownerLog_.push_back({message, wParam, lParam});
  return EX_UNHANDLED;
}

WNDPROC g_classProc = nullptr;
// The procedure the host finds on the window and calls for default processing.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  OwnerTest::defaultLog_.push_back(
      {message, static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam)});
  return CallWindowProcW(g_classProc, window, message, wParam, lParam);
}

std::vector<Step> g_steps;
size_t g_next = 0;
DWORD g_waitStart = 0;

void CALLBACK StepTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (g_next >= g_steps.size()) return;
  const Step& step = g_steps[g_next];
  if (step.until && !step.until() && GetTickCount() - g_waitStart < 3000) {
    SetTimer(nullptr, 0, 20, &StepTimer);
    return;
  }
  const std::function<void()> action = g_steps[g_next++].action;
  g_waitStart = GetTickCount();
  if (g_next < g_steps.size()) SetTimer(nullptr, 0, g_steps[g_next].delay, &StepTimer);
  action();
}

}  // namespace

void OwnerTest::SetUp() {
  ownerLog_.clear();
  defaultLog_.clear();
  Ex_NewHost(hostVar_);
  window_ = Ex_CreateHostWindow({.caption = "Owner",
                                 .x = 60,
                                 .y = 60,
                                 .width = 420,
                                 .height = 320,
                                 .style = WS_POPUP | WS_CLIPCHILDREN});
  ASSERT_TRUE(window_);
  g_classProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingProc)));
  Ex_Host::SetOnMessage(host(), Ex_SubroutineOf(&OwnerMessage));
  ASSERT_EQ(Ex_AttachHost(host(), window_,
                          {.color = static_cast<int32_t>(kOwnerColor),
                           .style = 0u,
                           .alpha = 255,
                           .frameStyle = 1,
                           .resizable = 0u,
                           .dragMove = 0u}),
            1u);
  Ex_ShowHostAnimated(host(), 0);
  SetForegroundWindow(window_);
  Pump();
}

void OwnerTest::TearDown() {
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
  Pump();
  Ex_DeleteObject(host());
  g_steps.clear();
  g_next = 0;
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void PumpFor(int ms) {
  PumpUntil([] { return false; }, ms);
}

bool PumpUntil(const std::function<bool()>& condition, int ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    Pump();
    if (condition()) return true;
    if (static_cast<int>(GetTickCount() - start) >= ms) return false;
    Sleep(10);
  }
}

void MoveTo(HWND window, int x, int y) {
  POINT screen = {x, y};
  ClientToScreen(window, &screen);
  SetCursorPos(screen.x, screen.y);
  SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}

void ClickAt(HWND window, int x, int y) {
  MoveTo(window, x, y);
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void RightClickAt(HWND window, int x, int y) {
  MoveTo(window, x, y);
  SendMessageW(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
  SendMessageW(window, WM_RBUTTONUP, 0, MAKELPARAM(x, y));
}

void Key(HWND window, UINT vk) {
  SendMessageW(window, WM_KEYDOWN, vk, 1);
  SendMessageW(window, WM_KEYUP, vk, 0xC0000001);
}

void RunSteps(std::vector<Step> steps) {
  g_steps = std::move(steps);
  g_next = 0;
  g_waitStart = GetTickCount();
  if (!g_steps.empty()) SetTimer(nullptr, 0, g_steps[0].delay, &StepTimer);
}

HWND FindMenuWindow(HWND owner) {
  HWND found = nullptr;
  HWND w = nullptr;
  while ((w = FindWindowExW(nullptr, w, EX_WINDOW_CLASS_W, L"Ex_DirectUI_Menu")) != nullptr) {
    if (GetWindow(w, GW_OWNER) == owner) found = w;
  }
  return found;
}

uint32_t WindowPixel(HWND window, int x, int y) {
  return Ex_GetCanvasPixel(Ex_GetWindowHost(window), x, y);
}

// The edit boxes' context menu is built before the host fixture's main starts
// the framework, which fills it.
const bool g_editMenuBuilt = (Ex_NewEditMenu(), true);
