// The main window as its user meets it: built in-process by the program's own
// start, driven by clicks and keys through the window procedure, observed
// through the controls' fields and the canvas's pixels.
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "ex_button_base.h"
#include "ex_canvas.h"
#include "ex_combox.h"
#include "ex_draw.h"
#include "ex_edit.h"
#include "ex_groupbox.h"
#include "ex_host.h"
#include "ex_label.h"
#include "ex_list.h"
#include "ex_option_button.h"
#include "ex_picture.h"
#include "ex_radio.h"
#include "ex_util.h"
#include "main_globals.h"
#include "main_startup.h"
#include "main_window_fixture.h"
#include "main_window_place.h"
#include "bmp_file.h"
#include "main_controls.h"

namespace {

using Names = std::set<std::string>;

// What every page but the about page shows besides its own controls.
Names SharedSet() {
  // VisibleSet is compared with these sets for exact equality, so a control that appears or
  // disappears anywhere fails the page tests. The preview toolbar and its buttons are left out on
  // purpose: they show only while the pointer is over the preview, and a test that expects them
  // adds their names itself.
  return {"Main_CreateTabButton", "Main_DecodeTabButton", "Main_BeautifyTabButton",
          "Main_AboutTabButton",  "Main_KindList",        "Main_PreviewPicture",
          "Main_PreviewFrame",    "Main_InfoFrame",       "Main_LevelLabel",
          "Main_LevelCombo",      "Main_LevelHelp"};
}

// The first set is taken by value, so the caller's set stays as it was. A name present in both
// sets is kept once.
Names Union(Names a, const Names& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// The order follows the kind numbers, because CreatePage reads entry kind - 1. An entry moved or
// inserted without the same change to the kinds makes each later page expect the wrong controls.
const Names kKindSets[] = {
    {"Main_TextEdit", "Main_TextCount"},
    {"Main_CardNameEdit", "Main_CardEmailEdit", "Main_CardMobileEdit", "Main_CardPhoneEdit",
     "Main_CardFaxEdit", "Main_CardAddressEdit", "Main_CardHomePageEdit", "Main_CardCompanyEdit",
     "Main_CardTitleEdit", "Main_CardNoteEdit"},
    {"Main_UrlEdit", "Main_SiteButtons[0]", "Main_SiteButtons[1]", "Main_SiteButtons[2]",
     "Main_SiteButtons[3]", "Main_SiteButtons[4]", "Main_SiteButtons[5]", "Main_SiteButtons[6]",
     "Main_SiteButtons[7]", "Main_SiteButtons[8]"},
    {"Main_PhoneEdit"},
    {"Main_SmsNumberEdit", "Main_SmsTextEdit", "Main_SmsCount"},
    {"Main_WifiSsidEdit", "Main_WifiPasswordEdit", "Main_WifiEncryptionCombo"},
};

// The kind must be 1 to 6, since the index is not checked. Kind 5, for example, takes kKindSets[4]
// with the SMS boxes and their counter, and adds the save button and the size combo box, which the
// decode page does not have.
Names CreatePage(int kind) {
  return Union(Union(SharedSet(), kKindSets[kind - 1]), {"Main_SaveButton", "Main_SizeCombo"});
}

// The browse flag stands for "the local file source is checked"; with either other source the path
// box is shown without its button.
Names DecodePage(bool browse) {
  Names page = Union(SharedSet(),
                     {"Main_SourceLocalRadio", "Main_SourceNetworkRadio", "Main_SourcePreviewRadio",
                      "Main_DecodePathEdit", "Main_DecodeResultEdit", "Main_DecodeButton"});
  if (browse) page.insert("Main_DecodeBrowseButton");
  return page;
}

// Each flag picks one of two alternatives for its fill, so a fill never expects both its swatch
// and its path box. BeautifyPage(true, false) expects the path box and browse button for the
// foreground and the swatch for the background.
Names BeautifyPage(bool forePicture, bool backPicture) {
  Names page =
      Union(SharedSet(), {"Main_SaveButton", "Main_SizeCombo", "Main_LogoPathEdit",
                          "Main_LogoBrowseButton", "Main_LogoRectRadio", "Main_LogoRoundRadio",
                          "Main_LogoPlainRadio", "Main_ForeColorRadio", "Main_ForePictureRadio",
                          "Main_BackColorRadio", "Main_BackPictureRadio"});
  // Both arms are written as Names because a bare braced list cannot be an operand of the
  // conditional operator.
  page = Union(page, forePicture ? Names{"Main_ForePictureEdit", "Main_ForeBrowseButton"}
                                 : Names{"Main_ForeColorSwatch"});
  page = Union(page, backPicture ? Names{"Main_BackPictureEdit", "Main_BackBrowseButton"}
                                 : Names{"Main_BackColorSwatch"});
  return page;
}

// Not built from SharedSet, because this page also hides the preview, the info frame and the level
// controls. Only the tab buttons and the list remain.
const Names kAboutPage = {"Main_CreateTabButton", "Main_DecodeTabButton", "Main_BeautifyTabButton",
                          "Main_AboutTabButton", "Main_KindList"};

std::vector<std::string> KindRows() {
  std::vector<std::string> rows;
  const ControlHandle list = Main_H(Main_KindList);
  // Rows are numbered from 1, so the count itself is the last valid row.
  for (uint32_t r = 1; r <= Ex_List::GetRowCount(list); ++r) {
    // The text comes back in a buffer that has to be released with Ex_FreeText. push_back copies
    // it into a std::string first, so the order of these three lines matters.
    char* t = Ex_List::GetCellText(list, static_cast<int32_t>(r), EX_NONE);
    rows.push_back(t);
    Ex_FreeText(t);
  }
  return rows;
}

// The tab must be 1 to 4, in the order of the array. The handles are read at each call, so the
// function can be used only once the window and its controls exist.
ControlHandle TabButton(int tab) {
  const ControlHandle tabs[] = {Main_H(Main_CreateTabButton), Main_H(Main_DecodeTabButton),
                                Main_H(Main_BeautifyTabButton), Main_H(Main_AboutTabButton)};
  return tabs[tab - 1];
}

// Tab buttons are read through the radio's field layout too, so this holds only while both kinds
// of control keep the checked field at the same place. The control's type is not tested here.
bool Checked(ControlHandle radioOrOption) {
  return reinterpret_cast<Ex_RadioFields*>(Ex_ControlOf(radioOrOption))->checked != 0;
}

// Back to the start: the create tab with the text kind.
void BackToStart() {
  // The tab comes first: on the other tabs the list holds a single row that stands for no content
  // kind, so a click on it could not choose the text kind.
  ClickControl(Main_H(Main_CreateTabButton));
  if (Main_CurrentKind != KindText) ClickKindRow(KindText);
  // Parks the pointer left of the preview, which starts at x = 450, so that the toolbar is hidden
  // when a test reads the visible set.
  MoveTo(300, 440);
}

// The tests share one window, which the fixture does not build. The reset covers the tab, the kind
// and the pointer, but not typed texts or checked radios: a test that changes those and matters to
// later ones has to put them back. The tests of the start values stand first for the same reason,
// as a later one leaves an address in Main_UrlEdit. TearDown also runs after a failed ASSERT in
// the test body.
class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override { BackToStart(); }
  void TearDown() override { BackToStart(); }
};

TEST_F(MainWindow, IsFoundByClassAndCaptionCentredOnTheWorkArea) {
  // The search covers every top-level window of the desktop, so the test needs to be the only one
  // showing a window with this class and caption.
  EXPECT_EQ(FindWindowW(L"Ex_DirectUI", L"Tavenor"), Main_WindowHandle);
  ExpectMainWindowPlace(Main_WindowHandle);
  EXPECT_TRUE(IsWindowVisible(Main_WindowHandle));
  EXPECT_TRUE(GetWindowLongW(Main_WindowHandle, GWL_EXSTYLE) & WS_EX_LAYERED);
  // Minimise and close, no maximise button.
  EXPECT_EQ(Main_Window->captionButtons ? Main_Window->captionButtons->count : 0u, 2u);
}

TEST_F(MainWindow, EveryControlStartsAtItsPlaceWithItsParentAndVisibility) {
  struct Row {
    ControlHandle control;
    // Window coordinates, for child controls too. The decode browse button at 414, 177 with size
    // 20 x 19 ends at 434, 196, just inside its parent box, which spans 187, 175 to 435, 197.
    int x, y, w, h;
    ControlHandle parent;  // 0: the window
    // The control's own flag, not what the user sees. The toolbar's buttons have it set from the
    // start although their hidden parent keeps them off the screen.
    bool visible;
  };
  const ControlHandle toolbar = Main_H(Main_PreviewToolbar), info = Main_H(Main_InfoFrame);
  std::vector<Row> rows = {
      {Main_H(Main_CreateTabButton), 20, 35, 75, 70, 0, true},
      {Main_H(Main_DecodeTabButton), 100, 35, 75, 70, 0, true},
      {Main_H(Main_BeautifyTabButton), 180, 35, 75, 70, 0, true},
      {Main_H(Main_AboutTabButton), 260, 35, 75, 70, 0, true},
      {Main_H(Main_KindList), 6, 109, 110, 340, 0, true},
      {Main_H(Main_TextEdit), 187, 150, 248, 148, 0, true},
      {Main_H(Main_TextCount), 406, 305, 28, 20, 0, true},
      {Main_H(Main_CardNameEdit), 187, 147, 90, 22, 0, false},
      {Main_H(Main_CardEmailEdit), 345, 147, 90, 22, 0, false},
      {Main_H(Main_CardMobileEdit), 187, 175, 90, 22, 0, false},
      {Main_H(Main_CardPhoneEdit), 345, 175, 90, 22, 0, false},
      {Main_H(Main_CardFaxEdit), 187, 202, 90, 22, 0, false},
      {Main_H(Main_CardAddressEdit), 345, 202, 90, 22, 0, false},
      {Main_H(Main_CardHomePageEdit), 187, 230, 248, 22, 0, false},
      {Main_H(Main_CardCompanyEdit), 187, 258, 90, 22, 0, false},
      {Main_H(Main_CardTitleEdit), 345, 258, 90, 22, 0, false},
      {Main_H(Main_CardNoteEdit), 187, 286, 248, 42, 0, false},
      {Main_H(Main_UrlEdit), 187, 147, 248, 22, 0, false},
      {Main_H(Main_SiteButtons[0]), 187, 175, 120, 24, 0, false},
      {Main_H(Main_SiteButtons[1]), 315, 175, 120, 24, 0, false},
      {Main_H(Main_SiteButtons[2]), 187, 202, 120, 24, 0, false},
      {Main_H(Main_SiteButtons[3]), 315, 202, 120, 24, 0, false},
      {Main_H(Main_SiteButtons[4]), 187, 229, 120, 24, 0, false},
      {Main_H(Main_SiteButtons[5]), 315, 229, 120, 24, 0, false},
      {Main_H(Main_SiteButtons[6]), 187, 256, 120, 24, 0, false},
      {Main_H(Main_SiteButtons[7]), 315, 256, 120, 24, 0, false},
      {Main_H(Main_SiteButtons[8]), 187, 283, 120, 24, 0, false},
      {Main_H(Main_PhoneEdit), 187, 147, 248, 22, 0, false},
      {Main_H(Main_SmsNumberEdit), 187, 147, 248, 22, 0, false},
      {Main_H(Main_SmsTextEdit), 187, 178, 248, 120, 0, false},
      {Main_H(Main_SmsCount), 406, 305, 28, 20, 0, false},
      {Main_H(Main_WifiSsidEdit), 187, 147, 248, 22, 0, false},
      {Main_H(Main_WifiPasswordEdit), 187, 175, 248, 22, 0, false},
      {Main_H(Main_WifiEncryptionCombo), 186, 202, 250, 24, 0, false},
      {Main_H(Main_SourceLocalRadio), 180, 146, 80, 24, 0, false},
      {Main_H(Main_SourceNetworkRadio), 260, 146, 80, 24, 0, false},
      {Main_H(Main_SourcePreviewRadio), 340, 146, 80, 24, 0, false},
      {Main_H(Main_DecodePathEdit), 187, 175, 248, 22, 0, false},
      {Main_H(Main_DecodeResultEdit), 187, 204, 248, 123, 0, false},
      {Main_H(Main_DecodeBrowseButton), 414, 177, 20, 19, Main_H(Main_DecodePathEdit), false},
      {Main_H(Main_LogoPathEdit), 187, 146, 248, 22, 0, false},
      {Main_H(Main_LogoBrowseButton), 414, 148, 20, 19, Main_H(Main_LogoPathEdit), false},
      {Main_H(Main_LogoRectRadio), 180, 175, 60, 24, 0, false},
      {Main_H(Main_LogoRoundRadio), 230, 175, 60, 24, 0, false},
      {Main_H(Main_LogoPlainRadio), 280, 175, 60, 24, 0, false},
      {Main_H(Main_ForeColorRadio), 180, 202, 80, 24, 0, false},
      {Main_H(Main_ForePictureRadio), 230, 202, 60, 24, 0, false},
      {Main_H(Main_ForePictureEdit), 187, 230, 248, 22, 0, false},
      {Main_H(Main_ForeBrowseButton), 414, 232, 20, 19, Main_H(Main_ForePictureEdit), false},
      {Main_H(Main_ForeColorSwatch), 187, 231, 60, 20, 0, false},
      {Main_H(Main_BackColorRadio), 180, 257, 80, 24, 0, false},
      {Main_H(Main_BackPictureRadio), 230, 257, 60, 24, 0, false},
      {Main_H(Main_BackColorSwatch), 187, 285, 60, 20, 0, false},
      {Main_H(Main_BackPictureEdit), 187, 284, 248, 22, 0, false},
      {Main_H(Main_BackBrowseButton), 414, 286, 20, 19, Main_H(Main_BackPictureEdit), false},
      {Main_H(Main_PreviewPicture), 452, 120, 206, 207, 0, true},
      {Main_H(Main_PreviewFrame), 450, 111, 210, 218, 0, true},
      {Main_H(Main_PreviewToolbar), 451, 300, 208, 28, 0, false},
      {Main_H(Main_ToCreateButton), 455, 302, 24, 24, toolbar, true},
      {Main_H(Main_ToDecodeButton), 479, 302, 24, 24, toolbar, true},
      {Main_H(Main_ToBeautifyButton), 503, 302, 24, 24, toolbar, true},
      {Main_H(Main_CopyButton), 600, 302, 24, 24, toolbar, true},
      {Main_H(Main_ToolbarSaveButton), 630, 302, 24, 24, toolbar, true},
      {Main_H(Main_InfoFrame), 450, 330, 210, 60, 0, true},
      {Main_H(Main_LevelLabel), 458, 357, 65, 50, info, true},
      {Main_H(Main_LevelCombo), 518, 352, 110, 24, info, true},
      {Main_H(Main_LevelHelp), 630, 354, 24, 20, info, true},
      {Main_H(Main_SizeCombo), 510, 436, 60, 26, 0, true},
      {Main_H(Main_SaveButton), 580, 436, 80, 26, 0, true},
      {Main_H(Main_DecodeButton), 580, 436, 80, 26, 0, false},
  };
  // Makes a control that is added to the window without a row here fail the test, instead of going
  // unchecked.
  ASSERT_EQ(rows.size(), AllControls().size());
  for (const Row& r : rows) {
    const Ex_ControlFields* c = Ex_ControlOf(r.control);
    // Fatal, because the lines below read through the pointer.
    ASSERT_NE(c, nullptr);
    std::string name;
    // The name is needed only for the trace, which puts it on every failure reported in this pass
    // of the loop.
    for (const NamedControl& n : AllControls()) {
      if (n.handle == r.control) name = n.name;
    }
    SCOPED_TRACE(name);
    // The record has to carry the handle it was looked up by before its place means anything, so a
    // mismatch ends the test.
    ASSERT_EQ(c->self, r.control) << "created";
    EXPECT_EQ(c->bounds->x, r.x);
    EXPECT_EQ(c->bounds->y, r.y);
    EXPECT_EQ(c->bounds->width, r.w);
    EXPECT_EQ(c->bounds->height, r.h);
    if (r.parent) {
      EXPECT_EQ(c->parent, r.parent);
    } else {
      // A control directly on the window may store either 0 or the window's handle as its parent;
      // both are accepted for a 0 in the table.
      EXPECT_TRUE(c->parent == 0 ||
                  c->parent == reinterpret_cast<ControlHandle>(Main_WindowHandle));
    }
    EXPECT_EQ(c->visible != 0, r.visible);
  }
  // Those the user sees: the create tab with the text kind.
  EXPECT_EQ(VisibleSet(), CreatePage(KindText));
}

TEST_F(MainWindow, StartsWithItsTextsDefaultsAndCheckedControls) {
  EXPECT_EQ(ComboText(Main_H(Main_LevelCombo)), "高 - 30%");
  EXPECT_EQ(ComboText(Main_H(Main_SizeCombo)), "200");
  EXPECT_EQ(ComboText(Main_H(Main_WifiEncryptionCombo)), "WPA/WPA2");
  EXPECT_EQ(LabelText(Main_H(Main_TextCount)), "0");
  EXPECT_EQ(LabelText(Main_H(Main_SmsCount)), "0");
  EXPECT_EQ(EditText(Main_H(Main_CardHomePageEdit)), "http://");
  // The list holds the addresses of the global control pointers, hence the double pointer and the
  // dereference below. Of the 22 edit boxes, 20 start empty; the home page and the logo path have
  // start texts and are checked on their own.
  for (Ex_EditFields** box : {&Main_TextEdit,         &Main_CardNameEdit,    &Main_CardEmailEdit,
                              &Main_CardMobileEdit,   &Main_CardPhoneEdit,   &Main_CardFaxEdit,
                              &Main_CardAddressEdit,  &Main_CardCompanyEdit, &Main_CardTitleEdit,
                              &Main_CardNoteEdit,     &Main_UrlEdit,         &Main_PhoneEdit,
                              &Main_SmsNumberEdit,    &Main_SmsTextEdit,     &Main_WifiSsidEdit,
                              &Main_WifiPasswordEdit, &Main_DecodePathEdit,  &Main_DecodeResultEdit,
                              &Main_ForePictureEdit,  &Main_BackPictureEdit}) {
    EXPECT_EQ(EditText(Main_H(*box)), "");
  }
  // The logo file has to lie in the Resource folder beside the test program, because the next
  // check wants the picture loaded and not just the path filled in.
  EXPECT_EQ(EditText(Main_H(Main_LogoPathEdit)), Folder() + "\\Resource\\Logo.png");
  EXPECT_TRUE(Main_LogoImage.Has()) << "the default logo is loaded";
  // The password shows as typed: it goes into the symbol as it stands.
  EXPECT_NE(Main_WifiPasswordEdit->mode, static_cast<uint32_t>(EX_EDIT_PASSWORD));
  EXPECT_EQ(Main_DecodeResultEdit->mode, 1u) << "read-only";

  const ControlHandle checkedAtStart[] = {Main_H(Main_SourceLocalRadio), Main_H(Main_LogoRectRadio),
                                          Main_H(Main_ForeColorRadio), Main_H(Main_BackColorRadio),
                                          Main_H(Main_CreateTabButton)};
  const ControlHandle clearAtStart[] = {
      Main_H(Main_SourceNetworkRadio), Main_H(Main_SourcePreviewRadio),
      Main_H(Main_LogoRoundRadio),     Main_H(Main_LogoPlainRadio),
      Main_H(Main_ForePictureRadio),   Main_H(Main_BackPictureRadio),
      Main_H(Main_DecodeTabButton),    Main_H(Main_BeautifyTabButton),
      Main_H(Main_AboutTabButton)};
  // Together the two lists cover the ten radios and the four tab buttons, with one checked in each
  // of the five groups.
  for (ControlHandle c : checkedAtStart) EXPECT_TRUE(Checked(c));
  for (ControlHandle c : clearAtStart) EXPECT_FALSE(Checked(c));
  EXPECT_EQ(Main_CurrentTabButton, Main_H(Main_CreateTabButton));

  // Tooltips of the preview frame, the toolbar, the help icon and the swatches.
  struct Tip {
    ControlHandle control;
    const char* text;
  };
  for (const Tip& t :
       {Tip{Main_H(Main_PreviewFrame), "点击美化二维码"},
        Tip{Main_H(Main_ToCreateButton), "生成二维码"},
        Tip{Main_H(Main_ToDecodeButton), "解码二维码"},
        Tip{Main_H(Main_ToBeautifyButton), "美化二维码"},
        Tip{Main_H(Main_CopyButton), "复制预览图片"},
        Tip{Main_H(Main_ToolbarSaveButton), "保存二维码"},
        Tip{Main_H(Main_ForeColorSwatch), "选择前景颜色"},
        Tip{Main_H(Main_BackColorSwatch), "选择背景颜色"},
        Tip{Main_H(Main_LevelHelp),
            "指二维码图标被遮挡多少后，仍可\r\n识别的能力。等级越高，则容错能\r\n力越强。"}}) {
    const char* tip = Ex_ControlOf(t.control)->tooltip;
    EXPECT_STREQ(tip ? tip : "", t.text);
  }
  // Black and white have equal red, green and blue, so these two checks say nothing about the
  // order of the colour channels.
  EXPECT_EQ(Main_ForeColorSwatch->backColor, Ex_ArgbFromColor(0x000000, EX_NONE));
  EXPECT_EQ(Main_BackColorSwatch->backColor, Ex_ArgbFromColor(0xFFFFFF, EX_NONE));

  // The kind list: six rows in one column of 105, no header row.
  EXPECT_EQ(KindRows(), (std::vector<std::string>{"文本信息", "名片信息", "网址信息", "快速拨号",
                                                  "短信信息", "WiFi信息"}));
  // With EX_NONE the call serves to read the selection; the first row is 1.
  EXPECT_EQ(Ex_List::SetSelectedIndex(Main_H(Main_KindList), EX_NONE), 1);
  EXPECT_EQ(Ex_List::GetColumnCount(Main_H(Main_KindList)), 1u);
  EXPECT_EQ(Ex_List::GetColumnWidth(Main_H(Main_KindList), 1), 105);

  // The twenty content boxes mark the preview; the decode tab's two do not.
  int bound = 0;
  for (const NamedControl& n : AllControls()) {
    // The cast to the edit box's fields further down is valid only for this type, so all other
    // controls are skipped first.
    if (Ex_ControlOf(n.handle)->type != EXT_EDIT) continue;
    const bool decodeBox =
        n.handle == Main_H(Main_DecodePathEdit) || n.handle == Main_H(Main_DecodeResultEdit);
    const SubroutinePtr event =
        reinterpret_cast<Ex_EditFields*>(Ex_ControlOf(n.handle))->changeEvent;
    EXPECT_EQ(event != 0, !decodeBox) << n.name;
    bound += event != 0;
  }
  // Guards the loop itself, which would pass without a single edit box found. The number is the 22
  // boxes less the two of the decode tab.
  EXPECT_EQ(bound, 20);
}

TEST_F(MainWindow, TabButtonsShowExactlyTheirPagesAndRefillTheKindList) {
  struct Page {
    int tab;
    Names visible;
    std::vector<std::string> rows;
    const char* screenshot;
  };
  // The create tab comes last. The test starts on it, so each of the four clicks is a real change,
  // and the final one has to bring the list back from one row to six.
  const Page pages[] = {
      {TabDecode, DecodePage(true), {"图片信息"}, "tab2-decode"},
      {TabBeautify, BeautifyPage(false, false), {"美化设置"}, "tab3-beautify"},
      {TabAbout, kAboutPage, {"关于程序"}, "tab4-about"},
      {TabCreate,
       CreatePage(KindText),
       {"文本信息", "名片信息", "网址信息", "快速拨号", "短信信息", "WiFi信息"},
       "tab1-create"},
  };
  for (const Page& p : pages) {
    SCOPED_TRACE(p.screenshot);
    // The click leaves the pointer on the tab button, away from the preview, so no toolbar names
    // get into the visible set.
    ClickControl(TabButton(p.tab));
    PumpFor(150);
    EXPECT_EQ(Main_CurrentTab, p.tab);
    EXPECT_EQ(Main_CurrentTabButton, TabButton(p.tab));
    // Exactly one tab button may be checked, so the three others are tested as well.
    for (int t = TabCreate; t <= TabAbout; ++t) EXPECT_EQ(Checked(TabButton(t)), t == p.tab);
    EXPECT_EQ(VisibleSet(), p.visible);
    EXPECT_EQ(KindRows(), p.rows);
    EXPECT_EQ(Ex_List::SetSelectedIndex(Main_H(Main_KindList), EX_NONE), 1);
    SaveScreenshot(p.screenshot);
  }
  // Only the decode tab puts the decode button in the save button's place.
  EXPECT_EQ(Ex_ControlOf(Main_H(Main_DecodeButton))->visible, 0u);
}

TEST_F(MainWindow, KindRowsShowExactlyTheirControlsAndTheTabKeepsTheKind) {
  const char* const shots[] = {"kind1-text",  "kind2-card", "kind3-url",
                               "kind4-phone", "kind5-sms",  "kind6-wifi"};
  // Kind 1 is current at the start and a click on it would change nothing. Put last, it is reached
  // from kind 6 and tested as a real change.
  for (int kind : {2, 3, 4, 5, 6, 1}) {
    SCOPED_TRACE(shots[kind - 1]);
    ClickKindRow(kind);
    PumpFor(150);
    EXPECT_EQ(Main_CurrentKind, kind);
    EXPECT_EQ(VisibleSet(), CreatePage(kind));
    SaveScreenshot(shots[kind - 1]);
  }
  // Another tab and back: the kind chosen last, its row selected.
  ClickKindRow(KindSms);
  // The about tab replaces the six rows with one, so the list's selection is lost on the way. The
  // return has to restore it from Main_CurrentKind.
  ClickControl(Main_H(Main_AboutTabButton));
  EXPECT_EQ(Main_CurrentKind, KindSms);
  ClickControl(Main_H(Main_CreateTabButton));
  EXPECT_EQ(VisibleSet(), CreatePage(KindSms));
  EXPECT_EQ(Ex_List::SetSelectedIndex(Main_H(Main_KindList), EX_NONE), KindSms);
}

// Sets the dirty flag just after the preview thread's poll took it, so that
// the next half second shows what the window's handlers do with it.
void SetDirtyBetweenPolls() {
  Main_PreviewDirty = 1;
  // Waits at most 150 x 10 ms = 1.5 s. Sleep processes no window messages, so no handler of this
  // thread can clear the flag here; only another thread can.
  for (int i = 0; i < 150 && Main_PreviewDirty.load() != 0; ++i) Sleep(10);
  // A failed ASSERT leaves only this function, which has to return void for it, and not the
  // calling test.
  ASSERT_EQ(Main_PreviewDirty.load(), 0) << "the preview thread polls";
  // Set again straight after the poll, so that nearly a whole interval is left. The caller should
  // click and read the flag at once, before the next poll takes it.
  Main_PreviewDirty = 1;
}

TEST_F(MainWindow, ChoosingTheCurrentKindOrARowOfAnotherTabDoesNothing) {
  // The flag tells "nothing happened" from "handled with the same outcome": a kind change clears
  // it, so a 1 that survives the click shows that the handler returned early.
  SetDirtyBetweenPolls();
  ClickKindRow(KindText);
  EXPECT_EQ(Main_PreviewDirty.load(), 1) << "the current kind again: nothing happens";
  EXPECT_EQ(VisibleSet(), CreatePage(KindText));
  // Armed anew, since part of the interval is used up and the flag must be known to be 1 before
  // the click.
  SetDirtyBetweenPolls();
  ClickKindRow(KindUrl);
  EXPECT_EQ(Main_PreviewDirty.load(), 0) << "another kind clears the flag";

  for (int tab : {TabDecode, TabBeautify, TabAbout}) {
    ClickControl(TabButton(tab));
    const Names before = VisibleSet();
    SetDirtyBetweenPolls();
    // Row 1 would mean the text kind on the create tab. The kind was set to KindUrl above, so a
    // row wrongly taken as a kind would show in Main_CurrentKind.
    ClickKindRow(1);
    EXPECT_EQ(Main_PreviewDirty.load(), 1) << "tab " << tab;
    EXPECT_EQ(Main_CurrentKind, KindUrl) << "tab " << tab;
    EXPECT_EQ(VisibleSet(), before) << "tab " << tab;
  }
  // The last pass left the flag set; cleared so that it does not carry over into the next test.
  Main_PreviewDirty = 0;
}

TEST_F(MainWindow, PagesShowTheBrowseButtonsAndFillsByTheCheckedRadios) {
  ClickControl(Main_H(Main_DecodeTabButton));
  EXPECT_EQ(VisibleSet(), DecodePage(true));
  // Leaving the tab while "本地文件" is checked hides the browse button with the page.
  ClickControl(Main_H(Main_CreateTabButton));
  EXPECT_FALSE(Shown(Main_H(Main_DecodeBrowseButton)));
  // With another source the page comes back without it.
  ClickControl(Main_H(Main_DecodeTabButton));
  ClickControl(Main_H(Main_SourceNetworkRadio));
  ASSERT_TRUE(Checked(Main_H(Main_SourceNetworkRadio)));
  // Leaving and returning makes the tab switch decide about the browse button, not the click on
  // the radio.
  ClickControl(Main_H(Main_AboutTabButton));
  ClickControl(Main_H(Main_DecodeTabButton));
  EXPECT_EQ(VisibleSet(), DecodePage(false));
  // The fixture's reset does not touch the radios, and the other tests expect the local file
  // source.
  ClickControl(Main_H(Main_SourceLocalRadio));
  ASSERT_TRUE(Checked(Main_H(Main_SourceLocalRadio)));

  // The beautify tab: for each fill, the swatch or the path of the checked radio.
  struct Fills {
    bool forePicture, backPicture;
  };
  // The last combination has both colours checked, as at the start, so later tests find the
  // beautify tab in its first state.
  for (const Fills f :
       {Fills{true, false}, Fills{false, true}, Fills{true, true}, Fills{false, false}}) {
    ClickControl(Main_H(Main_BeautifyTabButton));
    // Radios of the beautify tab by click; the overlapped colour radios at their left end.
    ClickControl(f.forePicture ? Main_H(Main_ForePictureRadio) : Main_H(Main_ForeColorRadio));
    // The point is 15 pixels inside the colour radio's left edge at 180 and at half its height,
    // 202 + 12 = 214. The picture radio begins at 230 and overlaps the rest.
    if (!f.forePicture) ClickPoint(195, 214);
    if (f.backPicture) {
      ClickControl(Main_H(Main_BackPictureRadio));
    } else {
      // The same place in the background's radio, whose top is 257: 257 + 12 = 269.
      ClickPoint(195, 269);
    }
    ASSERT_EQ(Checked(Main_H(Main_ForePictureRadio)), f.forePicture);
    ASSERT_EQ(Checked(Main_H(Main_BackPictureRadio)), f.backPicture);
    // Goes away and back so that the page is shown anew from the radios' state, rather than left
    // as the radio clicks arranged it.
    ClickControl(Main_H(Main_CreateTabButton));
    ClickControl(Main_H(Main_BeautifyTabButton));
    EXPECT_EQ(VisibleSet(), BeautifyPage(f.forePicture, f.backPicture))
        << f.forePicture << f.backPicture;
  }
}

TEST_F(MainWindow, CountersShowTheTextsLengthInCodePageBytes) {
  struct Case {
    int kind;
    ControlHandle box, counter;
  };
  for (const Case& c : {Case{KindText, Main_H(Main_TextEdit), Main_H(Main_TextCount)},
                        Case{KindSms, Main_H(Main_SmsTextEdit), Main_H(Main_SmsCount)}}) {
    if (Main_CurrentKind != c.kind) ClickKindRow(c.kind);
    // The click gives the box the focus, which the paste and the key messages below depend on.
    ClickControl(c.box);
    PasteText(L"\u4E2D");  // one Chinese character
    EXPECT_EQ(LabelText(c.counter), "2");
    for (char ch : {'a', '1'}) SendMessageW(Main_WindowHandle, WM_CHAR, ch, 1);
    PasteText(L"\u6587");
    EXPECT_EQ(EditText(c.box), "中a1文");
    // The counter adds bytes, not characters: 2 + 1 + 1 + 2 = 6 for two Chinese characters and two
    // ASCII ones.
    EXPECT_EQ(LabelText(c.counter), "6");
    // Four key presses empty the box although the counter shows 6, because each one removes a
    // whole character, whether it takes one byte or two.
    for (int i = 0; i < 4; ++i) {
      SendMessageW(Main_WindowHandle, WM_KEYDOWN, VK_BACK, 1);
      // For a key release, Windows sets the top two bits of lParam (key was down, key is going up)
      // beside a repeat count of 1.
      SendMessageW(Main_WindowHandle, WM_KEYUP, VK_BACK, 0xC0000001);
    }
    PumpFor(50);
    EXPECT_EQ(EditText(c.box), "");
    EXPECT_EQ(LabelText(c.counter), "0");
  }
  // A change that needs no counter leaves both alone.
  ClickKindRow(KindPhone);
  ClickControl(Main_H(Main_PhoneEdit));
  SendMessageW(Main_WindowHandle, WM_CHAR, L'5', 1);
  PumpFor(50);
  EXPECT_EQ(LabelText(Main_H(Main_TextCount)), "0");
  EXPECT_EQ(LabelText(Main_H(Main_SmsCount)), "0");
  // Takes the digit out again, as the reset between tests leaves texts alone.
  SendMessageW(Main_WindowHandle, WM_KEYDOWN, VK_BACK, 1);
  PumpFor(30);
}

TEST_F(MainWindow, SiteButtonsPutTheirHomePageIntoTheAddress) {
  ClickKindRow(KindUrl);
  std::set<std::string> addresses;
  for (auto& site : Main_SiteButtons) {
    // With EX_NONE the call serves to read the tag. The text is copied into a string before it is
    // freed.
    char* tag = Ex_Control::SetTag(Main_H(site), EX_NONE);
    const std::string address = tag;
    Ex_FreeText(tag);
    ClickControl(Main_H(site));
    EXPECT_EQ(EditText(Main_H(Main_UrlEdit)), address);
    // Fatal, because substr below throws if it starts past the end, and size() - 8 would wrap
    // round for a shorter address.
    ASSERT_GT(address.size(), 9u);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(address.rfind("http://", 0), 0u) << address;
    const std::string host = address.substr(7, address.size() - 8);
    EXPECT_EQ(address.back(), '/') << address;
    EXPECT_NE(host.find('.'), std::string::npos) << address;
    // No further slash means that the address is the site's root and not a page below it.
    EXPECT_EQ(host.find('/'), std::string::npos) << address;
    addresses.insert(address);
    EXPECT_FALSE(Checked(Main_H(site)) && false);
  }
  // The set drops duplicates, so two buttons with the same address would leave fewer than nine.
  EXPECT_EQ(addresses.size(), 9u) << "nine different sites";
  ByteArray icon = Ex_ButtonBase::SetIcon(Main_H(Main_SiteButtons[0]), EX_NONE);
  // A PNG file starts with a signature of eight bytes; more than that must be there before the
  // first four are read.
  ASSERT_GT(Ex_BytesLength(icon), 8u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(icon->data), 4), "\x89PNG") << "whole PNG";
  Ex_FreeBytes(icon);
}

