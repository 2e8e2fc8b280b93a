// The symbol as the pixels of an 8-bit grey bottom-up bitmap: one pixel per module (0 dark,
// 255 light), a light border of ENC_QUIET_ZONE modules on every side, rows padded with 0 to
// a multiple of 4 bytes. Platform-free; TavenorEcd.dll puts them behind a DIB header.
#pragma once

#include <cstdint>

#include "enc_encoder.h"

enum { ENC_QUIET_ZONE = 4 };

// Pixels per row and rows (the same) of the bitmap of a symbol of n modules a side.
inline int Enc_BitmapWidth(int n) { return n + 2 * ENC_QUIET_ZONE; }
// Bytes per row.
inline int Enc_BitmapStride(int n) { return (Enc_BitmapWidth(n) + 3) / 4 * 4; }

// Writes every byte of the bitmap of the record's finished matrix (1 dark, 0 light) at
// `pixels`: Enc_BitmapWidth rows of Enc_BitmapStride bytes, the bottom row first. `sse2`
// (only where Enc_HasSse2()) writes the modules sixteen by sixteen in SSE2 registers, else
// eight at a time from a table: the same bytes.
void Enc_WriteBitmap(const Enc_Encoder& e, uint8_t* pixels, bool sse2);
