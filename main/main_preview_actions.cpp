// The preview's inputs, the close, saving and copying, and the beautify tab's controls.
#include <shlwapi.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ex_combox.h"
#include "ex_control.h"
#include "ex_draw.h"
#include "ex_edit.h"
#include "ex_label.h"
#include "ex_picture.h"
#include "ex_radio.h"
#include "main_actions.h"
#include "main_controls.h"
#include "main_dialogs.h"
#include "main_globals.h"
#include "main_preview.h"
#include "qr_clipboard.h"
#include "qr_file_dialog.h"
#include "qr_save.h"

namespace {

// How long the close waits for a rebuild to end; a rebuild takes milliseconds.
constexpr DWORD kPreviewStopWait = 2000;
constexpr uint32_t kSwatchAlpha = 254;

bool Checked(Ex_RadioFields* radio) { return radio && radio->checked != 0; }

void Show(ControlHandle control, bool show) {
  Ex_Control::SetVisible(control, Ex_Given(show ? 1u : 0u));
}

std::string BoxText(ControlHandle box) {
  char* text = Ex_Edit::SetText(box, EX_NONE, 0);
  std::string s = text ? text : "";
  Ex_FreeText(text);
  return s;
}

// The fill radios select the swatch or the picture path with its browse button.
void ShowFillChoice(Ex_RadioFields* pictureRadio, ControlHandle edit, ControlHandle browse,
                    ControlHandle swatch, Ex_RadioFields* colourRadio) {
  const bool picture = Checked(pictureRadio);
  Show(edit, picture);
  Show(browse, picture);
  Show(swatch, Checked(colourRadio));
}

void BrowseInto(ControlHandle edit) {
  std::string path;
  if (!Main_ShowOpenDialog(Main_WindowHandle, nullptr, Qr_OpenPictureFilter, path)) return;
  // The box's change handler marks the preview (and reloads the logo).
  char* previous = Ex_Edit::SetText(edit, Ex_Given(path.c_str()), 0);
  Ex_FreeText(previous);
}

void ChooseSwatchColour(ControlHandle swatch) {
  const int32_t colour = Main_ShowColorDialog(Main_WindowHandle);
  if (colour == -1) return;
  const ARGB argb = Ex_ArgbFromColor(static_cast<uint32_t>(colour), Ex_Given(kSwatchAlpha));
  Ex_Label::SetBackColor(swatch, Ex_Given(argb));
  Ex_Label::SetBackColor2(swatch, Ex_Given(argb));
  Main_MarkPreviewDirty();
}

}  // namespace

void Main_OnPreviewInputChanged(ControlHandle box) {
  if (box == Main_H(Main_LogoPathEdit)) Main_LogoImage.Load(BoxText(box));
  Main_MarkPreviewDirty();
}

void Main_OnLevelChanged(ControlHandle, uint32_t) { Main_MarkPreviewDirty(); }

void Main_OnEncryptionChanged(ControlHandle, uint32_t) {
  // The WiFi encryption and the save size share this handler, which receives the item
  // alone. The encryption is part of the payload: a change of it marks the preview;
  // the size changes nothing shown.
  static int32_t shownEncryption = WifiWpa;
  const int32_t encryption = Ex_Combox::SetSelection(Main_H(Main_WifiEncryptionCombo), EX_NONE);
  if (encryption == shownEncryption) return;
  shownEncryption = encryption;
  Main_MarkPreviewDirty();
}

void Main_OnWindowClosing() {
  Main_Running = 0;
  // The thread reads the boxes and sets the picture through messages to this thread:
  // the wait answers them. Only after it has ended are the logo and, at exit, the
  // controls released.
  Main_PreviewStopped = Main_StopPreviewThread(kPreviewStopWait);
  if (Main_PreviewStopped) Main_LogoImage.Clear();
}

void Main_SaveAction() {
  std::string path;
  if (!Main_ShowSaveDialog(Main_WindowHandle, nullptr, Qr_SaveFilter, path)) return;
  char* sizeText = Ex_Combox::SetText(Main_H(Main_SizeCombo), EX_NONE);
  Qr_SaveRequest r;
  r.path = path;
  r.size = std::atoi(sizeText ? sizeText : "");
  Ex_FreeText(sizeText);
  r.payload = Main_ReadPayload();
  r.level = Main_ReadLevel();
  r.decoration = Main_ReadDecoration();
  Ex_GdipOwned<GpImage> logo(Main_LogoForRendering());
  r.logo = logo.Get();
  const Qr_SaveResult result = Qr_SavePicture(Main_Encoder(), r);
  // The program has no message box of its own: a failed save says why in the save
  // button's tooltip, shown at once and kept for the next time the pointer is on the
  // button; a good save takes the reason away.
  char* previous =
      Ex_Control::SetTooltip(Main_H(Main_SaveButton), Ex_Given(Qr_SaveResultText(result)), 1);
  Ex_FreeText(previous);
}

void Main_CopyPreviewAction() {
  ByteArray bytes = Ex_Picture::SetImage(Main_H(Main_PreviewPicture), EX_NONE, EX_NONE, EX_NONE,
                                         EX_NONE, EX_NONE);
  const uint32_t n = Ex_BytesLength(bytes);
  const std::vector<uint8_t> picture(bytes ? bytes->data : nullptr,
                                     bytes ? bytes->data + n : nullptr);
  Ex_FreeBytes(bytes);
  Qr_CopyPictureToClipboard(Main_WindowHandle, picture);
}

bool Main_OnBeautifyTabClick(ControlHandle control, uint32_t type) {
  if (type == EXT_RADIO) {
    if (control == Main_H(Main_LogoPlainRadio) || control == Main_H(Main_LogoRectRadio) ||
        control == Main_H(Main_LogoRoundRadio)) {
      const std::string logo = BoxText(Main_H(Main_LogoPathEdit));
      if (!logo.empty() && PathFileExistsA(logo.c_str())) Main_MarkPreviewDirty();
      return true;
    }
    if (control == Main_H(Main_ForeColorRadio) || control == Main_H(Main_ForePictureRadio)) {
      ShowFillChoice(Main_ForePictureRadio, Main_H(Main_ForePictureEdit),
                     Main_H(Main_ForeBrowseButton), Main_H(Main_ForeColorSwatch),
                     Main_ForeColorRadio);
      Main_MarkPreviewDirty();
      return true;
    }
    if (control == Main_H(Main_BackColorRadio) || control == Main_H(Main_BackPictureRadio)) {
      ShowFillChoice(Main_BackPictureRadio, Main_H(Main_BackPictureEdit),
                     Main_H(Main_BackBrowseButton), Main_H(Main_BackColorSwatch),
                     Main_BackColorRadio);
      Main_MarkPreviewDirty();
      return true;
    }
    return false;
  }
  if (type == EXT_BUTTON) {
    const std::pair<ControlHandle, ControlHandle> browse[] = {
        {Main_H(Main_LogoBrowseButton), Main_H(Main_LogoPathEdit)},
        {Main_H(Main_ForeBrowseButton), Main_H(Main_ForePictureEdit)},
        {Main_H(Main_BackBrowseButton), Main_H(Main_BackPictureEdit)},
    };
    for (const auto& [button, edit] : browse) {
      if (control != button) continue;
      BrowseInto(edit);
      return true;
    }
    return false;
  }
  if (type == EXT_LABEL &&
      (control == Main_H(Main_ForeColorSwatch) || control == Main_H(Main_BackColorSwatch))) {
    ChooseSwatchColour(control);
    return true;
  }
  return false;
}
