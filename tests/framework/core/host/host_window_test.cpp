// Attach, detach and the window procedure; the framework's private messages;
// the redraw queue.
#include "host_fixture.h"

namespace {

uint32_t g_closeAnswer = EX_UNHANDLED;
std::vector<uint32_t> g_seenMessages;
uint32_t __stdcall RecordMessage(HWND, uint32_t message, uint32_t, uint32_t) {
  g_seenMessages.push_back(message);
  return message == WM_CLOSE ? g_closeAnswer : EX_UNHANDLED;
}

int g_sizeChanges = 0;
uint32_t __stdcall CountSizeChange(HWND, uint32_t, uint32_t) {
  ++g_sizeChanges;
  return 0;
}

}  // namespace

TEST_F(HostTest, AttachTakesOverTheWindowAndDetachGivesItBack) {
  window_ = Ex_CreateHostWindow({.width = 300, .height = 200});
  const LONG_PTR original = GetWindowLongPtrW(window_, GWLP_WNDPROC);
  ASSERT_EQ(Ex_AttachHost(host(), window_, {.style = 0, .alpha = 255}), 1u);
  Ex_HostFields* h = fields();
  EXPECT_EQ(h->window, window_);
  EXPECT_EQ(h->self, host());
  EXPECT_EQ(Ex_GetWindowHost(window_), host());
  EXPECT_EQ(Ex_GetField(host(), EX_FIELD_NO(Ex_HostFields, alpha)), 255u);
  EXPECT_EQ(h->size->width, 300);
  EXPECT_EQ(h->size->height, 200);
  EXPECT_TRUE(Ex_HasWindowStyle(window_, WS_EX_LAYERED, true));
  EXPECT_NE(GetWindowLongPtrW(window_, GWLP_WNDPROC), original);
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(h->previousProc), original);
  EXPECT_EQ(h->busy, 0u);
  // A second attach of the same host is refused, also to the same window.
  EXPECT_EQ(Ex_AttachHost(host(), window_), 0u);

  EXPECT_EQ(Ex_Host::Detach(host(), window_), 1u);
  EXPECT_EQ(GetWindowLongPtrW(window_, GWLP_WNDPROC), original);
  EXPECT_EQ(Ex_GetWindowHost(window_), 0u);
  EXPECT_EQ(h->procedure, 0u);
  EXPECT_EQ(Ex_Host::Detach(host(), window_), 0u) << "a detached host detaches nothing";
}

// The named arguments reach the slot as the positional pairs do: the same
// settings either way land in the same fields.
TEST_F(HostTest, NamedAttachArgumentsForwardThePositionalPairs) {
  RECT grid = {3, 4, 5, 6};
  struct Case {
    const char* what;
    Ex_AttachArgs named;
    Ex_Opt positional[13];
  };
  const Case cases[] = {
      {"nothing given", {}, {}},
      {"every setting",
       {.color = 0x123456,
        .style = 0,
        .alpha = 200,
        .layout = 2,
        .frameStyle = 0,
        .keep = 0,
        .resizable = 1,
        .dragMove = 0,
        .softEdges = 0,
        .blur = 1,
        .nineGrid = &grid},
       {EX_NONE, Ex_Given(0x123456), Ex_Given(0), Ex_Given(200), Ex_Given(2), Ex_Given(0),
        Ex_Given(0), Ex_Given(1), Ex_Given(0), Ex_Given(0), Ex_Given(1), Ex_Given(&grid), EX_NONE}},
  };
  auto settings = [](const Ex_HostFields* h) {
    return std::vector<uint32_t>{h->backColor,
                                 h->style,
                                 static_cast<uint32_t>(h->alpha),
                                 static_cast<uint32_t>(h->layout),
                                 static_cast<uint32_t>(h->frameStyle),
                                 h->keepValue,
                                 h->resizable,
                                 h->dragMove,
                                 h->softEdges,
                                 h->blur,
                                 static_cast<uint32_t>(h->nineGrid->left),
                                 static_cast<uint32_t>(h->nineGrid->bottom),
                                 h->captionButtons->count};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window_ = Ex_CreateHostWindow({.width = 300, .height = 200});
    const Ex_Opt* p = c.positional;
    ASSERT_EQ(Ex_Host::Attach(host(), window_, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8],
                              p[9], p[10], p[11], p[12]),
              1u);
    const std::vector<uint32_t> byPosition = settings(fields());
    Close();
    Ex_DeleteObject(host());
    Ex_NewHost(hostVar_);
    window_ = Ex_CreateHostWindow({.width = 300, .height = 200});
    ASSERT_EQ(Ex_AttachHost(host(), window_, c.named), 1u);
    EXPECT_EQ(settings(fields()), byPosition);
    Close();
    Ex_DeleteObject(host());
    Ex_NewHost(hostVar_);
  }
}

