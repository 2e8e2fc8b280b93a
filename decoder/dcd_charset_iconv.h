// CharsetConverter on glibc's iconv, for the native build (tests, benchmarks).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace dcd {

// Converts bytes in a Windows code page to UTF-8; false when the code page is not
// known here or the bytes are not valid in it.
bool IconvConvert(int codePage, const uint8_t* bytes, size_t n, std::string* utf8);

}  // namespace dcd
