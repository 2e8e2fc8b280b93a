/*
 * Runs a save as a chain of encoding, rendering, picture encoding and writing, where the first
 * step that fails decides the result. The target path is not touched until the finished bytes are
 * on disk under a temporary name.
 */
#include "qr_save.h"

#include <windows.h>

#include "qr_file_dialog.h"
#include "qr_picture.h"

namespace {

constexpr char kTempPrefix[] = "tav";

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return ".";
  // A root keeps its slash: "C:\a.bmp" gives "C:\", since "C:" alone would mean the current folder
  // of that drive.
  if (slash == 0 || path[slash - 1] == ':') return path.substr(0, slash + 1);  // a root
  return path.substr(0, slash);
}

bool WriteAll(const char* path, const std::vector<uint8_t>& bytes) {
  HANDLE file =
      CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  // The call stands left of && so that it runs even after a failed write; CloseHandle below does
  // the same, so the handle is closed on every path.
  ok = FlushFileBuffers(file) && ok;
  return CloseHandle(file) && ok;
}

}  // namespace

bool Qr_WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (path.empty() || bytes.empty()) return false;
  char temp[MAX_PATH] = {};
  // The temporary file lies in the target's folder, so that the move is a rename.
  if (!GetTempFileNameA(FolderOf(path).c_str(), kTempPrefix, 0, temp)) return false;
  if (WriteAll(temp, bytes) &&
      MoveFileExA(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  // GetTempFileNameA has already created the file, so it is removed whether the write or the move
  // failed.
  DeleteFileA(temp);
  return false;
}

Qr_SaveResult Qr_SavePicture(Qr_EncoderLibrary& encoder, const Qr_SaveRequest& r) {
  const std::vector<uint8_t> symbolBmp = encoder.EncodeToBmp(r.payload, r.level);
  // Every empty result of the encoder is reported as a text that is too long.
  if (symbolBmp.empty()) return Qr_SaveResult::TooLong;
  const auto symbol = Qr_SymbolFromBmp(symbolBmp);
  if (!symbol) return Qr_SaveResult::RenderFailed;
  Qr_Bitmap picture(Qr_RenderForSave(*symbol, r.size, r.decoration, r.logo));
  if (!picture) return Qr_SaveResult::RenderFailed;
  const std::vector<uint8_t> bytes =
      Qr_EncodePicture(picture.Get(), Qr_IsBmpPath(r.path) ? Qr_FormatBmp : Qr_FormatJpeg);
  if (bytes.empty()) return Qr_SaveResult::RenderFailed;
  return Qr_WriteFileReplacing(r.path, bytes) ? Qr_SaveResult::Saved : Qr_SaveResult::WriteFailed;
}

const char* Qr_SaveResultText(Qr_SaveResult result) {
  switch (result) {
    case Qr_SaveResult::TooLong:
      return "二维码内容过长，未保存。";
    case Qr_SaveResult::RenderFailed:
      return "无法生成图片，未保存。";
    case Qr_SaveResult::WriteFailed:
      return "无法写入文件。";
    case Qr_SaveResult::Saved:
      break;
  }
  return "";
}
