// Finder-pattern search, grouping, alignment, perspective and sampling.
#include "dcd_detect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dcd_grid.h"
#include "enc_tables.h"

namespace dcd {

namespace {

// Tuned thresholds of the finder search, each with its reason.
//
// Tolerance of the 1:1:3:1:1 ratio, in tenths of a module: tight on the row scan
// that proposes candidates (it runs over every dark run of every row), looser on the
// column and row that confirm one (blur and perspective stretch single runs) and
// loosest on the diagonal (its runs cross pixel corners).
constexpr int kScanTolerance = 5, kConfirmTolerance = 8, kDiagonalTolerance = 9;
// The least tolerance, in tenths of a pixel times 7 (0.8 pixel): small finders
// cannot be measured more finely than a pixel.
constexpr int kLeastTolerance = 56;
// Narrow runs may differ from a module by allowed / 10, the centre run from 3 modules
// by allowed / 4, 2.5 times as much (its ends blur as the narrow runs' do, but it is
// three times as long).
constexpr int kNarrowDivisor = 10, kCentreDivisor = 4;
// A column's total against the row's: a finder is square, but perspective and a turn
// of up to 45 degrees change the two totals differently.
constexpr double kColumnToRowLeast = 0.4, kColumnToRowMost = 2.5;
// Candidates this close (in module sizes) with module sizes within this ratio are
// the same finder seen again.
constexpr double kSameFinderDistance = 2, kSameFinderModuleRatio = 1.6;
// A row that crosses a known finder: within a module of its centre across and two
// modules along, with a row total between 4 and 11 modules (7 with room for blur
// and a turned finder).
constexpr double kKnownRowAcross = 1, kKnownRowAlong = 2, kKnownRowLeast = 4, kKnownRowMost = 11;
// Candidates confirmed by fewer scan rows are noise (a finder's centre run is three
// modules, at least three rows, high).
constexpr int kLeastConfirmations = 2;
// Rows scanned at most (taller pictures skip rows; a finder keeps several).
constexpr int kMostScanRows = 1200;
// The centre block flood fill: reach in module sizes from the centre, and the area
// in square modules a 3 x 3 block may have (blur and thresholding shrink or grow it).
constexpr double kCentreReach = 2.5, kCentreLeastArea = 2, kCentreMostArea = 16;

// Tuned thresholds of the grouping of finders into triples.
//
// Module sizes of one symbol's finders differ by perspective at most this ratio.
constexpr double kTripleModuleRatio = 2.0;
// Finder centres of one symbol lie 14 (version 1) to 170 (version 40) modules apart:
// from 7 (a tight guess for the smallest) to 300 (strong perspective) module sizes.
constexpr double kPairLeastModules = 7, kPairMostModules = 300;
// The corner angle: |cos| at most this (about 60 to 120 degrees); wider when the
// finder sizes differ by more than kSkewedModuleRatio (a photo at a steep angle).
constexpr double kCornerCos = 0.5, kSkewedCornerCos = 0.65, kSkewedModuleRatio = 1.5;
// A second corner candidate of the same triple is tried when its |cos| is within
// this of the best one's.
constexpr double kCornerCosMargin = 0.25;
// The two sides from the corner differ at most by this ratio.
constexpr double kLegRatio = 2.0;
// Module counts estimated from the two sides: within 17 to 190 (versions 1 to 40
// with room), and apart by at most this share plus this many modules.
constexpr double kLeastDim = 17, kMostDim = 190, kDimSpreadShare = 0.3, kDimSpread = 4;
// Score bonus per log of confirmations of the least confirmed finder: well seen
// finders first when the geometry ties.
constexpr double kCountBonus = 0.05;
// The projective guess trusts finder size ratios up to this factor either way.
constexpr double kPerspectiveSizeRatio = 2.0;

struct Runs {
  int r[5] = {0, 0, 0, 0, 0};
  int Total() const { return r[0] + r[1] + r[2] + r[3] + r[4]; }
};

// The runs dark, light, dark (centre), light, dark through the dark pixel (x0, y0)
// along the step (dx, dy). *centre receives the middle of the centre run as an offset
// in steps from the pixel's leading edge. A run longer than maxRun (the centre one
// 3 * maxRun) ends the attempt.
bool RunsAlong(const DetectView& v, int x0, int y0, int dx, int dy, int maxRun, Runs* out,
               double* centre) {
  const int w = v.bin->width, h = v.bin->height;
  if (x0 < 0 || y0 < 0 || x0 >= w || y0 >= h) return false;
  const uint8_t* base = v.bin->dark.data();
  const uint8_t want = v.inverted ? 0 : 1;
  const std::ptrdiff_t origin = static_cast<std::ptrdiff_t>(y0) * w + x0;
  if (base[origin] != want) return false;
  // Steps possible from (x0, y0) before leaving the picture, backwards and forwards.
  auto room = [](int p, int d, int size) { return d > 0 ? size - 1 - p : (d < 0 ? p : 1 << 30); };
  const int roomBack = std::min(room(x0, -dx, w), room(y0, -dy, h));
  const int roomFwd = std::min(room(x0, dx, w), room(y0, dy, h));
  int back[3] = {0, 0, 0}, fwd[3] = {0, 0, 0};
  for (int side = 0; side < 2; ++side) {
    int* c = side == 0 ? back : fwd;
    const std::ptrdiff_t step = (side == 0 ? -1 : 1) * (static_cast<std::ptrdiff_t>(dy) * w + dx);
    // Pixel k steps from the origin (k = 0 is the origin itself, counted backwards).
    int k = side == 0 ? 0 : 1;
    const int limit = side == 0 ? roomBack : roomFwd;
    // The run of pixels of one colour from pixel k on, looking at no more than most + 1
    // pixels and none beyond the limit: false when it is longer than most.
    auto run = [&](bool dark, int most, int* length) {
      const int cap = std::min(limit - k + 1, most + 1);
      const uint8_t* p = base + origin + static_cast<std::ptrdiff_t>(k) * step;
      int n = 0;
      while (n < cap && (*p == want) == dark) {
        ++n;
        p += step;
      }
      *length = n;
      k += n;
      return n <= most;
    };
    if (!run(true, 3 * maxRun, &c[0]) || !run(false, maxRun, &c[1])) return false;
    if (k > limit || c[1] == 0) return false;
    if (!run(true, maxRun, &c[2])) return false;
  }
  out->r[0] = back[2];
  out->r[1] = back[1];
  out->r[2] = back[0] + fwd[0];
  out->r[3] = fwd[1];
  out->r[4] = fwd[2];
  // Centre run covers [x0 - back0 + 1, x0 + fwd0 + 1) in steps.
  *centre = (fwd[0] - back[0] + 2) / 2.0;
  return true;
}

// 1:1:3:1:1 within the tolerance, in tenths of a module for the narrow runs (at
// least kLeastTolerance); the centre run within 2.5 times as much. The five runs are
// given by their bounds: run k covers [b[k], b[k + 1]). This is called for every dark
// run of a row: integer arithmetic, each run's test one unsigned compare of its
// multiple against a range around the total, and the five tests combined without
// branches (which of them fails varies from run to run, and mispredicted branches
// cost more than the few tests saved).
bool FinderRatioAt(const int* b, int tenths) {
  const int total = b[5] - b[0];
  if (total < 7) return false;
  const int allowed = std::max(total * tenths, kLeastTolerance);  // 10 * 7 * tolerance in pixels
  // kNarrowDivisor * |7 r - total| <= allowed, as 70 r within 10 total -+ allowed.
  const int narrowLow = kNarrowDivisor * total - allowed;
  auto narrow = [&](int k) {
    return static_cast<unsigned>(kNarrowDivisor * 7 * (b[k + 1] - b[k]) - narrowLow) <=
           static_cast<unsigned>(2 * allowed);
  };
  // kCentreDivisor * |7 r - 3 total| <= allowed, likewise.
  const int centreLow = kCentreDivisor * 3 * total - allowed;
  const bool centre = static_cast<unsigned>(kCentreDivisor * 7 * (b[3] - b[2]) - centreLow) <=
                      static_cast<unsigned>(2 * allowed);
  return narrow(0) & narrow(1) & narrow(3) & narrow(4) & centre;
}

bool FinderRatio(const Runs& runs, int tenths) {
  int b[6] = {0};
  for (int k = 0; k < 5; ++k) b[k + 1] = b[k] + runs.r[k];
  return FinderRatioAt(b, tenths);
}

// Confirms a row hit at the centre run through (cx, y): vertical, horizontal again and
// diagonal runs. Fills the refined centre and module size.
bool ConfirmFinder(const DetectView& v, double cx, int y, int rowTotal, FinderCandidate* out) {
  const int maxRun = rowTotal;
  Runs vr, hr, dr;
  double off = 0;
  int x0 = static_cast<int>(cx);
  if (!RunsAlong(v, x0, y, 0, 1, maxRun, &vr, &off) || !FinderRatio(vr, kConfirmTolerance))
    return false;
  const double vt = vr.Total();
  if (vt < rowTotal * kColumnToRowLeast || vt > rowTotal * kColumnToRowMost) return false;
  const double cy = y + off;
  const int y1 = static_cast<int>(cy);
  if (!RunsAlong(v, x0, y1, 1, 0, maxRun, &hr, &off) || !FinderRatio(hr, kConfirmTolerance))
    return false;
  const double cx2 = x0 + off;
  const int x1 = static_cast<int>(cx2);
  const int ht = hr.Total();
  const int diagMax = std::max(ht, static_cast<int>(vt)) * 2;
  bool diag = RunsAlong(v, x1, y1, 1, 1, diagMax, &dr, &off) && FinderRatio(dr, kDiagonalTolerance);
  if (!diag)
    diag = RunsAlong(v, x1, y1, 1, -1, diagMax, &dr, &off) && FinderRatio(dr, kDiagonalTolerance);
  if (!diag) return false;
  out->x = cx2;
  out->y = cy;
  out->module = (ht + vt) / 14.0;
  out->count = 1;
  out->diagonal = 2.0 * dr.Total() / (ht + vt);
  return true;
}

void AddCandidate(std::vector<FinderCandidate>& list, const FinderCandidate& c,
                  size_t maxCandidates) {
  for (auto& e : list) {
    const double m = std::max(e.module, c.module);
    if (std::fabs(e.x - c.x) <= kSameFinderDistance * m &&
        std::fabs(e.y - c.y) <= kSameFinderDistance * m &&
        std::max(e.module, c.module) <= kSameFinderModuleRatio * std::min(e.module, c.module)) {
      const double n = e.count;
      e.x = (e.x * n + c.x) / (n + 1);
      e.y = (e.y * n + c.y) / (n + 1);
      e.module = (e.module * n + c.module) / (n + 1);
      e.diagonal = (e.diagonal * n + c.diagonal) / (n + 1);
      ++e.count;
      return;
    }
  }
  if (list.size() < maxCandidates) list.push_back(c);
}

// Where the runs of one row of 0/1 pixels start: bound[0] = 0, then every pixel that
// differs from its left neighbour, then w. Many pixels at a time: the row compared with
// itself one pixel on marks where runs start (64 pixels a step with SSE2, else a 64-bit
// word XORed with the word one pixel earlier, non-zero in exactly those bytes).
// Returns the number of runs; bound needs room for w + 1 values.
int RunBounds(const uint8_t* row, int w, int* bound) {
  int n = 0;
  bound[n++] = 0;
  int x = 1;
#if defined(__SSE2__)
  for (; x + 64 <= w; x += 64) {
    // Bit i set where pixel x + i equals its left neighbour, 16 pixels a compare.
    auto same = [&](int at) {
      const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + at));
      const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + at - 1));
      return static_cast<uint64_t>(
                 static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(here, left))))
             << at;
    };
    for (uint64_t t = ~(same(0) | same(16) | same(32) | same(48)); t; t &= t - 1)
      bound[n++] = x + __builtin_ctzll(t);
  }
