// GDI+ drawing helpers, text measuring and the string format, the bound
// functions' "DLL ERROR" exit.
#include <gtest/gtest.h>

#include <string>

#include "ex_bind.h"
#include "ex_builtin_pictures.h"
#include "ex_draw.h"
#include "ex_host_fields.h"
#include "ex_startup.h"
#include "ex_text.h"
#include "ex_util.h"
#include "framework_test_util.h"

namespace {

::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new FrameworkEnvironment);

// A bitmap with a Graphics on it, cleared to transparent.
struct Surface {
  GpBitmap* bitmap = nullptr;
  GpGraphics* graphics = nullptr;
  Surface(int width, int height) {
    GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap);
    GdipGetImageGraphicsContext(bitmap, &graphics);
    GdipGraphicsClear(graphics, 0);
  }
  ~Surface() {
    GdipDeleteGraphics(graphics);
    GdipDisposeImage(bitmap);
  }
  // The leftmost column and the top row with any alpha (the size when none).
  void Extent(int* left, int* top) const {
    UINT width = 0, height = 0;
    GdipGetImageWidth(bitmap, &width);
    GdipGetImageHeight(bitmap, &height);
    *left = static_cast<int>(width);
    *top = static_cast<int>(height);
    for (int y = 0; y < static_cast<int>(height); ++y) {
      for (int x = 0; x < static_cast<int>(width); ++x) {
        if ((Ex_GetPixel(bitmap, x, y) >> 24) == 0) continue;
        if (x < *left) *left = x;
        if (y < *top) *top = y;
      }
    }
  }
  // Pixels with any alpha in the band [x0, x1) x [y0, y1).
  int Painted(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += (Ex_GetPixel(bitmap, x, y) >> 24) != 0;
    return n;
  }
};

TEST(Colours, ArgbFromColorAndDarkness) {
  struct Argb {
    uint32_t bgr;
    Ex_Opt alpha;
    ARGB expected;
  };
  const Argb argb[] = {{0x0000FF, EX_NONE, 0xFEFF0000},
                       {0x0000FF, Ex_Given(255), 0xFEFF0000},
                       {0x0000FF, Ex_Given(0), 0x00FF0000},
                       {0x123456, Ex_Given(128), 0x80563412},
                       {0xFFFFFF, Ex_Given(85), 0x55FFFFFF}};
  for (const Argb& c : argb) {
    EXPECT_EQ(c.expected, Ex_ArgbFromColor(c.bgr, c.alpha)) << std::hex << c.bgr;
    EXPECT_EQ(c.bgr, Ex_ArgbToColor(c.expected)) << std::hex << c.bgr;
  }

  struct Dark {
    ARGB color;
    BOOL dark;
  };
  const Dark dark[] = {{0xFFFF0000, TRUE},                        // red, luminance 76.245
                       {0xFFFFFFFF, FALSE}, {0xFFFFFF00, FALSE},  // yellow, 225.93
                       {0x00202020, TRUE},  {0xFFC0C0C0, FALSE},  // exactly 192
                       {0xFFBFBFBF, TRUE}};
  for (const Dark& c : dark) EXPECT_EQ(c.dark, Ex_IsDarkColor(c.color)) << std::hex << c.color;

  uint32_t r, g, b;
  EXPECT_EQ(0x80u, Ex_SplitArgb(0x80123456, &r, &g, &b));
  EXPECT_EQ(0x12u, r);
  EXPECT_EQ(0x34u, g);
  EXPECT_EQ(0x56u, b);
}

// ----- Pictures ----------------------------------------------------------

// A 3 x 2 PNG of 24-bit RGB pixels, encoded by GDI+.
ByteArray RgbPng() {
  GpBitmap* bitmap = nullptr;
  GdipCreateBitmapFromScan0(3, 2, 0, PixelFormat24bppRGB, nullptr, &bitmap);
  GdipBitmapSetPixel(bitmap, 1, 1, 0xFF102030);
  IStream* stream = nullptr;
  CreateStreamOnHGlobal(nullptr, TRUE, &stream);
  CLSID png;
  CLSIDFromString(L"{557CF406-1A04-11D3-9A73-0000F81EF32E}", &png);
  GdipSaveImageToStream(bitmap, stream, &png, nullptr);
  GdipDisposeImage(bitmap);
  HGLOBAL memory = nullptr;
  GetHGlobalFromStream(stream, &memory);
  STATSTG stat = {};
  stream->Stat(&stat, STATFLAG_NONAME);
  ByteArray bytes = Ex_NewBytes(GlobalLock(memory), static_cast<uint32_t>(stat.cbSize.QuadPart));
  GlobalUnlock(memory);
  stream->Release();
  return bytes;
}

