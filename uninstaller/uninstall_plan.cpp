#include "uninstall_plan.h"

#include <cctype>
#include <cmath>

#include "sys_safe_path.h"

namespace {

std::string WithoutTrailingSlash(std::string path) {
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  return path;
}

}  // namespace

int Uninstall_Percent(int done, int total) {
  if (total <= 0) return 0;
  return static_cast<int>(static_cast<double>(done) / total * 100.0);
}

bool Uninstall_IsListedPathAllowed(const std::string& value, bool folder) {
  std::string path = value;
  if (folder && !path.empty() && path.back() == '\\') path.pop_back();
  return Sys_IsRelativePathBelow(path);
}

std::vector<Uninstall_Step> Uninstall_PlanSteps(const Ex_IniFile& list) {
  const int n = list.KeyCount(std::string(kUninstallFileSection));
  const int m = list.KeyCount(std::string(kUninstallFolderSection));
  const int total = n + m;
  std::vector<Uninstall_Step> steps;
  steps.reserve(static_cast<size_t>(total));
  for (int i = 1; i <= total; ++i) {
    Uninstall_Step step;
    step.folder = i > n;
    step.progress = Uninstall_Percent(i, total);
    const std::string value =
        list.GetValue(step.folder ? kUninstallFolderSection : kUninstallFileSection,
                      std::to_string(step.folder ? i - n : i));
    if (!value.empty()) {
      if (Uninstall_IsListedPathAllowed(value, step.folder)) {
        step.path = step.folder ? WithoutTrailingSlash(value) : value;
      } else {
        step.refused = true;
      }
    }
    steps.push_back(step);
  }
  return steps;
}

namespace {

bool RemoveEntry(Uninstall_FileSystem& fs, const std::string& path, const Uninstall_DirEntry& e) {
  switch (e.kind) {
    case Uninstall_Kind::kFolder:
      return Uninstall_DeleteTree(fs, path);
    case Uninstall_Kind::kLink:
      return e.folderLink ? fs.RemoveFolder(path) : fs.RemoveFile(path);
    default:
      return fs.RemoveFile(path);
  }
}

}  // namespace

bool Uninstall_DeleteTree(Uninstall_FileSystem& fs, const std::string& folder) {
  const std::string path = WithoutTrailingSlash(folder);
  if (path.empty()) return false;
  switch (fs.KindOf(path)) {
    case Uninstall_Kind::kMissing:
      return true;
    case Uninstall_Kind::kFile:
      return false;
    case Uninstall_Kind::kLink:
      // A listed folder that is itself a link: the link goes, its target stays.
      return fs.RemoveFolder(path) || fs.RemoveFile(path);
    case Uninstall_Kind::kFolder:
      break;
  }
  std::vector<Uninstall_DirEntry> entries;
  if (!fs.List(path, &entries)) return false;
  for (const Uninstall_DirEntry& e : entries) {
    if (!RemoveEntry(fs, path + "\\" + e.name, e)) return false;
  }
  return fs.RemoveFolder(path);
}

bool Uninstall_FolderHasNoFiles(Uninstall_FileSystem& fs, const std::string& folder) {
  const std::string path = WithoutTrailingSlash(folder);
  if (path.empty()) return false;
  if (fs.KindOf(path) == Uninstall_Kind::kLink) return true;
  std::vector<Uninstall_DirEntry> entries;
  if (!fs.List(path, &entries)) return false;
  for (const Uninstall_DirEntry& e : entries) {
    if (e.kind == Uninstall_Kind::kFile) return false;
  }
  for (const Uninstall_DirEntry& e : entries) {
    if (e.kind == Uninstall_Kind::kFolder && !Uninstall_FolderHasNoFiles(fs, path + "\\" + e.name))
      return false;
  }
  return true;
}

bool Uninstall_IsAbsoluteFolder(const std::string& folder) {
  std::string rest;
  if (folder.size() >= 3 && std::isalpha(static_cast<unsigned char>(folder[0])) &&
      folder[1] == ':' && folder[2] == '\\') {
    rest = folder.substr(3);
  } else if (folder.size() > 2 && folder.compare(0, 2, "\\\\") == 0) {
    rest = folder.substr(2);
  } else {
    return false;
  }
  rest = WithoutTrailingSlash(rest);
  return rest.empty() || Sys_IsRelativePathBelow(rest);
}
