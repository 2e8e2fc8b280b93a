#include "qr_encoder_library.h"

#include "ex_bind.h"
#include "ex_util.h"
#include "qr_payload.h"
#include "qr_symbol.h"
#include "sys_files.h"

namespace {

constexpr char kEncoderFile[] = "TavenorEcd.dll";
// Version 0: the smallest that holds the text; 1: a larger one may be taken for the
// level; mask -1: the encoder chooses; length -1: the text ends at its NUL.
constexpr int kAutomaticVersion = 0;
constexpr int kAllowLarger = 1;
constexpr int kAutomaticMask = -1;
constexpr int kUpToNul = -1;

}  // namespace

std::string Qr_ProgramFolder() {
  const std::string folder = Sys_GetOwnPath();
  const size_t slash = folder.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
}

std::string Qr_AnsiToUtf8(const std::string& ansi) {
  ByteArray wide = Ex_TextToWide(ansi.c_str(), CP_ACP);
  char* utf8 = Ex_WideToText(wide, CP_UTF8);
  std::string out = utf8 ? utf8 : "";
  Ex_FreeText(utf8);
  Ex_FreeBytes(wide);
  return out;
}

Qr_EncoderLibrary::Qr_EncoderLibrary(std::string folder)
    : path_(std::move(folder) + "\\" + kEncoderFile) {}

void Qr_EncoderLibrary::Bind() {
  // Either thread may encode first; both functions are bound once.
  std::call_once(bound_, [this] {
    encode_ = reinterpret_cast<EncodeFn>(
        reinterpret_cast<void*>(Ex_BindFunction(nullptr, path_.c_str(), "TavenorEcd")));
    free_ = reinterpret_cast<FreeFn>(
        reinterpret_cast<void*>(Ex_BindFunction(nullptr, path_.c_str(), "TavenorFreeBin")));
  });
}

std::vector<uint8_t> Qr_EncoderLibrary::EncodeToBmp(const std::string& utf8Payload, int level) {
  Bind();
  const std::string text = Qr_EncoderText(utf8Payload);
  HGLOBAL block =
      encode_(level, kAutomaticVersion, kAllowLarger, kAutomaticMask, text.c_str(), kUpToNul);
  if (!block) return {};
  std::vector<uint8_t> bmp;
  if (const void* p = GlobalLock(block)) {
    bmp = Qr_MakeSymbolBmp(static_cast<const uint8_t*>(p), GlobalSize(block));
    GlobalUnlock(block);
  }
  free_(block);
  return bmp;
}
