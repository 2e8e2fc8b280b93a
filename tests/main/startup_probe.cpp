// Stands in for a program that Tavenor.exe may start (the updater, or a
// program planted on a shorter path): it appends its command line to
// <its own name>.log beside itself and ends.
#include <windows.h>

#include <fstream>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char module[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  std::string log = module;
  log = log.substr(0, log.rfind('.')) + ".log";
  std::ofstream(log, std::ios::app) << GetCommandLineA() << '\n';
  return 0;
}
