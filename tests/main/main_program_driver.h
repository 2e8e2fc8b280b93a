// Drives the real main program for tests and benchmarks: Tavenor.exe started from a
// scratch copy of the program folder (without the updater, so nothing reaches the
// network), clicks and keys posted to its window, the screen's pixels of the preview,
// its dialogs, its tooltip and our decoder library to read pictures.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace maindriver {

inline std::string BuildProgramFolder() {
  char module[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  std::string folder = module;
  folder.resize(folder.find_last_of('\\'));
  return folder + "\\..\\Tavenor";
}

inline std::string TempFolder(const std::string& name) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  return std::string(temp) + "tavenor_e2e_" + name + "_" + std::to_string(GetCurrentProcessId());
}

inline void CopyTree(const std::string& from, const std::string& to) {
  CreateDirectoryA(to.c_str(), nullptr);
  WIN32_FIND_DATAA d;
  HANDLE h = FindFirstFileA((from + "\\*").c_str(), &d);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = d.cFileName;
    if (name == "." || name == "..") continue;
    if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      CopyTree(from + "\\" + name, to + "\\" + name);
    else
      CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE);
  } while (FindNextFileA(h, &d));
  FindClose(h);
}

inline void RemoveTree(const std::string& path) {
  WIN32_FIND_DATAA d;
  HANDLE h = FindFirstFileA((path + "\\*").c_str(), &d);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = d.cFileName;
      if (name == "." || name == "..") continue;
      const std::string full = path + "\\" + name;
      if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(full);
      else
        DeleteFileA(full.c_str());
    } while (FindNextFileA(h, &d));
    FindClose(h);
  }
  RemoveDirectoryA(path.c_str());
}

inline std::string ListFolder(const std::string& path) {
  std::string names;
  WIN32_FIND_DATAA d;
  HANDLE h = FindFirstFileA((path + "\\*").c_str(), &d);
  if (h == INVALID_HANDLE_VALUE) return names;
  do names += std::string(d.cFileName) + " ";
  while (FindNextFileA(h, &d));
  FindClose(h);
  return names;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Our decoder library: the text of the first symbol, or the count in angle brackets;
// its level (0 to 3) into *level when given.
inline std::string DecodeFile(const std::string& path, int* level = nullptr) {
  using DecodeFn = int(__stdcall*)(const char*);
  using DataFn = const char*(__stdcall*)(int);
  using FreeFn = int(__stdcall*)();
  using LevelFn = int(__stdcall*)(int);
  static HMODULE dll = LoadLibraryA((BuildProgramFolder() + "\\PsyQrDcd.dll").c_str());
  if (!dll) return "<no decoder>";
  auto decode =
      reinterpret_cast<DecodeFn>(reinterpret_cast<void*>(GetProcAddress(dll, "DecodePictureFile")));
  auto data =
      reinterpret_cast<DataFn>(reinterpret_cast<void*>(GetProcAddress(dll, "GetDecodeDataString")));
  auto release =
      reinterpret_cast<FreeFn>(reinterpret_cast<void*>(GetProcAddress(dll, "FreeAllocateMemory")));
  auto levelOf =
      reinterpret_cast<LevelFn>(reinterpret_cast<void*>(GetProcAddress(dll, "GetDecodeLevel")));
  const int n = decode(path.c_str());
  if (n < 1) return "<" + std::to_string(n) + ">";
  if (level) *level = levelOf(0);
  std::string text = data(0);
  release();
  return text;
}

// A 24-bit BMP file of a DIB's rows (bottom-up, 32 bits per pixel given).
// A BMP file of a packed DIB (as the clipboard's CF_DIB holds it): the file header put
// before the block.
inline std::vector<uint8_t> BmpFileOfDib(const BITMAPINFOHEADER* info, size_t blockSize) {
  std::vector<uint8_t> file(14);
  file[0] = 'B';
  file[1] = 'M';
  const uint32_t colours = info->biBitCount <= 8
                               ? (info->biClrUsed ? info->biClrUsed : 1u << info->biBitCount)
                               : (info->biCompression == BI_BITFIELDS ? 3 : 0);
  const uint32_t offset = 14 + info->biSize + colours * 4, total = uint32_t(14 + blockSize);
  std::memcpy(&file[2], &total, 4);
  std::memcpy(&file[10], &offset, 4);
  const auto* bytes = reinterpret_cast<const uint8_t*>(info);
  file.insert(file.end(), bytes, bytes + blockSize);
  return file;
}

inline std::vector<uint8_t> BmpFile(int w, int h, const std::vector<uint32_t>& bottomUp) {
  const int stride = (w * 3 + 3) & ~3;
  std::vector<uint8_t> f(54 + size_t(stride) * h, 0);
  auto put = [&f](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) f[at + i] = uint8_t(v >> (8 * i));
  };
  f[0] = 'B';
  f[1] = 'M';
  put(2, uint32_t(f.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, w, 4);
  put(22, h, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      put(54 + size_t(y) * stride + x * 3, bottomUp[size_t(y) * w + x], 3);
  return f;
}

// A top-level window of the process of the class, other than the two given.
struct WindowQuery {
  DWORD process;
  const char* className;
  HWND except1, except2;
  bool visibleOnly;
  HWND found;
};

inline BOOL CALLBACK MatchWindow(HWND window, LPARAM p) {
  auto* q = reinterpret_cast<WindowQuery*>(p);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char cls[64] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (pid == q->process && window != q->except1 && window != q->except2 &&
      (!q->visibleOnly || IsWindowVisible(window)) && std::strcmp(cls, q->className) == 0) {
    q->found = window;
    return FALSE;
  }
  return TRUE;
}

inline HWND FindProcessWindow(DWORD process, const char* className, HWND except1 = nullptr,
                              HWND except2 = nullptr, bool visibleOnly = true) {
  WindowQuery q{process, className, except1, except2, visibleOnly, nullptr};
  EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&q));
  return q.found;
}

