// The main program as its user meets it: Tavenor.exe started from a scratch copy of the
// program folder (without the updater, so nothing reaches the network), driven by
// clicks and keys posted to its window, observed through the screen's pixels, the
// clipboard and the files it saves, all read back by our decoder; the saved pictures
// and screen captures also by zxing-cpp through the wrapper script.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string BuildProgramFolder() {
  const char* dir = std::getenv("TAVENOR_PROGRAM_DIR");
  return dir ? dir : "..\\Tavenor";
}

std::string TempFolder(const std::string& name) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  return std::string(temp) + "tavenor_e2e_" + name + "_" + std::to_string(GetCurrentProcessId());
}

void CopyTree(const std::string& from, const std::string& to) {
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

void RemoveTree(const std::string& path) {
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

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Our decoder library: the text of the first symbol, or the count in angle brackets.
std::string DecodeFile(const std::string& path) {
  using DecodeFn = int(__stdcall*)(const char*);
  using DataFn = const char*(__stdcall*)(int);
  using FreeFn = int(__stdcall*)();
  static HMODULE dll = LoadLibraryA((BuildProgramFolder() + "\\PsyQrDcd.dll").c_str());
  if (!dll) return "<no decoder>";
  auto decode =
      reinterpret_cast<DecodeFn>(reinterpret_cast<void*>(GetProcAddress(dll, "DecodePictureFile")));
  auto data =
      reinterpret_cast<DataFn>(reinterpret_cast<void*>(GetProcAddress(dll, "GetDecodeDataString")));
  auto release =
      reinterpret_cast<FreeFn>(reinterpret_cast<void*>(GetProcAddress(dll, "FreeAllocateMemory")));
  const int n = decode(path.c_str());
  if (n < 1) return "<" + std::to_string(n) + ">";
  std::string text = data(0);
  release();
  return text;
}

// A 24-bit BMP file of a DIB's rows (bottom-up, 32 bits per pixel given).
std::vector<uint8_t> BmpFile(int w, int h, const std::vector<uint32_t>& bottomUp) {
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

struct FoundWindow {
  DWORD process;
  const char* className;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM p) {
  auto* f = reinterpret_cast<FoundWindow*>(p);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char cls[64] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (pid == f->process && IsWindowVisible(window) && std::strcmp(cls, f->className) == 0) {
    f->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND WaitForWindow(DWORD process, const char* className, DWORD timeout) {
  const DWORD start = GetTickCount();
  do {
    FoundWindow f{process, className, nullptr};
    EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&f));
    if (f.found) return f.found;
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
  std::string PreviewText() {
    const std::string file = folder_ + "\\capture.bmp";
    WriteBytes(file, Capture(kPreviewX, kPreviewY, kPreviewW, kPreviewH));
    return DecodeFile(file);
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
constexpr POINT kCopyButton = {612, 314};
constexpr POINT kToolbarSave = {642, 314};
constexpr POINT kSaveButton = {620, 449};

TEST(MainWindow, TypingUpdatesThePreview) {
  Program p("typing");
  ASSERT_TRUE(p.Start());
  EXPECT_TRUE(p.WaitForPreview("Tavenor", 3000)) << "the start-up picture: " << p.PreviewText();
  p.Click(kTextEdit.x, kTextEdit.y);
  p.Type("hello");
  EXPECT_TRUE(p.WaitForPreview("hello", 1500)) << p.PreviewText();
  EXPECT_EQ(p.Close(5000), 0);
}

}  // namespace
