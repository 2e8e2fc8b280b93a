// Registry values by one path text ("key path\value name") under a numbered
// root, in the 64-bit view when this 32-bit program runs on 64-bit Windows
// (in the older form of the framework: in the view a 32-bit program sees by
// default, without the 64-bit view and the WOW64 switches).
// A path that ends with "\" names the key itself (its default value, or the
// key for deleting); a path without "\" is a key with its default value.
#pragma once

#include <windows.h>

#include <string>

enum Sys_Root : int {
  SYS_ROOT_CLASSES_ROOT = 1,
  SYS_ROOT_CURRENT_CONFIG = 2,
  SYS_ROOT_CURRENT_USER = 3,
  SYS_ROOT_LOCAL_MACHINE = 4,
  SYS_ROOT_USERS = 5,
};

// Any other index is an internal error.
HKEY Sys_GetRootKey(int root);
// Returns the value name and cuts the path to the key path; for a path that
// ends with "\" sets the key flag and returns an empty name.
std::string Sys_SplitRegistryPath(std::string& path, bool* keyFlag);

// The raw bytes of a value; empty on any failure.
std::string Sys_QueryRegistryValue(int root, const std::string& path);
// The value's bytes up to the first NUL.
std::string Sys_ReadRegistryText(int root, const std::string& path);
// Writes the text and one NUL byte, creating missing keys on the way.
bool Sys_WriteRegistryText(int root, const std::string& path, const std::string& value,
                           DWORD type = REG_SZ);
bool Sys_SetRegistryValue(int root, const std::string& keyPath, const std::string& valueName,
                          const std::string& value, DWORD type);
// Deletes a value, or with a trailing "\" the key (one without sub-keys).
bool Uninstall_DeleteRegistryEntry(int root, const std::string& path);
