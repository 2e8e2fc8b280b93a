// The system helpers under Wine's WoW64 prefix: registry values in the 64-bit
// view (checked with the registry functions themselves in both views), path
// splitting, file-system redirection, folders and the shell wrapper. Registry
// work stays below a key of this test's own.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "../core/framework_test_util.h"
#include "sys_files.h"
#include "sys_registry.h"
#include "sys_wow64.h"

namespace {

const char kTestKey[] = "Software\\TavenorSysTest";

void DeleteTree(REGSAM view) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_ALL_ACCESS | view, &key) == 0) {
    RegDeleteTreeA(key, "TavenorSysTest");
    RegCloseKey(key);
  }
}

// Reads a value with the registry functions in one view; nothing when missing.
bool ReadInView(const char* key, const char* name, REGSAM view, std::string* value) {
  HKEY handle;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_QUERY_VALUE | view, &handle) != 0) {
    return false;
  }
  char buffer[256] = {};
  DWORD size = sizeof buffer;
  LONG result =
      RegQueryValueExA(handle, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(handle);
  if (result != 0) return false;
  *value = buffer;
  return true;
}

bool KeyExists(const char* key, REGSAM view) {
  HKEY handle;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_QUERY_VALUE | view, &handle) != 0) {
    return false;
  }
  RegCloseKey(handle);
  return true;
}

class SysRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Sys_Is64BitWindows()) << "the test prefix is a 64-bit (WoW64) prefix";
    DeleteTree(KEY_WOW64_64KEY);
    DeleteTree(KEY_WOW64_32KEY);
  }
  void TearDown() override {
    DeleteTree(KEY_WOW64_64KEY);
    DeleteTree(KEY_WOW64_32KEY);
  }
};

TEST_F(SysRegistry, WritesLandInThe64BitViewOnlyAndReadBack) {
  const std::string path = std::string(kTestKey) + "\\Uninstall\\Tavenor\\DisplayVersion";
  EXPECT_EQ(Sys_ReadRegistryText(SYS_ROOT_LOCAL_MACHINE, path), "");
  ASSERT_TRUE(Sys_WriteRegistryText(SYS_ROOT_LOCAL_MACHINE, path, "1.0.14.1"));
  std::string value;
  EXPECT_TRUE(ReadInView("Software\\TavenorSysTest\\Uninstall\\Tavenor", "DisplayVersion",
                         KEY_WOW64_64KEY, &value));
  EXPECT_EQ(value, "1.0.14.1");
  EXPECT_FALSE(ReadInView("Software\\TavenorSysTest\\Uninstall\\Tavenor", "DisplayVersion",
                          KEY_WOW64_32KEY, &value));
  EXPECT_EQ(Sys_ReadRegistryText(SYS_ROOT_LOCAL_MACHINE, path), "1.0.14.1");
  EXPECT_EQ(Sys_QueryRegistryValue(SYS_ROOT_LOCAL_MACHINE, path), std::string("1.0.14.1\0", 9));

  // A value that exists only in the 32-bit view is not seen.
  HKEY twin;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\TavenorSysTest\\Only32", 0, nullptr, 0,
                            KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &twin, nullptr),
            0);
  RegSetValueExA(twin, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
  RegCloseKey(twin);
  EXPECT_EQ(Sys_ReadRegistryText(SYS_ROOT_LOCAL_MACHINE, std::string(kTestKey) + "\\Only32\\v"),
            "");
}

