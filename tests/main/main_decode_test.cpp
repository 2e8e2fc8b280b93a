// The decode tab's Windows pieces under Wine: the report through a stand-in decoder
// library whose answers a file sets, the library bound by its full path, the
// temporary file, and the picture download against the loopback server.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "decode_test_util.h"
#include "main_decoder.h"
#include "main_http.h"
#include "main_startup.h"
#include "main_temp_file.h"

namespace {

using decodetest::Exists;
using decodetest::LoggedRequests;
using decodetest::ReadBytes;
using decodetest::WriteBytes;

const std::string kBase = "http://127.0.0.1:" + std::to_string(MAIN_TEST_PORT) + "/";
const std::string kScratch = MAIN_TEST_SCRATCH;

std::string Folder() { return Main_ProgramFolder() + "\\"; }

// Iterating as unsigned char matters: a byte such as 0xF0 would be negative as a signed char and
// index before the digit table. Empty input gives two quote characters, the answer file's mark for
// no bytes.
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex.empty() ? "\"\"" : hex;
}

// What the stand-in library answers and what it was asked.
struct FakeSymbol {
  // SetAnswers writes these in this order and the library reads them back by position, so both
  // sides must change together.
  int version, level, size, position, parity;
  std::string text;  // UTF-8; "null" travels as a null pointer
};

// Deleting the call log here means that Calls shows only what happened since the latest
// SetAnswers. The answers are read anew on each decode, so no reload of the library is needed
// between cases.
void SetAnswers(int count, const std::vector<FakeSymbol>& symbols) {
  std::string answers = "count " + std::to_string(count) + "\n";
  for (const FakeSymbol& s : symbols) {
    // For example {2, 1, 3, 1, 0x13A, "second"} becomes "symbol 2 1 3 1 314 7365636f6e64".
    // Hexadecimal keeps spaces and line ends in the text from splitting the line.
    answers += "symbol " + std::to_string(s.version) + " " + std::to_string(s.level) + " " +
               std::to_string(s.size) + " " + std::to_string(s.position) + " " +
               std::to_string(s.parity) + " " + (s.text == "null" ? "null" : Hex(s.text)) + "\n";
  }
  WriteBytes(Folder() + "fake_answers.txt", answers);
  DeleteFileA((Folder() + "fake_calls.log").c_str());
}

std::string Calls() { return ReadBytes(Folder() + "fake_calls.log"); }