TEST_F(HostTest, AttachRefusesMissingWindows) {
  EXPECT_EQ(Ex_AttachHost(host(), nullptr), 0u);
  EXPECT_EQ(Ex_AttachHost(host(), reinterpret_cast<HWND>(0x12345678)), 0u);
  EXPECT_EQ(fields()->window, nullptr);
}

TEST_F(HostTest, PresentedAtAttachOnlyWhenLayered) {
  uint32_t presents = Ex_GetPresentCount();
  Open(200, 150, Ex_Given(0), EX_NONE);
  EXPECT_FALSE(Ex_HasWindowStyle(window_, WS_EX_LAYERED, true));
  EXPECT_EQ(static_cast<int32_t>(fields()->alpha), -1);
  EXPECT_EQ(Ex_GetPresentCount(), presents);
  Close();
  Ex_DeleteObject(host());
  Ex_NewHost(hostVar_);
  presents = Ex_GetPresentCount();
  Open(200, 150, Ex_Given(0), Ex_Given(255));
  EXPECT_EQ(Ex_GetPresentCount(), presents + 1);
}

TEST_F(HostTest, DetachAfterATooltipWasRegistered) {
  Open(300, 200, Ex_Given(0), Ex_Given(255));
  Probe probe;
  probe.Create(reinterpret_cast<uintptr_t>(window_), 20, 20, 60, 30);
  char* copy = Ex_Control::SetTooltip(probe.handle(), Ex_Given("tip"), 1);
  Ex_FreeText(copy);
  ASSERT_EQ(SendMessageW(fields()->tooltip, TTM_GETTOOLCOUNT, 0, 0), 1)
      << "the window's one tool is registered (it subclasses the window)";
  const LONG_PTR installed = GetWindowLongPtrW(window_, GWLP_WNDPROC);
  EXPECT_NE(installed, reinterpret_cast<LONG_PTR>(fields()->previousProc));
  const WNDPROC previous = fields()->previousProc;
  Ex_Host::Detach(host(), window_);
  EXPECT_EQ(GetWindowLongPtrW(window_, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(previous));
  // The window goes on working with its own procedure.
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(30, 30));
  Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"after"));
  Pump();
  EXPECT_TRUE(IsWindow(window_));
}

