// Start-up and the utility module, under Wine with the font replacement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ex_draw.h"
#include "ex_host_fields.h"
#include "ex_startup.h"
#include "ex_text.h"
#include "ex_util.h"
#include "framework_test_util.h"

namespace {

std::vector<Ex_EditMenuItem> g_filledItems;

class StartupEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // As the program's global-object routine does before start-up.
    Ex_SetEditMenuFiller([](const Ex_EditMenuItem* items, uint32_t count) {
      g_filledItems.assign(items, items + count);
    });
    Ex_Startup();
  }
};
::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new StartupEnvironment);

std::string TextOf(char* text) {
  std::string s = text ? text : "(null)";
  Ex_FreeText(text);
  return s;
}

// The family name that "宋体" has in this environment (Wine reports the
// replacement font's own name).
std::string SongTiFamilyName() {
  GpFontFamily* family = nullptr;
  if (GdipCreateFontFamilyFromName(L"宋体", nullptr, &family) != Gdiplus::Ok) return "(none)";
  WCHAR name[LF_FACESIZE] = {};
  GdipGetFamilyName(family, name, LANG_NEUTRAL);
  GdipDeleteFontFamily(family);
  return TextOf(Ex_WideStrToText(name));
}

TEST(Startup, DefaultFontIsSongTiAtTwelvePixels) {
  GpFont* font = Ex_GetDefaultFont();
  ASSERT_NE(nullptr, font);
  EXPECT_EQ(12.0f, Ex_GetFontSize(font));
  Gdiplus::Unit unit = Gdiplus::UnitWorld;
  GdipGetFontUnit(font, &unit);
  EXPECT_EQ(Gdiplus::UnitPixel, unit);
  EXPECT_EQ(0, Ex_GetFontStyle(font));
  EXPECT_EQ(SongTiFamilyName(), TextOf(Ex_GetFontFamilyName(font)));
}

TEST(Startup, SystemFontFaces) {
  struct Case {
    const char* face;
    const char* expected;
  };
  const Case cases[] = {
      {"Tahoma", "宋体"},              // replaced
      {"NoSuchFace Tavenor", "宋体"},  // no font can be made of it
      {"宋体", "宋体"},
      {"SimSun", "SimSun"},
      {nullptr, "宋体"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, TextOf(Ex_FaceForSystemFont(c.face))) << (c.face ? c.face : "null");
  }

  // The real system fonts of this environment go the same way.
  NONCLIENTMETRICSA metrics = {};
  metrics.cbSize = offsetof(NONCLIENTMETRICSA, iPaddedBorderWidth);
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0));
  EXPECT_EQ(TextOf(Ex_FaceForSystemFont(metrics.lfCaptionFont.lfFaceName)),
            TextOf(Ex_GetSystemFontFace(EX_NONE)));
  EXPECT_EQ(TextOf(Ex_FaceForSystemFont(metrics.lfMenuFont.lfFaceName)),
            TextOf(Ex_GetSystemFontFace(Ex_Given(1))));
  EXPECT_EQ(TextOf(Ex_FaceForSystemFont(metrics.lfMessageFont.lfFaceName)),
            TextOf(Ex_GetSystemFontFace(Ex_Given(3))));

  ScopedThrowingExit hook;
  for (int kind : {0, 4}) {
    try {
      char* face = Ex_GetSystemFontFace(Ex_Given(kind));
      Ex_FreeText(face);
      ADD_FAILURE() << "kind " << kind << " must be an internal error";
    } catch (const FatalExitShown& e) {
      EXPECT_EQ(0u, e.text.find("program internal error number is 3.")) << e.text;
    }
  }
}

TEST(Startup, CreateFontFallsBackToTheDefaultFace) {
  GpFont* font = Ex_CreateFont("NoSuchFace Tavenor", 20.0f, 1);
  ASSERT_NE(nullptr, font);
  EXPECT_EQ(20.0f, Ex_GetFontSize(font));
  EXPECT_EQ(1, Ex_GetFontStyle(font));
  EXPECT_EQ(SongTiFamilyName(), TextOf(Ex_GetFontFamilyName(font)));
  GdipDeleteFont(font);
}