// Texts of the ANSI code page from UTF-8, for the expectations.
std::string Gbk(const std::wstring& wide) {
  // The first call only measures and the second fills the buffer. Because the length is passed
  // explicitly, no terminating NUL is counted or written.
  const int n = WideCharToMultiByte(936, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(936, 0, wide.data(), static_cast<int>(wide.size()), &out[0], n, nullptr,
                      nullptr);
  return out;
}

TEST(DecodeReport, CountsBelowOneGiveTheResultTextAndNoFurtherCalls) {
  const struct {
    int count;
    const wchar_t* text;
  } cases[] = {
      {0, L"未找到 QR 代码符号。"},
      {-1, L"文件未找到！"},
      {-2, L"读取文件时发生错误。"},
      {-3, L"无法读取此格式文件。"},
      {-4, L"共享冲突，无法读取文件。"},
      {-5, L"内存不足。"},
      {-9, L""},
  };
  for (const auto& c : cases) {
    // A symbol is on offer even though the count is below one, so the test shows that the count
    // alone stops the report.
    SetAnswers(c.count, {{1, 1, 0, 0, 0, "unused"}});
    EXPECT_EQ(Qr_DecodeToText("C:\\pictures\\a.png"), Gbk(c.text)) << c.count;
    EXPECT_EQ(Calls(), "DecodePictureFile C:\\pictures\\a.png\n")
        << c.count << ": nothing more is asked, nothing freed";
  }
}

TEST(DecodeReport, SymbolsInOrderWithLevelsAndAStructuredAppendPart) {
  // Sizes 0 and -1 mean a symbol that stands alone, even where position and parity are set as in
  // the third. Level 6 has no text and appears as its number.
  SetAnswers(5, {{1, 0, 0, 0, 0, "first"},
                 {2, 1, 3, 1, 0x13A, "second"},
                 {3, 2, 0, 7, 0xFF, "third"},
                 {40, 3, -1, 0, 0, "fourth"},
                 {7, 6, 0, 0, 0, "fifth"}});
  const std::string report = Qr_DecodeToText("C:\\p.bmp");
  EXPECT_EQ(report,
            Gbk(L"解码序号: 1\r\n模型版本: 1\r\n容错等级: 最低 - 7%\r\n解码数据: \r\nfirst\r\n"
                L"解码序号: 2\r\n模型版本: 2\r\n容错等级: 低 - 15%\r\n"
                L", 综合:2/3(CD3AH)解码数据: \r\nsecond\r\n"
                L"解码序号: 3\r\n模型版本: 3\r\n容错等级: 中等 - 25%\r\n解码数据: \r\nthird\r\n"
                L"解码序号: 4\r\n模型版本: 40\r\n容错等级: 高 - 30%\r\n解码数据: \r\nfourth\r\n"
                L"解码序号: 5\r\n模型版本: 7\r\n容错等级: 6\r\n解码数据: \r\nfifth"));
  // The log pins the order too: four questions for each symbol, indexed from 0, and one release
  // after the last symbol. The data strings belong to the library, so they have to be read before
  // that release.
  std::string expected = "DecodePictureFile C:\\p.bmp\n";
  for (int i = 0; i < 5; ++i) {
    for (const char* f :
         {"GetDecodeVersion", "GetDecodeLevel", "GetConcatenationInfo", "GetDecodeDataString"})
      expected += std::string(f) + " " + std::to_string(i) + "\n";
  }
  EXPECT_EQ(Calls(), expected + "FreeAllocateMemory\n");
}

TEST(DecodeReport, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  const struct {
    const char* utf8;
    const wchar_t* shown;
  } cases[] = {
      {"smile \xF0\x9F\x98\x80 and \xC3\xA4 after", L"smile ? and ? after"},
      {"\xE4\xB8\xAD\xE6\x96\x87 kept", L"中文 kept"},
      {"\xC3\xA4\xC3\xA4", L"??"},
      {"bad \xFF\xFE bytes", nullptr},  // damaged UTF-8: each bad byte one mark
      {"", L""},
      {"null", L""},
  };
  for (const auto& c : cases) {
    SetAnswers(1, {{1, 1, 0, 0, 0, c.utf8}});
    const std::string report = Qr_DecodeToText("C:\\p.png");
    // The data is the last line of the report, so it starts after the last line feed. This holds
    // only while no text in the table contains a line feed itself.
    const std::string data = report.substr(report.rfind('\n') + 1);
    if (c.shown) {
      EXPECT_EQ(data, Gbk(c.shown)) << c.utf8;
    } else {
      // For damaged input only the readable ends and the presence of a question mark are checked,
      // not how many marks there are.
      EXPECT_EQ(data.substr(0, 4), "bad ");
      EXPECT_EQ(data.substr(data.size() - 6), " bytes");
      EXPECT_NE(data.find('?'), std::string::npos) << data;
    }
  }
}

struct ChildRun {
  std::string box;     // the text of its "DLL ERROR" message box, if one came
  std::string output;  // what it wrote after decoding, if it got so far
  DWORD exitCode = 0;
};

// Passed through EnumWindows as its LPARAM: process is the input, and box stays null until
// FindErrorBox finds a match.
struct BoxSearch {
  DWORD process;
  HWND box;
};

// Both process and title must match, so a box of another program, or another window of the child,
// is not taken. Returning FALSE ends the enumeration at the first match.
BOOL CALLBACK FindErrorBox(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<BoxSearch*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char title[64] = {};
  GetWindowTextA(window, title, sizeof title);
  if (process == search->process && std::string(title) == "DLL ERROR") {
    search->box = window;
    return FALSE;
  }
  return TRUE;
}

// Runs a copy of this test program from another folder: the library is looked
// for in that folder only. A "DLL ERROR" box is read and confirmed as a user
// would.
ChildRun RunChildIn(const std::string& folder, const std::string& library) {
  ChildRun run;
  CreateDirectoryA(folder.c_str(), nullptr);
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  const std::string exe = folder + "\\main_decode_test.exe";
  EXPECT_TRUE(CopyFileA(self, exe.c_str(), FALSE));
  // The folder survives between runs, so a library left there earlier would hide the
  // missing-library case. The old decoded.txt is removed below for the same reason: it would pass
  // for output of this run.
  DeleteFileA((folder + "\\PsyQrDcd.dll").c_str());
  if (!library.empty()) {
    EXPECT_TRUE(CopyFileA(library.c_str(), (folder + "\\PsyQrDcd.dll").c_str(), FALSE));
  }
  DeleteFileA((folder + "\\decoded.txt").c_str());
  // The data 41 is the hexadecimal form of "A", which the caller expects at the end of the child's
  // report.
  WriteBytes(folder + "\\fake_answers.txt", "count 1\nsymbol 1 1 0 0 0 41\n");
  // The child test is disabled so that normal runs skip it; it needs both the flag that admits
  // disabled tests and the filter that selects it alone. The quotes keep a path with spaces in one
  // piece.
  std::string command = "\"" + exe + "\" --gtest_also_run_disabled_tests --gtest_filter=" +
                        "DecoderChild.DISABLED_DecodeOnce";
  STARTUPINFOA si = {sizeof si};
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &si, &pi)) {
    ADD_FAILURE() << "not started";
    return run;
  }
  // Polls up to 600 times for 50 ms, about 30 seconds, and stops early when the child exits or its
  // box has been handled.
  for (int i = 0; i < 600 && WaitForSingleObject(pi.hProcess, 50) == WAIT_TIMEOUT; ++i) {
    BoxSearch search = {pi.dwProcessId, nullptr};
    EnumWindows(&FindErrorBox, reinterpret_cast<LPARAM>(&search));
    if (!search.box) continue;
    char text[512] = {};
    // The text has to be read before the box is confirmed, because the window is gone afterwards.
    GetDlgItemTextA(search.box, 0xFFFF, text, sizeof text);
    run.box = text;
    PostMessageA(search.box, WM_COMMAND, IDOK, 0);
    WaitForSingleObject(pi.hProcess, 20000);
    break;
  }
  if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 99);
  GetExitCodeProcess(pi.hProcess, &run.exitCode);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  // ReadBytes gives an empty string for a file that does not exist, so empty output means that the
  // child never reached its write.
  run.output = ReadBytes(folder + "\\decoded.txt");
  return run;
}

