#include "update_main.h"

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "ex_startup.h"
#include "sys_files.h"
#include "sys_registry.h"
#include "update_files.h"
#include "update_http.h"
#include "update_wizard.h"

namespace {

constexpr char kEventName[] = "Tavenor_Updata";
// An elevated relaunch may start while the run that started it still holds
// the event; it tries again for this long.
constexpr DWORD kElevatedEventWaitMs = 5000;
constexpr DWORD kEventRetryMs = 100;

std::vector<std::string> Arguments() {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return arguments;
  for (int i = 1; i < count; ++i) {
    int length = WideCharToMultiByte(CP_ACP, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide[i], -1, text.data(), length, nullptr, nullptr);
    text.resize(text.size() - 1);
    arguments.push_back(text);
  }
  LocalFree(wide);
  return arguments;
}

#ifndef EX_OLDER_FORM
std::string ProbePath() { return Update_CacheFolder() + "updata.log"; }

bool WriteTest() {
  return Update_WriteFile(ProbePath(), "") &&
         GetFileAttributesA(ProbePath().c_str()) != INVALID_FILE_ATTRIBUTES;
}

void RelaunchElevated(const char* argument) {
  Sys_ShellExecute(Update_ProgramFolder + Update_ExeName, argument, "runas", SW_SHOWNORMAL);
}

#endif

void RunWizard() { Update_RunWizard(); }

#ifndef EX_OLDER_FORM
// Runs the work where the update cache can be written (always on Windows 5
// and older), else hands it to an elevated run of this program.
void RunWithWriteAccess(bool oldWindows, void (*work)(), const char* elevatedArgument) {
  if (oldWindows) {
    work();
  } else if (WriteTest()) {
    work();
    DeleteFileA(ProbePath().c_str());
  } else {
    RelaunchElevated(elevatedArgument);
  }
}
#endif

// Creating the event is the whole test: an event that exists already, or
// one that cannot be opened because an elevated run made it, means that
// another updater runs.
HANDLE TakeInstanceEvent(bool elevatedRun) {
  DWORD waited = 0;
  for (;;) {
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, kEventName);
    DWORD error = GetLastError();
    if (event && error != ERROR_ALREADY_EXISTS) return event;
    if (event) CloseHandle(event);
    if (!elevatedRun || waited >= kElevatedEventWaitMs) return nullptr;
    Sleep(kEventRetryMs);
    waited += kEventRetryMs;
  }
}

}  // namespace

void Update_Startup() {
  std::vector<std::string> arguments = Arguments();
  const bool elevatedRun =
      !arguments.empty() && (arguments[0] == "-show" || arguments[0] == "-slient");
  HANDLE event = TakeInstanceEvent(elevatedRun);
  if (!event) return;
  Update_Main();
  CloseHandle(event);
}

void Update_Main() {
  std::vector<std::string> arguments = Arguments();
  if (arguments.empty()) return;
  Update_LocalVersion =
      Sys_ReadRegistryText(SYS_ROOT_LOCAL_MACHINE, Update_RegistrationValue("DisplayVersion"));
#ifndef EX_OLDER_FORM
  // The older form keeps a missing version empty: any server version is
  // then newer.
  if (Update_LocalVersion.empty()) Update_LocalVersion = kUpdateDefaultVersion;
#endif

  const std::string path = Sys_GetOwnPath();
  if (path.empty()) return;
  size_t slash = path.rfind('\\');
  Update_ProgramFolder = path.substr(0, slash + 1);
  Update_ExeName = path.substr(slash + 1);

#ifdef EX_OLDER_FORM
  // The updater that a self-update moved aside goes at the next start; the
  // cache folder is made only when something is to be cached.
  DeleteFileA((Update_CacheFolder() + Update_ExeName).c_str());
  // Only the wizard and the silent update, on every Windows version alike,
  // without a write test or an elevated relaunch.
  const std::string& mode = arguments[0];
  if (mode == "-s") {
    RunWizard();
  } else if (mode == "-h") {
    Update_RunSilent();
  }
}
#else
  Sys_MakeFolderPath(Update_CacheFolder());

  const std::string& mode = arguments[0];
  const bool oldWindows = Ex_GetOsMajorVersion() <= 5;
  if (mode == "-s") {
    RunWithWriteAccess(oldWindows, &RunWizard, "-show");
  } else if (mode == "-h") {
    // A pending list is applied first, without asking the server: the main
    // program ends at start while it exists, even when the server is away.
    const bool pending =
        GetFileAttributesA(Update_PendingListPath().c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!pending && !Update_IsServerNewer()) return;
    RunWithWriteAccess(oldWindows, &Update_RunSilent, "-slient");
  } else if (mode == "-show") {
    RunWizard();
  } else if (mode == "-slient") {
    Update_RunSilent();
  }
}
#endif

bool Update_IsServerNewer() {
  std::string notes;
  if (!Update_FetchVersionDocument(&Update_ServerVersion, &notes)) return false;
#ifdef EX_OLDER_FORM
  return Update_IsVersionTextNewer(Update_ServerVersion, Update_LocalVersion);
#else
  return Update_IsVersionNewer(Update_ServerVersion, Update_LocalVersion);
#endif
}

void Update_RunSilent() {
  if (Update_ApplyPending(true)) return;
  if (!Update_IsServerNewer() || !Update_FetchFileList()) return;
  const std::string cache = Update_CacheFolder();
  Sys_MakeFolderPath(cache);
  std::vector<UpdateFileEntry> differing;
  for (const UpdateFileEntry& entry : Update_FileList) {
    std::optional<std::string> local = Update_ReadFile(Update_ProgramFolder + entry.name);
    // A missing file always differs, whatever hash the list gives.
    if (local && Update_SameHash(Update_HashBytes(*local, 0), entry.hash)) continue;
    const std::string cached = cache + Update_CacheName(entry.name);
    std::optional<std::string> copy = Update_ReadFile(cached);
    if (!copy || !Update_SameHash(Update_HashBytes(*copy, 0), entry.hash)) {
      std::string address = std::string(Update_BaseAddress()) + "Tavenor/" + entry.name;
      for (char& c : address) c = c == '\\' ? '/' : c;
      std::string body = Update_HttpRequest(address);
      if (!Update_SameHash(Update_HashBytes(body, 0), entry.hash)) return;
      if (!Update_WriteFile(cached, body)) return;
    }
    differing.push_back(entry);
  }
  if (differing.empty()) {
    Sys_WriteRegistryText(SYS_ROOT_LOCAL_MACHINE, Update_RegistrationValue("DisplayVersion"),
                          Update_ServerVersion);
  } else {
    Update_WritePendingList(differing);
  }
}
