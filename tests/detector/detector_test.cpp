// Symbols made by our encoder, rendered in many ways, read back through
// dcd::DecodeImage; the detector's own steps against the known geometry; and pictures
// that must neither crash nor hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "dcd_core.h"
#include "dcd_detect.h"
#include "dcd_image.h"
#include "dcd_rows.h"
#include "render.h"

using namespace dettest;

namespace {

std::string TextOfLength(size_t n, unsigned seed = 1) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789 -/:.ABCXYZ";
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < n) s += kChars[rng() % (sizeof kChars - 1)];
  return s;
}

struct Case {
  const char* name;
  std::string text;
  int level;
  double module, angle, perspective;
  int blur;
  double noise;
  bool invert;
  double logo;
  double uneven;
  bool mirror;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<dcd::SymbolResult> Decode(const dcd::GreyImage& img) {
  return dcd::DecodeImage(img, nullptr);
}

}  // namespace

class RoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(RoundTrip, DecodedTextEqualsInput) {
  const Case& c = GetParam();
  const dcd::ModuleGrid g = Encode(c.text, c.level);
  ASSERT_GT(g.size, 0);
  // Canvas: the symbol with its quiet zone, room for rotation and perspective, and a margin.
  const double span = (g.size + 8) * c.module * (1.45 + c.perspective) + 40;
  const int side = static_cast<int>(span);
  dcd::GreyImage img = Blank(side, side);
  Placement p;
  p.cx = side / 2.0 + 3.3;
  p.cy = side / 2.0 - 1.7;
  p.module = c.module;
  p.angle = c.angle;
  p.perspective = c.perspective;
  p.mirror = c.mirror;
  Draw(img, g, p, 4, c.logo);
  if (c.blur) Blur(img, c.blur);
  if (c.uneven > 0) UnevenLight(img, c.uneven);
  if (c.noise > 0) Noise(img, c.noise, 7);
  if (c.invert) Invert(img);
  const auto results = Decode(img);
  ASSERT_EQ(results.size(), 1u) << c.name;
  EXPECT_EQ(results[0].text, c.text);
  EXPECT_EQ(results[0].level, c.level);
  EXPECT_EQ(4 * results[0].version + 17, g.size);
  const dcd::Point centre = PlacementMap(p, g.size).Map(g.size / 2.0, g.size / 2.0);
  EXPECT_NEAR(results[0].cx, centre.x, c.module * 2);
  EXPECT_NEAR(results[0].cy, centre.y, c.module * 2);
}

const Case kCases[] = {
    {"v1_plain", "hello", 0, 4, 0, 0, 0, 0, false, 0, 0, false},
    {"v1_level_h", "Tavenor", 3, 5, 0, 0, 0, 0, false, 0, 0, false},
    {"v2_rot_30", TextOfLength(30), 1, 4, 30, 0, 0, 0, false, 0, 0, false},
    {"v3_rot_45", TextOfLength(50), 0, 4, 45, 0, 0, 0, false, 0, 0, false},
    {"v4_rot_90", TextOfLength(60), 1, 3.5, 90, 0, 0, 0, false, 0, 0, false},
    {"v5_rot_200", TextOfLength(80), 1, 4, 200, 0, 0, 0, false, 0, 0, false},
    {"v6_rot_275", TextOfLength(100), 1, 4, 275, 0, 0, 0, false, 0, 0, false},
    {"v7_version_info", TextOfLength(140), 1, 4, 10, 0, 0, 0, false, 0, 0, false},
    {"v10_small_2px", TextOfLength(250), 1, 2, 0, 0, 0, 0, false, 0, 0, false},
    {"v15_rot_2px5", TextOfLength(500), 1, 2.5, 7, 0, 0, 0, false, 0, 0, false},
    {"v25_q", TextOfLength(700), 2, 3, 0, 0, 0, 0, false, 0, 0, false},
    {"v40_l", TextOfLength(2900), 0, 3, 0, 0, 0, 0, false, 0, 0, false},
    {"perspective", TextOfLength(60), 1, 5, 15, 0.18, 0, 0, false, 0, 0, false},
    {"perspective_v1", "perspective", 1, 6, -20, 0.12, 0, 0, false, 0, 0, false},
    {"blur", TextOfLength(90), 1, 6, 5, 0, 2, 0, false, 0, 0, false},
    {"noise", TextOfLength(90), 2, 5, 12, 0, 0, 35, false, 0, 0, false},
    {"uneven_light", TextOfLength(90), 1, 5, 0, 0, 1, 8, false, 0, 0.25, false},
    {"inverted", TextOfLength(70), 1, 4, 33, 0, 0, 0, true, 0, 0, false},
    {"mirrored", TextOfLength(70), 1, 4, -12, 0, 0, 0, false, 0, 0, true},
    {"logo_h", TextOfLength(120), 3, 5, 0, 0, 0, 0, false, 0.24, 0, false},
    {"everything", TextOfLength(150), 3, 5, 160, 0.1, 1, 15, true, 0.15, 0.5, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, RoundTrip, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return std::string(i.param.name);
                         });

