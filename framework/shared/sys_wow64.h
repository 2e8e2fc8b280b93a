// 64-bit Windows seen from this 32-bit process: the test for it, the WOW64
// file-system redirection switch and registry reflection. The functions of
// later Windows versions are looked up by name once, before any redirection
// is switched off, and never by loading a library; a missing one makes its
// call report failure.
#pragma once

#include <windows.h>

// True when the processor architecture of the system is AMD64 or IA64.
bool Sys_Is64BitWindows();
// Switches the redirection off for this thread; the token restores it.
bool Sys_DisableWow64FsRedirection(void** token);
bool Sys_RevertWow64FsRedirection(void* token);
LONG Sys_DisableRegistryReflection(HKEY key);
LONG Sys_EnableRegistryReflection(HKEY key);

// RegDeleteKeyExA in the given view where the system has it, else RegDeleteKeyA.
LONG Sys_DeleteRegistryKey(HKEY parent, const char* name, REGSAM view);

// Redirection off for a scope: active() tells whether the switch-off worked;
// the destructor restores it.
class Sys_RedirectionOff {
 public:
  Sys_RedirectionOff() : active_(Sys_DisableWow64FsRedirection(&token_)) {}
  ~Sys_RedirectionOff() {
    if (active_) Sys_RevertWow64FsRedirection(token_);
  }
  Sys_RedirectionOff(const Sys_RedirectionOff&) = delete;
  Sys_RedirectionOff& operator=(const Sys_RedirectionOff&) = delete;
  bool active() const { return active_; }

 private:
  void* token_ = nullptr;
  bool active_;
};

// Registry reflection off for an open key for a scope.
class Sys_ReflectionOff {
 public:
  explicit Sys_ReflectionOff(HKEY key) : key_(key) { Sys_DisableRegistryReflection(key_); }
  ~Sys_ReflectionOff() { Sys_EnableRegistryReflection(key_); }
  Sys_ReflectionOff(const Sys_ReflectionOff&) = delete;
  Sys_ReflectionOff& operator=(const Sys_ReflectionOff&) = delete;

 private:
  HKEY key_;
};
