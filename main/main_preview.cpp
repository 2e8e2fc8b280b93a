// The preview's inputs, its rebuild and the preview thread.
#include "main_preview.h"

#include <shlwapi.h>

#include <string>

#include "ex_combox.h"
#include "ex_edit.h"
#include "ex_label.h"
#include "ex_picture.h"
#include "ex_radio.h"
#include "main_controls.h"
#include "main_globals.h"
#include "main_startup.h"
#include "qr_payload.h"
#include "qr_preview_thread.h"

namespace {

// Turns the window's current content and settings into the preview picture, on a thread that is
// started and stopped here. Handlers only set the dirty flag; the thread, bound to that same flag,
// then calls Rebuild, which reads the boxes, encodes the payload, renders it with the decoration
// and logo, and hands the bytes to the picture control. The reading functions also serve saving,
// so a saved file and the preview follow the same settings. The thread object is created at the
// first call and shared by start and stop.
Qr_PreviewThread& PreviewThread() {
  static Qr_PreviewThread thread(Main_PreviewDirty);
  return thread;
}

// A box's whole text, converted from the ANSI code page to UTF-8.
std::string Utf8Text(ControlHandle box) {
  // With EX_NONE the setter only reads. The returned text belongs to this function, which copies
  // it before freeing it; null counts as empty.
  char* text = Ex_Edit::SetText(box, EX_NONE, 0);
  const std::string utf8 = Qr_AnsiToUtf8(text ? text : "");
  Ex_FreeText(text);
  return utf8;
}

// The same in the ANSI code page, for paths.
std::string AnsiText(ControlHandle box) {
  char* text = Ex_Edit::SetText(box, EX_NONE, 0);
  const std::string ansi = text ? text : "";
  Ex_FreeText(text);
  return ansi;
}

// A radio that does not exist counts as unchecked.
bool Checked(Ex_RadioFields* radio) { return radio && radio->checked != 0; }

// Adapts the rebuild to the thread's callback form; the argument is unused and Start passes null
// for it.
void Rebuild(void*) { Qr_RebuildPreview(); }

}  // namespace

// Built at the first call, with the program folder of that moment; later calls share the same
// library.
Qr_EncoderLibrary& Main_Encoder() {
  static Qr_EncoderLibrary library(Main_ProgramFolder());
  return library;
}

std::string Main_ReadPayload() {
  // Only the current kind's boxes are read.
  Qr_PayloadFields f;
  switch (Main_CurrentKind) {
    case KindText:
      f.text = Utf8Text(Main_H(Main_TextEdit));
      break;
    case KindCard:
      f.cardName = Utf8Text(Main_H(Main_CardNameEdit));
      f.cardCompany = Utf8Text(Main_H(Main_CardCompanyEdit));
      f.cardTitle = Utf8Text(Main_H(Main_CardTitleEdit));
      f.cardPhone = Utf8Text(Main_H(Main_CardPhoneEdit));
      f.cardMobile = Utf8Text(Main_H(Main_CardMobileEdit));
      f.cardFax = Utf8Text(Main_H(Main_CardFaxEdit));
      f.cardEmail = Utf8Text(Main_H(Main_CardEmailEdit));
      f.cardHomePage = Utf8Text(Main_H(Main_CardHomePageEdit));
      f.cardAddress = Utf8Text(Main_H(Main_CardAddressEdit));
      f.cardNote = Utf8Text(Main_H(Main_CardNoteEdit));
      break;
    case KindUrl:
      f.url = Utf8Text(Main_H(Main_UrlEdit));
      break;
    case KindPhone:
      f.phone = Utf8Text(Main_H(Main_PhoneEdit));
      break;
    case KindSms:
      f.smsNumber = Utf8Text(Main_H(Main_SmsNumberEdit));
      f.smsText = Utf8Text(Main_H(Main_SmsTextEdit));
      break;
    case KindWifi:
      f.wifiEncryption = Ex_Combox::SetSelection(Main_H(Main_WifiEncryptionCombo), EX_NONE);
      f.wifiSsid = Utf8Text(Main_H(Main_WifiSsidEdit));
      f.wifiPassword = Utf8Text(Main_H(Main_WifiPasswordEdit));
      break;
    // An unknown kind leaves all fields at their defaults, and the payload is still built from
    // them.
    default:
      break;
  }
  return Qr_BuildPayload(Main_CurrentKind, f);
}