TEST_F(MainWindow, ToolbarShowsWhileThePointerIsOverThePreviewButNotOnTheAboutTab) {
  struct Move {
    int x, y;
    bool over;
  };
  // Points inside and outside alternate, so each move has to change the toolbar. The area is the
  // picture, 452 to 658 across and 120 to 327 down, with the end values outside: 453, 121 and 657,
  // 326 are near its corners, while 451, 200 is on the frame but left of the picture.
  const Move moves[] = {{550, 200, true},  {300, 200, false}, {453, 121, true},
                        {451, 200, false}, {657, 326, true},  {550, 330, false}};
  for (int tab : {TabCreate, TabDecode, TabBeautify, TabAbout}) {
    ClickControl(TabButton(tab));
    for (const Move& m : moves) {
      MoveTo(m.x, m.y);
      EXPECT_EQ(Shown(Main_H(Main_PreviewToolbar)), m.over && tab != TabAbout)
          << "tab " << tab << " at " << m.x << "," << m.y;
    }
  }
}

TEST_F(MainWindow, PreviewFrameAndToolbarButtonsSwitchTabs) {
  ClickPoint(550, 200);  // on the picture: the frame lies on top of it
  EXPECT_EQ(Main_CurrentTab, TabBeautify);
  // The pointer is still over the preview: the toolbar shows with the page.
  EXPECT_EQ(VisibleSet(),
            Union(BeautifyPage(false, false),
                  {"Main_PreviewToolbar", "Main_ToCreateButton", "Main_ToDecodeButton",
                   "Main_ToBeautifyButton", "Main_CopyButton", "Main_ToolbarSaveButton"}));

  struct Tool {
    ControlHandle button;
    int tab;
  };
  // The beautify tab is current here, so this order makes each button a real change. The decode
  // button comes last because the radios it sets are checked after the loop.
  for (const Tool& t : {Tool{Main_H(Main_ToCreateButton), TabCreate},
                        Tool{Main_H(Main_ToBeautifyButton), TabBeautify},
                        Tool{Main_H(Main_ToDecodeButton), TabDecode}}) {
    // A gap in the toolbar, between the buttons ending at 503 + 24 = 527 and the copy button at
    // 600. The toolbar has to be showing before one of its buttons can be clicked.
    MoveTo(550, 310);
    ASSERT_TRUE(Shown(Main_H(Main_PreviewToolbar)));
    ClickControl(t.button);
    EXPECT_EQ(Main_CurrentTab, t.tab);
    EXPECT_TRUE(Checked(TabButton(t.tab)));
  }
  // The decode button of the toolbar chooses the preview as the source.
  EXPECT_TRUE(Checked(Main_H(Main_SourcePreviewRadio)));
  EXPECT_FALSE(Checked(Main_H(Main_SourceLocalRadio)));
  // Puts the source back, which the fixture's reset would leave on the preview.
  ClickControl(Main_H(Main_SourceLocalRadio));
}

