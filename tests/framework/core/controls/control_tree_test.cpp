// The control base: creation, the tree, moving, destroying, events, and
// setters reached from another thread.
#include <atomic>
#include <thread>

#include "controls_fixture.h"
#include "ex_button.h"
#include "ex_option_button.h"
#include "ex_radio.h"
#include "ex_caption_button.h"
#include "ex_groupbox.h"
#include "ex_label.h"
#include "ex_picture.h"

namespace {

// Opens a 300 x 200 host window for trees of controls. Many checks read the control and host
// fields directly, since the links themselves are what is tested.
class ControlTree : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    Open(300, 200, Ex_Given(0), EX_NONE);
  }
  // Create and SetParent take a window or a control through the same integer parameter, hence the
  // cast.
  uintptr_t win() { return reinterpret_cast<uintptr_t>(window_); }
  static ControlHandle Next(ControlHandle c) { return Ex_ControlOf(c)->nextSibling; }
};

// Top-level controls hang in the host's list and children in their parent's, both in order of
// creation. The checks follow the links forwards and backwards, as a relink that mends one
// direction only would go unnoticed otherwise.
TEST_F(ControlTree, LinksSiblingsAndChildrenInDrawingOrder) {
  Probe a, b, c, child1, child2;
  ASSERT_NE(a.Create(win(), 0, 0, 50, 50), 0u);
  ASSERT_NE(b.Create(win(), 60, 0, 50, 50), 0u);
  ASSERT_NE(c.Create(win(), 120, 0, 50, 50), 0u);
  ASSERT_NE(child1.Create(a.handle(), 5, 5, 10, 10), 0u);
  ASSERT_NE(child2.Create(a.handle(), 20, 5, 10, 10), 0u);

  EXPECT_EQ(fields()->firstControl, a.handle());
  EXPECT_EQ(fields()->lastControl, c.handle());
  EXPECT_EQ(Next(a.handle()), b.handle());
  EXPECT_EQ(Ex_ControlOf(c.handle())->prevSibling, b.handle());
  EXPECT_EQ(Ex_ControlOf(a.handle())->firstChild, child1.handle());
  EXPECT_EQ(Ex_ControlOf(a.handle())->lastChild, child2.handle());
  EXPECT_EQ(Ex_ControlOf(child1.handle())->parent, a.handle());
  EXPECT_EQ(Ex_ControlOf(a.handle())->parent, 0u);

  // Creating again changes nothing; z-order moves within the sibling list.
  EXPECT_EQ(a.Create(win(), 9, 9, 9, 9), a.handle());
  EXPECT_EQ(Ex_ControlOf(a.handle())->bounds->x, 0.0f);
  // Without a second argument the control goes to the end of its list, so a, b, c becomes b, c, a.
  // The value 2 below puts it first again: a, b, c.
  Ex_Control::SetZOrder(a.handle());
  EXPECT_EQ(fields()->lastControl, a.handle());
  EXPECT_EQ(fields()->firstControl, b.handle());
  Ex_Control::SetZOrder(a.handle(), Ex_Given(2));
  EXPECT_EQ(fields()->firstControl, a.handle());
  EXPECT_EQ(Next(a.handle()), b.handle());
  EXPECT_EQ(Ex_ControlOf(b.handle())->prevSibling, a.handle());

  // The only child stays first and last.
  Probe only;
  ASSERT_NE(only.Create(b.handle(), 61, 1, 5, 5), 0u);
  // First and last are the same node here, so taking it out empties the list for a moment and both
  // ends have to be set again.
  Ex_Control::SetZOrder(only.handle(), Ex_Given(2));
  EXPECT_EQ(Ex_ControlOf(b.handle())->firstChild, only.handle());
  EXPECT_EQ(Ex_ControlOf(b.handle())->lastChild, only.handle());
}

