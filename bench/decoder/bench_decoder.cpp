// Decodes the picture corpus (tools/pictures/make_corpus.py) with this project's
// decoder, zxing-cpp and zbar side by side, all on the same grey pixels, and prints
// per category how many pictures each read completely and the time per picture.
//   bench_decoder [corpus-dir] [--repeat N] [--list] [--only tavenor|zxing-cpp|zbar]
// zbar's C++ wrappers must come before zxing's macros.
#include <zbar.h>
// Must stand before the ZXing include: with it defined, Result::text() gives a UTF-8 std::string,
// which can go into an Answer next to the texts of the other decoders.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "corpus.h"
#include "dcd_charset_iconv.h"
#include "dcd_core.h"

using namespace zbar;

#ifndef BENCH_CORPUS_DIR
#define BENCH_CORPUS_DIR "corpus"
#endif

namespace {

using corpus::Answer;
using corpus::Picture;

// Each entry pairs a position with the text. The position is the symbol's place in a
// structured-append set, or -1 for a symbol that stands alone, the same convention as in the two
// functions below.
Answer Ours(const dcd::GreyImage& img) {
  Answer a;
  for (const dcd::SymbolResult& r : dcd::DecodeImage(img, dcd::IconvConvert))
    a.push_back({r.saCount > 0 ? r.saPosition : -1, r.text});
  return a;
}

Answer Zxing(const dcd::GreyImage& img) {
  Answer a;
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  // The view borrows the grey pixels without copying them, so img has to stay alive until
  // ReadBarcodes returns.
  const ZXing::ImageView view(img.pixels.data(), img.width, img.height, ZXing::ImageFormat::Lum);
  for (const ZXing::Result& r : ZXing::ReadBarcodes(view, hints))
    if (r.isValid()) a.push_back({r.sequenceSize() > 1 ? r.sequenceIndex() : -1, r.text()});
  return a;
}

struct ZbarScanner {
  zbar_image_scanner_t* scanner = zbar_image_scanner_create();
  ZbarScanner() {
    // ZBAR_NONE addresses every symbology, so this switches them all off before the next call
    // enables QR. In the opposite order QR would be off as well.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
  }
  ~ZbarScanner() { zbar_image_scanner_destroy(scanner); }
};

Answer Zbar(const dcd::GreyImage& img) {
  // Built on the first call and kept until the program exits, so later calls reuse one configured
  // scanner and do not pay for its setup.
  static ZbarScanner z;
  Answer a;
  zbar_image_t* zi = zbar_image_create();
  zbar_image_set_format(zi, zbar_fourcc('Y', '8', '0', '0'));
  zbar_image_set_size(zi, img.width, img.height);
  // The null cleanup handler leaves the pixels owned by img; destroying the zbar image does not
  // free them. Y800, set above, is zbar's name for 8-bit grey, one byte per pixel.
  zbar_image_set_data(zi, img.pixels.data(), img.pixels.size(), nullptr);
  // Zero means nothing was found and a negative result is an error; both leave the answer empty.
  // The texts are copied by length, which keeps embedded zero bytes, and before the image that
  // holds the symbols is destroyed.
  if (zbar_scan_image(z.scanner, zi) > 0)
    for (const zbar_symbol_t* s = zbar_image_first_symbol(zi); s; s = zbar_symbol_next(s))
      a.push_back({-1, std::string(zbar_symbol_get_data(s), zbar_symbol_get_data_length(s))});
  zbar_image_destroy(zi);
  return a;
}

struct Tally {
  int read = 0, total = 0;
  double ms = 0;
};

}  // namespace

int main(int argc, char** argv) {
  std::string dir = BENCH_CORPUS_DIR;
  int repeat = 3;
  bool list = false;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--repeat") && i + 1 < argc)
      repeat = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
      only = argv[++i];
    else if (!std::strcmp(argv[i], "--list"))
      list = true;
    else
      dir = argv[i];
  }
  const std::vector<Picture> pictures = corpus::Load(dir);
  if (pictures.empty()) {
    std::fprintf(stderr, "no pictures in %s (run tools/pictures/make_corpus.py)\n", dir.c_str());
    return 1;
  }
  using Decoder = Answer (*)(const dcd::GreyImage&);
  // The order is shared with decoders, ok, took, misread and the tallies: index 0 is this
  // project's decoder, 1 and 2 are the peers.
  const char* names[3] = {"tavenor", "zxing-cpp", "zbar"};
  const Decoder decoders[3] = {Ours, Zxing, Zbar};
  std::map<std::string, Tally[3]> byCategory;
  std::vector<std::string> categories;
  Tally all[3];
  int missed = 0, misread[3] = {0, 0, 0};
  for (const Picture& p : pictures) {
    // Has to run before byCategory[...] below inserts the key. It keeps the categories in the
    // order the pictures bring them, while the map itself would list them alphabetically.
    if (!byCategory.count(p.category)) categories.push_back(p.category);
    bool ok[3];
    double took[3] = {0, 0, 0};
    for (int d = 0; d < 3; ++d) {
      Answer a;
      // A decoder left out by --only skips the tallies too, so its total stays 0.
      if (!only.empty() && only != names[d]) {
        ok[d] = false;
        continue;
      }
      const auto t0 = std::chrono::steady_clock::now();
      for (int r = 0; r < repeat; ++r) a = decoders[d](p.img);
      // Mean of the repeats: three runs taking 36 ms together count as 12 ms. The answer judged
      // below is the one from the last run.
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() /
          repeat;
      ok[d] = corpus::Complete(p, a);
      misread[d] += !corpus::NoneWrong(p, a);
      took[d] = ms;
      for (Tally* t : {&byCategory[p.category][d], &all[d]}) {
        t->read += ok[d];
        ++t->total;
        t->ms += ms;
      }
    }
    if (!ok[0] && (ok[1] || ok[2])) {
      ++missed;
      std::printf("peer read, we did not: %s (%dx%d)%s%s\n", p.name.c_str(), p.img.width,
                  p.img.height, ok[1] ? " zxing" : "", ok[2] ? " zbar" : "");
    } else if (list) {
      std::printf("%-22s %4dx%-4d", p.name.c_str(), p.img.width, p.img.height);
      for (int d = 0; d < 3; ++d) std::printf("  %s %8.2f ms", ok[d] ? "ok" : "--", took[d]);
      std::printf("\n");
    }
  }
  std::printf("\n%-12s %5s | %-20s | %-20s | %-20s\n", "category", "pics", names[0], names[1],
              names[2]);
  std::printf("%-12s %5s | %-20s | %-20s | %-20s\n", "", "", "read  ms/picture", "read  ms/picture",
              "read  ms/picture");
  auto row = [&](const std::string& name, const Tally* t) {
    std::printf("%-12s %5d", name.c_str(), t[0].total);
    // The max keeps a decoder skipped by --only from dividing 0 by 0; its column shows 0.00.
    for (int d = 0; d < 3; ++d)
      std::printf(" | %4d  %9.2f     ", t[d].read, t[d].ms / std::max(1, t[d].total));
    std::printf("\n");
  };
  for (const std::string& c : categories) row(c, byCategory[c]);
  row("all", all);
  std::printf("\npictures a peer read and we did not: %d\n", missed);
  std::printf("pictures with a misread symbol: %s %d, %s %d, %s %d\n", names[0], misread[0],
              names[1], misread[1], names[2], misread[2]);
  return 0;
}
