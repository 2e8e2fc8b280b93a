// Every control of the framework's core on one window: a glowing title label,
// a picture box playing an animated GIF, push buttons with access keys, option
// buttons used as tabs, radio buttons in a group box, and the caption buttons.
//
//   controls_demo              interactive
//   controls_demo --hold MS    closes itself after MS milliseconds (screenshots)
//   controls_demo --selftest   clicks and types through the controls, then
//                              closes; the exit code is the number of failed checks
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ex_anim.h"
#include "ex_button.h"
#include "ex_option_button.h"
#include "ex_radio.h"
#include "ex_compose.h"
#include "ex_control.h"
#include "ex_draw.h"
#include "ex_groupbox.h"
#include "ex_host.h"
#include "ex_label.h"
#include "ex_picture.h"
#include "ex_startup.h"
#include "ex_util.h"
#include "demo_support.h"

namespace {

Ex_HostFields* g_host = nullptr;
Ex_LabelFields* g_title = nullptr;
Ex_LabelFields* g_status = nullptr;
Ex_PictureFields* g_spinner = nullptr;
Ex_ButtonBaseFields* g_save = nullptr;
Ex_ButtonBaseFields* g_close = nullptr;
Ex_OptionButtonFields* g_tabs[3] = {};
Ex_GroupBoxFields* g_frame = nullptr;
Ex_RadioFields* g_radios[3] = {};
HWND g_window = nullptr;
int g_saves = 0;
using demo::Check;

const char* const kTabNames[3] = {"生成", "解码", "美化"};
const char* const kRadioNames[3] = {"方形边框", "圆角边框", "无边框"};

// A handle is the address of the pointer variable, hence H(&g_save) and not H(g_save). Each
// variable has its own fixed address, which is what lets OnClick tell controls apart by comparing
// handles.
ControlHandle H(void* variable) { return reinterpret_cast<ControlHandle>(variable); }

// ---------------------------------------------------------------------------
// Pictures made here: the background and an animated GIF.

ByteArray MakeBackground(int w, int h) {
  return MakeBmp(w, h, [w, h](int x, int y, uint8_t* p) {
    const int t = (x * 255 / w + y * 255 / h) / 2;
    p[0] = static_cast<uint8_t>(250 - t / 6);  // blue
    p[1] = static_cast<uint8_t>(242 - t / 5);  // green
    p[2] = static_cast<uint8_t>(236 - t / 4);  // red
  });
}

// Packs GIF codes of a fixed width, least significant bit first.
struct CodeWriter {
  std::vector<uint8_t> bytes;
  uint32_t buffer = 0;
  int bits = 0;
  // Fewer than 8 bits are pending on entry, so widths up to 24 fit the buffer; code must not have
  // bits beyond width. Putting 4, 2 and 1 at width 3 gives 4 + (2 << 3) + (1 << 6) = 0x54 as the
  // first byte, with one zero bit left pending.
  void Put(uint32_t code, int width) {
    buffer |= code << bits;
    bits += width;
    while (bits >= 8) {
      bytes.push_back(static_cast<uint8_t>(buffer));
      buffer >>= 8;
      bits -= 8;
    }
  }
  // Must follow the last Put, or up to 7 pending bits are lost; the unused high bits of the final
  // byte are zero.
  void Flush() {
    if (bits > 0) bytes.push_back(static_cast<uint8_t>(buffer));
    buffer = 0;
    bits = 0;
  }
};

// A 48 x 48 GIF of `frames` frames: eight dots on a ring, one of them lit,
// moving on by one each frame. Four palette entries, so every LZW code is 3
// bits wide when a clear code follows each pair of pixel codes.
ByteArray MakeSpinner(int frames, uint16_t delay) {
  const int size = 48;
  std::vector<uint8_t> f = {'G', 'I', 'F', '8', '9', 'a', size, 0, size, 0, 0xF1, 0, 0};
  const uint8_t palette[12] = {255, 255, 255, 200, 208, 220, 32, 111, 214, 120, 170, 235};
  f.insert(f.end(), palette, palette + 12);
  const uint8_t loop[] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P',
                          'E',  '2',  '.',  '0', 3,   1,   0,   0,   0};
  f.insert(f.end(), loop, loop + sizeof loop);
  for (int frame = 0; frame < frames; ++frame) {
    const uint8_t gce[] = {
        0x21, 0xF9, 4, 0, static_cast<uint8_t>(delay), static_cast<uint8_t>(delay >> 8), 0, 0};
    f.insert(f.end(), gce, gce + sizeof gce);
    const uint8_t descriptor[] = {0x2C, 0, 0, 0, 0, size, 0, size, 0, 0};
    f.insert(f.end(), descriptor, descriptor + sizeof descriptor);
    CodeWriter codes;
    int inPair = 0;
    codes.Put(4, 3);  // clear
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        uint32_t index = 0;
        for (int dot = 0; dot < 8; ++dot) {
          const double angle = dot * 3.14159265 / 4;
          const double dx = x + 0.5 - (24 + 16 * std::cos(angle));
          const double dy = y + 0.5 - (24 + 16 * std::sin(angle));
          if (dx * dx + dy * dy > 20) continue;
          const int lit = (dot - frame + 8) % 8;
          index = lit == 0 ? 2 : (lit == 1 ? 3 : 1);
        }
        codes.Put(index, 3);
        if (++inPair == 2) {
          codes.Put(4, 3);
          inPair = 0;
        }
      }
    }
    codes.Put(5, 3);  // end of information
    codes.Flush();
    f.push_back(2);  // minimum code size
    for (size_t at = 0; at < codes.bytes.size(); at += 255) {
      const size_t n = std::min<size_t>(255, codes.bytes.size() - at);
      f.push_back(static_cast<uint8_t>(n));
      f.insert(f.end(), codes.bytes.begin() + at, codes.bytes.begin() + at + n);
    }
    f.push_back(0);
  }
  f.push_back(0x3B);
  return Ex_NewBytes(f.data(), static_cast<uint32_t>(f.size()));
}

