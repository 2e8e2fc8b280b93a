#include "main_dialogs.h"

#include <commdlg.h>

#include "qr_file_dialog.h"

namespace {

constexpr char kSaveTitle[] = "保存到:";
constexpr char kOpenTitle[] = "请选择图片文件";
// The file-name buffer of both dialogs.
constexpr DWORD kNameBuffer = 255;
// The record of the dialogs without the places bar's members.
constexpr DWORD kOpenFileNameSize = 76;
constexpr COLORREF kCustomColour = 0xFFFFFF;
constexpr int kCustomColours = 16;

OPENFILENAMEA FileDialogRecord(HWND owner, const char* title, const std::string& filter, char* name,
                               DWORD flags) {
  OPENFILENAMEA o{};
  o.lStructSize = kOpenFileNameSize;
  o.hwndOwner = owner;
  o.lpstrFilter = filter.c_str();
  o.nFilterIndex = 1;
  o.lpstrFile = name;
  o.nMaxFile = kNameBuffer;
  o.lpstrTitle = title;
  o.Flags = flags;
  return o;
}

}  // namespace

bool Main_ShowSaveDialog(HWND owner, const char* title, const char* filter, std::string& path) {
  const std::string filters = Qr_DialogFilter(filter);
  char name[kNameBuffer + 1] = {};
  OPENFILENAMEA o = FileDialogRecord(owner, title ? title : kSaveTitle, filters, name,
                                     OFN_OVERWRITEPROMPT | OFN_EXPLORER);
  // With a default extension the dialog puts the chosen filter's extension on a name
  // typed without one before it asks whether to replace an existing file. Its text
  // goes without the dot.
  const std::string first = Qr_FilterExtension(filter, 1);
  const std::string defaultExtension = first.size() > 1 ? first.substr(1) : std::string();
  if (!defaultExtension.empty()) o.lpstrDefExt = defaultExtension.c_str();
  if (!GetSaveFileNameA(&o)) return false;
  name[kNameBuffer] = '\0';
  path = Qr_SaveFileName(name, Qr_FilterExtension(filter, static_cast<int>(o.nFilterIndex)));
  return true;
}

bool Main_ShowOpenDialog(HWND owner, const char* title, const char* filter, std::string& path) {
  const std::string filters = Qr_DialogFilter(filter);
  char name[kNameBuffer + 1] = {};
  OPENFILENAMEA o =
      FileDialogRecord(owner, title ? title : kOpenTitle, filters, name, OFN_EXPLORER);
  if (!GetOpenFileNameA(&o)) return false;
  name[kNameBuffer] = '\0';
  path = name;
  return true;
}

int32_t Main_ShowColorDialog(HWND owner, uint32_t start) {
  COLORREF custom[kCustomColours];
  for (COLORREF& c : custom) c = kCustomColour;
  CHOOSECOLORA c{};
  c.lStructSize = sizeof c;
  c.hwndOwner = owner;
  c.rgbResult = start;
  c.lpCustColors = custom;
  c.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (!ChooseColorA(&c)) return -1;
  return static_cast<int32_t>(c.rgbResult);
}
