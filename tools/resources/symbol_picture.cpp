// Writes the picture of a symbol as the main window's preview shows it: the
// text encoded by the encoder's core, the quiet zone cut to one module and
// every module rendered as a block at the preview size, black on white.
//
//   symbol_picture TEXT LEVEL     (LEVEL 0 to 3 for L, M, Q, H)
//
// The picture goes to standard output as a binary PPM (P6).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "enc_encoder.h"
#include "qr_image.h"
#include "qr_styled.h"
#include "qr_symbol.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: symbol_picture TEXT LEVEL\n");
    return 2;
  }
  const char* text = argv[1];
  auto e = std::make_unique<Enc_Encoder>();
  if (!Enc_EncodeData(*e, std::atoi(argv[2]), 0, 1, -1, reinterpret_cast<const uint8_t*>(text),
                      static_cast<int>(std::strlen(text)))) {
    std::fprintf(stderr, "symbol_picture: the text does not fit\n");
    return 1;
  }
  // The symbol with the encoder's four-module light border, one pixel a module.
  const int n = e->moduleCount;
  Qr_Image framed(n + 8, n + 8, 0xFFFFFFFFu);
  for (int x = 0; x < n; ++x) {
    for (int y = 0; y < n; ++y) {
      if (Enc_Module(*e, x, y)) framed.At(x + 4, y + 4) = 0xFF000000u;
    }
  }
  const auto cropped = Qr_CropQuietZone(framed.View());
  if (!cropped) return 1;
  const int size = Qr_PreviewSize(cropped->Width());
  Qr_Image picture(size, size);
  if (!Qr_RenderModules(cropped->View(), Qr_ModuleStyle{}, picture.Canvas())) return 1;
  std::printf("P6\n%d %d\n255\n", size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const uint32_t p = picture.At(x, y);
      const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                    static_cast<unsigned char>(p >> 8),
                                    static_cast<unsigned char>(p)};
      std::fwrite(rgb, 1, 3, stdout);
    }
  }
  return 0;
}
