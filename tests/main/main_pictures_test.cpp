// The main program's pictures on the Windows side, in process under Wine: the encoder
// library bound from a folder, the SymbolBmp through GDI+ and its crop, the styled
// rendering beside a pixel-by-pixel reference of the same steps, saves read back by
// our decoder (and, through the wrapper script, by zxing-cpp), failed saves, the
// clipboard and the preview thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ex_draw.h"
#include "ex_scope.h"
#include "ex_startup.h"
#include "framework_test_util.h"
#include "qr_clipboard.h"
#include "qr_encoder_library.h"
#include "qr_locked_pixels.h"
#include "qr_logo_store.h"
#include "qr_picture.h"
#include "qr_preview_thread.h"
#include "qr_render.h"
#include "qr_save.h"
#include "qr_symbol.h"
#include "main_program_driver.h"
#include "main_reference_render.h"

namespace {

constexpr uint32_t kDark = 0xFF000000u;
constexpr uint32_t kLight = 0xFFFFFFFFu;

using maindriver::BuildProgramFolder;

Qr_EncoderLibrary& Encoder() {
  static Qr_EncoderLibrary library(BuildProgramFolder());
  return library;
}

// A scratch folder of its own for each test, removed with its files at the end.
class ScratchFolder {
 public:
  explicit ScratchFolder(const char* name) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    path_ = std::string(temp) + "tavenor_" + name + "_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  ~ScratchFolder() {
    for (const std::string& f : Files()) DeleteFileA((path_ + "\\" + f).c_str());
    RemoveDirectoryA(path_.c_str());
  }
  std::string File(const std::string& name) const { return path_ + "\\" + name; }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAA d;
    HANDLE h = FindFirstFileA((path_ + "\\*").c_str(), &d);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
      if (!(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(d.cFileName);
    } while (FindNextFileA(h, &d));
    FindClose(h);
    return names;
  }

 private:
  std::string path_;
};

using maindriver::DecodeFile;
using maindriver::WriteBytes;

// A picture of solid colour, or a diagonal gradient, as PNG bytes.
std::vector<uint8_t> PicturePng(int w, int h, uint32_t colour, bool gradient = false) {
  Qr_Image image(w, h, colour);
  if (gradient)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        image.At(x, y) =
            0xFF000000u | uint32_t(x * 255 / w) << 16 | uint32_t(y * 255 / h) << 8 | 0x40;
  Qr_Bitmap bitmap(Qr_BitmapOf(image));
  CLSID png;
  CLSIDFromString(L"{557CF406-1A04-11D3-9A73-0000F81EF32E}", &png);
  IStream* stream = nullptr;
  CreateStreamOnHGlobal(nullptr, TRUE, &stream);
  GdipSaveImageToStream(bitmap.Get(), stream, &png, nullptr);
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  std::vector<uint8_t> bytes(size_t(stat.cbSize.QuadPart));
  LARGE_INTEGER zero{};
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  ULONG read = 0;
  stream->Read(bytes.data(), ULONG(bytes.size()), &read);
  stream->Release();
  return bytes;
}

class MainPictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Ex_Startup(); }
};