TEST(Detector, ColouredModulesOnColouredBackground) {
  const std::string text = TextOfLength(70, 3);
  const dcd::GreyImage img = CentredSymbol(text, 1, 300, 260, 4, 8).img;
  const uint8_t darkBlue[3] = {140, 60, 20}, paleYellow[3] = {170, 240, 250};
  std::vector<uint8_t> bgra = Colourise(img, darkBlue, paleYellow);
  // Rows padded beyond the pixels, as a bitmap's stride may be.
  const int stride = 300 * 4 + 12;
  std::vector<uint8_t> padded(static_cast<size_t>(stride) * 260, 0x5A);
  for (int y = 0; y < 260; ++y)
    std::copy_n(&bgra[static_cast<size_t>(y) * 1200], 1200,
                &padded[static_cast<size_t>(y) * stride]);
  const auto r = dcd::DecodeImageBgra(padded.data(), 300, 260, stride, nullptr);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].text, text);
}

TEST(Detector, TransparentBackgroundReadsAsWhite) {
  const dcd::GreyImage img = CentredSymbol("transparent", 1, 200, 200, 5).img;
  std::vector<uint8_t> bgra(img.pixels.size() * 4, 0);
  for (size_t i = 0; i < img.pixels.size(); ++i)
    bgra[4 * i + 3] = static_cast<uint8_t>(255 - img.pixels[i]);  // black ink, alpha
  const auto r = dcd::DecodeImageBgra(bgra.data(), 200, 200, 800, nullptr);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].text, "transparent");
}

// Several symbols come back top to bottom, then left to right; symbols whose vertical
// ranges overlap form one row even when their centres differ in height; the same text
// twice is two symbols.
TEST(Detector, SeveralSymbolsInReadingOrder) {
  dcd::GreyImage img = Blank(900, 640);
  struct S {
    const char* text;
    double cx, cy, angle;
  } symbols[] = {{"row1-right", 700, 150, 10}, {"row1-left", 180, 190, -15},
                 {"row1-middle", 450, 120, 0}, {"row2-left", 200, 470, 90},
                 {"same", 480, 480, 0},        {"same", 730, 480, 0}};
  for (const S& s : symbols) {
    Placement p;
    p.cx = s.cx;
    p.cy = s.cy;
    p.module = 5;
    p.angle = s.angle;
    Draw(img, Encode(s.text, 1), p);
  }
  const auto r = Decode(img);
  ASSERT_EQ(r.size(), 6u);
  const char* order[] = {"row1-left", "row1-middle", "row1-right", "row2-left", "same", "same"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(r[i].text, order[i]) << i;
  EXPECT_LT(r[4].cx, r[5].cx);
}

TEST(Detector, LimitsBoundSymbolsAndPixels) {
  dcd::GreyImage img = Blank(700, 240);
  for (int i = 0; i < 3; ++i) {
    Placement p;
    p.cx = 120 + 230 * i;
    p.cy = 120;
    p.module = 5;
    Draw(img, Encode("symbol " + std::to_string(i), 1), p);
  }
  dcd::DecodeLimits two;
  two.maxSymbols = 2;
  EXPECT_EQ(dcd::DecodeImage(img, nullptr, two).size(), 2u);
  dcd::DecodeLimits small;
  small.maxPixels = 700 * 240 - 1;
  EXPECT_TRUE(dcd::DecodeImage(img, nullptr, small).empty());
  EXPECT_EQ(Decode(img).size(), 3u);
}

// The program's preview keeps a border of one module; cropped pictures may have none.
TEST(Detector, NarrowOrNoQuietZone) {
  for (int quiet : {1, 0}) {
    const std::string text = TextOfLength(60, 9);
    const dcd::ModuleGrid g = Encode(text, 2);
    const int module = 4, side = (g.size + 2 * quiet) * module;
    dcd::GreyImage img = Blank(side, side);
    Placement p;
    p.cx = p.cy = side / 2.0;
    p.module = module;
    Draw(img, g, p, quiet);
    const auto r = Decode(img);
    ASSERT_EQ(r.size(), 1u) << quiet;
    EXPECT_EQ(r[0].text, text);
  }
}

// A 2,500-pixel picture with large modules, and one with a small symbol in a corner:
// the reduced search finds the first, the full-size pass the second.
TEST(Detector, LargePictures) {
  const std::string text = TextOfLength(200, 5);
  const dcd::ModuleGrid g = Encode(text, 1);
  dcd::GreyImage img = Blank(2500, 2500);
  Placement p;
  p.cx = p.cy = 1250;
  p.module = 2200.0 / (g.size + 8);
  p.angle = 3;
  Draw(img, g, p);
  Noise(img, 10, 3);
  auto r = Decode(img);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].text, text);

  dcd::GreyImage small = Blank(2500, 1800);
  p.cx = 2300;
  p.cy = 1650;
  p.module = 2;
  p.angle = 0;
  Draw(small, g, p);
  r = Decode(small);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].text, text);
}