Gdiplus::PixelFormat FormatOf(GpImage* image) {
  Gdiplus::PixelFormat format = 0;
  GdipGetImagePixelFormat(image, &format);
  return format;
}

TEST(Pictures, PngWithoutSignatureLoadsOnlyWithTheFlag) {
  ByteArray bare = Ex_NewBytes(Ex_Picture_default_image, Ex_Picture_default_image_size);
  GpImage* image = Ex_BitmapFromBytes(bare, Ex_Given(1), nullptr, nullptr);
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(729u, Ex_GetImageWidth(image));
  GdipDisposeImage(image);
  EXPECT_EQ(nullptr, Ex_BitmapFromBytes(bare, EX_NONE, nullptr, nullptr));
  EXPECT_EQ(nullptr, Ex_BitmapFromBytes(bare, Ex_Given(0), nullptr, nullptr));
  Ex_FreeBytes(bare);

  EXPECT_EQ(nullptr, Ex_BitmapFromBytes(nullptr, Ex_Given(1), nullptr, nullptr));
  const char junk[] = "not a picture";
  ByteArray notPicture = Ex_NewBytes(junk, sizeof junk);
  EXPECT_EQ(nullptr, Ex_BitmapFromBytes(notPicture, EX_NONE, nullptr, nullptr));
  Ex_FreeBytes(notPicture);
}

TEST(Pictures, KeptStreamOrArgbCopy) {
  ByteArray png = RgbPng();
  ASSERT_NE(nullptr, png);

  HGLOBAL memory = nullptr;
  IStream* stream = nullptr;
  GpImage* own = Ex_BitmapFromBytes(png, EX_NONE, &memory, &stream);
  ASSERT_NE(nullptr, own);
  EXPECT_NE(nullptr, memory);
  EXPECT_NE(nullptr, stream);
  EXPECT_NE(PixelFormat32bppARGB, FormatOf(own)) << "the file's own pixel format";
  EXPECT_EQ(0xFF102030u, Ex_GetPixel(reinterpret_cast<GpBitmap*>(own), 1, 1));
  Ex_DisposeImageStream(&own, &memory, &stream);
  EXPECT_EQ(nullptr, own);
  EXPECT_EQ(nullptr, memory);
  EXPECT_EQ(nullptr, stream);

  // Either variable missing: a 32-bit ARGB copy, memory and stream freed.
  HGLOBAL onlyMemory = reinterpret_cast<HGLOBAL>(1);
  GpImage* copy = Ex_BitmapFromBytes(png, EX_NONE, &onlyMemory, nullptr);
  ASSERT_NE(nullptr, copy);
  EXPECT_EQ(nullptr, onlyMemory);
  EXPECT_EQ(PixelFormat32bppARGB, FormatOf(copy));
  EXPECT_EQ(3u, Ex_GetImageWidth(copy));
  EXPECT_EQ(2u, Ex_GetImageHeight(copy));
  EXPECT_EQ(0xFF102030u, Ex_GetPixel(reinterpret_cast<GpBitmap*>(copy), 1, 1));
  GdipDisposeImage(copy);
  Ex_FreeBytes(png);
}

// ----- Shapes ------------------------------------------------------------

TEST(Shapes, RoundRectPathBounds) {
  const Ex_RectF rect = {0, 0, 100, 50};
  GpPath* path = Ex_CreateRoundRectPath(&rect, 10, Gdiplus::FillModeAlternate);
  ASSERT_NE(nullptr, path);
  Gdiplus::RectF bounds;
  GdipGetPathWorldBounds(path, &bounds, nullptr, nullptr);
  // Right arcs at x 89, bottom arcs at y 39, each 10 wide.
  EXPECT_FLOAT_EQ(0, bounds.X);
  EXPECT_FLOAT_EQ(0, bounds.Y);
  EXPECT_NEAR(99, bounds.Width, 1e-3);
  EXPECT_NEAR(49, bounds.Height, 1e-3);
  Ex_DeletePath(path);
}

