// Segment parsing of a QR Code data bit stream: numeric, alphanumeric, byte,
// Kanji and Hanzi segments, ECI designators, FNC1 markers, the structured-append
// header and the terminator.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dcd {

enum class PieceKind { kBytes, kKanji, kHanzi };

// Consecutive decoded bytes sharing one character interpretation: kBytes from
// numeric, alphanumeric and byte segments under the ECI in force (-1 none),
// kKanji as Shift-JIS byte pairs, kHanzi as GB 2312 byte pairs.
struct Piece {
  PieceKind kind = PieceKind::kBytes;
  int eci = -1;
  std::vector<uint8_t> bytes;
};

struct ParsedStream {
  std::vector<Piece> pieces;
  std::vector<uint8_t> bytes;  // all pieces' bytes in order
  int saCount = 0, saPosition = 0, saParity = 0;
  int fnc1 = 0;     // 0 none, 1 first position, 2 second position
  int fnc1App = 0;  // application indicator of the second position
};

// Parses the data codewords of a symbol of this version. false for a malformed
// stream: an unknown mode, a segment longer than the stream, digits or
// alphanumeric values out of range, an invalid ECI designator, a second
// structured-append header or one whose position lies outside its count.
bool ParseStream(const uint8_t* data, size_t n, int version, ParsedStream* out);

}  // namespace dcd
