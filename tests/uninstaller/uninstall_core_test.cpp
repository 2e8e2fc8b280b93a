// The uninstaller's platform-free core: the INI file class, the worker's
// steps over the uninstall list and the folder walk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "ex_inifile.h"
#include "uninstall_plan.h"

namespace {

// Checks the uninstaller's logic without an installation. List text goes through Ex_IniFile into
// Uninstall_PlanSteps, which turns it into steps with a path and a percentage, while the folder
// walk runs on FakeFs, a map of paths that stands for the disk. One test uses a real file in the
// temporary folder and deletes it at its end. Parsed takes its text by value because LoadText
// empties the string it is handed.
Ex_IniFile Parsed(std::string text) {
  Ex_IniFile ini;
  ini.LoadText(text);
  return ini;
}

TEST(IniFile, LinesSectionsAndBlanks) {
  // A missing key also reads as "", so the entry count is what tells a dropped line from one filed
  // under another name. In "1 = x.dll" the key is "1 " with its blank: asking for "1" gives "",
  // yet the count is 1.
  struct Case {
    const char* what;
    std::string text;
    std::string section, key, value;  // the value GetValue gives
    int entries;                      // KeyCount() over all sections
  } cases[] = {
      {"two files", "[File]\r\n1=Tavenor.exe\r\n2=Resource\\a.png\r\n", "File", "2",
       "Resource\\a.png", 2},
      {"blanks around = stay in key and value", "[File]\r\n1 = x.dll\r\n", "File", "1 ", " x.dll",
       1},
      {"the key without its blank is another key", "[File]\r\n1 = x.dll\r\n", "File", "1", "", 1},
      {"a header without its bracket loses a character", "[File\r\n1=a\r\n", "Fil", "1", "a", 1},
      {"sections are case-sensitive", "[File]\r\n1=a\r\n", "file", "1", "", 1},
      {"keys are case-sensitive", "[File]\r\nA=a\r\n", "File", "a", "", 1},
      {"only blank lines", "\r\n   \r\n\xA1\xA1 \xA1\xA1\r\n\r\n", "File", "1", "", 0},
      {"a header that is only [", "[\r\n1=a\r\n", "", "1", "", 0},
      {"lines before the first header", "1=a\r\n[File]\r\n2=b\r\n", "File", "1", "", 1},
      {"a line without = and an empty key", "[File]\r\nnothing\r\n=v\r\n1=a\r\n", "File", "1", "a",
       1},
      {"the value after the first =", "[File]\r\n1=a=b\r\n", "File", "1", "a=b", 1},
      {"full-width and plain blanks trimmed",
       "\xA1\xA1[File]\xA1\xA1 \r\n \xA1\xA1"
       "1=a \xA1\xA1\r\n",
       "File", "1", "a", 1},
      // B0 A1 is one character: its trail byte does not pair with the lone A1.
      {"a character ending in A1 is kept", "[File]\r\n1=x\xB0\xA1\xA1\r\n", "File", "1",
       "x\xB0\xA1\xA1", 1},
      {"a trailing full-width blank after a character", "[File]\r\n1=\xB0\xA1\xA1\xA1\r\n", "File",
       "1", "\xB0\xA1", 1},
      {"LF line ends", "[File]\n1=a\n2=b\n", "File", "2", "b", 2},
      {"a lone CR ends a line too", "[File]\r1=a\r2=b", "File", "1", "a", 2},
      {"a last line without its line end", "[File]\r\n1=a", "File", "1", "a", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ex_IniFile ini = Parsed(c.text);
    // Trimming has to go by characters, not bytes: in B0 A1 A1 A1 the first pair is a character
    // and the second a full-width blank, so B0 A1 remains, while in x B0 A1 A1 the last byte has
    // no partner and stays.
    EXPECT_EQ(ini.GetValue(c.section, c.key), c.value);
    EXPECT_EQ(ini.KeyCount(), c.entries);
    // Lines before the first header, or under a header with an empty name, belong to no section
    // and must not be stored.
    for (const Ex_IniFile::Entry& e : ini.Entries()) {
      EXPECT_EQ(e.key.find('\r'), std::string::npos);
      EXPECT_EQ(e.value.find('\r'), std::string::npos);
      EXPECT_FALSE(e.section.empty());
    }
  }
}

TEST(IniFile, CrLfFileFromDisk) {
  const std::string path = ::testing::TempDir() + "uninstall_core_crlf.dat";
  {
    // Binary mode writes the CR LF pairs as they stand, and the enclosing block closes the stream
    // so that the text is on disk before LoadFile reads it.
    std::ofstream out(path, std::ios::binary);
    out << "[File]\r\n1=Tavenor.exe\r\n2=Resource\\a.png\r\n\r\n[Directory]\r\n1=Resource\r\n";
  }
  Ex_IniFile ini;
  ini.SetValue("Kept", "k", "v");
  ASSERT_TRUE(ini.LoadFile(path));
  EXPECT_EQ(ini.Path(), path);
  EXPECT_EQ(ini.KeyCount(std::string("File")), 2);
  EXPECT_EQ(ini.GetValue("File", "1"), "Tavenor.exe");
  EXPECT_EQ(ini.GetValue("Directory", "1"), "Resource");
  EXPECT_EQ(ini.GetValue("Kept", "k"), "v");  // existing entries stay
  std::vector<std::string> names;
  EXPECT_EQ(ini.SectionNames(&names), 3);
  EXPECT_EQ(names, (std::vector<std::string>{"Kept", "File", "Directory"}));

  Ex_IniFile untouched = ini;
  EXPECT_FALSE(ini.LoadFile(path + ".missing"));
  EXPECT_EQ(ini.ToText(), untouched.ToText());
  EXPECT_EQ(ini.Path(), path);

  // Save writes to the remembered path; reading it back gives the same text.
  ini.SetValue("File", "3", "\xD6\xD0.txt");
  // The path is still that of the successful load, since the failed one did not replace it.
  ASSERT_TRUE(ini.Save());
  Ex_IniFile again;
  ASSERT_TRUE(again.LoadFile(path));
  EXPECT_EQ(again.ToText(), ini.ToText());
  std::remove(path.c_str());
  Ex_IniFile fresh;
  EXPECT_FALSE(fresh.Save());  // no path yet
}

TEST(IniFile, LoadTextAndToTextRoundTrip) {
  Ex_IniFile ini;
  // The keys go in out of section order, yet the text groups them: sections in the order they
  // first appeared, keys in the order they were set, a blank line after each section.
  ASSERT_TRUE(ini.SetValue("File", "1", "Tavenor.exe"));
  ASSERT_TRUE(ini.SetValue("Directory", "1", "Resource"));
  ASSERT_TRUE(ini.SetValue("File", "2", " x \xD6\xD0"));
  ASSERT_TRUE(ini.SetValue("File", "3", ""));
  const std::string text = ini.ToText();
  EXPECT_EQ(text,
            "[File]\r\n1=Tavenor.exe\r\n2= x \xD6\xD0\r\n3=\r\n\r\n"
            "[Directory]\r\n1=Resource\r\n\r\n");
  std::string given = text;
  Ex_IniFile back;
  ASSERT_TRUE(back.LoadText(given));
  EXPECT_TRUE(given.empty());  // the caller's text is taken
  EXPECT_EQ(back.ToText(), text);
  std::vector<std::string> keys;
  EXPECT_EQ(back.KeyNames("File", &keys), 3);
  EXPECT_EQ(keys, (std::vector<std::string>{"1", "2", "3"}));

  std::string empty;
  EXPECT_FALSE(back.LoadText(empty));
}

TEST(IniFile, KeysAreUniquePerSection) {
  // The same key twice keeps the later value.
  Ex_IniFile ini = Parsed("[File]\r\n1=first\r\n2=b\r\n1=second\r\n");
  EXPECT_EQ(ini.GetValue("File", "1"), "second");
  EXPECT_EQ(ini.KeyCount(std::string("File")), 2);

  // A rename onto an existing key is refused and changes nothing.
  EXPECT_FALSE(ini.SetValue("File", "1", "renamed", std::string("2")));
  EXPECT_FALSE(ini.SetValue("File", "1", "renamed", std::string(" ")));
  EXPECT_EQ(ini.GetValue("File", "1"), "second");
  EXPECT_EQ(ini.GetValue("File", "2"), "b");
  // The last argument renames the key while its value is set. Name 9 is free, so key 1 becomes 9
  // and the count stays 2.
  EXPECT_TRUE(ini.SetValue("File", "1", "renamed", std::string("9")));
  EXPECT_EQ(ini.GetValue("File", "9"), "renamed");
  EXPECT_EQ(ini.GetValue("File", "1"), "");
  EXPECT_EQ(ini.KeyCount(std::string("File")), 2);

  // Empty or blank names are refused; a section emptied by deletes keeps one
  // name when it is filled again.
  EXPECT_FALSE(ini.SetValue("\xA1\xA1", "1", "v"));
  EXPECT_FALSE(ini.SetValue("File", " ", "v"));
  EXPECT_TRUE(ini.DeleteKey("File", std::string("9")));
  EXPECT_TRUE(ini.DeleteKey("File", std::string("2")));
  EXPECT_FALSE(ini.DeleteKey("File", std::string("2")));
  // Deleting the last key leaves its section counted; DeleteKey without a key name, further down,
  // is what brings the count to 0.
  EXPECT_EQ(ini.SectionCount(), 1);
  EXPECT_TRUE(ini.SetValue("File", "1", "again"));
  EXPECT_EQ(ini.SectionCount(), 1);
  EXPECT_EQ(ini.ToText(), "[File]\r\n1=again\r\n\r\n");

  EXPECT_FALSE(ini.DeleteKey(" "));
  EXPECT_TRUE(ini.DeleteKey("File"));
  EXPECT_EQ(ini.SectionCount(), 0);
  EXPECT_EQ(ini.KeyCount(), 0);
}

TEST(UninstallPlan, ProgressAndRefusedValues) {
  Ex_IniFile list = Parsed(
      "[File]\r\n1=Tavenor.exe\r\n2=..\\Other\\keep.txt\r\n3=C:\\keep.txt\r\n4=\\keep.txt\r\n"
      "5=Resource\\a.png\r\n6=a\\..\\..\\b.txt\r\n7=\r\n"
      "[Directory]\r\n1=..\r\n2=.\r\n3=Resource\\\r\n4=Missing\r\n5=\\\r\n6=Updata\r\n");
  // Files come before folders, and each entry takes a step even when refused, so progress still
  // ends at 100. The percentage is the share done, cut to a whole number: step 2 of 13 is 15.38
  // and gives 15. An empty value also has an empty path but is not marked refused.
  struct Want {
    int progress;
    bool folder;
    std::string path;
    bool refused;
  } want[] = {
      {7, false, "Tavenor.exe", false},
      {15, false, "", true},
      {23, false, "", true},
      {30, false, "", true},
      {38, false, "Resource\\a.png", false},
      {46, false, "", true},
      {53, false, "", false},
      {61, true, "", true},
      {69, true, "", true},
      {76, true, "Resource", false},
      {84, true, "Missing", false},
      {92, true, "", true},
      {100, true, "Updata", false},
  };
  std::vector<Uninstall_Step> steps = Uninstall_PlanSteps(list);
  ASSERT_EQ(steps.size(), std::size(want));
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(steps[i].progress, want[i].progress);
    EXPECT_EQ(steps[i].folder, want[i].folder);
    EXPECT_EQ(steps[i].path, want[i].path);
    EXPECT_EQ(steps[i].refused, want[i].refused);
  }

  // Three files and a folder: 25, 50, 75, 100; a gap reads as an empty value
  // and the key past the count is not read.
  steps = Uninstall_PlanSteps(Parsed("[File]\r\n1=a\r\n2=b\r\n4=d\r\n[Directory]\r\n1=f\r\n"));
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].progress, 25);
  EXPECT_EQ(steps[1].progress, 50);
  EXPECT_EQ(steps[2].progress, 75);
  EXPECT_EQ(steps[2].path, "");
  EXPECT_EQ(steps[3].progress, 100);
  EXPECT_EQ(steps[3].path, "f");
  EXPECT_TRUE(Uninstall_PlanSteps(Parsed("[Other]\r\n1=a\r\n")).empty());
  // A name made of dots and blanks alone is refused anywhere in the path, because Windows drops
  // trailing dots and blanks from names and ".. " could then act as "..". Dots within a name, as
  // in c..d, pass. A closing backslash is accepted for a folder but not for a file.
  struct Check {
    const char* value;
    bool folder, allowed;
  } checks[] = {
      {"Resource\\", true, true},     {"Resource\\", false, false},    {"a/b.txt", false, true},
      {"...", false, false},          {".. \\x", false, false},        {"a\\. .\\x", false, false},
      {"a.b\\c..d", false, true},     {"\\\\server\\x", false, false}, {"C:x", false, false},
      {"Updata\\a.dat", false, true},
  };
  for (const Check& c : checks) {
    EXPECT_EQ(Uninstall_IsListedPathAllowed(c.value, c.folder), c.allowed) << c.value;
  }
  // The result is cut, not rounded: 2 of 3 is 66.7 and gives 66. A total of 0 gives 0 instead of
  // dividing by it.
  EXPECT_EQ(Uninstall_Percent(1, 3), 33);
  EXPECT_EQ(Uninstall_Percent(2, 3), 66);
  EXPECT_EQ(Uninstall_Percent(1, 0), 0);
}

