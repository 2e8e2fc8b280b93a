// The decode tab: picture source, browsing and decoding.
#include <windows.h>

#include <string>

#include "ex_control.h"
#include "ex_edit.h"
#include "ex_picture.h"
#include "ex_radio.h"
#include "ex_scope.h"
#include "main_actions.h"
#include "main_controls.h"
#include "main_decoder.h"
#include "main_dialogs.h"
#include "main_globals.h"
#include "main_http.h"
#include "main_startup.h"
#include "main_temp_file.h"
#include "qr_decode_report.h"
#include "qr_file_dialog.h"

namespace {

bool g_decoding = false;
bool g_closeWhileDecoding = false;

bool Checked(Ex_RadioFields* radio) { return radio && radio->checked != 0; }

std::string BoxText(ControlHandle box) {
  char* text = Ex_Edit::SetText(box, EX_NONE, 0);
  const std::string copy = text ? text : "";
  Ex_FreeText(text);
  return copy;
}

void SetBoxText(ControlHandle box, const std::string& text) {
  char* previous = Ex_Edit::SetText(box, Ex_Given(text.c_str()), 0);
  Ex_FreeText(previous);
}

void ShowPicture(ByteArray bytes) {
  ByteArray copy = Ex_SetPictureImage(Main_H(Main_PreviewPicture), bytes);
  Ex_FreeBytes(copy);
}

// The bytes of the picture that the preview holds.
std::string PreviewBytes() {
  ByteArray held = Ex_Picture::SetImage(Main_H(Main_PreviewPicture), EX_NONE, EX_NONE, EX_NONE,
                                        EX_NONE, EX_NONE);
  const std::string bytes(reinterpret_cast<const char*>(Ex_GetByteArrayData(held)),
                          Ex_BytesLength(held));
  Ex_FreeBytes(held);
  return bytes;
}

// Clicks and keys that reached the window while it was busy are dropped: the
// user saw a busy window, and they must not start a second decoding afterwards.
void DropQueuedInput() {
  MSG message;
  while (PeekMessageW(&message, Main_WindowHandle, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
  }
  while (PeekMessageW(&message, Main_WindowHandle, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
  }
}

// The picture of the chosen source into the temporary file: 0, or the code of
// the result text that says why there is none.
int WritePicture(const std::string& temp) {
  if (Checked(Main_SourceLocalRadio)) {
    return Main_CopyToTempFile(BoxText(Main_H(Main_DecodePathEdit)), temp);
  }
  if (Checked(Main_SourceNetworkRadio)) {
    // The preview shows what came, nothing when the download failed; the decoder
    // then gets an empty file.
    const std::string body = Main_HttpRequest(BoxText(Main_H(Main_DecodePathEdit)));
    ByteArray bytes = Ex_NewBytes(body.data(), static_cast<uint32_t>(body.size()));
    ShowPicture(bytes);
    Ex_FreeBytes(bytes);
    return Main_WriteTempFile(temp, PreviewBytes());
  }
  return Main_WriteTempFile(temp, PreviewBytes());
}

}  // namespace

bool Main_DecodeInProgress() { return g_decoding; }

void Main_CloseAfterDecoding() { g_closeWhileDecoding = true; }

void Main_DecodeAction() {
  if (g_decoding) return;
  g_decoding = true;
  Ex_ScopeExit finished([] {
    g_decoding = false;
    DropQueuedInput();
    if (g_closeWhileDecoding) {
      g_closeWhileDecoding = false;
      PostMessageW(Main_WindowHandle, WM_CLOSE, 0, 0);
    }
  });
  const ControlHandle result = Main_H(Main_DecodeResultEdit);
  SetBoxText(result, "");
  // A file left by an earlier run is never decoded as this picture.
  const std::string temp = Main_DecodeTempPath();
  Main_DeleteTempFile(temp);
  const int failure = WritePicture(temp);
  const std::string text = failure != 0 ? Qr_DecodeResultText(failure) : Qr_DecodeToText(temp);
  Main_DeleteTempFile(temp);
  SetBoxText(result, text);
}

bool Main_OnDecodeTabClick(ControlHandle control, uint32_t type) {
  const ControlHandle path = Main_H(Main_DecodePathEdit);
  const ControlHandle browse = Main_H(Main_DecodeBrowseButton);
  if (type == EXT_RADIO) {
    const bool local = control == Main_H(Main_SourceLocalRadio);
    const bool network = control == Main_H(Main_SourceNetworkRadio);
    const bool preview = control == Main_H(Main_SourcePreviewRadio);
    if (!local && !network && !preview) return false;
    SetBoxText(path, "");
    Ex_Control::SetVisible(browse, Ex_Given(local ? 1u : 0u));
    Ex_Control::SetDisabled(path, Ex_Given(preview ? 1u : 0u));
    if (network) SetBoxText(path, "http://");
    return true;
  }
  if (type == EXT_BUTTON && control == browse) {
    std::string chosen;
    if (Main_ShowOpenDialog(Main_WindowHandle, nullptr, Qr_OpenPictureFilter, chosen)) {
      SetBoxText(path, chosen);
      ByteArray bytes = Main_ReadFileBytes(chosen.c_str());
      ShowPicture(bytes);
      Ex_FreeBytes(bytes);
    }
    return true;
  }
  return false;
}
