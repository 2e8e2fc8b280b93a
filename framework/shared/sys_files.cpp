#include "sys_files.h"

#include <imagehlp.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <vector>

Sys_ShellExecuteFn Sys_ShellExecuteFunction = &ShellExecuteA;

namespace {

std::string RemoveFileSpec(const std::string& path) {
  std::vector<char> copy(path.begin(), path.end());
  copy.push_back('\0');
  PathRemoveFileSpecA(copy.data());
  return std::string(copy.data());
}

}  // namespace

void Sys_MakeFolderPath(const std::string& path) {
  std::string folder = path;
  if (folder.empty() || folder.back() != '\\') folder = RemoveFileSpec(folder) + "\\";
  MakeSureDirectoryPathExists(folder.c_str());
}

std::string Sys_GetParentFolder(const std::string& path) { return RemoveFileSpec(path); }

bool Sys_ShellExecute(const std::string& file, const std::string& parameters,
                      const std::string& verb, int show) {
  HINSTANCE result = Sys_ShellExecuteFunction(nullptr, verb.empty() ? nullptr : verb.c_str(),
                                              file.c_str(), parameters.c_str(), "", show);
  return static_cast<INT_PTR>(reinterpret_cast<INT_PTR>(result)) > 32;
}
