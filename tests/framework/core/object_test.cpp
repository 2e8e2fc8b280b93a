// Object model: handler calls through the trampoline, slots, fields and the
// dispatch of control messages.
#include <gtest/gtest.h>

#include <vector>

#include "ex_object.h"
#include "framework_test_util.h"

namespace {

// ----- Ex_CallSubroutine with handlers that pop different amounts ---------

std::vector<uint32_t> g_seen;

uint32_t __stdcall Handler0() {
  g_seen = {};
  return 100;
}
uint32_t __stdcall Handler4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  g_seen = {a, b, c, d};
  return 104;
}
uint32_t __stdcall Handler5(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) {
  g_seen = {a, b, c, d, e};
  return 105;
}
uint32_t __stdcall Handler10(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f,
                             uint32_t g, uint32_t h, uint32_t i, uint32_t j) {
  g_seen = {a, b, c, d, e, f, g, h, i, j};
  return 110;
}
uint32_t __cdecl CdeclHandler2(uint32_t a, uint32_t b) {
  g_seen = {a, b};
  return a + b;
}
uint32_t __stdcall FloatHandler(float f, Ex_Opt opt) {
  g_seen = {static_cast<uint32_t>(f * 10), opt.value, opt.given};
  return 7;
}

TEST(CallSubroutine, HandlersOfAnyArityReturnAndKeepTheCallersStack) {
  struct Case {
    SubroutinePtr fn;
    uint32_t result;
    std::vector<uint32_t> seen;
  };
  const Case cases[] = {
      {Ex_SubroutineOf(&Handler0), 100, {}},
      {Ex_SubroutineOf(&Handler4), 104, {1, 2, 3, 4}},
      {Ex_SubroutineOf(&Handler5), 105, {1, 2, 3, 4, 5}},
      {Ex_SubroutineOf(&Handler10), 110, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {Ex_SubroutineOf(&CdeclHandler2), 3, {1, 2}},
  };
  for (const Case& c : cases) {
    // Repeated calls: a trampoline that trusted the callee's pop would drift
    // the stack pointer by up to 40 bytes per call and crash or corrupt these.
    volatile uint32_t canary = 0xC0FFEE;
    for (int round = 0; round < 1000; ++round) {
      ASSERT_EQ(c.result, Ex_CallSubroutine(c.fn, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u));
    }
    EXPECT_EQ(c.seen, g_seen);
    EXPECT_EQ(0xC0FFEEu, canary);
  }
}

TEST(CallSubroutine, MissingArgumentsAreZeroAndNullAddressIsNotCalled) {
  g_seen = {99};
  EXPECT_EQ(0u, Ex_CallSubroutine(0, 1u, 2u));
  EXPECT_EQ(std::vector<uint32_t>{99}, g_seen);

  EXPECT_EQ(105u, Ex_CallSubroutine(Ex_SubroutineOf(&Handler5), 7u, 8u));
  EXPECT_EQ((std::vector<uint32_t>{7, 8, 0, 0, 0}), g_seen);
}

TEST(CallSubroutine, OptionalArgumentsPassOnlyTheirValue) {
  EXPECT_EQ(104u, Ex_CallSubroutine(Ex_SubroutineOf(&Handler4), Ex_Given(5), EX_NONE, 6, -1));
  EXPECT_EQ((std::vector<uint32_t>{5, 0, 6, 0xFFFFFFFFu}), g_seen);
}

uint32_t __stdcall ThrowingHandler(uint32_t value) { throw value; }

TEST(CallSubroutine, ExceptionsUnwindThroughTheTrampoline) {
  try {
    Ex_CallSubroutine(Ex_SubroutineOf(&ThrowingHandler), 55u);
    ADD_FAILURE() << "the handler throws";
  } catch (uint32_t value) {
    EXPECT_EQ(55u, value);
  }
}

// ----- A minimal control class --------------------------------------------

struct TestControlFields {
  const uintptr_t* vtable;  // 0
  HWND window;              // 1
  ControlHandle self;       // 2
  ControlHandle parent;     // 3
  uint32_t unused4to8[5];
  Ex_EventTable* events;  // 9
  uint32_t unused10to12[3];
  uint32_t type;     // 13
  uint32_t answer;   // 14: what the handler returns
  uint32_t handled;  // 15: messages the handler saw
};
EX_PIN_FIELD(TestControlFields, parent, EX_CONTROL_FIELD_PARENT);
EX_PIN_FIELD(TestControlFields, events, EX_CONTROL_FIELD_EVENTS);
EX_PIN_FIELD(TestControlFields, type, EX_CONTROL_FIELD_TYPE);
EX_PIN_FIELD(TestControlFields, answer, 14);
EX_PIN_COUNT(TestControlFields, 16);

DWORD g_handlerThread = 0;

uint32_t __stdcall TestHandleMessage(ControlHandle self, uint32_t message, uint32_t, uint32_t) {
  auto* o = Ex_ObjectOf<TestControlFields>(self);
  ++o->handled;
  g_handlerThread = GetCurrentThreadId();
  return message == 1234 ? 77 : o->answer;
}
uint32_t __stdcall TestSetAnswer(ControlHandle self, Ex_Opt answer) {
  auto* o = Ex_ObjectOf<TestControlFields>(self);
  if (answer.IsGiven()) o->answer = answer.value;
  return o->answer;
}
uint32_t __stdcall TestRelease(ControlHandle self) {
  auto* o = Ex_ObjectOf<TestControlFields>(self);
  Ex_Free(o->events);
  o->events = nullptr;
  return 0;
}

const Ex_SlotTable& TestSlots() {
  static const Ex_SlotTable table = Ex_SlotTable(41)
                                        .Set(EX_SLOT_RELEASE, &TestRelease)
                                        .Set(3, &TestSetAnswer)
                                        .Set(EX_SLOT_HANDLER, &TestHandleMessage);
  return table;
}

// Records every event subroutine call with its argument count.
struct EventCall {
  int which;
  std::vector<uint32_t> args;
  bool operator==(const EventCall& o) const { return which == o.which && args == o.args; }
};
std::vector<EventCall> g_events;
uint32_t __stdcall EventA(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) {
  g_events.push_back({1, {a, b, c, d, e}});
  return 5;
}
uint32_t __stdcall EventB(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) {
  g_events.push_back({2, {a, b, c, d, e}});
  return 6;
}

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    object_ = Ex_NewObject<TestControlFields>(TestSlots());
    handle_ = Ex_AddressOf(object_);
    object_->self = handle_;
    g_events.clear();
  }
  void TearDown() override { Ex_DeleteObject(handle_); }

  void Bind(std::initializer_list<Ex_EventBinding> bindings) {
    auto* table = static_cast<Ex_EventTable*>(
        Ex_AllocBlock(sizeof(uint32_t) + sizeof(Ex_EventBinding) * bindings.size()));
    table->count = 0;
    for (const Ex_EventBinding& b : bindings) table->bindings[table->count++] = b;
    object_->events = table;
  }

  TestControlFields* object_ = nullptr;
  ControlHandle handle_ = 0;
};