inline HWND WaitForWindow(DWORD process, const char* className, DWORD timeout) {
  const DWORD start = GetTickCount();
  do {
    if (HWND found = FindProcessWindow(process, className)) return found;
    Sleep(20);
  } while (GetTickCount() - start < timeout);
  return nullptr;
}

// One run of the program from its own scratch program folder.
class Program {
 public:
  explicit Program(const std::string& name, bool withEncoder = true) : folder_(TempFolder(name)) {
    RemoveTree(folder_);
    CreateDirectoryA(folder_.c_str(), nullptr);
    const std::string from = BuildProgramFolder();
    for (const char* file : {"Tavenor.exe", "TavenorEcd.dll", "PsyQrDcd.dll"})
      if (withEncoder || std::strcmp(file, "TavenorEcd.dll") != 0)
        CopyFileA((from + "\\" + file).c_str(), (folder_ + "\\" + file).c_str(), FALSE);
    CopyTree(from + "\\Resource", folder_ + "\\Resource");
  }
  ~Program() {
    if (process_.hProcess) {
      if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(process_.hProcess, 1);
      CloseHandle(process_.hProcess);
      CloseHandle(process_.hThread);
    }
    RemoveTree(folder_);
  }

  bool Start() {
    const std::string exe = folder_ + "\\Tavenor.exe";
    std::string command = "\"" + exe + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    if (!CreateProcessA(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder_.c_str(), &si, &process_))
      return false;
    window_ = WaitForWindow(process_.dwProcessId, "Ex_DirectUI", 15000);
    if (!window_) return false;
    Sleep(600);  // the show animation
    return true;
  }

  HWND Window() const { return window_; }
  HANDLE Process() const { return process_.hProcess; }
  DWORD ProcessId() const { return process_.dwProcessId; }
  const std::string& Folder() const { return folder_; }

