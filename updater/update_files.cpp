#include "update_files.h"

#include <windows.h>
// windows.h first
#include <psapi.h>
#include <tlhelp32.h>
#include <wincrypt.h>

#include <fstream>
#include <sstream>

#include "sys_files.h"
#include "sys_registry.h"
#include "sys_safe_path.h"
#include "update_http.h"

std::string Update_ProgramFolder;
std::string Update_ExeName;
std::string Update_LocalVersion;
std::string Update_ServerVersion;
std::string Update_ServerExe;
std::vector<UpdateFileEntry> Update_FileList;

namespace {

constexpr int kDocumentTimeoutSeconds = 30;
constexpr DWORD kProcessEndWaitMs = 5000;

std::string FolderWithoutSlash(std::string folder) {
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

// True when the full form of the path lies inside the program folder.
bool StaysInProgramFolder(const std::string& name) {
  char full[MAX_PATH];
  DWORD length = GetFullPathNameA((Update_ProgramFolder + name).c_str(), MAX_PATH, full, nullptr);
  if (length == 0 || length >= MAX_PATH) return false;
  char folder[MAX_PATH];
  length = GetFullPathNameA(Update_ProgramFolder.c_str(), MAX_PATH, folder, nullptr);
  if (length == 0 || length >= MAX_PATH) return false;
  std::string prefix = folder;
  if (prefix.empty() || prefix.back() != '\\') prefix += '\\';
  std::string path = full;
  return path.size() > prefix.size() && Update_SameName(path.substr(0, prefix.size()), prefix);
}

bool HashMatchesFile(const std::string& path, const std::string& hash) {
  std::optional<std::string> bytes = Update_ReadFile(path);
  return bytes && Update_SameHash(Update_HashBytes(*bytes, 0), hash);
}

std::string ProcessImagePath(HANDLE process) {
  HMODULE module;
  DWORD needed;
  char path[MAX_PATH] = {};
  if (EnumProcessModules(process, &module, sizeof module, &needed) &&
      GetModuleFileNameExA(process, module, path, MAX_PATH)) {
    return path;
  }
  DWORD size = MAX_PATH;
  if (QueryFullProcessImageNameA(process, 0, path, &size)) return path;
  return std::string();
}

}  // namespace

const char* Update_BaseAddress() { return VENDRA_BASE_ADDRESS; }

std::string Update_BytesToHex(const std::string& data, bool separated) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < data.size(); ++i) {
    if (separated && i) out += ' ';
    unsigned char u = static_cast<unsigned char>(data[i]);
    out += kDigits[u >> 4];
    out += kDigits[u & 15];
  }
  return out;
}

std::string Update_HashBytes(const std::string& data, int algorithm) {
  static const ALG_ID kAlgorithms[] = {CALG_MD5,  CALG_MD5,     CALG_MD2,     CALG_MD4,
                                       CALG_SHA1, CALG_SHA_256, CALG_SHA_384, CALG_SHA_512};
  if (algorithm < 0 || algorithm > 7) return std::string();
  HCRYPTPROV provider = 0;
  if (!CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) {
    return std::string();
  }
  std::string value;
  HCRYPTHASH hash = 0;
  if (CryptCreateHash(provider, kAlgorithms[algorithm], 0, 0, &hash)) {
    DWORD size = 0, sizeLength = sizeof size;
    if (CryptHashData(hash, reinterpret_cast<const BYTE*>(data.data()),
                      static_cast<DWORD>(data.size()), 0) &&
        CryptGetHashParam(hash, HP_HASHSIZE, reinterpret_cast<BYTE*>(&size), &sizeLength, 0) &&
        size > 0 && size <= 64) {
      std::string raw(size, '\0');
      if (CryptGetHashParam(hash, HP_HASHVAL, reinterpret_cast<BYTE*>(raw.data()), &size, 0)) {
        value = Update_BytesToHex(raw.substr(0, size), false);
      }
    }
    CryptDestroyHash(hash);
  }
  CryptReleaseContext(provider, 0);
  return value;
}

std::optional<std::string> Update_ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Update_WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

std::optional<std::string> Update_Utf8ToCodePage(const std::string& utf8) {
  if (utf8.empty()) return std::string();
  int wideLength = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                       static_cast<int>(utf8.size()), nullptr, 0);
  if (wideLength <= 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(wideLength), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                      wide.data(), wideLength);
  BOOL usedDefault = FALSE;
  int length = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, nullptr, 0,
                                   nullptr, &usedDefault);
  if (length <= 0) return std::nullopt;
  std::string out(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, out.data(), length,
                      nullptr, &usedDefault);
  if (usedDefault) return std::nullopt;
  return out;
}

std::string Update_CacheFolder() { return Update_ProgramFolder + "Updata\\"; }
std::string Update_PendingListPath() { return Update_CacheFolder() + "Vendralist.dat"; }

std::string Update_RegistrationValue(const char* name) {
  return std::string("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tavenor\\") + name;
}

bool Update_FetchVersionDocument(std::string* version, std::string* notes) {
  version->clear();
  notes->clear();
  std::string body = Update_HttpRequest(std::string(Update_BaseAddress()) + "Tavenor/Vendra.xml",
                                        "", "", "", "", "", "", kDocumentTimeoutSeconds);
  if (body.empty()) return false;
  std::optional<UpdateVersionInfo> info = Update_ReadVersionDocument(body, Update_Utf8ToCodePage);
  if (!info) return false;
  *version = info->version;
  *notes = info->notes;
  Update_ServerExe = info->exe;
  return true;
}

