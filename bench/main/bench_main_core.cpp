// The pixel work of a styled 2,000-pixel save of a version-10 symbol: modules in
// colours or from pictures, and the scaling of 2,001 to 2,000 pixels, beside the
// pixel-by-pixel form (one write per block pixel at a computed position).
#include <benchmark/benchmark.h>

#include <string>

#include "main_test_util.h"
#include "qr_resize.h"
#include "qr_styled.h"
#include "qr_symbol.h"

namespace {

constexpr int kTarget = 2000;

// Built on the first call and then shared. Each benchmark reaches it before its timed loop,
// through RenderSize or directly, so the encoding is never part of a figure.
const Qr_Image& Symbol() {
  static const Qr_Image s = maintest::CroppedSymbol(std::string(100, 'a'), 3, 10);
  return s;
}

int RenderSize() { return Qr_RenderSize(Symbol().Width(), kTarget); }

void BM_ModulesBlocks(benchmark::State& state) {
  const int size = RenderSize();
  Qr_Image canvas(size, size);
  for (auto _ : state) {
    Qr_RenderModules(Symbol().View(), Qr_ModuleStyle(), canvas.Canvas());
    // Makes the compiler treat the pixels as used, so the rendering cannot be dropped as dead
    // work.
    benchmark::DoNotOptimize(canvas.Pixels().data());
  }
}

void BM_ModulesPixelByPixel(benchmark::State& state) {
  const Qr_Image& symbol = Symbol();
  const int size = RenderSize(), w = symbol.Width();
  Qr_Image canvas(size, size);
  // The scale can have a fraction, while each block is k whole pixels wide. If s were 35.5, k
  // would be 35: module 1 covers pixels 35 to 69 and module 2 starts at 71.
  const float s = static_cast<float>(size) / w;
  const int k = static_cast<int>(s);
  for (auto _ : state) {
    for (int x = 0; x <= w; ++x)
      for (int y = 0; y <= w; ++y) {
        // The loops run one past the last module; this has to come before At, which would
        // otherwise read outside the symbol.
        if (x == w || y == w) continue;
        const bool light = symbol.At(x, y) == Qr_LightModule;
        for (int kx = 1; kx <= k; ++kx)
          for (int ky = 1; ky <= k; ++ky) {
            const int px = static_cast<int>(x * s + kx - 1), py = static_cast<int>(y * s + ky - 1);
            if (px < size && py < size)
              canvas.At(px, py) = light ? Qr_DefaultBackColor : Qr_DefaultForeColor;
          }
      }
    benchmark::DoNotOptimize(canvas.Pixels().data());
  }
}

// Module and background pictures of 640 pixels, scaled to the rendering size first.
void BM_ModulesFromPictures(benchmark::State& state) {
  const int size = RenderSize();
  const Qr_Image fore = maintest::RandomPicture(640, 640, 1),
                 back = maintest::RandomPicture(640, 640, 2);
  Qr_Image foreScaled(size, size), backScaled(size, size), canvas(size, size);
  for (auto _ : state) {
    Qr_ResizeBilinear(fore.View(), foreScaled.Canvas());
    Qr_ResizeBilinear(back.View(), backScaled.Canvas());
    // The style refers to the scaled images by view, so they must outlive the rendering call.
    Qr_ModuleStyle style;
    style.forePicture = foreScaled.View();
    style.backPicture = backScaled.View();
    Qr_RenderModules(Symbol().View(), style, canvas.Canvas());
    benchmark::DoNotOptimize(canvas.Pixels().data());
  }
}

void BM_ScaleToTarget(benchmark::State& state) {
  const int size = RenderSize();
  Qr_Image canvas(size, size), out(kTarget, kTarget);
  // Rendered once, before the loop, so the figure holds the scaling alone.
  Qr_RenderModules(Symbol().View(), Qr_ModuleStyle(), canvas.Canvas());
  for (auto _ : state) {
    Qr_ResizeBilinear(canvas.View(), out.Canvas());
    benchmark::DoNotOptimize(out.Pixels().data());
  }
}

BENCHMARK(BM_ModulesBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModulesPixelByPixel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModulesFromPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleToTarget)->Unit(benchmark::kMillisecond);

}  // namespace

// Expands to main, so it has to stand outside the unnamed namespace. The BENCHMARK lines above
// register during static initialisation, before main runs.
BENCHMARK_MAIN();
