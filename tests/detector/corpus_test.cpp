// The generated picture corpus (tools/pictures/make_corpus.py --quick, symbols from
// qrencode and segno, written in their picture formats and read back, in camera
// conditions too): every picture of the ordinary categories is read completely, the
// hard ones mostly, and no picture ever yields a text it does not hold (clutter
// decoded into a symbol, or a symbol found where there is none).
#include <gtest/gtest.h>

#include <map>

#include "corpus.h"
#include "dcd_core.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "dcd_charset_iconv.h"
#endif

namespace {

#ifdef _WIN32
bool WindowsConvert(int codePage, const uint8_t* bytes, size_t n, std::string* utf8) {
  if (n == 0) return true;
  const char* in = reinterpret_cast<const char*>(bytes);
  const int wide =
      MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in, static_cast<int>(n), nullptr, 0);
  if (wide <= 0) return false;
  std::wstring w(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in, static_cast<int>(n), &w[0], wide);
  const int len = WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(len), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, &out[0], len, nullptr, nullptr);
  *utf8 += out;
  return true;
}
const dcd::CharsetConverter kConvert = WindowsConvert;
#else
const dcd::CharsetConverter kConvert = dcd::IconvConvert;
#endif

}  // namespace

TEST(Corpus, PicturesFromIndependentEncoders) {
  const std::vector<corpus::Picture> pictures = corpus::Load(CORPUS_DIR);
  ASSERT_GE(pictures.size(), 80u) << "corpus missing in " << CORPUS_DIR;
  // Categories made to be hard for every decoder: most, not all, must be read.
  // Strongly curved symbols are read now and then only (by every decoder tried):
  // for them only the absence of misreads counts. Steep perspective with small far
  // modules, dim blurred Kanji and strong screen moire are read by no decoder tried
  // every time either. Pictures without a symbol ("negative") must read as nothing.
  const std::map<std::string, int> atLeast = {{"hard_persp", 3}, {"hard_blur", 2},
                                              {"curved", 0},     {"far_persp", 1},
                                              {"dim_kanji", 1},  {"screen_moire", 1}};
  std::map<std::string, std::pair<int, int>> read;  // category -> (read, total)
  for (const corpus::Picture& p : pictures) {
    corpus::Answer answer;
    for (const dcd::SymbolResult& r : dcd::DecodeImage(p.img, kConvert))
      answer.push_back({r.saCount > 0 ? r.saPosition : -1, r.text});
    EXPECT_TRUE(corpus::NoneWrong(p, answer)) << p.name;
    const bool complete = corpus::Complete(p, answer);
    auto& r = read[p.category];
    r.first += complete;
    ++r.second;
    if (!atLeast.count(p.category)) {
      EXPECT_TRUE(complete) << p.name;
    }
  }
  for (const auto& [category, minimum] : atLeast)
    EXPECT_GE(read[category].first, minimum) << category;
}
