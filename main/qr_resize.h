// Bilinear scaling of 32-bit ARGB pictures, in the place of GDI+'s default scaling
// (bilinear), which is slow for the large pictures of a save. Destination pixel (x, y)
// samples the source at (x sw / dw, y sh / dh), as GDI+ does at its default pixel
// offset; colours are mixed weighted by their alpha, so a transparent pixel lends no
// colour. Past the last source row and column the edge pixel is repeated, where GDI+
// mixes in transparency and fades the right and bottom edges.
#pragma once

#include "qr_image.h"

// Fills the whole canvas with the source scaled to the canvas's size. False, with the
// canvas untouched, when either has no pixels.
bool Qr_ResizeBilinear(const Qr_Pixels& source, const Qr_Canvas& canvas);
