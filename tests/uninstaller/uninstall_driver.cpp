// The hand of the uninstaller's end-to-end tests under Wine: finds a window by
// its title, posts mouse, key and close messages to it as a user's actions
// arrive, takes a screenshot of it, tells the special folders, and makes a
// shortcut or a junction for the fixture.
//   uninstall_driver folders
//   uninstall_driver find|wait <title> [ms]
//   uninstall_driver click <title> <x> <y>
//   uninstall_driver close|sysclose <title>
//   uninstall_driver key <title> <virtual key>
//   uninstall_driver shot <title> <file.bmp>
//   uninstall_driver lnk <shortcut> <target>
//   uninstall_driver junction <link> <target folder>
//   uninstall_driver resource <program> <type> <id> <file>   (a resource's bytes)
// Exit code 0 on success; what it finds goes to standard output as UTF-8.
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <winioctl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n : 1, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
  out.resize(out.size() - 1);
  return out;
}

HWND Find(const std::wstring& title) {
  HWND w = FindWindowW(nullptr, title.c_str());
  return w && IsWindowVisible(w) ? w : nullptr;
}

std::wstring SpecialFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE)) return L"";
  return path;
}

int Shot(HWND window, const std::wstring& file) {
  RECT r;
  GetWindowRect(window, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  const DWORD stride = (w * 3 + 3) & ~3u, size = stride * h;
  BITMAPFILEHEADER header = {};
  header.bfType = 0x4D42;
  header.bfOffBits = sizeof header + sizeof info.bmiHeader;
  header.bfSize = header.bfOffBits + size;
  info.bmiHeader.biSizeImage = size;
  FILE* out = _wfopen(file.c_str(), L"wb");
  int result = 1;
  if (out) {
    fwrite(&header, sizeof header, 1, out);
    fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out);
    fwrite(bits, 1, size, out);
    fclose(out);
    result = 0;
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return result;
}

int Shortcut(const std::wstring& link, const std::wstring& target) {
  CoInitialize(nullptr);
  IShellLinkW* shell = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&shell))))
    return 1;
  shell->SetPath(target.c_str());
  IPersistFile* file = nullptr;
  int result = 1;
  if (SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    result = SUCCEEDED(file->Save(link.c_str(), TRUE)) ? 0 : 1;
    file->Release();
  }
  shell->Release();
  return result;
}

// A mount-point reparse point (junction) from link to target; 1 when the
// system cannot make one.
int Junction(const std::wstring& link, const std::wstring& target) {
  if (!CreateDirectoryW(link.c_str(), nullptr)) return 1;
  HANDLE h = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 1;
  const std::wstring substitute = L"\\??\\" + target;
  const USHORT subBytes = static_cast<USHORT>(substitute.size() * 2);
  const USHORT printBytes = static_cast<USHORT>(target.size() * 2);
  std::vector<BYTE> buffer(8 + 8 + subBytes + 2 + printBytes + 2);
  auto* words = reinterpret_cast<USHORT*>(buffer.data());
  *reinterpret_cast<DWORD*>(buffer.data()) = IO_REPARSE_TAG_MOUNT_POINT;
  words[2] = static_cast<USHORT>(buffer.size() - 8);
  words[4] = 0;
  words[5] = subBytes;
  words[6] = static_cast<USHORT>(subBytes + 2);
  words[7] = printBytes;
  memcpy(buffer.data() + 16, substitute.c_str(), subBytes);
  memcpy(buffer.data() + 16 + subBytes + 2, target.c_str(), printBytes);
  DWORD got = 0;
  const BOOL ok = DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, buffer.data(),
                                  static_cast<DWORD>(buffer.size()), nullptr, 0, &got, nullptr);
  CloseHandle(h);
  if (!ok) {
    RemoveDirectoryW(link.c_str());
    return 1;
  }
  const DWORD attributes = GetFileAttributesW(link.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? 0
                                                                                              : 1;
}

// Writes the bytes of resource (type, id) of the program into the file.
int DumpResource(const std::wstring& program, int type, int id, const std::wstring& file) {
  HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return 1;
  int result = 1;
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  FILE* out = bytes ? _wfopen(file.c_str(), L"wb") : nullptr;
  if (out) {
    const DWORD size = SizeofResource(module, found);
    result = fwrite(bytes, 1, size, out) == size ? 0 : 1;
    fclose(out);
  }
  FreeLibrary(module);
  return result;
}

}  // namespace

int main() {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> a(argv, argv + count);
  if (a.size() < 2) return 2;
  const std::wstring& verb = a[1];
  if (verb == L"folders") {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    std::printf("programs=%s\ndesktop=%s\ntemp=%s\n",
                Utf8(SpecialFolder(CSIDL_COMMON_PROGRAMS)).c_str(),
                Utf8(SpecialFolder(CSIDL_DESKTOPDIRECTORY)).c_str(), Utf8(temp).c_str());
    return 0;
  }
  if (verb == L"lnk" && a.size() == 4) return Shortcut(a[2], a[3]);
  if (verb == L"junction" && a.size() == 4) return Junction(a[2], a[3]);
  if (verb == L"resource" && a.size() == 6)
    return DumpResource(a[2], _wtoi(a[3].c_str()), _wtoi(a[4].c_str()), a[5]);
  if (a.size() < 3) return 2;
  if (verb == L"wait") {
    const DWORD limit = a.size() > 3 ? static_cast<DWORD>(_wtoi(a[3].c_str())) : 10000;
    const DWORD start = GetTickCount();
    while (!Find(a[2])) {
      if (GetTickCount() - start > limit) return 1;
      Sleep(100);
    }
    return 0;
  }
  HWND window = Find(a[2]);
  if (!window) return 1;
  if (verb == L"find") {
    RECT r;
    GetWindowRect(window, &r);
    const LONG ex = GetWindowLongW(window, GWL_EXSTYLE);
    std::printf("width=%ld\nheight=%ld\nlayered=%d\n", r.right - r.left, r.bottom - r.top,
                (ex & WS_EX_LAYERED) ? 1 : 0);
    return 0;
  }
  if (verb == L"click" && a.size() == 5) {
    POINT p = {_wtoi(a[3].c_str()), _wtoi(a[4].c_str())};
    POINT screen = p;
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
    const LPARAM at = MAKELPARAM(p.x, p.y);
    PostMessageW(window, WM_MOUSEMOVE, 0, at);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
    return 0;
  }
  if (verb == L"close") return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
  if (verb == L"sysclose") return PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0) ? 0 : 1;
  if (verb == L"key" && a.size() == 4) {
    const WPARAM key = static_cast<WPARAM>(_wtoi(a[3].c_str()));
    PostMessageW(window, WM_KEYDOWN, key, 1);
    PostMessageW(window, WM_KEYUP, key, 0xC0000001);
    return 0;
  }
  if (verb == L"shot" && a.size() == 4) return Shot(window, a[3]);
  return 2;
}