// ---------------------------------------------------------------------------

void ShowStatus(const char* text) {
  char* current = Ex_SetLabelText(H(&g_status), text,
                                  {.effect = EX_EFFECT_SLIDE_UP, .frames = 4, .interval = 40});
  Ex_FreeText(current);
}

void SelectTab(int index) {
  for (int i = 0; i < 3; ++i)
    Ex_OptionButton::SetChecked(H(&g_tabs[i]), Ex_Given(i == index ? 1 : 0));
}

uint32_t __stdcall OnClick(HWND, ControlHandle control, uint32_t, uint32_t, uint32_t type) {
  char text[96];
  if (type == EXT_BUTTON && control == H(&g_save)) {
    ++g_saves;
    std::snprintf(text, sizeof text, "已保存 %d 次", g_saves);
    ShowStatus(text);
  } else if (type == EXT_BUTTON && control == H(&g_close)) {
    // Posted, not sent, so that this handler returns before the window starts to close.
    PostMessageW(g_window, WM_CLOSE, 0, 0);
  } else if (type == EXT_OPTIONBUTTON) {
    for (int i = 0; i < 3; ++i) {
      if (control != H(&g_tabs[i])) continue;
      SelectTab(i);
      std::snprintf(text, sizeof text, "选项卡: %s", kTabNames[i]);
      ShowStatus(text);
    }
  } else if (type == EXT_RADIO) {
    // Only the status text changes here; unlike the tabs, the radios get their checked state from
    // the framework, through the group set in WinMain.
    for (int i = 0; i < 3; ++i) {
      if (control != H(&g_radios[i])) continue;
      std::snprintf(text, sizeof text, "边框: %s", kRadioNames[i]);
      ShowStatus(text);
    }
  }
  return 0;
}

