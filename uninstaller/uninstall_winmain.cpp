// The uninstaller program: its global objects, the framework start-up, then
// its own start-up.
#include <windows.h>

#include "ex_startup.h"
#include "sys_files.h"
#include "uninstall_main.h"
#include "uninstall_window.h"
#include "uninstall_worker.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  Sys_ShellExecuteFunction = &Uninstall_ShellExecuteQuietly;
  Uninstall_CreateGlobals();
  Ex_Startup();
  Uninstall_Startup();
  Uninstall_DestroyGlobals();
  return 0;
}