  void Click(int x, int y) {
    PostMessageW(window_, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    PostMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(window_, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    Settle();
  }
  void Hover(int x, int y) {
    PostMessageW(window_, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    Settle();
  }
  void Type(const std::string& text) {
    for (const char c : text) PostMessageW(window_, WM_CHAR, static_cast<uint8_t>(c), 1);
    Settle();
  }
  void Key(UINT key) {
    PostMessageW(window_, WM_KEYDOWN, key, 1);
    PostMessageW(window_, WM_KEYUP, key, 0xC0000001);
    Settle();
  }
  // Waits until the window's thread has handled what was posted.
  void Settle() { SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, nullptr); }

  // The screen's pixels of a client rectangle, as a BMP file.
  std::vector<uint8_t> Capture(int x, int y, int w, int h) {
    POINT origin{x, y};
    ClientToScreen(window_, &origin);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY);
    GdiFlush();
    std::vector<uint32_t> pixels(static_cast<uint32_t*>(bits),
                                 static_cast<uint32_t*>(bits) + w * h);
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return BmpFile(w, h, pixels);
  }

  // What the preview shows, read by our decoder.
  std::string PreviewText(int* level = nullptr) {
    const std::string file = folder_ + "\\capture.bmp";
    WriteBytes(file, Capture(kPreviewX, kPreviewY, kPreviewW, kPreviewH));
    return DecodeFile(file, level);
  }
  // The preview's pixels, to tell one picture from the next.
  std::vector<uint8_t> PreviewPixels() {
    return Capture(kPreviewX, kPreviewY, kPreviewW, kPreviewH);
  }

  // A window of the program's other than the main window (a dialog, a drop-down).
  HWND WaitForPopup(const char* className, DWORD timeout, HWND except = nullptr) {
    const DWORD start = GetTickCount();
    do {
      if (HWND found = FindProcessWindow(process_.dwProcessId, className, window_, except))
        return found;
      Sleep(20);
    } while (GetTickCount() - start < timeout);
    return nullptr;
  }

  // Opens a combo box at the client point and picks item `item` (1-based) of `count`.
  bool PickComboItem(int x, int y, int item, int count) {
    Click(x, y);
    HWND drop = WaitForPopup("Ex_DirectUI", 3000);
    if (!drop) return false;
    Sleep(300);  // its show animation
    RECT r;
    GetClientRect(drop, &r);
    const int row = (r.bottom - 6) / count;
    const LPARAM at = MAKELPARAM(r.right / 2, 3 + row * (item - 1) + row / 2);
    PostMessageW(drop, WM_MOUSEMOVE, 0, at);
    PostMessageW(drop, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(drop, WM_LBUTTONUP, 0, at);
    const DWORD start = GetTickCount();
    while (IsWindow(drop) && IsWindowVisible(drop) && GetTickCount() - start < 3000) Sleep(20);
    Settle();
    return !IsWindowVisible(drop);
  }

  // The save dialog: types the name, picks the filter, confirms; answers an overwrite
  // prompt with `replace` (whether one came is returned in *prompted).
  bool SaveAs(const std::string& name, int filter, bool replace, bool* prompted, POINT button) {
    // The real pointer too: moves the system makes up when the dialog closes land on
    // the button, as they would for a user.
    POINT screen = button;
    ClientToScreen(window_, &screen);
    SetCursorPos(screen.x, screen.y);
    PostMessageW(window_, WM_MOUSEMOVE, 0, MAKELPARAM(button.x, button.y));
    PostMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button.x, button.y));
    PostMessageW(window_, WM_LBUTTONUP, 0, MAKELPARAM(button.x, button.y));
    HWND dialog = WaitForPopup("#32770", 5000);
    if (!dialog) {
      std::fprintf(stderr, "no save dialog\n");
      return false;
    }
    Sleep(200);
    HWND combo = GetDlgItem(dialog, 0x470);  // the filter list
    // Chosen as from the keyboard: the list tells the dialog of the change itself.
    SendMessageA(combo, WM_KEYDOWN, VK_HOME, 0);
    for (int i = 1; i < filter; ++i) SendMessageA(combo, WM_KEYDOWN, VK_DOWN, 0);
    HWND edit = GetDlgItem(dialog, 0x47C);  // the file name box
    SendMessageA(edit, WM_SETTEXT, 0, LPARAM(name.c_str()));
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 LPARAM(GetDlgItem(dialog, IDOK)));
    *prompted = false;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 5000) {
      if (!IsWindow(dialog)) break;
      if (HWND prompt = WaitForPopup("#32770", 100, dialog)) {
        *prompted = true;
        Sleep(100);
        PostMessageA(prompt, WM_COMMAND, MAKEWPARAM(replace ? IDYES : IDNO, BN_CLICKED), 0);
        if (!replace) {
          while (IsWindow(prompt) && GetTickCount() - start < 5000) Sleep(20);
          PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
        while (IsWindow(dialog) && GetTickCount() - start < 5000) Sleep(20);
        break;
      }
    }
    Settle();
    return !IsWindow(dialog);
  }

  // The text of the main window's tooltip tool (TTM_GETTEXT through a buffer in the
  // program's memory); "" when there is none.
  std::string ToolTipText() {
    // The host's tooltip window: the one that knows a tool of the main window.
    HWND tip = nullptr;
    for (HWND w = GetTopWindow(nullptr); w && !tip; w = GetWindow(w, GW_HWNDNEXT)) {
      DWORD pid = 0;
      GetWindowThreadProcessId(w, &pid);
      char cls[64] = {};
      GetClassNameA(w, cls, sizeof cls);
      if (pid == process_.dwProcessId && _stricmp(cls, "tooltips_class32") == 0) tip = w;
    }
    if (!tip) return "<no tooltip window>";
    char* remote = static_cast<char*>(
        VirtualAllocEx(process_.hProcess, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE));
    TOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window_;
    tool.uId = 0;
    tool.lpszText = remote + 1024;
    WriteProcessMemory(process_.hProcess, remote, &tool, sizeof tool, nullptr);
    SendMessageA(tip, TTM_GETTEXTA, 1024, LPARAM(remote));
    char text[1024] = {};
    ReadProcessMemory(process_.hProcess, remote + 1024, text, sizeof text - 1, nullptr);
    VirtualFreeEx(process_.hProcess, remote, 0, MEM_RELEASE);
    return text;
  }

  // Pastes the text into the focused edit box through its context menu's command.
  void Paste(const std::string& text) {
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
      std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
      GlobalUnlock(block);
      SetClipboardData(CF_TEXT, block);
      CloseClipboard();
    }
    PostMessageW(window_, WM_COMMAND, 86, 0);
    Settle();
  }

  // Waits (polling the screen) until the preview reads as the text.
  bool WaitForPreview(const std::string& text, DWORD timeout) {
    const DWORD start = GetTickCount();
    do {
      if (PreviewText() == text) return true;
      Sleep(50);
    } while (GetTickCount() - start < timeout);
    return false;
  }

  // WM_CLOSE; the exit code once the process has ended within the time, else -1.
  long Close(DWORD timeout) {
    PostMessageW(window_, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process_.hProcess, timeout) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return long(code);
  }

  static constexpr int kPreviewX = 452, kPreviewY = 120, kPreviewW = 206, kPreviewH = 207;

 private:
  std::string folder_;
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
};

// Client positions of the controls the tests use.
constexpr POINT kTextEdit = {300, 220};
constexpr POINT kSsidEdit = {300, 158};
constexpr POINT kCopyButton = {612, 314};
constexpr POINT kToolbarSave = {642, 314};
constexpr POINT kSaveButton = {620, 449};
constexpr POINT kLevelCombo = {573, 364};
constexpr POINT kEncryptionCombo = {311, 214};
constexpr POINT kOverPreview = {550, 200};
constexpr POINT kBeautifyTab = {217, 70};
constexpr POINT kCreateTab = {57, 70};
constexpr POINT kLogoPathEdit = {300, 157};
inline POINT KindRow(int kind) { return {60, 109 + 30 * (kind - 1) + 15}; }

}  // namespace maindriver
