#include "uninstall_worker.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstdlib>

#include "ex_startup.h"
#include "sys_files.h"
#include "sys_registry.h"
#include "uninstall_window.h"

namespace {

constexpr char kRunValue[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\Tavenor";
constexpr char kRegistrationKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tavenor\\";
constexpr char kShortcut[] = "Tavenor.lnk";

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

std::string Uninstall_SpecialFolder(int csidl) {
  char buffer[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathA(nullptr, buffer, csidl, FALSE) || !buffer[0]) return std::string();
  std::string folder = buffer;
  if (folder.back() != '\\') folder += '\\';
  return folder;
}

Uninstall_Kind Uninstall_WindowsFiles::KindOf(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Uninstall_Kind::kMissing;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return Uninstall_Kind::kLink;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Uninstall_Kind::kFolder;
  return Uninstall_Kind::kFile;
}

bool Uninstall_WindowsFiles::List(const std::string& folder,
                                  std::vector<Uninstall_DirEntry>* entries) {
  entries->clear();
  WIN32_FIND_DATAA found = {};
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    const DWORD a = found.dwFileAttributes;
    Uninstall_DirEntry entry{name, Uninstall_Kind::kFile, false};
    if (a & FILE_ATTRIBUTE_REPARSE_POINT) {
      entry.kind = Uninstall_Kind::kLink;
      entry.folderLink = (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
    } else if (a & FILE_ATTRIBUTE_DIRECTORY) {
      entry.kind = Uninstall_Kind::kFolder;
    }
    entries->push_back(entry);
  } while (FindNextFileA(search, &found));
  const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
  FindClose(search);
  return complete;
}

bool Uninstall_WindowsFiles::RemoveFile(const std::string& path) {
  return DeleteFileA(path.c_str()) != 0;
}

bool Uninstall_WindowsFiles::RemoveFolder(const std::string& path) {
  return RemoveDirectoryA(path.c_str()) != 0;
}

HINSTANCE WINAPI Uninstall_ShellExecuteQuietly(HWND window, LPCSTR verb, LPCSTR file,
                                               LPCSTR parameters, LPCSTR folder, INT show) {
  SHELLEXECUTEINFOA info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.hwnd = window;
  info.lpVerb = verb;
  info.lpFile = file;
  info.lpParameters = parameters;
  info.lpDirectory = folder;
  info.nShow = show;
  ShellExecuteExA(&info);
  return info.hInstApp;
}

uint32_t __stdcall Uninstall_Worker(HWND window) {
  Uninstall_WindowsFiles files;
  const std::string& folder = Uninstall_InstallFolder;
  // Each progress value goes out before the entry it counts is deleted.
  for (const Uninstall_Step& step : Uninstall_PlanSteps(Uninstall_List)) {
    SendMessageW(window, UNM_PROGRESS, 0, step.progress);
    if (step.path.empty()) continue;
    if (step.folder) {
      Uninstall_DeleteTree(files, folder + step.path);
    } else if (files.KindOf(folder + step.path) != Uninstall_Kind::kFolder) {
      DeleteFileA((folder + step.path).c_str());
    }
  }

  Uninstall_DeleteRegistryEntry(SYS_ROOT_LOCAL_MACHINE, kRunValue);
  Uninstall_DeleteRegistryEntry(SYS_ROOT_LOCAL_MACHINE, kRegistrationKey);

  const std::string programs = Uninstall_SpecialFolder(CSIDL_COMMON_PROGRAMS);
  if (!programs.empty()) Uninstall_DeleteTree(files, programs + "Tavenor");

  const std::string desktop = Uninstall_SpecialFolder(CSIDL_DESKTOPDIRECTORY);
  if (Ex_GetOsMajorVersion() <= 5) {
    const std::string appData = Environment("APPDATA");
    if (!appData.empty()) {
      DeleteFileA((appData + "\\Microsoft\\Internet Explorer\\Quick Launch\\" + kShortcut).c_str());
    }
  } else if (!desktop.empty() && Exists(desktop + kShortcut)) {
    // The pin goes before the shortcut it belongs to.
    Sys_ShellExecute(desktop + kShortcut, "", "taskbarunpin", SW_HIDE);
  }
  if (!desktop.empty()) DeleteFileA((desktop + kShortcut).c_str());

  Sleep(200);
  if (Uninstall_FolderHasNoFiles(files, folder)) Uninstall_DeleteTree(files, folder);
  SendMessageW(window, UNM_FINISHED, 0, 0);
  return 0;
}
