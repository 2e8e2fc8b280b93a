// Program entry, the silent update check and the main window's start.
#include "main_startup.h"

#include <shlwapi.h>

#include <cstdlib>

#include "ex_startup.h"
#include "ex_util.h"
#include "main_globals.h"
#include "main_preview.h"
#include "main_window.h"
#include "qr_encoder_library.h"

namespace {

// A preview thread that did not end at WM_CLOSE may still read the controls: they are
// then left to the end of the process.
void DestroyGlobalsAtExit() {
  if (Main_PreviewStopped) Main_DestroyGlobals();
}

}  // namespace

int Main_Run() {
  Main_CreateGlobals();
  Ex_Startup();
  const int code = static_cast<int>(Main_Startup());
  // Released here, not from an atexit hook: the classes' slot tables are statics made
  // while the window is built, after such a hook would have been registered, and so
  // destroyed before it ran.
  DestroyGlobalsAtExit();
  return code;
}

std::string Main_ProgramFolder() { return Qr_ProgramFolder(); }

char* Main_ResourcePath(const char* relative) {
  const std::string path = Main_ProgramFolder() + "\\" + (relative ? relative : "");
  return Ex_NewText(path.c_str());
}

ByteArray Main_ReadFileBytes(const char* path) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  ByteArray bytes = nullptr;
  LARGE_INTEGER size = {};
  if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < 0x7FFFFFFF) {
    bytes = Ex_NewBytes(nullptr, static_cast<uint32_t>(size.QuadPart));
    DWORD read = 0;
    if (!bytes || !ReadFile(file, bytes->data, bytes->length, &read, nullptr) ||
        read != bytes->length) {
      Ex_FreeBytes(bytes);
    }
  }
  CloseHandle(file);
  return bytes;
}

bool Main_StartUpdater() {
  // The application name is the full path and the command line quotes it, so
  // that a folder with spaces ("C:\Program Files\...") neither starts a
  // program planted on a shorter path nor hands the updater the rest of the
  // path as its first argument.
  const std::string updater = Main_ProgramFolder() + "\\Vendra.exe";
  std::string command = "\"" + updater + "\" -h";
  STARTUPINFOA startup = {};
  GetStartupInfoA(&startup);
  startup.cb = sizeof startup;
  startup.dwFlags |= STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(updater.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

bool Main_UpdatePending() {
  const std::string list = Main_ProgramFolder() + "\\Updata\\Vendralist.dat";
  return PathFileExistsA(list.c_str()) != FALSE;
}

HWND Main_OpenWindow() {
  HWND window = Ex_CreateHostWindow({.caption = "Tavenor", .width = 680, .height = 475});
  if (!window) return nullptr;
  Main_WindowHandle = window;
  Main_Running = 1;
  Main_PreviewStopped = !Main_StartPreviewThread();
  Main_BuildWindow();
  return window;
}

uint32_t Main_Startup() {
  const bool updaterStarted = Main_StartUpdater();
  // The updater applies a pending update and starts the program again. Only
  // then may the program end here: without an updater nothing would ever
  // apply the list, and every start would end at once.
  if (updaterStarted && Main_UpdatePending()) return 0;

  // The network decode creates its automation object by name: COM in a
  // single-threaded apartment on the window's thread.
  const HRESULT ole = OleInitialize(nullptr);
  if (Main_OpenWindow()) Ex_RunMessageLoop();
  if (SUCCEEDED(ole)) OleUninitialize();
  return 0;
}