TEST_F(MainPictures, EncodingThroughTheLibraryAndTheCrop) {
  struct Case {
    std::string text;
    int level;
    int width;    // cropped: modules + 2
    int preview;  // the first multiple above 200
  };
  const Case cases[] = {
      {"Tavenor", 3, 23, 207},
      {"", 3, 23, 207},  // the product's name instead of an empty symbol
      {std::string(2900, 'x'), 0, 179, 358},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> bmp = Encoder().EncodeToBmp(c.text, c.level);
    ASSERT_GT(bmp.size(), 14u) << c.width;
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(bmp[2] | bmp[3] << 8 | bmp[4] << 16 | uint32_t(bmp[5]) << 24, bmp.size());
    EXPECT_EQ(bmp[10] | bmp[11] << 8, Qr_SymbolBmpPixelOffset);
    const auto symbol = Qr_SymbolFromBmp(bmp);
    ASSERT_TRUE(symbol) << c.width;
    ASSERT_EQ(symbol->Width(), c.width);
    EXPECT_EQ(symbol->At(1, 1), kDark);
    int border = 0, other = 0;
    for (int i = 0; i < c.width; ++i)
      for (const uint32_t p : {symbol->At(i, 0), symbol->At(0, i), symbol->At(i, c.width - 1),
                               symbol->At(c.width - 1, i)})
        border += p == kLight;
    for (uint32_t p : symbol->Pixels()) other += p != kLight && p != kDark;
    EXPECT_EQ(border, 4 * c.width) << "the border is light";
    EXPECT_EQ(other, 0) << "GDI+ gives exactly opaque black and white";
    EXPECT_EQ(Qr_PreviewSize(symbol->Width()), c.preview);
  }
  EXPECT_TRUE(Encoder().EncodeToBmp(std::string(1300, 'x'), 3).empty()) << "too long for H";
}

TEST_F(MainPictures, MissingLibraryShowsDllError) {
  ScopedThrowingExit hook;
  Qr_EncoderLibrary missing("C:\\no-such-folder");
  try {
    missing.EncodeToBmp("hello", 1);
    FAIL() << "no fatal exit";
  } catch (const FatalExitShown& shown) {
    EXPECT_EQ(shown.caption, "DLL ERROR");
    EXPECT_NE(shown.text.find("TavenorEcd.dll"), std::string::npos) << shown.text;
  }
}

TEST_F(MainPictures, StyledRenderingEqualsThePixelByPixelForm) {
  ScratchFolder folder("styled");
  WriteBytes(folder.File("fore.png"), PicturePng(64, 48, 0, true));
  WriteBytes(folder.File("back.png"), PicturePng(30, 90, 0xFFF0E0C0u, true));
  WriteBytes(folder.File("logo.png"), PicturePng(50, 50, 0xFF3366CCu));
  WriteBytes(folder.File("wide.png"), PicturePng(90, 40, 0xFFCC3300u, true));
  Qr_Bitmap logo(Qr_BitmapFromFile(folder.File("logo.png")));
  Qr_Bitmap wide(Qr_BitmapFromFile(folder.File("wide.png")));
  ASSERT_TRUE(logo && wide);
  struct Case {
    const char* what;
    std::string text;
    int level;
    int scale;  // times the preview size
    Qr_Decoration d;
    GpImage* logo;
  };
  Qr_Decoration colours;
  colours.foreColor = 0xFE203040u;
  colours.backColor = 0xFEF8F0E0u;
  Qr_Decoration pictures = colours;
  pictures.forePicture = folder.File("fore.png");
  pictures.backPicture = folder.File("back.png");
  pictures.frame = Qr_LogoFrame::Rounded;
  pictures.levelItem = 2;
  Qr_Decoration missing = colours;
  missing.forePicture = folder.File("none.png");
  missing.frame = Qr_LogoFrame::None;
  missing.levelItem = 1;
  const Case cases[] = {
      {"start colours, rectangle frame", "Tavenor", 3, 1, Qr_Decoration{}, logo.Get()},
      {"colours, rectangle frame, t = 2", "hello", 2, 2, colours, wide.Get()},
      {"pictures, rounded frame", "https://example.org/", 1, 1, pictures, logo.Get()},
      {"pictures, rounded frame, t = 3", "hello", 3, 3, pictures, wide.Get()},
      {"missing picture, no frame", "Tavenor", 0, 1, missing, logo.Get()},
      {"no logo", "hello", 1, 1, pictures, nullptr},
  };
  for (const Case& c : cases) {
    const auto symbol = Qr_SymbolFromBmp(Encoder().EncodeToBmp(c.text, c.level));
    ASSERT_TRUE(symbol) << c.what;
    const int size = Qr_PreviewSize(symbol->Width()) * c.scale;
    Qr_Bitmap ours(Qr_RenderStyled(*symbol, size, c.d, c.logo));
    ASSERT_TRUE(ours) << c.what;
    const Qr_Image mine = Qr_PixelsOf(ours.Get());
    const Qr_Image reference = maintest::ReferenceRender(*symbol, size, c.d, c.logo, false);
    ASSERT_EQ(mine.Width(), size) << c.what;
    int differ = 0, first = -1;
    for (size_t i = 0; i < mine.Pixels().size() && i < reference.Pixels().size(); ++i)
      if (mine.Pixels()[i] != reference.Pixels()[i] && differ++ == 0) first = int(i);
    EXPECT_TRUE(mine == reference)
        << c.what << ": " << differ << " pixels differ, the first at (" << first % size << ", "
        << first / size << ")" << std::hex << " " << (first >= 0 ? mine.Pixels()[first] : 0) << " "
        << (first >= 0 ? reference.Pixels()[first] : 0);
  }
}

