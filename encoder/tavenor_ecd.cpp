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
  // Light everywhere first; the padding bytes of each row stay 0.
  for (int r = 0; r < width; ++r) std::memset(pixels + r * stride, 255, width);
  // The matrix is stored column by column: four columns at a time are read down their
  // length (contiguous) and written as one 32-bit word per row, 1 (dark) as 0 and 0
  // (light) as 255, bytes of 0 or 1 turned by an XOR and a multiply that cannot carry.
  BYTE* top = pixels + (width - 1 - kQuietZone) * stride + kQuietZone;  // row of module y = 0
  int x = 0;
  for (; x + 4 <= n; x += 4) {
    const uint8_t* c0 = e.matrix + x * ENC_MAX_MODULES;
    const uint8_t* c1 = c0 + ENC_MAX_MODULES;
    const uint8_t* c2 = c1 + ENC_MAX_MODULES;
    const uint8_t* c3 = c2 + ENC_MAX_MODULES;
    BYTE* out = top + x;
    for (int y = 0; y < n; ++y, out -= stride) {
      const uint32_t dark = uint32_t(c0[y]) | uint32_t(c1[y]) << 8 | uint32_t(c2[y]) << 16 |
                            uint32_t(c3[y]) << 24;  // little-endian: column x in the first byte
      const uint32_t grey = (dark ^ 0x01010101u) * 0xFFu;
      std::memcpy(out, &grey, 4);
    }
  }
  for (; x < n; ++x) {
    const uint8_t* c = e.matrix + x * ENC_MAX_MODULES;
    BYTE* out = top + x;
    for (int y = 0; y < n; ++y, out -= stride)
      *out = static_cast<BYTE>(c[y] - 1);  // 1 -> 0, 0 -> 255
  }
  GlobalUnlock(block);
  return block;
}

// The working record (about 74 KB) lives on the heap, not on the caller's stack: the call
// then needs less stack than the contract's 52 KB. Its fields are written before they are
// read, so it is never cleared. A freshly allocated block of that size costs page faults on
// every call (the heap hands its pages back when it is freed), so the record of the last
// call is kept for the next one: a call takes it (or allocates one when another thread
// holds it) and puts it back afterwards, freeing its own when the place is taken again.
void* volatile gSpareRecord = nullptr;

Enc_Encoder* TakeRecord() {
  void* spare = InterlockedExchangePointer(&gSpareRecord, nullptr);
  if (spare) return static_cast<Enc_Encoder*>(spare);
  return static_cast<Enc_Encoder*>(HeapAlloc(GetProcessHeap(), 0, sizeof(Enc_Encoder)));
}

void ReturnRecord(Enc_Encoder* e) {
  void* other = InterlockedExchangePointer(&gSpareRecord, e);
  if (other) HeapFree(GetProcessHeap(), 0, other);
}

}  // namespace

extern "C" HGLOBAL __stdcall TavenorEcd(int level, int version, int autoExtend, int mask,
                                        const char* data, int length) {
  Enc_Encoder* e = TakeRecord();
  if (!e) return nullptr;
  HGLOBAL result = nullptr;
  if (Enc_EncodeData(*e, level, version, autoExtend, mask, reinterpret_cast<const uint8_t*>(data),
                     length))
    result = MakeSymbolDib(*e);
  ReturnRecord(e);
  return result;
}

extern "C" int __stdcall TavenorFreeBin(HGLOBAL block) {
  if (!block) return 0;
  return GlobalFree(block) == nullptr ? 1 : 0;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  // Unloaded by FreeLibrary: the kept record goes back to the heap (at process exit the
  // heap goes with the process).
  if (reason == DLL_PROCESS_DETACH && !reserved) {
    void* spare = InterlockedExchangePointer(&gSpareRecord, nullptr);
    if (spare) HeapFree(GetProcessHeap(), 0, spare);
  }
  return TRUE;
}