TEST_F(Dispatch, WithoutEventTableReturnsHandlerResult) {
  object_->answer = 42;
  EXPECT_EQ(42u, Ex_DispatchControlMessage(handle_, WM_PAINT, 0, 0));
  EXPECT_EQ(77u, Ex_DispatchControlMessage(handle_, 1234, 0, 0));
  EXPECT_EQ(2u, object_->handled);
  EXPECT_TRUE(g_events.empty());
}

TEST_F(Dispatch, EventTableRules) {
  const SubroutinePtr a = Ex_SubroutineOf(&EventA), b = Ex_SubroutineOf(&EventB);
  struct Case {
    const char* what;
    uint32_t message, wParam;
    int expectedWhich;  // 0 = no subroutine
  };
  const Case cases[] = {
      {"double click mark fires the double-click binding", WM_LBUTTONDOWN, EX_DOUBLECLICK_MARK, 1},
      {"a plain press does not", WM_LBUTTONDOWN, 1, 0},
      {"a real double click does not", WM_LBUTTONDBLCLK, 0, 0},
      {"the first of two bindings wins", WM_RBUTTONUP, 3, 2},
      {"unbound message", WM_MOUSEMOVE, 0, 0},
  };
  Bind({{WM_LBUTTONDBLCLK, a}, {WM_RBUTTONUP, b}, {WM_RBUTTONUP, a}});
  object_->answer = EX_UNHANDLED;
  for (const Case& c : cases) {
    g_events.clear();
    EXPECT_EQ(EX_UNHANDLED, Ex_DispatchControlMessage(handle_, c.message, c.wParam, 9)) << c.what;
    if (c.expectedWhich == 0) {
      EXPECT_TRUE(g_events.empty()) << c.what;
    } else {
      ASSERT_EQ(1u, g_events.size()) << c.what;
      EXPECT_EQ(c.expectedWhich, g_events[0].which) << c.what;
    }
  }
}

