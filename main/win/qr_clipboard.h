// Picture file bytes on the clipboard as a bitmap (CF_BITMAP), through the system's
// picture loader.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include <cstdint>
#include <vector>

// Puts the picture on the clipboard, with `owner` (the main window) as its owner:
// true when the clipboard took the bitmap.
bool Qr_CopyPictureToClipboard(HWND owner, const std::vector<uint8_t>& bytes);
// A bitmap copy of the picture (width and height 0: its own size) that the caller
// owns; null when the bytes are no picture.
HBITMAP Qr_BitmapFromPictureBytes(const std::vector<uint8_t>& bytes, int width = 0, int height = 0);
// The picture's bitmap handle, 0 on failure; it stays the picture's.
HBITMAP Qr_GetPictureHandle(IPicture* picture);
void Qr_ReleasePicture(IPicture* picture);
