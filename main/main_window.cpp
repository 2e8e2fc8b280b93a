// Main window construction: frame, tab strip, kind list and preview area.
#include "main_window.h"

#include <cstdlib>

#include "ex_anim.h"
#include "ex_button.h"
#include "ex_control.h"
#include "ex_draw.h"
#include "ex_groupbox.h"
#include "ex_host.h"
#include "ex_imagelist.h"
#include "ex_label.h"
#include "ex_list.h"
#include "ex_option_button.h"
#include "ex_picture.h"
#include "ex_combox.h"
#include "main_controls.h"
#include "main_events.h"
#include "main_globals.h"
#include "main_painter.h"

const char* const Main_KindRows[6] = {"文本信息", "名片信息", "网址信息",
                                      "快速拨号", "短信信息", "WiFi信息"};

namespace {

constexpr uint32_t kHandCursor = 32649;  // IDC_HAND

void SetTooltip(ControlHandle control, const char* text) {
  char* previous = Ex_Control::SetTooltip(control, Ex_Given(text), 0);
  Ex_FreeText(previous);
}

void AttachHost() {
  ByteArray background = Main_ReadResource("Resource\\Main\\Bg.jpg");
  static const RECT kNoNineGrid = {};
  Ex_AttachHost(Main_H(Main_Window), Main_WindowHandle,
                {.picture = &background,
                 .style = static_cast<uint32_t>(EX_HOST_CAPTION | EX_HOST_CLOSE | EX_HOST_MINIMIZE),
                 .alpha = 255,
                 .layout = 1,
                 .frameStyle = 0,
                 .resizable = 0u,
                 .nineGrid = &kNoNineGrid});
  Ex_FreeBytes(background);
}

void BuildTabStrip() {
  struct Tab {
    Ex_OptionButtonFields** button;
    int x;
    const char* caption;
    const char* icon;
  };
  const Tab tabs[] = {
      {&Main_CreateTabButton, 20, "生成二维码", "Resource\\Main\\Tab\\Create.png"},
      {&Main_DecodeTabButton, 100, "解码二维码", "Resource\\Main\\Tab\\Decode.png"},
      {&Main_BeautifyTabButton, 180, "美化二维码", "Resource\\Main\\Tab\\Diy.png"},
      {&Main_AboutTabButton, 260, "关于程序", "Resource\\Main\\Tab\\About.png"},
  };
  for (const Tab& t : tabs) {
    const ControlHandle button = Main_H(*t.button);
    Ex_CreateOptionButton(
        button, Main_WindowParent(), {t.x, 35, 75, 70},
        {.caption = t.caption, .textColor = Main_Color(0xFFFFFF, 210), .effect = EX_EFFECT_GLOW});
    Main_SetButtonIcon(button, t.icon);
    Ex_ButtonBase::SetIconAlign(button, Ex_Given(2));  // centred above the caption
  }
  Ex_OptionButton::SetChecked(Main_H(Main_CreateTabButton), Ex_Given(1));
  Main_CurrentTabButton = Main_H(Main_CreateTabButton);
}

void BuildKindList() {
  Ex_ImageList::Create(Main_H(Main_KindIcons), 24, 24, EX_NONE);
  const ControlHandle list = Main_H(Main_KindList);
  Ex_CreateList(list, Main_WindowParent(), {6, 109, 110, 340},
                {.mode = 0u,
                 .iconGap = 2,
                 .headerHidden = 1u,
                 .grid = 0u,
                 .singleSelect = 0u,
                 .textColor = Main_Color(0x000000, 150),
                 .hoverTextColor = Main_Color(0xFFFFFF, 180),
                 .selectedTextColor = Main_Color(0xFFFFFF, 210),
                 .hoverFill = Main_Color(0x7E8FB0, 81),
                 .selectedFill = Main_Color(0x7E8FB0, 153),
                 .backColor = Main_Color(0x000000, 0),
                 .border = 0u});
  Ex_SetListImageLists(
      list,
      {.rows = reinterpret_cast<HIMAGELIST>(Ex_ImageList::GetHandle(Main_H(Main_KindIcons)))});
  Ex_InsertListColumn(list, 0, "", {.width = 105});
  for (const char* row : Main_KindRows) Ex_InsertListRow(list, {.text = row});
  Ex_List::SetSelectedIndex(list, Ex_Given(Main_CurrentKind));
  Ex_List::SetSelChangeEvent(list, Ex_SubroutineOf(&Main_OnKindSelectedThunk));
}

void BuildPreviewArea() {
  ByteArray start = Main_ReadResource("Resource\\qr.jpg");
  Ex_CreatePicture(Main_H(Main_PreviewPicture), Main_WindowParent(), {452, 120, 206, 207},
                   {.bytes = start,
                    .animate = 0,
                    .backColor = Main_Color(0xFFFFFF, 160),
                    .drawMode = EX_PICTURE_STRETCH,
                    .borderStyle = Main_Color(0xC06000, 0)});
  Ex_FreeBytes(start);
  Ex_Control::SetOpacity(Main_H(Main_PreviewPicture), Ex_Given(230), EX_NONE);
  Main_PreviewRect = Ex_MakeRectF(452, 120, 206, 207, nullptr);

  const ControlHandle frame = Main_H(Main_PreviewFrame);
  Ex_CreateGroupBox(frame, Main_WindowParent(), {450, 111, 210, 218},
                    {.caption = "二维码预览",
                     .textColor = Main_Color(0x000000, 160),
                     .effect = EX_EFFECT_GLOW,
                     .align = 1,
                     .backColor = Main_Color(0xFFFFFF, 0),
                     .borderColor = Main_Color(0x000000, 60)});
  Ex_Control::SetFocusable(frame, Ex_Given(1));
  Ex_Control::SetCursor(frame, Ex_Given(kHandCursor), 0);
  SetTooltip(frame, "点击美化二维码");

  const ControlHandle toolbar = Main_H(Main_PreviewToolbar);
  Ex_CreateGroupBox(toolbar, Main_WindowParent(), {451, 300, 208, 28},
                    {.caption = "",
                     .backColor = Main_Color(0x000000, 125),
                     .borderColor = Main_Color(0xFFFFFF, 81),
                     .visible = 0u});
  struct Tool {
    Ex_OptionButtonFields** button;
    int x;
    const char* icon;
    const char* tooltip;
  };
  const Tool tools[] = {
      {&Main_ToCreateButton, 455, "Resource\\Main\\Preview\\Create.png", "生成二维码"},
      {&Main_ToDecodeButton, 479, "Resource\\Main\\Preview\\Decode.png", "解码二维码"},
      {&Main_ToBeautifyButton, 503, "Resource\\Main\\Preview\\Diy.png", "美化二维码"},
      {&Main_CopyButton, 600, "Resource\\Main\\Preview\\Copy.png", "复制预览图片"},
      {&Main_ToolbarSaveButton, 630, "Resource\\Main\\Preview\\Save.png", "保存二维码"},
  };
  for (const Tool& t : tools) {
    const ControlHandle button = Main_H(*t.button);
    Ex_CreateOptionButton(button, static_cast<uintptr_t>(Ex_Control::GetHandle(toolbar)),
                          {t.x, 302, 24, 24}, {});
    Main_SetButtonIcon(button, t.icon);
    Ex_ButtonBase::SetIconAlign(button, Ex_Given(4));  // at the left, vertically centred
    Ex_Control::SetOpacity(button, Ex_Given(190), EX_NONE);
    SetTooltip(button, t.tooltip);
  }
}

void BuildInfoFrame() {
  const ControlHandle frame = Main_H(Main_InfoFrame);
  Ex_CreateGroupBox(frame, Main_WindowParent(), {450, 330, 210, 60},
                    {.caption = "二维码信息",
                     .textColor = Main_Color(0x000000, 160),
                     .effect = EX_EFFECT_GLOW,
                     .align = 1,
                     .backColor = Main_Color(0xFFFFFF, 120),
                     .borderColor = Main_Color(0x000000, 60)});
  const uintptr_t inFrame = static_cast<uintptr_t>(Ex_Control::GetHandle(frame));
  Ex_CreateLabel(Main_H(Main_LevelLabel), inFrame, {458, 357, 65, 50},
                 {.text = "纠错等级:",
                  .textColor = Main_Color(0x000000, 160),
                  .wrap = 1u,
                  .effect = EX_EFFECT_GLOW});
  static const char* const kLevels[] = {"最低 - 7%", "低 - 15%", "中等 - 25%", "高 - 30%"};
  const ControlHandle level = Main_H(Main_LevelCombo);
  Ex_CreateCombox(level, inFrame, {518, 352, 110, 24}, {.items = kLevels, .count = 4});
  Ex_Combox::SetSelection(level, Ex_Given(4));
  Ex_Control::SetOpacity(level, Ex_Given(180), EX_NONE);
  Ex_Combox::SetSelChangeEvent(level, Ex_SubroutineOf(&Main_OnLevelChangedThunk));
  ByteArray help = Main_ReadResource("Resource\\Main\\help.png");
  const ControlHandle helpIcon = Main_H(Main_LevelHelp);
  Ex_CreatePicture(helpIcon, inFrame, {630, 354, 24, 20},
                   {.bytes = help, .animate = 0, .drawMode = EX_PICTURE_OWNSIZE});
  Ex_FreeBytes(help);
  Ex_Control::SetOpacity(helpIcon, Ex_Given(125), EX_NONE);
  Ex_Control::SetCursor(helpIcon, Ex_Given(kHandCursor), 0);
  SetTooltip(helpIcon, Main_LevelHelpText);
}

void BuildBottomRow() {
  static const char* const kSizes[] = {"200", "300", "500", "600", "800", "1000", "1500", "2000"};
  const ControlHandle size = Main_H(Main_SizeCombo);
  Ex_CreateCombox(size, Main_WindowParent(), {510, 436, 60, 26},
                  {.selected = 1, .items = kSizes, .count = 8});
  Ex_Control::SetOpacity(size, Ex_Given(190), EX_NONE);
  Ex_Combox::SetSelChangeEvent(size, Ex_SubroutineOf(&Main_OnEncryptionChangedThunk));
  Ex_CreateButton(Main_H(Main_SaveButton), Main_WindowParent(), {580, 436, 80, 26},
                  {.caption = "保存[&S]", .textColor = Main_Color(0x000000, 160)});
  Ex_CreateButton(Main_H(Main_DecodeButton), Main_WindowParent(), {580, 436, 80, 26},
                  {.caption = "解码[&E]", .textColor = Main_Color(0x000000, 160), .visible = 0u});
}

}  // namespace

