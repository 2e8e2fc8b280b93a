/*
 * Wraps the WOW64 and registry functions that are looked up by name at run time. Bound fills one
 * table of pointers on its first call, and the wrappers test their pointer before calling through
 * it. Sys_RedirectionOff and Sys_ReflectionOff in the header build their scopes on these wrappers.
 */
#include "sys_wow64.h"

namespace {

// These types must match the system functions exactly, WINAPI included: in a 32-bit process a
// wrong calling convention would unbalance the stack.
typedef BOOL(WINAPI* DisableRedirectionFn)(PVOID*);
typedef BOOL(WINAPI* RevertRedirectionFn)(PVOID);
typedef LONG(WINAPI* ReflectionFn)(HKEY);
typedef LONG(WINAPI* DeleteKeyExFn)(HKEY, LPCSTR, REGSAM, DWORD);

// The bound functions, looked up from the already loaded system libraries at
// the first call of any helper, that is before redirection can be off.
struct BoundFunctions {
  DisableRedirectionFn disableRedirection = nullptr;
  RevertRedirectionFn revertRedirection = nullptr;
  ReflectionFn disableReflection = nullptr;
  ReflectionFn enableReflection = nullptr;
  DeleteKeyExFn deleteKeyEx = nullptr;

  BoundFunctions() {
    // GetModuleHandleW loads nothing and adds no reference. If it returns null, the pointers of
    // that library stay null.
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    HMODULE advapi = GetModuleHandleW(L"advapi32.dll");
    if (kernel) {
      disableRedirection = reinterpret_cast<DisableRedirectionFn>(
          reinterpret_cast<void*>(GetProcAddress(kernel, "Wow64DisableWow64FsRedirection")));
      revertRedirection = reinterpret_cast<RevertRedirectionFn>(
          reinterpret_cast<void*>(GetProcAddress(kernel, "Wow64RevertWow64FsRedirection")));
    }
    if (advapi) {
      disableReflection = reinterpret_cast<ReflectionFn>(
          reinterpret_cast<void*>(GetProcAddress(advapi, "RegDisableReflectionKey")));
      enableReflection = reinterpret_cast<ReflectionFn>(
          reinterpret_cast<void*>(GetProcAddress(advapi, "RegEnableReflectionKey")));
      deleteKeyEx = reinterpret_cast<DeleteKeyExFn>(
          reinterpret_cast<void*>(GetProcAddress(advapi, "RegDeleteKeyExA")));
    }
  }
};

const BoundFunctions& Bound() {
  // A function-local static is constructed once, even when threads make the first call together.
  static const BoundFunctions functions;
  return functions;
}

}  // namespace

bool Sys_Is64BitWindows() {
  // The result is unused; the call only makes sure the lookup has happened before a caller goes on
  // to switch redirection off.
  Bound();
  SYSTEM_INFO info = {};
  // GetSystemInfo would describe the emulated x86 processor to a 32-bit process; the native form
  // reports the real one.
  GetNativeSystemInfo(&info);
  return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
         info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_IA64;
}

bool Sys_DisableWow64FsRedirection(void** token) {
  const BoundFunctions& f = Bound();
  return f.disableRedirection && f.disableRedirection(token);
}

bool Sys_RevertWow64FsRedirection(void* token) {
  const BoundFunctions& f = Bound();
  return f.revertRedirection && f.revertRedirection(token);
}

LONG Sys_DisableRegistryReflection(HKEY key) {
  const BoundFunctions& f = Bound();
  // 0 equals ERROR_SUCCESS, so the result does not show whether the function exists.
  return f.disableReflection ? f.disableReflection(key) : 0;
}

LONG Sys_EnableRegistryReflection(HKEY key) {
  const BoundFunctions& f = Bound();
  return f.enableReflection ? f.enableReflection(key) : 0;
}

LONG Sys_DeleteRegistryKey(HKEY parent, const char* name, REGSAM view) {
  const BoundFunctions& f = Bound();
  if (f.deleteKeyEx) return f.deleteKeyEx(parent, name, view, 0);
  // RegDeleteKeyA has no view argument, so view is ignored on this path.
  return RegDeleteKeyA(parent, name);
}
