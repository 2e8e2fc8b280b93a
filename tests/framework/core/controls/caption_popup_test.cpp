// Caption buttons, the popup-window hook and the image list.
#include <algorithm>
#include <cmath>

#include "controls_fixture.h"
#include "ex_caption_button.h"
#include "ex_compose.h"
#include "ex_imagelist.h"

namespace {

// The expected x values follow from the cell steps. Close cells lie 40 apart from 0. The other
// kinds step by 29: maximise starts at 120, restore at 207 (120 + 3 * 29) and minimise at 294, so
// minimise in state 2 is 294 + 58 = 352. States 3 and -1 land on the cell of state 0.
TEST(CaptionGlyphs, CellTable) {
  struct Case {
    uint32_t kind;
    int32_t state;
    bool maximised;
    float x, width;
  } cases[] = {
      {EX_CAPTION_CLOSE, 0, false, 0, 39},
      {EX_CAPTION_CLOSE, 1, false, 40, 39},
      {EX_CAPTION_CLOSE, 2, false, 80, 39},
      {EX_CAPTION_CLOSE, 3, false, 0, 39},
      {EX_CAPTION_MAXIMIZE, 0, false, 120, 28},
      {EX_CAPTION_MAXIMIZE, 1, true, 236, 28},
      {EX_CAPTION_MINIMIZE, 2, false, 352, 28},
      {EX_CAPTION_MINIMIZE, -1, false, 294, 28},
      {256, 1, false, 671, 28},
  };
  for (const Case& c : cases) {
    const Ex_RectF r = Ex_GetCaptionGlyphRect(c.kind, c.state, c.maximised);
    EXPECT_EQ(r.x, c.x) << c.kind << "/" << c.state;
    EXPECT_EQ(r.width, c.width) << c.kind << "/" << c.state;
    EXPECT_EQ(r.y, 2.0f);
    EXPECT_EQ(r.height, 19.0f);
  }
  // A state beyond -1 to 3 yields a rectangle of zero width, not a neighbouring button's cell.
  EXPECT_EQ(Ex_GetCaptionGlyphRect(EX_CAPTION_CLOSE, 4, false).width, 0.0f);
  EXPECT_EQ(Ex_GetCaptionGlyphRect(EX_CAPTION_CLOSE, -2, false).width, 0.0f);
}

// Gives the tests a 300 x 200 host window whose opening messages are already pumped, so that what
// a test later finds in the queue comes from its own steps.
class CaptionTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    Open(300, 200, Ex_Given(0), EX_NONE);
    Pump();
  }
  // Fills the caller's pointer and returns the create result, 0 on failure. The control is as
  // large as its glyph cell, 39 x 19 for close and 28 x 19 otherwise, so pixel checks can use cell
  // coordinates directly.
  uint32_t Make(Ex_CaptionButtonFields*& b, uint32_t kind, int x) {
    Ex_NewCaptionButton(b);
    return Ex_CreateCaptionButton(Ex_AddressOf(b), reinterpret_cast<uintptr_t>(window_),
                                  {x, 7, kind == EX_CAPTION_CLOSE ? 39 : 28, 19}, {.kind = kind});
  }
  // Destroy works on the control's fields, so it has to come before the object itself is deleted.
  void Free(Ex_CaptionButtonFields*& b) {
    Ex_Control::Destroy(Ex_AddressOf(b));
    Ex_DeleteObject(Ex_AddressOf(b));
  }
};