int Main_ReadLevel() {
  const int item = Ex_Combox::SetSelection(Main_H(Main_LevelCombo), EX_NONE);
  // Items count from 1 and levels from 0, so item 2 gives level 1. No selection, or an item
  // outside 1 to 4, gives level 3.
  return item >= 1 && item <= 4 ? item - 1 : 3;
}

Qr_Decoration Main_ReadDecoration() {
  Qr_Decoration d;
  d.foreColor = Ex_Label::SetBackColor(Main_H(Main_ForeColorSwatch), EX_NONE);
  d.backColor = Ex_Label::SetBackColor(Main_H(Main_BackColorSwatch), EX_NONE);
  // A picture path is filled in only while its radio is checked; otherwise it stays empty, even if
  // the box still holds text.
  if (Checked(Main_ForePictureRadio)) d.forePicture = AnsiText(Main_H(Main_ForePictureEdit));
  if (Checked(Main_BackPictureRadio)) d.backPicture = AnsiText(Main_H(Main_BackPictureEdit));
  // The plain radio is not asked: None is what remains when neither of the others is checked.
  d.frame = Checked(Main_LogoRoundRadio)  ? Qr_LogoFrame::Rounded
            : Checked(Main_LogoRectRadio) ? Qr_LogoFrame::Rectangle
                                          : Qr_LogoFrame::None;
  // Back to the item's number, 1 to 4. Going through Main_ReadLevel turns a missing selection into
  // 4.
  d.levelItem = Main_ReadLevel() + 1;
  return d;
}

GpImage* Main_LogoForRendering() {
  const std::string path = AnsiText(Main_H(Main_LogoPathEdit));
  // The file is tested at each rendering, so a logo already loaded is left out once its file is
  // gone.
  if (path.empty() || !PathFileExistsA(path.c_str())) return nullptr;
  return Main_LogoImage.Copy();
}

void Qr_RebuildPreview() {
  const std::vector<uint8_t> symbol =
      Main_Encoder().EncodeToBmp(Main_ReadPayload(), Main_ReadLevel());
  // Owns the copy and frees it on return, so it must outlive the rendering below.
  Ex_GdipOwned<GpImage> logo(Main_LogoForRendering());
  int size = 0;
  const std::vector<uint8_t> preview =
      symbol.empty() ? std::vector<uint8_t>()
                     : Qr_RenderPreview(symbol, Main_ReadDecoration(), logo.Get(), &size);
  // A failed rendering leaves the size of the last good one in place.
  if (size) Main_PreviewSize = size;
  ByteArray bytes = preview.empty()
                        ? nullptr
                        : Ex_NewBytes(preview.data(), static_cast<uint32_t>(preview.size()));
  // With no symbol or no rendering, null is passed in place of a picture. The call hands back the
  // earlier bytes, which are freed here along with the new block.
  ByteArray previous = Ex_SetPictureImage(Main_H(Main_PreviewPicture), bytes);
  Ex_FreeBytes(previous);
  Ex_FreeBytes(bytes);
}

bool Main_StartPreviewThread() { return PreviewThread().Start(&Rebuild, nullptr); }

// Several changes before the next poll set the same flag and so lead to a single rebuild.
void Main_MarkPreviewDirty() { Main_PreviewDirty = 1; }

// On false the thread may still be using the logo and the controls, so the caller must not release
// them.
bool Main_StopPreviewThread(DWORD timeout) { return PreviewThread().Stop(timeout); }