// Runs in the child process, where Folder() is the child's own folder; RunChildIn picks up the
// file there. If binding the library fails, the process ends inside Qr_DecodeToText and nothing is
// written.
TEST(DecoderChild, DISABLED_DecodeOnce) {
  const std::string report = Qr_DecodeToText("C:\\p.png");
  WriteBytes(Folder() + "decoded.txt", report);
}

TEST(DecoderBinding, OnlyTheProgramFolderCountsAndAMissingPieceEnds) {
  // The real decoder lies on the DLL search path of the tests (the program folder of
  // the build); a copy of the program in a folder without one must not reach it.
  const ChildRun nodll = RunChildIn(Main_ProgramFolder() + "\\..\\nodll", "");
  EXPECT_NE(nodll.box.find("PsyQrDcd.dll"), std::string::npos) << nodll.box;
  EXPECT_EQ(nodll.output, "") << "the program ends at the box";
  EXPECT_EQ(nodll.exitCode, 1u);

  const ChildRun partial =
      RunChildIn(Main_ProgramFolder() + "\\..\\partial", MAIN_TEST_PARTIAL_DLL);
  // This library is present but lacks one function, and the box has to name that function rather
  // than the file.
  EXPECT_NE(partial.box.find("FreeAllocateMemory"), std::string::npos) << partial.box;
  EXPECT_EQ(partial.output, "");
  EXPECT_EQ(partial.exitCode, 1u);

  const ChildRun whole =
      RunChildIn(Main_ProgramFolder() + "\\..\\whole", Folder() + "PsyQrDcd.dll");
  EXPECT_EQ(whole.box, "");
  EXPECT_EQ(whole.exitCode, 0u);
  // Without this check a shorter output would make the subtraction below wrap around and substr
  // throw.
  ASSERT_GE(whole.output.size(), 3u);
  EXPECT_EQ(whole.output.substr(whole.output.size() - 3), "\r\nA") << whole.output;
}

// Keeps the TMP variable of the whole process intact, since a test here removes it and later tests
// ask for the temporary path again.
class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    char value[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA("TMP", value, MAX_PATH);
    if (n > 0 && n < MAX_PATH) {
      saved_ = value;
      hadTmp_ = true;
    }
  }
  // Passing a null value removes the variable, which restores the state of a process that started
  // without TMP.
  void TearDown() override { SetEnvironmentVariableA("TMP", hadTmp_ ? saved_.c_str() : nullptr); }
  std::string saved_;
  bool hadTmp_ = false;
};

