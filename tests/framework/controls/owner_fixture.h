// Shared fixture of the menu and edit box tests: a shown owner window with
// its host, synthetic input, and scripted steps that run while a modal loop
// (a menu) is open. The probe control comes from the host fixture.
#pragma once

#include <gtest/gtest.h>

#include "host_fixture.h"

#include <functional>
#include <string>
#include <vector>

#include "ex_control.h"
#include "ex_host.h"
#include "ex_util.h"

class OwnerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  ControlHandle host() { return Ex_AddressOf(hostVar_); }
  Ex_HostFields* fields() { return Ex_HostOf(host()); }

 public:
  // Every WM_COMMAND the owner's OnMessage saw.
  static std::vector<ProbeMessage> ownerLog_;
  // Every message that reached the owner window's default processing.
  static std::vector<ProbeMessage> defaultLog_;

 protected:
  HWND window_ = nullptr;
  Ex_HostFields* hostVar_ = nullptr;
};

// The owner window's background colour (BGR).
constexpr uint32_t kOwnerColor = 0x993366;

// Processes the thread's pending messages.
void Pump();
// Pumps for about ms milliseconds.
void PumpFor(int ms);
// Pumps until the condition holds or ms milliseconds passed; returns it.
bool PumpUntil(const std::function<bool()>& condition, int ms);

// The pointer moved to a window point (screen cursor too) as the mouse does.
void MoveTo(HWND window, int x, int y);
// A left click at a window point (moves there first).
void ClickAt(HWND window, int x, int y);
// A right-button press and release at a window point.
void RightClickAt(HWND window, int x, int y);
// A key press and release (WM_KEYDOWN, WM_KEYUP).
void Key(HWND window, UINT vk);

// Runs the steps one after another on thread timers (each after its delay in
// ms), so that they run inside whatever modal loop is open then. A step with
// a condition waits for it (checked every 20 ms, at most 3 s) before its
// action runs.
struct Step {
  Step(int d, std::function<void()> a, std::function<bool()> u = {})
      : delay(d), action(std::move(a)), until(std::move(u)) {}
  int delay;
  std::function<void()> action;
  std::function<bool()> until;
};
void RunSteps(std::vector<Step> steps);

// The open menu window whose parent menu window (or owner) is `owner`.
HWND FindMenuWindow(HWND owner);
// The premultiplied canvas pixel of a host window at a window point.
uint32_t WindowPixel(HWND window, int x, int y);
