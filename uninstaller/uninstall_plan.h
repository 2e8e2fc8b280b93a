// What the uninstaller's worker does with the uninstall list, platform-free:
// the steps with their progress values and the paths that pass the check,
// and the folder walk that deletes a tree or looks for files in it.
#pragma once

#include <string>
#include <vector>

#include "ex_inifile.h"

// The list's sections.
inline constexpr char kUninstallFileSection[] = "File";
inline constexpr char kUninstallFolderSection[] = "Directory";

// The whole part of done / total x 100 (0 when total is not positive).
int Uninstall_Percent(int done, int total);

// True when a list value may be deleted: a relative path below the install
// folder (no drive, no leading "\", no component of only dots and blanks
// such as "." or ".."). A folder may end with one "\".
bool Uninstall_IsListedPathAllowed(const std::string& value, bool folder);

// One entry of the list, in the worker's order (the files "1".."n", then the
// folders "1".."m"): the progress value sent before it and the path relative
// to the install folder; the path is empty for an empty or refused value,
// which is then skipped.
struct Uninstall_Step {
  int progress = 0;
  bool folder = false;
  std::string path;
  bool refused = false;  // a value that failed the check
};
std::vector<Uninstall_Step> Uninstall_PlanSteps(const Ex_IniFile& list);

// The folder walk over a file system. Links (junctions, symbolic links, any
// reparse point) are removed themselves and never entered.
enum class Uninstall_Kind { kMissing, kFile, kFolder, kLink };
struct Uninstall_DirEntry {
  std::string name;
  Uninstall_Kind kind;
  bool folderLink = false;  // a link that is a folder entry (removed as a folder)
};
class Uninstall_FileSystem {
 public:
  virtual ~Uninstall_FileSystem() = default;
  virtual Uninstall_Kind KindOf(const std::string& path) = 0;
  // Every entry of the folder except "." and ".."; false when it cannot be read.
  virtual bool List(const std::string& folder, std::vector<Uninstall_DirEntry>* entries) = 0;
  virtual bool RemoveFile(const std::string& path) = 0;
  virtual bool RemoveFolder(const std::string& path) = 0;
};

// Deletes the folder with everything in it; the walk stops at the first
// failure. A link is removed without entering it. An empty path or "\" alone
// deletes nothing. True when the folder is gone.
bool Uninstall_DeleteTree(Uninstall_FileSystem& fs, const std::string& folder);
// True when neither the folder nor any folder below it holds a file (empty
// folders do not count; a link counts as no file, since deleting the tree
// removes only the link). A folder that cannot be read counts as holding one.
bool Uninstall_FolderHasNoFiles(Uninstall_FileSystem& fs, const std::string& folder);

// True for an absolute folder path ("X:\..." or "\\server\share\...") with no
// "." or ".." component: the only kind of install location the uninstaller
// works in (a relative one would resolve against its temporary folder).
bool Uninstall_IsAbsoluteFolder(const std::string& folder);