bool Update_FetchFileList() {
  std::string body =
      Update_HttpRequest(std::string(Update_BaseAddress()) + "Tavenor/Vendralist.xml", "", "", "",
                         "", "", "", kDocumentTimeoutSeconds);
  if (body.empty()) return false;
  std::optional<std::vector<UpdateFileEntry>> list =
      Update_ReadFileList(body, Update_Utf8ToCodePage);
  if (!list) return false;
  for (const UpdateFileEntry& entry : *list) {
    if (!StaysInProgramFolder(entry.name)) return false;
  }
  Update_FileList = *list;
  return true;
}

bool Update_WritePendingList(const std::vector<UpdateFileEntry>& files) {
  const std::string text =
      Update_WritePendingListText(UpdatePendingList{Update_ServerVersion, Update_ServerExe, files});
  const std::string temporary = Update_CacheFolder() + "Vendralist.tmp";
  if (!Update_WriteFile(temporary, text)) return false;
  if (!MoveFileExA(temporary.c_str(), Update_PendingListPath().c_str(),
                   MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(temporary.c_str());
    return false;
  }
  return true;
}

bool Update_MoveIntoPlace(const std::string& source, const std::string& target) {
  Sys_MakeFolderPath(target);
  if (MoveFileA(source.c_str(), target.c_str())) return true;
  if (!CopyFileA(source.c_str(), target.c_str(), FALSE)) return false;
  DeleteFileA(source.c_str());
  return true;
}

void Update_TerminateFolderProcesses(const std::string& folder) {
  const std::string own = FolderWithoutSlash(folder);
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  std::vector<HANDLE> ended;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (entry.th32ProcessID == GetCurrentProcessId()) continue;
    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, entry.th32ProcessID);
    if (!process) continue;
    std::string image = ProcessImagePath(process);
    if (!image.empty() && Update_SameName(Sys_GetParentFolder(image), own) &&
        TerminateProcess(process, 0)) {
      ended.push_back(process);
    } else {
      CloseHandle(process);
    }
  }
  CloseHandle(snapshot);
  // Their files stay locked until they are gone.
  for (HANDLE process : ended) {
    WaitForSingleObject(process, kProcessEndWaitMs);
    CloseHandle(process);
  }
}

bool Update_ApplyPending(bool restart) {
  const std::string listPath = Update_PendingListPath();
  std::optional<std::string> bytes = Update_ReadFile(listPath);
  if (!bytes) return false;
  std::optional<UpdatePendingList> list = Update_ReadPendingListText(*bytes, Update_Utf8ToCodePage);
  bool inside = list && StaysInProgramFolder(list->exe);
  for (size_t i = 0; inside && i < list->files.size(); ++i) {
    inside = StaysInProgramFolder(list->files[i].name);
  }
  if (!inside) {
    // Set aside, so that the main program is not locked out by a list that
    // can never be applied.
    MoveFileExA(listPath.c_str(), (Update_CacheFolder() + "Vendralist.bad").c_str(),
                MOVEFILE_REPLACE_EXISTING);
    return false;
  }
  Update_TerminateFolderProcesses(Update_ProgramFolder);

  const std::string cache = Update_CacheFolder();
  bool allInPlace = true;
  const UpdateFileEntry* self = nullptr;
  for (const UpdateFileEntry& entry : list->files) {
    if (Update_SameName(entry.name, Update_ExeName)) {
      self = &entry;
      continue;
    }
    const std::string cached = cache + Update_CacheName(entry.name);
    if (!HashMatchesFile(cached, entry.hash) ||
        !Update_MoveIntoPlace(cached, Update_ProgramFolder + entry.name)) {
      allInPlace = false;
    }
  }
  if (self) {
    // The running file can be renamed but not overwritten: move it aside,
    // put the new copy in its place, and move it back when that fails.
    const std::string running = Update_ProgramFolder + Update_ExeName;
    const std::string aside = cache + Update_ExeName;
    const std::string cached = cache + Update_CacheName(self->name);
    bool replaced = false;
    if (HashMatchesFile(cached, self->hash) &&
        MoveFileExA(running.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      replaced = MoveFileExA(cached.c_str(), running.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
      if (!replaced) MoveFileExA(aside.c_str(), running.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    allInPlace = allInPlace && replaced;
  }

  const std::string folder = FolderWithoutSlash(Update_ProgramFolder);
  if (allInPlace) {
    Sys_WriteRegistryText(SYS_ROOT_LOCAL_MACHINE, Update_RegistrationValue("DisplayVersion"),
                          list->version);
  }
#ifndef EX_OLDER_FORM
  // The older form records the version only.
  Sys_WriteRegistryText(SYS_ROOT_LOCAL_MACHINE, Update_RegistrationValue("InstallLocation"),
                        folder + "\\");
  Sys_WriteRegistryText(SYS_ROOT_LOCAL_MACHINE, Update_RegistrationValue("UninstallString"),
                        "\"" + folder + "\\uninstall.exe\"");
#endif
  DeleteFileA(listPath.c_str());

  if (restart) {
    const std::string program = Update_ProgramFolder + list->exe;
    std::string command = "\"" + program + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    startup.dwFlags |= STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION process = {};
    if (CreateProcessA(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process)) {
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
  }
  return true;
}
