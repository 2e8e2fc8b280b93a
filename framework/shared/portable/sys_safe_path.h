// The check that every file name taken from outside (the update server's
// lists, the uninstall list) passes before it becomes part of a path or a
// command line.
#pragma once

#include <string>

// True for a relative path below the program folder: one or more non-empty
// components separated by "\" or "/", none of them "." or ".." or ending in
// a dot or a blank (which Windows drops), without a drive, ":", a leading
// separator, a wildcard or a control character, and
// neither the update cache "Updata\" nor inside it (compared without regard
// to case).
bool Sys_IsSafeRelativePath(const std::string& path);
// The same check without the update-cache rule: a relative path below the
// program folder that may name the cache too (what the uninstaller removes).
bool Sys_IsRelativePathBelow(const std::string& path);
