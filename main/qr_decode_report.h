// The text the decode tab shows for one decoding: the report of every symbol found,
// or the result text when none was read. Texts are in the ANSI code page (GBK).
#pragma once

#include <string>
#include <vector>

// One symbol as the decoder reports it; the data text already converted to the ANSI
// code page.
struct Qr_DecodedSymbol {
  int version = 0;
  int level = 0;             // 0 to 3 (L, M, Q, H)
  int sequenceSize = 0;      // symbols in its structured-append sequence; 0 or less alone
  int sequencePosition = 0;  // from 0
  int parity = 0;            // its low byte is the sequence's parity
  std::string text;
};

// The text for a decoder count below 1 (0 none found, -1 to -5 the decoder's
// errors); empty for any other value.
std::string Qr_DecodeResultText(int count);

// The level's text; a level outside 0 to 3 shows its number.
std::string Qr_DecodeLevelText(int level);

// The lines of every symbol in order, numbered from 1, each line ended by CR LF but
// the very last.
std::string Qr_FormatDecodeReport(const std::vector<Qr_DecodedSymbol>& symbols);
