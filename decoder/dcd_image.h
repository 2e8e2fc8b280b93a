// Picture preparation for symbol detection: grey conversion, downscaling and
// binarisation (a local threshold surface and a global one).
#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "dcd_core.h"

namespace dcd {

// Grey from 32-bit B,G,R,A pixels (alpha not premultiplied); transparent pixels are
// composed over white, so a symbol on a transparent background reads as on paper.
// An empty image for impossible arguments.
GreyImage GreyFromBgra(const uint8_t* bgra, int width, int height, int stride);

// Averages factor x factor blocks (factor >= 1; partial blocks at the edges count
// what they hold).
GreyImage Downscale(const GreyImage& img, int factor);

// A vector allocator that leaves new elements uninitialised, for buffers written in
// full right after they are sized (clearing a picture-sized buffer first costs a pass
// over memory).
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <class U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// A binarised picture with the threshold it was made with, so that the sampler can
// tell how far a pixel lies from it.
struct BinaryImage {
  int width = 0, height = 0;
  std::vector<uint8_t, UninitialisedAllocator<uint8_t>> dark;  // 1 where below the threshold
  // Threshold surface: one value per cell of cell x cell pixels, interpolated
  // bilinearly between cell centres (a single cell for a global threshold).
  int cell = 1, cellsX = 1, cellsY = 1;
  std::vector<uint8_t> threshold;
  std::vector<uint8_t> contrast;  // per cell: local difference of light and dark
  // Per column and per row of a local threshold: the two cells whose centres it lies
  // between, the weight of the second in 1/256 and the cell that holds it (the surface
  // at a pixel then costs no division).
  struct Place {
    int first, second, weight, holder;
  };
  std::vector<Place> columns, rows;
  // The surface at pixel (x, y), exactly as the binarisation used it, and the contrast
  // of the cell holding it (pixels outside take the nearest edge pixel's).
  int Threshold(int x, int y) const;
  int Contrast(int x, int y) const;
  // Both at a pixel inside the picture, in one lookup of its cells (the sampler asks
  // for the two at every module).
  struct Levels {
    int threshold, contrast;
  };
  Levels LevelsInside(int x, int y) const {
    if (cellsX == 1 && cellsY == 1) return {threshold[0], contrast[0]};
    const Place& px = columns[static_cast<size_t>(x)];
    const Place& py = rows[static_cast<size_t>(y)];
    const uint8_t* t0 = &threshold[static_cast<size_t>(py.first) * cellsX];
    const uint8_t* t1 = &threshold[static_cast<size_t>(py.second) * cellsX];
    const int wx = px.weight, wy = py.weight;
    const int a = t0[px.first] * (256 - wy) + t1[px.first] * wy,
              b = t0[px.second] * (256 - wy) + t1[px.second] * wy;
    return {(a * (256 - wx) + b * wx + 32768) >> 16,
            contrast[static_cast<size_t>(py.holder) * cellsX + px.holder]};
  }
  bool At(int x, int y) const { return dark[static_cast<size_t>(y) * width + x] != 0; }
};

enum class Binariser { Local, LocalCoarse, LocalFine, LocalFinest, Global };

// Local: thresholds from the light and dark levels of the neighbourhood of every
// cell, carried into flat regions from their surroundings (so the inside of a large
// dark module stays dark); LocalCoarse over larger cells; LocalFine over small cells
// (small, blurred modules at the far side of a steep photo); LocalFinest over cells
// so small that the threshold follows the edge of a shadow within a module or two.
// Global: one threshold for the whole picture (Otsu).
BinaryImage Binarise(const GreyImage& img, Binariser method);
// The same into *out, reusing its storage: a picture's passes binarise the same pixels
// again and again, and a large picture's binary image need not be allocated (and
// cleared) anew for each.
void Binarise(const GreyImage& img, Binariser method, BinaryImage* out);

// Otsu's threshold of a histogram of 256 bins; *contrast receives the difference of
// the two class means.
int OtsuThreshold(const uint32_t hist[256], int* contrast);

}  // namespace dcd
