// Tavenor.exe as it starts on a user's machine, in a scratch program folder
// whose path holds a space: the silent update check it starts, the early end
// while an update is pending, and the window it opens otherwise.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "main_window_place.h"

namespace {

std::string TestFolder() {
  char module[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  std::string path = module;
  return path.substr(0, path.rfind('\\'));
}

// tests\startup\Prog Files\Tavenor: started without quotes, "...\Prog Files\..."
// would first run "...\startup\Prog.exe".
const std::string kRoot = TestFolder() + "\\startup";
const std::string kFolder = kRoot + "\\Prog Files\\Tavenor";
const std::string kProgramFolder = TestFolder() + "\\..\\Tavenor";

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A framework window of a process with the caption (any caption for null), or null.
HWND WindowOf(DWORD pid, const wchar_t* caption = L"Tavenor") {
  HWND w = nullptr;
  while ((w = FindWindowExW(nullptr, w, L"Ex_DirectUI", caption)) != nullptr) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == pid) return w;
  }
  return nullptr;
}

struct Launch {
  PROCESS_INFORMATION process = {};
  bool sawWindow = false;
  DWORD exitCode = STILL_ACTIVE;
};

PROCESS_INFORMATION Start() {
  const std::string exe = kFolder + "\\Tavenor.exe";
  std::string command = "\"" + exe + "\"";
  STARTUPINFOA startup = {sizeof startup};
  PROCESS_INFORMATION process = {};
  EXPECT_TRUE(CreateProcessA(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             kFolder.c_str(), &startup, &process));
  return process;
}

// Waits for the process to end within ms, watching for its window meanwhile.
void WaitForEnd(Launch& run, int ms) {
  const DWORD start = GetTickCount();
  while (WaitForSingleObject(run.process.hProcess, 50) == WAIT_TIMEOUT) {
    if (WindowOf(run.process.dwProcessId, nullptr)) run.sawWindow = true;
    if (static_cast<int>(GetTickCount() - start) > ms) {
      TerminateProcess(run.process.hProcess, 99);
      WaitForSingleObject(run.process.hProcess, 5000);
      break;
    }
  }
  GetExitCodeProcess(run.process.hProcess, &run.exitCode);
  CloseHandle(run.process.hProcess);
  CloseHandle(run.process.hThread);
}

HWND WaitForWindow(DWORD pid, int ms) {
  const DWORD start = GetTickCount();
  while (static_cast<int>(GetTickCount() - start) < ms) {
    if (HWND w = WindowOf(pid)) {
      if (IsWindowVisible(w)) return w;
    }
    Sleep(50);
  }
  return nullptr;
}

// Waits until the log holds n lines (the updater runs on its own).
std::vector<std::string> WaitForLines(const std::string& log, size_t n) {
  for (int i = 0; i < 100 && Lines(log).size() < n; ++i) Sleep(50);
  Sleep(200);  // and no more come
  return Lines(log);
}

