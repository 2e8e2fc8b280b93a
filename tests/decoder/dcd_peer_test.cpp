// Symbols written by an independent encoder (libqrencode): every version and
// level, Kanji, ECI and structured-append sequences.
#include <qrencode.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dcd_charset_iconv.h"
#include "dcd_core.h"

namespace {

// libqrencode keeps one byte per module, row by row. Only the lowest bit is the colour; the others
// describe the module's role and must be masked off. The result is a copy and does not depend on q
// afterwards.
dcd::ModuleGrid GridOf(const QRcode* q) {
  dcd::ModuleGrid g;
  g.size = q->width;
  g.dark.resize(static_cast<size_t>(q->width) * q->width);
  for (size_t i = 0; i < g.dark.size(); ++i) g.dark[i] = q->data[i] & 1;
  return g;
}

// The library's objects must go back through its own free functions, which release what they own
// as well.
struct InputDeleter {
  void operator()(QRinput* p) const { QRinput_free(p); }
};
struct CodeDeleter {
  void operator()(QRcode* p) const { QRcode_free(p); }
};
using Input = std::unique_ptr<QRinput, InputDeleter>;
using Code = std::unique_ptr<QRcode, CodeDeleter>;

// A failed encoding (null) counts as a failed decode, so the caller's assertion reports it before
// GridOf dereferences the pointer.
bool Decode(const QRcode* q, dcd::SymbolResult* r) {
  return q && dcd::DecodeGrid(GridOf(q), dcd::IconvConvert, r);
}

TEST(PeerSymbols, EveryVersionAndLevel) {
  // The order matters: the index is compared with the decoder's level number, 0 for L up to 3 for
  // H.
  const QRecLevel levels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
  for (int v = 1; v <= 40; ++v)
    for (int level = 0; level < 4; ++level) {
      // Different for every pair, as level stays below 10: version 40 at level 3 gives "v403".
      const std::string text = "v" + std::to_string(v * 10 + level);  // fits 1-H
      // The version is a minimum that libqrencode may raise, hence the check on q->version. The
      // last argument keeps the text case-sensitive; otherwise the "v" would become a capital.
      Code q(QRcode_encodeString(text.c_str(), v, levels[level], QR_MODE_8, 1));
      ASSERT_TRUE(q);
      ASSERT_EQ(q->version, v);
      dcd::SymbolResult r;
      ASSERT_TRUE(Decode(q.get(), &r)) << v << "-" << level;
      EXPECT_EQ(r.version, v);
      EXPECT_EQ(r.level, level);
      EXPECT_EQ(r.text, text);
    }
}

TEST(PeerSymbols, MixedSegmentsInEveryVersionGroup) {
  // Numeric, alphanumeric, byte and Kanji segments chosen by libqrencode, in versions
  // at both ends of each group of character-count widths (1-9, 10-26, 27-40).
  const char* parts[] = {"0123456789", "ABCDEF:/ ", "\x93\x5F\xE4\xAA\x88\x9F", "xyz"};
  // Versions with half their level-L data codewords as the text's byte budget.
  const struct {
    int version;
    size_t budget;
  } cases[] = {{1, 9}, {9, 116}, {10, 137}, {26, 685}, {27, 734}, {40, 1478}};
  for (const auto& c : cases) {
    const int v = c.version;
    std::string text;
    // The longest part has 10 bytes, so the budget is never passed by a later part. Version 1
    // takes just one part, index (0 + 1) % 4 = 1, whose 9 bytes fill its budget. Steps of 7 modulo
    // 4 visit all four parts in turn.
    for (int k = 0; text.empty() || text.size() + 10 <= c.budget; ++k)
      text += parts[(k * 7 + v) % 4];
    Code q(QRcode_encodeString(text.c_str(), v, QR_ECLEVEL_L, QR_MODE_KANJI, 1));
    ASSERT_TRUE(q);
    ASSERT_EQ(q->version, v);
    dcd::SymbolResult r;
    ASSERT_TRUE(Decode(q.get(), &r)) << "version " << v;
    // Bytes are compared rather than r.text, which holds the Shift-JIS characters converted to
    // UTF-8.
    EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), text) << "version " << v;
  }
}