#endif
  for (; x + 8 <= w; x += 8) {
    uint64_t here, left;
    std::memcpy(&here, row + x, 8);
    std::memcpy(&left, row + x - 1, 8);
    // Bytes of 0 or 1: each starting byte holds a single set bit (little-endian order).
    for (uint64_t t = here ^ left; t; t &= t - 1) bound[n++] = x + (__builtin_ctzll(t) >> 3);
  }
  for (; x < w; ++x)
    if (row[x] != row[x - 1]) bound[n++] = x;
  bound[n] = w;
  return n;
}

// Moves a finder's centre to the centroid of its dark 3 x 3 centre block: the block
// is one connected dark region inside the light ring, so its centroid does not
// depend on where single rows and columns happened to cross it (noise moves those).
// Keeps the estimate when the region is not a plausible centre block: when it reaches
// the edge of the box within kCentreReach modules of the centre (it leaks into the
// ring) or is too small or too large. The region is filled a row span at a time;
// `mark` and `seeds` are scratch kept between calls.
void RefineCentre(const DetectView& v, FinderCandidate* c, std::vector<uint8_t>& mark,
                  std::vector<std::pair<int, int>>& seeds) {
  const int w = v.bin->width, h = v.bin->height;
  const int sx = static_cast<int>(c->x), sy = static_cast<int>(c->y);
  if (sx < 0 || sy < 0 || sx >= w || sy >= h || !v.Dark(sx, sy)) return;
  const double m = c->module;
  const int reach = static_cast<int>(kCentreReach * m) + 1;
  const size_t limit = static_cast<size_t>(kCentreMostArea * m * m) + 16;
  // The box [sx - reach, sx + reach] x [sy - reach, sy + reach]; a region pixel on its
  // edge leaks. Parts outside the picture are not searched.
  const int side = 2 * reach + 1;
  const int left = std::max(0, sx - reach), right = std::min(w - 1, sx + reach);
  const int top = std::max(0, sy - reach), bottom = std::min(h - 1, sy + reach);
  mark.assign(static_cast<size_t>(side) * side, 0);
  auto marked = [&](int x, int y) -> uint8_t& {
    return mark[static_cast<size_t>(y - sy + reach) * side + (x - sx + reach)];
  };
  const uint8_t* dark = v.bin->dark.data();
  const uint8_t want = v.inverted ? 0 : 1;
  seeds.assign(1, {sx, sy});
  size_t seen = 0;
  // Sums of pixel centres: halves of integers, exact in any order.
  double sumX = 0, sumY = 0;
  while (!seeds.empty()) {
    const auto [x, y] = seeds.back();
    seeds.pop_back();
    if (marked(x, y)) continue;
    if (y == sy - reach || y == sy + reach) return;
    // Filled spans are whole runs: the dark pixels beside an unfilled one are unfilled.
    int x0 = x, x1 = x;
    while (x0 > left && dark[static_cast<size_t>(y) * w + x0 - 1] == want) --x0;
    while (x1 < right && dark[static_cast<size_t>(y) * w + x1 + 1] == want) ++x1;
    if (x0 == sx - reach || x1 == sx + reach) return;
    const int len = x1 - x0 + 1;
    seen += len;
    if (seen > limit) return;
    std::memset(&marked(x0, y), 1, len);
    sumX += len * (x0 + x1 + 1) / 2.0;
    sumY += len * (y + 0.5);
    // A seed for every dark run of the rows above and below that touches the span and
    // is not filled yet (a run is filled whole or not at all).
    for (int ny : {y - 1, y + 1}) {
      if (ny < top || ny > bottom) continue;
      const uint8_t* r = dark + static_cast<size_t>(ny) * w;
      for (int nx = x0; nx <= x1; ++nx) {
        if (r[nx] != want) continue;
        if (!marked(nx, ny)) seeds.push_back({nx, ny});
        while (nx < x1 && r[nx + 1] == want) ++nx;
      }
    }
  }
  const double area = static_cast<double>(seen);
  if (area < kCentreLeastArea * m * m || area > kCentreMostArea * m * m) return;
  c->x = sumX / area;
  c->y = sumY / area;
}

}  // namespace

