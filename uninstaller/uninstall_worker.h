// The uninstaller's worker: deletes the listed files and folders, the
// autostart value and the uninstall registration, the start-menu folder and
// the shortcuts, then the install folder when no file is left in it.
#pragma once

#include <windows.h>

#include <string>

#include "uninstall_plan.h"

// The thread procedure; its argument is the window that receives the
// progress and the end.
uint32_t __stdcall Uninstall_Worker(HWND window);

// The special folder's path with a trailing "\"; empty when Windows cannot
// say (an item under an unknown folder is skipped).
std::string Uninstall_SpecialFolder(int csidl);

// The folder walk over the Windows file system: reparse points (junctions,
// symbolic links) are links.
class Uninstall_WindowsFiles : public Uninstall_FileSystem {
 public:
  Uninstall_Kind KindOf(const std::string& path) override;
  bool List(const std::string& folder, std::vector<Uninstall_DirEntry>* entries) override;
  bool RemoveFile(const std::string& path) override;
  bool RemoveFolder(const std::string& path) override;
};

// The shell call of the taskbar unpin: ShellExecuteExA without any error box
// (a verb that the system lacks must not stop the worker behind a dialog).
HINSTANCE WINAPI Uninstall_ShellExecuteQuietly(HWND window, LPCSTR verb, LPCSTR file,
                                               LPCSTR parameters, LPCSTR folder, INT show);
