// The decode tab of the real main window, built in-process as Tavenor.exe builds it
// (the shared window fixture) and driven by clicks through its window procedure: pictures of
// independent encoders from a local path, downloads from the loopback server, the source radios and
// the browse button. The test program sits in a scratch program folder beside the real
// TavenorEcd.dll and PsyQrDcd.dll.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "decode_test_util.h"
#include "demo_support.h"
#include "main_window_fixture.h"
#include "ex_control.h"
#include "ex_edit.h"
#include "ex_picture.h"
#include "ex_radio.h"
#include "ex_startup.h"
#include "main_globals.h"
#include "main_startup.h"
#include "main_temp_file.h"
#include "qr_encoder_library.h"
#include "qr_picture.h"
#include "qr_render.h"

namespace {

using decodetest::Exists;
using decodetest::LoggedRequests;
using decodetest::ReadBytes;
using decodetest::WriteBytes;

const std::string kBase = "http://127.0.0.1:" + std::to_string(MAIN_TEST_PORT) + "/";
const std::string kScratch = MAIN_TEST_SCRATCH;
std::string Backslashed(std::string path) {
  for (char& c : path) c = c == '/' ? '\\' : c;
  return path;
}

const std::string kPictures = Backslashed(MAIN_TEST_PICTURES);

void Type(ControlHandle box, const std::string& text) {
  char* previous = Ex_Edit::SetText(box, Ex_Given(text.c_str()), 0);
  Ex_FreeText(previous);
}

std::string PreviewBytes() {
  ByteArray held = Ex_Picture::SetImage(Ex_AddressOf(Main_PreviewPicture), EX_NONE, EX_NONE,
                                        EX_NONE, EX_NONE, EX_NONE);
  const std::string bytes(reinterpret_cast<const char*>(Ex_GetByteArrayData(held)),
                          Ex_BytesLength(held));
  Ex_FreeBytes(held);
  return bytes;
}

#define H(v) Ex_AddressOf(v)

std::string Gbk(const wchar_t* wide) {
  char out[512] = {};
  WideCharToMultiByte(936, 0, wide, -1, out, sizeof out, nullptr, nullptr);
  return out;
}

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// The decode tab shown by a click on its tab button, with the local source.
void OpenDecodeTab(ControlHandle source) {
  if (Main_CurrentTab != TabDecode) ClickControl(H(Main_DecodeTabButton));
  ASSERT_EQ(Main_CurrentTab, TabDecode);
  ClickControl(source);
}

std::string DecodeLocal(const std::string& path) {
  OpenDecodeTab(H(Main_SourceLocalRadio));
  Type(H(Main_DecodePathEdit), path);
  ClickControl(H(Main_DecodeButton));
  return EditText(H(Main_DecodeResultEdit));
}

TEST(DecodeTab, PicturesOfIndependentEncodersFromALocalPath) {
  std::istringstream expected(ReadBytes(kPictures + "\\expected.tsv"));
  std::string line;
  int rows = 0;
  const std::string temp = Main_DecodeTempPath();
  while (std::getline(expected, line)) {
    const size_t tab = line.find('\t');
    const std::string name = line.substr(0, tab);
    EXPECT_EQ(DecodeLocal(kPictures + "\\" + name), FromHex(line.substr(tab + 1))) << name;
    EXPECT_FALSE(Exists(temp)) << "no NULLQR.TMP is left after " << name;
    ++rows;
  }
  EXPECT_GE(rows, 7);
}

// Our own encoder's symbol, as the encoder library returns it (BMP) and as the
// program saves it styled (BMP and JPEG), at each level.
TEST(DecodeTab, PicturesOfOurOwnEncoder) {
  Qr_EncoderLibrary encoder(Main_ProgramFolder());
  const wchar_t* const levels[] = {L"最低 - 7%", L"低 - 15%", L"中等 - 25%", L"高 - 30%"};
  for (int level = 0; level < 4; ++level) {
    const std::string text =
        "Tavenor " + std::to_string(level) + " \xE4\xBA\x8C\xE7\xBB\xB4\xE7\xA0\x81";
    const std::vector<uint8_t> bmp = encoder.EncodeToBmp(text, level);
    ASSERT_FALSE(bmp.empty());
    const auto symbol = Qr_SymbolFromBmp(bmp);
    ASSERT_TRUE(symbol);
    const int version = (symbol->Width() - 2 - 17) / 4;
    const std::string expected =
        Gbk((L"解码序号: 1\r\n模型版本: " + std::to_wstring(version) + L"\r\n容错等级: " +
             levels[level] + L"\r\n解码数据: \r\nTavenor " + std::to_wstring(level) + L" 二维码")
                .c_str());
    const std::string raw = kPictures + "\\ours.bmp";
    WriteBytes(raw, std::string(bmp.begin(), bmp.end()));
    EXPECT_EQ(DecodeLocal(raw), expected) << "level " << level;
    Qr_Bitmap saved(Qr_RenderForSave(*symbol, 600, Qr_Decoration{}, nullptr));
    ASSERT_TRUE(saved);
    for (Qr_PictureFormat format : {Qr_FormatBmp, Qr_FormatJpeg}) {
      const std::vector<uint8_t> file = Qr_EncodePicture(saved.Get(), format);
      const std::string path =
          kPictures + (format == Qr_FormatBmp ? "\\ours_600.bmp" : "\\ours_600.jpg");
      WriteBytes(path, std::string(file.begin(), file.end()));
      EXPECT_EQ(DecodeLocal(path), expected) << path;
    }
  }
}

TEST(DecodeTab, AMissingFileIsNotFoundAlsoBesideAStaleTemporaryFile) {
  const std::string temp = Main_DecodeTempPath();
  // A picture another decoding left behind must not be shown as this file's.
  WriteBytes(temp, ReadBytes(kPictures + "\\qrencode.png"));
  EXPECT_EQ(DecodeLocal(kPictures + "\\no such picture.png"), Gbk(L"文件未找到！"));
  EXPECT_FALSE(Exists(temp));
  EXPECT_EQ(DecodeLocal(""), Gbk(L"文件未找到！"));
  // A locked file.
  const std::string locked = kPictures + "\\qrencode.png";
  HANDLE f = CreateFileA(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  EXPECT_EQ(DecodeLocal(locked), Gbk(L"共享冲突，无法读取文件。"));
  CloseHandle(f);
}

TEST(DecodeTab, WithoutTmpThePictureStillGoesThroughATemporaryFolder) {
  char saved[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableA("TMP", saved, MAX_PATH);
  SetEnvironmentVariableA("TMP", nullptr);
  const std::string report = DecodeLocal(kPictures + "\\segno.png");
  SetEnvironmentVariableA("TMP", n ? saved : nullptr);
  EXPECT_NE(report.find("segno level H"), std::string::npos) << report;
}

// The dialog's file name box: the edit inside the name combo box.
BOOL CALLBACK FindNameEdit(HWND w, LPARAM found) {
  char cls[16] = {};
  GetClassNameA(w, cls, sizeof cls);
  if (std::string(cls) != "Edit") return TRUE;
  *reinterpret_cast<HWND*>(found) = w;
  return FALSE;
}

TEST(DecodeTab, SourceRadiosAndTheBrowseButton) {
  OpenDecodeTab(H(Main_SourceNetworkRadio));
  EXPECT_EQ(EditText(H(Main_DecodePathEdit)), "http://");
  EXPECT_FALSE(Shown(H(Main_DecodeBrowseButton)));
  Type(H(Main_DecodePathEdit), "http://example.invalid/a.png");
  ClickControl(H(Main_SourceNetworkRadio));
  EXPECT_EQ(EditText(H(Main_DecodePathEdit)), "http://") << "whatever it held";
  ClickControl(H(Main_SourceLocalRadio));
  EXPECT_EQ(EditText(H(Main_DecodePathEdit)), "") << "local clears it";
  EXPECT_TRUE(Shown(H(Main_DecodeBrowseButton)));
  EXPECT_FALSE(Ex_ControlOf(H(Main_DecodePathEdit))->disabled);
  ClickControl(H(Main_SourcePreviewRadio));
  EXPECT_FALSE(Shown(H(Main_DecodeBrowseButton)));
  EXPECT_TRUE(Ex_ControlOf(H(Main_DecodePathEdit))->disabled);
  ClickControl(H(Main_SourceLocalRadio));
  EXPECT_FALSE(Ex_ControlOf(H(Main_DecodePathEdit))->disabled);

  // Leaving the tab with the local source hides the browse button with the page.
  ClickControl(H(Main_CreateTabButton));
  EXPECT_FALSE(Shown(H(Main_DecodeBrowseButton)));
  EXPECT_FALSE(Shown(H(Main_DecodePathEdit)));
  ClickControl(H(Main_DecodeTabButton));
  EXPECT_TRUE(Shown(H(Main_DecodeBrowseButton)));

  // The browse button opens the system's dialog; the chosen path goes into the
  // path box and the picture into the preview.
  const std::string chosen = kPictures + "\\qrencode.bmp";
  std::atomic<bool> answered{false};
  std::thread user([&] {
    for (int i = 0; i < 400 && !answered; ++i) {
      Sleep(50);
      HWND dialog = FindWindowA("#32770", nullptr);
      if (!dialog) continue;
      DWORD process = 0;
      GetWindowThreadProcessId(dialog, &process);
      if (process != GetCurrentProcessId()) continue;
      Sleep(300);
      HWND name = nullptr;
      EnumChildWindows(dialog, &FindNameEdit, reinterpret_cast<LPARAM>(&name));
      if (!name) continue;
      SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosen.c_str()));
      PostMessageA(dialog, WM_COMMAND, IDOK, 0);
      answered = true;
    }
    // A dialog left open would hold the test: it is cancelled.
    if (!answered) {
      if (HWND dialog = FindWindowA("#32770", nullptr))
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
  });
  ClickControl(H(Main_DecodeBrowseButton));
  user.join();
  ASSERT_TRUE(answered);
  PumpFor(100);
  EXPECT_EQ(EditText(H(Main_DecodePathEdit)), chosen);
  EXPECT_EQ(PreviewBytes(), ReadBytes(chosen));
}

// --- downloads -------------------------------------------------------------

std::string DecodeAddress(const std::string& address) {
  OpenDecodeTab(H(Main_SourceNetworkRadio));
  Type(H(Main_DecodePathEdit), address);
  ClickControl(H(Main_DecodeButton));
  return EditText(H(Main_DecodeResultEdit));
}

TEST(DecodeTab, DownloadsWithinTheirBounds) {
  const std::string picture = ReadBytes(kPictures + "\\qrencode.png");
  WriteBytes(kScratch + "/root/symbol.png", picture);
  WriteBytes(kScratch + "/root/refused.png", picture);
  WriteBytes(kScratch + "/root/empty.png", "");
  WriteBytes(kScratch + "/root/silent.png", picture);
  WriteBytes(kScratch + "/control.json",
             R"({"/refused.png": {"mode": "status", "code": 404},
                 "/huge.png": {"mode": "huge", "bytes": 34000000},
                 "/silent.png": {"mode": "slow", "delay": 100}})");
  const size_t before = LoggedRequests(kScratch).size();

  const std::string report = DecodeAddress(kBase + "symbol.png");
  EXPECT_NE(report.find("Tavenor qrencode"), std::string::npos) << report;
  EXPECT_EQ(PreviewBytes(), picture) << "the preview shows the downloaded picture";

  const std::string unreadable = Gbk(L"无法读取此格式文件。");
  for (const char* name : {"refused.png", "empty.png", "huge.png"}) {
    EXPECT_EQ(DecodeAddress(kBase + name), unreadable) << name;
    EXPECT_EQ(PreviewBytes(), "") << name << ": the preview shows no picture";
  }

  // A server that never answers: the decoding ends within the bound, and the
  // window answers clicks afterwards.
  const DWORD start = GetTickCount();
  EXPECT_EQ(DecodeAddress(kBase + "silent.png"), unreadable);
  EXPECT_LT(GetTickCount() - start, 40000u);
  ClickControl(H(Main_SourceLocalRadio));
  EXPECT_EQ(EditText(H(Main_DecodePathEdit)), "");
  EXPECT_TRUE(Shown(H(Main_DecodeBrowseButton)));

  const std::vector<std::string> requests = LoggedRequests(kScratch);
  const std::vector<std::string> expected = {"GET /symbol.png", "GET /refused.png",
                                             "GET /empty.png", "GET /huge.png", "GET /silent.png"};
  ASSERT_EQ(requests.size(), before + expected.size());
  EXPECT_EQ(std::vector<std::string>(requests.begin() + before, requests.end()), expected);
}

// The toolbar's decode button switches to the decode tab, picks the preview and
// reads it at once: the text typed on the create tab comes back.
TEST(DecodeTab, TheToolbarsDecodeButtonReadsThePreview) {
  ClickControl(H(Main_CreateTabButton));
  if (Main_CurrentKind != KindText) ClickKindRow(KindText);
  ClickControl(H(Main_TextEdit));
  const std::string before = PreviewBytes();
  const std::string typed = "typed for the preview 42";
  for (char ch : typed) SendMessageW(Main_WindowHandle, WM_CHAR, static_cast<WPARAM>(ch), 1);
  for (int i = 0; i < 50 && PreviewBytes() == before; ++i) PumpFor(100);
  ASSERT_NE(PreviewBytes(), before) << "the preview was rebuilt";
  ClickControl(H(Main_ToDecodeButton));
  EXPECT_EQ(Main_CurrentTab, TabDecode);
  EXPECT_TRUE(Main_SourcePreviewRadio->checked);
  EXPECT_TRUE(Ex_ControlOf(H(Main_DecodePathEdit))->disabled);
  const std::string report = EditText(H(Main_DecodeResultEdit));
  EXPECT_EQ(report.substr(report.rfind('\n') + 1), typed) << report;
  const std::string first = Gbk(L"解码序号: 1\r\n");
  EXPECT_EQ(report.substr(0, first.size()), first);
}

// Clicks that reach a busy window are not replayed once it is free: a second
// click on "解码[&E]" during a download starts no second download.
TEST(DecodeTab, ClicksDuringADecodingAreDropped) {
  WriteBytes(kScratch + "/root/once.png", ReadBytes(kPictures + "\\qrencode.png"));
  WriteBytes(kScratch + "/control.json", R"({"/once.png": {"mode": "slow", "delay": 1.5}})");
  const size_t before = LoggedRequests(kScratch).size();
  const POINT at = demo::CentreOf(H(Main_DecodeButton));
  std::thread user([at] {
    Sleep(500);
    PostMessageW(Main_WindowHandle, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    PostMessageW(Main_WindowHandle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageW(Main_WindowHandle, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  });
  const std::string report = DecodeAddress(kBase + "once.png");
  user.join();
  PumpFor(2500);
  EXPECT_NE(report.find("Tavenor qrencode"), std::string::npos) << report;
  EXPECT_EQ(LoggedRequests(kScratch).size(), before + 1);
}

// A close that reaches the window in the middle of a decoding waits for its end;
// then the window closes. (Last: the window is gone afterwards.)
TEST(DecodeTab, ZzACloseInTheMiddleOfADecodingWaitsForItsEnd) {
  WriteBytes(kScratch + "/root/late.png", ReadBytes(kPictures + "\\qrencode.png"));
  WriteBytes(kScratch + "/control.json", R"({"/late.png": {"mode": "slow", "delay": 2}})");
  std::atomic<bool> stillThere{false};
  std::thread closer([&] {
    Sleep(700);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(Main_WindowHandle, WM_CLOSE, 0, 0, SMTO_BLOCK, 5000, &ignored);
    stillThere = IsWindow(Main_WindowHandle) && IsWindowVisible(Main_WindowHandle);
  });
  OpenDecodeTab(H(Main_SourceNetworkRadio));
  Type(H(Main_DecodePathEdit), kBase + "late.png");
  // The click runs the decoding; the report is read before the queued close runs.
  demo::Click(Main_WindowHandle, demo::CentreOf(H(Main_DecodeButton)));
  const std::string report = EditText(H(Main_DecodeResultEdit));
  closer.join();
  EXPECT_TRUE(stillThere) << "the close waited";
  EXPECT_NE(report.find("Tavenor qrencode"), std::string::npos) << report;
  const DWORD start = GetTickCount();
  while (IsWindow(Main_WindowHandle) && GetTickCount() - start < 5000) PumpFor(20);
  EXPECT_FALSE(IsWindow(Main_WindowHandle)) << "then the window closed";
}

}  // namespace
