// What a picture file's first bytes say before any picture reader sees it: whether
// it is a BMP, JPEG, PNG, GIF or TIFF at all, and whether the picture its headers
// announce is small enough to decode. Refusing here keeps hostile headers away from
// readers that allocate (and may leak) whatever a header asks for.
#pragma once
#include <cstddef>
#include <cstdint>

namespace dcd {

enum class HeaderVerdict {
  kPicture,     // worth handing to a picture reader
  kNotPicture,  // no known signature, or headers no reader can make a picture of
  kTooLarge,    // announces more pixels than the limit
};

// The picture size the headers announce: PNG IHDR, the BMP information header, a
// GIF's logical screen, the JPEG start-of-frame, the first TIFF directory's width
// and length. false when the bytes do not get that far (the reader then finds out
// itself); 0 x 0 for headers that cannot describe a picture: a BMP header of no
// known form, a GIF whose first frame is empty or reaches outside the screen, a TIFF
// whose first directory lies outside the file or lacks the width or the length.
bool PictureHeaderSize(const uint8_t* bytes, size_t n, uint64_t* width, uint64_t* height);

HeaderVerdict CheckPictureHeader(const uint8_t* bytes, size_t n, uint64_t maxPixels);

}  // namespace dcd
