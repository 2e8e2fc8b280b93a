// Row kernels of the picture preparation, the loops that touch every pixel: each in a
// plain form and in the fastest form the processor runs (SSE2 where it has it), both
// giving the same bits. The plain forms serve processors without SSE2 and are the
// reference that the fast forms are tested against.
#pragma once
#include <cstddef>
#include <cstdint>

namespace dcd {

// Threshold rows interpolated along x are 16-bit fixed point (8 bits of fraction),
// 0 .. 65280, held less this bias so that they fit signed 16-bit lanes.
constexpr int kRowBias = 32768;

// dark[x] = 1 where grey[x] lies below the threshold blended from two such rows,
// a0 with weight 256 - w1 and a1 with weight w1 (0 <= w1 <= 256), rounded to the
// nearest integer; else 0.
void DarkRowPlain(const int16_t* a0, const int16_t* a1, int w1, const uint8_t* grey, uint8_t* dark,
                  int n);
void DarkRow(const int16_t* a0, const int16_t* a1, int w1, const uint8_t* grey, uint8_t* dark,
             int n);

// lo[x] = min(lo[x], row[x]) and hi[x] = max(hi[x], row[x]): column extremes over rows.
void ExtremesRowPlain(const uint8_t* row, uint8_t* lo, uint8_t* hi, int n);
void ExtremesRow(const uint8_t* row, uint8_t* lo, uint8_t* hi, int n);

// outLo[c] = min(lo[2c], lo[2c + 1]), outHi[c] = max(hi[2c], hi[2c + 1]) for the
// pairs c < n / 2 (an odd last column is the caller's).
void HalveRowPlain(const uint8_t* lo, const uint8_t* hi, uint8_t* outLo, uint8_t* outHi, int n);
void HalveRow(const uint8_t* lo, const uint8_t* hi, uint8_t* outLo, uint8_t* outHi, int n);

// dark[i] = 1 where grey[i] < level, else 0.
void BelowPlain(const uint8_t* grey, int level, uint8_t* dark, size_t n);
void Below(const uint8_t* grey, int level, uint8_t* dark, size_t n);

// Grey from n 32-bit B,G,R,A pixels: Rec. 601 luma in fixed point, composed over white
// by the alpha, rounded to the nearest level.
void GreyRowPlain(const uint8_t* bgra, uint8_t* grey, int n);
void GreyRow(const uint8_t* bgra, uint8_t* grey, int n);

// True when the fast forms run vector code on this processor.
bool RowsVectorised();

}  // namespace dcd