// A symbol on a cylinder (a bottle, a bent page) seen from the front: columns crowd
// together towards both sides, so that the timing line along the top no longer
// follows any plane map. The version information and the alignment patterns carry it.
TEST(Detector, SymbolOnACurvedSurface) {
  struct Bent {
    size_t length;
    double module, bend;  // bend: half the angle the symbol's width covers on the cylinder
  };
  for (const Bent& c : {Bent{600, 4, 0.65}, Bent{800, 5, 0.5}}) {
    const std::string text = TextOfLength(c.length, 9);
    const dcd::ModuleGrid g = Encode(text, 1);
    ASSERT_GE(g.size, 45);  // with version information
    const int flatSide = static_cast<int>((g.size + 8) * c.module);
    dcd::GreyImage flat = Blank(flatSide, flatSide);
    Placement p;
    p.cx = p.cy = flatSide / 2.0;
    p.module = c.module;
    Draw(flat, g, p);
    const double radius = flatSide / 2.0 / std::sin(c.bend), half = radius * std::sin(c.bend);
    const int width = static_cast<int>(2 * half) + 20;
    dcd::GreyImage img = Blank(width, flatSide);
    for (int xo = 0; xo < width; ++xo) {
      const double xs = xo - width / 2.0;
      if (std::fabs(xs) >= half) continue;
      const double angle = std::asin(xs / radius), sx = radius * angle + flatSide / 2.0;
      const int x0 = static_cast<int>(sx);
      if (x0 < 0 || x0 + 1 >= flatSide) continue;
      // The surface turns away from the light towards the sides.
      const double f = sx - x0, shade = 0.75 + 0.25 * std::cos(angle);
      for (int y = 0; y < flatSide; ++y) {
        const uint8_t* row = &flat.pixels[static_cast<size_t>(y) * flatSide];
        img.pixels[static_cast<size_t>(y) * width + xo] =
            static_cast<uint8_t>(std::lround((row[x0] * (1 - f) + row[x0 + 1] * f) * shade));
      }
    }
    const auto r = Decode(img);
    ASSERT_EQ(r.size(), 1u) << g.size << " modules, bend " << c.bend;
    EXPECT_EQ(r[0].text, text);
    EXPECT_EQ(4 * r[0].version + 17, g.size);
  }
}

// A photo taken so steeply that the top-left corner lies far off: its finder shows
// at half the size of the bottom-left one, and the corner between the finders opens
// to about 120 degrees.
TEST(Detector, StrongPerspectiveOpensTheCornerAngle) {
  const std::string text = TextOfLength(256, 4);
  const dcd::ModuleGrid g = Encode(text, 1);
  const double n = g.size;
  const dcd::Point src[4] = {{0, 0}, {n, 0}, {n, n}, {0, n}};
  const dcd::Point dst[4] = {{131.4, 147.7}, {319.8, 80.2}, {340, 340}, {60, 340}};
  dcd::Homography h;
  ASSERT_TRUE(h.FromPoints(src, dst));
  dcd::GreyImage img = Blank(440, 440);
  DrawMapped(img, g, h, 4);
  const auto r = Decode(img);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].text, text);
  EXPECT_EQ(4 * r[0].version + 17, g.size);
}