TEST_F(Dispatch, SubroutineGetsParentFirstOnlyWhenThereIsOne) {
  Bind({{WM_KEYDOWN, Ex_SubroutineOf(&EventA)}});
  Ex_DispatchControlMessage(handle_, WM_KEYDOWN, 11, 12);
  object_->parent = 0x5000;
  Ex_DispatchControlMessage(handle_, WM_KEYDOWN, 13, 14);
  // A parent field holding the control's own host window also means top level.
  object_->window = reinterpret_cast<HWND>(0x30042);
  object_->parent = 0x30042;
  Ex_DispatchControlMessage(handle_, WM_KEYDOWN, 15, 16);
  const uint32_t h = handle_;
  ASSERT_EQ(3u, g_events.size());
  // Four arguments: the fifth word is the trampoline's zero.
  EXPECT_EQ((std::vector<uint32_t>{h, WM_KEYDOWN, 11, 12, 0}), g_events[0].args);
  EXPECT_EQ((std::vector<uint32_t>{0x5000, h, WM_KEYDOWN, 13, 14}), g_events[1].args);
  EXPECT_EQ((std::vector<uint32_t>{h, WM_KEYDOWN, 15, 16, 0}), g_events[2].args);
}

TEST_F(Dispatch, NullHandleAndEmptySlots) {
  EXPECT_EQ(0u, Ex_DispatchControlMessage(0, WM_PAINT, 0, 0));
  EXPECT_EQ(0u, Ex_GetField(0, 3));
  Ex_SetField(0, 3, 1);  // ignored
  EXPECT_EQ(0u, Ex_GetSlot(0, EX_SLOT_HANDLER));
  EXPECT_EQ(0u, Ex_CallSlot(0, 3, Ex_Given(1)));
  // Slot 2 is empty: nothing is called, 0 comes back.
  EXPECT_EQ(0u, Ex_GetSlot(handle_, 2));
  EXPECT_EQ(0u, Ex_CallSlot(handle_, 2, 1u, 2u));
  // Slot 3 takes a (value, given) pair: two words through Ex_CallSlot.
  EXPECT_EQ(0u, Ex_CallSlot(handle_, 3, EX_NONE));
  EXPECT_EQ(9u, Ex_CallSlot(handle_, 3, Ex_Given(9)));
  EXPECT_EQ(9u, Ex_CallSlot(handle_, 3, EX_NONE));
  EXPECT_EQ(9u, Ex_GetField(handle_, EX_FIELD_NO(TestControlFields, answer)));
  Ex_SetField(handle_, EX_FIELD_NO(TestControlFields, answer), 3);
  EXPECT_EQ(3u, object_->answer);
}

TEST(Fields, FloatAndOptionalArgumentsReachAStdcallSlot) {
  EXPECT_EQ(7u, Ex_CallSubroutine(Ex_SubroutineOf(&FloatHandler), 2.5f, 8u, 1u));
  EXPECT_EQ((std::vector<uint32_t>{25, 8, 1}), g_seen);
  EXPECT_EQ(2.0f, Ex_Given(2.0f).OrFloat(1.0f));
  EXPECT_EQ(1.0f, EX_NONE.OrFloat(1.0f));
  EXPECT_EQ(-3, Ex_Given(-3).OrInt(5));
}

TEST_F(Dispatch, PackedMessageIsFreedWhateverTheHandlerAnswers) {
  for (uint32_t answer : {EX_UNHANDLED, 0u, 1u}) {
    object_->answer = answer;
    const uint32_t before = Ex_LiveAllocations();
    Ex_PackedMessage* block = Ex_PackControlMessage(WM_TIMER, handle_, 0);
    EXPECT_EQ(before + 1, Ex_LiveAllocations());
    EXPECT_EQ(answer, Ex_RunPackedControlMessage(handle_, block));
    EXPECT_EQ(before, Ex_LiveAllocations());
  }
}