TEST_F(ControlTree, RefusedParentsLeaveTheControlUncreated) {
  Probe p;
  // Neither a host window nor a control: refused, and refused again (no
  // half-made control that a second create would take for a live one).
  EXPECT_EQ(p.Create(0x12345678, 0, 0, 10, 10), 0u);
  // A self of 0 marks the control as not created, which is why the next attempt is judged afresh.
  EXPECT_EQ(p.object->base.self, 0u);
  EXPECT_EQ(p.Create(0x12345678, 0, 0, 10, 10), 0u);
  EXPECT_EQ(p.object->base.bitmap, nullptr);
  // A window without a host.
  HWND plain = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
  EXPECT_EQ(p.Create(reinterpret_cast<uintptr_t>(plain), 0, 0, 10, 10), 0u);
  DestroyWindow(plain);
  // A control that was destroyed.
  Probe q;
  ASSERT_EQ(q.Create(win(), 0, 0, 10, 10), 0u + q.handle());
  Ex_Control::Destroy(q.handle());
  // The object of q still exists, but after Destroy it no longer counts as a control and cannot be
  // a parent.
  EXPECT_EQ(p.Create(q.handle(), 0, 0, 10, 10), 0u);
  // And a good parent still works afterwards.
  EXPECT_EQ(p.Create(win(), 0, 0, 10, 10), p.handle());
}

TEST_F(ControlTree, SetParentStoresTopLevelAsZeroAndRefusesCycles) {
  Probe a, b, c;
  a.Create(win(), 0, 0, 100, 100);
  b.Create(a.handle(), 10, 10, 50, 50);
  c.Create(b.handle(), 20, 20, 10, 10);

  // The chain is a, b, c. Hanging a under c would close it into a ring that no longer hangs from
  // the window.
  EXPECT_EQ(Ex_Control::SetParent(a.handle(), c.handle()), 0u);  // its own descendant
  EXPECT_EQ(Ex_Control::SetParent(a.handle(), a.handle()), 0u);  // itself
  EXPECT_EQ(Ex_ControlOf(a.handle())->parent, 0u);
  EXPECT_EQ(Ex_ControlOf(b.handle())->parent, a.handle());

  // The window as parent means top level: c leaves the child list of b and joins the end of the
  // host's list.
  EXPECT_EQ(Ex_Control::SetParent(c.handle(), win()), 1u);
  EXPECT_EQ(Ex_ControlOf(c.handle())->parent, 0u);  // not the window handle
  EXPECT_EQ(fields()->lastControl, c.handle());
  EXPECT_EQ(Ex_ControlOf(b.handle())->firstChild, 0u);
}

// Bounds are in window coordinates, so moving a parent has to shift its whole subtree. The parent
// goes from 10, 10 to 20, 15, a step of 10, 5: the child moves from 20, 20 to 30, 25 and the
// grandchild's x from 25 to 35. Sizes below the parent stay as they are.
TEST_F(ControlTree, MoveOffsetsChildrenAndRebuildsOnlyTheMovedBitmap) {
  Probe parent, child, grandchild;
  parent.Create(win(), 10, 10, 100, 80);
  child.Create(parent.handle(), 20, 20, 30, 30);
  grandchild.Create(child.handle(), 25, 25, 5, 5);
  // Kept to compare the pointer afterwards: a child that only shifts must keep its bitmap, not get
  // an equal new one.
  GpBitmap* childBitmap = child.object->base.bitmap;
  // Creation may log messages too, so the logs are emptied before counting.
  parent.Clear();
  child.Clear();

  // Never created: nothing happens (no bounds to read).
  Probe never;
  // Static, so that the table outlives the object made from it.
  static const Ex_SlotTable slots(Ex_ControlSlots(), 41);
  never.object = Ex_NewObject<ProbeFields>(slots);
  EXPECT_EQ(Ex_MoveControl(never.handle(), {.x = 1, .y = 2}), 0u);

  // Less than the tolerance: nothing sent, field 26 untouched.
  Ex_MoveControl(parent.handle(), {});
  // Fields left out of the request keep their current value, so an empty request is no move. The
  // previous bounds stay null until the first real one.
  EXPECT_EQ(parent.object->base.prevBounds, nullptr);

  Ex_MoveControl(parent.handle(), {.x = 20, .y = 15, .width = 120});
  EXPECT_EQ(parent.Count(EXM_RESIZED), 1u);
  EXPECT_EQ(child.Count(EXM_RESIZED), 0u);
  EXPECT_EQ(child.object->base.bounds->x, 30.0f);
  EXPECT_EQ(child.object->base.bounds->y, 25.0f);
  EXPECT_EQ(grandchild.object->base.bounds->x, 35.0f);
  EXPECT_EQ(child.object->base.bounds->width, 30.0f);
  EXPECT_EQ(child.object->base.bitmap, childBitmap);
  ASSERT_NE(parent.object->base.prevBounds, nullptr);
  // The bounds from before the move, x = 10, are what is kept here.
  EXPECT_EQ(parent.object->base.prevBounds->x, 10.0f);
  UINT width = 0;
  GdipGetImageWidth(parent.object->base.bitmap, &width);
  EXPECT_EQ(width, 120u);

  // A control without a canvas keeps its 1 x 1 bitmap.
  Probe nocanvas;
  nocanvas.Create(win(), 0, 0, 40, 40, true, EXT_NOCANVAS);
  Ex_MoveControl(nocanvas.handle(), {.width = 60});
  GdipGetImageWidth(nocanvas.object->base.bitmap, &width);
  EXPECT_EQ(width, 1u);

  // SetLeft with the current value does not move.
  parent.Clear();
  // The move above left x at 20, so setting 20 again has to leave even the record of the previous
  // bounds alone.
  Ex_RectF* before = parent.object->base.prevBounds;
  Ex_Control::SetLeft(parent.handle(), Ex_Given(20));
  EXPECT_EQ(parent.object->base.prevBounds, before);
}

