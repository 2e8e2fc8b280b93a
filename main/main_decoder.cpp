/*
 * Turns a picture file into a report text by running the decoder library on it, copying each
 * symbol's details into a record and passing the records to the formatter. The getters take
 * nothing but a symbol index, so they depend on the preceding decode call and must run before the
 * library's memory is freed. Symbol texts are read as UTF-8 and go through UTF-16 to code page
 * 936. That conversion first tries the whole text and falls back to single characters when
 * something does not fit.
 */
#include "main_decoder.h"

#include <windows.h>

#include <climits>
#include <vector>

#include "ex_bind.h"
#include "main_startup.h"
#include "qr_decode_report.h"

namespace {

// A fixed code page, not the system's current one, so the converted bytes are the same on every
// machine.
constexpr UINT kAnsiCodePage = 936;

// The path is built once and kept in a static, so the pointer from c_str() stays valid for later
// calls.
const std::string& DecoderLibraryPath() {
  static const std::string path = Main_ProgramFolder() + "\\PsyQrDcd.dll";
  return path;
}

// A PsyQrDcd function bound at its first call.
#define PSYQRDCD_CALL(name, Signature, ...) \
  static Signature cell = nullptr;          \
  return Ex_BoundFunction(&cell, DecoderLibraryPath().c_str(), #name)(__VA_ARGS__)

int Dcd_DecodePictureFile(const char* path) {
  typedef int(WINAPI * Fn)(const char*);
  PSYQRDCD_CALL(DecodePictureFile, Fn, path);
}
int Dcd_GetDecodeVersion(int index) {
  typedef int(WINAPI * Fn)(int);
  PSYQRDCD_CALL(GetDecodeVersion, Fn, index);
}
int Dcd_GetDecodeLevel(int index) {
  typedef int(WINAPI * Fn)(int);
  PSYQRDCD_CALL(GetDecodeLevel, Fn, index);
}
int Dcd_GetConcatenationInfo(int index, int* position, int* parity) {
  typedef int(WINAPI * Fn)(int, int*, int*);
  PSYQRDCD_CALL(GetConcatenationInfo, Fn, index, position, parity);
}
const char* Dcd_GetDecodeDataString(int index) {
  typedef const char*(WINAPI * Fn)(int);
  PSYQRDCD_CALL(GetDecodeDataString, Fn, index);
}
int Dcd_FreeAllocateMemory() {
  typedef int(WINAPI * Fn)();
  PSYQRDCD_CALL(FreeAllocateMemory, Fn);
}

int WINAPI Bound_WideCharToMultiByte(UINT codePage, DWORD flags, const wchar_t* wide,
                                     int wideLength, char* out, int outLength,
                                     const char* defaultChar, BOOL* usedDefault) {
  typedef int(WINAPI * Fn)(UINT, DWORD, const wchar_t*, int, char*, int, const char*, BOOL*);
  static Fn cell = nullptr;
  return Ex_BoundFunction(&cell, "kernel32", "WideCharToMultiByte")(
      codePage, flags, wide, wideLength, out, outLength, defaultChar, usedDefault);
}

// One conversion to the code page; false when a character had no form in it (the
// default character was used) or the call failed.
bool ConvertExactly(const wchar_t* wide, int n, std::string* out) {
  static const char kQuestion[] = "?";
  BOOL used = FALSE;
  // The first call only measures: no buffer, length 0. WC_NO_BEST_FIT_CHARS stops Windows from
  // substituting similar-looking characters, which would hide a loss from the test of the used
  // flag.
  const int size = Bound_WideCharToMultiByte(kAnsiCodePage, WC_NO_BEST_FIT_CHARS, wide, n, nullptr,
                                             0, kQuestion, &used);
  if (size <= 0 || used) return false;
  std::string bytes(static_cast<size_t>(size), '\0');
  // The bytes are appended only after this check, so a failed conversion leaves *out as it was.
  // The character loop in Qr_WideToAnsi relies on that.
  if (Bound_WideCharToMultiByte(kAnsiCodePage, WC_NO_BEST_FIT_CHARS, wide, n, &bytes[0], size,
                                kQuestion, &used) != size ||
      used)
    return false;
  *out += bytes;
  return true;
}

}  // namespace

std::wstring Qr_Utf8ToWide(const std::string& utf8) {
  // The Windows call takes an int length and fails on 0, so both cases are answered here with an
  // empty text.
  if (utf8.empty() || utf8.size() > INT_MAX) return std::wstring();
  const int n = static_cast<int>(utf8.size());
  const int wn = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), n, nullptr, 0);
  if (wn <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(wn), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), n, &wide[0], wn);
  return wide;
}

std::string Qr_WideToAnsi(const std::wstring& wide) {
  std::string out;
  if (wide.empty() || wide.size() > INT_MAX) return out;
  if (ConvertExactly(wide.data(), static_cast<int>(wide.size()), &out)) return out;
  // Some character has no form in the code page: convert character by character
  // (a surrogate pair together), each one without a form as one "?".
  out.clear();
  // For example "A😀B" is four UTF-16 units: "A" is converted alone, the pair advances i by 2 and
  // gives one "?", then "B" follows, which makes "A?B". An unpaired surrogate is taken as a single
  // unit.
  for (size_t i = 0; i < wide.size();) {
    size_t len = 1;
    if (wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
        wide[i + 1] <= 0xDFFF)
      len = 2;
    if (!ConvertExactly(wide.data() + i, static_cast<int>(len), &out)) out += '?';
    i += len;
  }
  return out;
}

std::string Qr_Utf8ToAnsi(const std::string& utf8) { return Qr_WideToAnsi(Qr_Utf8ToWide(utf8)); }

std::string Qr_DecodeToText(const std::string& path) {
  const int count = Dcd_DecodePictureFile(path.c_str());
  // Zero and negative results are not counts of symbols; they go to the result text as they are.
  if (count < 1) return Qr_DecodeResultText(count);
  std::vector<Qr_DecodedSymbol> symbols;
  for (int i = 0; i < count; ++i) {
    // The reference is valid only until the next emplace_back, so it is not kept beyond this pass.
    Qr_DecodedSymbol& s = symbols.emplace_back();
    s.version = Dcd_GetDecodeVersion(i);
    s.level = Dcd_GetDecodeLevel(i);
    int position = 0, parity = 0;
    s.sequenceSize = Dcd_GetConcatenationInfo(i, &position, &parity);
    s.sequencePosition = position;
    s.parity = parity;
    const char* data = Dcd_GetDecodeDataString(i);
    // The text is copied into the record here, since the library's memory is released after the
    // loop. A null pointer gives an empty text.
    s.text = Qr_Utf8ToAnsi(data ? std::string(data) : std::string());
  }
  Dcd_FreeAllocateMemory();
  return Qr_FormatDecodeReport(symbols);
}
