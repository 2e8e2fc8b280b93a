// TavenorEcd.dll: encodes a text as a QR Code symbol and hands it back as an 8-bit grey
// bottom-up DIB (one pixel per module, 4-module light border) in movable global memory.
#include <windows.h>

#include <cstring>

#include "enc_encoder.h"

namespace {

constexpr int kQuietZone = 4;
constexpr DWORD kHeaderBytes = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);  // 1,064

HGLOBAL MakeSymbolDib(const Enc_Encoder& e) {
  const int n = e.moduleCount;
  const int width = n + 2 * kQuietZone;
  const int stride = ((width * 8 + 31) / 32) * 4;
  const DWORD size = kHeaderBytes + DWORD(stride) * width;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!block) return nullptr;
  BYTE* p = static_cast<BYTE*>(GlobalLock(block));
  if (!p) {
    GlobalFree(block);
    return nullptr;
  }
  BITMAPINFOHEADER* h = reinterpret_cast<BITMAPINFOHEADER*>(p);
  h->biSize = sizeof(BITMAPINFOHEADER);
  h->biWidth = width;
  h->biHeight = width;  // positive: bottom-up
  h->biPlanes = 1;
  h->biBitCount = 8;
  h->biCompression = BI_RGB;
  h->biSizeImage = DWORD(stride) * width;
  h->biClrUsed = 256;
  RGBQUAD* palette = reinterpret_cast<RGBQUAD*>(p + sizeof(BITMAPINFOHEADER));
  for (int i = 0; i < 256; ++i)
    palette[i].rgbBlue = palette[i].rgbGreen = palette[i].rgbRed = BYTE(i);
  BYTE* pixels = p + kHeaderBytes;
  // Picture row r from the top is memory row width - 1 - r; padding bytes stay 0.
  for (int r = 0; r < width; ++r) std::memset(pixels + (width - 1 - r) * stride, 255, width);
  for (int y = 0; y < n; ++y) {
    BYTE* row = pixels + (width - 1 - (y + kQuietZone)) * stride + kQuietZone;
    for (int x = 0; x < n; ++x)
      if (Enc_Module(e, x, y)) row[x] = 0;
  }
  GlobalUnlock(block);
  return block;
}

}  // namespace

extern "C" HGLOBAL __stdcall TavenorEcd(int level, int version, int autoExtend, int mask,
                                        const char* data, int length) {
  Enc_Encoder e;
  if (!Enc_EncodeData(e, level, version, autoExtend, mask, reinterpret_cast<const uint8_t*>(data),
                      length))
    return nullptr;
  return MakeSymbolDib(e);
}

extern "C" int __stdcall TavenorFreeBin(HGLOBAL block) {
  if (!block) return 0;
  return GlobalFree(block) == nullptr ? 1 : 0;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
