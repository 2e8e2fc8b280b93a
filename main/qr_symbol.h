// From the encoder's result to the symbol picture that is rendered: the BMP file image
// of the encoder's 8-bit DIB (SymbolBmp), its pixels, the crop of the quiet zone and
// the rendering sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "qr_image.h"

// The pixel rows of a SymbolBmp start here: the 14-byte file header, the 40-byte
// information header and the palette of 256 entries come first.
constexpr int Qr_BmpFileHeaderBytes = 14;
constexpr int Qr_SymbolBmpPixelOffset = 1078;
// The preview is the first whole multiple of the symbol's width above this size.
constexpr int Qr_PreviewMinimum = 200;

// The encoder's block (a packed DIB, as many bytes as the system reports for it)
// behind a BMP file header; empty for an empty block.
std::vector<uint8_t> Qr_MakeSymbolBmp(const uint8_t* block, size_t blockSize);

// The pixels of an 8-bit palette BMP file image such as a SymbolBmp, each the
// opaque colour of its palette entry (as GDI+ loads it); nothing when the bytes are no
// such picture.
std::optional<Qr_Image> Qr_LoadSymbolBmp(const uint8_t* bytes, size_t size);

// The symbol with one light module on every side, cut from a picture that has it in
// a wider light border. Only opaque black (0xFF000000) counts as dark. Nothing when
// the picture is not square or holds no dark pixel on its diagonal.
std::optional<Qr_Image> Qr_CropQuietZone(const Qr_Pixels& symbol);

// The first multiple i x width (i = 1 to 100) greater than `above`; 100 x width when
// none is; 0 for a width below 1.
int Qr_RenderSize(int width, int above);
// The preview size of a cropped symbol of this width.
inline int Qr_PreviewSize(int width) { return Qr_RenderSize(width, Qr_PreviewMinimum); }
