// The routines of the older framework form, in process on windows of the host
// fixture: its slot layout and ANSI windows, the redraw notice and the paint
// request, the render walk, the image-list picture and the list's scroll-bar
// synchronisation.
#include <windows.h>
// windows.h first
#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "composite_fixture.h"
#include "ex_legacy_imagelist.h"
#include "ex_legacy_render.h"
#include "ex_paint_skin_frame_legacy.h"
#include "ex_builtin_pictures.h"
#include "ex_draw.h"
#include "ex_list.h"
#include "ex_menu.h"
#include "ex_scrollbar.h"
#include "update_http.h"

namespace {

// What the host's OnMessage handler saw of the redraw notices.
struct SeenInvalidate {
  uint32_t mode;
  Ex_RectF rect;
};
std::vector<SeenInvalidate> g_invalidates;
std::vector<uint32_t> g_chars;

uint32_t __stdcall RecordMessages(HWND, uint32_t message, uint32_t wParam, uint32_t lParam) {
  if (message == EXM_INVALIDATE && lParam) {
    g_invalidates.push_back({wParam, *reinterpret_cast<const Ex_RectF*>(lParam)});
  }
  if (message == WM_CHAR) g_chars.push_back(wParam);
  return EX_UNHANDLED;
}

DWORD WINAPI NotifyFromWorker(void* control) {
  Ex_NotifyControlRedraw(reinterpret_cast<ControlHandle>(control), 0);
  return 0;
}

bool SameRect(const Ex_RectF& a, const Ex_RectF& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

class OlderTest : public CompositeTest {
 protected:
  void SetUp() override {
    CompositeTest::SetUp();
    g_invalidates.clear();
    g_chars.clear();
    Ex_Host::SetOnMessage(host(), Ex_SubroutineOf(&RecordMessages));
  }
};

TEST_F(OlderTest, ThirtyOperationBaseClassSlotsFromThirtyTwoAndAnsiWindows) {
  const Ex_SlotTable& base = Ex_ControlSlots();
  EXPECT_EQ(base.Count(), 33u);
  struct Case {
    uint32_t slot;
    uintptr_t address;
  } cases[] = {
      {2, reinterpret_cast<uintptr_t>(&Ex_Control::Create)},
      {7, reinterpret_cast<uintptr_t>(&Ex_Control::Destroy)},
      {27, reinterpret_cast<uintptr_t>(&Ex_Control::SetWidth)},
      {EX_CONTROL_SLOT_UNLINK, reinterpret_cast<uintptr_t>(&Ex_Control::UnlinkSibling)},
      {29, reinterpret_cast<uintptr_t>(&Ex_Control::AnimTimerProc)},
      {31, reinterpret_cast<uintptr_t>(&Ex_Control::AfterPaint)},
  };
  for (const Case& c : cases) EXPECT_EQ(base.Get(c.slot), c.address) << c.slot;
  EXPECT_EQ(base.Get(32), 0u);  // the class's handler

  Owned<Ex_ListFields> list(&Ex_NewList);
  Ex_CreateList(list.handle(), win(), {10, 10, 100, 100}, {});
  EXPECT_EQ(Ex_GetSlot(list.handle(), 41),
            reinterpret_cast<uintptr_t>(&Ex_List::SyncScrollBarsLegacy));
  EXPECT_EQ(Ex_GetSlot(list.handle(), 33), reinterpret_cast<uintptr_t>(&Ex_List::ScrollToX));
  EXPECT_EQ(Ex_GetSlot(list.handle(), 42), reinterpret_cast<uintptr_t>(&Ex_List::Paint));
  Ex_MenuFields* menu = nullptr;
  Ex_NewMenu(menu);
  EXPECT_EQ(Ex_GetSlot(Ex_AddressOf(menu), 2), reinterpret_cast<uintptr_t>(&Ex_Menu::PopupLegacy));
  Ex_DeleteObject(Ex_AddressOf(menu));

  // An ANSI window: its caption and texts arrive as code-page text and are
  // kept whole; a character sent in its wide form arrives as the bytes of
  // its code page (936).
  EXPECT_FALSE(IsWindowUnicode(window_));
  wchar_t caption[32] = {};
  GetWindowTextW(window_, caption, 32);
  EXPECT_EQ(std::wstring(caption), L"Host test");
  SetWindowTextW(window_, L"\u5347\u7EA7");  // 升级
  char bytes936[32] = {};
  GetWindowTextA(window_, bytes936, 32);
  EXPECT_EQ(std::string(bytes936), "\xC9\xFD\xBC\xB6");
  SendMessageW(window_, WM_CHAR, 0x4E2D, 0);  // 中
  std::vector<uint32_t> bytes;
  for (uint32_t c : g_chars) {
    if (c > 0xFF) bytes.push_back(c >> 8);
    bytes.push_back(c & 0xFF);
  }
  EXPECT_EQ(bytes, (std::vector<uint32_t>{0xD6, 0xD0}));
}

TEST_F(OlderTest, RedrawNoticeSendsBoundsAndStartsTheTimer) {
  Probe hidden, plain, animated;
  hidden.Create(win(), 5, 5, 10, 10);
  plain.Create(win(), 10, 20, 30, 40);
  animated.Create(win(), 50, 60, 20, 10);
  hidden.object->base.visible = 0;
  animated.object->base.animInterval = 40;
  Pump();
  g_invalidates.clear();

  EXPECT_EQ(Ex_NotifyControlRedraw(hidden.handle(), host()), 0u);
  EXPECT_TRUE(g_invalidates.empty());

  Ex_NotifyControlRedraw(plain.handle(), host());
  ASSERT_EQ(g_invalidates.size(), 1u);
  EXPECT_EQ(g_invalidates[0].mode, EX_REDRAW_APPEND);
  EXPECT_TRUE(SameRect(g_invalidates[0].rect, {10, 20, 30, 40}));
  EXPECT_FALSE(KillTimer(window_, plain.handle()));

  EXPECT_NE(Ex_NotifyControlRedraw(animated.handle(), host()), 0u);
  ASSERT_EQ(g_invalidates.size(), 2u);
  EXPECT_TRUE(SameRect(g_invalidates[1].rect, {50, 60, 20, 10}));
  EXPECT_TRUE(KillTimer(window_, animated.handle()));

  // From a worker, the notice waits for this thread, which keeps answering
  // sent messages while it waits for the worker.
  g_invalidates.clear();
  HANDLE worker = CreateThread(nullptr, 0, &NotifyFromWorker,
                               reinterpret_cast<void*>(plain.handle()), 0, nullptr);
  ASSERT_TRUE(worker != nullptr);
  EXPECT_TRUE(Update_WaitForThread(worker, 5000));
  CloseHandle(worker);
  EXPECT_EQ(g_invalidates.size(), 1u);
}

TEST_F(OlderTest, PaintRequestBringsPaintBackToItsControlOnly) {
  Probe probe, stranger;
  probe.Create(win(), 10, 10, 20, 20);
  Pump();
  probe.Clear();
  PostMessageW(window_, EXM_PAINTREQUEST, probe.handle(), 0);
  Pump();
  EXPECT_EQ(probe.Count(WM_PAINT), 1u);
  // A control of no window of this host is not touched.
  PostMessageW(window_, EXM_PAINTREQUEST, reinterpret_cast<WPARAM>(&stranger.object), 0);
  Pump();
  EXPECT_EQ(stranger.Count(WM_PAINT), 0u);
}

// A 100 x 100 ARGB target, cleared to transparent.
struct Target {
  GpBitmap* bitmap = nullptr;
  GpGraphics* graphics = nullptr;
  Target() {
    GdipCreateBitmapFromScan0(100, 100, 0, PixelFormat32bppARGB, nullptr, &bitmap);
    GdipGetImageGraphicsContext(bitmap, &graphics);
    GdipGraphicsClear(graphics, 0);
  }
  ~Target() {
    GdipDeleteGraphics(graphics);
    GdipDisposeImage(bitmap);
  }
  ARGB At(int x, int y) {
    GdipFlush(graphics, Gdiplus::FlushIntentionSync);
    ARGB pixel = 0;
    GdipBitmapGetPixel(bitmap, x, y, &pixel);
    return pixel;
  }
};

uint32_t Alpha(ARGB c) { return c >> 24; }
uint32_t Red(ARGB c) { return (c >> 16) & 0xFF; }
uint32_t Blue(ARGB c) { return c & 0xFF; }

// A probe whose look is one colour, shown at the transition alpha given.
void Paint(Probe& probe, ARGB color, uint32_t alpha = 255) {
  GdipGraphicsClear(probe.object->base.graphics, color);
  probe.object->base.animFrame = alpha;
}

TEST_F(OlderTest, RenderWalkSkipsClipsDimsAndHoldsTheCrossfadeAlpha) {
  Probe hidden, disabled, parent, child, outside, fading;
  hidden.Create(win(), 0, 0, 20, 20);
  disabled.Create(win(), 30, 0, 20, 20);
  parent.Create(win(), 0, 30, 20, 20);
  child.Create(parent.handle(), 10, 40, 30, 5);
  outside.Create(win(), 70, 70, 20, 20);
  fading.Create(win(), 30, 30, 20, 20);
  Pump();
  Paint(hidden, 0xFFFF0000);
  hidden.object->base.visible = 0;
  Paint(disabled, 0xFFFF0000);
  disabled.object->base.disabled = 1;
  disabled.object->base.opacity = 128;
  Paint(parent, 0xFF0000FF);
  Paint(child, 0xFFFF0000);
  Paint(outside, 0xFFFF0000);
  // Halfway through a crossfade: the previous look at opacity - 100.
  Paint(fading, 0xFFFF0000, 100);
  fading.object->base.opacity = 190;
  GpBitmap* previous = nullptr;
  GdipCreateBitmapFromScan0(20, 20, 0, PixelFormat32bppARGB, nullptr, &previous);
  {
    GpGraphics* g = nullptr;
    GdipGetImageGraphicsContext(previous, &g);
    GdipGraphicsClear(g, 0xFF0000FF);
    GdipDeleteGraphics(g);
  }
  fading.object->base.snapshot = previous;

  Target target;
  const Ex_RectF clip = {0, 0, 60, 60};
  Ex_RenderControlChainLegacy(fields()->firstControl, &clip, target.graphics);
  fading.object->base.snapshot = nullptr;
  GdipDisposeImage(previous);

  EXPECT_EQ(target.At(5, 5), 0u) << "hidden";
  EXPECT_NEAR(Alpha(target.At(40, 10)), 128, 2) << "disabled at its own opacity";
  EXPECT_EQ(target.At(5, 35), 0xFF0000FFu) << "parent";
  EXPECT_EQ(target.At(15, 42), 0xFFFF0000u) << "child inside its parent";
  EXPECT_EQ(target.At(25, 42), 0u) << "child outside its parent";
  EXPECT_EQ(target.At(75, 75), 0u) << "outside the clip";
  // Blue at 90/255 under red at 100/255.
  const ARGB faded = target.At(40, 40);
  EXPECT_NEAR(Alpha(faded), 100 + 90 * 155 / 255, 3);
  EXPECT_NEAR(Blue(faded), 255 * 90 * 155 / 255 / (100 + 90 * 155 / 255), 4);
}

TEST(OlderCrossfade, AlphasHeldToTheByteRange) {
  struct Case {
    uint32_t opacity, transition, previous, current;
  } cases[] = {
      {190, 100, 90, 100}, {190, 190, 0, 190},
      {190, 200, 0, 200},  // the list and edit box of the updater at 190
      {255, 300, 0, 255},  {255, 0, 255, 0},
  };
  for (const Case& c : cases) {
    const Ex_CrossfadeAlphas a = Ex_LegacyCrossfadeAlphas(c.opacity, c.transition);
    EXPECT_EQ(a.previous, c.previous) << c.opacity << " " << c.transition;
    EXPECT_EQ(a.current, c.current) << c.opacity << " " << c.transition;
  }
}

uint32_t Green(ARGB c) { return (c >> 8) & 0xFF; }

TEST(OlderFrame, BandsLineInformationFrameAndSidePicture) {
  constexpr int kW = 500, kH = 350;
  GpBitmap* canvas = nullptr;
  GdipCreateBitmapFromScan0(kW, kH, 0, PixelFormat32bppARGB, nullptr, &canvas);
  GpGraphics* g = nullptr;
  GdipGetImageGraphicsContext(canvas, &g);
  GdipGraphicsClear(g, 0);
  Ex_PaintSkinFrameLegacyThunk(nullptr, g, kW, kH);
  GdipDeleteGraphics(g);
  const auto at = [&](int x, int y) {
    ARGB p = 0;
    GdipBitmapGetPixel(canvas, x, y, &p);
    return p;
  };

  // Three vertical white bands: 1 to 190, 188 to 240, 190 to 1.
  struct Band {
    int x, y;
    uint32_t alpha;
  } bands[] = {{250, 5, 1},     {250, 44, 188}, {137, 308, 240},
               {250, 311, 190}, {250, 344, 1},  {3, 200, 0}};
  for (const Band& b : bands) {
    EXPECT_NEAR(Alpha(at(b.x, b.y)), b.alpha, 8) << b.x << "," << b.y;
    if (b.alpha > 100) {
      EXPECT_EQ(at(b.x, b.y) & 0xFFFFFF, 0xFFFFFFu) << b.x << "," << b.y;
    }
  }
  // The line at h - 40 over the bottom band, from x 7 to w - 7.
  EXPECT_GT(Alpha(at(250, kH - 40)), 230u);
  EXPECT_LT(Alpha(at(5, kH - 40)), 200u);
  // The information frame: grey on the white middle band.
  for (const int x : {140, 140 + 345 - 1}) {
    const uint32_t edge = std::min(Red(at(x, 150)), Red(at(x + 1, 150)));
    EXPECT_LT(edge, Red(at(300, 150)) - 30) << x;
  }
  // The side picture at its own size in (15, 40, 120, 260).
  ByteArray bytes = Ex_NewBytes(Ex_Picture_wizard_side, Ex_Picture_wizard_side_size);
  auto* side = static_cast<GpBitmap*>(Ex_BitmapFromBytes(bytes, Ex_Given(0), nullptr, nullptr));
  Ex_FreeBytes(bytes);
  ASSERT_TRUE(side != nullptr);
  for (const POINT p : {POINT{60, 130}, POINT{30, 200}, POINT{90, 60}}) {
    ARGB expected = 0;
    GdipBitmapGetPixel(side, p.x, p.y, &expected);
    const ARGB got = at(15 + p.x, 40 + p.y);
    EXPECT_NEAR(Red(got), Red(expected), 6) << p.x << "," << p.y;
    EXPECT_NEAR(Green(got), Green(expected), 6) << p.x << "," << p.y;
    EXPECT_NEAR(Blue(got), Blue(expected), 6) << p.x << "," << p.y;
  }
  GdipDisposeImage(side);
  GdipDisposeImage(canvas);
}

// An image list of 4 x 4 32-bit images, the pixels of image i all `pixels[i]`
// (straight ARGB).
HIMAGELIST MakeImageList(const std::vector<uint32_t>& pixels) {
  HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32, 4, 0);
  for (uint32_t pixel : pixels) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = -4;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    for (int i = 0; i < 16; ++i) static_cast<uint32_t*>(bits)[i] = pixel;
    ImageList_Add(list, dib, nullptr);
    DeleteObject(dib);
  }
  return list;
}