void CALLBACK SelfTest(HWND window, UINT, UINT_PTR id, DWORD) {
  // Window timers repeat, so this one is stopped first to make the test run once.
  KillTimer(window, id);
  Check(g_host->busy == 0, "the window is not busy after its show");
  Check(g_spinner->frameCount == 8, "the spinner has eight frames");
  // MakeSpinner got a delay of 12 hundredths of a second, which is 120 ms.
  Check(g_spinner->timerInterval == 120, "the spinner waits each frame's own delay");

  demo::Click(g_window, demo::CentreOf(H(&g_save)));
  Check(g_saves == 1, "a mouse click on the save button");
  // The key matches the "&S" in the button's caption. SendMessage returns after the message is
  // handled, so the count can be checked at once.
  SendMessageW(window, WM_SYSCHAR, 's', 0);
  Check(g_saves == 2, "Alt+S clicks the save button");
  // Depends on the save button still having the focus from the steps above; a click elsewhere in
  // between would break this check.
  SendMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
  Check(g_saves == 3, "Enter clicks the focused button");

  demo::Click(g_window, demo::CentreOf(H(&g_tabs[2])));
  // The first tab was checked at start-up, so finding it cleared shows that the selection really
  // moved.
  Check(g_tabs[2]->checked == 1 && g_tabs[0]->checked == 0, "the third tab is checked alone");

  demo::Click(g_window, demo::CentreOf(H(&g_radios[1])));
  Check(g_radios[1]->checked == 1 && g_radios[0]->checked == 0, "the radios of one group");

  // The caption's close button: press and release over it.
  demo::ClickCloseButton(g_window, g_host);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const demo::Options options = demo::ParseOptions();
  demo::g_name = "controls_demo";

  Ex_NewHost(g_host);
  Ex_NewLabel(g_title);
  Ex_NewLabel(g_status);
  Ex_NewPicture(g_spinner);
  Ex_NewButton(g_save);
  Ex_NewButton(g_close);
  for (auto& tab : g_tabs) Ex_NewOptionButton(tab);
  Ex_NewGroupBox(g_frame);
  for (auto& radio : g_radios) Ex_NewRadio(radio);
  Ex_Startup();

  g_window = demo::OpenWindow(H(&g_host), "Tavenor 控件演示", 640, 440, MakeBackground(630, 430),
                              Ex_SubroutineOf(&OnClick));

  const uintptr_t parent = reinterpret_cast<uintptr_t>(g_window);
  Ex_CreateLabel(H(&g_title), parent, {30, 50, 400, 40},
                 {.text = "二维码工具 · 控件一览",
                  .textColor = Ex_ArgbFromColor(0xFFFFFF, Ex_Given(255)),
                  .wrap = 0,
                  .fontSize = 22,
                  .fontStyle = 1,
                  .effect = EX_EFFECT_GLOW,
                  .effectColor = Ex_ArgbFromColor(0x8A4A1A, Ex_Given(240))});
  for (int i = 0; i < 3; ++i) {
    Ex_CreateOptionButton(H(&g_tabs[i]), parent, {30 + i * 96, 100, 90, 32},
                          {.caption = kTabNames[i], .fontSize = 14});
  }
  SelectTab(0);

  ByteArray gif = MakeSpinner(8, 12);
  Ex_CreatePicture(H(&g_spinner), parent, {470, 60, 120, 120},
                   {.bytes = gif,
                    .animate = 1,
                    .backColor = Ex_ArgbFromColor(0xFFFFFF, Ex_Given(180)),
                    .zeroDelayFix = 1,
                    .drawMode = EX_PICTURE_CENTRE,
                    .borderStyle = EX_BORDER_FLAT});
  Ex_FreeBytes(gif);
  Ex_Control::SetTooltip(H(&g_spinner), Ex_Given("动画 GIF"), 0);

  Ex_CreateGroupBox(
      H(&g_frame), parent, {30, 150, 400, 150},
      {.caption = "二维码边框", .backColor = Ex_ArgbFromColor(0xFFFFFF, Ex_Given(120))});
  for (int i = 0; i < 3; ++i) {
    Ex_CreateRadio(H(&g_radios[i]), H(&g_frame), {50, 180 + i * 36, 200, 28},
                   {.caption = kRadioNames[i]});
    Ex_Radio::SetGroup(H(&g_radios[i]), Ex_Given(1));
  }
  Ex_Radio::SetChecked(H(&g_radios[0]), Ex_Given(1), EX_NONE);

  Ex_CreateButton(H(&g_save), parent, {300, 340, 120, 36}, {.caption = "保存[&S]"});
  Ex_CreateButton(H(&g_close), parent, {440, 340, 120, 36}, {.caption = "关闭[&C]"});
  Ex_CreateLabel(H(&g_status), parent, {30, 340, 250, 36},
                 {.text = "点击任意控件",
                  .textColor = Ex_ArgbFromColor(0x303030, Ex_Given(230)),
                  .wrap = 0,
                  .autoContrast = 1,
                  .fontSize = 14,
                  .borderStyle = EX_BORDER_SUNKEN});

  return demo::Run(g_window, H(&g_host), options, 400, &SelfTest);
}
