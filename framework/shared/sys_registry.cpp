/*
 * Reads, writes and deletes registry data addressed by a root number and a path text. The path is
 * split into key and value name, the key is opened in the view that SixtyFourBitView picks, and
 * one registry call does the work. In the 64-bit view file-system redirection has to go off first,
 * and the operation gives up when that fails. Scope guards undo each step in reverse order, so
 * reflection is switched back on while its key is still open. Failures come back as an empty
 * string or false, without the system's error code.
 */
#include "sys_registry.h"

#include <optional>

#include "ex_object.h"
#include "sys_wow64.h"

namespace {

// The key path without a trailing "\", which the registry functions refuse.
std::string KeyPathOf(std::string path) {
  while (!path.empty() && path.back() == '\\') path.pop_back();
  // Several trailing backslashes go at once: "A\B\\" becomes "A\B". A path made only of
  // backslashes becomes empty, which opens the root itself.
  return path;
}

struct KeyGuard {
  HKEY key = nullptr;
  ~KeyGuard() {
    if (key) RegCloseKey(key);
  }
};

// Asks for the size, then reads into a buffer of that size. An empty result can mean a failure or
// a value that holds no bytes; callers cannot tell the two apart.
std::string QueryValue(HKEY key, const std::string& name) {
  // The size can change between the two queries; try again a few times.
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD size = 0;
    if (RegQueryValueExA(key, name.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) {
      return std::string();
    }
    std::string bytes(size, '\0');
    // The call overwrites this count with the bytes it delivered, so each attempt starts it again
    // from the buffer's size. A value that shrank in between is then cut to its real length.
    DWORD got = size;
    LONG result = RegQueryValueExA(key, name.c_str(), nullptr, nullptr,
                                   reinterpret_cast<BYTE*>(bytes.data()), &got);
    if (result == ERROR_SUCCESS) {
      bytes.resize(got);
      return bytes;
    }
    // Only a value that grew between the queries is worth another round; other errors would come
    // back again.
    if (result != ERROR_MORE_DATA) return std::string();
  }
  return std::string();
}

// Whether values are reached in the 64-bit view (with the redirection and
// reflection switches). The older form of the framework reaches them plainly,
// in the view a 32-bit program sees by default.
bool SixtyFourBitView() {
#ifdef EX_OLDER_FORM
  return false;
#else
  return Sys_Is64BitWindows();
#endif
}

}  // namespace

HKEY Sys_GetRootKey(int root) {
  switch (root) {
    case SYS_ROOT_CLASSES_ROOT:
      return HKEY_CLASSES_ROOT;
    case SYS_ROOT_CURRENT_CONFIG:
      return HKEY_CURRENT_CONFIG;
    case SYS_ROOT_CURRENT_USER:
      return HKEY_CURRENT_USER;
    case SYS_ROOT_LOCAL_MACHINE:
      return HKEY_LOCAL_MACHINE;
    case SYS_ROOT_USERS:
      return HKEY_USERS;
  }
  Ex_InternalError(EX_ERR_ARGUMENT, "registry root index outside 1 to 5");
}

// "Software\App\Name" returns "Name" and leaves "Software\App". "Software\App\" returns an empty
// name, sets the flag and keeps its backslash, so callers trim it with KeyPathOf. "App" also
// returns an empty name, but with the flag clear; that flag is what separates a key from its
// default value when deleting.
std::string Sys_SplitRegistryPath(std::string& path, bool* keyFlag) {
  *keyFlag = false;
  if (!path.empty() && path.back() == '\\') {
    *keyFlag = true;
    return std::string();
  }
  size_t slash = path.rfind('\\');
  if (slash == std::string::npos) return std::string();
  std::string name = path.substr(slash + 1);
  path.resize(slash);
  return name;
}

