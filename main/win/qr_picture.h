// GDI+ bitmaps of the main program's pictures and their pixels: files and picture bytes
// loaded as 32-bit ARGB bitmaps, pixels read and written through LockBits, our own
// bilinear scaling in place of GDI+'s, and bitmaps encoded as BMP or JPEG file bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ex_gdiplus.h"
#include "ex_scope.h"
#include "qr_image.h"

using Qr_Bitmap = Ex_GdipOwned<GpBitmap>;

// The whole file, or nothing when it cannot be read.
std::optional<std::vector<uint8_t>> Qr_ReadFile(const std::string& path);

// A 32-bit ARGB bitmap of picture file bytes in any format GDI+ reads; null when they
// are no picture.
GpBitmap* Qr_BitmapFromBytes(const std::vector<uint8_t>& bytes);
// The same of a picture file; null when it is missing or no picture.
GpBitmap* Qr_BitmapFromFile(const std::string& path);

// A new 32-bit ARGB bitmap of width x height, all pixels 0; null on failure.
GpBitmap* Qr_NewBitmap(int width, int height);

// The bitmap's pixels (converted to 32-bit ARGB); empty on failure.
Qr_Image Qr_PixelsOf(GpBitmap* bitmap);
// A new 32-bit ARGB bitmap holding the pixels; null on failure.
GpBitmap* Qr_BitmapOf(const Qr_Image& image);

// A 32-bit ARGB bitmap of width x height with the source scaled into it bilinearly
// (Qr_ResizeBilinear); null on failure.
GpBitmap* Qr_ResizeBitmap(GpBitmap* source, int width, int height);

// Encoders of the saved formats (GDI+'s built-in encoders).
enum Qr_PictureFormat { Qr_FormatBmp = 0, Qr_FormatJpeg = 1 };
// The bitmap as file bytes of the format (JPEG at the encoder's default quality);
// empty on failure.
std::vector<uint8_t> Qr_EncodePicture(GpBitmap* bitmap, Qr_PictureFormat format);
