// The create tab's controls: one set of input controls per content kind.
#include "ex_button_base.h"
#include "ex_control.h"
#include "ex_draw.h"
#include "ex_edit.h"
#include "ex_option_button.h"
#include "ex_combox.h"
#include "main_controls.h"
#include "main_events.h"
#include "main_globals.h"
#include "main_site_icons.h"
#include "main_window.h"

namespace {

// All edit boxes of this tab share one handler, so the handler itself has to find out which
// content changed. The box must already be created.
void BindContentChange(ControlHandle box) {
  Ex_Edit::SetChangeEvent(box, Ex_SubroutineOf(&Main_OnContentChangedThunk));
}

// The common sites of the address page: caption and home-page host.
struct Site {
  const char* caption;
  const char* host;
};
// The row order is tied to Main_SiteButtons and Main_SiteIcon, which are used with the same index.
// Too many rows fail to compile, but a missing one would leave null pointers in the table.
const Site kSites[Main_SiteCount] = {
    {"淘宝网", "www.taobao.com"},    {"新浪微博", "weibo.com"},       {"QQ空间", "qzone.qq.com"},
    {"腾讯微博", "t.qq.com"},        {"人人网", "www.renren.com"},    {"搜狐微博", "t.sohu.com"},
    {"开心网", "www.kaixin001.com"}, {"百度贴吧", "tieba.baidu.com"}, {"豆瓣网", "www.douban.com"},
};

// The only controls of this tab that are created visible, so the text kind is what shows until
// something switches the kind.
void BuildTextKind() {
  Main_CreateContentEdit(Main_H(Main_TextEdit), {187, 150, 248, 148},
                         {.multiLine = true, .visible = true});
  Main_CreateCountLabel(Main_H(Main_TextCount), true);
  BindContentChange(Main_H(Main_TextEdit));
}

// Short fields sit in two columns at x 187 and 345, each 90 wide. The second ends at 435, as do
// the full-width boxes (187 + 248).
void BuildCardKind() {
  Main_CreateContentEdit(Main_H(Main_CardNameEdit), {187, 147, 90, 22});
  Main_CreateContentEdit(Main_H(Main_CardEmailEdit), {345, 147, 90, 22});
  Main_CreateContentEdit(Main_H(Main_CardMobileEdit), {187, 175, 90, 22});
  Main_CreateContentEdit(Main_H(Main_CardPhoneEdit), {345, 175, 90, 22});
  Main_CreateContentEdit(Main_H(Main_CardFaxEdit), {187, 202, 90, 22});
  Main_CreateContentEdit(Main_H(Main_CardAddressEdit), {345, 202, 90, 22});
  Main_CreateContentEdit(Main_H(Main_CardHomePageEdit), {187, 230, 248, 22}, {.text = "http://"});
  Main_CreateContentEdit(Main_H(Main_CardCompanyEdit), {187, 258, 90, 22});
  Main_CreateContentEdit(Main_H(Main_CardTitleEdit), {345, 258, 90, 22});
  Main_CreateContentEdit(Main_H(Main_CardNoteEdit), {187, 286, 248, 42}, {.multiLine = true});
  // The loop holds addresses of the variables because Main_H takes the address of the variable it
  // is given; a loop over copied pointers would yield handles to the copy. A new card field must
  // be added here too, or typing in it raises no change event.
  for (Ex_EditFields** box :
       {&Main_CardNameEdit, &Main_CardEmailEdit, &Main_CardPhoneEdit, &Main_CardFaxEdit,
        &Main_CardMobileEdit, &Main_CardAddressEdit, &Main_CardHomePageEdit, &Main_CardCompanyEdit,
        &Main_CardTitleEdit, &Main_CardNoteEdit}) {
    BindContentChange(Main_H(*box));
  }
}

void BuildUrlKind() {
  Main_CreateContentEdit(Main_H(Main_UrlEdit), {187, 147, 248, 22});
  BindContentChange(Main_H(Main_UrlEdit));
  int y = 175;
  // Buttons fill two columns, and y moves on after each even i: button 1 is at (187, 175), button
  // 2 at (315, 175), button 3 at (187, 202). The index i counts from 1, the arrays from 0.
  for (int i = 1; i <= Main_SiteCount; ++i) {
    const ControlHandle button = Main_H(Main_SiteButtons[i - 1]);
    const Site& site = kSites[i - 1];
    Ex_CreateOptionButton(button, Main_WindowParent(), {i % 2 == 1 ? 187 : 315, y, 120, 24},
                          {.caption = site.caption, .effect = EX_EFFECT_GLOW, .visible = 0u});
    Ex_ButtonBase::SetIconAlign(button, Ex_Given(4));  // at the left, vertically centred
    ByteArray icon = Main_SiteIcon(i - 1);
    // The bytes from Main_SiteIcon and the earlier icon are both released in each round.
    ByteArray previous = Ex_ButtonBase::SetIcon(button, Ex_Given(icon));
    Ex_FreeBytes(previous);
    Ex_FreeBytes(icon);
    Ex_ButtonBase::SetIconOffsetX(button, Ex_Given(5));
    Ex_ButtonBase::SetIconGap(button, Ex_Given(4));
    const std::string tag = std::string("http://") + site.host + "/";
    // The tag carries the button's full address. SetTag returns the earlier text, which is freed
    // here.
    char* old = Ex_Control::SetTag(button, Ex_Given(tag.c_str()));
    Ex_FreeText(old);
    if (i % 2 == 0) y += 27;
  }
}

void BuildSmsKind() {
  Main_CreateContentEdit(Main_H(Main_SmsNumberEdit), {187, 147, 248, 22});
  // Ends at y 298 like the text kind's box, which leaves room for the counter at y 305.
  Main_CreateContentEdit(Main_H(Main_SmsTextEdit), {187, 178, 248, 120}, {.multiLine = true});
  Main_CreateCountLabel(Main_H(Main_SmsCount), false);
  BindContentChange(Main_H(Main_SmsTextEdit));
  BindContentChange(Main_H(Main_SmsNumberEdit));
}

void BuildWifiKind() {
  Main_CreateContentEdit(Main_H(Main_WifiSsidEdit), {187, 147, 248, 22});
  BindContentChange(Main_H(Main_WifiSsidEdit));
  // Plain text, no password mode: the user checks the password that goes
  // into the symbol.
  Main_CreateContentEdit(Main_H(Main_WifiPasswordEdit), {187, 175, 248, 22});
  BindContentChange(Main_H(Main_WifiPasswordEdit));
  // Static, so the array stays valid after this function returns. The count passed below must
  // follow any change to the list.
  static const char* const kEncryptions[] = {"WPA/WPA2", "WEP", "无加密"};
  const ControlHandle combo = Main_H(Main_WifiEncryptionCombo);
  Ex_CreateCombox(combo, Main_WindowParent(), {186, 202, 250, 24},
                  {.selected = 1, .items = kEncryptions, .count = 3, .visible = 0u});
  Ex_Control::SetOpacity(combo, Ex_Given(160), EX_NONE);
  Ex_Combox::SetSelChangeEvent(combo, Ex_SubroutineOf(&Main_OnEncryptionChangedThunk));
}

}  // namespace

// Needs the main window, whose handle becomes the parent. The kinds occupy the same area, with
// several first boxes at (187, 147), so whoever switches the kind must hide one set before showing
// another. The phone kind is a single box and is built right here.
void Main_BuildCreateTab() {
  BuildTextKind();
  BuildCardKind();
  BuildUrlKind();
  Main_CreateContentEdit(Main_H(Main_PhoneEdit), {187, 147, 248, 22});
  BindContentChange(Main_H(Main_PhoneEdit));
  BuildSmsKind();
  BuildWifiKind();
}