TEST_F(MainPictures, LogoPlaceOnTheVersionOnePreview) {
  ScratchFolder folder("logo");
  WriteBytes(folder.File("logo50.png"), PicturePng(50, 50, 0xFF3366CCu));
  WriteBytes(folder.File("logo60.png"), PicturePng(60, 60, 0xFF3366CCu));
  Qr_Bitmap logo50(Qr_BitmapFromFile(folder.File("logo50.png")));
  Qr_Bitmap logo60(Qr_BitmapFromFile(folder.File("logo60.png")));
  const auto symbol = Qr_SymbolFromBmp(Encoder().EncodeToBmp("Tavenor", 3));
  ASSERT_TRUE(symbol && symbol->Width() == 23);
  struct Case {
    GpImage* logo;
    int levelItem;
    int x0, side;  // the logo square
    int frame;     // the frame's band
  };
  const Case cases[] = {
      {logo50.Get(), 4, 78, 50, 3},  // below the limit 53: kept
      {logo50.Get(), 1, 88, 30, 3},  // shrunk to the limit 31: 50 x 0.62f is just below 31
      {logo60.Get(), 4, 77, 52, 3},  // 53 / 60 in single precision: 52
  };
  for (const Case& c : cases) {
    Qr_Decoration d;
    d.levelItem = c.levelItem;
    d.backColor = 0xFEFFFFF0u;
    Qr_Bitmap rendered(Qr_RenderStyled(*symbol, 207, d, c.logo));
    const Qr_Image p = Qr_PixelsOf(rendered.Get());
    const int x1 = c.x0 + c.side - 1;
    // The logo's colour inside it, one pixel in from its edges, where a stretched logo is
    // not mixed with what lies around it.
    for (const auto& [x, y] :
         {std::pair{c.x0 + 1, c.x0 + 1}, {x1 - 1, x1 - 1}, {c.x0 + 1, x1 - 1}, {103, 103}})
      EXPECT_EQ(p.At(x, y) & 0xFFFFFF, 0x3366CCu) << c.side << " at " << x << "," << y;
    // The frame band in the background colour, the modules beyond it untouched.
    EXPECT_EQ(p.At(c.x0 - 1, 103) & 0xFFFFFF, 0xFFFFF0u) << c.side;
    EXPECT_EQ(p.At(c.x0 - c.frame, 103) & 0xFFFFFF, 0xFFFFF0u) << c.side;
    EXPECT_EQ(p.At(x1 + 2, 103) & 0xFFFFFF, 0xFFFFF0u) << c.side;
    const uint32_t outside = p.At(c.x0 - c.frame - 1, c.x0 - c.frame - 1);
    EXPECT_TRUE(outside == Qr_DefaultForeColor || outside == 0xFEFFFFF0u) << std::hex << outside;
  }
  // Saving at 2000 before any preview: the scale comes from the symbol itself (t = 9).
  Qr_Bitmap saved(Qr_RenderForSave(*symbol, 2000, Qr_Decoration{}, logo50.Get()));
  ASSERT_TRUE(saved);
  const Qr_Image big = Qr_PixelsOf(saved.Get());
  ASSERT_EQ(big.Width(), 2000);
  // The logo covers 450 x 450 around the middle (rendered at 2001, scaled to 2000).
  EXPECT_EQ(big.At(1000, 1000) & 0xFFFFFF, 0x3366CCu);
  EXPECT_EQ(big.At(1000 - 215, 1000) & 0xFFFFFF, 0x3366CCu);
  EXPECT_NE(big.At(1000 - 260, 1000) & 0xFFFFFF, 0x3366CCu);
}