// The click is dispatched directly but its command is posted. Nothing is pumped between click and
// check, so the window never acts on WM_CLOSE and stays usable for the next button.
TEST_F(CaptionTest, ClicksPostTheWindowCommands) {
  Ex_CaptionButtonFields *close = nullptr, *max = nullptr, *min = nullptr;
  ASSERT_NE(Make(close, EX_CAPTION_CLOSE, 250), 0u);
  ASSERT_NE(Make(max, EX_CAPTION_MAXIMIZE, 220), 0u);
  ASSERT_NE(Make(min, EX_CAPTION_MINIMIZE, 190), 0u);
  // Messages left from creating the buttons must not be mistaken for the result of a click.
  DropPosted(window_);
  WPARAM command = 0;
  Ex_DispatchControlMessage(Ex_AddressOf(close), EXM_CLICK, 0, 0);
  EXPECT_TRUE(TakePosted(window_, WM_CLOSE));
  Ex_DispatchControlMessage(Ex_AddressOf(max), EXM_CLICK, 0, 0);
  ASSERT_TRUE(TakePosted(window_, WM_SYSCOMMAND, &command));
  EXPECT_EQ(command, static_cast<WPARAM>(SC_MAXIMIZE));
  Ex_DispatchControlMessage(Ex_AddressOf(min), EXM_CLICK, 0, 0);
  ASSERT_TRUE(TakePosted(window_, WM_SYSCOMMAND, &command));
  EXPECT_EQ(command, static_cast<WPARAM>(SC_MINIMIZE));
  // A disabled close button posts nothing; the button takes presses.
  Ex_Control::SetDisabled(Ex_AddressOf(close), Ex_Given(1));
  DropPosted(window_);
  Ex_DispatchControlMessage(Ex_AddressOf(close), EXM_CLICK, 0, 0);
  EXPECT_FALSE(TakePosted(window_, WM_CLOSE));
  EXPECT_EQ(Ex_DispatchControlMessage(Ex_AddressOf(close), EXM_PRESSQUERY, 0, 0), 0u);
  Free(close);
  Free(max);
  Free(min);
}

TEST_F(CaptionTest, CreatingAgainChangesNothing) {
  Ex_CaptionButtonFields* close = nullptr;
  ASSERT_NE(Make(close, EX_CAPTION_CLOSE, 250), 0u);
  const ControlHandle h = Ex_AddressOf(close);
  // The second create asks for another kind and another rectangle, yet it must return the same
  // handle and keep the first kind.
  EXPECT_EQ(Ex_CreateCaptionButton(h, reinterpret_cast<uintptr_t>(window_), {10, 7, 28, 19},
                                   {.kind = EX_CAPTION_MINIMIZE}),
            h);
  EXPECT_EQ(Ex_CaptionButton::GetKind(h), static_cast<uint32_t>(EX_CAPTION_CLOSE));
  EXPECT_EQ(close->state, 0);  // the state last painted stays
  DropPosted(window_);
  Ex_DispatchControlMessage(h, EXM_CLICK, 0, 0);
  EXPECT_TRUE(TakePosted(window_, WM_CLOSE));  // still the close button
  Free(close);
}

TEST_F(CaptionTest, MaximisedWindowRestoresAndShowsTheRestoreGlyph) {
  ShowWindow(window_, SW_SHOWNOACTIVATE);
  Ex_CaptionButtonFields* max = nullptr;
  ASSERT_NE(Make(max, EX_CAPTION_MAXIMIZE, 220), 0u);
  ShowWindow(window_, SW_MAXIMIZE);
  Pump();
  // On a window that is not maximised the click would post SC_MAXIMIZE, and both glyph reads would
  // show the same cell, so the rest would prove nothing.
  if (!IsZoomed(window_)) GTEST_SKIP() << "the window manager did not maximise";
  DropPosted(window_);
  Ex_DispatchControlMessage(Ex_AddressOf(max), EXM_CLICK, 0, 0);
  WPARAM command = 0;
  // Taking the command out of the queue also keeps it from being carried out: the window is still
  // maximised when the first glyph is read below.
  ASSERT_TRUE(TakePosted(window_, WM_SYSCOMMAND, &command));
  EXPECT_EQ(command, static_cast<WPARAM>(SC_RESTORE));
  // EXM_MOVED repaints the glyph: the restore cell while maximised, the
  // maximise cell once the window is restored.
  auto glyph = [&]() {
    Ex_DispatchControlMessage(Ex_AddressOf(max), EXM_MOVED, 0, 0);
    std::vector<ARGB> pixels;
    for (int y = 0; y < 19; ++y) {
      for (int x = 0; x < 28; ++x) pixels.push_back(BitmapPixel(Ex_AddressOf(max), x, y));
    }
    return pixels;
  };
  // Has to be read before SW_RESTORE, since the glyph follows the window state at the moment of
  // the repaint.
  const std::vector<ARGB> restore = glyph();
  ShowWindow(window_, SW_RESTORE);
  Pump();
  ASSERT_FALSE(IsZoomed(window_));
  EXPECT_NE(glyph(), restore);
  Free(max);
}