// The finder search sees the three finder centres where the geometry puts them, and
// sampling through the exact transform gives back the encoder's modules.
TEST(Detector, FindersAndSamplingMatchTheGeometry) {
  const Scene sc = CentredSymbol(TextOfLength(40), 1, 240, 240, 6, 21);
  const dcd::ModuleGrid& g = sc.grid;
  const dcd::GreyImage& img = sc.img;
  const Placement& p = sc.place;
  const dcd::BinaryImage bin = dcd::Binarise(img, dcd::Binariser::Local);
  const auto finders = dcd::FindFinders(bin, false);
  const dcd::Homography h = PlacementMap(p, g.size);
  const int n = g.size;
  const dcd::Point want[3] = {h.Map(3.5, 3.5), h.Map(n - 3.5, 3.5), h.Map(3.5, n - 3.5)};
  ASSERT_GE(finders.size(), 3u);
  for (const dcd::Point& w : want) {
    bool seen = false;
    for (const auto& f : finders)
      if (std::hypot(f.x - w.x, f.y - w.y) < 1.5 && std::fabs(f.module - 6) < 1) seen = true;
    EXPECT_TRUE(seen) << w.x << "," << w.y;
  }
  const auto triples = dcd::GroupFinders(finders);
  ASSERT_FALSE(triples.empty());
  EXPECT_EQ(triples[0].dim, n);
  dcd::DetectView view;
  view.grey = &img;
  view.bin = &bin;
  const dcd::ModuleGrid s = dcd::SampleGrid(view, h, n);
  EXPECT_EQ(s.dark, g.dark);
  // The located transform (finders and the alignment pattern) samples the same grid.
  const auto& t = triples[0];
  dcd::Fit used = dcd::Fit::Affine;
  const dcd::Homography located = dcd::LocateSymbol(
      view, {finders[t.tl], finders[t.tr], finders[t.bl]}, n, dcd::Fit::Alignment, &used);
  EXPECT_EQ(used, dcd::Fit::Alignment);
  EXPECT_EQ(dcd::SampleGrid(view, located, n).dark, g.dark);
}

// The row scan reads many pixels at a time (64 with SSE2, else 8, then one by one):
// one finder pattern, moved pixel by pixel across those blocks' boundaries up to the
// right edge of pictures of several widths, is found once, at its centre, in either
// polarity (a first run dark or light). One-pixel modules put a run on the last pixel
// of a row.
TEST(Detector, FinderAtEveryOffsetUpToTheEdge) {
  const int top = 2;
  for (int m : {1, 3}) {
    const int side = 7 * m;
    for (int width : {side, side + 5, 61, 64, 150}) {
      for (int left = 0; left + side <= width; ++left) {
        dcd::BinaryImage bin, negative;
        bin.width = negative.width = width;
        bin.height = negative.height = side + 2 * top;
        bin.dark.assign(static_cast<size_t>(width) * bin.height, 0);
        for (int y = 0; y < side; ++y)
          for (int x = 0; x < side; ++x) {
            const int ring = std::max(std::abs(x / m - 3), std::abs(y / m - 3));
            bin.dark[static_cast<size_t>(top + y) * width + left + x] = ring != 2;
          }
        negative.dark = bin.dark;
        for (uint8_t& d : negative.dark) d = !d;
        for (bool inverted : {false, true}) {
          const auto f = dcd::FindFinders(inverted ? negative : bin, inverted);
          const std::string at = std::to_string(m) + " " + std::to_string(width) + " " +
                                 std::to_string(left) + (inverted ? " inverted" : "");
          ASSERT_EQ(f.size(), 1u) << at;
          EXPECT_EQ(f[0].x, left + 3.5 * m) << at;
          EXPECT_EQ(f[0].y, top + 3.5 * m) << at;
          EXPECT_EQ(f[0].module, m) << at;
        }
      }
    }
  }
}

TEST(Detector, ModulesNearTheThresholdAreMarkedUnsure) {
  Scene sc = CentredSymbol("unsure", 1, 200, 200, 6);
  const dcd::ModuleGrid& g = sc.grid;
  dcd::GreyImage& img = sc.img;
  const Placement& p = sc.place;
  const dcd::Homography h = PlacementMap(p, g.size);
  // Wash out module (10, 12) to the grey between dark and light.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      const dcd::Point q = Inverse(h).Map(x + 0.5, y + 0.5);
      if (int(q.x) == 10 && int(q.y) == 12 && q.x >= 0 && q.y >= 0) img.pixels[y * 200 + x] = 128;
    }
  const dcd::BinaryImage bin = dcd::Binarise(img, dcd::Binariser::Local);
  dcd::DetectView view;
  view.grey = &img;
  view.bin = &bin;
  const dcd::ModuleGrid s = dcd::SampleGrid(view, h, g.size);
  ASSERT_EQ(s.unsure.size(), s.dark.size());
  EXPECT_TRUE(s.unsure[12 * g.size + 10]);
  int count = 0;
  for (uint8_t u : s.unsure) count += u;
  EXPECT_LT(count, 5);
}