TEST_F(ControlTree, DestroyClearsHostReferencesAndGoesChildrenFirst) {
  // Static because the handler is a plain function pointer and cannot capture. It is emptied at
  // the start since it would keep its entries if the test were repeated in one process.
  static std::vector<uint32_t> order;
  order.clear();
  struct Logged {
    static uint32_t __stdcall Handler(ControlHandle control, uint32_t message, uint32_t, uint32_t) {
      if (message == WM_DESTROY) order.push_back(Ex_ObjectOf<ProbeFields>(control)->id);
      // The handler only watches. EX_UNHANDLED leaves the message to the normal treatment.
      return EX_UNHANDLED;
    }
  };
  static const Ex_SlotTable slots =
      Ex_SlotTable(Ex_ControlSlots(), 41).Set(EX_SLOT_HANDLER, &Logged::Handler);
  ProbeFields* parent = Ex_NewObject<ProbeFields>(slots);
  ProbeFields* child = Ex_NewObject<ProbeFields>(slots);
  ProbeFields* grandchild = Ex_NewObject<ProbeFields>(slots);
  parent->id = 1;
  child->id = 2;
  grandchild->id = 3;
  Ex_RectF r = {0, 0, 50, 50};
  ASSERT_NE(Ex_CreateControl(Ex_AddressOf(parent), win(), r, EXT_BUTTON), 0u);
  Ex_CreateControl(Ex_AddressOf(child), Ex_AddressOf(parent), r, EXT_BUTTON);
  Ex_CreateControl(Ex_AddressOf(grandchild), Ex_AddressOf(child), r, EXT_BUTTON);
  // The host references are spread over all three levels, so clearing those of the destroyed
  // parent alone would not pass.
  fields()->focused = Ex_AddressOf(child);
  fields()->hovered = Ex_AddressOf(grandchild);
  fields()->pressed = Ex_AddressOf(parent);
  fields()->capture = 1;
  fields()->focusCue = Ex_AddressOf(child);

  Ex_Control::Destroy(Ex_AddressOf(parent));
  // Deepest first: a control still has its parent while it handles WM_DESTROY.
  EXPECT_EQ(order, (std::vector<uint32_t>{3, 2, 1}));
  EXPECT_EQ(fields()->focused, 0u);
  EXPECT_EQ(fields()->hovered, 0u);
  EXPECT_EQ(fields()->pressed, 0u);
  EXPECT_EQ(fields()->capture, 0u);
  EXPECT_EQ(fields()->focusCue, 0u);
  EXPECT_EQ(fields()->firstControl, 0u);
  EXPECT_EQ(parent->base.self, 0u);
  EXPECT_EQ(parent->base.bounds, nullptr);
  EXPECT_FALSE(Ex_IsLiveControl(Ex_AddressOf(child)));
  // Destroying the parent ended all three controls but freed none of the objects, so each is
  // deleted on its own.
  Ex_DeleteObject(Ex_AddressOf(parent));
  Ex_DeleteObject(Ex_AddressOf(child));
  Ex_DeleteObject(Ex_AddressOf(grandchild));
}