TEST_F(CaptionTest, StillVisibleAfterHoverOff) {
  Ex_CaptionButtonFields* close = nullptr;
  ASSERT_NE(Make(close, EX_CAPTION_CLOSE, 100), 0u);
  const ControlHandle h = Ex_AddressOf(close);
  Pump();
  // The middle of the button: x = 100 + 39 / 2 = 119 and y = 7 + 19 / 2 = 16, in window
  // coordinates. The point 50, 150 lies outside the button and gives the background.
  const ARGB normal = CanvasPixel(host(), 119, 16);
  ASSERT_NE(normal, CanvasPixel(host(), 50, 150)) << "the glyph differs from the background";
  Ex_DispatchControlMessage(h, EXM_MOUSEENTER, 0, 0);
  EXPECT_EQ(close->base.animFrames, 3u);
  // The hover-on fade is run to its end first, so that the four frames seen after leaving belong
  // to the hover-off fade alone.
  TickToEnd(h);
  Ex_DispatchControlMessage(h, EXM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(close->base.animFrames, 4u);
  TickToEnd(h);
  // One-shot: the fade is over and the button composes as itself again.
  EXPECT_EQ(close->base.animFrames, 0u);
  const Ex_RectF bounds = *close->base.bounds;
  // Composes the button's area afresh, so the pixel compared next shows the button at rest and not
  // a leftover of the last fade frame.
  Ex_RedrawHostRect(window_, &bounds, host(), Ex_GetHostGraphics(host()), 0);
  EXPECT_EQ(CanvasPixel(host(), 119, 16), normal);
  Free(close);
}

// --- popup hook -------------------------------------------------------------

class PopupHook : public ::testing::Test {
 protected:
  // Neither window is ever shown. The tests hand messages to the hook themselves, so no real
  // activation is needed, and two plain windows are enough to see who receives WM_CLOSE.
  void SetUp() override {
    owner_ = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                             nullptr, nullptr);
    popup_ = CreateWindowExW(0, L"STATIC", L"popup", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                             nullptr, nullptr);
  }
  // The queues are emptied while the handles are still valid, because PeekMessageW cannot filter
  // by a destroyed window.
  void TearDown() override {
    DropPosted(popup_);
    DropPosted(owner_);
    DestroyWindow(popup_);
    DestroyWindow(owner_);
  }
  // The flags are stored as the property value itself, with no memory behind it, so there is
  // nothing to free.
  void Flags(uint32_t flags) {
    SetPropW(popup_, EX_PROP_FLAGS, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(flags)));
  }
  HWND owner_ = nullptr;
  HWND popup_ = nullptr;
};

