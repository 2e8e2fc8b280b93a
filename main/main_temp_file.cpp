#include "main_temp_file.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kNotFound = -1;
constexpr int kReadError = -2;
constexpr int kSharing = -4;

int CopyErrorCode(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
      return kNotFound;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return kSharing;
    default:
      return kReadError;
  }
}

}  // namespace

std::string Main_DecodeTempPath() {
  std::vector<char> folder(MAX_PATH + 1);
  DWORD n = GetTempPathA(static_cast<DWORD>(folder.size()), folder.data());
  if (n >= folder.size()) {
    folder.resize(n + 1);
    n = GetTempPathA(static_cast<DWORD>(folder.size()), folder.data());
  }
  if (n == 0 || n >= folder.size()) return std::string();
  std::string path(folder.data(), n);
  if (path.back() != '\\' && path.back() != '/') path += '\\';
  return path + "NULLQR.TMP";
}

int Main_CopyToTempFile(const std::string& source, const std::string& temp) {
  if (source.empty()) return kNotFound;
  if (temp.empty()) return kReadError;
  if (CopyFileA(source.c_str(), temp.c_str(), FALSE)) return 0;
  const int code = CopyErrorCode(GetLastError());
  // A copy that failed half-way leaves nothing behind to be decoded.
  Main_DeleteTempFile(temp);
  return code;
}

int Main_WriteTempFile(const std::string& temp, const std::string& bytes) {
  if (temp.empty()) return kReadError;
  HANDLE f = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (f == INVALID_HANDLE_VALUE) return kReadError;
  bool ok = true;
  {
    const std::unique_ptr<void, decltype(&CloseHandle)> closer(f, &CloseHandle);
    size_t done = 0;
    while (ok && done < bytes.size()) {
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
      DWORD wrote = 0;
      ok = WriteFile(f, bytes.data() + done, chunk, &wrote, nullptr) && wrote == chunk;
      done += wrote;
    }
  }
  if (!ok) {
    Main_DeleteTempFile(temp);
    return kReadError;
  }
  return 0;
}

void Main_DeleteTempFile(const std::string& temp) {
  if (temp.empty()) return;
  if (!DeleteFileA(temp.c_str()) && GetLastError() == ERROR_ACCESS_DENIED) {
    // A read-only copy (CopyFileA keeps the source's attributes) is deleted too.
    SetFileAttributesA(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(temp.c_str());
  }
}