TEST_F(ControlTree, CreateMoveDestroyFreesEveryBlock) {
  Probe warm;
  warm.Create(win(), 0, 0, 10, 10);  // first-use allocations of the host and its queue
  Ex_MoveControl(warm.handle(), {.x = 5});
  Ex_Control::Destroy(warm.handle());
  Pump();
  // Taken after one full round with another control, so that memory kept by the host from first
  // use is counted on both sides.
  const uint32_t before = Ex_LiveAllocations();
  {
    Probe p;
    p.Create(win(), 0, 0, 40, 40);
    for (int i = 1; i <= 5; ++i) {
      // The width grows from 41 to 45, so each pass needs a new bitmap and new previous bounds. A
      // block left behind by a move would show in the final count.
      Ex_MoveControl(p.handle(), {.x = i, .y = i, .width = 40 + i});
    }
    char* tip = Ex_Control::SetTooltip(p.handle(), Ex_Given("tip"), 0);
    // The setter hands back a text that the caller has to free. Leaving it would spoil the count.
    Ex_FreeText(tip);
    Ex_Control::BindEvent(p.handle(), WM_LBUTTONUP, 0);
    Ex_Control::Destroy(p.handle());
    // Messages still queued are handled before the count is read.
    Pump();
  }
  EXPECT_EQ(Ex_LiveAllocations(), before);
}

TEST_F(ControlTree, ACopyIsNotTheControlItCopied) {
  // A copy (slot 1) holds the original's handle, tree links and bitmap as raw
  // values: moving or destroying the copy must leave the original whole.
  Ex_LabelFields* original = nullptr;
  Ex_NewLabel(original);
  const ControlHandle h = Ex_AddressOf(original);
  ASSERT_EQ(Ex_CreateLabel(h, win(), {10, 10, 120, 30}, {.text = "abc"}), h);
  Probe child;
  ASSERT_NE(child.Create(h, 15, 15, 10, 10), 0u);
  // The slot returns the address of the new object as an integer. The copy has an address of its
  // own while its self field still names the original, and this difference is what tells the two
  // apart.
  auto* copy =
      reinterpret_cast<Ex_LabelFields*>(static_cast<uintptr_t>(Ex_CallSlot(h, EX_SLOT_CLONE)));
  ASSERT_NE(copy, nullptr);
  const ControlHandle c = Ex_AddressOf(copy);
  GpBitmap* const bitmap = original->base.bitmap;

  EXPECT_EQ(Ex_MoveControl(c, {.x = 50, .y = 50, .width = 60, .height = 20}), 0u);
  EXPECT_EQ(copy->base.bitmap, bitmap);  // not rebuilt: the bitmap is the original's
  // The refusal is reported as 0. Had it gone through, the original's child, bitmap and text
  // format would have gone with it.
  EXPECT_EQ(Ex_Control::Destroy(c), 0u);
  EXPECT_EQ(child.object->base.self, child.handle());  // the original's child lives on
  EXPECT_EQ(original->base.firstChild, child.handle());
  EXPECT_TRUE(Ex_IsLiveControl(h));
  EXPECT_EQ(original->format, copy->format);  // not deleted by the copy's destroy
  // Only the copy's object is deleted. The original is still created and is destroyed in the
  // normal order afterwards.
  Ex_DeleteObject(c);

  Ex_Control::Destroy(h);
  Ex_DeleteObject(h);
}

