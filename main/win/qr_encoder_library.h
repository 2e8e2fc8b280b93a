// The encoder library TavenorEcd.dll, loaded by its full path from a folder (the
// program folder) at the first encoding and kept bound; a missing file or function
// shows the "DLL ERROR" message and ends the program. Its result becomes a SymbolBmp.
#pragma once

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// The folder of the running program, without a trailing backslash.
std::string Qr_ProgramFolder();

// A text of the ANSI code page in UTF-8 (through UTF-16); "" when it cannot be converted.
std::string Qr_AnsiToUtf8(const std::string& ansi);

class Qr_EncoderLibrary {
 public:
  // The library "TavenorEcd.dll" in `folder`; nothing is loaded before the first call.
  explicit Qr_EncoderLibrary(std::string folder);

  // The SymbolBmp of a UTF-8 payload at level 0 to 3 (L to H): automatic version (a
  // larger one allowed) and mask; an empty payload encodes the product's name. Empty
  // when the text does not fit a symbol at the level. Safe from any thread.
  std::vector<uint8_t> EncodeToBmp(const std::string& utf8Payload, int level);

 private:
  using EncodeFn = HGLOBAL(__stdcall*)(int level, int version, int autoExtend, int mask,
                                       const char* text, int length);
  using FreeFn = int(__stdcall*)(HGLOBAL block);

  void Bind();

  std::string path_;
  std::once_flag bound_;
  EncodeFn encode_ = nullptr;
  FreeFn free_ = nullptr;
};