std::vector<FinderCandidate> FindFinders(const BinaryImage& bin, bool inverted,
                                         size_t maxCandidates) {
  std::vector<FinderCandidate> list;
  if (bin.width <= 0 || bin.height <= 0) return list;
  DetectView v;
  v.bin = &bin;
  v.inverted = inverted;
  const int w = bin.width, h = bin.height;
  const int step = std::max(1, h / kMostScanRows);
  const uint8_t want = inverted ? 0 : 1;
  std::vector<int> failTop(w, 1), failBottom(w, 0), failTotal(w, 0);
  std::vector<int> bound(static_cast<size_t>(w) + 1);
  for (int y = 0; y < h; y += step) {
    const uint8_t* row = &bin.dark[static_cast<size_t>(y) * w];
    // Run i covers [bound[i], bound[i + 1]); runs alternate in colour, so the dark
    // ones are every other run from the first or the second.
    const int runs = RunBounds(row, w, bound.data());
    const int* b = bound.data();
    for (int i = row[0] == want ? 4 : 5; i < runs; i += 2) {
      // Runs i - 4 .. i: dark, light, dark (centre), light, dark.
      if (!FinderRatioAt(b + i - 4, kScanTolerance)) continue;
      const double cx = b[i - 1] - (b[i - 1] - b[i - 2]) / 2.0;
      const int total = b[i + 1] - b[i - 4];
      // A row through a finder already confirmed only adds to its count.
      bool known = false;
      for (auto& e : list)
        if (std::fabs(cx - e.x) <= kKnownRowAcross * e.module &&
            std::fabs(y - e.y) <= kKnownRowAlong * e.module && total >= kKnownRowLeast * e.module &&
            total <= kKnownRowMost * e.module) {
          // The rows crossing the centre lie evenly around it: their mean
          // refines the position (one confirmation can be off in noise).
          const double n = e.count;
          e.x = (e.x * n + cx) / (n + 1);
          e.y = (e.y * n + y + 0.5) / (n + 1);
          ++e.count;
          known = true;
          break;
        }
      // A column's vertical runs are the same from every row of its centre run:
      // a confirmation that failed there with about this row total fails again.
      const int x0 = static_cast<int>(cx);
      const bool failedBefore =
          y >= failTop[x0] && y <= failBottom[x0] && std::abs(total - failTotal[x0]) <= 1;
      if (!known && !failedBefore) {
        FinderCandidate c;
        if (ConfirmFinder(v, cx, y, total, &c)) {
          AddCandidate(list, c, maxCandidates);
        } else {
          int top = y, bottom = y;
          while (top > 0 && v.Dark(x0, top - 1) && y - top < 3 * total) --top;
          while (bottom + 1 < h && v.Dark(x0, bottom + 1) && bottom - y < 3 * total) ++bottom;
          failTop[x0] = top;
          failBottom[x0] = bottom;
          failTotal[x0] = total;
        }
      }
    }
  }
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](const FinderCandidate& c) { return c.count < kLeastConfirmations; }),
             list.end());
  std::vector<uint8_t> mark;
  std::vector<std::pair<int, int>> seeds;
  for (FinderCandidate& c : list) RefineCentre(v, &c, mark, seeds);
  std::stable_sort(
      list.begin(), list.end(),
      [](const FinderCandidate& a, const FinderCandidate& b) { return a.count > b.count; });
  return list;
}

namespace {

// Score added for every finder as large and as well confirmed as the triple's own that
// lies on the line between the corner finder and one of the others. In a sheet of
// equal symbols the finders of different symbols form square, equal-module triples
// whose sides run through the finders of the symbols between them (a plane picture
// keeps lines straight): the penalty puts those behind the true triples, so that they
// cannot crowd them out. Between the finders of a true triple lie the format and data
// modules; finder-like spots there are rare on that line and are crossed by about one
// module's rows, where a finder's 3 x 3 centre is crossed by three modules' rows.
constexpr double kOnSideFinderPenalty = 0.35;
// Triples kept for the decoding passes, the best first.
constexpr size_t kKeptTriples = 400;
constexpr double kOnSideModuleRatio = 1.3, kOnSideCountShare = 0.6;
// How far from the line, in module sizes, a finder counts as on it.
constexpr double kOnSideDistance = 1.5;
// Share of the side at either end left out: the finders at the ends are the triple's own.
constexpr double kOnSideEnds = 0.1;

// Score added per unit of mismatch, beyond a tolerance, between how the three finders
// are turned (their diagonal ratio) and how the triple's sides run: finders square to
// the picture cannot be the corners of a symbol turned by 27 degrees. In a sheet of
// equal symbols any two perpendicular lattice steps make a square triple at such an
// angle. The tolerance covers finders distorted by perspective and blurred runs.
constexpr double kTurnPenalty = 2.0, kTurnTolerance = 0.12;

// The diagonal ratio of a finder whose sides run along (x, y): its horizontal run
// covers 7 / max(|cos|, |sin|) modules of the angle, its diagonal one, in steps of a
// pixel's diagonal, 7 / (sqrt 2 max(|cos|, |sin|)) of the angle less 45 degrees.
double DiagonalRatio(double x, double y) {
  const double across = std::max(std::fabs(x + y), std::fabs(x - y));
  return across > 0 ? std::max(std::fabs(x), std::fabs(y)) / across : 1;
}

// The finders' fields the side test reads, each in an array of its own: the test runs
// over all finders for every triple reached, without branches, which lets the compiler
// take several finders a step.
struct FinderFields {
  std::vector<double> x, y, module, count;
  explicit FinderFields(const std::vector<FinderCandidate>& f, int n)
      : x(n), y(n), module(n), count(n) {
    for (int k = 0; k < n; ++k) {
      x[k] = f[k].x;
      y[k] = f[k].y;
      module[k] = f[k].module;
      count[k] = f[k].count;
    }
  }
};

int FindersOnSides(const std::vector<FinderCandidate>& f, const FinderFields& ff, int n, int tl,
                   int tr, int bl, std::vector<uint8_t>& near) {
  const double mmin = std::min({f[tl].module, f[tr].module, f[bl].module});
  const double mmax = std::max({f[tl].module, f[tr].module, f[bl].module});
  const double leastModule = mmin / kOnSideModuleRatio, mostModule = mmax * kOnSideModuleRatio;
  const int minCount = static_cast<int>(
      std::ceil(kOnSideCountShare * std::min({f[tl].count, f[tr].count, f[bl].count})));
  // Both sides from the corner; a finder that qualifies is measured against each.
  // Most finders lie beyond a side's ends or far from it: two products tell, before
  // the divisions that decide for the few others.
  const double distance = kOnSideDistance * mmax;
  struct Side {
    double ux, uy, len, lenSq, far;  // far: |cross product| surely beyond `distance`
  } sides[2];
  for (int s = 0; s < 2; ++s) {
    const int end = s == 0 ? tr : bl;
    const double ux = f[end].x - f[tl].x, uy = f[end].y - f[tl].y;
    const double len = std::hypot(ux, uy);
    sides[s] = {ux, uy, len, len * len, distance * len * (1 + 1e-9)};
    if (!(len >= 1e-9)) sides[s].lenSq = -1;  // no side: no product falls within it
  }
  const double x0 = f[tl].x, y0 = f[tl].y, least = minCount;
  const Side &u = sides[0], &v = sides[1];
  near.resize(n);
  for (int k = 0; k < n; ++k) {
    const double px = ff.x[k] - x0, py = ff.y[k] - y0;
    const bool qualifies =
        (ff.count[k] >= least) & !(ff.module[k] < leastModule) & !(ff.module[k] > mostModule);
    const double dotU = px * u.ux + py * u.uy, dotV = px * v.ux + py * v.uy;
    const double crossU = std::fabs(px * u.uy - py * u.ux),
                 crossV = std::fabs(px * v.uy - py * v.ux);
    near[k] = static_cast<uint8_t>(
        (qualifies & (dotU > 0) & (dotU < u.lenSq) & !(crossU > u.far)) |
        ((qualifies & (dotV > 0) & (dotV < v.lenSq) & !(crossV > v.far)) << 1));
  }
  int count = 0;
  for (int k = 0; k < n; ++k) {
    if (!near[k] || k == tl || k == tr || k == bl) continue;
    const double px = f[k].x - x0, py = f[k].y - y0;
    for (int s = 0; s < 2; ++s) {
      if (!(near[k] >> s & 1)) continue;
      const Side& w = sides[s];
      const double along = (px * w.ux + py * w.uy) / w.lenSq;
      const double off = std::fabs(px * w.uy - py * w.ux) / w.len;
      count += along > kOnSideEnds && along < 1 - kOnSideEnds && off <= distance;
    }
  }
  return count;
}

}  // namespace