TEST_F(ControlTree, EveryClassGivesBackWhatItTookAtDestroy) {
  // Made before the count is taken and freed after the last comparison, so this block cancels out.
  ByteArray gif = MakeBmp(8, 8, 0x00FF00);
  // One full life of six kinds of control, with options that make them take extra resources such
  // as fonts, borders and captions. It is run twice: the first run pays for what is kept for good,
  // the second must end at the count it began with.
  auto cycle = [&] {
    Ex_LabelFields* label = nullptr;
    Ex_PictureFields* picture = nullptr;
    Ex_ButtonBaseFields* button = nullptr;
    Ex_RadioFields* radio = nullptr;
    Ex_GroupBoxFields* box = nullptr;
    Ex_CaptionButtonFields* caption = nullptr;
    Ex_NewLabel(label);
    Ex_NewPicture(picture);
    Ex_NewButton(button);
    Ex_NewRadio(radio);
    Ex_NewGroupBox(box);
    Ex_NewCaptionButton(caption);
    Ex_CreateLabel(Ex_AddressOf(label), win(), {0, 0, 80, 20},
                   {.text = "标签", .fontSize = 14, .effect = 3, .borderStyle = 1});
    Ex_CreatePicture(Ex_AddressOf(picture), win(), {0, 30, 20, 20},
                     {.bytes = gif, .animate = 1, .borderStyle = 1});
    Ex_CreateButton(Ex_AddressOf(button), win(), {0, 60, 80, 24}, {.caption = "保存[&S]"});
    Ex_CreateRadio(Ex_AddressOf(radio), Ex_AddressOf(button), {0, 60, 80, 24}, {.caption = "单选"});
    Ex_CreateGroupBox(Ex_AddressOf(box), win(), {100, 0, 100, 80},
                      {.caption = "框", .fontSize = 14, .align = 1});
    Ex_CreateCaptionButton(Ex_AddressOf(caption), win(), {250, 7, 39, 19},
                           {.kind = EX_CAPTION_CLOSE});
    Ex_MoveControl(Ex_AddressOf(button), {.x = 5, .width = 90});
    // The radio is missing on purpose: it is a child of the button and is destroyed with it. Its
    // object still needs the delete further down.
    for (ControlHandle h : {Ex_AddressOf(label), Ex_AddressOf(picture), Ex_AddressOf(button),
                            Ex_AddressOf(box), Ex_AddressOf(caption)}) {
      Ex_Control::Destroy(h);
    }
    Pump();
    Ex_DeleteObject(Ex_AddressOf(label));
    Ex_DeleteObject(Ex_AddressOf(picture));
    Ex_DeleteObject(Ex_AddressOf(button));
    Ex_DeleteObject(Ex_AddressOf(radio));
    Ex_DeleteObject(Ex_AddressOf(box));
    Ex_DeleteObject(Ex_AddressOf(caption));
  };
  cycle();  // first-use allocations (glyph sheet, host records)
  const uint32_t before = Ex_LiveAllocations();
  cycle();
  EXPECT_EQ(Ex_LiveAllocations(), before);
  Ex_FreeBytes(gif);
}

TEST_F(ControlTree, BindEventReplacesOrGrowsTheTable) {
  Probe p;
  p.Create(win(), 0, 0, 10, 10);
  // The handler values are mere markers and not callable, so these events must not be raised here.
  Ex_Control::BindEvent(p.handle(), WM_LBUTTONUP, 0x1000);
  Ex_Control::BindEvent(p.handle(), WM_RBUTTONUP, 0x2000);
  Ex_Control::BindEvent(p.handle(), WM_LBUTTONUP, 0x3000);
  const Ex_EventTable* table = p.object->base.events;
  ASSERT_NE(table, nullptr);
  // Three calls leave two entries. The second WM_LBUTTONUP overwrites its handler in place, 0x1000
  // becoming 0x3000, and WM_RBUTTONUP keeps its position.
  ASSERT_EQ(table->count, 2u);
  EXPECT_EQ(table->bindings[0].message, static_cast<uint32_t>(WM_LBUTTONUP));
  EXPECT_EQ(table->bindings[0].handler, 0x3000u);
  EXPECT_EQ(table->bindings[1].handler, 0x2000u);
}