class Startup : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A fresh scratch installation.
    const std::string wipe = "cmd.exe /c rmdir /s /q \"" + kRoot + "\"";
    STARTUPINFOA si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    std::string command = wipe;
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                       nullptr, &si, &pi)) {
      WaitForSingleObject(pi.hProcess, 10000);
      CloseHandle(pi.hProcess);
      CloseHandle(pi.hThread);
    }
    CreateDirectoryA(kRoot.c_str(), nullptr);
    CreateDirectoryA((kRoot + "\\Prog Files").c_str(), nullptr);
    CreateDirectoryA(kFolder.c_str(), nullptr);
    for (const char* file : {"Tavenor.exe", "TavenorEcd.dll", "PsyQrDcd.dll"}) {
      ASSERT_TRUE(
          CopyFileA((kProgramFolder + "\\" + file).c_str(), (kFolder + "\\" + file).c_str(), FALSE))
          << file;
    }
    const std::string probe = TestFolder() + "\\startup_probe.exe";
    ASSERT_TRUE(CopyFileA(probe.c_str(), (kFolder + "\\Vendra.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(probe.c_str(), (kRoot + "\\Prog.exe").c_str(), FALSE));
  }

  const std::string log_ = kFolder + "\\Vendra.log";
  const std::string decoyLog_ = kRoot + "\\Prog.log";
  const std::string expectedLine_ = "\"" + kFolder + "\\Vendra.exe\" -h";
};

TEST_F(Startup, StartsTheQuotedSilentUpdateAndOpensTheCentredWindow) {
  Launch run;
  run.process = Start();
  HWND window = WaitForWindow(run.process.dwProcessId, 15000);
  ASSERT_NE(window, nullptr) << "the main window opens";
  ExpectMainWindowPlace(window);

  const std::vector<std::string> lines = WaitForLines(log_, 1);
  ASSERT_EQ(lines.size(), 1u) << "one updater start";
  EXPECT_EQ(lines[0], expectedLine_);
  EXPECT_FALSE(Exists(decoyLog_)) << "the program on the split path never runs";

  PostMessageW(window, WM_CLOSE, 0, 0);
  WaitForEnd(run, 10000);
  EXPECT_EQ(run.exitCode, 0u) << "closing the window ends the program with 0";
}

TEST_F(Startup, EndsWithoutAWindowWhileAnUpdateIsPending) {
  CreateDirectoryA((kFolder + "\\Updata").c_str(), nullptr);
  std::ofstream(kFolder + "\\Updata\\Vendralist.dat") << "<list/>";
  const size_t before = Lines(log_).size();
  Launch run;
  run.process = Start();
  WaitForEnd(run, 15000);
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_FALSE(run.sawWindow);
  const std::vector<std::string> lines = WaitForLines(log_, before + 1);
  ASSERT_EQ(lines.size(), before + 1) << "the updater started once, to apply the list";
  EXPECT_EQ(lines.back(), expectedLine_);
  EXPECT_FALSE(Exists(decoyLog_));
}

TEST_F(Startup, OpensTheWindowWhenAnUpdateIsPendingButNoUpdaterCanStart) {
  CreateDirectoryA((kFolder + "\\Updata").c_str(), nullptr);
  std::ofstream(kFolder + "\\Updata\\Vendralist.dat") << "<list/>";
  const std::string parked = kFolder + "\\Vendra.parked";
  ASSERT_TRUE(MoveFileA((kFolder + "\\Vendra.exe").c_str(), parked.c_str()));
  const size_t before = Lines(log_).size();
  Launch run;
  run.process = Start();
  HWND window = WaitForWindow(run.process.dwProcessId, 15000);
  EXPECT_NE(window, nullptr) << "not locked out: the program starts normally";
  if (window) PostMessageW(window, WM_CLOSE, 0, 0);
  WaitForEnd(run, 10000);
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_EQ(Lines(log_).size(), before);
  EXPECT_FALSE(Exists(decoyLog_)) << "nothing else is started in the updater's place";
  MoveFileA(parked.c_str(), (kFolder + "\\Vendra.exe").c_str());
  DeleteFileA((kFolder + "\\Updata\\Vendralist.dat").c_str());
}

// A close while the window is still zooming in (its show runs a message
// loop) ends the program as any close does, not leaving it without a window.
TEST_F(Startup, AClosingAsTheWindowAppearsEndsTheProgram) {
  Launch run;
  run.process = Start();
  HWND window = WaitForWindow(run.process.dwProcessId, 15000);
  ASSERT_NE(window, nullptr);
  PostMessageW(window, WM_CLOSE, 0, 0);
  WaitForEnd(run, 10000);
  EXPECT_EQ(run.exitCode, 0u);
}

// The scratch installation does catch an unquoted start: the same command
// text without quotes runs the program planted on the split path.
TEST_F(Startup, TheDecoyCatchesAnUnquotedUpdaterStart) {
  std::string command = kFolder + "\\Vendra.exe -h";
  STARTUPINFOA startup = {sizeof startup};
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process));
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  const std::vector<std::string> lines = WaitForLines(decoyLog_, 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Files\\Tavenor\\Vendra.exe -h"), std::string::npos) << lines[0];
  DeleteFileA(decoyLog_.c_str());
}

}  // namespace