TEST(Startup, CursorImageClassAndEditMenu) {
  EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)), Ex_GetDefaultCursor());
  EXPECT_NE(nullptr, Ex_GetDefaultIcon()) << "icon resource 129 of the program";

  GpBitmap* image = Ex_GetDefaultImage();
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(729u, Ex_GetImageWidth(image));
  EXPECT_EQ(21u, Ex_GetImageHeight(image));
  Gdiplus::PixelFormat format = 0;
  GdipGetImagePixelFormat(image, &format);
  EXPECT_EQ(PixelFormat32bppARGB, format);
  // The close glyph's normal cell draws something, the gap between the cells nothing.
  EXPECT_NE(0u, Ex_GetPixel(image, 19, 11) >> 24);
  EXPECT_EQ(0u, Ex_GetPixel(image, 39, 11) >> 24);

  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), L"Ex_DirectUI", &wc));
  EXPECT_EQ(static_cast<UINT>(CS_DBLCLKS), wc.style);
  EXPECT_EQ(Ex_GetDefaultCursor(), wc.hCursor);
  EXPECT_EQ(reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), wc.hbrBackground);

  ASSERT_EQ(5u, g_filledItems.size());
  const struct {
    const char* text;
    uint32_t kind, delivery, id;
  } expected[] = {{"剪切(&T)", 0, 1, 88},
                  {"复制(&C)", 0, 1, 67},
                  {"粘贴(&P)", 0, 1, 86},
                  {"", 1, 0, 0},
                  {"全部选择(&A)", 0, 1, 65}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_STREQ(expected[i].text, g_filledItems[i].text) << i;
    EXPECT_EQ(expected[i].kind, g_filledItems[i].kind) << i;
    EXPECT_EQ(expected[i].delivery, g_filledItems[i].delivery) << i;
    EXPECT_EQ(expected[i].id, g_filledItems[i].id) << i;
  }
}

// ----- Windows -----------------------------------------------------------

TEST(HostWindow, CentringOnTheWorkArea) {
  struct Case {
    int32_t start, length, size, expected;
  };
  const Case cases[] = {
      {0, 1920, 680, 620},  // the main window on a 1920 x 1040 work area
      {0, 1040, 475, 282},       {100, 1000, 300, 450},  // a work area that does not start at 0
      {-1920, 1920, 680, -1300},                         // a monitor left of the primary one
      {0, 101, 50, 25},                                  // the half is truncated
      {0, 100, 301, -100},                               // toward zero
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, Ex_CentreOnWorkArea(c.start, c.length, c.size))
        << c.start << " " << c.length << " " << c.size;
  }
}