// Saves of both formats and sizes, read back by our decoder; when the wrapper script
// gives a folder, copies for zxing-cpp with the expected text beside each.
TEST_F(MainPictures, SavesDecodeToTheirText) {
  ScratchFolder folder("save");
  WriteBytes(folder.File("logo.png"), PicturePng(48, 48, 0xFFCC2222u));
  const char* peerFolder = std::getenv("TAVENOR_PEER_DIR");
  int index = 0;
  for (const int level : {1, 2, 3}) {
    for (const int size : {200, 2000}) {
      for (const char* extension : {".bmp", ".JPG"}) {
        Qr_LogoStore logo;
        logo.Load(folder.File("logo.png"));
        ASSERT_TRUE(logo.Has());
        Qr_SaveRequest r;
        r.path = folder.File("saved" + std::to_string(index) + extension);
        r.size = size;
        r.payload = u8"Tavenor 测试 " + std::to_string(index);
        r.level = level;
        r.decoration.foreColor = 0xFE102A60u;
        r.decoration.backColor = 0xFEFFF8E8u;
        r.decoration.levelItem = level + 1;
        Qr_Bitmap copy(static_cast<GpBitmap*>(logo.Copy()));
        r.logo = copy.Get();
        ASSERT_EQ(Qr_SavePicture(Encoder(), r), Qr_SaveResult::Saved) << r.path;
        const auto bytes = Qr_ReadFile(r.path);
        ASSERT_TRUE(bytes && bytes->size() > 2);
        const bool bmp = std::string(extension) == ".bmp";
        EXPECT_EQ((*bytes)[0], bmp ? 'B' : 0xFF) << r.path;
        Qr_Bitmap back(Qr_BitmapFromBytes(*bytes));
        ASSERT_TRUE(back);
        EXPECT_EQ(Ex_GetImageWidth(back.Get()), uint32_t(size));
        EXPECT_EQ(Ex_GetImageHeight(back.Get()), uint32_t(size));
        // The payload was UTF-8 here; the decoder hands back UTF-8.
        EXPECT_EQ(DecodeFile(r.path), r.payload) << r.path;
        if (peerFolder) {
          const std::string name = std::string(peerFolder) + "\\saved" + std::to_string(index);
          WriteBytes(name + extension, *bytes);
          WriteBytes(name + ".txt", std::vector<uint8_t>(r.payload.begin(), r.payload.end()));
          WriteBytes(name + ".level", {uint8_t("LMQH"[level])});
        }
        ++index;
      }
    }
  }
  EXPECT_EQ(folder.Files().size(), size_t(index) + 1) << "a temporary file was left";
}