TEST(Shapes, RectFHelpers) {
  Ex_RectF variable = {};
  Ex_RectF* copy = Ex_MakeRectF(1, -2, 30, 40, &variable);
  EXPECT_EQ(-2.0f, variable.y);
  EXPECT_NE(&variable, copy);
  EXPECT_EQ(40.0f, copy->height);
  Ex_Free(copy);
  Ex_AdjustRectF(Ex_Given(1), EX_NONE, Ex_Given(-5), Ex_Given(2), &variable);
  EXPECT_EQ(2.0f, variable.x);
  EXPECT_EQ(-2.0f, variable.y);
  EXPECT_EQ(25.0f, variable.width);
  EXPECT_EQ(42.0f, variable.height);
}

TEST(Shapes, LinesThroughTheBoundFunctionsAndImageSources) {
  Surface surface(40, 40);
  Ex_DrawLine(surface.graphics, 0xFFFF0000, 0, 5, 40, 5, EX_NONE);
  Ex_DrawGradientLine(surface.graphics, 0xFF0000FF, 0xFF00FF00, 0, 20, 40, 20, Ex_Given(3.0f));
  EXPECT_EQ(0xFFFF0000u, Ex_GetPixel(surface.bitmap, 20, 5));
  EXPECT_EQ(0u, Ex_GetPixel(surface.bitmap, 20, 8));
  const ARGB start = Ex_GetPixel(surface.bitmap, 1, 20), end = Ex_GetPixel(surface.bitmap, 38, 20);
  EXPECT_GT(start & 0xFF, (start >> 8) & 0xFF) << "blue end";
  EXPECT_GT((end >> 8) & 0xFF, end & 0xFF) << "green end";
  EXPECT_NE(0u, Ex_GetPixel(surface.bitmap, 20, 19) >> 24) << "3 pixels wide";

  // Without a given source the caller's source takes the image's size, its x and y kept.
  GpImage* image = reinterpret_cast<GpImage*>(Ex_CloneBitmapArea(surface.bitmap, nullptr));
  EXPECT_EQ(nullptr, image);
  const Ex_RectF area = {0, 0, 40, 10};
  image = Ex_CloneBitmapArea(surface.bitmap, &area);
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(10u, Ex_GetImageHeight(image));
  Surface target(40, 40);
  const Ex_RectF dest = {0, 30, 40, 10};
  Ex_RectF source = {0, 0, 1, 1};
  Ex_DrawImageRectRect(target.graphics, image, &dest, &source, FALSE, nullptr);
  EXPECT_EQ(40.0f, source.width);
  EXPECT_EQ(10.0f, source.height);
  EXPECT_EQ(0xFFFF0000u, Ex_GetPixel(target.bitmap, 20, 35));
  GdipDisposeImage(image);
}

// ----- Text --------------------------------------------------------------

TEST(DrawString, TruncatesTheCallersRectInPlace) {
  Surface surface(100, 50);
  ByteArray text = Ex_TextToWide("A");
  Ex_RectF rect = {10.7f, 5.2f, 50.9f, -20.5f};
  Ex_DrawString(surface.graphics, &rect, text, Ex_GetDefaultFont(), 0xFE000000, nullptr);
  EXPECT_EQ(10.0f, rect.x);
  EXPECT_EQ(5.0f, rect.y);
  EXPECT_EQ(50.0f, rect.width);
  EXPECT_EQ(-20.0f, rect.height);
  Ex_FreeBytes(text);
}