std::vector<FinderTriple> GroupFinders(const std::vector<FinderCandidate>& f, size_t maxFinders) {
  std::vector<FinderTriple> out;
  const int n = static_cast<int>(std::min(f.size(), maxFinders));
  // Pairwise distances once; a pair too close or too far apart for its module size
  // (versions 1 to 40, with room for perspective) makes no triple.
  std::vector<double> dist(static_cast<size_t>(n) * n, 0);
  std::vector<uint8_t> pairOk(static_cast<size_t>(n) * n, 0);
  // The step from one finder to another, for the corner angles of every triple.
  std::vector<double> stepX(static_cast<size_t>(n) * n, 0), stepY(stepX.size(), 0);
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      const double d = std::hypot(f[i].x - f[j].x, f[i].y - f[j].y);
      const double mlo = std::min(f[i].module, f[j].module),
                   mhi = std::max(f[i].module, f[j].module);
      dist[static_cast<size_t>(i) * n + j] = dist[static_cast<size_t>(j) * n + i] = d;
      stepX[static_cast<size_t>(i) * n + j] = f[j].x - f[i].x;
      stepX[static_cast<size_t>(j) * n + i] = f[i].x - f[j].x;
      stepY[static_cast<size_t>(i) * n + j] = f[j].y - f[i].y;
      stepY[static_cast<size_t>(j) * n + i] = f[i].y - f[j].y;
      pairOk[static_cast<size_t>(i) * n + j] = pairOk[static_cast<size_t>(j) * n + i] =
          mhi <= kTripleModuleRatio * mlo && d >= kPairLeastModules * mlo &&
          d <= kPairMostModules * mhi;
    }
  // Logarithms for the score, once per pair and per finder: a sheet of labels makes
  // tens of thousands of triples.
  std::vector<double> logDist(dist.size(), 0), logModule(n), countBonus(n);
  for (size_t p = 0; p < dist.size(); ++p)
    if (pairOk[p]) logDist[p] = std::log(dist[p]);
  for (int i = 0; i < n; ++i) {
    logModule[i] = std::log(f[i].module);
    countBonus[i] = kCountBonus * std::log(1.0 + f[i].count);
  }
  auto L = [&](int a, int b) { return static_cast<size_t>(a) * n + b; };
  auto D = [&](int a, int b) { return dist[static_cast<size_t>(a) * n + b]; };
  auto ok = [&](int a, int b) { return pairOk[static_cast<size_t>(a) * n + b] != 0; };
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      if (!ok(i, j)) continue;
      for (int k = j + 1; k < n; ++k) {
        if (!ok(i, k) || !ok(j, k)) continue;
        const int idx[3] = {i, j, k};
        // (Each pair's module sizes are within kTripleModuleRatio, so the triple's are.)
        const double mmin = std::min({f[i].module, f[j].module, f[k].module});
        const double mmax = std::max({f[i].module, f[j].module, f[k].module});
        // Some corner's two sides must be within kLegRatio of each other (checked
        // again below for the corners that pass): most triples of many finders end here.
        const double dij = D(i, j), dik = D(i, k), djk = D(j, k);
        auto legsOk = [](double a, double b) {
          return std::max(a, b) <= kLegRatio * std::min(a, b);
        };
        if (!legsOk(dij, dik) && !legsOk(dij, djk) && !legsOk(dik, djk)) continue;
        // The corner is the finder with an angle near a right one; perspective can
        // make two of them look so, and then both are candidates. Strong perspective
        // (finder sizes far apart) opens the corner angle wider.
        const double cosLimit = mmax > kSkewedModuleRatio * mmin ? kSkewedCornerCos : kCornerCos;
        // Dot products first: the divisions only once some corner may be near enough
        // to a right angle (a margin keeps the cosines that decide exact).
        double dot[3], lengths[3];
        bool nearRight = false;
        for (int c = 0; c < 3; ++c) {
          const int pi = idx[c], ai = idx[(c + 1) % 3], bi = idx[(c + 2) % 3];
          dot[c] = stepX[L(pi, ai)] * stepX[L(pi, bi)] + stepY[L(pi, ai)] * stepY[L(pi, bi)];
          lengths[c] = D(pi, ai) * D(pi, bi);
          nearRight = nearRight || std::fabs(dot[c]) <= cosLimit * lengths[c] * (1 + 1e-9);
        }
        if (!nearRight) continue;
        double cosAt[3] = {2, 2, 2};
        for (int c = 0; c < 3; ++c)
          if (lengths[c] > 0) cosAt[c] = std::fabs(dot[c] / lengths[c]);
        if (std::min({cosAt[0], cosAt[1], cosAt[2]}) > cosLimit) continue;
        for (int best = 0; best < 3; ++best) {
          const double bestCos = cosAt[best];
          if (bestCos > cosLimit) continue;
          if (bestCos > std::min({cosAt[0], cosAt[1], cosAt[2]}) + kCornerCosMargin) continue;
          int tl = idx[best], tr = idx[best == 2 ? 0 : best + 1],
              bl = idx[best == 0 ? 2 : best - 1];
          double ux = stepX[L(tl, tr)], uy = stepY[L(tl, tr)], vx = stepX[L(tl, bl)],
                 vy = stepY[L(tl, bl)];
          if (ux * vy - uy * vx < 0) {
            std::swap(tr, bl);
            std::swap(ux, vx);
            std::swap(uy, vy);
          }
          const double lu = D(tl, tr), lv = D(tl, bl);
          if (std::max(lu, lv) > kLegRatio * std::min(lu, lv)) continue;
          // Module sizes come from horizontal and vertical runs, which cross a finder
          // turned by an angle a over 7 / max(|cos a|, |sin a|) modules.
          const double fu = std::max(std::fabs(ux), std::fabs(uy)) / lu,
                       fv = std::max(std::fabs(vx), std::fabs(vy)) / lv;
          double d1 = lu / ((f[tl].module + f[tr].module) / 2 * fu) + 7;
          double d2 = lv / ((f[tl].module + f[bl].module) / 2 * fv) + 7;
          double d = (d1 + d2) / 2;
          if (d < kLeastDim || d > kMostDim ||
              std::fabs(d1 - d2) > kDimSpreadShare * d + kDimSpread)
            continue;
          // The nearest version, halves rounded up (as lround does for the positive
          // values d >= kLeastDim gives), without the library call: a sheet of labels
          // makes tens of thousands of triples. (The fraction of a positive double
          // below 2^52 is exact.)
          const double steps = (d - 17) / 4;
          int version = static_cast<int>(steps);
          version += steps - version >= 0.5;
          version = std::min(40, std::max(1, version));
          FinderTriple t;
          t.tl = tl;
          t.tr = tr;
          t.bl = bl;
          t.dim = 4 * version + 17;
          t.score = 2 * bestCos + std::fabs(logDist[L(tl, tr)] - logDist[L(tl, bl)]) +
                    std::fabs(std::max({logModule[i], logModule[j], logModule[k]}) -
                              std::min({logModule[i], logModule[j], logModule[k]})) +
                    std::fabs(d1 - d2) / d -
                    std::min({countBonus[i], countBonus[j], countBonus[k]});
          const double turn = DiagonalRatio(ux, uy);
          const double mismatch =
              (std::fabs(f[tl].diagonal - turn) + std::fabs(f[tr].diagonal - turn) +
               std::fabs(f[bl].diagonal - turn)) /
              3;
          t.score += kTurnPenalty * std::max(0.0, mismatch - kTurnTolerance);
          out.push_back(t);
        }
      }
    }
  // The best kKeptTriples in score order (ties in the order found). The penalty for
  // finders on the sides only raises a score and costs a pass over the finders: it is
  // added in order of the scores without it, until every triple not yet reached would
  // come after the kept ones whatever its penalty.
  std::vector<size_t> order(out.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto before = [&](size_t a, size_t b) {
    return out[a].score < out[b].score || (out[a].score == out[b].score && a < b);
  };
  // A heap with the best first: only the triples reached are ever ordered.
  auto after = [&](size_t a, size_t b) { return before(b, a); };
  std::make_heap(order.begin(), order.end(), after);
  std::vector<size_t> kept;  // penalised, in score order
  const FinderFields fields(f, n);
  std::vector<uint8_t> near;
  for (auto end = order.end(); end != order.begin(); --end) {
    const size_t next = order.front();
    if (kept.size() >= kKeptTriples && !before(next, kept.back())) break;
    std::pop_heap(order.begin(), end, after);
    FinderTriple& t = out[next];
    t.score += kOnSideFinderPenalty * FindersOnSides(f, fields, n, t.tl, t.tr, t.bl, near);
    kept.insert(std::upper_bound(kept.begin(), kept.end(), next, before), next);
    if (kept.size() > kKeptTriples) kept.pop_back();
  }
  std::vector<FinderTriple> best;
  best.reserve(kept.size());
  for (size_t i : kept) best.push_back(out[i]);
  return best;
}

