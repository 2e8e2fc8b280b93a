// The main program as its user meets it: Tavenor.exe started from a scratch copy of the
// program folder (without the updater, so nothing reaches the network), driven by
// clicks and keys posted to its window, observed through the screen's pixels, the
// clipboard and the files it saves, all read back by our decoder; the saved pictures
// and screen captures also by zxing-cpp through the wrapper script.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "main_program_driver.h"

namespace {

using namespace maindriver;

TEST(MainWindow, TypingUpdatesThePreviewAndTheLevelRebuildsIt) {
  Program p("typing");
  ASSERT_TRUE(p.Start());
  EXPECT_TRUE(p.WaitForPreview("Tavenor", 3000)) << "the start-up picture: " << p.PreviewText();
  p.Click(kTextEdit.x, kTextEdit.y);
  p.Type("hello");
  EXPECT_TRUE(p.WaitForPreview("hello", 1000)) << p.PreviewText();
  // The screen's preview for zxing-cpp too (read by the wrapper script).
  if (const char* peer = std::getenv("TAVENOR_PEER_DIR")) {
    const std::string name = std::string(peer) + "\\screen_hello";
    WriteBytes(name + ".bmp", p.Capture(Program::kPreviewX, Program::kPreviewY, Program::kPreviewW,
                                        Program::kPreviewH));
    WriteBytes(name + ".txt", {'h', 'e', 'l', 'l', 'o'});
    WriteBytes(name + ".level", {'H'});
  }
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
    const std::vector<uint8_t> file = BmpFileOfDib(info, GlobalSize(dib));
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
constexpr POINT kToDecode = {491, 314};
constexpr POINT kLocalRadio = {200, 158};
constexpr POINT kPreviewRadio = {360, 158};
constexpr POINT kDecodePathEdit = {300, 186};
constexpr POINT kDecodeButton = {620, 449};

// A click with the real pointer there too: a push button takes a release only
// while the pointer is over it.
void ClickWithPointer(Program& p, POINT at) {
  POINT screen = at;
  ClientToScreen(p.Window(), &screen);
  SetCursorPos(screen.x, screen.y);
  p.Click(at.x, at.y);
}

// The text lines the result box shows, counted in the screen's pixels: dark pixels
// in its first line and in the lines below.
struct ResultInk {
  int first = 0, below = 0;
};
ResultInk ResultBoxInk(Program& p) {
  const int x = 190, y = 207, w = 240, h = 110, firstLine = 16;
  const std::vector<uint8_t> bmp = p.Capture(x, y, w, h);
  const int stride = (w * 3 + 3) & ~3;
  ResultInk ink;
  for (int row = 0; row < h; ++row) {
    const uint8_t* line = bmp.data() + 54 + size_t(h - 1 - row) * stride;  // bottom-up
    for (int col = 0; col < w; ++col) {
      const int grey = (line[col * 3] + line[col * 3 + 1] + line[col * 3 + 2]) / 3;
      if (grey < 170) (row < firstLine ? ink.first : ink.below)++;
    }
  }
  return ink;
}

// Waits (polling the screen) until the result box shows one line or more.
ResultInk WaitForResult(Program& p, bool severalLines) {
  const DWORD start = GetTickCount();
  ResultInk ink;
  do {
    ink = ResultBoxInk(p);
    if (ink.first > 20 && (ink.below > 80) == severalLines) break;
    Sleep(50);
  } while (GetTickCount() - start < 3000);
  return ink;
}

TEST(MainWindow, DecodeTabShowsTheReportOfThePreviewAndOfALocalFile) {
  Program p("decode");
  ASSERT_TRUE(p.Start());
  p.Click(kTextEdit.x, kTextEdit.y);
  p.Type("decoded e2e");
  ASSERT_TRUE(p.WaitForPreview("decoded e2e", 3000));
  // The toolbar's decode button: the tab, the preview source and the report at once.
  p.Hover(kOverPreview.x, kOverPreview.y);
  ClickWithPointer(p, kToDecode);
  const ResultInk report = WaitForResult(p, true);
  EXPECT_GT(report.first, 20) << "解码序号: 1";
  EXPECT_GT(report.below, 80) << "the report's lines below it";

  // A local file that is not there: one line, "文件未找到！".
  ClickWithPointer(p, kLocalRadio);
  ClickWithPointer(p, kDecodePathEdit);
  p.Type(p.Folder() + "\\no such picture.png");
  ClickWithPointer(p, kDecodeButton);
  const ResultInk missing = WaitForResult(p, false);
  EXPECT_GT(missing.first, 20);
  EXPECT_EQ(missing.below, 0) << "one line only";

  // The screen's picture of the preview, from its file: the report again.
  const std::string picture = p.Folder() + "\\capture.bmp";
  ASSERT_EQ(DecodeFile(picture), "decoded e2e");
  ClickWithPointer(p, kLocalRadio);
  ClickWithPointer(p, kDecodePathEdit);
  p.Type(picture);
  ClickWithPointer(p, kDecodeButton);
  EXPECT_GT(WaitForResult(p, true).below, 80);
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  EXPECT_EQ(GetFileAttributesA((std::string(temp) + "NULLQR.TMP").c_str()), INVALID_FILE_ATTRIBUTES)
      << "no temporary file is left";
  EXPECT_EQ(p.Close(5000), 0);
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
