// The main window's handlers: tabs, kinds, counters, the toolbar hover and
// the dispatch of clicks.
#include "main_events.h"

#include <string>
#include <vector>

#include "ex_button_base.h"
#include "ex_control.h"
#include "ex_edit.h"
#include "ex_groupbox.h"
#include "ex_host.h"
#include "ex_label.h"
#include "ex_list.h"
#include "ex_option_button.h"
#include "ex_radio.h"
#include "ex_util.h"
#include "main_actions.h"
#include "ex_combox.h"
#include "main_controls.h"
#include "main_globals.h"
#include "main_window.h"

const char Main_LevelHelpText[] =
    "指二维码图标被遮挡多少后，仍可\r\n识别的能力。等级越高，则容错能\r\n力越强。";

namespace {

// The controls of each content kind, shown and hidden together.
std::vector<ControlHandle> KindControls(int32_t kind) {
  // Adding a content kind needs a case here. A kind without one gives an empty list, and showing
  // or hiding it does nothing.
  switch (kind) {
    case KindText:
      return {Main_H(Main_TextEdit), Main_H(Main_TextCount)};
    case KindCard:
      return {Main_H(Main_CardNameEdit),     Main_H(Main_CardEmailEdit),
              Main_H(Main_CardPhoneEdit),    Main_H(Main_CardMobileEdit),
              Main_H(Main_CardFaxEdit),      Main_H(Main_CardAddressEdit),
              Main_H(Main_CardHomePageEdit), Main_H(Main_CardCompanyEdit),
              Main_H(Main_CardTitleEdit),    Main_H(Main_CardNoteEdit)};
    case KindUrl: {
      std::vector<ControlHandle> list = {Main_H(Main_UrlEdit)};
      for (auto& site : Main_SiteButtons) list.push_back(Main_H(site));
      return list;
    }
    case KindPhone:
      return {Main_H(Main_PhoneEdit)};
    case KindSms:
      return {Main_H(Main_SmsNumberEdit), Main_H(Main_SmsTextEdit), Main_H(Main_SmsCount)};
    case KindWifi:
      return {Main_H(Main_WifiSsidEdit), Main_H(Main_WifiPasswordEdit),
              Main_H(Main_WifiEncryptionCombo)};
    default:
      return {};
  }
}

void Show(ControlHandle control, bool show) {
  Ex_Control::SetVisible(control, Ex_Given(show ? 1u : 0u));
}

// A radio that has not been constructed yet is null and counts as unchecked.
bool Checked(Ex_RadioFields* radio) { return radio && radio->checked != 0; }

// The tab of a tab button, 0 for any other control.
int32_t TabOf(ControlHandle control) {
  // The result 0 doubles as "not a tab button" in Main_ShowTabPage and OnOptionButtonClick, so no
  // tab may have the value 0.
  if (control == Main_H(Main_CreateTabButton)) return TabCreate;
  if (control == Main_H(Main_DecodeTabButton)) return TabDecode;
  if (control == Main_H(Main_BeautifyTabButton)) return TabBeautify;
  if (control == Main_H(Main_AboutTabButton)) return TabAbout;
  return 0;
}

// Only the current kind's boxes are touched; those of the other kinds stay hidden from earlier
// switches.
void ShowCreatePage(bool show) {
  Main_ShowKindControls(Main_CurrentKind, show);
  Show(Main_H(Main_SaveButton), show);
  Show(Main_H(Main_SizeCombo), show);
}

void ShowDecodePage(bool show) {
  for (ControlHandle c : {Main_H(Main_SourceLocalRadio), Main_H(Main_SourceNetworkRadio),
                          Main_H(Main_SourcePreviewRadio), Main_H(Main_DecodePathEdit),
                          Main_H(Main_DecodeResultEdit), Main_H(Main_DecodeButton)}) {
    Show(c, show);
  }
  // The browse button is of use for a local file only, so it depends on the checked source as well
  // as on the page.
  Show(Main_H(Main_DecodeBrowseButton), show && Checked(Main_SourceLocalRadio));
}

void ShowBeautifyPage(bool show) {
  for (ControlHandle c :
       {Main_H(Main_SaveButton), Main_H(Main_SizeCombo), Main_H(Main_LogoPathEdit),
        Main_H(Main_LogoBrowseButton), Main_H(Main_LogoPlainRadio), Main_H(Main_LogoRectRadio),
        Main_H(Main_LogoRoundRadio), Main_H(Main_ForeColorRadio), Main_H(Main_ForePictureRadio),
        Main_H(Main_BackColorRadio), Main_H(Main_BackPictureRadio)}) {
    Show(c, show);
  }
  // Of each fill setting, the swatch or the picture path (with its browse
  // button) that the checked radio selects.
  const bool forePicture = Checked(Main_ForePictureRadio);
  // With show false each expression below is false, so both variants are hidden whichever radio is
  // checked.
  const bool backPicture = Checked(Main_BackPictureRadio);
  Show(Main_H(Main_ForeColorSwatch), show && Checked(Main_ForeColorRadio));
  Show(Main_H(Main_ForePictureEdit), show && forePicture);
  Show(Main_H(Main_ForeBrowseButton), show && forePicture);
  Show(Main_H(Main_BackColorSwatch), show && Checked(Main_BackColorRadio));
  Show(Main_H(Main_BackPictureEdit), show && backPicture);
  Show(Main_H(Main_BackBrowseButton), show && backPicture);
}

// The rows of the kind list on a tab and the row selected after the switch.
void FillKindList(int32_t tab) {
  const ControlHandle list = Main_H(Main_KindList);
  Ex_List::DeleteAllRows(list);
  static const char* const kPageRows[] = {"图片信息", "美化设置", "关于程序"};
  if (tab == TabCreate) {
    // Rows count from 1, and a kind's value is also its row number. Main_KindRows must therefore
    // keep the order of the kinds, as Main_OnKindSelected casts the row straight back to a kind.
    for (const char* row : Main_KindRows) Ex_InsertListRow(list, {.text = row});
    Ex_List::SetSelectedIndex(list, Ex_Given(Main_CurrentKind));
  } else {
    // The decode, beautify and about tabs must have consecutive values in this order: TabDecode
    // takes entry 0, "图片信息", and the next tab entry 1.
    Ex_InsertListRow(list, {.text = kPageRows[tab - TabDecode]});
    Ex_List::SetSelectedIndex(list, Ex_Given(1));
  }
}

// The byte length of a box's text in the ANSI code page, into its counter.
void ShowByteCount(ControlHandle box, ControlHandle counter) {
  // Reads the text without changing it; the copy is freed once it has been measured.
  char* text = Ex_Edit::SetText(box, EX_NONE, 0);
  // Counts bytes, not characters: in code page 936 "二维码ab" gives 3 * 2 + 2 = 8.
  const std::string count = std::to_string(std::char_traits<char>::length(text));
  Ex_FreeText(text);
  // Setting the label returns its previous text, which has to be freed too.
  char* previous = Ex_SetLabelText(counter, count.c_str());
  Ex_FreeText(previous);
}

// Runs the click handler as if the control had been clicked, with the control's own type so that
// Main_OnClick takes the same branch. It does not alter the control's checked state.
void ClickAs(HWND window, ControlHandle control, uint32_t wParam, uint32_t lParam) {
  Main_OnClick(window, control, wParam, lParam, Ex_ControlOf(control)->type);
}

// Handles three groups in turn: tab buttons switch the page, site buttons fill the address box,
// and the toolbar buttons pass the click on to the control that does the work.
void OnOptionButtonClick(HWND window, ControlHandle control, uint32_t wParam, uint32_t lParam) {
  if (TabOf(control) != 0) {
    if (control == Main_CurrentTabButton) return;
    // The old page is hidden before the new one is shown. Both calls write Main_CurrentTab, the
    // shared controls and the kind list, so the later call decides the final state. False means
    // that no tab page is current, and the click is dropped.
    if (!Main_ShowTabPage(Main_CurrentTabButton, false)) return;
    Main_CurrentTabButton = control;
    Main_ShowTabPage(control, true);
    Ex_RepaintHost(Main_H(Main_Window));
    return;
  }
  for (auto& site : Main_SiteButtons) {
    if (control != Main_H(site)) continue;
    // The button's tag holds the text for the address box. It is a copy owned here and is freed
    // only after SetText has taken it, along with the box's previous text.
    char* tag = Ex_Control::SetTag(control, EX_NONE);
    char* previous = Ex_Edit::SetText(Main_H(Main_UrlEdit), Ex_Given(tag), 0);
    Ex_FreeText(previous);
    Ex_FreeText(tag);
    return;
  }
  if (control == Main_H(Main_ToCreateButton)) {
    ClickAs(window, Main_H(Main_CreateTabButton), wParam, lParam);
  } else if (control == Main_H(Main_ToDecodeButton)) {
    // The preview picture is decoded at once.
    ClickAs(window, Main_H(Main_DecodeTabButton), wParam, lParam);
    // The tab has to be switched first: Main_OnClick sends a radio's click to the decode handler
    // only while Main_CurrentTab is TabDecode.
    ClickAs(window, Main_H(Main_SourcePreviewRadio), wParam, lParam);
    // The forwarded click runs only the handler, so the mark is set separately, before the
    // decoding starts.
    Ex_Radio::SetChecked(Main_H(Main_SourcePreviewRadio), Ex_Given(1), EX_NONE);
    ClickAs(window, Main_H(Main_DecodeButton), wParam, lParam);
  } else if (control == Main_H(Main_ToBeautifyButton)) {
    ClickAs(window, Main_H(Main_BeautifyTabButton), wParam, lParam);
  } else if (control == Main_H(Main_CopyButton)) {
    Main_CopyPreviewAction();
  } else if (control == Main_H(Main_ToolbarSaveButton)) {
    ClickAs(window, Main_H(Main_SaveButton), wParam, lParam);
  }
}

}  // namespace