// A minimal host window: it runs EXM_CALLCONTROL on its own thread.
LRESULT CALLBACK MiniHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == EXM_CALLCONTROL) {
    return Ex_RunPackedControlMessage(wParam, reinterpret_cast<Ex_PackedMessage*>(lParam));
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

struct WorkerArgs {
  HWND window;
  ControlHandle control;
  uint32_t result;
};

DWORD WINAPI SendFromWorker(void* p) {
  auto* a = static_cast<WorkerArgs*>(p);
  a->result = static_cast<uint32_t>(
      SendMessageW(a->window, EXM_CALLCONTROL, a->control,
                   reinterpret_cast<LPARAM>(Ex_PackControlMessage(WM_TIMER, a->control, 0))));
  return 0;
}

TEST_F(Dispatch, WorkerThreadReachesTheControlOnTheWindowThread) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = MiniHostProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"TestMiniHost";
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, L"TestMiniHost", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                wc.hInstance, nullptr);
  ASSERT_NE(nullptr, window);
  object_->answer = 31;
  WorkerArgs args = {window, handle_, 0};
  HANDLE thread = CreateThread(nullptr, 0, SendFromWorker, &args, 0, nullptr);
  // Pump until the worker's sent message has been answered.
  while (MsgWaitForMultipleObjects(1, &thread, FALSE, 5000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 0));
  CloseHandle(thread);
  EXPECT_EQ(31u, args.result);
  EXPECT_EQ(GetCurrentThreadId(), g_handlerThread);
  DestroyWindow(window);
}

TEST(SlotTable, SubclassCopiesAndOverrides) {
  Ex_SlotTable base(3);
  base.Set(1, &Handler0).Set(2, &Handler0);
  Ex_SlotTable derived(base, 5);
  derived.Set(2, &Handler4);
  EXPECT_EQ(5u, derived.Count());
  EXPECT_EQ(Ex_SubroutineOf(&Handler0), derived.Get(1));
  EXPECT_EQ(Ex_SubroutineOf(&Handler4), derived.Get(2));
  EXPECT_EQ(Ex_SubroutineOf(&Handler0), base.Get(2));
  EXPECT_EQ(0u, derived.Get(4));
}

// A slot number is checked against the length of the object's table: past
// its end there is no slot, whatever the memory after the table holds.
TEST(SlotTable, ANumberPastTheTableIsRefused) {
  Ex_SlotTable table(3);
  table.Set(2, &Handler4);
  uint32_t* object = static_cast<uint32_t*>(Ex_Alloc(8));
  *reinterpret_cast<const uintptr_t**>(object) = table.Table();
  const ControlHandle handle = Ex_AddressOf(object);
  EXPECT_EQ(3u, table.Table()[-1]);
  EXPECT_EQ(Ex_SubroutineOf(&Handler4), Ex_GetSlot(handle, 2));
  for (uint32_t n : {3u, 4u, 41u, 0xFFFFFFFFu}) {
    EXPECT_EQ(0u, Ex_GetSlot(handle, n)) << n;
    EXPECT_EQ(0u, Ex_CallSlot(handle, n, 1u)) << n;
  }
  // A table whose words continue with addresses: still refused past its count.
  const uintptr_t words[] = {
      3, 0, 0, Ex_SubroutineOf(&Handler4), Ex_SubroutineOf(&Handler4), Ex_SubroutineOf(&Handler4)};
  *reinterpret_cast<const uintptr_t**>(object) = words + 1;
  EXPECT_EQ(Ex_SubroutineOf(&Handler4), Ex_GetSlot(handle, 2));
  EXPECT_EQ(0u, Ex_GetSlot(handle, 3));
  EXPECT_EQ(0u, Ex_CallSlot(handle, 4, 1u, 2u, 3u, 4u));
  Ex_Free(object);
}

TEST(FatalExits, OutOfMemoryAndInternalError) {
  ScopedThrowingExit hook;
  try {
    Ex_Alloc(0x7FFFFFF0u);
    ADD_FAILURE() << "the allocation cannot succeed";
  } catch (const FatalExitShown& e) {
    EXPECT_EQ("内存不足", e.text);
  }
  // A byte array whose length and header do not fit in 32 bits cannot be
  // allocated either (the size must not wrap round to a tiny block).
  for (uint32_t length : {0xFFFFFFF8u, 0xFFFFFFFFu}) {
    try {
      ByteArray array = Ex_NewBytes(nullptr, length);
      Ex_FreeBytes(array);
      ADD_FAILURE() << "a byte array of " << length << " bytes";
    } catch (const FatalExitShown& e) {
      EXPECT_EQ("内存不足", e.text);
    }
  }
  try {
    Ex_SlotTable(3).Set(3, &Handler0);
    ADD_FAILURE() << "slot 3 lies outside a table of three";
  } catch (const FatalExitShown& e) {
    EXPECT_EQ(0u, e.text.find("program internal error number is 1.")) << e.text;
  }
}

}  // namespace