Point Homography::Map(double u, double v) const {
  double w = m[6] * u + m[7] * v + m[8];
  if (std::fabs(w) < 1e-12) w = 1e-12;
  return {(m[0] * u + m[1] * v + m[2]) / w, (m[3] * u + m[4] * v + m[5]) / w};
}

bool Homography::FromPoints(const Point src[4], const Point dst[4]) {
  double a[8][9];
  for (int i = 0; i < 4; ++i) {
    const double u = src[i].x, v = src[i].y, x = dst[i].x, y = dst[i].y;
    double r0[9] = {u, v, 1, 0, 0, 0, -u * x, -v * x, x};
    double r1[9] = {0, 0, 0, u, v, 1, -u * y, -v * y, y};
    std::copy(r0, r0 + 9, a[2 * i]);
    std::copy(r1, r1 + 9, a[2 * i + 1]);
  }
  for (int c = 0; c < 8; ++c) {
    int p = c;
    for (int r = c + 1; r < 8; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    if (std::fabs(a[p][c]) < 1e-9) return false;
    if (p != c)
      for (int k = 0; k < 9; ++k) std::swap(a[p][k], a[c][k]);
    for (int r = 0; r < 8; ++r) {
      if (r == c) continue;
      const double f = a[r][c] / a[c][c];
      if (f == 0) continue;
      for (int k = c; k < 9; ++k) a[r][k] -= f * a[c][k];
    }
  }
  for (int i = 0; i < 8; ++i) m[i] = a[i][8] / a[i][i];
  m[8] = 1;
  return true;
}

Homography Homography::Affine(Point tl, Point tr, Point bl, int dim) {
  Homography h;
  const double s = dim - 7;
  const double exx = (tr.x - tl.x) / s, exy = (tr.y - tl.y) / s;
  const double eyx = (bl.x - tl.x) / s, eyy = (bl.y - tl.y) / s;
  h.m[0] = exx;
  h.m[1] = eyx;
  h.m[2] = tl.x - 3.5 * exx - 3.5 * eyx;
  h.m[3] = exy;
  h.m[4] = eyy;
  h.m[5] = tl.y - 3.5 * exy - 3.5 * eyy;
  h.m[6] = h.m[7] = 0;
  h.m[8] = 1;
  return h;
}

Homography Homography::Perspective(const FinderCandidate& tl, const FinderCandidate& tr,
                                   const FinderCandidate& bl, int dim) {
  // A projective map x = (A u + b) / w scales lengths by w^-1.5, so the module sizes
  // give w at the three finders (w = 1 at the top-left one).
  auto weight = [&](double m) {
    const double r = std::min(kPerspectiveSizeRatio,
                              std::max(1 / kPerspectiveSizeRatio, tl.module / std::max(m, 1e-6)));
    return std::pow(r, 2.0 / 3);
  };
  const double s = dim - 7, wr = weight(tr.module), wb = weight(bl.module);
  Homography h;
  h.m[6] = (wr - 1) / s;
  h.m[7] = (wb - 1) / s;
  h.m[8] = 1 - 3.5 * h.m[6] - 3.5 * h.m[7];
  h.m[0] = (tr.x * wr - tl.x) / s;
  h.m[1] = (bl.x * wb - tl.x) / s;
  h.m[2] = tl.x - 3.5 * h.m[0] - 3.5 * h.m[1];
  h.m[3] = (tr.y * wr - tl.y) / s;
  h.m[4] = (bl.y * wb - tl.y) / s;
  h.m[5] = tl.y - 3.5 * h.m[3] - 3.5 * h.m[4];
  return h;
}

namespace {

// Tuned thresholds of the alignment search, the transforms and the sampling.
//
// The corner alignment pattern is searched within this many modules of its guess,
// plus a share of the module count (a finder-only guess drifts with the distance).
constexpr double kCornerSearch = 4, kCornerSearchPerModule = 0.06;
// Search positions every third of a module.
constexpr double kSearchStep = 1.0 / 3;
// Of the 25 modules of an alignment pattern this many must match on the binarised
// picture; more than kAlignmentMisses misses on the inner rings end a position early.
constexpr int kAlignmentMatch = 22, kAlignmentMisses = 3;
// The dark centre module found is centred along runs of at most this many modules
// each way (a blurred module spreads; a longer run is data beside it).
constexpr double kCentreRunModules = 1.5;
// The grey-level match: least correlation with the ideal pattern, positions searched
// (9 steps: three modules), and the least grey variance (below it there is no pattern).
constexpr double kGreyCorrelation = 0.55, kGreyVariance = 25;
constexpr int kGreySearchSteps = 9;
// Finder module sizes that differ by more than this ratio call for the projective
// guess (measured sizes of blurred or noisy finders differ a little anyway).
constexpr double kProjectiveModuleRatio = 1.1;
// Module sampling: a module counts as unsure closer to the threshold than this share
// of the local contrast (at least kLeastMargin grey levels); a centre this many
// margins away decides the module alone.
constexpr double kMarginShare = 0.12, kLeastMargin = 4, kDecisiveMargins = 3;
constexpr double kMostMargin = std::max(kLeastMargin, 255 * kMarginShare);
// The alignment mesh: each pattern within this many modules of where its found
// neighbours put it, on the binarised picture and then on grey levels.
constexpr double kMeshSearch = 2.5, kMeshGreySearch = 1.5;

bool DarkAt(const DetectView& v, Point p) {
  return v.Inside(p.x, p.y) && v.Dark(static_cast<int>(p.x), static_cast<int>(p.y));
}

// A transform for many points: an affine one (the finder-only maps mostly are) maps
// without the division, which would divide by exactly 1.
class Mapper {
 public:
  explicit Mapper(const Homography& h)
      : h_(h), affine_(h.m[6] == 0 && h.m[7] == 0 && h.m[8] == 1) {}
  Point operator()(double u, double v) const {
    if (!affine_) return h_.Map(u, v);
    const double* m = h_.m;
    return {m[0] * u + m[1] * v + m[2], m[3] * u + m[4] * v + m[5]};
  }

 private:
  const Homography& h_;
  bool affine_;
};

// Middle of the dark run through p along one pixel axis, at most maxRun pixels each way.
bool RunMiddle(const DetectView& v, int x, int y, int dx, int dy, int maxRun, double* middle) {
  int a = 0, b = 0;
  while (a < maxRun && v.Inside(x - (a + 1) * dx, y - (a + 1) * dy) &&
         v.Dark(x - (a + 1) * dx, y - (a + 1) * dy))
    ++a;
  while (b < maxRun && v.Inside(x + (b + 1) * dx, y + (b + 1) * dy) &&
         v.Dark(x + (b + 1) * dx, y + (b + 1) * dy))
    ++b;
  if (a >= maxRun || b >= maxRun) return false;
  *middle = (b - a + 1) / 2.0;  // from the pixel's leading edge: [-a, b+1) centred
  return true;
}

}  // namespace

int ReadVersionNear(const DetectView& view, const FinderCorners& f, int dim) {
  int bestVersion = 0, bestDist = 99;
  for (int delta : {0, 4, -4, 8, -8}) {
    const int n = dim + delta;
    if (n < 45 || n > 177) continue;
    const Homography h = FinderGuess(f, n);
    const Mapper map(h);
    // The two 6 x 3 blocks, bit 3i + j as the grid decoder reads them: beside the
    // bottom-left finder at (i, n - 11 + j) and beside the top-right one at (n - 11 + j, i).
    uint32_t w[2] = {0, 0};
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 3; ++j) {
        const int a = n - 11 + j;
        w[0] |= static_cast<uint32_t>(DarkAt(view, map(i + 0.5, a + 0.5))) << (3 * i + j);
        w[1] |= static_cast<uint32_t>(DarkAt(view, map(a + 0.5, i + 0.5))) << (3 * i + j);
      }
    for (uint32_t raw : w) {
      int dist = 99;
      const int v = NearestVersion(raw, &dist);
      if (dist > 3) continue;
      if (4 * v + 17 == n) return v;
      if (dist < bestDist) {
        bestDist = dist;
        bestVersion = v;
      }
    }
  }
  return bestVersion;
}