TEST_F(MainPictures, FailedSavesKeepTheOldFile) {
  ScratchFolder folder("fail");
  const std::string target = folder.File("old.bmp");
  const std::vector<uint8_t> old = {'o', 'l', 'd', ' ', 'p', 'i', 'c'};
  Qr_SaveRequest r;
  r.size = 300;
  r.payload = "hello";

  struct Case {
    const char* what;
    std::string path;
    std::string payload;
    bool lock;  // another program holds the target open
    Qr_SaveResult result;
  };
  const Case cases[] = {
      {"too long for level H", target, std::string(1300, 'x'), false, Qr_SaveResult::TooLong},
      {"target held open", target, "hello", true, Qr_SaveResult::WriteFailed},
      {"folder missing", folder.File("none\\new.bmp"), "hello", false, Qr_SaveResult::WriteFailed},
  };
  for (const Case& c : cases) {
    WriteBytes(target, old);
    HANDLE held = c.lock ? CreateFileA(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr)
                         : INVALID_HANDLE_VALUE;
    r.path = c.path;
    r.payload = c.payload;
    r.level = 3;
    EXPECT_EQ(Qr_SavePicture(Encoder(), r), c.result) << c.what;
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    EXPECT_EQ(Qr_ReadFile(target), old) << c.what;
    EXPECT_EQ(folder.Files(), std::vector<std::string>{"old.bmp"}) << c.what;
  }
  EXPECT_STREQ(Qr_SaveResultText(Qr_SaveResult::TooLong), "二维码内容过长，未保存。");
  EXPECT_STREQ(Qr_SaveResultText(Qr_SaveResult::WriteFailed), "无法写入文件。");
  // And a save that works replaces the old file.
  r.path = target;
  r.payload = "hello";
  EXPECT_EQ(Qr_SavePicture(Encoder(), r), Qr_SaveResult::Saved);
  EXPECT_EQ(DecodeFile(target), "hello");
}

// A window of this thread that owns the clipboard.
HWND MessageWindow() {
  return CreateWindowExA(0, "STATIC", "owner", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                         nullptr);
}

TEST_F(MainPictures, ClipboardHoldsTheDecodablePicture) {
  HWND owner = MessageWindow();
  ASSERT_TRUE(owner);
  Ex_ScopeExit destroy([owner] { DestroyWindow(owner); });
  const std::vector<uint8_t> preview =
      Qr_RenderPreview(Encoder().EncodeToBmp("clip board", 2), Qr_Decoration{}, nullptr);
  ASSERT_FALSE(preview.empty());
  for (int round = 0; round < 3; ++round)  // each copy replaces the last one
    ASSERT_TRUE(Qr_CopyPictureToClipboard(owner, preview)) << round;
  EXPECT_EQ(GetClipboardOwner(), owner);
  EXPECT_FALSE(Qr_CopyPictureToClipboard(owner, {})) << "no picture";
  EXPECT_FALSE(Qr_CopyPictureToClipboard(owner, {1, 2, 3, 4})) << "no picture";

  // Read back as a DIB, made a BMP file again and decoded.
  ASSERT_TRUE(OpenClipboard(owner));
  HANDLE dib = GetClipboardData(CF_DIB);
  ASSERT_TRUE(dib);
  const auto* info = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
  EXPECT_EQ(info->biWidth, 207);
  EXPECT_EQ(std::abs(info->biHeight), 207);
  const std::vector<uint8_t> file = maindriver::BmpFileOfDib(info, GlobalSize(dib));
  GlobalUnlock(dib);
  CloseClipboard();
  ScratchFolder folder("clip");
  WriteBytes(folder.File("clip.bmp"), file);
  EXPECT_EQ(DecodeFile(folder.File("clip.bmp")), "clip board");
}

TEST_F(MainPictures, PictureBytesBecomeAnOwnedBitmap) {
  const std::vector<uint8_t> png = PicturePng(40, 30, 0xFF00FF00u);
  for (int round = 0; round < 50; ++round) {  // every round frees what it made
    HBITMAP own = Qr_BitmapFromPictureBytes(png);
    ASSERT_TRUE(own);
    BITMAP b{};
    ASSERT_EQ(GetObjectA(own, sizeof b, &b), int(sizeof b));
    EXPECT_EQ(b.bmWidth, 40);
    EXPECT_EQ(b.bmHeight, 30);
    HBITMAP sized = Qr_BitmapFromPictureBytes(png, 20, 15);
    ASSERT_TRUE(sized);
    GetObjectA(sized, sizeof b, &b);
    EXPECT_EQ(b.bmWidth, 20);
    // The copy stays usable after the picture object is gone.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, own);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 255, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(own));
    EXPECT_TRUE(DeleteObject(sized));
  }
  EXPECT_EQ(Qr_BitmapFromPictureBytes({}), nullptr);
}

