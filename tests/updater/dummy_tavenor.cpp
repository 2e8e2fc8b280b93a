// A stand-in for the main program in the updater's end-to-end tests: it logs
// its command line next to itself and waits, bounded, to be ended.
#include <windows.h>

#include <fstream>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char module[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  std::string log = module;
  log = log.substr(0, log.rfind('\\') + 1) + "dummy.log";
  std::ofstream(log, std::ios::app) << GetCommandLineA() << '\n';
  Sleep(60000);
  return 0;
}