TEST_F(HostTest, MinimumTrackingSizeWithoutCaptionButtons) {
  Open(300, 200, Ex_Given(0), Ex_Given(255));
  MINMAXINFO info = {};
  EXPECT_EQ(Send(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
  EXPECT_EQ(info.ptMinTrackSize.x, 36);
  EXPECT_EQ(info.ptMinTrackSize.y, 38);
  Ex_WorkArea area = {};
  Ex_GetWorkArea(&area);
  EXPECT_EQ(info.ptMaxSize.x, area.width + 14);
  EXPECT_EQ(info.ptMaxPosition.y, area.top - 7);
}

TEST_F(HostTest, OnMessageVetoingCloseKeepsTheWindow) {
  Open(300, 200, Ex_Given(0), Ex_Given(255));
  Ex_Host::SetCloseEffect(host(), 1);
  g_seenMessages.clear();
  g_closeAnswer = 0;
  Ex_Host::SetOnMessage(host(), Ex_SubroutineOf(&RecordMessage));
  EXPECT_EQ(Send(WM_CLOSE), 0);
  Pump();
  EXPECT_TRUE(IsWindow(window_));
  EXPECT_EQ(fields()->busy, 0u) << "no close animation ran";
  g_closeAnswer = EX_UNHANDLED;
  Ex_Host::SetCloseEffect(host(), 0);
  Send(WM_CLOSE);
  EXPECT_FALSE(IsWindow(window_));
}

TEST_F(HostTest, UnchangedSizeFiresNothing) {
  Open(300, 200, Ex_Given(0), Ex_Given(255));
  g_sizeChanges = 0;
  Ex_Host::SetOnSizeChanged(host(), Ex_SubroutineOf(&CountSizeChange));
  const uint32_t presents = Ex_GetPresentCount();
  Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
  EXPECT_EQ(g_sizeChanges, 0);
  EXPECT_EQ(Ex_GetPresentCount(), presents);
  SetWindowPos(window_, nullptr, 0, 0, 320, 210, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(g_sizeChanges, 1);
  EXPECT_EQ(fields()->size->width, 320);
  EXPECT_GT(Ex_GetPresentCount(), presents) << "the new size is repainted and presented";
}

TEST_F(HostTest, ForeignPointersInPrivateMessagesAreNotFollowed) {
  Open(300, 200, Ex_Given(0), Ex_Given(255));
  Probe probe;
  probe.Create(reinterpret_cast<uintptr_t>(window_), 10, 10, 40, 20);
  probe.Clear();
  // Addresses that the framework never made: nothing is dereferenced or delivered.
  uint32_t fake[3] = {WM_USER, 1, 2};
  EXPECT_EQ(Send(EXM_CALLCONTROL, probe.handle(), reinterpret_cast<LPARAM>(fake)), 0);
  EXPECT_EQ(Send(EXM_CALLCONTROL, 0xDEAD0000, 0x0BAD0000), 0);
  EXPECT_EQ(Send(EXM_INVALIDATE, 1, 0x0BAD0000), 0);
  EXPECT_EQ(Send(EXM_MOVED, 0xDEAD0000, 1), 0);
  Probe child;
  child.Create(probe.handle(), 12, 12, 10, 10);
  Send(WM_TIMER, 0xDEAD0000, 0);
  Send(WM_TIMER, probe.handle(), 0);
  Send(WM_TIMER, child.handle(), 0);
  EXPECT_EQ(probe.Count(WM_USER), 0u);
  EXPECT_EQ(probe.Count(WM_TIMER), 1u) << "a timer of a live control still arrives";
  EXPECT_EQ(child.Count(WM_TIMER), 1u) << "also one of a control inside another";
  // The framework's own block reaches the control and is freed.
  const uint32_t live = Ex_LiveAllocations();
  EXPECT_EQ(Ex_SendViaHost(probe.handle(), WM_USER, 1, 2), EX_UNHANDLED);
  EXPECT_EQ(probe.Count(WM_USER), 1u);
  EXPECT_EQ(Ex_LiveAllocations(), live);
}

TEST_F(HostTest, MovedAnswersByRedrawRequestAndBusyFlag) {
  Open(300, 200, Ex_Given(0), Ex_Given(255));
  Probe probe;
  probe.Create(reinterpret_cast<uintptr_t>(window_), 10, 10, 40, 20);
  Ex_MoveControl(probe.handle(), {.x = 30});
  Pump();
  const struct {
    uint32_t lParam;
    uint32_t busy;
    LRESULT answer;
    uint32_t presents;
  } cases[] = {{0, 0, 1, 0}, {0, 1, 1, 0}, {1, 1, 0, 0}, {1, 0, 1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lParam * 10 + c.busy);
    probe.Clear();
    fields()->busy = c.busy;
    const uint32_t presents = Ex_GetPresentCount();
    EXPECT_EQ(Send(EXM_MOVED, probe.handle(), c.lParam), c.answer);
    EXPECT_EQ(probe.Count(EXM_MOVED), 1u) << "the control hears of its move first";
    // Old and new bounds: one drain each, each presenting the layered window.
    EXPECT_EQ(Ex_GetPresentCount(), presents + c.presents);
    fields()->busy = 0;
  }
}

struct Job {
  ControlHandle control;
  uint32_t result;
  DWORD thread;
};
DWORD WINAPI CallFromWorker(void* p) {
  auto* j = static_cast<Job*>(p);
  j->result = Ex_SendViaHost(j->control, WM_USER + 5, 7, 8);
  return 0;
}

TEST_F(HostTest, CallControlFromAnotherThreadRunsOnTheWindowThread) {
  Open(300, 200, Ex_Given(0), Ex_Given(255));
  Probe probe;
  probe.Create(reinterpret_cast<uintptr_t>(window_), 10, 10, 40, 20);
  probe.Clear();
  Job job = {probe.handle(), 0, 0};
  HANDLE thread = CreateThread(nullptr, 0, &CallFromWorker, &job, 0, nullptr);
  while (MsgWaitForMultipleObjects(1, &thread, FALSE, 5000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
    Pump();
  }
  CloseHandle(thread);
  EXPECT_EQ(job.result, EX_UNHANDLED);
  ASSERT_EQ(probe.Count(WM_USER + 5), 1u);
}

TEST_F(HostTest, APostMadeDuringASentCallIsDelivered) {
  // The handler of the sent call posts a block of its own while the sender
  // still waits: the sender's clean-up must leave that one alone.
  Open(300, 200, Ex_Given(0), Ex_Given(255));
  Probe probe;
  probe.Create(reinterpret_cast<uintptr_t>(window_), 10, 10, 40, 20);
  probe.object->repostOn = WM_USER + 1;
  probe.object->repostAs = WM_USER + 2;
  Pump();
  const uint32_t live = Ex_LiveAllocations();
  for (int round = 0; round < 3; ++round) {
    Ex_SendViaHost(probe.handle(), WM_USER + 1, 0, 0);
    Pump();
  }
  EXPECT_EQ(probe.Count(WM_USER + 2), 3u);
  EXPECT_EQ(Ex_LiveAllocations(), live);
}

// ---------------------------------------------------------------------------
// Redraw queue

namespace {
// Disabled probes answer EXM_DIMQUERY when the renderer reaches them: the order
// in which rectangles are composed shows in the order of their ids.
std::vector<uint32_t> g_order;
ControlHandle g_prependHost = 0;
Ex_RectF g_prependRect;
bool g_prependOnce = false;
bool g_clearOnce = false;

uint32_t __stdcall OrderHandler(ControlHandle control, uint32_t message, uint32_t, uint32_t) {
  auto* probe = Ex_ObjectOf<ProbeFields>(control);
  if (message == EXM_DIMQUERY && probe) {
    g_order.push_back(probe->id);
    if (g_prependOnce) {
      g_prependOnce = false;
      Ex_Host::QueueRedraw(g_prependHost, &g_prependRect, EX_REDRAW_PREPEND);
    }
    if (g_clearOnce) {
      g_clearOnce = false;
      Ex_RedrawQueue::Clear(reinterpret_cast<ControlHandle>(&Ex_HostOf(g_prependHost)->queue));
    }
  }
  return EX_UNHANDLED;
}
const Ex_SlotTable& OrderSlots() {
  static const Ex_SlotTable table =
      Ex_SlotTable(Ex_ControlSlots(), EX_CONTROL_SLOT_COUNT).Set(EX_SLOT_HANDLER, &OrderHandler);
  return table;
}
}  // namespace

TEST_F(HostTest, QueueDrawsInOrderAndTakesPrependsDuringADrain) {
  Open(400, 100, Ex_Given(0), Ex_Given(255));
  ProbeFields* probes[4] = {};
  for (uint32_t i = 0; i < 4; ++i) {
    probes[i] = Ex_NewObject<ProbeFields>(OrderSlots());
    probes[i]->id = i + 1;
    Ex_RectF b = {20.0f + 80 * i, 20, 60, 40};
    Ex_CreateControl(Ex_AddressOf(probes[i]), reinterpret_cast<uintptr_t>(window_), b, EXT_BUTTON,
                     {.focusable = 1});
    Ex_Control::SetDisabled(Ex_AddressOf(probes[i]), Ex_Given(1));
  }
  Pump();
  const ControlHandle queue = reinterpret_cast<ControlHandle>(&fields()->queue);
  const Ex_RectF rects[4] = {{25, 25, 5, 5}, {105, 25, 5, 5}, {185, 25, 5, 5}, {265, 25, 5, 5}};

  // Idle queue, mode 0: drawn at once, queue empty again, one present.
  g_order.clear();
  uint32_t presents = Ex_GetPresentCount();
  Ex_Host::QueueRedraw(host(), &rects[0], EX_REDRAW_APPEND);
  EXPECT_EQ(g_order, std::vector<uint32_t>({1}));
  EXPECT_EQ(Ex_RedrawQueue::Pending(queue), 0u);
  EXPECT_EQ(Ex_RedrawQueue::IsIdle(queue), 1u);
  EXPECT_EQ(Ex_GetPresentCount(), presents + 1);

  // Mode 1 on a layered window: drawn and presented, then a drain presents again.
  g_order.clear();
  presents = Ex_GetPresentCount();
  Ex_Host::QueueRedraw(host(), &rects[1], EX_REDRAW_NOW);
  EXPECT_EQ(g_order, std::vector<uint32_t>({2}));
  EXPECT_EQ(Ex_GetPresentCount(), presents + 2);

  // A prepend made while the first rectangle is drawn is drawn next, before
  // what was queued earlier; nothing is lost.
  g_order.clear();
  g_prependHost = host();
  g_prependRect = rects[3];
  fields()->queue->draining = 1;  // hold the drain while the queue fills
  Ex_Host::QueueRedraw(host(), &rects[0], EX_REDRAW_APPEND);
  Ex_Host::QueueRedraw(host(), &rects[1], EX_REDRAW_APPEND);
  Ex_Host::QueueRedraw(host(), &rects[2], EX_REDRAW_APPEND);
  EXPECT_EQ(Ex_RedrawQueue::Pending(queue), 3u);
  g_prependOnce = true;
  Ex_RedrawQueue::Drain(queue);
  EXPECT_EQ(g_order, std::vector<uint32_t>({1, 4, 2, 3}));
  EXPECT_EQ(Ex_RedrawQueue::Pending(queue), 0u);

  // Clear while the first rectangle is drawn: the drain finds nothing more
  // and the queue is idle again.
  g_order.clear();
  fields()->queue->draining = 1;
  Ex_Host::QueueRedraw(host(), &rects[0], EX_REDRAW_APPEND);
  Ex_Host::QueueRedraw(host(), &rects[1], EX_REDRAW_APPEND);
  g_clearOnce = true;
  const uint32_t live = Ex_LiveAllocations();
  Ex_RedrawQueue::Drain(queue);
  EXPECT_EQ(g_order, std::vector<uint32_t>({1}));
  EXPECT_EQ(Ex_RedrawQueue::Pending(queue), 0u);
  EXPECT_EQ(Ex_RedrawQueue::IsIdle(queue), 1u);
  EXPECT_LT(Ex_LiveAllocations(), live) << "both entries were freed";

  // Other modes add nothing.
  g_order.clear();
  EXPECT_EQ(Ex_Host::QueueRedraw(host(), &rects[0], 7), 0u);
  EXPECT_TRUE(g_order.empty());

  for (auto*& p : probes) {
    Ex_Control::Destroy(Ex_AddressOf(p));
    Ex_DeleteObject(Ex_AddressOf(p));
  }
}

TEST_F(HostTest, QueueComposesNothingWhileBusy) {
  Open(200, 100, Ex_Given(0), Ex_Given(255));
  fields()->busy = 1;
  const uint32_t presents = Ex_GetPresentCount();
  Ex_RectF r = {0, 0, 50, 50};
  Ex_Host::QueueRedraw(host(), &r, EX_REDRAW_APPEND);
  EXPECT_EQ(Ex_GetPresentCount(), presents);
  EXPECT_EQ(Ex_RedrawQueue::Pending(reinterpret_cast<ControlHandle>(&fields()->queue)), 0u);
  fields()->busy = 0;
}

TEST_F(HostTest, PresentMessageHonoursTheBusyFlag) {
  const struct { Ex_Opt alpha; } cases[] = {{EX_NONE}, {Ex_Given(255)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alpha.given);
    Open(200, 100, Ex_Given(0), c.alpha);
    uint32_t presents = Ex_GetPresentCount();
    fields()->busy = 1;
    Send(EXM_PRESENT);
    EXPECT_EQ(Ex_GetPresentCount(), presents) << "nothing while busy";
    fields()->busy = 0;
    Send(EXM_PRESENT);
    EXPECT_EQ(Ex_GetPresentCount(), presents + 1);
    EXPECT_EQ(Ex_HasWindowStyle(window_, WS_EX_LAYERED, true), c.alpha.given != 0);
    Close();
    Ex_DeleteObject(host());
    Ex_NewHost(hostVar_);
  }
}

// ---------------------------------------------------------------------------
// Caption elements

#include "ex_caption_button.h"
#include "ex_label.h"

TEST_F(HostTest, CompletedStyleBitsBuildIconLabelAndCaptionButtons) {
  Open(400, 300, EX_NONE, Ex_Given(255));
  Ex_HostFields* h = fields();
  EXPECT_EQ(h->style, 1u | 2 | 4 | 8 | 16 | 512);
  ASSERT_EQ(h->captionButtons->count, 3u);
  const uint32_t kinds[3] = {4, 8, 16};
  int32_t right = 400;
  for (uint32_t i = 0; i < 3; ++i) {
    const ControlHandle button = reinterpret_cast<ControlHandle>(&h->captionButtons->items[i]);
    EXPECT_EQ(Ex_CaptionButton::GetKind(button), kinds[i]);
    const Ex_ControlFields* f = Ex_ControlOf(button);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, static_cast<uint32_t>(EXT_CAPTIONBUTTON));
    EXPECT_EQ(f->bounds->y, 7.0f);
    EXPECT_LT(f->bounds->x + f->bounds->width, right + 0.5f) << "placed leftwards";
    right = static_cast<int32_t>(f->bounds->x);
  }
  const Ex_ControlFields* label = Ex_ControlOf(reinterpret_cast<ControlHandle>(&h->captionLabel));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->bounds->x, 28.0f) << "beside the icon";
  EXPECT_EQ(label->bounds->height, 20.0f);
  const Ex_ControlFields* icon = Ex_ControlOf(reinterpret_cast<ControlHandle>(&h->icon));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->focusable, 0u);

  MINMAXINFO info = {};
  Send(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 131);
  EXPECT_EQ(info.ptMinTrackSize.y, 38);
}

TEST_F(HostTest, StyleBitsZeroBuildNoCaption) {
  Open(300, 200, Ex_Given(0), Ex_Given(255));
  EXPECT_EQ(fields()->captionButtons->count, 0u);
  EXPECT_EQ(Ex_ControlOf(reinterpret_cast<ControlHandle>(&fields()->captionLabel))->self, 0u)
      << "the label member exists but is not created";
  EXPECT_EQ(fields()->firstControl, 0u);
}

TEST_F(HostTest, SetTextUpdatesTheCaptionLabel) {
  Open(400, 300, Ex_Given(2 | 4), Ex_Given(255));
  Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"新标题"));
  const Ex_LabelFields* label =
      Ex_ObjectOf<Ex_LabelFields>(reinterpret_cast<ControlHandle>(&fields()->captionLabel));
  ASSERT_NE(label->text, nullptr);
  EXPECT_EQ(std::wstring(Ex_WideChars(label->text)), L"新标题");
  Close();
  Ex_DeleteObject(host());
  Ex_NewHost(hostVar_);
  // Without bit 2 only the window text changes.
  Open(400, 300, Ex_Given(4), Ex_Given(255));
  Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"x"));
  wchar_t text[8] = {};
  GetWindowTextW(window_, text, 8);
  EXPECT_EQ(std::wstring(text), L"x");
  EXPECT_EQ(Ex_ControlOf(reinterpret_cast<ControlHandle>(&fields()->captionLabel))->self, 0u);
}