TEST(HostWindow, DefaultsAndGivenValues) {
  Ex_WorkArea area = {};
  const uint32_t before = Ex_LiveAllocations();
  Ex_GetWorkArea(&area);
  EXPECT_EQ(before, Ex_LiveAllocations()) << "the scratch record is freed";
  ASSERT_GT(area.width, 0);

  HWND centred = Ex_CreateHostWindow({.caption = "生成", .width = 680, .height = 475});
  ASSERT_NE(nullptr, centred);
  RECT r;
  GetWindowRect(centred, &r);
  EXPECT_EQ(Ex_CentreOnWorkArea(area.left, area.width, 680), r.left);
  EXPECT_EQ(Ex_CentreOnWorkArea(area.top, area.height, 475), r.top);
  EXPECT_EQ(680, r.right - r.left);
  EXPECT_EQ(475, r.bottom - r.top);
  EXPECT_EQ(EX_DEFAULT_WINDOW_STYLE,
            static_cast<uint32_t>(GetWindowLongW(centred, GWL_STYLE)) & EX_DEFAULT_WINDOW_STYLE);
  EXPECT_FALSE(IsWindowVisible(centred));
  wchar_t caption[16] = {};
  GetWindowTextW(centred, caption, 16);
  EXPECT_STREQ(L"生成", caption);
  wchar_t className[32] = {};
  GetClassNameW(centred, className, 32);
  EXPECT_STREQ(L"Ex_DirectUI", className);
  EXPECT_NE(nullptr, Ex_GetWindowIcon(centred, EX_NONE));
  EXPECT_NE(nullptr, Ex_GetWindowIcon(centred, Ex_Given(0)));

  HWND placed = Ex_CreateHostWindow(
      {.x = 10, .y = -20, .style = WS_POPUP, .exStyle = WS_EX_TOOLWINDOW, .show = 1});
  ASSERT_NE(nullptr, placed);
  GetWindowRect(placed, &r);
  EXPECT_EQ(10, r.left);
  EXPECT_EQ(-20, r.top);
  EXPECT_EQ(380, r.right - r.left);
  EXPECT_EQ(250, r.bottom - r.top);
  EXPECT_TRUE(IsWindowVisible(placed));
  EXPECT_TRUE(GetWindowLongW(placed, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(Ex_SetTopmost(placed));
  EXPECT_TRUE(GetWindowLongW(placed, GWL_EXSTYLE) & WS_EX_TOPMOST);

  // No host yet: no handle, no colour.
  EXPECT_EQ(0u, Ex_GetWindowHost(placed));
  EXPECT_EQ(0u, Ex_GetWindowBackColor(placed));
  uint32_t fields[30] = {};
  fields[EX_HOST_FIELD_BACKCOLOR] = 0x123456;
  uint32_t* host = fields;
  SetPropW(placed, EX_PROP_CONTROL, reinterpret_cast<HANDLE>(Ex_AddressOf(host)));
  EXPECT_EQ(Ex_AddressOf(host), Ex_GetWindowHost(placed));
  EXPECT_EQ(0x123456u, Ex_GetWindowBackColor(placed));
  RemovePropW(placed, EX_PROP_CONTROL);

  DestroyWindow(centred);
  DestroyWindow(placed);
}

DWORD WINAPI RecordParameter(void* parameter) {
  *static_cast<uint32_t*>(parameter) = 0xBEEF;
  return 0;
}

TEST(Threads, StartThreadWithAndWithoutHandleVariable) {
  uint32_t target = 0;
  HANDLE handle = INVALID_HANDLE_VALUE;
  DWORD id = 0;
  ASSERT_TRUE(Ex_StartThread(Ex_SubroutineOf(&RecordParameter), Ex_Given(&target), &handle, &id));
  ASSERT_NE(nullptr, handle);
  EXPECT_NE(0u, id);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(handle, 5000));
  CloseHandle(handle);
  EXPECT_EQ(0xBEEFu, target);

  uint32_t other = 0;
  EXPECT_TRUE(
      Ex_StartThread(Ex_SubroutineOf(&RecordParameter), Ex_Given(&other), nullptr, nullptr));
  for (int i = 0; i < 500 && other == 0; ++i) Sleep(10);
  EXPECT_EQ(0xBEEFu, other);

  handle = INVALID_HANDLE_VALUE;
  EXPECT_FALSE(Ex_StartThread(0, EX_NONE, &handle, nullptr));
  EXPECT_EQ(nullptr, handle);
}

TEST(Threads, MessageLoopReturnsTheQuitCode) {
  PostMessageW(nullptr, WM_APP, 0, 0);  // dispatched before the quit
  PostQuitMessage(37);
  EXPECT_EQ(37u, Ex_RunMessageLoop());
}

// ----- Text ----------------------------------------------------------------

TEST(Text, WideConversionOfEmptyAndNullTexts) {
  ByteArray empty = Ex_TextToWide("");
  ASSERT_NE(nullptr, empty);
  EXPECT_EQ(2u, empty->length);
  EXPECT_EQ(0, empty->data[0] | empty->data[1]);
  EXPECT_EQ(nullptr, Ex_TextToWide(nullptr));
  EXPECT_EQ("", TextOf(Ex_WideToText(nullptr)));
  EXPECT_EQ("", TextOf(Ex_WideToText(empty)));
  Ex_FreeBytes(empty);

  ByteArray wide = Ex_TextToWide("宋体A");
  ASSERT_NE(nullptr, wide);
  EXPECT_EQ(8u, wide->length);  // three characters and the NUL
  EXPECT_STREQ(L"宋体A", Ex_WideChars(wide));
  EXPECT_EQ("宋体A", TextOf(Ex_WideToText(wide)));
  // An array without its NUL converts as well.
  ByteArray unterminated = Ex_NewBytes(wide->data, 4);
  EXPECT_EQ("宋体", TextOf(Ex_WideToText(unterminated)));
  Ex_FreeBytes(unterminated);
  Ex_FreeBytes(wide);

  ByteArray units = Ex_WideStrToBytes(L"ab");
  ASSERT_NE(nullptr, units);
  EXPECT_EQ(6u, units->length);
  Ex_FreeBytes(units);

  EXPECT_EQ(2, Ex_GetWideLength("宋体"));
  EXPECT_EQ(3, Ex_GetWideLength("abc"));
  EXPECT_EQ(0, Ex_GetWideLength(""));
  EXPECT_EQ(0, Ex_GetWideLength(nullptr));

  ByteArray clsid = Ex_ClsidFromText("{557CF406-1A04-11D3-9A73-0000F81EF32E}");
  ASSERT_NE(nullptr, clsid);
  ASSERT_EQ(16u, clsid->length);
  EXPECT_EQ(0x557CF406u, Ex_ReadInt(clsid->data));
  Ex_FreeBytes(clsid);
  EXPECT_EQ(nullptr, Ex_ClsidFromText("not a class id"));
}

// ----- Memory and small helpers ------------------------------------------

TEST(Memory, CopyBytesToTakesTheCountOnlyWhenItIsShorter) {
  const uint8_t source[4] = {1, 2, 3, 4};
  ByteArray array = Ex_NewBytes(source, 4);
  struct Case {
    Ex_Opt count;
    int copied;
  };
  const Case cases[] = {{EX_NONE, 4},     {Ex_Given(0), 4}, {Ex_Given(-1), 4},
                        {Ex_Given(4), 4}, {Ex_Given(9), 4}, {Ex_Given(2), 2}};
  for (const Case& c : cases) {
    uint8_t target[6] = {9, 9, 9, 9, 9, 9};
    Ex_CopyBytesTo(target, array, c.count);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(i < c.copied ? source[i] : 9, target[i]) << c.count.value << " byte " << i;
    }
  }
  Ex_FreeBytes(array);
  EXPECT_EQ(nullptr, array);
}

