// Speed of the main program's styled save under Wine, and the preview's latency in the
// real program. The save: a 2,000-pixel picture of a version-10 symbol with the
// program's own logo and colours, as BMP and JPEG, then with module and background
// pictures, beside the pixel-by-pixel form (one GdipBitmapSetPixel call per pixel,
// GDI+'s scaling of the pictures and of the rendering to the chosen size). The latency:
// from a key typed into Tavenor.exe until the preview on the screen changes, 20 keys.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "ex_startup.h"
#include "main_program_driver.h"
#include "main_reference_render.h"
#include "qr_logo_store.h"
#include "qr_save.h"

namespace {

// A gradient picture file for the module and background pictures.
void WriteGradient(const std::string& path, int w, int h, uint32_t base) {
  Qr_Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.At(x, y) = base | uint32_t(x * 200 / w) << 16 | uint32_t(y * 200 / h) << 8;
  Qr_Bitmap bitmap(Qr_BitmapOf(image));
  maindriver::WriteBytes(path, Qr_EncodePicture(bitmap.Get(), Qr_FormatBmp));
}

// The save as its steps read, for comparison.
bool SaveByThePixel(Qr_EncoderLibrary& encoder, const Qr_SaveRequest& r) {
  const auto symbol = Qr_SymbolFromBmp(encoder.EncodeToBmp(r.payload, r.level));
  if (!symbol) return false;
  const int size = Qr_RenderSize(symbol->Width(), r.size);
  Qr_Bitmap rendered(
      Qr_BitmapOf(maintest::ReferenceRender(*symbol, size, r.decoration, r.logo, true)));
  Qr_Bitmap target(Qr_NewBitmap(r.size, r.size));
  {
    Ex_GdipOwned<GpGraphics> g;
    GdipGetImageGraphicsContext(target.Get(), g.Out());
    const Ex_RectF all{0, 0, float(r.size), float(r.size)};
    Ex_DrawImageRect(g.Get(), rendered.Get(), &all);
  }
  const bool bmp = r.path.size() > 4 && r.path.substr(r.path.size() - 4) == ".bmp";
  const auto bytes = Qr_EncodePicture(target.Get(), bmp ? Qr_FormatBmp : Qr_FormatJpeg);
  maindriver::WriteBytes(r.path, bytes);
  return !bytes.empty();
}

void BenchSave() {
  const std::string program = maindriver::BuildProgramFolder();
  Qr_EncoderLibrary encoder(program);
  Qr_LogoStore logo;
  logo.Load(program + "\\Resource\\Logo.png");
  const std::string folder = maindriver::TempFolder("bench_save");
  CreateDirectoryA(folder.c_str(), nullptr);
  WriteGradient(folder + "\\fore.bmp", 640, 480, 0xFF000020u);
  WriteGradient(folder + "\\back.bmp", 800, 800, 0xFF303030u);
  // A text of version 10 at level H (57 modules, 59 with the border).
  std::string text;
  for (int n = 60; n < 200 && text.empty(); ++n) {
    const auto s = Qr_SymbolFromBmp(encoder.EncodeToBmp(std::string(n, 'q'), 3));
    if (s && s->Width() == 59) text.assign(n, 'q');
  }
  struct Case {
    const char* what;
    const char* file;
    bool pictures;
  };
  const Case cases[] = {
      {"colours, BMP", "a.bmp", false},
      {"colours, JPEG", "a.jpg", false},
      {"pictures, BMP", "b.bmp", true},
      {"pictures, JPEG", "b.jpg", true},
  };
  std::printf(
      "styled 2000-pixel save, version 10, default logo (median ms; reach 500, 1000 with "
      "pictures)\n");
  std::printf("%-16s %10s %14s\n", "case", "ours", "pixel by pixel");
  for (const Case& c : cases) {
    Qr_SaveRequest r;
    r.path = folder + "\\" + c.file;
    r.size = 2000;
    r.payload = text;
    r.level = 3;
    r.decoration.foreColor = 0xFE203060u;
    r.decoration.backColor = 0xFEFFF4E0u;
    if (c.pictures) {
      r.decoration.forePicture = folder + "\\fore.bmp";
      r.decoration.backPicture = folder + "\\back.bmp";
    }
    std::vector<double> ours, theirs;
    for (int i = 0; i < 5; ++i) {
      const double start = Bench_NowMs();
      Qr_Bitmap copy(static_cast<GpBitmap*>(logo.Copy()));
      r.logo = copy.Get();
      Qr_SavePicture(encoder, r);
      ours.push_back(Bench_NowMs() - start);
    }
    for (int i = 0; i < 2; ++i) {
      const double start = Bench_NowMs();
      Qr_Bitmap copy(static_cast<GpBitmap*>(logo.Copy()));
      r.logo = copy.Get();
      SaveByThePixel(encoder, r);
      theirs.push_back(Bench_NowMs() - start);
    }
    std::printf("%-16s %10.0f %14.0f\n", c.what, Bench_Median(ours), Bench_Median(theirs));
  }
  maindriver::RemoveTree(folder);
}

void BenchLatency() {
  maindriver::Program p("bench_latency");
  if (!p.Start()) {
    std::printf("preview latency: the program did not start\n");
    return;
  }
  p.Click(maindriver::kTextEdit.x, maindriver::kTextEdit.y);
  std::vector<double> latencies;
  for (int key = 0; key < 20; ++key) {
    const std::vector<uint8_t> before = p.PreviewPixels();
    // Keys spread evenly over the 500 ms poll period, as a typing user's keys fall: each key
    // follows the last change seen, which follows a poll by about the same time, so waits
    // 100 ms apart put the keys 100 ms apart in the period. (Waits of 0, 137, 274, 411 and
    // 548 ms put them at 0, 137, 274, 411 and 48 ms after that moment: two of five keys
    // just after a poll, which gave a median of about 360 ms of waiting.)
    Sleep(50 + 100 * (key % 5));
    const double start = Bench_NowMs();
    PostMessageW(p.Window(), WM_CHAR, 'a' + key, 1);
    double latency = -1;
    while (Bench_NowMs() - start < 3000) {
      if (p.PreviewPixels() != before) {
        latency = Bench_NowMs() - start;
        break;
      }
      Sleep(2);
    }
    latencies.push_back(latency < 0 ? 3000 : latency);
  }
  p.Close(5000);
  std::printf(
      "preview latency, typed key to new picture, 20 keys (ms; reach median 400, worst 600): "
      "median %.0f, worst %.0f\n",
      Bench_Median(latencies), *std::max_element(latencies.begin(), latencies.end()));
}

}  // namespace

int main() {
  Ex_Startup();
  BenchSave();
  BenchLatency();
  return 0;
}