void Main_ShowKindControls(int32_t kind, bool show) {
  for (ControlHandle c : KindControls(kind)) Show(c, show);
}

bool Main_ShowTabPage(ControlHandle tabButton, bool show) {
  const int32_t tab = TabOf(tabButton);
  if (tab == 0) return false;
  Ex_OptionButton::SetChecked(tabButton, Ex_Given(show ? 1u : 0u));
  // Set on hiding as well, so a call with show false leaves the hidden tab as the current one
  // until the call for the next tab follows.
  Main_CurrentTab = tab;
  switch (tab) {
    case TabCreate:
      ShowCreatePage(show);
      break;
    case TabDecode:
      ShowDecodePage(show);
      break;
    case TabBeautify:
      ShowBeautifyPage(show);
      break;
    default:
      break;
  }
  // The preview and its frames belong to every tab but the about tab.
  const bool shared = tab != TabAbout;
  // These follow the tab and not the show argument: hiding the create page still shows them. On
  // leaving the about tab, the hide call hides them and the show call for the next tab brings them
  // back.
  for (ControlHandle c :
       {Main_H(Main_PreviewFrame), Main_H(Main_InfoFrame), Main_H(Main_PreviewPicture)}) {
    Show(c, shared);
  }
  // The toolbar is hidden here but never shown by a tab switch; showing it is left to the mouse
  // move handler.
  if (!shared) Show(Main_H(Main_PreviewToolbar), false);
  FillKindList(tab);
  return true;
}

