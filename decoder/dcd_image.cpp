// Grey conversion, downscaling and binarisation for the symbol detector.
#include "dcd_image.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "dcd_rows.h"

namespace dcd {

GreyImage GreyFromBgra(const uint8_t* bgra, int width, int height, int stride) {
  GreyImage g;
  if (!bgra || width <= 0 || height <= 0 || stride < width * 4) return g;
  g.width = width;
  g.height = height;
  g.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    GreyRow(bgra + static_cast<size_t>(y) * stride, &g.pixels[static_cast<size_t>(y) * width],
            width);
  return g;
}

namespace {

// Rounded means of blocks: (sum + count / 2) / count through a multiply, as a division
// per output pixel costs more than the rest of its work. With m = ceil(2^40 / count),
// (x * m) >> 40 is exact for every x below 2^40 / count (the error m * count - 2^40 is
// below count, and x * count stays below 2^40): here x is below 256 * count, which
// holds for counts up to 2^16; larger counts divide.
class BlockMean {
 public:
  explicit BlockMean(uint32_t count)
      : count_(count), m_(count <= kMost ? ((uint64_t{1} << kShift) + count - 1) / count : 0) {}
  uint8_t operator()(uint32_t sum) const {
    const uint32_t x = sum + count_ / 2;
    return static_cast<uint8_t>(m_ ? (x * m_) >> kShift : x / count_);
  }

 private:
  static constexpr int kShift = 40;
  static constexpr uint32_t kMost = 1u << 16;
  uint32_t count_;
  uint64_t m_;
};

// The same in 32 bits for blocks of up to 181 pixels: with m = ceil(2^23 / count) the
// error argument above holds (256 * 181^2 < 2^23), and x * m stays below 2^32.
class SmallBlockMean {
 public:
  explicit SmallBlockMean(uint32_t count)
      : half_(count / 2), m_(((uint32_t{1} << kShift) + count - 1) / count) {}
  uint8_t operator()(uint32_t sum) const {
    return static_cast<uint8_t>(((sum + half_) * m_) >> kShift);
  }

