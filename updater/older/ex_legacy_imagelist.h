// The older form's picture of one image-list image that keeps per-pixel alpha.
#pragma once

#include <windows.h>
// windows.h first
#include <commctrl.h>

#include "ex_gdiplus.h"

// The image at the index as a GDI+ bitmap. A 32-bit image whose pixels carry
// alpha comes back as a PixelFormat32bppARGB bitmap that owns a copy of its
// pixels, with the plain clone of the image's area handed back through
// second; any other image comes back as that clone (second 0). The caller
// disposes what it receives. On Windows versions below 6 the pixels are
// scanned for an alpha between 1 and 254; from Windows 6 on every 32-bit
// image is taken as having alpha. 0 when the list has no such image.
GpBitmap* Ex_BitmapFromImageListImage(HIMAGELIST list, int index, GpBitmap** second);