// The thread's rebuild counts and, when asked, sends a message to the waiting thread
// as the picture box does.
struct RebuildProbe {
  std::atomic<int> rebuilds{0};
  HWND window = nullptr;
  DWORD duration = 0;
  std::atomic<int> answered{0};
};

void ProbeRebuild(void* p) {
  auto* probe = static_cast<RebuildProbe*>(p);
  ++probe->rebuilds;
  if (probe->duration) Sleep(probe->duration);
  if (probe->window && SendMessageW(probe->window, WM_GETTEXTLENGTH, 0, 0) >= 0) ++probe->answered;
}

TEST_F(MainPictures, PreviewThreadRebuildsOncePerPoll) {
  RebuildProbe probe;
  std::atomic<int32_t> dirty{0};
  Qr_PreviewThread thread(dirty);
  ASSERT_TRUE(thread.Start(&ProbeRebuild, &probe, 200));
  Sleep(450);
  EXPECT_EQ(probe.rebuilds, 0) << "nothing marked";
  // Marks every 10 ms for a second: one rebuild per poll at most.
  for (int i = 0; i < 100; ++i) {
    dirty = 1;
    Sleep(10);
  }
  Sleep(450);
  EXPECT_GE(probe.rebuilds, 3);
  EXPECT_LE(probe.rebuilds, 7);
  // A clear before the poll leaves the preview as it is.
  const int before = probe.rebuilds;
  dirty = 1;
  dirty = 0;
  Sleep(450);
  EXPECT_EQ(probe.rebuilds, before);
  // A mark during a rebuild brings one more rebuild after it.
  probe.duration = 300;
  dirty = 1;
  while (probe.rebuilds == before) Sleep(5);
  dirty = 1;
  Sleep(900);
  EXPECT_EQ(probe.rebuilds, before + 2);
  probe.duration = 0;
  EXPECT_TRUE(thread.Stop(2000));
  EXPECT_FALSE(thread.Running());
}

TEST_F(MainPictures, PreviewThreadStopCutsTheSleepAndServesSentMessages) {
  HWND window = MessageWindow();
  ASSERT_TRUE(window);
  Ex_ScopeExit destroy([window] { DestroyWindow(window); });
  RebuildProbe probe;
  probe.window = window;
  probe.duration = 200;
  std::atomic<int32_t> dirty{0};
  Qr_PreviewThread thread(dirty);
  // A poll of a minute: only the stop event ends the sleep within the wait.
  ASSERT_TRUE(thread.Start(&ProbeRebuild, &probe, 60000));
  dirty = 1;
  Sleep(100);  // the first poll has taken the mark; the rebuild runs
  dirty = 1;
  // The rebuild sends to this thread while it waits: a plain wait would not end.
  EXPECT_TRUE(thread.Stop(5000));
  EXPECT_EQ(probe.answered, 1);
  EXPECT_EQ(probe.rebuilds, 1);
  EXPECT_TRUE(thread.Stop(10)) << "stopping again";
}

struct LogoShared {
  Qr_LogoStore store;
  std::atomic<bool> done{false};
  std::atomic<int> copies{0}, odd{0};
};