TEST_F(TempFolder, NamedByTheSystemAlsoWithoutTmp) {
  const std::string path = Main_DecodeTempPath();
  // The compared ending "\\NULLQR.TMP" has 11 characters; a shorter path would make substr throw
  // instead of failing the test plainly.
  ASSERT_GE(path.size(), 11u);
  EXPECT_EQ(path.substr(path.size() - 11), "\\NULLQR.TMP");
  SetEnvironmentVariableA("TMP", nullptr);
  const std::string without = Main_DecodeTempPath();
  ASSERT_GE(without.size(), 13u) << without;
  EXPECT_EQ(without.substr(without.size() - 11), "\\NULLQR.TMP");
  // Taking off the 10 characters of the file name leaves the folder with its backslash. A drive
  // root such as "C:\\" has 3, so a real folder must be longer.
  EXPECT_GT(without.size() - 10, 3u) << "not the drive root: " << without;
  // Writing proves that the folder named without TMP exists and accepts files, which the look of
  // the path alone cannot show.
  EXPECT_EQ(Main_WriteTempFile(without, "bytes"), 0);
  EXPECT_EQ(ReadBytes(without), "bytes");
  Main_DeleteTempFile(without);
  EXPECT_FALSE(Exists(without));
}

TEST_F(TempFolder, CopyReplacesAStaleFileOrReportsTheSourcesError) {
  const std::string temp = Main_DecodeTempPath();
  const std::string source = Folder() + "copy_source.bin";
  WriteBytes(source, "fresh picture");
  WriteBytes(temp, "stale picture");
  ASSERT_EQ(Main_CopyToTempFile(source, temp), 0);
  EXPECT_EQ(ReadBytes(temp), "fresh picture");

  WriteBytes(temp, "stale picture");
  // A missing file, a missing folder and an empty name all give -1. These codes match the
  // decoder's negative counts, so Qr_DecodeResultText has a text for them.
  EXPECT_EQ(Main_CopyToTempFile(Folder() + "no_such_picture.png", temp), -1);
  EXPECT_EQ(Main_CopyToTempFile(Folder() + "no_such_folder\\a.png", temp), -1);
  EXPECT_EQ(Main_CopyToTempFile("", temp), -1);
  {
    // A share mode of 0 refuses every other open while the handle lives, which brings about the
    // sharing conflict reported as -4. The handle must be closed before the source is copied again
    // below.
    HANDLE locked =
        CreateFileA(source.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Main_CopyToTempFile(source, temp), -4);
    CloseHandle(locked);
  }
  EXPECT_EQ(Main_CopyToTempFile(Main_ProgramFolder(), temp), -2) << "a folder is no picture file";

  // A read-only copy goes as well.
  ASSERT_EQ(Main_CopyToTempFile(source, temp), 0);
  // DeleteFile refuses a read-only file, so the deletion has to deal with the attribute as well.
  SetFileAttributesA(temp.c_str(), FILE_ATTRIBUTE_READONLY);
  Main_DeleteTempFile(temp);
  EXPECT_FALSE(Exists(temp));
}

// --- the picture download -------------------------------------------------

void SetModes(const std::string& json) { WriteBytes(kScratch + "/control.json", json); }

// The i / 251 term keeps the bytes from repeating every 256: byte 0 is 0 but byte 256 is 1. A
// lost, doubled or swapped block therefore changes the result, and the zero bytes reveal any
// handling as a C string.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

class Download : public ::testing::Test {
 protected:
  // COM is set up once for the suite, on the thread that runs the tests, and is released after the
  // last of them.
  static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  static void TearDownTestSuite() { CoUninitialize(); }
};

