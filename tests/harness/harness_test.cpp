// The environment every Windows test relies on: the Chinese ANSI code page and
// the "宋体" font family that the user interface asks for.
#include <windows.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

TEST(Harness, AnsiCodePageIsGbk) {
  EXPECT_EQ(GetACP(), 936u) << "the ANSI code page must be 936 (GBK): run under LC_ALL=zh_CN.UTF-8 "
                               "through tools/wine-run";
}

TEST(Harness, GdiplusFindsSongTi) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
  Gdiplus::GpFontFamily* family = nullptr;
  Gdiplus::GpStatus st =
      Gdiplus::DllExports::GdipCreateFontFamilyFromName(L"宋体", nullptr, &family);
  EXPECT_EQ(st, Gdiplus::Ok)
      << "GDI+ does not find the family \"宋体\": the prefix lacks the font replacement "
         "(tools/wine/fonts.reg) or fonts-wqy-microhei is not installed";
  if (family) Gdiplus::DllExports::GdipDeleteFontFamily(family);
  Gdiplus::GdiplusShutdown(token);
}

TEST(Harness, GbkTextRoundTripsThroughWideFunctions) {
  // "宋体" in GBK; the programs call the wide functions after converting.
  const char gbk[] = "\xCB\xCE\xCC\xE5";
  wchar_t wide[8] = {};
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, gbk, -1, wide, 8), 3);
  EXPECT_EQ(std::wstring(wide), std::wstring(L"宋体"));
}