void Main_BuildWindow() {
  // The random-number generator is seeded with the tick count at every start.
  std::srand(GetTickCount());
  Main_CurrentTab = TabCreate;
  Main_CurrentKind = KindText;
  // Before the attach: its first whole repaint already draws the create tab's texts.
  Ex_Host::SetOnPaint(Main_H(Main_Window), Ex_SubroutineOf(&Main_PaintBackgroundThunk));
  AttachHost();
  BuildTabStrip();
  BuildKindList();
  Main_BuildCreateTab();
  Main_BuildDecodeTab();
  Main_BuildBeautifyTab();
  BuildPreviewArea();
  BuildInfoFrame();
  BuildBottomRow();
  Ex_Control::Redraw(Main_H(Main_KindList));
  // The handlers come before the show: its animation runs a message loop, and
  // a close during it would otherwise destroy the window without the quit
  // message, leaving the program running with no window.
  Ex_Host::SetOnMessage(Main_H(Main_Window), Ex_SubroutineOf(&Main_OnWindowMessageThunk));
  Ex_Host::SetOnClick(Main_H(Main_Window), Ex_SubroutineOf(&Main_OnClickThunk));
  Ex_ShowHostAnimated(Main_H(Main_Window), EX_ANIM_CENTRE);
  Ex_Host::SetCloseEffect(Main_H(Main_Window), EX_ANIM_ZOOM_OUT);
}