TEST(DrawString, GlowAndHaloPaintAroundTheText) {
  ByteArray text = Ex_TextToWide("Glow 文字");
  const Ex_RectF at = {20, 20, 150, 30};
  // Pixels that each effect paints where the plain text leaves the surface clear.
  int around[5] = {};
  // The leftmost column and the top row that each effect paints: the blurred
  // copy is laid over (x - 4, y - 4, width + 7, height + 7), centred on the
  // text, so it reaches beyond the text's own left and top edges.
  int left[5], top[5];
  Surface plain(200, 60);
  Ex_RectF rect = at;
  Ex_DrawString(plain.graphics, &rect, text, Ex_GetDefaultFont(), 0xFE000000, nullptr);
  ASSERT_GT(plain.Painted(0, 0, 200, 60), 0);
  for (uint32_t effect : {EX_EFFECT_NONE, EX_EFFECT_GLOW, EX_EFFECT_HALO}) {
    Surface surface(200, 60);
    rect = at;
    Ex_DrawString(surface.graphics, &rect, text, Ex_GetDefaultFont(), 0xFE000000, nullptr,
                  Ex_Given(effect), Ex_Given(0xFEFF0000u));
    surface.Extent(&left[effect], &top[effect]);
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 200; ++x) {
        const bool clearInPlain = (Ex_GetPixel(plain.bitmap, x, y) >> 24) == 0;
        const ARGB pixel = Ex_GetPixel(surface.bitmap, x, y);
        if (clearInPlain && (pixel >> 24) != 0) {
          ++around[effect];
          EXPECT_GT((pixel >> 16) & 0xFF, pixel & 0xFF) << "in the effect colour";
        }
      }
    }
  }
  EXPECT_EQ(0, around[EX_EFFECT_NONE]);
  EXPECT_GT(around[EX_EFFECT_HALO], 0);
  EXPECT_GT(around[EX_EFFECT_GLOW], around[EX_EFFECT_HALO]) << "the glow spreads farther";
  for (uint32_t effect : {EX_EFFECT_GLOW, EX_EFFECT_HALO}) {
    EXPECT_LT(left[effect], left[EX_EFFECT_NONE]) << "effect " << effect;
    EXPECT_LT(top[effect], top[EX_EFFECT_NONE]) << "effect " << effect;
  }
  Ex_FreeBytes(text);
}

TEST(Text, MeasureStringAndCharacterRanges) {
  Surface surface(10, 10);
  ByteArray text = Ex_TextToWide("ABCD");
  GpStringFormat* format = nullptr;
  GdipCreateStringFormat(0, 0, &format);
  const Ex_RectF layout = {0, 0, 500, 100};
  Ex_RectF whole = {};
  ASSERT_TRUE(
      Ex_MeasureString(surface.graphics, text, Ex_GetDefaultFont(), format, &layout, &whole));
  EXPECT_GT(whole.width, 10.0f);
  EXPECT_GT(Ex_GetFontHeight(surface.graphics, Ex_GetDefaultFont()), 10.0f);

  Ex_RectF one = {}, two = {};
  GpRegion* region = reinterpret_cast<GpRegion*>(1);
  ASSERT_TRUE(Ex_MeasureCharRanges(surface.graphics, text, Ex_GetDefaultFont(), format, 0, 1,
                                   &layout, &one, &region, FALSE));
  EXPECT_EQ(nullptr, region) << "no region is left behind";
  ASSERT_TRUE(Ex_MeasureCharRanges(surface.graphics, text, Ex_GetDefaultFont(), format, 1, 2,
                                   &layout, &two, &region, TRUE));
  ASSERT_NE(nullptr, region);
  Ex_DeleteRegion(region);
  EXPECT_GT(one.width, 0.0f);
  EXPECT_LT(one.width, whole.width);
  EXPECT_GT(two.width, one.width);
  EXPECT_GT(two.x, one.x) << "the bounds are those of the range measured";
  INT ranges = 0;
  GdipGetStringFormatMeasurableCharacterRangeCount(format, &ranges);
  EXPECT_EQ(1, ranges);
  GdipDeleteStringFormat(format);
  Ex_FreeBytes(text);
}