TEST_F(HostTest, CloseButtonClickClosesTheWindow) {
  Open(400, 300, Ex_Given(4), Ex_Given(255));
  const ControlHandle close = reinterpret_cast<ControlHandle>(&fields()->captionButtons->items[0]);
  const Ex_RectF b = *Ex_ControlOf(close)->bounds;
  const LPARAM at = MAKELPARAM(static_cast<int>(b.x + 5), static_cast<int>(b.y + 5));
  Send(WM_LBUTTONDOWN, 0, at);
  EXPECT_EQ(fields()->pressed, close) << "the caption button takes the press";
  EXPECT_EQ(fields()->focused, 0u) << "and never the focus";
  Send(WM_LBUTTONUP, 0, at);
  Pump();
  EXPECT_FALSE(IsWindow(window_));
}

// A copy of an attached host starts unattached with caption buttons of its
// own; detaching and releasing it leave the original and its window whole.
TEST_F(HostTest, CopyOfAHostLeavesTheOriginalWhole) {
  Open(300, 200, EX_NONE, Ex_Given(255));
  Probe probe;
  probe.Create(reinterpret_cast<uintptr_t>(window_), 20, 60, 60, 30);
  const uint32_t buttons = fields()->captionButtons->count;
  ASSERT_GT(buttons, 0u);

  Ex_HostFields* copy = reinterpret_cast<Ex_HostFields*>(Ex_CallSlot(host(), EX_SLOT_CLONE));
  ASSERT_NE(copy, nullptr);
  const ControlHandle copyHandle = Ex_AddressOf(copy);
  EXPECT_EQ(copy->procedure, 0u);
  EXPECT_EQ(copy->window, nullptr);
  EXPECT_EQ(copy->canvasDC, nullptr);
  EXPECT_EQ(copy->tooltip, nullptr);
  EXPECT_EQ(copy->firstControl, 0u);
  ASSERT_EQ(copy->captionButtons->count, buttons);
  EXPECT_NE(copy->captionButtons, fields()->captionButtons);
  for (uint32_t i = 0; i < buttons; ++i) {
    EXPECT_NE(copy->captionButtons->items[i], fields()->captionButtons->items[i]) << i;
  }

  EXPECT_EQ(Ex_Host::Detach(copyHandle, window_), 0u) << "an unattached copy has nothing to undo";
  Ex_DeleteObject(copyHandle);

  EXPECT_EQ(Ex_GetWindowHost(window_), host());
  EXPECT_EQ(GetWindowLongPtrW(window_, GWLP_WNDPROC), static_cast<LONG_PTR>(fields()->procedure));
  EXPECT_EQ(fields()->captionButtons->count, buttons);
  EXPECT_EQ(fields()->firstControl != 0, true);
  EXPECT_TRUE(Ex_HostOwnsControl(host(), probe.handle()));
  EXPECT_NE(fields()->canvasDC, nullptr);
  // The original still answers input and repaints.
  EXPECT_EQ(Ex_RepaintHost(host(), {.presentMode = EX_PRESENT_NONE, .keepBitmaps = 1}), 1u);
  probe.Clear();
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(30, 70));
  EXPECT_EQ(probe.Count(EXM_MOUSEENTER), 1u);
}
