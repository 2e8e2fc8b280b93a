#include "uninstall_main.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "ex_anim.h"
#include "ex_msgbox.h"
#include "sys_files.h"
#include "sys_registry.h"
#include "uninstall_plan.h"
#include "uninstall_window.h"

namespace {

constexpr char kEventName[] = "Tavenor_Uninstall";
constexpr char kListName[] = "uninstall.dat";
constexpr char kCopyName[] = "_unistall.tmp";
constexpr char kWorkArgument[] = "-uninst";
constexpr char kInstallLocation[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tavenor\\InstallLocation";

std::vector<std::wstring> Arguments() {
  std::vector<std::wstring> arguments;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return arguments;
  for (int i = 1; i < count; ++i) arguments.emplace_back(wide[i]);
  LocalFree(wide);
  return arguments;
}

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The temporary folder with its trailing "\" (the TMP folder when TMP is
// set); empty when Windows cannot say.
std::string TempFolder() {
  char buffer[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathA(sizeof buffer, buffer);
  if (length == 0 || length > MAX_PATH) return std::string();
  std::string folder(buffer, length);
  if (folder.back() != '\\') folder += '\\';
  return folder;
}

// Copies the program to the temporary folder and starts the copy there. The
// copy's path is the application name and is quoted in its command text (a
// temporary folder may hold blanks); its working folder is the temporary
// folder, so that no handle on the install folder keeps it from going.
void StartWorkingCopy(const std::string& ownPath) {
  const std::string temp = TempFolder();
  if (temp.empty()) return;
  const std::string copy = temp + kCopyName;
  if (!CopyFileA(ownPath.c_str(), copy.c_str(), FALSE)) return;
  std::string command = "\"" + copy + "\" " + kWorkArgument;
  std::vector<char> text(command.begin(), command.end());
  text.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (CreateProcessA(copy.c_str(), text.data(), nullptr, nullptr, FALSE, 0, nullptr, temp.c_str(),
                     &startup, &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

// The install folder of the registration, with its trailing "\"; empty when
// there is none or it is not an absolute folder.
std::string InstallFolder() {
  std::string folder = Sys_ReadRegistryText(SYS_ROOT_LOCAL_MACHINE, kInstallLocation);
  if (folder.empty()) return folder;
  if (folder.back() != '\\') folder += '\\';
  return Uninstall_IsAbsoluteFolder(folder) ? folder : std::string();
}

void RunWorkingCopy(const std::string& ownPath, bool working) {
  // Creating the event is the whole test: one that exists already belongs to
  // a working copy that runs, and this one ends at once.
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, kEventName);
  if (!event) return;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(event);
    return;
  }
  // Only the copy that the first stage started deletes itself: any other
  // argument must not schedule the installed program for deletion.
  if (working) {
    Uninstall_InstallFolder = InstallFolder();
    if (!Uninstall_InstallFolder.empty()) {
      const std::string list = Uninstall_InstallFolder + kListName;
      if (IsFile(list) && Uninstall_List.LoadFile(list)) Uninstall_RunWindow();
    }
    MoveFileExA(ownPath.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  }
  CloseHandle(event);
}

}  // namespace

void Uninstall_Startup() { Uninstall_Main(); }

void Uninstall_Main() {
  const std::string ownPath = Sys_GetOwnPath();
  if (ownPath.empty()) return;
  const std::vector<std::wstring> arguments = Arguments();
  if (arguments.empty()) {
    const std::string folder = ownPath.substr(0, ownPath.rfind('\\') + 1);
    if (IsFile(folder + kListName)) {
      StartWorkingCopy(ownPath);
    } else {
      Uninstall_ReportMissingList();
    }
    return;
  }
  RunWorkingCopy(ownPath, arguments[0] == L"-uninst");
}

void Uninstall_ReportMissingList() {
  Ex_ShowMsgBox(nullptr, "卸载信息文件丢失!",
                {.title = "卸载失败:",
                 .iconStyle = static_cast<uint32_t>(MB_ICONERROR),
                 .explicitSkin = 1u,
                 .backColor = 0x8794BC,
                 .alpha = 210,
                 .frameStyle = 0,
                 .showEffect = static_cast<uint32_t>(EX_ANIM_CENTRE),
                 .closeEffect = static_cast<uint32_t>(EX_ANIM_CENTRE)});
}