bool FindCornerAlignment(const DetectView& view, const Homography& guess, int dim, Point* found,
                         Match match) {
  if (dim < 25) return false;
  return FindAlignmentNear(view, guess, dim - 6.5, dim - 6.5, {0, 0},
                           kCornerSearch + dim * kCornerSearchPerModule, found, match);
}

bool FindAlignmentNear(const DetectView& view, const Homography& guess, double cu, double cv,
                       Point shift, double radius, Point* found, Match match) {
  Point p0 = guess.Map(cu, cv);
  const Point px = guess.Map(cu + 1, cv), py = guess.Map(cu, cv + 1);
  const double ex = px.x - p0.x, exy = px.y - p0.y, eyx = py.x - p0.x, ey = py.y - p0.y;
  p0.x += shift.x;
  p0.y += shift.y;
  const double step = kSearchStep;
  const int steps = static_cast<int>(radius / step);
  int bestScore = -1;
  double bestD = 1e9;
  Point best;
  // The pattern's modules relative to its centre, inner ring first: most positions
  // fail there.
  static const int8_t kRing[24][2] = {{-1, -1}, {0, -1}, {1, -1},  {1, 0},   {1, 1},  {0, 1},
                                      {-1, 1},  {-1, 0}, {-2, -2}, {-1, -2}, {0, -2}, {1, -2},
                                      {2, -2},  {2, -1}, {2, 0},   {2, 1},   {2, 2},  {1, 2},
                                      {0, 2},   {-1, 2}, {-2, 2},  {-2, 1},  {-2, 0}, {-2, -1}};
  Point ringOffset[24];
  for (int k = 0; k < 24; ++k) {
    const int a = kRing[k][0], b = kRing[k][1];
    ringOffset[k] = {a * ex + b * eyx, a * exy + b * ey};
  }
  // Square rings outward from the prediction; a perfect match ends the search.
  for (int ring = 0; match == Match::Binary && ring <= steps && bestScore < 25; ++ring)
    for (int j = -ring; j <= ring; ++j)
      for (int i = -ring; i <= ring; i += (std::abs(j) == ring ? 1 : 2 * ring)) {
        const double du = i * step, dv = j * step;
        const Point c{p0.x + du * ex + dv * eyx, p0.y + du * exy + dv * ey};
        if (!DarkAt(view, c)) continue;
        int misses = 0;
        for (int k = 0; k < 24 && misses <= kAlignmentMisses; ++k) {
          const Point q{c.x + ringOffset[k].x, c.y + ringOffset[k].y};
          if (DarkAt(view, q) != (k >= 8)) ++misses;
        }
        const int score = 25 - misses;
        const double d = du * du + dv * dv;
        if (score > bestScore || (score == bestScore && d < bestD)) {
          bestScore = score;
          bestD = d;
          best = c;
        }
      }
  if (bestScore < kAlignmentMatch) {
    if (match == Match::Binary) return false;
    // Blur can wash out the lone dark centre module: match the pattern on grey
    // levels instead (correlation with the ideal 5 x 5 pattern), near the guess.
    double bestCorr = kGreyCorrelation;
    bool any = false;
    // The 5 x 5 modules relative to the centre, with the ideal pattern's sign
    // (light +1, dark -1); grey levels sum exactly in integers.
    Point gridOffset[25];
    int sign[25];
    for (int b = -2, k = 0; b <= 2; ++b)
      for (int a = -2; a <= 2; ++a, ++k) {
        gridOffset[k] = {a * ex + b * eyx, a * exy + b * ey};
        sign[k] = std::max(std::abs(a), std::abs(b)) == 1 ? 1 : -1;
      }
    const uint8_t* pixels = view.grey->pixels.data();
    const size_t stride = static_cast<size_t>(view.grey->width);
    for (int ring = 0; ring <= std::min(steps, kGreySearchSteps); ++ring)
      for (int j = -ring; j <= ring; ++j)
        for (int i = -ring; i <= ring; i += (std::abs(j) == ring ? 1 : 2 * ring)) {
          const double du = i * step, dv = j * step;
          const Point c{p0.x + du * ex + dv * eyx, p0.y + du * exy + dv * ey};
          int sum = 0, sumSq = 0, sumT = 0;
          bool inside = true;
          for (int k = 0; k < 25; ++k) {
            const Point q{c.x + gridOffset[k].x, c.y + gridOffset[k].y};
            if (!view.Inside(q.x, q.y)) {
              inside = false;
              break;
            }
            // Inside the picture: the conversions through int give the same pixel.
            const int g = pixels[static_cast<size_t>(static_cast<int>(q.y)) * stride +
                                 static_cast<size_t>(static_cast<int>(q.x))];
            sum += g;
            sumSq += g * g;
            sumT += sign[k] * g;
          }
          if (!inside) continue;
          if (view.inverted) {
            // The sums of 255 - g, from those of g (the signs add up to -9).
            sumSq = 25 * 255 * 255 - 2 * 255 * sum + sumSq;
            sumT = -9 * 255 - sumT;
            sum = 25 * 255 - sum;
          }
          // Template: 8 light, 17 dark; its mean is -9/25.
          const double n = 25, mean = sum / n, var = sumSq / n - mean * mean;
          if (var < kGreyVariance) continue;
          const double tMean = -9.0 / 25, tStd = std::sqrt(1 - tMean * tMean);
          const double corr = (sumT / n - tMean * mean) / (tStd * std::sqrt(var));
          if (corr > bestCorr) {
            bestCorr = corr;
            best = c;
            any = true;
          }
        }
    if (!any) return false;
    *found = best;
    return true;
  }
  // Centre of the middle dark module along the pixel axes.
  const double module = std::max(std::hypot(ex, exy), std::hypot(eyx, ey));
  const int maxRun = static_cast<int>(module * kCentreRunModules) + 2;
  int x = static_cast<int>(best.x), y = static_cast<int>(best.y);
  double off = 0;
  if (RunMiddle(view, x, y, 1, 0, maxRun, &off)) best.x = x + off;
  x = static_cast<int>(best.x);
  if (RunMiddle(view, x, y, 0, 1, maxRun, &off)) best.y = y + off;
  *found = best;
  return true;
}

Homography FinderGuess(const FinderCorners& f, int dim, bool* projective) {
  const double mmin = std::min({f.tl.module, f.tr.module, f.bl.module});
  const double mmax = std::max({f.tl.module, f.tr.module, f.bl.module});
  const bool p = mmax > kProjectiveModuleRatio * mmin;
  if (projective) *projective = p;
  return p ? Homography::Perspective(f.tl, f.tr, f.bl, dim)
           : Homography::Affine({f.tl.x, f.tl.y}, {f.tr.x, f.tr.y}, {f.bl.x, f.bl.y}, dim);
}