// The finder-area and timing tests stop early once their shares cannot reach the
// floors asked for (the finder-area verdict also once it must): that changes no verdict. Maps off
// the symbol by fractions of a module, turned or scaled give shares on both sides of the floors.
TEST(Detector, EarlyStopsKeepTheVerdicts) {
  const Scene sc = CentredSymbol(TextOfLength(120), 1, 320, 320, 5, 10);
  const int n = sc.grid.size;
  const dcd::BinaryImage bin = dcd::Binarise(sc.img, dcd::Binariser::Local);
  dcd::DetectView view;
  view.grey = &sc.img;
  view.bin = &bin;
  int above = 0, below = 0;
  for (double shift : {0.0, 1.0, 2.0, 2.5, 3.5, 5.0, 7.5})
    for (double turn : {0.0, 2.0, 5.0})
      for (double scale : {0.9, 1.0, 1.04}) {
        Placement p = sc.place;
        p.cx += shift;
        p.cy -= shift / 2;
        p.angle += turn;
        p.module *= scale;
        const dcd::Homography h = PlacementMap(p, n);
        const double area = dcd::FinderAreaScore(view, h, n);
        for (double floor : {0.6, 0.8}) {
          (area >= floor ? above : below) += 1;
          EXPECT_EQ(dcd::FinderAreaScore(view, h, n, nullptr, floor), area >= floor ? area : 0)
              << shift << " " << turn << " " << scale << " floor " << floor;
          EXPECT_EQ(dcd::FinderAreaShows(view, h, n, nullptr, floor), area >= floor)
              << shift << " " << turn << " " << scale << " floor " << floor;
        }
        double worse = 0, both = 0;
        dcd::TimingScore(view, h, n, &worse, &both);
        const double floors[][2] = {{0.6, 0}, {0, 0.7}, {0.6, 0.7}};
        for (const auto& f : floors) {
          const bool pass = worse >= f[0] && both >= f[1];
          (pass ? above : below) += 1;
          double w = -1, b = -1;
          dcd::TimingScore(view, h, n, &w, &b, f[0], f[1]);
          EXPECT_EQ(w, pass ? worse : 0) << shift << " " << turn << " " << scale;
          EXPECT_EQ(b, pass ? both : 0) << shift << " " << turn << " " << scale;
        }
      }
  EXPECT_GT(above, 20);
  EXPECT_GT(below, 20);
}

// Pictures without symbols: nothing found, no crash; finder-like clutter stays bounded.
TEST(Robustness, ZeroSizeAndInconsistentInput) {
  EXPECT_TRUE(Decode(dcd::GreyImage{}).empty());
  dcd::GreyImage bad;
  bad.width = 100;
  bad.height = 100;
  bad.pixels.resize(50);
  EXPECT_TRUE(Decode(bad).empty());
  EXPECT_TRUE(dcd::DecodeImageBgra(nullptr, 10, 10, 40, nullptr).empty());
  uint8_t px[16] = {};
  EXPECT_TRUE(dcd::DecodeImageBgra(px, 2, 2, 4, nullptr).empty());  // stride shorter than a row
  EXPECT_TRUE(
      dcd::DecodeImageBgra(px, 1 << 20, 1 << 12, 1 << 22, nullptr).empty());  // over maxPixels
  EXPECT_TRUE(Decode(Blank(1, 1)).empty());
  EXPECT_TRUE(Decode(Blank(300, 1, 0)).empty());
}

TEST(Robustness, RandomPicturesFindNothing) {
  std::mt19937 rng(11);
  for (int k = 0; k < 4; ++k) {
    dcd::GreyImage img = Blank(320 + 40 * k, 240);
    // Blocks of random grey, then noise: edges everywhere.
    const int cell = 1 + k * 2;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        uint32_t hsh =
            static_cast<uint32_t>((y / cell) * 7919 + x / cell + k * 104729) * 2654435761u;
        hsh ^= hsh >> 15;
        img.pixels[static_cast<size_t>(y) * img.width + x] =
            static_cast<uint8_t>((hsh * 2246822519u) >> 24);
      }
    Noise(img, 20, rng());
    EXPECT_TRUE(Decode(img).empty());
  }
}

