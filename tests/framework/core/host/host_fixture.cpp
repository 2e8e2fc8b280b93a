#include "host_fixture.h"

#include "bmp_file.h"

#include <cstring>

std::vector<EventCall> g_events[13];

namespace {

uint32_t __stdcall ProbeHandler(ControlHandle control, uint32_t message, uint32_t wParam,
                                uint32_t lParam) {
  auto* probe = Ex_ObjectOf<ProbeFields>(control);
  if (!probe) return EX_UNHANDLED;
  if (probe->log) probe->log->push_back(ProbeMessage{message, wParam, lParam});
  if (probe->repostOn && message == probe->repostOn) {
    Ex_PostViaHost(control, probe->repostAs, 0, 0);
  }
  if (message == EXM_PRESSQUERY) return probe->pressAnswer;
  return EX_UNHANDLED;
}

const Ex_SlotTable& ProbeSlots() {
  static const Ex_SlotTable table =
      Ex_SlotTable(Ex_ControlSlots(), EX_CONTROL_SLOT_COUNT).Set(EX_SLOT_HANDLER, &ProbeHandler);
  return table;
}

}  // namespace

ControlHandle Probe::Create(uintptr_t parent, float x, float y, float w, float h, bool focusable,
                            uint32_t type, uint32_t id) {
  if (!object) {
    object = Ex_NewObject<ProbeFields>(ProbeSlots());
    object->log = &log;
    object->pressAnswer = EX_UNHANDLED;
  }
  object->id = id;
  Ex_RectF bounds = {x, y, w, h};
  return Ex_CreateControl(handle(), parent, bounds, type, {.focusable = focusable ? 1u : 0u});
}

Probe::~Probe() {
  if (!object) return;
  Ex_Control::Destroy(handle());
  Ex_DeleteObject(handle());
}

size_t Probe::Count(uint32_t message) const {
  size_t n = 0;
  for (const ProbeMessage& m : log) n += m.message == message;
  return n;
}

void HostTest::SetUp() {
  for (auto& e : g_events) e.clear();
  Ex_NewHost(hostVar_);
}

void HostTest::TearDown() {
  Close();
  Ex_DeleteObject(host());
}

void HostTest::Open(int width, int height, Ex_Opt style, Ex_Opt alpha, Ex_Opt frameStyle,
                    Ex_Opt color, Ex_Opt resizable, ByteArray* picture, Ex_Opt layout,
                    Ex_Opt softEdges) {
  // The fixture's settings arrive as optional arguments and go on as they are.
  Ex_AttachArgs args;
  if (picture) args.picture = picture;
  args.color.opt = color;
  args.style.opt = style;
  args.alpha.opt = alpha;
  args.layout.opt = layout;
  args.frameStyle.opt = frameStyle;
  args.resizable.opt = resizable;
  args.softEdges.opt = softEdges;
  Open(width, height, args);
}

void HostTest::Open(int width, int height, const Ex_AttachArgs& settings) {
  window_ = Ex_CreateHostWindow(
      {.caption = "Host test", .x = 40, .y = 40, .width = width, .height = height});
  ASSERT_TRUE(window_ != nullptr);
  ASSERT_EQ(Ex_AttachHost(host(), window_, settings), 1u);
}

void HostTest::Close() {
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
  window_ = nullptr;
  Pump();
}

void HostTest::Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

ByteArray MakeBmp(int w, int h, uint32_t bgr) {
  return MakeBmp(w, h, [bgr](int, int, uint8_t* p) {
    p[0] = static_cast<uint8_t>(bgr >> 16);  // blue
    p[1] = static_cast<uint8_t>(bgr >> 8);
    p[2] = static_cast<uint8_t>(bgr);  // red
  });
}

uint32_t CanvasPixel(ControlHandle host, int x, int y) { return Ex_GetCanvasPixel(host, x, y); }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  Ex_Startup();
  return RUN_ALL_TESTS();
}
