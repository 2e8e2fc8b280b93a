// The main program as its user meets it: Tavenor.exe started from a scratch copy of the
// program folder (without the updater, so nothing reaches the network), driven by
// clicks and keys posted to its window, observed through the screen's pixels, the
// clipboard and the files it saves, all read back by our decoder; the saved pictures
// and screen captures also by zxing-cpp through the wrapper script.
#include <windows.h>
#include <commctrl.h>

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

std::string ListFolder(const std::string& path) {
  std::string names;
  WIN32_FIND_DATAA d;
  HANDLE h = FindFirstFileA((path + "\\*").c_str(), &d);
  if (h == INVALID_HANDLE_VALUE) return names;
  do names += std::string(d.cFileName) + " ";
  while (FindNextFileA(h, &d));
  FindClose(h);
  return names;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Our decoder library: the text of the first symbol, or the count in angle brackets;
// its level (0 to 3) into *level when given.
std::string DecodeFile(const std::string& path, int* level = nullptr) {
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

// A top-level window of the process of the class, other than the two given.
struct WindowQuery {
  DWORD process;
  const char* className;
  HWND except1, except2;
  bool visibleOnly;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM p) {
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

HWND FindProcessWindow(DWORD process, const char* className, HWND except1 = nullptr,
                       HWND except2 = nullptr, bool visibleOnly = true) {
  WindowQuery q{process, className, except1, except2, visibleOnly, nullptr};
  EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&q));
  return q.found;
}

HWND WaitForWindow(DWORD process, const char* className, DWORD timeout) {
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
      ADD_FAILURE() << "no save dialog";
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
POINT KindRow(int kind) { return {60, 109 + 30 * (kind - 1) + 15}; }

TEST(MainWindow, TypingUpdatesThePreviewAndTheLevelRebuildsIt) {
  Program p("typing");
  ASSERT_TRUE(p.Start());
  EXPECT_TRUE(p.WaitForPreview("Tavenor", 3000)) << "the start-up picture: " << p.PreviewText();
  p.Click(kTextEdit.x, kTextEdit.y);
  p.Type("hello");
  EXPECT_TRUE(p.WaitForPreview("hello", 1000)) << p.PreviewText();
  int level = -1;
  p.PreviewText(&level);
  EXPECT_EQ(level, 3) << "the start level is the highest";
  ASSERT_TRUE(p.PickComboItem(kLevelCombo.x, kLevelCombo.y, 1, 4));
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 1500 && (p.PreviewText(&level), level) != 0) Sleep(50);
  EXPECT_EQ(level, 0) << "the lowest level";
  EXPECT_EQ(p.PreviewText(), "hello");
  EXPECT_EQ(p.Close(5000), 0);
}

TEST(MainWindow, KindSwitchKeepsThePictureAndTheEncryptionRebuildsIt) {
  Program p("kinds");
  ASSERT_TRUE(p.Start());
  p.Click(kTextEdit.x, kTextEdit.y);
  p.Type("hello");
  ASSERT_TRUE(p.WaitForPreview("hello", 1500)) << p.PreviewText();
  const POINT wifi = KindRow(6);
  p.Click(wifi.x, wifi.y);
  Sleep(1100);  // two polls
  EXPECT_EQ(p.PreviewText(), "hello") << "the switch alone rebuilds nothing";
  p.Click(kSsidEdit.x, kSsidEdit.y);
  p.Type("my;net");
  EXPECT_TRUE(p.WaitForPreview("WIFI:T:WPA;S:my\\;net;P:;", 1500)) << p.PreviewText();
  ASSERT_TRUE(p.PickComboItem(kEncryptionCombo.x, kEncryptionCombo.y, 2, 3));
  EXPECT_TRUE(p.WaitForPreview("WIFI:T:WEP;S:my\\;net;P:;", 1500)) << p.PreviewText();
  EXPECT_EQ(p.Close(5000), 0);
}

TEST(MainWindow, FastTypingRebuildsAtMostOncePerPoll) {
  Program p("fast");
  ASSERT_TRUE(p.Start());
  p.Click(kTextEdit.x, kTextEdit.y);
  // A key every 40 ms for 2.4 s, the preview watched meanwhile.
  int changes = 0;
  std::vector<uint8_t> last = p.PreviewPixels();
  const DWORD start = GetTickCount();
  for (int i = 0; i < 60; ++i) {
    PostMessageW(p.Window(), WM_CHAR, 'a' + i % 26, 1);
    for (int k = 0; k < 2; ++k) {
      Sleep(20);
      std::vector<uint8_t> now = p.PreviewPixels();
      if (now != last) ++changes;
      last.swap(now);
    }
  }
  const DWORD spent = GetTickCount() - start;
  EXPECT_GE(changes, 2);
  EXPECT_LE(changes, int(spent / 500) + 2) << spent << " ms";
  EXPECT_EQ(p.Close(5000), 0);
}

// The clipboard's DIB as a BMP file, read by our decoder, once the clipboard has
// changed after `sequence`.
std::string ClipboardText(const std::string& folder, DWORD sequence) {
  const DWORD start = GetTickCount();
  while (GetClipboardSequenceNumber() == sequence && GetTickCount() - start < 3000) Sleep(20);
  if (!OpenClipboard(nullptr)) return "<not opened>";
  std::string text = "<no DIB>";
  if (HANDLE dib = GetClipboardData(CF_DIB)) {
    const auto* info = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    const size_t size = GlobalSize(dib);
    std::vector<uint8_t> file(14);
    file[0] = 'B';
    file[1] = 'M';
    const uint32_t colours = info->biBitCount <= 8
                                 ? (info->biClrUsed ? info->biClrUsed : 1u << info->biBitCount)
                                 : (info->biCompression == BI_BITFIELDS ? 3 : 0);
    const uint32_t offset = 14 + info->biSize + colours * 4, total = uint32_t(14 + size);
    std::memcpy(&file[2], &total, 4);
    std::memcpy(&file[10], &offset, 4);
    const auto* bytes = reinterpret_cast<const uint8_t*>(info);
    file.insert(file.end(), bytes, bytes + size);
    GlobalUnlock(dib);
    WriteBytes(folder + "\\clipboard.bmp", file);
    text = DecodeFile(folder + "\\clipboard.bmp");
  }
  CloseClipboard();
  return text;
}

TEST(MainWindow, CopyPutsThePreviewOnTheClipboard) {
  Program p("copy");
  ASSERT_TRUE(p.Start());
  DWORD sequence = GetClipboardSequenceNumber();
  p.Hover(kOverPreview.x, kOverPreview.y);
  p.Click(kCopyButton.x, kCopyButton.y);
  EXPECT_EQ(ClipboardText(p.Folder(), sequence), "Tavenor") << "the start-up picture";
  p.Click(kTextEdit.x, kTextEdit.y);
  p.Type("copy me");
  ASSERT_TRUE(p.WaitForPreview("copy me", 1500));
  sequence = GetClipboardSequenceNumber();
  p.Hover(kOverPreview.x, kOverPreview.y);
  p.Click(kCopyButton.x, kCopyButton.y);
  EXPECT_EQ(ClipboardText(p.Folder(), sequence), "copy me");
  EXPECT_EQ(p.Close(5000), 0);
}

TEST(MainWindow, SaveDialogNamesAndFailedSaves) {
  Program p("save");
  ASSERT_TRUE(p.Start());
  p.Click(kTextEdit.x, kTextEdit.y);
  p.Type("saved text");
  ASSERT_TRUE(p.WaitForPreview("saved text", 1500));
  const std::string dir = p.Folder() + "\\";
  struct Case {
    std::string typed;
    int filter;        // 1 BMP, 2 JPEG
    std::string file;  // what is written
    bool bmp;
    POINT button;
  };
  const Case cases[] = {
      {"abc", 1, "abc.bmp", true, kSaveButton},       {"def.bmp", 1, "def.bmp", true, kSaveButton},
      {"GHI.BMP", 1, "GHI.BMP", true, kSaveButton},   {"jkl", 2, "jkl.jpg", false, kSaveButton},
      {"mno.jpg", 2, "mno.jpg", false, kToolbarSave},
  };
  for (const Case& c : cases) {
    bool prompted = false;
    if (c.button.y == kToolbarSave.y) p.Hover(kOverPreview.x, kOverPreview.y);
    ASSERT_TRUE(p.SaveAs(dir + c.typed, c.filter, true, &prompted, c.button)) << c.typed;
    EXPECT_FALSE(prompted) << c.typed;
    const std::vector<uint8_t> bytes = ReadBytes(dir + c.file);
    ASSERT_GT(bytes.size(), 2u) << c.file << " among " << ListFolder(p.Folder());
    EXPECT_EQ(bytes[0], c.bmp ? 'B' : 0xFF) << c.file;
    EXPECT_EQ(ReadBytes(dir + c.file + (c.bmp ? ".bmp" : ".jpg")).size(), 0u) << "doubled";
    EXPECT_EQ(DecodeFile(dir + c.file), "saved text") << c.file;
  }
  // The prompt asks about the name written: abc.bmp exists, abc is typed.
  const std::vector<uint8_t> before = ReadBytes(dir + "abc.bmp");
  bool prompted = false;
  p.Click(kTextEdit.x, kTextEdit.y);
  p.Type(" two");
  ASSERT_TRUE(p.WaitForPreview("saved text two", 1500));
  ASSERT_TRUE(p.SaveAs(dir + "abc", 1, false, &prompted, kSaveButton));
  EXPECT_TRUE(prompted) << "no overwrite prompt for abc.bmp";
  EXPECT_EQ(ReadBytes(dir + "abc.bmp"), before) << "replaced unasked";

  // A target another program holds open stays as it was; the tooltip says why.
  {
    HANDLE held = CreateFileA((dir + "abc.bmp").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(p.SaveAs(dir + "abc", 1, true, &prompted, kSaveButton));
    CloseHandle(held);
    EXPECT_EQ(ReadBytes(dir + "abc.bmp"), before);
    EXPECT_EQ(p.ToolTipText(), "无法写入文件。");
  }
  // A text too long for level H is not saved.
  p.Click(kTextEdit.x, kTextEdit.y);
  p.Paste(std::string(1300, 'x'));
  Sleep(700);
  ASSERT_TRUE(p.SaveAs(dir + "abc", 1, true, &prompted, kSaveButton));
  EXPECT_EQ(ReadBytes(dir + "abc.bmp"), before);
  EXPECT_EQ(p.ToolTipText(), "二维码内容过长，未保存。");
  EXPECT_EQ(p.Close(5000), 0);
}

TEST(MainWindow, ClosingDuringRebuildsAndLogoChanges) {
  for (int round = 0; round < 20; ++round) {
    Program p("close" + std::to_string(round));
    ASSERT_TRUE(p.Start()) << round;
    p.Click(kTextEdit.x, kTextEdit.y);
    p.Type("close " + std::to_string(round));
    Sleep(20 * (round % 10) + 450);  // from before to inside the first rebuild
    if (round % 2) {
      p.Click(kBeautifyTab.x, kBeautifyTab.y);
      p.Click(kLogoPathEdit.x, kLogoPathEdit.y);
      p.Key(VK_END);
      p.Type(round % 4 == 1 ? "x" : "");
      p.Key(VK_BACK);
    }
    const DWORD start = GetTickCount();
    EXPECT_EQ(p.Close(2000), 0) << round;
    EXPECT_LT(GetTickCount() - start, 2000u) << round;
  }
}

TEST(MainWindow, MissingEncoderShowsDllError) {
  Program p("noencoder", false);
  ASSERT_TRUE(p.Start());
  p.Click(kTextEdit.x, kTextEdit.y);
  p.Type("x");
  HWND box = p.WaitForPopup("#32770", 3000);
  ASSERT_TRUE(box) << "no message box";
  char caption[64] = {};
  GetWindowTextA(box, caption, sizeof caption);
  EXPECT_STREQ(caption, "DLL ERROR");
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(WaitForSingleObject(p.Process(), 5000), WAIT_OBJECT_0) << "the program ends";
}

// The decode tab's controls.
constexpr POINT kDecodeTab = {137, 70};
constexpr POINT kPreviewRadio = {360, 158};
constexpr POINT kDecodeButton = {620, 449};

// A click with the real pointer there too: a push button takes a release only
// while the pointer is over it.
void ClickWithPointer(Program& p, POINT at) {
  POINT screen = at;
  ClientToScreen(p.Window(), &screen);
  SetCursorPos(screen.x, screen.y);
  p.Click(at.x, at.y);
}

TEST(MainWindow, MissingDecoderShowsDllErrorAtTheFirstDecoding) {
  // The real decoder lies on the DLL search path of the tests: a program folder
  // without it must not reach that one.
  Program p("nodecoder");
  DeleteFileA((p.Folder() + "\\PsyQrDcd.dll").c_str());
  ASSERT_TRUE(p.Start());
  p.Click(kDecodeTab.x, kDecodeTab.y);
  p.Click(kPreviewRadio.x, kPreviewRadio.y);
  EXPECT_FALSE(p.WaitForPopup("#32770", 500)) << "nothing is loaded before the first decoding";
  ClickWithPointer(p, kDecodeButton);
  HWND box = p.WaitForPopup("#32770", 3000);
  ASSERT_TRUE(box) << "no message box";
  char caption[64] = {};
  GetWindowTextA(box, caption, sizeof caption);
  EXPECT_STREQ(caption, "DLL ERROR");
  char text[512] = {};
  GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
  EXPECT_NE(std::string(text).find("PsyQrDcd.dll"), std::string::npos) << text;
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(WaitForSingleObject(p.Process(), 5000), WAIT_OBJECT_0) << "the program ends";
}

}  // namespace