TEST_F(PopupHook, DeactivationClosesDropDownsButNotMessageBoxes) {
  Flags(EXF_DROPDOWN);
  // The last argument is the window being activated, as in WM_ACTIVATE. Cutting it to 32 bits
  // loses nothing, since window handles have only 32 significant bits.
  EXPECT_EQ(Ex_HandlePopupMessage(popup_, WM_ACTIVATE, WA_INACTIVE,
                                  static_cast<uint32_t>(reinterpret_cast<uintptr_t>(owner_))),
            EX_UNHANDLED);
  EXPECT_TRUE(TakePosted(popup_, WM_CLOSE));
  Ex_HandlePopupMessage(popup_, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_FALSE(TakePosted(popup_, WM_CLOSE));
  Flags(EXF_MSGBOX);
  Ex_HandlePopupMessage(popup_, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_FALSE(TakePosted(popup_, WM_CLOSE));
  // Esc closes every popup.
  Ex_ForwardPopupMessage(popup_, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(TakePosted(popup_, WM_CLOSE));
}

TEST_F(PopupHook, MenuChainClosesThroughItsRootUnlessAnotherMenuIsActivated) {
  Flags(EXF_MENU);
  SetPropW(popup_, EX_PROP_HOST, owner_);
  HWND sub = CreateWindowExW(0, L"STATIC", L"sub", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr,
                             nullptr);
  SetPropW(sub, EX_PROP_HOST, owner_);
  // Both menus name the same host. Focus passing from one to the other stays inside the chain, so
  // the root must not be closed.
  Ex_HandlePopupMessage(popup_, WM_ACTIVATE, WA_INACTIVE,
                        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(sub)));
  EXPECT_FALSE(TakePosted(owner_, WM_CLOSE));
  // With 0 no window of the chain takes over, and WM_CLOSE goes to the host named in the property.
  Ex_HandlePopupMessage(popup_, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_TRUE(TakePosted(owner_, WM_CLOSE));
  // Windows expects a window's properties to be removed before it is destroyed.
  RemovePropW(sub, EX_PROP_HOST);
  DestroyWindow(sub);
}

TEST_F(PopupHook, DestroyRemovesThePopupProperties) {
  Flags(EXF_MENU);
  for (const wchar_t* p : {EX_PROP_HOST, EX_PROP_SUB, EX_PROP_ACT, EX_PROP_EVENT, EX_PROP_PWND}) {
    SetPropW(popup_, p, owner_);
  }
  // Only the hook sees this WM_DESTROY. The window itself lives on, which is what allows its
  // properties to be read back.
  Ex_HandlePopupMessage(popup_, WM_DESTROY, 0, 0);
  for (const wchar_t* p :
       {EX_PROP_HOST, EX_PROP_SUB, EX_PROP_ACT, EX_PROP_EVENT, EX_PROP_PWND, EX_PROP_FLAGS}) {
    EXPECT_EQ(GetPropW(popup_, p), nullptr);
  }
  // The first pass removed the flags, so they are set again for the message box case.
  Flags(EXF_MSGBOX);
  SetPropW(popup_, EX_PROP_MSGBOX, owner_);
  Ex_HandlePopupMessage(popup_, WM_DESTROY, 0, 0);
  EXPECT_EQ(GetPropW(popup_, EX_PROP_MSGBOX), nullptr);
  EXPECT_EQ(GetPropW(popup_, EX_PROP_FLAGS), nullptr);
}

TEST(ImageList, CreateDefaultsAndReleaseKeepsTheList) {
  Ex_ImageListFields* list = nullptr;
  Ex_NewImageList(list);
  const ControlHandle h = Ex_AddressOf(list);
  ASSERT_EQ(Ex_ImageList::Create(h, 16, 12, EX_NONE), 1u);
  // The raw handle is kept aside because the object's fields cannot be read once it is deleted.
  HIMAGELIST handle = list->list;
  EXPECT_EQ(ImageList_GetBkColor(handle), static_cast<COLORREF>(0xFFFFFF));
  EXPECT_EQ(Ex_ImageList::GetIconWidth(h), 16u);
  EXPECT_EQ(Ex_ImageList::GetIconHeight(h), 12u);
  ByteArray bmp = MakeBmp(16, 12, 0x00FF00);
  EXPECT_EQ(Ex_ImageList::AddImageBytes(h, bmp), 0);
  EXPECT_EQ(ImageList_GetImageCount(handle), 1);
  Ex_FreeBytes(bmp);
  Ex_DeleteObject(h);  // Release: the list lives on
  EXPECT_EQ(ImageList_GetImageCount(handle), 1);
  // After the release the list belongs to the test, which has to destroy it. Success also shows
  // that the handle was still valid.
  EXPECT_TRUE(ImageList_Destroy(handle));
}

TEST(ImageList, DestroyForgetsTheHandle) {
  Ex_ImageListFields* list = nullptr;
  Ex_NewImageList(list);
  const ControlHandle h = Ex_AddressOf(list);
  ASSERT_EQ(Ex_ImageList::Create(h, 16, 16, EX_NONE), 1u);
  EXPECT_EQ(Ex_ImageList::Destroy(h), 1u);
  // No destroyed list stays behind for the next call to use.
  EXPECT_EQ(Ex_ImageList::GetHandle(h), 0u);
  EXPECT_EQ(Ex_ImageList::Destroy(h), 0u);
  // Without a list the icon is refused with -1. An icon loaded with a null instance is shared, so
  // it needs no DestroyIcon.
  EXPECT_EQ(Ex_ImageList::AddIcon(h, LoadIconW(nullptr, MAKEINTRESOURCEW(32512))), -1);
  Ex_DeleteObject(h);
}

}  // namespace