uint32_t Main_OnWindowMessage(HWND, uint32_t message, uint32_t, uint32_t lParam) {
  switch (message) {
    case WM_DESTROY:
      PostQuitMessage(0);
      break;
    case WM_CLOSE:
      // A close sent in the middle of a decoding waits for its end.
      if (Main_DecodeInProgress()) {
        Main_CloseAfterDecoding();
        // Unlike the other paths this returns 0 and not EX_UNHANDLED, so the framework does not go
        // on with the close.
        return 0;
      }
      // Runs before the framework handles the close, while the window still exists.
      Main_OnWindowClosing();
      break;
    case WM_MOUSEMOVE:
      // The rectangle is null until the preview area is known, and the about tab has no preview to
      // hover over.
      if (Main_CurrentTab != TabAbout && Main_PreviewRect) {
        const bool over =
            Ex_PointInRectF(Main_PreviewRect, Ex_LoWord(lParam), Ex_HiWord(lParam)) != FALSE;
        // Visibility is set only when the pointer crosses the edge. Mouse moves arrive in quick
        // succession, and those that stay inside or outside change nothing.
        if ((Main_PreviewToolbar->base.visible != 0) != over) {
          Show(Main_H(Main_PreviewToolbar), over);
        }
      }
      break;
    default:
      break;
  }
  return EX_UNHANDLED;
}