TEST_F(Download, BodiesOf2xxOnlyWithinTheBounds) {
  const std::string picture = Pattern(300000);
  WriteBytes(kScratch + "/root/symbol.png", picture);
  WriteBytes(kScratch + "/root/refused.png", picture);
  WriteBytes(kScratch + "/root/empty.png", "");
  WriteBytes(kScratch + "/root/accepted.png", "small");
  SetModes(R"({"/refused.png": {"mode": "status", "code": 404},
              "/accepted.png": {"mode": "status", "code": 203},
              "/huge.png": {"mode": "huge", "bytes": 3000000},
              "/silent.png": {"mode": "slow", "delay": 60}})");
  WriteBytes(kScratch + "/root/silent.png", picture);
  // The log may already hold requests of other tests, so only the entries after this count are
  // compared.
  const size_t before = LoggedRequests(kScratch).size();
  EXPECT_EQ(Main_HttpRequest(kBase + "symbol.png"), picture);
  EXPECT_EQ(Main_HttpRequest(kBase + "refused.png"), "") << "a 404 with a picture body";
  EXPECT_EQ(Main_HttpRequest(kBase + "empty.png"), "");
  EXPECT_EQ(Main_HttpRequest(kBase + "accepted.png"), "small") << "every 2xx status counts";
  Main_HttpOptions small;
  small.maxBytes = 1000000;
  EXPECT_EQ(Main_HttpRequest(kBase + "huge.png", small), "") << "announced beyond the bound";
  small.maxBytes = 1000;
  EXPECT_EQ(Main_HttpRequest(kBase + "symbol.png", small), "") << "received beyond the bound";
  // The bound is inclusive: 300000 bytes pass with maxBytes at exactly 300000.
  small.maxBytes = picture.size();
  EXPECT_EQ(Main_HttpRequest(kBase + "symbol.png", small), picture) << "up to the bound itself";
  Main_HttpOptions quick;
  quick.timeoutMs = 2000;
  // The unsigned difference of two tick counts stays right even if the counter wraps in between.
  // The lower limit of 1900 leaves room for the coarse tick; the upper one lies far below the
  // server's delay of 60.
  const DWORD start = GetTickCount();
  EXPECT_EQ(Main_HttpRequest(kBase + "silent.png", quick), "");
  const DWORD spent = GetTickCount() - start;
  EXPECT_GE(spent, 1900u);
  EXPECT_LT(spent, 6000u) << "the bound holds against a server that never answers";
  EXPECT_EQ(Main_HttpRequest("http://127.0.0.1:1/nothing.png", quick), "") << "nobody listens";

  const std::vector<std::string> paths = LoggedRequests(kScratch);
  // Refused and oversized pictures appear here too: those requests reached the server and their
  // bodies were dropped on this side. Each address appears once per call, so nothing was retried,
  // and the port without a listener leaves no entry.
  const std::vector<std::string> expected = {
      "GET /symbol.png", "GET /refused.png", "GET /empty.png",  "GET /accepted.png",
      "GET /huge.png",   "GET /symbol.png",  "GET /symbol.png", "GET /silent.png"};
  ASSERT_EQ(paths.size(), before + expected.size());
  EXPECT_EQ(std::vector<std::string>(paths.begin() + before, paths.end()), expected);
}

// The window's thread serves what other threads send it while it waits, and
// nothing that was posted to it (input among it) runs before the request ends.
std::vector<UINT> g_seen;

// Recording only from WM_APP upwards leaves out the messages that Windows itself sends while the
// window is created and destroyed.
LRESULT CALLBACK ProbeProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m >= WM_APP) g_seen.push_back(m);
  return DefWindowProcA(w, m, wp, lp);
}

// The window is created on the thread that then makes the request, because sent messages are
// delivered only to the thread that owns the window.
TEST_F(Download, TheWaitingThreadServesOnlySentMessages) {
  std::vector<UINT>& seen = g_seen;
  seen.clear();
  WNDCLASSA wc = {};
  wc.lpfnWndProc = &ProbeProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "MainDecodeWaitProbe";
  RegisterClassA(&wc);
  HWND window = CreateWindowA(wc.lpszClassName, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                              wc.hInstance, nullptr);
  ASSERT_TRUE(window);
  WriteBytes(kScratch + "/root/late.png", "late picture");
  SetModes(R"({"/late.png": {"mode": "slow", "delay": 1.5}})");
  // Posted before the request starts, so it is already waiting in the queue during the whole
  // download.
  PostMessageA(window, WM_APP + 1, 0, 0);
  // The message goes out after 500 ms, inside the 1.5 second delay. SendMessageA returns only once
  // the window's thread has handled it, so a wait that ignored sent messages would leave this
  // thread stuck and the join below hanging.
  std::thread sender([window] {
    Sleep(500);
    SendMessageA(window, WM_APP + 2, 0, 0);
  });
  EXPECT_EQ(Main_HttpRequest(kBase + "late.png"), "late picture");
  sender.join();
  EXPECT_EQ(seen, std::vector<UINT>{WM_APP + 2}) << "the sent message ran, the posted one waited";
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  // The posted message was held back, not lost: pumping the queue now delivers it, after the one
  // sent later.
  EXPECT_EQ(seen, (std::vector<UINT>{WM_APP + 2, WM_APP + 1}));
  DestroyWindow(window);
}

}  // namespace