TEST_F(SysRegistry, DefaultValuesDwordsAndTrailingBackslashes) {
  const std::string key = std::string(kTestKey) + "\\Deep\\A\\B";
  // A trailing "\" writes the key's default value; the key opens without it.
  ASSERT_TRUE(Sys_WriteRegistryText(SYS_ROOT_LOCAL_MACHINE, key + "\\", "default"));
  std::string value;
  EXPECT_TRUE(ReadInView(key.c_str(), nullptr, KEY_WOW64_64KEY, &value));
  EXPECT_EQ(value, "default");
  EXPECT_EQ(Sys_ReadRegistryText(SYS_ROOT_LOCAL_MACHINE, key + "\\"), "default");

  HKEY handle;
  ASSERT_EQ(
      RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &handle),
      0);
  DWORD number = 0x00003141;  // bytes 41 31 00 00
  RegSetValueExA(handle, "n", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
  RegCloseKey(handle);
  EXPECT_EQ(Sys_ReadRegistryText(SYS_ROOT_LOCAL_MACHINE, key + "\\n"), "A1");
  EXPECT_EQ(Sys_ReadRegistryText(SYS_ROOT_LOCAL_MACHINE, key + "\\missing"), "");
  EXPECT_EQ(Sys_ReadRegistryText(SYS_ROOT_LOCAL_MACHINE, key + "\\Missing\\x"), "");
}

TEST_F(SysRegistry, DeletesValuesAndThe64BitKeySparingIts32BitTwin) {
  const std::string key = std::string(kTestKey) + "\\Uninstall\\Tavenor";
  ASSERT_TRUE(Sys_WriteRegistryText(SYS_ROOT_LOCAL_MACHINE, key + "\\DisplayVersion", "1"));
  ASSERT_TRUE(Sys_WriteRegistryText(SYS_ROOT_LOCAL_MACHINE, key + "\\InstallLocation", "C:\\"));
  HKEY twin;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &twin, nullptr),
            0);
  RegCloseKey(twin);

  EXPECT_TRUE(Uninstall_DeleteRegistryEntry(SYS_ROOT_LOCAL_MACHINE, key + "\\DisplayVersion"));
  std::string value;
  EXPECT_FALSE(ReadInView(key.c_str(), "DisplayVersion", KEY_WOW64_64KEY, &value));
  EXPECT_TRUE(ReadInView(key.c_str(), "InstallLocation", KEY_WOW64_64KEY, &value));
  EXPECT_FALSE(Uninstall_DeleteRegistryEntry(SYS_ROOT_LOCAL_MACHINE, key + "\\DisplayVersion"));

  EXPECT_TRUE(Uninstall_DeleteRegistryEntry(SYS_ROOT_LOCAL_MACHINE, key + "\\"));
  EXPECT_FALSE(KeyExists(key.c_str(), KEY_WOW64_64KEY));
  EXPECT_TRUE(KeyExists(key.c_str(), KEY_WOW64_32KEY));
  EXPECT_FALSE(Uninstall_DeleteRegistryEntry(SYS_ROOT_LOCAL_MACHINE,
                                             std::string(kTestKey) + "\\Nowhere\\Key\\"));
}

TEST(SysRegistryPath, SplitsAtTheLastBackslash) {
  struct Case {
    const char* path;
    const char* key;
    const char* name;
    bool keyFlag;
  } cases[] = {
      {"A\\B\\Value", "A\\B", "Value", false},
      {"A\\B\\", "A\\B\\", "", true},
      {"NoBackslash", "NoBackslash", "", false},
      {"\\Value", "", "Value", false},
      {"", "", "", false},
  };
  for (const Case& c : cases) {
    std::string path = c.path;
    bool keyFlag = !c.keyFlag;
    EXPECT_EQ(Sys_SplitRegistryPath(path, &keyFlag), c.name) << c.path;
    EXPECT_EQ(path, c.key) << c.path;
    EXPECT_EQ(keyFlag, c.keyFlag) << c.path;
  }
}

TEST(SysRegistryPath, RootIndexOutsideTheTableIsAnInternalError) {
  ScopedThrowingExit hook;
  EXPECT_EQ(Sys_GetRootKey(SYS_ROOT_LOCAL_MACHINE), HKEY_LOCAL_MACHINE);
  EXPECT_EQ(Sys_GetRootKey(SYS_ROOT_CLASSES_ROOT), HKEY_CLASSES_ROOT);
  for (int root : {0, 6, -1}) {
    EXPECT_THROW(Sys_ReadRegistryText(root, "Software\\x"), FatalExitShown) << root;
  }
}

