// A stand-in for PsyQrDcd.dll in the tests' scratch program folders: its answers
// come from "fake_answers.txt" beside it, and every call it receives is appended
// to "fake_calls.log" there, so that a test sets exactly what the decoder reports
// and sees how the program asked.
//
// fake_answers.txt, one item a line:
//   count <n>                                   what DecodePictureFile returns
//   symbol <version> <level> <size> <position> <parity> <text>
// <text> is the data's UTF-8 bytes in hexadecimal ("" for none), or "null" for a
// null pointer. With FAKE_WITHOUT_FREE the library lacks FreeAllocateMemory.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Symbol {
  int version = 0, level = 0, size = 0, position = 0, parity = 0;
  bool null = false;
  std::string text;
};

HMODULE g_module = nullptr;
std::vector<Symbol> g_symbols;

std::string Beside(const char* name) {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(g_module, path, MAX_PATH);
  std::string folder(path, n);
  return folder.substr(0, folder.find_last_of('\\') + 1) + name;
}

void Log(const std::string& line) {
  std::ofstream(Beside("fake_calls.log"), std::ios::app | std::ios::binary) << line << "\n";
}

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16));
  return bytes;
}

const Symbol* At(int i) {
  return i >= 0 && static_cast<size_t>(i) < g_symbols.size() ? &g_symbols[i] : nullptr;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}

extern "C" int __stdcall DecodePictureFile(const char* path) {
  Log(std::string("DecodePictureFile ") + (path ? path : "(null)"));
  g_symbols.clear();
  int count = 0;
  std::ifstream answers(Beside("fake_answers.txt"));
  std::string line;
  while (std::getline(answers, line)) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "count") {
      in >> count;
    } else if (word == "symbol") {
      Symbol s;
      std::string text;
      in >> s.version >> s.level >> s.size >> s.position >> s.parity >> text;
      s.null = text == "null";
      s.text = s.null ? std::string() : FromHex(text == "\"\"" ? std::string() : text);
      g_symbols.push_back(s);
    }
  }
  return count;
}

extern "C" int __stdcall GetDecodeVersion(int i) {
  Log("GetDecodeVersion " + std::to_string(i));
  return At(i) ? At(i)->version : 0;
}

extern "C" int __stdcall GetDecodeLevel(int i) {
  Log("GetDecodeLevel " + std::to_string(i));
  return At(i) ? At(i)->level : 0;
}

extern "C" int __stdcall GetConcatenationInfo(int i, int* position, int* parity) {
  Log("GetConcatenationInfo " + std::to_string(i));
  const Symbol* s = At(i);
  if (s && s->size > 0) {
    *position = s->position;
    *parity = s->parity;
  }
  return s ? s->size : 0;
}

extern "C" const char* __stdcall GetDecodeDataString(int i) {
  Log("GetDecodeDataString " + std::to_string(i));
  const Symbol* s = At(i);
  if (!s) return "";
  return s->null ? nullptr : s->text.c_str();
}

#ifndef FAKE_WITHOUT_FREE
extern "C" int __stdcall FreeAllocateMemory() {
  Log("FreeAllocateMemory");
  return static_cast<int>(g_symbols.size());
}
#endif
