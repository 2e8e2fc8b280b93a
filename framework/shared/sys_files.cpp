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
#ifdef EX_OLDER_FORM
  // Split at every "\": each prefix that is no folder yet is created.
  for (size_t slash = folder.find('\\'); slash != std::string::npos;
       slash = folder.find('\\', slash + 1)) {
    const std::string prefix = folder.substr(0, slash);
    if (prefix.empty() || prefix.back() == ':' || PathIsDirectoryA(prefix.c_str())) continue;
    CreateDirectoryA(prefix.c_str(), nullptr);
  }
#else
  MakeSureDirectoryPathExists(folder.c_str());
#endif
}

std::string Sys_GetParentFolder(const std::string& path) { return RemoveFileSpec(path); }

std::string Sys_GetOwnPath() {
  char module[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, module, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::string();
  return std::string(module, length);
}

bool Sys_ShellExecute(const std::string& file, const std::string& parameters,
                      const std::string& verb, int show) {
#ifdef EX_OLDER_FORM
  // The older form names the default verb.
  const char* defaultVerb = "open";
#else
  const char* defaultVerb = nullptr;
#endif
  HINSTANCE result = Sys_ShellExecuteFunction(nullptr, verb.empty() ? defaultVerb : verb.c_str(),
                                              file.c_str(), parameters.c_str(), "", show);
  return static_cast<INT_PTR>(reinterpret_cast<INT_PTR>(result)) > 32;
}