TEST_F(ControlTree, VisibilityOpacityAndFocusMessages) {
  Probe p;
  p.Create(win(), 0, 0, 10, 10);
  p.Clear();
  Ex_Control::SetVisible(p.handle(), Ex_Given(1));  // unchanged: nothing
  EXPECT_EQ(p.Count(EXM_SHOW) + p.Count(EXM_HIDE), 0u);
  Ex_Control::SetVisible(p.handle(), Ex_Given(0));
  EXPECT_EQ(p.Count(EXM_HIDE), 1u);
  Ex_Control::SetOpacity(p.handle(), Ex_Given(255), EX_NONE);  // announced even unchanged
  EXPECT_EQ(p.Count(EXM_OPACITYCHANGED), 1u);

  // The class's answer to EXM_FOCUSQUERY wins over the host's focused control.
  fields()->focused = p.handle();
  EXPECT_EQ(Ex_Control::HasFocus(p.handle()), 1u);
  // Answers the focus query with 0 and leaves everything else alone. Since 0 is a real answer and
  // differs from EX_UNHANDLED, it has to beat the host's opinion.
  struct Denier {
    static uint32_t __stdcall Handler(ControlHandle, uint32_t message, uint32_t, uint32_t) {
      return message == EXM_FOCUSQUERY ? 0 : EX_UNHANDLED;
    }
  };
  // Slot 40 is the last of the 41 entries. Only this one is replaced; the others stay those of the
  // base control.
  static const Ex_SlotTable slots = Ex_SlotTable(Ex_ControlSlots(), 41).Set(40, &Denier::Handler);
  ProbeFields* denier = Ex_NewObject<ProbeFields>(slots);
  Ex_RectF r = {0, 0, 5, 5};
  Ex_CreateControl(Ex_AddressOf(denier), win(), r, EXT_BUTTON);
  fields()->focused = Ex_AddressOf(denier);
  EXPECT_EQ(Ex_Control::HasFocus(Ex_AddressOf(denier)), 0u);
  Ex_Control::Destroy(Ex_AddressOf(denier));
  Ex_DeleteObject(Ex_AddressOf(denier));
}

TEST_F(ControlTree, SettersFromAnotherThreadRunOnTheWindowThread) {
  Ex_PictureFields* picture = nullptr;
  Ex_NewPicture(picture);
  const ControlHandle h = Ex_AddressOf(picture);
  // The colours are in COLORREF order, blue in the high byte: 0x0000FF is red and 0xFF0000 is
  // blue.
  ByteArray red = MakeBmp(4, 4, 0x0000FF);
  ByteArray blue = MakeBmp(4, 4, 0xFF0000);
  ASSERT_NE(Ex_CreatePicture(h, win(), {0, 0, 4, 4}, {.bytes = red}), 0u);
  Ex_LabelFields* label = nullptr;
  Ex_NewLabel(label);
  const ControlHandle l = Ex_AddressOf(label);
  Ex_CreateLabel(l, win(), {0, 10, 80, 20}, {.text = "a"});

  static DWORD paintThread = 0;
  // Reset so that a value from an earlier run in the same process cannot satisfy the check.
  paintThread = 0;
  struct Watch {
    static void __stdcall OnPaint(ControlHandle, uint32_t, uint32_t, uint32_t, uint32_t) {
      paintThread = GetCurrentThreadId();
    }
  };
  // Bound after the control was created, so the thread recorded is that of a later paint.
  Ex_Control::BindEvent(h, WM_PAINT, Ex_SubroutineOf(&Watch::OnPaint));

  ByteArray result = nullptr;
  char* text = nullptr;
  std::atomic<bool> done(false);
  std::thread worker([&] {
    // The worker stays in this call until the window's thread has served it. Joining at once,
    // without pumping, would leave both threads waiting for each other.
    result = Ex_SetPictureImage(h, blue);
    text = Ex_SetLabelText(l, "worker");
    done = true;
  });
  // The window's thread serves the calls while the worker waits for them.
  while (!done) {
    // The end of the worker posts no message, so the wait is limited to 10 ms and the flag is
    // looked at again.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    Pump();
  }
  // The worker has written result and text by now, and a std::thread must be joined before it goes
  // out of scope.
  worker.join();
  EXPECT_EQ(paintThread, GetCurrentThreadId());
  // The setters return their own copies of the new contents, which are freed apart from the blue
  // bytes passed in.
  EXPECT_EQ(Ex_BytesLength(result), Ex_BytesLength(blue));
  EXPECT_STREQ(text, "worker");
  EXPECT_EQ(Red(BitmapPixel(h, 1, 1)), 0);
  EXPECT_EQ(Blue(BitmapPixel(h, 1, 1)), 255);
  Ex_FreeText(text);
  Ex_FreeBytes(result);
  Ex_FreeBytes(red);
  Ex_FreeBytes(blue);
  Ex_Control::Destroy(h);
  Ex_Control::Destroy(l);
  Ex_DeleteObject(h);
  Ex_DeleteObject(l);
}

}  // namespace
