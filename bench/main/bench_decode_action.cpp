// The decode tab's action on the real main window (in-process, under Wine): from
// the click on "解码[&E]" to the report in the result box, for a local 2,000-pixel
// styled save (BMP and JPEG, with the default logo) and for a phone-photo-sized
// JPEG (3,000 x 4,000 pixels, the symbol on a textured background). Aims: 1 s for
// the save, 2 s for the photo.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "demo_support.h"
#include "ex_edit.h"
#include "ex_startup.h"
#include "main_globals.h"
#include "main_startup.h"
#include "qr_encoder_library.h"
#include "qr_picture.h"
#include "qr_render.h"

namespace {

std::string BoxText(ControlHandle box) {
  char* t = Ex_Edit::SetText(box, EX_NONE, 0);
  const std::string s = t ? t : "";
  Ex_FreeText(t);
  return s;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// The symbol drawn at about a third of the width onto a 3,000 x 4,000 picture of
// smooth shading and grain, as a phone photo of a printed code looks.
Qr_Image PhonePhoto(const Qr_Image& symbol) {
  const int w = 3000, h = 4000;
  Qr_Image photo(w, h);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> grain(-12, 12);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int base = 120 + (x * 60) / w + (y * 50) / h;
      const int v = std::clamp(base + grain(rng), 0, 255);
      photo.At(x, y) =
          0xFF000000u | (v << 16) | ((v - 10 < 0 ? 0 : v - 10) << 8) | (v - 20 < 0 ? 0 : v - 20);
    }
  }
  const int cell = 1100 / symbol.Width();
  const int ox = 950, oy = 1400;
  for (int y = 0; y < symbol.Width() * cell; ++y) {
    for (int x = 0; x < symbol.Width() * cell; ++x) {
      const bool dark = (symbol.At(x / cell, y / cell) & 0xFF) < 128;
      const int v = std::clamp((dark ? 40 : 225) + grain(rng), 0, 255);
      photo.At(ox + x, oy + y) = 0xFF000000u | (v << 16) | (v << 8) | v;
    }
  }
  return photo;
}

void Measure(const char* name, const std::string& path, double aimMs) {
  const ControlHandle pathBox = Ex_AddressOf(Main_DecodePathEdit);
  char* previous = Ex_Edit::SetText(pathBox, Ex_Given(path.c_str()), 0);
  Ex_FreeText(previous);
  std::vector<double> times;
  std::string report;
  for (int i = 0; i < 5; ++i) {
    const double start = Bench_NowMs();
    demo::Click(Main_WindowHandle, demo::CentreOf(Ex_AddressOf(Main_DecodeButton)));
    times.push_back(Bench_NowMs() - start);
    report = BoxText(Ex_AddressOf(Main_DecodeResultEdit));
    Bench_PumpFor(50);
  }
  std::sort(times.begin(), times.end());
  const bool read = report.find("Tavenor bench") != std::string::npos;
  std::printf("%-34s median %7.1f ms  max %7.1f ms  aim %5.0f ms  %s%s\n", name,
              Bench_Median(times), times.back(), aimMs, times.back() <= aimMs ? "ok" : "OVER",
              read ? "" : "  (NOT READ)");
}

}  // namespace

int main() {
  Main_CreateGlobals();
  Ex_Startup();
  OleInitialize(nullptr);
  if (!Main_OpenWindow()) return 1;
  Bench_PumpFor(700);
  const std::string folder = Main_ProgramFolder();
  Qr_EncoderLibrary encoder(folder);
  const std::vector<uint8_t> bmp =
      encoder.EncodeToBmp("Tavenor bench: https://tavenor.example/decode?id=0123456789", 2);
  const auto symbol = Qr_SymbolFromBmp(bmp);
  if (!symbol) return 1;
  Qr_Bitmap logo(Qr_BitmapFromFile(folder + "\\Resource\\Logo.png"));
  Qr_Bitmap saved(Qr_RenderForSave(*symbol, 2000, Qr_Decoration{}, logo.Get()));
  if (!saved) return 1;
  const std::string bmpPath = folder + "\\bench_save_2000.bmp";
  const std::string jpgPath = folder + "\\bench_save_2000.jpg";
  const std::string photoPath = folder + "\\bench_photo_3000x4000.jpg";
  WriteFile(bmpPath, Qr_EncodePicture(saved.Get(), Qr_FormatBmp));
  WriteFile(jpgPath, Qr_EncodePicture(saved.Get(), Qr_FormatJpeg));
  Qr_Bitmap photo(Qr_BitmapOf(PhonePhoto(*symbol)));
  WriteFile(photoPath, Qr_EncodePicture(photo.Get(), Qr_FormatJpeg));

  // The decode tab with the local source, by clicks.
  demo::Click(Main_WindowHandle, demo::CentreOf(Ex_AddressOf(Main_DecodeTabButton)));
  Bench_PumpFor(100);
  demo::Click(Main_WindowHandle, demo::CentreOf(Ex_AddressOf(Main_SourceLocalRadio)));
  Bench_PumpFor(100);
  std::printf("decode action, click to shown report (in-process window, under Wine)\n");
  Measure("styled save 2000 px, BMP", bmpPath, 1000);
  Measure("styled save 2000 px, JPEG", jpgPath, 1000);
  Measure("phone photo 3000x4000, JPEG", photoPath, 2000);
  for (const std::string& p : {bmpPath, jpgPath, photoPath}) DeleteFileA(p.c_str());
  PostMessageW(Main_WindowHandle, WM_CLOSE, 0, 0);
  Bench_PumpFor(500);
  OleUninitialize();
  return 0;
}