std::string Sys_QueryRegistryValue(int root, const std::string& path) {
  HKEY rootKey = Sys_GetRootKey(root);
  std::string keyPath = path;
  bool keyFlag;
  std::string name = Sys_SplitRegistryPath(keyPath, &keyFlag);
  keyPath = KeyPathOf(keyPath);
  // Declared before the reflection guard, so it is destroyed after it: the guard's destructor
  // still needs the open key.
  KeyGuard key;
  if (!SixtyFourBitView()) {
    if (RegOpenKeyExA(rootKey, keyPath.c_str(), 0, KEY_READ, &key.key) != ERROR_SUCCESS) {
      return std::string();
    }
    return QueryValue(key.key, name);
  }
  Sys_RedirectionOff redirection;
  if (!redirection.active()) return std::string();
  if (RegOpenKeyExA(rootKey, keyPath.c_str(), 0, KEY_WOW64_64KEY | KEY_QUERY_VALUE, &key.key) !=
      ERROR_SUCCESS) {
    return std::string();
  }
  Sys_ReflectionOff reflection(key.key);
  return QueryValue(key.key, name);
}

std::string Sys_ReadRegistryText(int root, const std::string& path) {
  std::string bytes = Sys_QueryRegistryValue(root, path);
  // A stored "abc" usually comes back as 4 bytes with its NUL; the cut leaves 3. Data without a
  // NUL is returned whole.
  size_t nul = bytes.find('\0');
  if (nul != std::string::npos) bytes.resize(nul);
  return bytes;
}

bool Sys_WriteRegistryText(int root, const std::string& path, const std::string& value,
                           DWORD type) {
  std::string keyPath = path;
  bool keyFlag;
  std::string name = Sys_SplitRegistryPath(keyPath, &keyFlag);
  // The key flag is not needed here: an empty name writes the key's default value, and
  // Sys_SetRegistryValue trims a trailing backslash itself.
  return Sys_SetRegistryValue(root, keyPath, name, value, type);
}

bool Sys_SetRegistryValue(int root, const std::string& keyPath, const std::string& valueName,
                          const std::string& value, DWORD type) {
  HKEY rootKey = Sys_GetRootKey(root);
  std::string key = KeyPathOf(keyPath);
  const bool wide = SixtyFourBitView();
  const REGSAM access = KEY_READ | KEY_WRITE | (wide ? KEY_WOW64_64KEY : 0);
  // The optional keeps the redirection guard alive until the function returns, yet leaves
  // redirection untouched when the 64-bit view is not used.
  std::optional<Sys_RedirectionOff> redirection;
  if (wide && !redirection.emplace().active()) return false;
  KeyGuard base, created;
  if (RegOpenKeyExA(rootKey, "", 0, access, &base.key) != ERROR_SUCCESS) return false;
  if (RegCreateKeyExA(base.key, key.c_str(), 0, nullptr, 0, access, nullptr, &created.key,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  LONG result;
  {
    Sys_ReflectionOff reflection(created.key);
    // The size counts the terminating NUL, so "abc" is written as 4 bytes and an empty text as 1.
    result = RegSetValueExA(created.key, valueName.c_str(), 0, type,
                            reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>(value.size() + 1));
  }
  return result == ERROR_SUCCESS;
}

bool Uninstall_DeleteRegistryEntry(int root, const std::string& path) {
  HKEY rootKey = Sys_GetRootKey(root);
  std::string parent = path;
  bool keyFlag;
  std::string name = Sys_SplitRegistryPath(parent, &keyFlag);
  // Without the trailing backslash an empty name means the default value, so "App" deletes that
  // value while "App\" deletes the key.
  const bool deleteKey = name.empty() && keyFlag;
  if (deleteKey) {
    parent = KeyPathOf(parent);
    // A key is deleted by name through its parent, hence the second split: "Software\App\" is
    // trimmed to "Software\App", then gives parent "Software" and name "App".
    name = Sys_SplitRegistryPath(parent, &keyFlag);
    if (name.empty()) {
      // A key right below the root: the root is its parent.
      name = parent;
      parent.clear();
    }
  }
  const bool wide = SixtyFourBitView();
  std::optional<Sys_RedirectionOff> redirection;
  if (wide && !redirection.emplace().active()) return false;
  KeyGuard key;
  if (RegOpenKeyExA(rootKey, parent.c_str(), 0, KEY_WRITE | (wide ? KEY_WOW64_64KEY : 0),
                    &key.key) != ERROR_SUCCESS) {
    return false;
  }
  Sys_ReflectionOff reflection(key.key);
  LONG result = deleteKey ? Sys_DeleteRegistryKey(key.key, name.c_str(), wide ? KEY_WOW64_64KEY : 0)
                          : RegDeleteValueA(key.key, name.c_str());
  return result == ERROR_SUCCESS;
}