TEST(StringFormat, WrapperOwnershipAndAccessors) {
  Ex_StringFormatFields* wrapper = Ex_StringFormat::New();
  const ControlHandle h = Ex_AddressOf(wrapper);
  ASSERT_EQ(1u, Ex_CallSlot(h, Ex_StringFormat::SLOT_CREATE, EX_SF_NOWRAP, 0u, EX_NONE));
  EXPECT_EQ(1u, wrapper->owned);
  auto* format = reinterpret_cast<GpStringFormat*>(
      static_cast<uintptr_t>(Ex_CallSlot(h, Ex_StringFormat::SLOT_GETHANDLE)));
  ASSERT_NE(nullptr, format);
  EXPECT_EQ(EX_SF_NOWRAP, Ex_SetFormatFlags(format, EX_NONE));

  // Reading without a value changes nothing.
  EXPECT_EQ(3u, Ex_CallSlot(h, Ex_StringFormat::SLOT_SETTRIMMING, Ex_Given(3)));
  EXPECT_EQ(3u, Ex_SetFormatTrimming(format, EX_NONE));
  EXPECT_EQ(3u, Ex_SetFormatTrimming(format, EX_NONE));
  EXPECT_EQ(EX_SF_NOWRAP | EX_SF_NOCLIP,
            Ex_SetFormatFlags(format, Ex_Given(EX_SF_NOWRAP | EX_SF_NOCLIP)));
  EXPECT_EQ(EX_SF_NOWRAP | EX_SF_NOCLIP, Ex_SetFormatFlags(format, EX_NONE));
  EXPECT_EQ(1u, Ex_CallSlot(h, Ex_StringFormat::SLOT_SETALIGN, Ex_Given(1)));
  EXPECT_EQ(1u, Ex_SetFormatAlign(format, EX_NONE));
  EXPECT_EQ(2u, Ex_CallSlot(h, Ex_StringFormat::SLOT_SETHOTKEYPREFIX, Ex_Given(2)));
  EXPECT_EQ(2u, Ex_CallSlot(h, Ex_StringFormat::SLOT_SETHOTKEYPREFIX, EX_NONE));

  // An explicit delete forgets the handle, so releasing later deletes nothing twice.
  Ex_CallSlot(h, Ex_StringFormat::SLOT_DELETE);
  EXPECT_EQ(nullptr, wrapper->format);
  EXPECT_EQ(0u, Ex_CallSlot(h, Ex_StringFormat::SLOT_GETHANDLE));

  // Ownership 0: releasing the wrapper leaves the format alive.
  ASSERT_EQ(1u, Ex_CallSlot(h, Ex_StringFormat::SLOT_CREATE, 0u, 0u, Ex_Given(0)));
  auto* kept = reinterpret_cast<GpStringFormat*>(
      static_cast<uintptr_t>(Ex_CallSlot(h, Ex_StringFormat::SLOT_GETHANDLE)));
  // A clone shares the handle without owning it.
  auto* clone = reinterpret_cast<Ex_StringFormatFields*>(
      static_cast<uintptr_t>(Ex_CallSlot(h, EX_SLOT_CLONE)));
  ASSERT_NE(nullptr, clone);
  EXPECT_EQ(kept, clone->format);
  EXPECT_EQ(0u, clone->owned);
  Ex_DeleteObject(Ex_AddressOf(clone));
  Ex_DeleteObject(h);
  EXPECT_EQ(nullptr, wrapper);
  INT flags = -1;
  EXPECT_EQ(Gdiplus::Ok, GdipGetStringFormatFlags(kept, &flags));
  GdipDeleteStringFormat(kept);
}

// ----- Icon and text placement ---------------------------------------------

TEST(Layout, IconTextPlacementCases) {
  GpBitmap* icon = nullptr;
  GdipCreateBitmapFromScan0(16, 16, 0, PixelFormat32bppARGB, nullptr, &icon);
  const Ex_RectF container = {100, 10, 100, 40};
  struct Case {
    int placement;
    float textWidth;
    Ex_RectF text, icon;
  };
  const Case cases[] = {
      {0, 30, {146, 26, 32, 14}, {126, 24, 16, 16}},
      {1, 30, {126, 26, 32, 14}, {160, 24, 16, 16}},
      {2, 30, {136, 36, 32, 14}, {143, 16, 16, 16}},
      {3, 30, {136, 26, 32, 14}, {143, 24, 16, 16}},
      {3, 31, {135, 26, 33, 14}, {143, 24, 16, 16}},  // 135.5 truncated
      {4, 30, {121, 26, 79, 14}, {101, 24, 16, 16}},  // the text fills the rest: 100 - 16 - 4 - 1
      {5, 30, {101, 26, 79, 14}, {184, 24, 16, 16}},
      {6, 30, {136, 32, 35, 14}, {143, 12, 16, 16}},  // width + 5
      {7, 30, {-1, -1, -1, -1}, {-1, -1, -1, -1}},    // writes nothing
  };
  for (const Case& c : cases) {
    const Ex_RectF textSize = {0, 0, c.textWidth, 12};
    Ex_RectF text = {-1, -1, -1, -1}, iconRect = {-1, -1, -1, -1};
    Ex_LayoutIconText(icon, c.placement, &container, &textSize, 1, 2, 4, &text, &iconRect);
    const float* got[2] = {&text.x, &iconRect.x};
    const float* want[2] = {&c.text.x, &c.icon.x};
    for (int r = 0; r < 2; ++r) {
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(want[r][i], got[r][i])
            << "case " << c.placement << (r ? " icon" : " text") << " value " << i;
      }
    }
  }
  GdipDisposeImage(icon);
}