// ---------------------------------------------------------------------------
// The painter, through the canvas's pixels.

// Text pixels of the size caption "宽高像素:" left of the size combo box.
int SizeCaptionPixels() { return DarkPixels(452, 451, 54, 12, 150); }

TEST_F(MainWindow, PainterDrawsTheSizeCaptionOnTheCreateAndBeautifyTabsOnly) {
  struct Case {
    int tab;
    bool caption;
  };
  for (const Case c : {Case{TabCreate, true}, Case{TabDecode, false}, Case{TabBeautify, true},
                       Case{TabAbout, false}}) {
    ClickControl(TabButton(c.tab));
    PumpFor(100);
    if (c.caption) {
      // A lower bound and not an exact number, since the count of dark pixels depends on how the
      // font is rendered.
      EXPECT_GT(SizeCaptionPixels(), 15) << "tab " << c.tab;
    } else {
      EXPECT_EQ(SizeCaptionPixels(), 0) << "tab " << c.tab;
    }
  }
}

TEST_F(MainWindow, PainterDrawsTheKindsOwnTextsAfterAKindChange) {
  // The telephone hint under the number box; the text kind has its box there.
  const auto hint = [] { return DarkPixels(195, 179, 200, 14, 150); };
  // The rectangle, 195 to 395 across and 179 to 193 down, lies wholly inside the text box, so zero
  // also requires that box to be empty.
  EXPECT_EQ(hint(), 0);
  ClickKindRow(KindPhone);
  PumpFor(100);
  EXPECT_GT(hint(), 30);
  // The counter caption "已输入字符数:" of the text and SMS kinds.
  const auto count = [] { return DarkPixels(332, 310, 70, 14, 150); };
  // Read while the phone kind is still current, which has no counter. The rectangle ends at 332 +
  // 70 = 402, before the counter label at 406, so its digits are not counted.
  EXPECT_EQ(count(), 0);
  ClickKindRow(KindSms);
  PumpFor(100);
  EXPECT_GT(count(), 30);
}