TEST(Memory, ScratchBlocksAreNotExecutableAndCodeIsNotWritable) {
  void* block = Ex_AllocBlock(12);
  MEMORY_BASIC_INFORMATION info = {};
  ASSERT_NE(0u, VirtualQuery(block, &info, sizeof info));
  EXPECT_EQ(0u, info.Protect & (PAGE_EXECUTE | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE |
                                PAGE_EXECUTE_WRITECOPY));
  Ex_FreeBlock(block);

  const uint8_t code[] = {0xB8, 42, 0, 0, 0, 0xC3};  // mov eax, 42; ret
  void* thunk = Ex_AllocCode(code, sizeof code);
  ASSERT_NE(0u, VirtualQuery(thunk, &info, sizeof info));
  EXPECT_EQ(static_cast<DWORD>(PAGE_EXECUTE_READ), info.Protect);
  EXPECT_EQ(42u, Ex_InvokeAddress(reinterpret_cast<uintptr_t>(thunk), nullptr, 0));
  Ex_FreeCode(thunk);
}

TEST(Helpers, WordsOfNegativeCoordinates) {
  const uint32_t lParam = static_cast<uint32_t>(MAKELPARAM(-3, -5));
  EXPECT_EQ(-3, Ex_LoWord(lParam));
  EXPECT_EQ(-5, Ex_HiWord(lParam));
  EXPECT_EQ(70, Ex_LoWord(MAKELPARAM(70, -1)));
  EXPECT_EQ(-1, Ex_HiWord(MAKELPARAM(70, -1)));
  EXPECT_EQ(32767, Ex_HiWord(MAKELPARAM(0, 32767)));
}

TEST(Helpers, PointInRectFIncludesLeftAndTopOnly) {
  const Ex_RectF rect = {10, 20, 30, 40};
  struct Case {
    int32_t x, y;
    BOOL inside;
  };
  const Case cases[] = {{10, 20, TRUE}, {39, 59, TRUE},  {40, 30, FALSE}, {20, 60, FALSE},
                        {9, 30, FALSE}, {20, 19, FALSE}, {25, 40, TRUE}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.inside, Ex_PointInRectF(&rect, c.x, c.y)) << c.x << "," << c.y;
  }
  const Ex_RectF fractional = {10.5f, 0, 10, 10};
  EXPECT_FALSE(Ex_PointInRectF(&fractional, 10, 5));
  EXPECT_TRUE(Ex_PointInRectF(&fractional, 20, 5));
  EXPECT_FALSE(Ex_PointInRectF(nullptr, 0, 0));
}

}  // namespace