// Symbols with real finder, timing and format areas but random data must not read
// as anything: the error correction rejects them, and erasure hints stay too few to
// let it accept random codewords.
TEST(Robustness, RandomDataBehindRealPatternsReadsAsNothing) {
  std::mt19937 rng(23);
  int read = 0;
  for (int k = 0; k < 40; ++k) {
    dcd::ModuleGrid g = Encode(TextOfLength(10 + k * 2, k), k % 4);
    const int n = g.size;
    // Keep finders, separators, timing and format areas; randomise the rest, with
    // a quarter of it washed to grey so that the sampler marks it unsure.
    auto function = [n](int x, int y) {
      return (x < 9 && y < 9) || (x >= n - 8 && y < 9) || (x < 9 && y >= n - 8) || x == 6 || y == 6;
    };
    dcd::GreyImage img = Blank(n * 5 + 60, n * 5 + 60);
    Placement p;
    p.cx = p.cy = img.width / 2.0;
    p.module = 5;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        if (!function(x, y)) g.dark[static_cast<size_t>(y) * n + x] = rng() & 1;
    Draw(img, g, p);
    const dcd::Homography h = PlacementMap(p, n), inv = Inverse(h);
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const dcd::Point q = inv.Map(x + 0.5, y + 0.5);
        const int mx = static_cast<int>(q.x), my = static_cast<int>(q.y);
        if (q.x >= 0 && q.y >= 0 && mx < n && my < n && !function(mx, my) &&
            (mx * 7 + my * 3) % 4 == 0)
          img.pixels[static_cast<size_t>(y) * img.width + x] = 128;
      }
    read += static_cast<int>(Decode(img).size());
  }
  EXPECT_EQ(read, 0);
}

TEST(Robustness, FinderLikeClutterIsBounded) {
  // A hundred and fifty finder patterns at random places and sizes, none a symbol;
  // plus one real symbol that must still be read.
  dcd::GreyImage img = Blank(1000, 1000);
  std::mt19937 rng(5);
  dcd::ModuleGrid finder;
  finder.size = 7;
  finder.dark.assign(49, 1);
  for (int y = 1; y < 6; ++y)
    for (int x = 1; x < 6; ++x) finder.dark[y * 7 + x] = (x >= 2 && x <= 4 && y >= 2 && y <= 4);
  for (int i = 0; i < 150; ++i) {
    Placement p;
    p.cx = rng() % 1000;
    p.cy = rng() % 700;
    p.module = 2 + rng() % 4;
    p.angle = rng() % 360;
    Draw(img, finder, p, 1);
  }
  const std::string text = "needle in the haystack";
  Placement p;
  p.cx = 500;
  p.cy = 870;
  p.module = 4;
  Draw(img, Encode(text, 1), p);
  const auto r = Decode(img);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].text, text);
}

// Sheets of labels: equal symbols in a regular array. Finders of neighbouring symbols
// form square triples of equal module size too, which must not crowd out the true ones;
// every symbol reads, up to the result limit.
TEST(Detector, RegularSheetsReadWhole) {
  struct Sheet {
    int side, module, gap, limit;  // gap: light modules between neighbouring symbols
  } sheets[] = {{5, 3, 8, 32}, {6, 3, 8, 32}, {6, 3, 4, 40}, {5, 4, 2, 32}};
  for (const Sheet& s : sheets) {
    const int dim = Encode("sheet 0 0", 1).size, pitch = (dim + s.gap) * s.module;
    dcd::GreyImage img = Blank(s.side * pitch + 40, s.side * pitch + 40);
    std::vector<std::string> texts;
    for (int j = 0; j < s.side; ++j)
      for (int i = 0; i < s.side; ++i) {
        texts.push_back("sheet " + std::to_string(i) + " " + std::to_string(j));
        Placement p;
        p.cx = 20 + (i + 0.5) * pitch;
        p.cy = 20 + (j + 0.5) * pitch;
        p.module = s.module;
        Draw(img, Encode(texts.back(), 1), p, s.gap / 2);
      }
    dcd::DecodeLimits limits;
    limits.maxSymbols = s.limit;
    const auto r = dcd::DecodeImage(img, nullptr, limits);
    const size_t want = std::min<size_t>(texts.size(), s.limit);
    EXPECT_EQ(r.size(), want) << s.side << "x" << s.side << " gap " << s.gap;
    // Each text once; a whole sheet in reading order.
    std::vector<std::string> got;
    for (const auto& x : r) got.push_back(x.text);
    if (want == texts.size()) {
      EXPECT_EQ(got, texts);
    } else {
      std::sort(got.begin(), got.end());
      EXPECT_EQ(std::unique(got.begin(), got.end()), got.end());
      for (const std::string& t : got)
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
    }
  }
}

