// Window animations: frames and their alphas are watched through the blend
// that every frame goes through.
#include "host_fixture.h"

namespace {

std::vector<uint32_t> g_alphas;
std::vector<RECT> g_destinations;
std::vector<bool> g_layeredDuringFrame;
HWND g_window = nullptr;
int g_closesToSend = 0;
ControlHandle g_moveDuring = 0;
bool g_moveReturned = false;

BOOL RecordBlend(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh,
                 BLENDFUNCTION blend) {
  g_alphas.push_back(blend.SourceConstantAlpha);
  g_destinations.push_back(RECT{x, y, x + w, y + h});
  if (g_window) g_layeredDuringFrame.push_back(Ex_HasWindowStyle(g_window, WS_EX_LAYERED, true));
  if (g_closesToSend > 0) {
    --g_closesToSend;
    PostMessageW(g_window, WM_CLOSE, 0, 0);
  }
  if (g_moveDuring) {
    const ControlHandle c = g_moveDuring;
    g_moveDuring = 0;
    Ex_MoveControl(c, {.x = 50, .y = 40});
    g_moveReturned = true;
  }
  return GdiAlphaBlend(dest, x, y, w, h, source, sx, sy, sw, sh, blend);
}

class AnimTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    g_alphas.clear();
    g_destinations.clear();
    g_layeredDuringFrame.clear();
    g_closesToSend = 0;
    g_moveDuring = 0;
    g_moveReturned = false;
    previous_ = Ex_SetAnimationBlend(&RecordBlend);
  }
  void TearDown() override {
    Ex_SetAnimationBlend(previous_);
    g_window = nullptr;
    HostTest::TearDown();
  }
  Ex_AlphaBlendFn previous_ = nullptr;
};

}  // namespace

TEST_F(AnimTest, ShowEffectZeroShowsAtOnce) {
  Open(200, 150, Ex_Given(0), Ex_Given(255));
  Ex_ShowHostAnimated(host(), 0);
  EXPECT_TRUE(IsWindowVisible(window_));
  EXPECT_TRUE(g_alphas.empty());
  EXPECT_EQ(fields()->busy, 0u);
}

TEST_F(AnimTest, ShowFadeNeverReachesFullAlphaBeforeTheLastFrame) {
  Open(200, 150, Ex_Given(0), Ex_Given(255));
  Ex_ShowHostAnimated(host(), 1, {.duration = 10});
  const std::vector<uint32_t> expected = {0, 25, 50, 75, 100, 125, 150, 175, 200, 225, 255};
  EXPECT_EQ(g_alphas, expected);
  EXPECT_EQ(fields()->busy, 0u);
  EXPECT_TRUE(IsWindowVisible(window_));
}

TEST_F(AnimTest, WindowWithoutAlphaIsLayeredOnlyDuringItsShow) {
  Open(200, 150, Ex_Given(0), EX_NONE);
  g_window = window_;
  Ex_ShowHostAnimated(host(), 7);
  ASSERT_EQ(g_alphas.size(), 11u);
  for (bool layered : g_layeredDuringFrame) EXPECT_TRUE(layered);
  EXPECT_FALSE(Ex_HasWindowStyle(window_, WS_EX_LAYERED, true));
  EXPECT_EQ(fields()->busy, 0u);
}

TEST_F(AnimTest, SlideShowFramesDrawTheirSoftEdgeInsideTheCanvas) {
  Open(200, 150, Ex_Given(0), Ex_Given(255));
  Ex_ShowHostAnimated(host(), 3, {.duration = 10});
  // Ten frames of a block and up to 100 edge lines each, then the final blend.
  EXPECT_EQ(g_alphas.back(), 255u);
  EXPECT_GT(g_alphas.size(), 11u);
  EXPECT_EQ(fields()->busy, 0u);
}

