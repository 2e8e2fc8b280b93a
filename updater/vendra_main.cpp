// The updater program: framework start-up, then the updater's own start-up.
#include <windows.h>

#include "ex_startup.h"
#include "sys_files.h"
#include "update_main.h"
#include "update_wizard.h"

#ifdef VENDRA_TEST_VARIANT
#include <fstream>

#include "sys_files.h"

namespace {

// The test variant records what it would ask the shell, next to itself, so
// that no elevation prompt ever appears in a test run.
HINSTANCE WINAPI RecordShellExecute(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR,
                                    INT show) {
  std::string log = Sys_GetOwnPath();
  log = log.substr(0, log.rfind('\\') + 1) + "shell.log";
  std::ofstream(log, std::ios::app)
      << (verb ? verb : "") << '|' << file << '|' << parameters << '|' << show << '\n';
  return reinterpret_cast<HINSTANCE>(42);
}

}  // namespace
#endif

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
#ifdef VENDRA_TEST_VARIANT
  Sys_ShellExecuteFunction = &RecordShellExecute;
#endif
  Update_CreateGlobals();
  Ex_Startup();
  Update_Startup();
  Update_DestroyGlobals();
  return 0;
}