Homography LocateSymbol(const DetectView& view, const FinderCorners& f, int dim, Fit fit,
                        Fit* used) {
  const Point tl{f.tl.x, f.tl.y}, tr{f.tr.x, f.tr.y}, bl{f.bl.x, f.bl.y};
  if (used) *used = fit;
  if (fit == Fit::Affine) return Homography::Affine(tl, tr, bl, dim);
  if (fit == Fit::Perspective) return Homography::Perspective(f.tl, f.tr, f.bl, dim);
  bool projective = false;
  const Homography guess = FinderGuess(f, dim, &projective);
  Point ap;
  const Homography other = projective ? Homography::Affine(tl, tr, bl, dim)
                                      : Homography::Perspective(f.tl, f.tr, f.bl, dim);
  const bool found = FindCornerAlignment(view, guess, dim, &ap) ||
                     FindCornerAlignment(view, other, dim, &ap) ||
                     FindCornerAlignment(view, guess, dim, &ap, Match::Grey);
  Homography h;
  const Point src[4] = {{3.5, 3.5}, {dim - 3.5, 3.5}, {3.5, dim - 3.5}, {dim - 6.5, dim - 6.5}};
  const Point dst[4] = {tl, tr, bl, ap};
  if (found && h.FromPoints(src, dst)) return h;
  if (used) *used = projective ? Fit::Perspective : Fit::Affine;
  return guess;
}

void TimingScore(const DetectView& view, const Homography& h, int dim, double* worse, double* both,
                 double floor, double bothFloor) {
  int row = 0, col = 0;
  const int count = dim - 16, allowedMisses = static_cast<int>((1 - floor) * count);
  const int allowedBoth = static_cast<int>((1 - bothFloor) * 2 * count);
  const Mapper map(h);
  for (int i = 8; i < dim - 8; ++i) {
    const bool want = i % 2 == 0;
    row += DarkAt(view, map(i + 0.5, 6.5)) == want;
    col += DarkAt(view, map(6.5, i + 0.5)) == want;
    const int seen = i - 7;
    if (seen - row > allowedMisses || seen - col > allowedMisses ||
        2 * seen - row - col > allowedBoth) {
      *worse = *both = 0;
      return;
    }
  }
  *worse = static_cast<double>(std::min(row, col)) / count;
  *both = static_cast<double>(row + col) / (2 * count);
}

double FinderAreaScore(const DetectView& view, const Homography& h, int dim,
                       const AlignmentMesh* mesh, double floor) {
  constexpr int kModules = 3 * 8 * 8;
  int match = 0, total = 0;
  const int corners[3][2] = {{0, 0}, {dim - 8, 0}, {0, dim - 8}};
  for (const auto& c : corners)
    for (int j = 0; j < 8; ++j)
      for (int i = 0; i < 8; ++i) {
        // Module (i, j) of the corner's 8 x 8 area, the finder's own corner first.
        const int fi = c[0] == 0 ? i : 7 - i, fj = c[1] == 0 ? j : 7 - j;
        const int ring = std::max(std::abs(fi - 3), std::abs(fj - 3));
        const bool dark = fi < 7 && fj < 7 && ring != 2;
        const double u = c[0] + i + 0.5, v = c[1] + j + 0.5;
        Point p = h.Map(u, v);
        if (mesh) {
          const Point d = mesh->Shift(u, v);
          p.x += d.x;
          p.y += d.y;
        }
        match += DarkAt(view, p) == dark;
        ++total;
        if (static_cast<double>(kModules - (total - match)) / kModules < floor) return 0;
      }
  return static_cast<double>(match) / total;
}

bool FinderAreaShows(const DetectView& view, const Homography& h, int dim,
                     const AlignmentMesh* mesh, double share) {
  constexpr int kModules = 3 * 8 * 8;
  struct Module {
    double u, v;         // module centre, at the top-left corner
    bool right, bottom;  // moved by dim - 8 modules: the top-right or bottom-left corner
    bool dark;
  };
  // The separators and the finders' outer rings first: a map that misplaces the
  // finders (a wrong module count, clutter) shows there first, while the finder
  // centres that the map was made from match nearly always.
  static const auto order = [] {
    std::array<Module, kModules> m{};
    int k = 0;
    for (int ring = 4; ring >= 0; --ring)
      for (int c = 0; c < 3; ++c)
        for (int fj = 0; fj < 8; ++fj)
          for (int fi = 0; fi < 8; ++fi) {
            // (fi, fj) from the finder's own corner of its 8 x 8 area.
            if (std::min(4, std::max(std::abs(fi - 3), std::abs(fj - 3))) != ring) continue;
            const int i = c == 1 ? 7 - fi : fi, j = c == 2 ? 7 - fj : fj;
            m[k++] = {i + 0.5, j + 0.5, c == 1, c == 2, fi < 7 && fj < 7 && ring != 2};
          }
    return m;
  }();
  // The share as module counts (the same comparison, made once).
  int need = std::clamp(static_cast<int>(share * kModules) - 1, 0, kModules + 1);
  while (need <= kModules && static_cast<double>(need) / kModules < share) ++need;
  const int mostMisses = kModules - need;
  const double far = dim - 8;
  int match = 0, misses = 0;
  const Mapper map(h);
  for (const Module& md : order) {
    const double u = md.u + (md.right ? far : 0), v = md.v + (md.bottom ? far : 0);
    Point p = map(u, v);
    if (mesh) {
      const Point d = mesh->Shift(u, v);
      p.x += d.x;
      p.y += d.y;
    }
    // Counted without a branch on the outcome, which clutter makes unpredictable.
    const bool hit = DarkAt(view, p) == md.dark;
    match += hit;
    misses += !hit;
    if (match >= need || misses > mostMisses) break;
  }
  return match >= need;
}

ModuleGrid SampleGrid(const DetectView& view, const Homography& h, int dim, double du, double dv,
                      const AlignmentMesh* mesh) {
  ModuleGrid g;
  g.size = dim;
  const size_t n = static_cast<size_t>(dim) * dim;
  g.dark.assign(n, 0);
  g.unsure.assign(n, 0);
  const BinaryImage& bin = *view.bin;
  // Sampling points in the module and their weights: the centre twice, and four
  // points inside the module's corners, clear of its neighbours under blur.
  static const double kOff[5][3] = {
      {0.5, 0.5, 2}, {0.28, 0.28, 1}, {0.72, 0.28, 1}, {0.28, 0.72, 1}, {0.72, 0.72, 1}};
  const int sign = view.inverted ? -1 : 1;
  int unsureCount = 0;
  // Locals rather than loads through the views: the byte stores into the grid
  // could alias them and would make every module reload them.
  const uint8_t* pixels = view.grey->pixels.data();
  const size_t stride = static_cast<size_t>(view.grey->width);
  const double width = bin.width, height = bin.height;
  uint8_t* dark = g.dark.data();
  uint8_t* unsure = g.unsure.data();
  const double m0 = h.m[0], m3 = h.m[3], m6 = h.m[6];
  const double* m = h.m;
  // The mesh cells of the module columns, found once.
  std::vector<AlignmentMesh::Span> columns;
  if (mesh)
    for (int x = 0; x < dim; ++x) columns.push_back(mesh->Along(x + 0.5));
  for (int y = 0; y < dim; ++y) {
    const AlignmentMesh::Span row = mesh ? mesh->Along(y + 0.5) : AlignmentMesh::Span{};
    // Along a row the numerators and the denominator of the map grow linearly:
    // their values at the row's first module, moved on by x modules.
    double nx0[5], ny0[5], nw0[5];
    for (int k = 0; k < 5; ++k) {
      const double u = kOff[k][0] + du, v = y + kOff[k][1] + dv;
      nx0[k] = m[0] * u + m[1] * v + m[2];
      ny0[k] = m[3] * u + m[4] * v + m[5];
      nw0[k] = m[6] * u + m[7] * v + m[8];
    }
    for (int x = 0; x < dim; ++x) {
      const size_t i = static_cast<size_t>(y) * dim + x;
      const Point moved = mesh ? mesh->ShiftAt(columns[x], row) : Point{0, 0};
      // Most modules: a centre inside the picture and far from the threshold decides
      // the module alone, and it is sure. The rest take the five points below (the
      // centre again, exactly as here).
      {
        const double nw = nw0[0] + x * m6;
        const double w = std::fabs(nw) < 1e-12 ? 1e-12 : nw;
        const Point p{(nx0[0] + x * m0) / w + moved.x, (ny0[0] + x * m3) / w + moved.y};
        if (p.x >= 0 && p.y >= 0 && p.x < width && p.y < height) {
          const int px = static_cast<int>(p.x), py = static_cast<int>(p.y);
          const BinaryImage::Levels at = bin.LevelsInside(px, py);
          const int d = sign * (at.threshold - pixels[static_cast<size_t>(py) * stride + px]);
          const int away = std::abs(d);
          if (away >= kDecisiveMargins * kMostMargin ||
              away >= kDecisiveMargins * std::max(kLeastMargin, at.contrast * kMarginShare)) {
            dark[i] = d > 0;
            continue;
          }
        }
      }
      double s = 0;
      int votesDark = 0, votes = 0, contrast = 0, threshold = -1;
      double weight = 0, margin = kLeastMargin;
      bool outside = false;
      for (int k = 0; k < 5; ++k) {
        const double nw = nw0[k] + x * m6;
        const double w = std::fabs(nw) < 1e-12 ? 1e-12 : nw;
        const Point p{(nx0[k] + x * m0) / w + moved.x, (ny0[k] + x * m3) / w + moved.y};
        if (!(p.x >= 0 && p.y >= 0 && p.x < width && p.y < height)) {
          outside = true;
          continue;
        }
        const int px = static_cast<int>(p.x), py = static_cast<int>(p.y);
        // The threshold surface is smooth: the value at the centre serves the module.
        // The contrast of its cell comes with it (a point off the centre that needs
        // the threshold leaves the contrast unused).
        if (k == 0 || threshold < 0) {
          const BinaryImage::Levels at = bin.LevelsInside(px, py);
          threshold = at.threshold;
          contrast = at.contrast;
        }
        const int d = sign * (threshold - pixels[static_cast<size_t>(py) * stride + px]);
        // A centre this far from the threshold decides the module whatever the local
        // contrast (at most 255) makes the margin.
        if (k == 0 && std::abs(d) >= kDecisiveMargins * kMostMargin) {
          s = kOff[0][2] * d;
          weight = kOff[0][2];
          break;
        }
        if (k == 0) margin = std::max(kLeastMargin, contrast * kMarginShare);
        s += kOff[k][2] * d;
        weight += kOff[k][2];
        ++votes;
        votesDark += d > 0;
        // A centre far from the threshold decides the module alone.
        if (k == 0 && std::abs(d) >= kDecisiveMargins * margin) break;
      }
      dark[i] = s > 0;
      const bool split = votesDark != 0 && votesDark != votes;
      const double mean = weight > 0 ? std::fabs(s) / weight : 0;
      if (outside || mean < margin || (split && mean < 2 * margin)) {
        unsure[i] = 1;
        ++unsureCount;
      }
    }
  }
  // Hints are for a few doubtful modules. A grid full of them is a poor sampling,
  // and erasures close to the error-correction capacity would let it accept random
  // data: at most a quarter of the correction codewords (level L, the fewest) may be
  // touched by hints.
  const int version = (dim - 17) / 4;
  int limit = 0;
  if (version >= 1 && version <= 40 && (dim - 17) % 4 == 0) {
    const int32_t* row = Enc_VersionTable[version];
    limit = (row[ENC_VT_TOTAL] - row[ENC_VT_DATA]) / 4;
  }
  if (unsureCount == 0 || unsureCount > limit) g.unsure.clear();
  return g;
}