TEST(UninstallPlan, OnlyAbsoluteInstallFolders) {
  struct Case {
    const char* folder;
    bool usable;
  } cases[] = {
      {"C:\\Program Files\\Tavenor\\", true},
      {"d:\\Tavenor\\", true},
      {"\\\\server\\share\\Tavenor\\", true},
      {"Tavenor\\", false},
      {"\\Tavenor\\", false},
      {"C:Tavenor\\", false},
      {"C:\\Program Files\\..\\", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Uninstall_IsAbsoluteFolder(c.folder), c.usable) << c.folder;
}

// A file system in memory: paths joined by "\", links with a target that the
// walk must never reach.
class FakeFs : public Uninstall_FileSystem {
 public:
  // folderLink matters for links alone: it decides whether RemoveFile or RemoveFolder may take the
  // link away.
  struct Node {
    Uninstall_Kind kind;
    bool folderLink = false;
    bool locked = false;  // cannot be deleted
  };
  // The map keeps its paths sorted, so List hands out children in a fixed order; the test of a
  // failure halfway relies on a coming before b and c.
  std::map<std::string, Node> nodes;
  std::vector<std::string> listed;

  // Parents are not created, and adding a path again clears its lock, so locked is set afterwards.
  void Add(const std::string& path, Uninstall_Kind kind, bool folderLink = false) {
    nodes[path] = Node{kind, folderLink};
  }
  bool Has(const std::string& path) const { return nodes.count(path) != 0; }

  Uninstall_Kind KindOf(const std::string& path) override {
    auto it = nodes.find(path);
    return it == nodes.end() ? Uninstall_Kind::kMissing : it->second.kind;
  }
  // Returns direct children alone. For C:\App the prefix is C:\App\, so C:\App\Resource gives
  // Resource, while C:\App\Resource\a.png leaves Resource\a.png and is skipped for its backslash.
  // The prefix's own closing backslash keeps out a sibling such as C:\App2. A file, a link or a
  // missing path gives false and leaves entries untouched.
  bool List(const std::string& folder, std::vector<Uninstall_DirEntry>* entries) override {
    auto it = nodes.find(folder);
    if (it == nodes.end() || it->second.kind != Uninstall_Kind::kFolder) return false;
    listed.push_back(folder);
    entries->clear();
    const std::string prefix = folder + "\\";
    for (const auto& [path, node] : nodes) {
      if (path.compare(0, prefix.size(), prefix) != 0) continue;
      const std::string rest = path.substr(prefix.size());
      if (rest.find('\\') != std::string::npos) continue;
      entries->push_back(Uninstall_DirEntry{rest, node.kind, node.folderLink});
    }
    return true;
  }
  // Follows Windows, where deleting a file fails on a folder and on a link to one; such a link has
  // to go through RemoveFolder.
  bool RemoveFile(const std::string& path) override {
    auto it = nodes.find(path);
    if (it == nodes.end() || it->second.locked) return false;
    if (it->second.kind == Uninstall_Kind::kFolder) return false;
    if (it->second.kind == Uninstall_Kind::kLink && it->second.folderLink) return false;
    nodes.erase(it);
    return true;
  }
  // A folder goes once nothing lies below it. A link to a folder skips that check and its entry
  // alone is erased, leaving any paths below it in the map.
  bool RemoveFolder(const std::string& path) override {
    auto it = nodes.find(path);
    if (it == nodes.end() || it->second.locked) return false;
    const bool folder = it->second.kind == Uninstall_Kind::kFolder;
    if (!folder && !(it->second.kind == Uninstall_Kind::kLink && it->second.folderLink))
      return false;
    const std::string prefix = path + "\\";
    if (folder) {
      for (const auto& entry : nodes) {
        if (entry.first.compare(0, prefix.size(), prefix) == 0) return false;  // not empty
      }
    }
    nodes.erase(it);
    return true;
  }
};

TEST(UninstallWalk, LinksAreRemovedNotEntered) {
  FakeFs fs;
  using K = Uninstall_Kind;
  fs.Add("C:\\Other", K::kFolder);
  fs.Add("C:\\Other\\keep.txt", K::kFile);
  fs.Add("C:\\App", K::kFolder);
  fs.Add("C:\\App\\Resource", K::kFolder);
  fs.Add("C:\\App\\Resource\\a.png", K::kFile);
  fs.Add("C:\\App\\Resource\\Empty", K::kFolder);
  // The junction's contents as a walk that enters it would see them.
  fs.Add("C:\\App\\Resource\\junction", K::kLink, true);
  fs.Add("C:\\App\\Resource\\junction\\keep.txt", K::kFile);
  fs.Add("C:\\App\\Resource\\file-link", K::kLink);
  fs.Add("C:\\App\\Linked", K::kLink, true);
  fs.Add("C:\\App\\Linked\\keep.txt", K::kFile);

  EXPECT_TRUE(Uninstall_FolderHasNoFiles(fs, "C:\\App\\Linked"));
  EXPECT_FALSE(Uninstall_FolderHasNoFiles(fs, "C:\\App\\"));
  fs.nodes.erase("C:\\App\\Resource\\a.png");
  // Only links and empty folders are left: the links hold no file of ours.
  EXPECT_TRUE(Uninstall_FolderHasNoFiles(fs, "C:\\App\\"));
  for (const std::string& f : fs.listed) {
    EXPECT_EQ(f.find("junction"), std::string::npos) << f;
    EXPECT_EQ(f.find("Linked"), std::string::npos) << f;
  }

  // The listed folder that is itself a link loses the link only; the tree
  // walk removes the links inside without entering them.
  fs.nodes.erase("C:\\App\\Linked\\keep.txt");  // seen only through the link
  fs.Add("C:\\App\\Resource\\b.png", K::kFile);
  EXPECT_TRUE(Uninstall_DeleteTree(fs, "C:\\App\\Linked"));
  EXPECT_FALSE(fs.Has("C:\\App\\Linked"));
  // RemoveFolder would still find this path below Resource after the junction is gone and take the
  // folder for not empty.
  fs.nodes.erase("C:\\App\\Resource\\junction\\keep.txt");
  // Paths in the map have no closing backslash, so the walk has to strip this one to find the
  // folder.
  EXPECT_TRUE(Uninstall_DeleteTree(fs, "C:\\App\\"));
  EXPECT_FALSE(fs.Has("C:\\App"));
  EXPECT_TRUE(fs.Has("C:\\Other\\keep.txt"));
  for (const std::string& f : fs.listed) EXPECT_EQ(f.find("junction"), std::string::npos) << f;
}

TEST(UninstallWalk, StopsAtTheFirstFailureAndRefusesEmptyPaths) {
  FakeFs fs;
  using K = Uninstall_Kind;
  fs.Add("C:\\App", K::kFolder);
  fs.Add("C:\\App\\a", K::kFile);
  fs.Add("C:\\App\\b", K::kFile);
  fs.Add("C:\\App\\c", K::kFile);
  // Children come in the order a, b, c, so the walk deletes a, fails on b and must neither try c
  // nor remove the folder.
  fs.nodes["C:\\App\\b"].locked = true;
  EXPECT_FALSE(Uninstall_DeleteTree(fs, "C:\\App"));
  EXPECT_FALSE(fs.Has("C:\\App\\a"));
  EXPECT_TRUE(fs.Has("C:\\App\\b"));
  EXPECT_TRUE(fs.Has("C:\\App\\c"));  // not reached after the failure
  EXPECT_TRUE(fs.Has("C:\\App"));
  // Both are empty once a closing backslash is stripped. A missing path counts as deleted, so
  // false here shows that an empty one is refused in its own right.
  for (const char* nothing : {"", "\\"}) {
    EXPECT_FALSE(Uninstall_DeleteTree(fs, nothing));
    EXPECT_FALSE(Uninstall_FolderHasNoFiles(fs, nothing));
  }
  EXPECT_TRUE(Uninstall_DeleteTree(fs, "C:\\Gone"));  // nothing there to delete
  // A missing folder is not reported as free of files, so the two walks answer differently for the
  // same path.
  EXPECT_FALSE(Uninstall_FolderHasNoFiles(fs, "C:\\Gone"));
}

}  // namespace