TEST_F(AnimTest, SlideLinesStayInsideTheCanvas) {
  const int W = 200, H = 150;
  for (uint32_t effect : {3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(effect);
    Open(W, H, Ex_Given(0), Ex_Given(255));
    g_destinations.clear();
    Ex_ShowHostAnimated(host(), effect, {.duration = 10});
    Ex_Host::SetCloseEffect(host(), effect);
    Send(WM_CLOSE);
    EXPECT_FALSE(IsWindow(window_));
    ASSERT_GT(g_destinations.size(), 30u);
    for (const RECT& r : g_destinations) {
      ASSERT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= W && r.bottom <= H && r.left < r.right &&
                  r.top < r.bottom)
          << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    Close();
    Ex_DeleteObject(host());
    Ex_NewHost(hostVar_);
  }
}

TEST_F(AnimTest, FadeInTakesFiveTicksAndClearsBusy) {
  Open(200, 150, Ex_Given(0), Ex_Given(255));
  Ex_RepaintHost(host(), {.presentMode = EX_PRESENT_FADE, .keepBitmaps = 1});
  ASSERT_EQ(fields()->busy, 1u);
  for (int tick = 1; tick <= 5; ++tick) {
    SCOPED_TRACE(tick);
    ASSERT_EQ(fields()->busy, 1u);
    Ex_Host::FadeInTimerProc(window_, WM_TIMER, host(), 0);
  }
  EXPECT_EQ(g_alphas, std::vector<uint32_t>({51, 102, 153, 204, 255}));
  EXPECT_EQ(fields()->busy, 0u);
  EXPECT_EQ(fields()->fadeDC, nullptr);
  // The timer is gone: a stray tick with another host's id does nothing.
  Ex_Host::FadeInTimerProc(window_, WM_TIMER, 0x1234, 0);
  EXPECT_EQ(g_alphas.size(), 5u);
}

TEST_F(AnimTest, CloseFadeTakesFifteenFramesAndEndsTransparent) {
  Open(200, 150, Ex_Given(0), Ex_Given(255));
  Ex_Host::SetCloseEffect(host(), 1);
  Send(WM_CLOSE);
  EXPECT_FALSE(IsWindow(window_));
  ASSERT_EQ(g_alphas.size(), 16u);  // the first full copy, then 15 frames
  EXPECT_EQ(g_alphas.front(), 255u);
  for (int j = 1; j <= 15; ++j) EXPECT_EQ(g_alphas[j], 255u - 17 * j);
}

TEST_F(AnimTest, SecondCloseDuringTheCloseIsIgnored) {
  Open(200, 150, Ex_Given(0), Ex_Given(255));
  Ex_Host::SetCloseEffect(host(), 1);
  g_window = window_;
  g_closesToSend = 3;
  Send(WM_CLOSE);
  Pump();
  EXPECT_FALSE(IsWindow(window_));
  EXPECT_EQ(g_alphas.size(), 16u) << "one close animation only";
}

TEST_F(AnimTest, CloseEffectsZoomAndShrink) {
  const struct {
    uint32_t effect;
    size_t blends;
  } cases[] = {{2, 21}, {7, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.effect);
    g_alphas.clear();
    Open(200, 150, Ex_Given(0), Ex_Given(255));
    Ex_Host::SetCloseEffect(host(), c.effect);
    Send(WM_CLOSE);
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_EQ(g_alphas.size(), c.blends);
    Close();
  }
}

TEST_F(AnimTest, MoveDuringAnAnimationReturnsAtOnce) {
  Open(300, 200, Ex_Given(0), Ex_Given(255));
  Probe probe;
  probe.Create(reinterpret_cast<uintptr_t>(window_), 10, 10, 40, 20);
  g_moveDuring = probe.handle();
  Ex_ShowHostAnimated(host(), 1, {.duration = 10});
  EXPECT_TRUE(g_moveReturned);
  EXPECT_EQ(Ex_ControlOf(probe.handle())->bounds->x, 50.0f);
  EXPECT_EQ(fields()->busy, 0u);
}

TEST_F(AnimTest, QuitDuringAnAnimationReachesTheProgramLoop) {
  Open(200, 150, Ex_Given(0), Ex_Given(255));
  PostQuitMessage(42);
  Ex_ShowHostAnimated(host(), 1, {.duration = 10});
  EXPECT_EQ(g_alphas.size(), 11u);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 42u);
}