// The row kernels of the binarisation: the fast forms give the plain forms' bits for
// every weight, at the extremes of the threshold range, on pixels at the threshold
// itself and one either side, and over every length of the scalar tail.
TEST(Rows, FastFormsMatchThePlainOnes) {
  std::mt19937 rng(41);
  const int16_t lowest = -dcd::kRowBias, highest = 255 * 256 - dcd::kRowBias;
  for (int w1 = 0; w1 <= 256; ++w1)
    for (int n : {0, 1, 15, 16, 17, 47}) {
      std::vector<int16_t> a0(n), a1(n);
      std::vector<uint8_t> grey(n), fast(n, 7), plain(n, 9);
      for (int x = 0; x < n; ++x) {
        const int kind = x % 4;  // random, both extremes, one extreme each
        a0[x] = kind == 0 ? static_cast<int16_t>(lowest + rng() % (highest - lowest + 1))
                          : (kind == 2 ? lowest : highest);
        a1[x] = kind == 0 ? static_cast<int16_t>(lowest + rng() % (highest - lowest + 1))
                          : (kind == 3 ? lowest : highest);
      }
      // The plain form's threshold of each pixel (the least grey that is not dark),
      // then grey at, below and above it.
      for (int x = 0; x < n; ++x) {
        int t = 0;
        uint8_t d = 1;
        while (t < 255) {
          const uint8_t g = static_cast<uint8_t>(t);
          dcd::DarkRowPlain(&a0[x], &a1[x], w1, &g, &d, 1);
          if (!d) break;
          ++t;
        }
        grey[x] = static_cast<uint8_t>(std::clamp(t + static_cast<int>(rng() % 3) - 1, 0, 255));
      }
      dcd::DarkRow(a0.data(), a1.data(), w1, grey.data(), fast.data(), n);
      dcd::DarkRowPlain(a0.data(), a1.data(), w1, grey.data(), plain.data(), n);
      ASSERT_EQ(fast, plain) << "w1 " << w1 << " n " << n;
    }
}

// The byte kernels of the grey conversion and the binarisation: fast and plain forms alike on every
// length of the scalar tails, bytes at both extremes included.
TEST(Rows, ByteKernelsMatchThePlainOnes) {
  std::mt19937 rng(53);
  auto bytes = [&](int n) {
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v) b = static_cast<uint8_t>(rng() % 3 == 0 ? (rng() & 1) * 255 : rng());
    return v;
  };
  for (int n : {0, 1, 15, 16, 17, 31, 32, 33, 47, 64, 101}) {
    const std::vector<uint8_t> row = bytes(n), lo0 = bytes(n), hi0 = bytes(n);
    std::vector<uint8_t> lo = lo0, hi = hi0, plainLo = lo0, plainHi = hi0;
    dcd::ExtremesRow(row.data(), lo.data(), hi.data(), n);
    dcd::ExtremesRowPlain(row.data(), plainLo.data(), plainHi.data(), n);
    ASSERT_EQ(lo, plainLo) << n;
    ASSERT_EQ(hi, plainHi) << n;
    std::vector<uint8_t> halfLo(n / 2, 7), halfHi(n / 2, 7), plainHalfLo(n / 2, 9),
        plainHalfHi(n / 2, 9);
    dcd::HalveRow(lo0.data(), hi0.data(), halfLo.data(), halfHi.data(), n);
    dcd::HalveRowPlain(lo0.data(), hi0.data(), plainHalfLo.data(), plainHalfHi.data(), n);
    ASSERT_EQ(halfLo, plainHalfLo) << n;
    ASSERT_EQ(halfHi, plainHalfHi) << n;
    const std::vector<uint8_t> bgra = bytes(4 * n);
    std::vector<uint8_t> grey(n, 7), plainGrey(n, 9);
    dcd::GreyRow(bgra.data(), grey.data(), n);
    dcd::GreyRowPlain(bgra.data(), plainGrey.data(), n);
    ASSERT_EQ(grey, plainGrey) << n;
    for (int level : {0, 1, 127, 128, 200, 255}) {
      std::vector<uint8_t> dark(n, 7), plainDark(n, 9);
      dcd::Below(row.data(), level, dark.data(), n);
      dcd::BelowPlain(row.data(), level, plainDark.data(), n);
      ASSERT_EQ(dark, plainDark) << n << " level " << level;
    }
  }
}

