// The input method's result string: length first, then the bytes.
#include "ex_edit_ime.h"

#include <imm.h>

std::string Ex_ReadImeResult(HWND window) {
  HIMC context = ImmGetContext(window);
  if (!context) return "";
  std::string result;
  const LONG length = ImmGetCompositionStringA(context, GCS_RESULTSTR, nullptr, 0);
  if (length > 0) {
    result.resize(static_cast<size_t>(length));
    ImmGetCompositionStringA(context, GCS_RESULTSTR, result.data(), static_cast<DWORD>(length));
  }
  ImmReleaseContext(window, context);
  return result;
}