 private:
  static constexpr int kShift = 23;
  uint32_t half_, m_;
};

// Means of the whole blocks of one band, `Factor` columns of sums each (unrolled for the
// usual factors).
template <int Factor, class Sum, class Mean>
void BlockMeans(const Sum* column, int blocks, Mean mean, uint8_t* out) {
  for (int ox = 0; ox < blocks; ++ox, column += Factor) {
    uint32_t sum = 0;
    for (int k = 0; k < Factor; ++k) sum += column[k];
    out[ox] = mean(sum);
  }
}

// Column sums of each band of `factor` rows first (contiguous, vectorised; 16 bits
// suffice up to 257 rows), then the sums of `factor` columns of them; the last block
// of a band may be narrower.
template <class Sum>
void DownscaleInto(const GreyImage& img, int factor, GreyImage& out) {
  const int w = img.width;
  std::vector<Sum> column(w);
  const int whole = w / factor, rest = w - whole * factor;
  for (int oy = 0; oy < out.height; ++oy) {
    const int y0 = oy * factor, y1 = std::min(img.height, y0 + factor);
    Sum* __restrict sums = column.data();
    const uint8_t* __restrict first = &img.pixels[static_cast<size_t>(y0) * w];
    for (int x = 0; x < w; ++x) sums[x] = first[x];
    for (int y = y0 + 1; y < y1; ++y) {
      const uint8_t* __restrict row = &img.pixels[static_cast<size_t>(y) * w];
      for (int x = 0; x < w; ++x) sums[x] = static_cast<Sum>(sums[x] + row[x]);
    }
    uint8_t* o = &out.pixels[static_cast<size_t>(oy) * out.width];
    const int rows = y1 - y0;
    const uint32_t count = static_cast<uint32_t>(factor * rows);
    const BlockMean mean(count);
    // The usual factors make blocks of 16 pixels at most.
    switch (factor) {
      case 2:
        BlockMeans<2>(sums, whole, SmallBlockMean(count), o);
        break;
      case 3:
        BlockMeans<3>(sums, whole, SmallBlockMean(count), o);
        break;
      case 4:
        BlockMeans<4>(sums, whole, SmallBlockMean(count), o);
        break;
      default:
        for (int ox = 0; ox < whole; ++ox) {
          uint32_t sum = 0;
          for (int x = ox * factor, x1 = x + factor; x < x1; ++x) sum += sums[x];
          o[ox] = mean(sum);
        }
    }
    if (rest > 0) {
      uint32_t sum = 0;
      for (int x = whole * factor; x < w; ++x) sum += sums[x];
      o[whole] = BlockMean(static_cast<uint32_t>(rest * rows))(sum);
    }
  }
}

}  // namespace

GreyImage Downscale(const GreyImage& img, int factor) {
  if (factor <= 1) return img;
  GreyImage out;
  out.width = (img.width + factor - 1) / factor;
  out.height = (img.height + factor - 1) / factor;
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  if (factor <= 65535 / 255)
    DownscaleInto<uint16_t>(img, factor, out);
  else
    DownscaleInto<uint32_t>(img, factor, out);
  return out;
}

namespace {

// Where pixel p lies between cell centres: the two cells and the weight of the
// second in 1/256 (fixed point of (p + 0.5) / cell - 0.5).
inline void SplitCell(int p, int cell, int cells, int* c0, int* c1, int* w) {
  const int f = (2 * p + 1) * 128 / cell - 128;
  const int i = f >> 8;  // floor
  *w = f - i * 256;
  *c0 = std::min(cells - 1, std::max(0, i));
  *c1 = std::min(cells - 1, std::max(0, i + 1));
}

// Working arrays written in full before they are read.
template <class T>
using Scratch = std::vector<T, UninitialisedAllocator<T>>;

// SplitCell and the holding cell of each of n pixels along one axis.
std::vector<BinaryImage::Place> Places(int n, int cell, int cells) {
  std::vector<BinaryImage::Place> out(n);
  for (int p = 0; p < n; ++p) {
    BinaryImage::Place& q = out[p];
    SplitCell(p, cell, cells, &q.first, &q.second, &q.weight);
    q.holder = std::min(cells - 1, p / cell);
  }
  return out;
}

// floor(x / n) for the small sums and counts of the threshold cells, through a multiply
// (a division per cell costs more than the rest of the cell's work): with
// m = ceil(2^20 / n), (x * m) >> 20 is exact and fits 32 bits for every x below
// 256 * n, n up to 25 (checked for all of them); here x is a sum of n values of 255 at
// most, plus n / 2. 32-bit products let the per-cell loops run in vector registers.
class SmallDivide {
 public:
  static constexpr int kShift = 20;
  SmallDivide() {
    for (uint32_t n = 1; n <= kMost; ++n) m_[n] = ((uint32_t{1} << kShift) + n - 1) / n;
  }
  uint32_t Multiplier(uint32_t n) const { return m_[n]; }
  uint32_t operator()(uint32_t x, uint32_t n) const { return (x * m_[n]) >> kShift; }