// ----- Background darkness ---------------------------------------------------

TEST(Background, PictureSamplesOrColour) {
  HWND window = CreateWindowExW(0, L"Ex_DirectUI", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(nullptr, window);
  const Ex_RectF anywhere = {0, 0, 50, 50};
  EXPECT_FALSE(Ex_IsBackgroundDark(window, &anywhere)) << "no host";

  // A host object with a picture: the left half black, the right half white.
  GpBitmap* picture = nullptr;
  GdipCreateBitmapFromScan0(100, 100, 0, PixelFormat32bppARGB, nullptr, &picture);
  GpGraphics* g = nullptr;
  GdipGetImageGraphicsContext(picture, &g);
  GdipGraphicsClear(g, 0xFFFFFFFF);
  const Ex_RectF left = {0, 0, 51, 101};
  Ex_FillRect(g, &left, 0xFF000000);  // fills 50 x 100
  GdipDeleteGraphics(g);
  ASSERT_EQ(0xFF000000u, Ex_GetPixel(picture, 49, 50));
  ASSERT_EQ(0xFFFFFFFFu, Ex_GetPixel(picture, 50, 50));

  uint32_t fields[65] = {};
  uint32_t* host = fields;
  SetPropW(window, EX_PROP_CONTROL, reinterpret_cast<HANDLE>(Ex_AddressOf(host)));
  fields[EX_HOST_FIELD_BACKIMAGE] = reinterpret_cast<uintptr_t>(picture);
  fields[EX_HOST_FIELD_BACKCOLOR] = 0x000000;  // not read while there is a picture
  struct Case {
    Ex_RectF bounds;
    BOOL dark;
  };
  const Case cases[] = {
      {{0, 0, 40, 100}, TRUE},      // all nine samples black
      {{60, 0, 40, 100}, FALSE},    // all white
      {{20, 0, 50, 100}, TRUE},     // x 30, 45, 60: six of nine black
      {{0, 0, 100, 100}, FALSE},    // x 20, 50, 80: three of nine
      {{-100, 0, 50, 100}, FALSE},  // off the picture: nothing to count
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.dark, Ex_IsBackgroundDark(window, &c.bounds))
        << c.bounds.x << " " << c.bounds.width;
  }

  fields[EX_HOST_FIELD_BACKIMAGE] = 0;
  fields[EX_HOST_FIELD_BACKCOLOR] = 0x202020;
  EXPECT_TRUE(Ex_IsBackgroundDark(window, &anywhere));
  fields[EX_HOST_FIELD_BACKCOLOR] = 0xF0F0F0;
  EXPECT_FALSE(Ex_IsBackgroundDark(window, &anywhere));

  RemovePropW(window, EX_PROP_CONTROL);
  DestroyWindow(window);
  GdipDisposeImage(picture);
}

// ----- Bound functions ------------------------------------------------------

TEST(BoundFunctions, DllErrorTexts) {
  ScopedThrowingExit hook;
  struct Case {
    const char* library;
    const char* function;
    const char* text;
  };
  const Case cases[] = {
      {"nosuchlib_tavenor.dll", "Anything",
       "同目录下无法找到DLL文件:\"nosuchlib_tavenor.dll\".请与作者联系."},
      {"user32", "NoSuchFunctionTavenor",
       "无法定位DLL文件:\"user32\"当中的\"NoSuchFunctionTavenor\"函数."},
  };
  for (const Case& c : cases) {
    FARPROC cell = nullptr;
    try {
      Ex_BindFunction(&cell, c.library, c.function);
      ADD_FAILURE() << c.library << " must end the program";
    } catch (const FatalExitShown& e) {
      EXPECT_EQ("DLL ERROR", e.caption);
      EXPECT_EQ(c.text, e.text);
    }
    EXPECT_EQ(nullptr, cell);
  }
  FARPROC cell = nullptr;
  FARPROC bound = Ex_BindFunction(&cell, "user32", "WindowFromPoint");
  EXPECT_NE(nullptr, bound);
  EXPECT_EQ(bound, cell);
  EXPECT_EQ(bound, Ex_BindFunction(&cell, "nosuchlib_tavenor.dll", "Kept"));  // bound once, kept
}

}  // namespace
