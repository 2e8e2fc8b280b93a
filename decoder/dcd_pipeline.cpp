// From a picture to decoded symbols: passes over scales, binarisations and both
// polarities, finder triples tried within a bounded budget, duplicates dropped and
// the results put in reading order.
#include <algorithm>
#include <cmath>

#include "dcd_core.h"
#include "dcd_detect.h"
#include "dcd_image.h"

namespace dcd {

namespace {

// Decoding attempts (DecodeGrid calls) allowed per picture and per finder triple.
constexpr int kPictureBudget = 240;
constexpr int kTripleBudget = 8;
// Finder triples examined per pass (the best first), so that clutter stays cheap;
// every symbol read allows a few more (a sheet of labels has many symbols, and the
// finders of neighbouring ones make false triples of their own).
constexpr int kTriplesPerPass = 100, kTriplesPerSymbol = 8;
// Score below which a triple that fails leaves the pass unresolved (the next pass
// is tried even though symbols were read), unless its finders lie in symbols read.
constexpr double kUnresolvedScore = 0.3;
// Worst triple score still tried once a symbol of the picture was read.
constexpr double kLaterTripleScore = 0.8;
// Least share of the finder areas that must show under a transform, and under the
// rough finder-only maps before a triple is examined further.
constexpr double kFinderAreaShare = 0.8, kRoughFinderAreaShare = 0.6;
// Finder module sizes further apart than this ratio skip the rough test.
constexpr double kRoughMapModuleRatio = 1.4;
// Least share of timing-pattern modules that must match (the worse line, both lines).
constexpr double kTimingWorse = 0.6, kTimingBoth = 0.7;
// The small threshold cells refine finders that the larger cells already show in
// part: a dark finder confirmed on at least this many scan rows (or, for the 4-pixel
// cells, a dark triple scoring better than kUnresolvedScore) must have been seen
// before they are tried. A picture without such evidence holds no printed symbol
// that they would read, and they are the dearest passes. The 2-pixel cells are
// skipped, too, where the 4-pixel ones showed only triples poorer in geometry:
// finder-like clutter that the finer cells show the same way.
constexpr int kSmallCellEvidence = 10;
// Long side above which a reduced copy is searched first. The 4-pixel threshold
// cells are not tried on the reduced copy while nothing was read: in picture terms
// they are no smaller there than the cells of the full-size pass that follows, which
// sees the detail the reduction averaged away.
constexpr int kReduceAbove = 1400;
constexpr int kReducedSide = 1000;

struct Found {
  SymbolResult result;
  Point corner[4];  // picture coordinates, clockwise from the top-left module corner
  double top = 0, bottom = 0;
};

bool InsideQuad(const Point q[4], Point p) {
  int sign = 0;
  for (int i = 0; i < 4; ++i) {
    const Point a = q[i], b = q[(i + 1) % 4];
    const double c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    const int s = c > 0 ? 1 : (c < 0 ? -1 : 0);
    if (s == 0) continue;
    if (sign == 0)
      sign = s;
    else if (s != sign)
      return false;
  }
  return true;
}

bool SameSymbol(const Found& a, const SymbolResult& r, Point centre) {
  if (a.result.bytes != r.bytes || a.result.version != r.version) return false;
  return InsideQuad(a.corner, centre);
}

// Tries one finder triple with the module counts and fits that the geometry
// allows; true with the result and its transform.
bool TryTriple(const DetectView& view, const FinderCorners& f, int dimEstimate,
               CharsetConverter conv, int* budget, SymbolResult* out, Homography* hOut,
               int* dimOut) {
  // Finder-like clutter seldom shows three finders with their separators even under
  // the rough finder-only maps: a cheaper test than the version information and the
  // timing patterns at several module counts. Under strong perspective (finder sizes
  // far apart) those maps are too rough for it.
  const double mmin = std::min({f.tl.module, f.tr.module, f.bl.module});
  const double mmax = std::max({f.tl.module, f.tr.module, f.bl.module});
  if (mmax <= kRoughMapModuleRatio * mmin &&
      !FinderAreaShows(view, LocateSymbol(view, f, dimEstimate, Fit::Affine), dimEstimate, nullptr,
                       kRoughFinderAreaShare) &&
      !FinderAreaShows(view, LocateSymbol(view, f, dimEstimate, Fit::Perspective), dimEstimate,
                       nullptr, kRoughFinderAreaShare))
    return false;
  std::vector<int> dims;
  auto addDim = [&](int d) {
    if (d >= 21 && d <= 177 && std::find(dims.begin(), dims.end(), d) == dims.end())
      dims.push_back(d);
  };
  // The module count that the version information names (read through its own
  // error correction, so rarely wrong); 0 when there is none.
  int versionDim = 0;
  if (dimEstimate >= 37) {  // version information exists from 45 modules on
    const int v = ReadVersionNear(view, f, dimEstimate);
    if (v) addDim(versionDim = 4 * v + 17);
  }
  addDim(dimEstimate);
  addDim(dimEstimate + 4);
  addDim(dimEstimate - 4);
  // Module counts whose timing patterns do not show are not worth a grid; the others
  // are tried best first.
  std::vector<std::pair<double, int>> ranked;
  for (int d : dims) {
    // Either finder-only map may be the better one here (finder sizes are a rough
    // guide to perspective).
    double worse = 0, both = 0, worse2 = 0, both2 = 0;
    const double floor = d == versionDim ? 0 : kTimingWorse;
    TimingScore(view, LocateSymbol(view, f, d, Fit::Affine), d, &worse, &both, floor, kTimingBoth);
    TimingScore(view, LocateSymbol(view, f, d, Fit::Perspective), d, &worse2, &both2, floor,
                kTimingBoth);
    if (both2 > both) {
      worse = worse2;
      both = both2;
    }
    // A symbol on a curved surface bends one timing line away from where a plane
    // map puts it; with the version information read, the two lines together are
    // enough (the alignment mesh then follows the bend).
    if ((worse >= kTimingWorse || d == versionDim) && both >= kTimingBoth)
      ranked.push_back({-both, d});
  }
  if (ranked.empty()) return false;
  std::stable_sort(ranked.begin(), ranked.end());
  dims.clear();
  for (const auto& r : ranked) dims.push_back(r.second);
  const bool skewed = mmax > 1.03 * mmin;
  int left = kTripleBudget;
  // The tests of a plain transform, remembered: the same map comes back for shifted
  // or sharpened sampling, and a finder-only map again as the fallback of the
  // alignment fit.
  struct Checked {
    Homography h;
    int dim;
    bool shows;
  };
  std::vector<Checked> checked;
  auto showsSymbol = [&](const Homography& h, int dim) {
    for (const Checked& c : checked)
      if (c.dim == dim && std::equal(c.h.m, c.h.m + 9, h.m)) return c.shows;
    // The timing patterns must show through before a whole grid is sampled.
    double worse = 0, both = 0;
    TimingScore(view, h, dim, &worse, &both, kTimingWorse, kTimingBoth);
    const bool shows = worse >= kTimingWorse && both >= kTimingBoth &&
                       FinderAreaShows(view, h, dim, nullptr, kFinderAreaShare);
    checked.push_back({h, dim, shows});
    return shows;
  };
  auto attempt = [&](const Homography& h, int dim, double du, double dv, double sharpen = 0,
                     const AlignmentMesh* mesh = nullptr) {
    if (*budget <= 0 || left <= 0) return false;
    // A mesh corrects what the plain transform gets wrong on the timing patterns too:
    // only its finder areas are tested.
    if (mesh ? !FinderAreaShows(view, h, dim, mesh, kFinderAreaShare) : !showsSymbol(h, dim))
      return false;
    --*budget;
    --left;
    SymbolResult r;
    if (!DecodeGrid(sharpen > 0 ? SampleGridSharpened(view, h, dim, sharpen)
                                : SampleGrid(view, h, dim, du, dv, mesh),
                    conv, &r))
      return false;
    // A symbol holding nothing at all is what a grid sampled from clutter decodes to
    // when its codewords happen to correct into a terminator: no encoder writes one.
    if (r.bytes.empty() && r.saCount == 0) return false;
    *out = std::move(r);
    *hOut = h;
    *dimOut = dim;
    return true;
  };
  for (size_t di = 0; di < dims.size(); ++di) {
    const int dim = dims[di];
    Fit used = Fit::Alignment;
    const Homography h = LocateSymbol(view, f, dim, Fit::Alignment, &used);
    if (attempt(h, dim, 0, 0)) return true;
    if (di == 0 || dim == versionDim) {
      // A curved or unevenly stretched symbol: corrections from all its alignment
      // patterns. Then a blurred picture, then sampling points a little off the
      // module centres, for a slightly misplaced fit.
      if (dim >= 25) {
        const AlignmentMesh mesh = RefineByAlignment(view, h, dim);
        if (mesh.found && attempt(h, dim, 0, 0, 0, &mesh)) return true;
      }
      if (attempt(h, dim, 0, 0, 0.6) || attempt(h, dim, 0.2, 0.2) || attempt(h, dim, -0.2, -0.2))
        return true;
    }
    // The finder-only maps that the first round did not use.
    if (skewed && used != Fit::Perspective &&
        attempt(LocateSymbol(view, f, dim, Fit::Perspective), dim, 0, 0))
      return true;
    if (used != Fit::Affine && attempt(LocateSymbol(view, f, dim, Fit::Affine), dim, 0, 0))
      return true;
    if (*budget <= 0 || left <= 0) break;
  }
  return false;
}

// Reading order: rows of symbols whose vertical ranges overlap, top to bottom; each
// row left to right.
std::vector<SymbolResult> InReadingOrder(std::vector<Found> found) {
  std::stable_sort(found.begin(), found.end(),
                   [](const Found& a, const Found& b) { return a.top < b.top; });
  std::vector<SymbolResult> out;
  size_t i = 0;
  while (i < found.size()) {
    size_t j = i + 1;
    double bottom = found[i].bottom;
    while (j < found.size() && found[j].top < bottom) {
      bottom = std::max(bottom, found[j].bottom);
      ++j;
    }
    std::stable_sort(found.begin() + i, found.begin() + j,
                     [](const Found& a, const Found& b) { return a.result.cx < b.result.cx; });
    for (size_t k = i; k < j; ++k) out.push_back(found[k].result);
    i = j;
  }
  return out;
}

}  // namespace

std::vector<SymbolResult> DecodeImage(const GreyImage& img, CharsetConverter conv,
                                      const DecodeLimits& limits) {
  if (img.width <= 0 || img.height <= 0 || limits.maxSymbols <= 0) return {};
  const long long pixels = static_cast<long long>(img.width) * img.height;
  if (pixels > limits.maxPixels || img.pixels.size() < static_cast<size_t>(pixels)) return {};

  std::vector<Found> found;
  int budget = kPictureBudget;
  const int side = std::max(img.width, img.height);
  std::vector<int> factors;
  if (side > kReduceAbove) factors.push_back((side + kReducedSide - 1) / kReducedSide);
  factors.push_back(1);

  for (size_t fi = 0; fi < factors.size(); ++fi) {
    const int f = factors[fi];
    GreyImage reduced;
    if (f > 1) reduced = Downscale(img, f);
    const GreyImage& work = f > 1 ? reduced : img;
    // A full-size pass after a reduced one is for small modules: the local threshold suffices.
    std::vector<Binariser> methods = {Binariser::Local, Binariser::Global, Binariser::LocalCoarse,
                                      Binariser::LocalFine, Binariser::LocalFinest};
    if (fi > 0) methods = {Binariser::Local};
    int darkConfirmations = 0;  // most scan rows through one dark finder so far
    bool darkTriple = false;    // a dark triple of good geometry
    bool fineClutter = false;   // the 4-pixel cells showed only poor triples
    const bool fullSizeNext = fi + 1 < factors.size();
    BinaryImage bin;  // each pass binarises into the storage of the one before
    for (Binariser method : methods) {
      const bool smallCells = method == Binariser::LocalFine || method == Binariser::LocalFinest;
      if (method == Binariser::LocalFine && fullSizeNext && found.empty()) continue;
      if (method == Binariser::LocalFinest &&
          (darkConfirmations < kSmallCellEvidence || fineClutter))
        continue;
      if (method == Binariser::LocalFine && darkConfirmations < kSmallCellEvidence && !darkTriple)
        continue;
      Binarise(work, method, &bin);
      // The small threshold cells are for camera pictures of printed symbols (shadow
      // edges, small far modules): dark on light only, which spares them the search
      // of the other polarity on pictures that hold no symbol.
      for (int inverted = 0; inverted < (smallCells ? 1 : 2); ++inverted) {
        DetectView view;
        view.grey = &work;
        view.bin = &bin;
        view.inverted = inverted != 0;
        const std::vector<FinderCandidate> finders = FindFinders(bin, view.inverted);
        const std::vector<FinderTriple> triples = GroupFinders(finders);
        if (!view.inverted) {
          for (const FinderCandidate& c : finders)
            darkConfirmations = std::max(darkConfirmations, c.count);
          darkTriple = darkTriple || (!triples.empty() && triples.front().score < kUnresolvedScore);
          if (method == Binariser::LocalFine)
            fineClutter = !triples.empty() && triples.front().score >= kUnresolvedScore;
        }
        std::vector<uint8_t> used(finders.size(), 0);
        std::vector<const FinderTriple*> failed;  // good triples that read nothing
        int tried = 0, readInPass = 0;
        for (const FinderTriple& t : triples) {
          if (used[t.tl] || used[t.tr] || used[t.bl]) continue;
          if (++tried > kTriplesPerPass + kTriplesPerSymbol * readInPass) break;
          // Once a symbol was read, further symbols of the same picture look alike;
          // triples far poorer in geometry are finder-like clutter.
          if (!found.empty() && t.score > kLaterTripleScore) continue;
          const FinderCorners fc{finders[t.tl], finders[t.tr], finders[t.bl]};
          const Point tl{fc.tl.x, fc.tl.y}, tr{fc.tr.x, fc.tr.y}, bl{fc.bl.x, fc.bl.y};
          // Finders inside a symbol already read belong to it (or are its data).
          bool inside = false;
          for (const Found& fd : found)
            for (Point p : {tl, tr, bl})
              if (InsideQuad(fd.corner, {p.x * f, p.y * f})) inside = true;
          if (inside) continue;
          if (budget <= 0) break;
          SymbolResult r;
          Homography h;
          int dim = 0;
          if (!TryTriple(view, fc, t.dim, conv, &budget, &r, &h, &dim)) {
            if (t.score < kUnresolvedScore) failed.push_back(&t);
            continue;
          }
          used[t.tl] = used[t.tr] = used[t.bl] = 1;
          Found fd;
          const Point c = h.Map(dim / 2.0, dim / 2.0);
          r.cx = c.x * f;
          r.cy = c.y * f;
          const Point corners[4] = {h.Map(0, 0), h.Map(dim, 0), h.Map(dim, dim), h.Map(0, dim)};
          fd.top = 1e18;
          fd.bottom = -1e18;
          for (int k = 0; k < 4; ++k) {
            fd.corner[k] = {corners[k].x * f, corners[k].y * f};
            fd.top = std::min(fd.top, fd.corner[k].y);
            fd.bottom = std::max(fd.bottom, fd.corner[k].y);
          }
          bool duplicate = false;
          for (const Found& e : found)
            if (SameSymbol(e, r, {r.cx, r.cy})) duplicate = true;
          if (duplicate) continue;
          fd.result = std::move(r);
          found.push_back(std::move(fd));
          ++readInPass;
          if (static_cast<int>(found.size()) >= limits.maxSymbols)
            return InReadingOrder(std::move(found));
        }
        // A failed triple with a finder outside every symbol read may be one more symbol.
        bool unresolved = false;
        for (const FinderTriple* t : failed)
          for (int k : {t->tl, t->tr, t->bl}) {
            bool inside = false;
            for (const Found& fd : found)
              inside = inside || InsideQuad(fd.corner, {finders[k].x * f, finders[k].y * f});
            unresolved = unresolved || !inside;
          }
        if (!found.empty() && !unresolved) return InReadingOrder(std::move(found));
        if (budget <= 0) return InReadingOrder(std::move(found));
      }
    }
    if (!found.empty()) break;
  }
  return InReadingOrder(std::move(found));
}

std::vector<SymbolResult> DecodeImageBgra(const uint8_t* bgra, int width, int height, int stride,
                                          CharsetConverter conv, const DecodeLimits& limits) {
  if (!bgra || width <= 0 || height <= 0) return {};
  if (static_cast<long long>(width) * height > limits.maxPixels ||
      stride < static_cast<long long>(width) * 4)
    return {};
  return DecodeImage(GreyFromBgra(bgra, width, height, stride), conv, limits);
}

}  // namespace dcd