 private:
  static constexpr uint32_t kMost = 25;
  uint32_t m_[kMost + 1] = {};
};

// Four partial histograms, one per pixel of each group of four: runs of equal pixels
// (flat backgrounds) would otherwise wait on the previous increment of the same bin.
void Histogram(const GreyImage& img, uint32_t hist[256]) {
  uint32_t part[4][256] = {};
  const uint8_t* p = img.pixels.data();
  const size_t n = img.pixels.size(), whole = n & ~size_t{3};
  for (size_t i = 0; i < whole; i += 4) {
    ++part[0][p[i]];
    ++part[1][p[i + 1]];
    ++part[2][p[i + 2]];
    ++part[3][p[i + 3]];
  }
  for (size_t i = whole; i < n; ++i) ++part[0][p[i]];
  for (int v = 0; v < 256; ++v) hist[v] = part[0][v] + part[1][v] + part[2][v] + part[3][v];
}

// Into b, reusing its storage; every field is set.
void GlobalBinary(const GreyImage& img, BinaryImage& b) {
  b.width = img.width;
  b.height = img.height;
  b.cell = b.cellsX = b.cellsY = 1;
  b.columns.clear();
  b.rows.clear();
  uint32_t hist[256];
  Histogram(img, hist);
  int contrast = 0;
  int t = OtsuThreshold(hist, &contrast);
  b.threshold.assign(1, static_cast<uint8_t>(t));
  b.contrast.assign(1, static_cast<uint8_t>(std::min(255, contrast)));
  b.dark.resize(img.pixels.size());
  Below(img.pixels.data(), t, b.dark.data(), img.pixels.size());
}

// Halves n column extremes `times` times, each time to the extremes of pairs (the last
// column alone when n is odd); the rows lo and hi and the scratch rows take turns.
// Returns the count left and where it lies.
int HalveExtremes(uint8_t* lo, uint8_t* hi, int n, int times, uint8_t* scratchLo,
                  uint8_t* scratchHi, const uint8_t** outLo, const uint8_t** outHi) {
  uint8_t *fromLo = lo, *fromHi = hi, *toLo = scratchLo, *toHi = scratchHi;
  for (; times > 0; --times) {
    const int pairs = n / 2;
    const uint8_t *l = fromLo, *h = fromHi;
    uint8_t *sl = toLo, *sh = toHi;
    HalveRow(l, h, sl, sh, n);
    if (n & 1) {
      sl[pairs] = l[n - 1];
      sh[pairs] = h[n - 1];
    }
    n = pairs + (n & 1);
    std::swap(fromLo, toLo);
    std::swap(fromHi, toHi);
  }
  *outLo = fromLo;
  *outHi = fromHi;
  return n;
}

// Into b like GlobalBinary.
void LocalBinary(const GreyImage& img, int cell, int minContrast, BinaryImage& b) {
  b.width = img.width;
  b.height = img.height;
  b.cell = cell;
  const int cx = b.cellsX = (img.width + cell - 1) / cell;
  const int cy = b.cellsY = (img.height + cell - 1) / cell;
  const size_t cells = static_cast<size_t>(cx) * cy;
  Scratch<uint8_t> mn(cells), mx(cells);
  {
    // Column extremes over the rows of one cell row (contiguous, vectorised), then
    // reduced per cell once per cell row by halving the row again and again.
    const int w = img.width;
    // Cells of 2^k pixels, or of 3 * 2^k: those take the extremes of 2^k columns in threes.
    const bool threes = cell % 3 == 0;
    int halvings = 0;
    for (int g = threes ? cell / 3 : cell; g > 1; g /= 2) ++halvings;
    std::vector<uint8_t> colMin(w), colMax(w), halfMin((w + 1) / 2), halfMax((w + 1) / 2);
    for (int j = 0; j < cy; ++j) {
      uint8_t* __restrict lo = colMin.data();
      uint8_t* __restrict hi = colMax.data();
      const int y0 = j * cell, y1 = std::min(img.height, y0 + cell);
      const uint8_t* first = &img.pixels[static_cast<size_t>(y0) * w];
      std::copy(first, first + w, lo);
      std::copy(first, first + w, hi);
      for (int y = y0 + 1; y < y1; ++y)
        ExtremesRow(&img.pixels[static_cast<size_t>(y) * w], lo, hi, w);
      uint8_t* cellMin = &mn[static_cast<size_t>(j) * cx];
      uint8_t* cellMax = &mx[static_cast<size_t>(j) * cx];
      const uint8_t *l, *h;
      const int n = HalveExtremes(lo, hi, w, halvings, halfMin.data(), halfMax.data(), &l, &h);
      if (threes) {
        for (int c = 0; c < cx; ++c) {
          uint8_t a = 255, z = 0;
          for (int k = 3 * c, k1 = std::min(n, k + 3); k < k1; ++k) {
            a = std::min(a, l[k]);
            z = std::max(z, h[k]);
          }
          cellMin[c] = a;
          cellMax[c] = z;
        }
      } else {
        std::copy(l, l + cx, cellMin);
        std::copy(h, h + cx, cellMax);
      }
    }
  }
  // Sums of the cell minima and maxima over the 5 x 5 neighbourhoods (clipped at the
  // edges): sums of five along each row, then a window of five such rows carried
  // down the picture (every inner loop runs along a row).
  Scratch<uint16_t> rowMn(cells), rowMx(cells);
  std::vector<uint8_t> across5(cx);  // cells in each row's window
  for (int i = 0; i < cx; ++i)
    across5[i] = static_cast<uint8_t>(std::min(cx, i + 3) - std::max(0, i - 2));
  for (int j = 0; j < cy; ++j) {
    const uint8_t* __restrict a = &mn[static_cast<size_t>(j) * cx];
    const uint8_t* __restrict c = &mx[static_cast<size_t>(j) * cx];
    uint16_t* __restrict rn = &rowMn[static_cast<size_t>(j) * cx];
    uint16_t* __restrict rx = &rowMx[static_cast<size_t>(j) * cx];
    // Whole windows (a loop the compiler vectorises), then the clipped ones at the ends.
    for (int i = 2; i + 2 < cx; ++i) {
      rn[i] = static_cast<uint16_t>(a[i - 2] + a[i - 1] + a[i] + a[i + 1] + a[i + 2]);
      rx[i] = static_cast<uint16_t>(c[i - 2] + c[i - 1] + c[i] + c[i + 1] + c[i + 2]);
    }
    auto clipped = [&](int i) {
      uint16_t sn = 0, sx = 0;
      for (int k = std::max(0, i - 2), k1 = std::min(cx, i + 3); k < k1; ++k) {
        sn = static_cast<uint16_t>(sn + a[k]);
        sx = static_cast<uint16_t>(sx + c[k]);
      }
      rn[i] = sn;
      rx[i] = sx;
    };
    for (int i = 0; i < std::min(cx, 2); ++i) clipped(i);
    for (int i = std::max(2, cx - 2); i < cx; ++i) clipped(i);
  }
  static const SmallDivide divide;
  // Thresholds of cells with contrast; -1 marks a flat cell.
  Scratch<int16_t> t(cells);  // written in full below
  std::vector<uint8_t> con(cells, 0);
  size_t withContrast = 0;
  {
    // The divisor's multiplier for each column, per count of rows in the window.
    std::vector<uint32_t> rowMul(static_cast<size_t>(6) * cx);
    for (uint32_t rows = 1; rows <= 5; ++rows)
      for (int i = 0; i < cx; ++i) rowMul[rows * cx + i] = divide.Multiplier(rows * across5[i]);
    std::vector<uint16_t> winMn(cx, 0), winMx(cx, 0);
    auto add = [&](int row, int sign) {
      const uint16_t* rn = &rowMn[static_cast<size_t>(row) * cx];
      const uint16_t* rx = &rowMx[static_cast<size_t>(row) * cx];
      for (int i = 0; i < cx; ++i) {
        winMn[i] = static_cast<uint16_t>(winMn[i] + sign * rn[i]);
        winMx[i] = static_cast<uint16_t>(winMx[i] + sign * rx[i]);
      }
    };
    for (int j = 0; j < std::min(cy, 2); ++j) add(j, 1);
    for (int j = 0; j < cy; ++j) {
      if (j + 2 < cy) add(j + 2, 1);
      if (j - 3 >= 0) add(j - 3, -1);
      const uint32_t rows = static_cast<uint32_t>(std::min(cy, j + 3) - std::max(0, j - 2));
      int16_t* tr = &t[static_cast<size_t>(j) * cx];
      uint8_t* cr = &con[static_cast<size_t>(j) * cx];
      const uint32_t* mul = &rowMul[static_cast<size_t>(rows) * cx];
      const uint16_t* wn = winMn.data();
      const uint16_t* wx = winMx.data();
      size_t here = 0;
      for (int i = 0; i < cx; ++i) {
        const int lo = static_cast<int>((wn[i] * mul[i]) >> SmallDivide::kShift),
                  hi = static_cast<int>((wx[i] * mul[i]) >> SmallDivide::kShift);
        const bool enough = hi - lo >= minContrast;
        tr[i] = static_cast<int16_t>(enough ? (lo + hi + 1) / 2 : -1);
        cr[i] = static_cast<uint8_t>(enough ? hi - lo : 0);
        here += enough;
      }
      withContrast += here;
    }
  }
  if (withContrast == 0) return GlobalBinary(img, b);
  // Flat cells take the threshold of the nearest cell with contrast (breadth first,
  // from the cells with contrast in row order). A cell with contrast and no flat
  // neighbour would hand nothing on, so only the others start in the queue; every
  // cell enters it at most once, and a vector read from the front serves as the
  // queue. Entries hold a cell's column and row, j << 32 | i.
  if (withContrast < cells) {
    // Seeds have a flat neighbour each, and a flat cell neighbours four seeds at most.
    const size_t flat = cells - withContrast;
    std::unique_ptr<uint64_t[]> queue(new uint64_t[flat + std::min(withContrast, 4 * flat)]);
    size_t tail = 0;
    for (int j = 0; j < cy; ++j)
      for (int i = 0; i < cx; ++i) {
        const size_t k = static_cast<size_t>(j) * cx + i;
        if (t[k] < 0) continue;
        if ((i > 0 && t[k - 1] < 0) || (i + 1 < cx && t[k + 1] < 0) || (j > 0 && t[k - cx] < 0) ||
            (j + 1 < cy && t[k + cx] < 0))
          queue[tail++] = static_cast<uint64_t>(j) << 32 | static_cast<uint32_t>(i);
      }
    for (size_t head = 0; head < tail; ++head) {
      const int i = static_cast<int>(queue[head] & 0xffffffffu),
                j = static_cast<int>(queue[head] >> 32);
      const size_t k = static_cast<size_t>(j) * cx + i;
      const int16_t tk = t[k];
      const uint8_t ck = con[k];
      // Left, right, up, down.
      auto visit = [&](size_t nk, int ni, int nj) {
        if (t[nk] >= 0) return;
        t[nk] = tk;
        con[nk] = ck;
        queue[tail++] = static_cast<uint64_t>(nj) << 32 | static_cast<uint32_t>(ni);
      };
      if (i > 0) visit(k - 1, i - 1, j);
      if (i + 1 < cx) visit(k + 1, i + 1, j);
      if (j > 0) visit(k - cx, i, j - 1);
      if (j + 1 < cy) visit(k + cx, i, j + 1);
    }
  }
  // Smooth over 3 x 3 cells so that neighbouring thresholds do not jump: sums of
  // three along each row first, then of three such sums down the columns.
  b.threshold.resize(cells);
  b.contrast = std::move(con);
  Scratch<uint16_t> rowSum(cells);
  std::vector<uint8_t> rowCount(cx);
  for (int i = 0; i < cx; ++i) rowCount[i] = static_cast<uint8_t>(1 + (i > 0) + (i + 1 < cx));
  for (int j = 0; j < cy; ++j) {
    const int16_t* __restrict tr = &t[static_cast<size_t>(j) * cx];
    uint16_t* __restrict rs = &rowSum[static_cast<size_t>(j) * cx];
    for (int i = 1; i + 1 < cx; ++i) rs[i] = static_cast<uint16_t>(tr[i - 1] + tr[i] + tr[i + 1]);
    rs[0] = static_cast<uint16_t>(tr[0] + (cx > 1 ? tr[1] : 0));
    if (cx > 1) rs[cx - 1] = static_cast<uint16_t>(tr[cx - 2] + tr[cx - 1]);
  }
  for (int j = 0; j < cy; ++j) {
    const uint32_t rows = 1 + (j > 0) + (j + 1 < cy);
    const uint16_t* rs = &rowSum[static_cast<size_t>(j) * cx];
    const uint16_t* up = j > 0 ? rs - cx : nullptr;
    const uint16_t* down = j + 1 < cy ? rs + cx : nullptr;
    uint8_t* out = &b.threshold[static_cast<size_t>(j) * cx];
    for (int i = 0; i < cx; ++i) {
      const uint32_t sum = rs[i] + (up ? up[i] : 0) + (down ? down[i] : 0);
      const uint32_t n = rows * rowCount[i];
      out[i] = static_cast<uint8_t>(divide(sum + n / 2, n));
    }
  }
  // Per pixel: bilinear threshold between cell centres, in fixed point (8 bits of
  // fraction per axis). Every cell row is first interpolated along x to full width;
  // each pixel row then blends two of those rows.
  b.dark.resize(img.pixels.size());
  // Along x the pixels between the same two cell centres form runs: per run and cell
  // row one base and one slope, per pixel a multiply-add. Pixel rows go down the
  // picture, so two interpolated cell rows at a time suffice: cell row j in slot j % 2,
  // made when a pixel row first needs it (the two rows stay in the cache).
  struct Run {
    int begin, end, a, b;
  };
  std::vector<Run> runs;
  std::vector<int16_t> colW(img.width);
  b.columns = Places(img.width, cell, cx);
  b.rows = Places(img.height, cell, cy);
  for (int x = 0; x < img.width; ++x) {
    const BinaryImage::Place& p = b.columns[x];
    colW[x] = static_cast<int16_t>(p.weight);
    if (runs.empty() || runs.back().a != p.first || runs.back().b != p.second)
      runs.push_back({x, x + 1, p.first, p.second});
    else
      runs.back().end = x + 1;
  }
  std::vector<int16_t> across(static_cast<size_t>(2) * img.width);
  int held[2] = {-1, -1};
  auto acrossRow = [&](int j) {
    int16_t* __restrict out = &across[static_cast<size_t>(j & 1) * img.width];
    if (held[j & 1] == j) return out;
    held[j & 1] = j;
    const uint8_t* t = &b.threshold[static_cast<size_t>(j) * cx];
    const int16_t* __restrict weight = colW.data();
    // t[a] * (256 - w) + t[b] * w, less the bias, in 16-bit arithmetic (the result fits).
    for (const Run& r : runs) {
      const int16_t base = static_cast<int16_t>(t[r.a] * 256 - kRowBias),
                    slope = static_cast<int16_t>(t[r.b] - t[r.a]);
      for (int x = r.begin; x < r.end; ++x) out[x] = static_cast<int16_t>(base + slope * weight[x]);
    }
    return out;
  };
  for (int y = 0; y < img.height; ++y) {
    const BinaryImage::Place& p = b.rows[y];
    const int16_t* a0 = acrossRow(p.first);
    const int16_t* a1 = acrossRow(p.second);
    DarkRow(a0, a1, p.weight, &img.pixels[static_cast<size_t>(y) * img.width],
            &b.dark[static_cast<size_t>(y) * img.width], img.width);
  }
}

}  // namespace

int BinaryImage::Threshold(int x, int y) const {
  return LevelsInside(std::clamp(x, 0, width - 1), std::clamp(y, 0, height - 1)).threshold;
}

int BinaryImage::Contrast(int x, int y) const {
  return LevelsInside(std::clamp(x, 0, width - 1), std::clamp(y, 0, height - 1)).contrast;
}

int OtsuThreshold(const uint32_t hist[256], int* contrast) {
  double total = 0, sumAll = 0;
  for (int i = 0; i < 256; ++i) {
    total += hist[i];
    sumAll += static_cast<double>(i) * hist[i];
  }
  int best = 128;
  double bestVar = -1, bestM0 = 0, bestM1 = 255;
  double w0 = 0, sum0 = 0;
  for (int t = 0; t < 255; ++t) {
    w0 += hist[t];
    sum0 += static_cast<double>(t) * hist[t];
    double w1 = total - w0;
    if (w0 <= 0 || w1 <= 0) continue;
    double m0 = sum0 / w0, m1 = (sumAll - sum0) / w1;
    double var = w0 * w1 * (m0 - m1) * (m0 - m1);
    if (var > bestVar) {
      bestVar = var;
      best = t + 1;  // pixels below best are dark
      bestM0 = m0;
      bestM1 = m1;
    }
  }
  if (contrast) *contrast = static_cast<int>(bestM1 - bestM0);
  return best;
}

void Binarise(const GreyImage& img, Binariser method, BinaryImage* out) {
  switch (method) {
    case Binariser::Local:
      return LocalBinary(img, 8, 20, *out);
    case Binariser::LocalCoarse:
      return LocalBinary(img, 24, 12, *out);
    case Binariser::LocalFine:
      return LocalBinary(img, 4, 20, *out);
    case Binariser::LocalFinest:
      return LocalBinary(img, 2, 20, *out);
    case Binariser::Global:
      break;
  }
  GlobalBinary(img, *out);
}

BinaryImage Binarise(const GreyImage& img, Binariser method) {
  BinaryImage b;
  Binarise(img, method, &b);
  return b;
}

}  // namespace dcd