// Copies taken on another thread while the logo is replaced: always one whole logo or
// the other.
DWORD WINAPI CopyLogos(void* p) {
  auto* s = static_cast<LogoShared*>(p);
  while (!s->done.load()) {
    Qr_Bitmap copy(static_cast<GpBitmap*>(s->store.Copy()));
    if (!copy) continue;
    const uint32_t w = Ex_GetImageWidth(copy.Get());
    const ARGB c = Ex_GetPixel(copy.Get(), 0, 0);
    if (!((w == 30 && c == 0xFF112233u) || (w == 60 && c == 0xFF445566u))) ++s->odd;
    ++s->copies;
  }
  return 0;
}

TEST_F(MainPictures, LogoCopiesWhileTheLogoIsReplaced) {
  ScratchFolder folder("logostore");
  WriteBytes(folder.File("a.png"), PicturePng(30, 30, 0xFF112233u));
  WriteBytes(folder.File("b.png"), PicturePng(60, 20, 0xFF445566u));
  LogoShared shared;
  Qr_LogoStore& store = shared.store;
  HANDLE reader = CreateThread(nullptr, 0, &CopyLogos, &shared, 0, nullptr);
  for (int i = 0; i < 200; ++i) {
    store.Load(folder.File(i % 3 == 2 ? "missing.png" : (i % 2 ? "a.png" : "b.png")));
    if (i % 7 == 0) store.Clear();
  }
  shared.done = true;
  WaitForSingleObject(reader, 5000);
  CloseHandle(reader);
  EXPECT_GT(shared.copies, 0);
  EXPECT_EQ(shared.odd, 0);
  store.Load(folder.File("missing.png"));
  EXPECT_FALSE(store.Has());
}

}  // namespace

namespace {

// Versions 1 to 5 at each level with the program's own logo, saved at 500 pixels: which
// our decoder reads. The table is printed (and the pictures handed to zxing-cpp through
// the wrapper); at the highest level every one must read.
TEST_F(MainPictures, DefaultLogoReadability) {
  Qr_LogoStore logo;
  logo.Load(BuildProgramFolder() + "\\Resource\\Logo.png");
  ASSERT_TRUE(logo.Has()) << "no Resource\\Logo.png in the program folder";
  ScratchFolder folder("readability");
  const char* peerFolder = std::getenv("TAVENOR_PEER_DIR");
  std::string table = "version  L M Q H (our decoder, logo limit of each level item)\n";
  for (int version = 1; version <= 5; ++version) {
    table += "   " + std::to_string(version) + "     ";
    for (int level = 0; level < 4; ++level) {
      // The first text length that takes this version at the level.
      std::string text;
      for (int n = 1; n < 200; ++n) {
        const std::string candidate(n, 'a');
        const auto symbol = Qr_SymbolFromBmp(Encoder().EncodeToBmp(candidate, level));
        if (symbol && symbol->Width() == 4 * version + 19) {
          text = candidate;
          break;
        }
      }
      ASSERT_FALSE(text.empty()) << version << "/" << level;
      Qr_SaveRequest r;
      r.path = folder.File("v" + std::to_string(version) + "l" + std::to_string(level) + ".bmp");
      r.size = 500;
      r.payload = text;
      r.level = level;
      r.decoration.levelItem = level + 1;
      Qr_Bitmap copy(static_cast<GpBitmap*>(logo.Copy()));
      r.logo = copy.Get();
      ASSERT_EQ(Qr_SavePicture(Encoder(), r), Qr_SaveResult::Saved);
      const bool read = DecodeFile(r.path) == text;
      table += read ? "+ " : "- ";
      if (level == 3) EXPECT_TRUE(read) << "version " << version << " at H";
      if (peerFolder) {
        const std::string name = std::string(peerFolder) + "\\logo_v" + std::to_string(version) +
                                 "l" + std::to_string(level);
        WriteBytes(name + ".bmp", *Qr_ReadFile(r.path));
        WriteBytes(name + ".txt", std::vector<uint8_t>(text.begin(), text.end()));
        WriteBytes(name + ".level", {uint8_t("LMQH"[level])});
      }
    }
    table += "\n";
  }
  std::printf("%s", table.c_str());
}

}  // namespace
