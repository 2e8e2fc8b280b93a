// Text of a decoded stream as UTF-8: the character set from the ECI designator,
// or, without one, UTF-8 as it stands, Kanji as Shift-JIS, other bytes as GBK
// and then ISO-8859-1.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "dcd_bits.h"
#include "dcd_core.h"

namespace dcd {

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// values above U+10FFFF).
bool IsUtf8(const uint8_t* b, size_t n);
// Appends ISO-8859-1 bytes as UTF-8.
void AppendLatin1(const uint8_t* b, size_t n, std::string* out);
// The Windows code page of an ECI assignment; 0 for an unknown one, and special
// values for the sets converted here: 65001 UTF-8, 28591 ISO-8859-1, 1200/1201
// UTF-16 LE/BE, 12000/12001 UTF-32 LE/BE, 20127 ASCII.
int EciCodePage(int eci);

std::string StreamToUtf8(const ParsedStream& ps, CharsetConverter conv);

}  // namespace dcd
