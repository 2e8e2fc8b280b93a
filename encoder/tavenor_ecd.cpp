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
  uint32_t* palette = reinterpret_cast<uint32_t*>(p + sizeof(BITMAPINFOHEADER));
  for (uint32_t i = 0; i < 256; ++i) palette[i] = i * 0x010101u;  // blue, green, red, 0
  BYTE* pixels = p + kHeaderBytes;
  // Picture row r from the top is memory row width - 1 - r; padding bytes stay 0.
  for (int r = 0; r < kQuietZone; ++r) {
    std::memset(pixels + r * stride, 255, width);
    std::memset(pixels + (width - 1 - r) * stride, 255, width);
  }
  for (int y = 0; y < n; ++y) {
    BYTE* row = pixels + (width - 1 - (y + kQuietZone)) * stride;
    std::memset(row, 255, kQuietZone);
    std::memset(row + kQuietZone + n, 255, kQuietZone);
    const uint8_t* module = e.matrix + y;  // column by column: module x is module[x * 177]
    for (int x = 0; x < n; ++x)
      row[kQuietZone + x] = static_cast<BYTE>(module[x * ENC_MAX_MODULES] - 1);  // 1 -> 0, 0 -> 255
  }
  GlobalUnlock(block);
  return block;
}

}  // namespace

extern "C" HGLOBAL __stdcall TavenorEcd(int level, int version, int autoExtend, int mask,
                                        const char* data, int length) {
  // The working record (about 74 KB) lives on the heap, not on the caller's stack: the
  // call then needs less stack than the contract's 52 KB. Its fields are written before
  // they are read, so the block is not cleared.
  HANDLE heap = GetProcessHeap();
  Enc_Encoder* e = static_cast<Enc_Encoder*>(HeapAlloc(heap, 0, sizeof(Enc_Encoder)));
  if (!e) return nullptr;
  HGLOBAL result = nullptr;
  if (Enc_EncodeData(*e, level, version, autoExtend, mask, reinterpret_cast<const uint8_t*>(data),
                     length))
    result = MakeSymbolDib(*e);
  HeapFree(heap, 0, e);
  return result;
}

extern "C" int __stdcall TavenorFreeBin(HGLOBAL block) {
  if (!block) return 0;
  return GlobalFree(block) == nullptr ? 1 : 0;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