ModuleGrid SampleGridSharpened(const DetectView& view, const Homography& h, int dim,
                               double sharpen) {
  const size_t n = static_cast<size_t>(dim) * dim;
  std::vector<int> grey(n, 255), threshold(n, 0);
  const GreyImage& img = *view.grey;
  for (int y = 0; y < dim; ++y)
    for (int x = 0; x < dim; ++x) {
      const Point p = h.Map(x + 0.5, y + 0.5);
      if (!view.Inside(p.x, p.y)) continue;
      const int px = static_cast<int>(p.x), py = static_cast<int>(p.y);
      int g = img.pixels[static_cast<size_t>(py) * img.width + px], t = view.bin->Threshold(px, py);
      if (view.inverted) {
        g = 255 - g;
        t = 255 - t;
      }
      grey[static_cast<size_t>(y) * dim + x] = g;
      threshold[static_cast<size_t>(y) * dim + x] = t;
    }
  ModuleGrid g;
  g.size = dim;
  g.dark.assign(n, 0);
  for (int y = 0; y < dim; ++y)
    for (int x = 0; x < dim; ++x) {
      int sum = 0, count = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if ((dx || dy) && nx >= 0 && ny >= 0 && nx < dim && ny < dim) {
            sum += grey[static_cast<size_t>(ny) * dim + nx];
            ++count;
          }
        }
      const size_t i = static_cast<size_t>(y) * dim + x;
      const double v =
          grey[i] + sharpen * (grey[i] - static_cast<double>(sum) / std::max(1, count));
      g.dark[i] = v < threshold[i];
    }
  return g;
}

AlignmentMesh RefineByAlignment(const DetectView& view, const Homography& h, int dim) {
  AlignmentMesh mesh;
  const int version = (dim - 17) / 4;
  if (version < 2 || version > 40) return mesh;
  const int32_t* row = Enc_VersionTable[version];
  mesh.centres.push_back(6.5);
  for (int i = 0; i < row[ENC_VT_ALIGN_COUNT]; ++i)
    mesh.centres.push_back(row[ENC_VT_ALIGN + i] + 0.5);
  const int k = static_cast<int>(mesh.centres.size());
  mesh.shift.assign(static_cast<size_t>(k) * k, Point{0, 0});
  std::vector<uint8_t> known(static_cast<size_t>(k) * k, 0);
  // The three places under the finders keep the transform as it is.
  known[0] = known[k - 1] = known[static_cast<size_t>(k - 1) * k] = 1;
  // From the top-left outwards, each pattern searched where the transform puts it,
  // moved by what its found neighbours were moved: curvature adds up across a symbol.
  for (int sum = 1; sum <= 2 * (k - 1); ++sum)
    for (int j = 0; j < k; ++j) {
      const int i = sum - j;
      if (i < 0 || i >= k) continue;
      const size_t at = static_cast<size_t>(j) * k + i;
      if (known[at]) continue;
      Point guess{0, 0};
      int n = 0;
      for (const auto& d : {std::make_pair(-1, 0), std::make_pair(0, -1), std::make_pair(-1, -1)}) {
        const int ni = i + d.first, nj = j + d.second;
        if (ni < 0 || nj < 0) continue;
        const size_t nb = static_cast<size_t>(nj) * k + ni;
        if (!known[nb]) continue;
        guess.x += mesh.shift[nb].x;
        guess.y += mesh.shift[nb].y;
        ++n;
      }
      if (n) {
        guess.x /= n;
        guess.y /= n;
      }
      Point p;
      const double u = mesh.centres[i], v = mesh.centres[j];
      if (FindAlignmentNear(view, h, u, v, guess, kMeshSearch, &p) ||
          FindAlignmentNear(view, h, u, v, guess, kMeshGreySearch, &p, Match::Grey)) {
        const Point base = h.Map(u, v);
        mesh.shift[at] = {p.x - base.x, p.y - base.y};
        mesh.found = true;
      } else {
        mesh.shift[at] = guess;
      }
      known[at] = 1;
    }
  return mesh;
}

AlignmentMesh::Span AlignmentMesh::Along(double t) const {
  const int k = static_cast<int>(centres.size());
  if (k < 2) return {};
  int i = 0;
  while (i + 2 < k && t >= centres[i + 1]) ++i;
  return {i, std::min(1.0, std::max(0.0, (t - centres[i]) / (centres[i + 1] - centres[i])))};
}

Point AlignmentMesh::ShiftAt(Span su, Span sv) const {
  const int k = static_cast<int>(centres.size());
  if (k < 2) return {0, 0};
  const int i = su.cell, j = sv.cell;
  const double wu = su.weight, wv = sv.weight;
  const Point a = shift[static_cast<size_t>(j) * k + i],
              b = shift[static_cast<size_t>(j) * k + i + 1];
  const Point c = shift[static_cast<size_t>(j + 1) * k + i],
              d = shift[static_cast<size_t>(j + 1) * k + i + 1];
  return {(a.x * (1 - wu) + b.x * wu) * (1 - wv) + (c.x * (1 - wu) + d.x * wu) * wv,
          (a.y * (1 - wu) + b.y * wu) * (1 - wv) + (c.y * (1 - wu) + d.y * wu) * wv};
}

}  // namespace dcd