// Dispatches by the control's type first, then by the control itself or by the current tab. Types
// without a case are ignored.
void Main_OnClick(HWND window, ControlHandle control, uint32_t wParam, uint32_t lParam,
                  uint32_t type) {
  switch (type) {
    case EXT_OPTIONBUTTON:
      OnOptionButtonClick(window, control, wParam, lParam);
      break;
    case EXT_RADIO:
      if (Main_CurrentTab == TabDecode) {
        Main_OnDecodeTabClick(control, type);
      } else if (Main_CurrentTab == TabBeautify) {
        Main_OnBeautifyTabClick(control, type);
      }
      break;
    case EXT_BUTTON:
      // Save and decode are matched before the tab is looked at: the save button serves both the
      // create and the beautify page, and the toolbar can trigger either button from another tab.
      if (control == Main_H(Main_SaveButton)) {
        Main_SaveAction();
      } else if (control == Main_H(Main_DecodeButton)) {
        Main_DecodeAction();
      } else if (Main_CurrentTab == TabDecode) {
        Main_OnDecodeTabClick(control, type);
      } else if (Main_CurrentTab == TabBeautify) {
        Main_OnBeautifyTabClick(control, type);
      }
      break;
    case EXT_LABEL:
      // The colour swatches are labels, which is why label clicks go to the beautify handler. The
      // tab is not tested here.
      Main_OnBeautifyTabClick(control, type);
      break;
    case EXT_GROUPBOX:
      if (control == Main_H(Main_PreviewFrame)) {
        // A click on the preview frame is a shortcut to the beautify tab; if that tab is already
        // open, OnOptionButtonClick returns at once.
        ClickAs(window, Main_H(Main_BeautifyTabButton), wParam, lParam);
      }
      break;
    case EXT_PICTURE:
      if (control == Main_H(Main_LevelHelp)) {
        Ex_Control::UpdateTooltip(control, Main_LevelHelpText);
      }
      break;
    default:
      break;
  }
}

void Main_OnKindSelected(ControlHandle, uint32_t row) {
  const int32_t kind = static_cast<int32_t>(row);
  // On the other tabs the list holds one page title, whose row number must not be taken for a
  // kind. Choosing the current kind again changes nothing.
  if (Main_CurrentTab != TabCreate || kind == Main_CurrentKind) return;
  // The cast can turn a huge row number negative, for example 0xFFFFFFFF into -1, and the lower
  // bound rejects it. The test needs the kinds to be consecutive from KindText to KindWifi.
  if (kind < KindText || kind > KindWifi) return;
  // The preview keeps its last picture until the next change.
  Main_PreviewDirty = 0;
  // Has to come before the assignment below, since Main_CurrentKind still names the boxes to hide.
  Main_ShowKindControls(Main_CurrentKind, false);
  Main_CurrentKind = kind;
  Main_ShowKindControls(kind, true);
  Ex_RepaintHost(Main_H(Main_Window));
}

void Main_OnContentChanged(ControlHandle box) {
  if (box == Main_H(Main_TextEdit)) ShowByteCount(box, Main_H(Main_TextCount));
  if (box == Main_H(Main_SmsTextEdit)) ShowByteCount(box, Main_H(Main_SmsCount));
  // Reached for every box, counted or not, so the picture path boxes of the beautify tab arrive
  // here too.
  Main_OnPreviewInputChanged(box);
}

// The result is passed through because the framework acts on it: EX_UNHANDLED or 0. The handlers
// behind the other entries return nothing, so those entries answer 0.
uint32_t __stdcall Main_OnWindowMessageThunk(HWND window, uint32_t message, uint32_t wParam,
                                             uint32_t lParam) {
  return Main_OnWindowMessage(window, message, wParam, lParam);
}

uint32_t __stdcall Main_OnClickThunk(HWND window, ControlHandle control, uint32_t wParam,
                                     uint32_t lParam, uint32_t type) {
  Main_OnClick(window, control, wParam, lParam, type);
  return 0;
}

uint32_t __stdcall Main_OnKindSelectedThunk(ControlHandle list, uint32_t row) {
  Main_OnKindSelected(list, row);
  return 0;
}

// One entry serves all bound boxes; the handle tells the handler which one has changed.
uint32_t __stdcall Main_OnContentChangedThunk(ControlHandle box) {
  Main_OnContentChanged(box);
  return 0;
}

uint32_t __stdcall Main_OnEncryptionChangedThunk(ControlHandle combo, uint32_t item) {
  Main_OnEncryptionChanged(combo, item);
  return 0;
}

uint32_t __stdcall Main_OnLevelChangedThunk(ControlHandle combo, uint32_t item) {
  Main_OnLevelChanged(combo, item);
  return 0;
}
