// The keyboard focus cue follows the focus: Tab onto an option button, a
// still picture box or a focusable label draws the dashed cue on it, and the
// next Tab takes the cue away again, so that only the focused control shows one.
#include <vector>

#include "controls_fixture.h"
#include "ex_label.h"
#include "ex_option_button.h"
#include "ex_picture.h"

namespace {

class FocusCueTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    Open(400, 300, {.color = 0xFFFFFF, .style = 0});
    Pump();
  }
  uintptr_t win() { return reinterpret_cast<uintptr_t>(window_); }
};

// Every pixel of the control's own bitmap.
std::vector<ARGB> Pixels(ControlHandle control) {
  const Ex_RectF& b = *Ex_ControlOf(control)->bounds;
  std::vector<ARGB> pixels;
  for (int y = 0; y < static_cast<int>(b.height); ++y) {
    for (int x = 0; x < static_cast<int>(b.width); ++x)
      pixels.push_back(BitmapPixel(control, x, y));
  }
  return pixels;
}

TEST_F(FocusCueTest, TheCueIsDrawnOnTheFocusedControlOnly) {
  Probe start;
  start.Create(win(), 0, 0, 20, 20);

  Ex_OptionButtonFields* option = nullptr;
  Ex_NewOptionButton(option);
  const ControlHandle optionHandle = Ex_AddressOf(option);
  ASSERT_NE(0u, Ex_CreateOptionButton(optionHandle, win(), {30, 10, 90, 32},
                                      {.caption = "生成", .rounded = 0}));

  ByteArray bmp = MakeBmp(8, 8, 0x2050A0);
  Ex_PictureFields* picture = nullptr;
  Ex_NewPicture(picture);
  const ControlHandle pictureHandle = Ex_AddressOf(picture);
  ASSERT_NE(
      0u, Ex_CreatePicture(pictureHandle, win(), {30, 60, 60, 40},
                           {.bytes = bmp, .backColor = 0xFFFFFFFF, .drawMode = EX_PICTURE_CENTRE}));
  Ex_FreeBytes(bmp);
  ASSERT_EQ(1u, picture->frameCount) << "a still picture";

  Ex_LabelFields* label = nullptr;
  Ex_NewLabel(label);
  const ControlHandle labelHandle = Ex_AddressOf(label);
  ASSERT_NE(0u, Ex_CreateLabel(labelHandle, win(), {30, 120, 120, 30}, {.text = "标签"}));
  Ex_Control::SetFocusable(labelHandle, Ex_Given(1));
  Pump();

  struct Row {
    const char* name;
    ControlHandle handle;
    std::vector<ARGB> plain;  // the look without the cue
  };
  std::vector<Row> rows = {{"option button", optionHandle, Pixels(optionHandle)},
                           {"still picture box", pictureHandle, Pixels(pictureHandle)},
                           {"focusable label", labelHandle, Pixels(labelHandle)}};

  Ex_Host::SetFocus(host(), start.handle(), 0);
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    Send(WM_KEYDOWN, VK_TAB);
    Pump();
    ASSERT_EQ(rows[i].handle, fields()->focused);
    ASSERT_EQ(rows[i].handle, fields()->focusCue);
    EXPECT_NE(rows[i].plain, Pixels(rows[i].handle)) << "Tab draws the cue";
    if (i > 0) {
      EXPECT_EQ(rows[i - 1].plain, Pixels(rows[i - 1].handle))
          << rows[i - 1].name << " keeps a stale cue";
    }
  }
  Send(WM_KEYDOWN, VK_TAB);  // on to the start control
  Pump();
  EXPECT_EQ(start.handle(), fields()->focused);
  EXPECT_EQ(rows.back().plain, Pixels(rows.back().handle)) << "the last cue is taken away";

  for (ControlHandle h : {optionHandle, pictureHandle, labelHandle}) {
    Ex_Control::Destroy(h);
    Ex_DeleteObject(h);
  }
}

}  // namespace