TEST_F(OlderTest, ImageListPictureKeepsAlphaInItsOwnPixels) {
  HIMAGELIST list = MakeImageList({0xFF336699, 0x80402010});
  struct Case {
    uint32_t windows;
    int index;
    bool argb;
  } cases[] = {
      {5, 0, false},  // all opaque: the plain clone
      {5, 1, true},
      {6, 0, true},  // taken as having alpha without a look
  };
  for (const Case& c : cases) {
    Ex_SetOsMajorVersion(c.windows);
    GpBitmap* second = nullptr;
    GpBitmap* picture = Ex_BitmapFromImageListImage(list, c.index, &second);
    ASSERT_TRUE(picture != nullptr) << c.windows << " " << c.index;
    Gdiplus::PixelFormat format = 0;
    GdipGetImagePixelFormat(picture, &format);
    EXPECT_EQ(format == PixelFormat32bppARGB, c.argb) << c.windows << " " << c.index;
    EXPECT_EQ(second != nullptr, c.argb) << c.windows << " " << c.index;
    // The clone goes first: the picture's pixels are its own.
    if (second) GdipDisposeImage(second);
    // Blocks of the clone's pixel size, so that its freed pixels are reused.
    std::vector<void*> churn;
    for (int i = 0; i < 64; ++i) {
      void* block = HeapAlloc(GetProcessHeap(), 0, 4 * 4 * 4);
      std::memset(block, 0xEE, 4 * 4 * 4);
      churn.push_back(block);
    }
    ARGB pixel = 0;
    GdipBitmapGetPixel(picture, 2, 2, &pixel);
    for (void* block : churn) HeapFree(GetProcessHeap(), 0, block);
    if (c.argb && c.index == 1) {
      EXPECT_EQ(pixel, 0x80402010u);
    }
    if (c.index == 0) {
      EXPECT_EQ(pixel & 0xFFFFFF, 0x336699u);
    }
    GdipDisposeImage(picture);
  }
  GpBitmap* second = reinterpret_cast<GpBitmap*>(1);
  EXPECT_EQ(Ex_BitmapFromImageListImage(list, 5, &second), nullptr);
  EXPECT_EQ(second, nullptr);
  ImageList_Destroy(list);
  Ex_SetOsMajorVersion(6);
}