TEST_F(MainWindow, PainterTextIsGreyOnTheShippedBackgroundAndWhiteOnADarkOne) {
  // The caption "文本内容" beside the text box.
  const auto dark = [] { return DarkPixels(130, 153, 56, 15, 150); };
  // Tells something only once the dark picture is in place, because the light background would
  // itself give light pixels.
  const auto light = [] { return LightPixels(130, 153, 56, 15, 200); };
  EXPECT_GT(dark(), 20) << "grey text on the light background";

  // A dark background picture and colour: the texts turn white.
  const uint32_t shipped = Ex_GetWindowBackColor(Main_WindowHandle);
  // One even colour with all channels at 0x20 (32), far below the limit of 200, so any lighter
  // pixel in the rectangle must come from the text.
  ByteArray night = MakeBmp(670, 465, [](int, int, uint8_t* p) { p[0] = p[1] = p[2] = 0x20; });
  Ex_RepaintHost(Main_H(Main_Window), {.picture = &night, .color = 0x202020});
  Ex_FreeBytes(night);
  PumpFor(100);
  EXPECT_GT(light(), 20) << "white text on the dark background";

  // The later tests use the same window, so the shipped picture and the colour saved above are put
  // back.
  ByteArray picture = Main_ReadResource("Resource\\Main\\Bg.jpg");
  Ex_RepaintHost(Main_H(Main_Window),
                 {.picture = &picture, .color = static_cast<int32_t>(shipped)});
  Ex_FreeBytes(picture);
  PumpFor(100);
  EXPECT_GT(dark(), 20) << "grey again";
}

TEST_F(MainWindow, AboutPageDrawsItsTextsWhereThePreviewWas) {
  // The about text's long lines run on under the (hidden) preview.
  const auto underPreview = [] { return DarkPixels(460, 160, 180, 150, 150); };
  // The measured rectangle, 460 to 640 across and 160 to 310 down, lies inside the preview
  // picture's place. Dark pixels there count as the text only if the picture is hidden, which the
  // last line confirms.
  ClickControl(Main_H(Main_AboutTabButton));
  PumpFor(100);
  EXPECT_GT(underPreview(), 100);
  EXPECT_FALSE(Shown(Main_H(Main_PreviewPicture)));
}

}  // namespace