TEST(SysWow64, WithRedirectionOffAFileInSystem32LandsInThe64BitFolder) {
  const char kName[] = "C:\\windows\\system32\\tavenor_sys_test.tmp";
  const char kWow[] = "C:\\windows\\syswow64\\tavenor_sys_test.tmp";
  DeleteFileA(kWow);
  void* token = nullptr;
  ASSERT_TRUE(Sys_DisableWow64FsRedirection(&token));
  DeleteFileA(kName);
  HANDLE file = CreateFileA(kName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  bool made = file != INVALID_HANDLE_VALUE;
  if (made) CloseHandle(file);
  EXPECT_TRUE(Sys_RevertWow64FsRedirection(token));
  ASSERT_TRUE(made);
  // Redirected again, system32 is the 32-bit folder, which holds no such file.
  EXPECT_EQ(GetFileAttributesA(kName), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesA(kWow), INVALID_FILE_ATTRIBUTES);
  {
    Sys_RedirectionOff off;
    ASSERT_TRUE(off.active());
    EXPECT_NE(GetFileAttributesA(kName), INVALID_FILE_ATTRIBUTES);
    DeleteFileA(kName);
  }
}

TEST(SysFiles, MakesFolderPathsAndParents) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string base =
      std::string(temp) + "tavenor_sys_test_" + std::to_string(GetCurrentProcessId());
  Sys_MakeFolderPath(base + "\\a\\b\\file.txt");
  EXPECT_TRUE(GetFileAttributesA((base + "\\a\\b").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesA((base + "\\a\\b\\file.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  Sys_MakeFolderPath(base + "\\c\\d\\");
  DWORD attributes = GetFileAttributesA((base + "\\c\\d").c_str());
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  for (const char* folder : {"\\a\\b", "\\a", "\\c\\d", "\\c", ""}) {
    RemoveDirectoryA((base + folder).c_str());
  }
  struct Case {
    const char* path;
    const char* parent;
  } cases[] = {
      {"C:\\Program Files\\Tavenor\\Vendra.exe", "C:\\Program Files\\Tavenor"},
      {"C:\\Program Files\\Tavenor\\", "C:\\Program Files\\Tavenor"},
      {"C:\\x.exe", "C:\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(Sys_GetParentFolder(c.path), c.parent) << c.path;
}

struct ShellCall {
  bool verbNull = false;
  std::string verb, file, parameters;
  int show = 0;
};
ShellCall g_lastShellCall;
INT_PTR g_shellResult = 33;

HINSTANCE WINAPI RecordShellExecute(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR,
                                    INT show) {
  g_lastShellCall = ShellCall{verb == nullptr, verb ? verb : "", file, parameters, show};
  return reinterpret_cast<HINSTANCE>(g_shellResult);
}

TEST(SysShell, GoesThroughTheReplaceablePointerAndJudgesTheResult) {
  Sys_ShellExecuteFn previous = Sys_ShellExecuteFunction;
  Sys_ShellExecuteFunction = &RecordShellExecute;
  struct Case {
    INT_PTR result;
    bool ok;
  } cases[] = {{33, true}, {32, false}, {0, false}, {2, false}, {1000, true}};
  for (const Case& c : cases) {
    g_shellResult = c.result;
    EXPECT_EQ(Sys_ShellExecute("C:\\p\\Vendra.exe", "-show", "runas"), c.ok) << c.result;
  }
  EXPECT_EQ(g_lastShellCall.verb, "runas");
  EXPECT_EQ(g_lastShellCall.file, "C:\\p\\Vendra.exe");
  EXPECT_EQ(g_lastShellCall.parameters, "-show");
  EXPECT_EQ(g_lastShellCall.show, SW_SHOWNORMAL);
  Sys_ShellExecute("a.txt", "", "", SW_HIDE);
  EXPECT_TRUE(g_lastShellCall.verbNull);
  EXPECT_EQ(g_lastShellCall.show, SW_HIDE);
  Sys_ShellExecuteFunction = previous;
}

}  // namespace
