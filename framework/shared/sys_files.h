// Folders and the shell: creating a folder path, the parent of a path and a
// ShellExecute wrapper.
#pragma once

#include <windows.h>

#include <string>

// Creates every missing folder of the path; a path that does not end with "\"
// is a file path and its folder is created (in the older form of the
// framework prefix by prefix: each one that is no folder yet is made).
void Sys_MakeFolderPath(const std::string& path);
// The running program's full path; "" when Windows cannot give it whole.
std::string Sys_GetOwnPath();
// The path without its last component (a trailing "\" only is dropped).
std::string Sys_GetParentFolder(const std::string& path);

// The shell call that Sys_ShellExecute makes; a test program may point it at
// a recorder, so that no elevation prompt is ever shown.
using Sys_ShellExecuteFn = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
extern Sys_ShellExecuteFn Sys_ShellExecuteFunction;
// True when the shell's result is greater than 32. An empty verb is the default verb
// ("open" in the older form of the framework).
bool Sys_ShellExecute(const std::string& file, const std::string& parameters,
                      const std::string& verb, int show = SW_SHOWNORMAL);