// Downscaling: every block's rounded mean, partial blocks at the right and bottom
// edges included, for the usual factors, one without a special case and blocks that
// count more pixels than the multiply covers. Half the blocks sum to just below a
// rounding boundary (where an inexact division first shows), the others at random.
TEST(Rows, DownscaleAveragesEveryBlock) {
  std::mt19937 rng(43);
  struct Size {
    int width, height, factor;
  };
  for (const Size s : {Size{31, 17, 2}, Size{40, 9, 3}, Size{37, 38, 4}, Size{23, 50, 7},
                       Size{700, 300, 300}, Size{1000, 1000, 250}}) {
    dcd::GreyImage img = Blank(s.width, s.height);
    const int bx = (s.width + s.factor - 1) / s.factor, by = (s.height + s.factor - 1) / s.factor;
    for (int oy = 0; oy < by; ++oy)
      for (int ox = 0; ox < bx; ++ox) {
        const int x0 = ox * s.factor, x1 = std::min(s.width, x0 + s.factor);
        const int y0 = oy * s.factor, y1 = std::min(s.height, y0 + s.factor);
        const int count = (x1 - x0) * (y1 - y0), level = static_cast<int>(rng() % 255);
        // level in every pixel and one more in count - 1 - count / 2 of them.
        int extra = (ox + oy) % 2 ? count - 1 - count / 2 : -1;
        for (int y = y0; y < y1; ++y)
          for (int x = x0; x < x1; ++x)
            img.pixels[static_cast<size_t>(y) * s.width + x] =
                static_cast<uint8_t>(extra < 0 ? rng() : level + (extra-- > 0 ? 1 : 0));
      }
    const dcd::GreyImage out = dcd::Downscale(img, s.factor);
    ASSERT_EQ(out.width, bx);
    ASSERT_EQ(out.height, by);
    for (int oy = 0; oy < by; ++oy)
      for (int ox = 0; ox < bx; ++ox) {
        uint32_t sum = 0, count = 0;
        for (int y = oy * s.factor; y < std::min(s.height, (oy + 1) * s.factor); ++y)
          for (int x = ox * s.factor; x < std::min(s.width, (ox + 1) * s.factor); ++x, ++count)
            sum += img.pixels[static_cast<size_t>(y) * s.width + x];
        ASSERT_EQ(out.pixels[static_cast<size_t>(oy) * out.width + ox], (sum + count / 2) / count)
            << s.width << "x" << s.height << " / " << s.factor << " at " << ox << "," << oy;
      }
  }
}

// Binarising into the storage of an earlier binary image gives what a fresh one holds,
// whatever the earlier picture's size and method were (a flat picture falls back from
// a local threshold to the global one).
TEST(Rows, BinariseIntoEarlierStorageCarriesNothingOver) {
  std::mt19937 rng(47);
  std::vector<dcd::GreyImage> pictures;
  for (const auto& [w, h] : {std::pair{97, 61}, std::pair{40, 130}, std::pair{301, 7}}) {
    dcd::GreyImage img = Blank(w, h);
    for (uint8_t& p : img.pixels) p = static_cast<uint8_t>(rng());
    pictures.push_back(img);
  }
  pictures.push_back(Blank(64, 64, 90));
  const dcd::Binariser methods[] = {dcd::Binariser::LocalFinest, dcd::Binariser::Global,
                                    dcd::Binariser::Local, dcd::Binariser::LocalCoarse,
                                    dcd::Binariser::LocalFine};
  dcd::BinaryImage reused;
  for (int round = 0; round < 3; ++round)
    for (size_t k = 0; k < pictures.size(); ++k) {
      const dcd::GreyImage& img = pictures[(k + round) % pictures.size()];
      const dcd::Binariser method = methods[(k * 2 + round) % 5];
      const dcd::BinaryImage fresh = dcd::Binarise(img, method);
      dcd::Binarise(img, method, &reused);
      const std::string what = std::to_string(img.width) + "x" + std::to_string(img.height) +
                               " method " + std::to_string(static_cast<int>(method));
      ASSERT_EQ(reused.width, fresh.width) << what;
      ASSERT_EQ(reused.height, fresh.height) << what;
      ASSERT_EQ(reused.cell, fresh.cell) << what;
      ASSERT_EQ(reused.cellsX, fresh.cellsX) << what;
      ASSERT_EQ(reused.cellsY, fresh.cellsY) << what;
      ASSERT_EQ(reused.dark, fresh.dark) << what;
      ASSERT_EQ(reused.threshold, fresh.threshold) << what;
      ASSERT_EQ(reused.contrast, fresh.contrast) << what;
      for (int y = 0; y < img.height; y += 3)
        for (int x = 0; x < img.width; x += 5) {
          ASSERT_EQ(reused.Threshold(x, y), fresh.Threshold(x, y)) << what;
          ASSERT_EQ(reused.Contrast(x, y), fresh.Contrast(x, y)) << what;
        }
    }
}
