// Logo scale, limit and the rectangles of the logo and its frames.
#include <gtest/gtest.h>

#include "qr_logo.h"

// Rectangles print as (x, y, width, height) in failures.
static void PrintTo(const Qr_Rect& r, std::ostream* os) {
  *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

namespace {

TEST(LogoLayout, SizesAndPlaces) {
  struct Case {
    const char* what;
    int size, symbolWidth, levelItem, logoW, logoH;
    int t, limit;
    Qr_Rect logo, frame;
  };
  const Case cases[] = {
      {"50 x 50 at level 4 in a version-1 preview",
       207,
       23,
       4,
       50,
       50,
       1,
       53,
       {78, 78, 50, 50},
       {75, 75, 56, 56}},
      {"level 1 scales it to the limit",
       207,
       23,
       1,
       50,
       50,
       1,
       31,
       {88, 88, 31, 31},
       {85, 85, 37, 37}},
      // The single-precision factors 42 / 50 and 48 / 50 land just below the limit.
      {"level 2", 207, 23, 2, 50, 50, 1, 42, {83, 83, 41, 41}, {80, 80, 47, 47}},
      {"level 3", 207, 23, 3, 50, 50, 1, 48, {80, 80, 47, 47}, {77, 77, 53, 53}},
      {"60 x 60 just below the limit of 53",
       207,
       23,
       4,
       60,
       60,
       1,
       53,
       {77, 77, 52, 52},
       {74, 74, 58, 58}},
      {"the 48-pixel start logo stays 48",
       207,
       23,
       4,
       48,
       48,
       1,
       53,
       {79, 79, 48, 48},
       {76, 76, 54, 54}},
      {"a wide logo keeps its proportions",
       207,
       23,
       4,
       100,
       50,
       1,
       53,
       {77, 90, 52, 26},
       {74, 87, 58, 32}},
      {"a 2000 save of a version-1 symbol renders 2001 at t 9",
       2001,
       23,
       4,
       50,
       50,
       9,
       517,
       {775, 775, 450, 450},
       {748, 748, 504, 504}},
      {"a 200 save renders the preview size",
       207,
       23,
       4,
       50,
       50,
       1,
       53,
       {78, 78, 50, 50},
       {75, 75, 56, 56}},
      {"version 40: preview 358, a 2000 save renders 2148",
       2148,
       179,
       4,
       50,
       50,
       6,
       544,
       {924, 924, 300, 300},
       {906, 906, 336, 336}},
  };
  for (const Case& c : cases) {
    const Qr_LogoLayout l = Qr_LayoutLogo(c.size, c.symbolWidth, c.levelItem, c.logoW, c.logoH);
    EXPECT_EQ(l.scale, c.t) << c.what;
    EXPECT_EQ(l.limit, c.limit) << c.what;
    EXPECT_EQ(l.logo, c.logo) << c.what;
    EXPECT_EQ(l.frame, c.frame) << c.what;
    // The rectangle frame reaches t further right and down; the rounded one has corners
    // of 19t and clips the logo one pixel beyond its rectangle with ellipses of 13t.
    EXPECT_EQ(l.squareFrame,
              (Qr_Rect{c.frame.x, c.frame.y, c.frame.width + c.t, c.frame.height + c.t}))
        << c.what;
    EXPECT_EQ(l.cornerDiameter, 19 * c.t) << c.what;
    EXPECT_EQ(l.clipEllipse, 13 * c.t) << c.what;
    EXPECT_EQ(l.logoClip, (Qr_Rect{c.logo.x, c.logo.y, c.logo.width + 1, c.logo.height + 1}))
        << c.what;
  }
}

// The scale comes from the symbol being rendered, whatever was previewed before: a
// save before any preview, or after a switch to a kind with a larger symbol.
TEST(LogoLayout, ScaleOfTheRenderedSymbol) {
  struct Case {
    int size, symbolWidth, t;
  };
  const Case cases[] = {{207, 23, 1},  {2001, 23, 9},  {1518, 23, 7},
                        {358, 179, 1}, {2148, 179, 6}, {1000, 0, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(Qr_LogoScale(c.size, c.symbolWidth), c.t) << c.size << "/" << c.symbolWidth;
}

}  // namespace