TEST(PeerSymbols, KanjiAndEci) {
  // Shift-JIS 点茗 in Kanji mode.
  Code kanji(QRcode_encodeString("\x93\x5F\xE4\xAA", 0, QR_ECLEVEL_M, QR_MODE_KANJI, 1));
  dcd::SymbolResult r;
  ASSERT_TRUE(Decode(kanji.get(), &r));
  // r.bytes keeps the Shift-JIS pairs as encoded, while r.text carries the same two characters in
  // UTF-8.
  EXPECT_EQ(r.bytes, (std::vector<uint8_t>{0x93, 0x5F, 0xE4, 0xAA}));
  EXPECT_EQ(r.text, "\xE7\x82\xB9\xE8\x8C\x97");

  Input eci(QRinput_new2(0, QR_ECLEVEL_L));
  const std::string latin = "gr\xFC\xDF";  // grüß in ISO-8859-1
  // ECI 3 announces ISO-8859-1 and applies to the data after it, so it must be appended before the
  // byte segment. FC then reads as C3 BC and DF as C3 9F.
  ASSERT_EQ(QRinput_appendECIheader(eci.get(), 3), 0);
  ASSERT_EQ(QRinput_append(eci.get(), QR_MODE_8, static_cast<int>(latin.size()),
                           reinterpret_cast<const unsigned char*>(latin.data())),
            0);
  Code eciCode(QRcode_encodeInput(eci.get()));
  ASSERT_TRUE(Decode(eciCode.get(), &r));
  EXPECT_EQ(r.text, "gr\xC3\xBC\xC3\x9F");
}

TEST(PeerSymbols, StructuredAppendSequence) {
  std::string text;
  // Gives 314 bytes, while a 2-M symbol has 28 data codewords, so several symbols are needed. A
  // sequence holds at most 16, which limits how far this text can grow.
  for (int i = 0; i < 12; ++i) text += "structured append part " + std::to_string(i) + "; ";
  QRcode_List* list = QRcode_encodeString8bitStructured(text.c_str(), 2, QR_ECLEVEL_M);
  ASSERT_NE(list, nullptr);
  const int count = QRcode_List_size(list);
  ASSERT_GT(count, 2);
  int parity = 0;
  // The parity is the XOR of all bytes of the undivided text, so each symbol must report the same
  // value.
  for (unsigned char c : text) parity ^= c;
  std::string joined;
  int position = 0;
  for (QRcode_List* e = list; e; e = e->next, ++position) {
    dcd::SymbolResult r;
    ASSERT_TRUE(Decode(e->code, &r)) << "symbol " << position;
    EXPECT_EQ(r.saCount, count);
    EXPECT_EQ(r.saPosition, position);
    EXPECT_EQ(r.saParity, parity);
    joined += r.text;
  }
  // Frees the symbols along with the list; e->code is only borrowed in the loop.
  QRcode_List_free(list);
  EXPECT_EQ(joined, text);

  // UTF-8 Chinese cut into parts of 40 bytes, inside characters (9 bytes a word):
  // each part reads as the UTF-8 it holds, the cut ends as U+FFFD.
  std::string chinese;
  // 360 bytes in all. Characters take 3 bytes and 40 = 13 * 3 + 1, so the first part ends one byte
  // into a character.
  for (int i = 0; i < 40; ++i) chinese += "\xE4\xBA\x8C\xE7\xBB\xB4\xE7\xA0\x81";  // 二维码
  list = QRcode_encodeString8bitStructured(chinese.c_str(), 3, QR_ECLEVEL_M);
  ASSERT_NE(list, nullptr);
  const std::string cut = "\xEF\xBF\xBD";
  position = 0;
  for (QRcode_List* e = list; e; e = e->next, ++position) {
    dcd::SymbolResult r;
    ASSERT_TRUE(Decode(e->code, &r)) << "symbol " << position;
    std::string inner = r.text;
    // One mark is removed at each end; a second one would stay in inner and make the search below
    // fail.
    if (inner.compare(0, cut.size(), cut) == 0) inner.erase(0, cut.size());
    if (inner.size() >= cut.size() &&
        inner.compare(inner.size() - cut.size(), cut.size(), cut) == 0)
      inner.erase(inner.size() - cut.size());
    // Without this an empty inner would pass, since find locates an empty string anywhere. A full
    // 40-byte part loses at most two bytes at each end, leaving 36.
    EXPECT_GE(inner.size(), 30u) << "symbol " << position;
    EXPECT_NE(chinese.find(inner), std::string::npos) << "symbol " << position << ": " << r.text;
  }
  QRcode_List_free(list);
}

}  // namespace