bool Shown(const Ex_ScrollBarFields* bar) { return bar->base.visible != 0; }

TEST_F(OlderTest, ScrollBarSyncRangesTheHorizontalBarOfReportListsOnly) {
  Owned<Ex_ListFields> list(&Ex_NewList);
  Ex_CreateList(list.handle(), win(), {10, 10, 200, 150}, {});
  for (int i = 0; i < 2; ++i) Ex_InsertListColumn(list.handle(), 0, "H", {.width = 200});
  for (int i = 0; i < 40; ++i) Ex_InsertListRow(list.handle(), {.text = "row"});
  Pump();
  Ex_ListFields* l = list.object;
  const auto hide = [&] {
    Ex_Control::SetVisible(Ex_AddressOf(l->hbar), Ex_Given(0));
    Ex_Control::SetVisible(Ex_AddressOf(l->vbar), Ex_Given(0));
  };

  // An icon list scrolls only down.
  hide();
  l->mode = EX_LIST_ICONS;
  Ex_CallSlot(list.handle(), EX_LIST_SLOT_SYNCSCROLLBARS);
  EXPECT_FALSE(Shown(l->hbar));
  ASSERT_TRUE(Shown(l->vbar));
  EXPECT_EQ(l->vbar->maximum, static_cast<int32_t>(l->contentHeight - l->view->height));

  // A report list both ways; from a worker the window's thread does it.
  hide();
  l->mode = EX_LIST_REPORT;
  std::thread([&] { Ex_List::SyncScrollBarsLegacy(list.handle()); }).join();
  EXPECT_FALSE(Shown(l->hbar));
  Pump();
  ASSERT_TRUE(Shown(l->hbar));
  EXPECT_GT(l->contentWidth, 390);
  EXPECT_EQ(l->hbar->maximum, static_cast<int32_t>(l->contentWidth - l->view->width));
  EXPECT_TRUE(Shown(l->vbar));

  // Content that fits: both bars go, back at 0.
  Ex_List::DeleteAllRows(list.handle());
  Ex_List::SetColumnWidth(list.handle(), 1, 20);
  Ex_List::SetColumnWidth(list.handle(), 2, 20);
  Pump();
  Ex_Control::SetVisible(Ex_AddressOf(l->hbar), Ex_Given(1));
  Ex_Control::SetVisible(Ex_AddressOf(l->vbar), Ex_Given(1));
  Ex_ScrollBar::SetMaximum(Ex_AddressOf(l->hbar), Ex_Given(50));
  Ex_ScrollBar::SetValue(Ex_AddressOf(l->hbar), Ex_Given(30));
  Ex_CallSlot(list.handle(), EX_LIST_SLOT_SYNCSCROLLBARS);
  EXPECT_FALSE(Shown(l->hbar));
  EXPECT_FALSE(Shown(l->vbar));
  EXPECT_EQ(l->hbar->value, 0);
}

}  // namespace
