// Shared test fixture of the window host: a framework window with an attached
// host, and probe controls that log the messages they receive.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ex_anim.h"
#include "ex_canvas.h"
#include "ex_control.h"
#include "ex_host.h"
#include "ex_host_blocks.h"
#include "ex_input.h"
#include "ex_queue.h"
#include "ex_startup.h"
#include "ex_util.h"

struct ProbeMessage {
  uint32_t message;
  uint32_t wParam;
  uint32_t lParam;
};

// A control class that records every message and answers EXM_PRESSQUERY,
// EXM_DIMQUERY and WM_KEYDOWN as configured.
struct ProbeFields {
  Ex_ControlFields base;
  std::vector<ProbeMessage>* log;
  uint32_t pressAnswer;  // EXM_PRESSQUERY answer (EX_UNHANDLED: not taken)
  uint32_t id;
  uint32_t repostOn;  // a message on which the probe posts repostAs to itself
  uint32_t repostAs;
};

struct Probe {
  ProbeFields* object = nullptr;
  std::vector<ProbeMessage> log;

  ControlHandle handle() { return Ex_AddressOf(object); }
  // Creates the probe on the window (or under a parent control).
  ControlHandle Create(uintptr_t parent, float x, float y, float w, float h, bool focusable = true,
                       uint32_t type = EXT_BUTTON, uint32_t id = 0);
  ~Probe();
  size_t Count(uint32_t message) const;
  void Clear() { log.clear(); }
};

// Runs the handler of a host event as a recorder: every call is logged.
struct EventCall {
  uint32_t args[5];
};
extern std::vector<EventCall> g_events[13];

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Creates the window (not shown) and attaches the host with the given settings.
  void Open(int width, int height, Ex_Opt style, Ex_Opt alpha, Ex_Opt frameStyle = EX_NONE,
            Ex_Opt color = Ex_Given(0x336699), Ex_Opt resizable = EX_NONE,
            ByteArray* picture = nullptr, Ex_Opt layout = EX_NONE, Ex_Opt softEdges = EX_NONE);
  // The same with the host's settings by name.
  void Open(int width, int height, const Ex_AttachArgs& settings);
  void Close();
  Ex_HostFields* fields() { return Ex_HostOf(host()); }
  ControlHandle host() { return Ex_AddressOf(hostVar_); }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageW(window_, message, wParam, lParam);
  }
  static void Pump();

  HWND window_ = nullptr;
  Ex_HostFields* hostVar_ = nullptr;
};

// A 24-bit BMP file of w x h in one colour (BGR), as picture bytes.
ByteArray MakeBmp(int w, int h, uint32_t bgr);
// The canvas pixel (premultiplied ARGB) of the host at (x, y).
uint32_t CanvasPixel(ControlHandle host, int x, int y);
