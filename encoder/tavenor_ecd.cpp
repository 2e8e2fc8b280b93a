// TavenorEcd.dll: encodes a text as a QR Code symbol and hands it back as an 8-bit grey
// bottom-up DIB (one pixel per module, 4-module light border) in movable global memory.
#include <windows.h>

#include <cstring>

#include "enc_bitmap.h"

namespace {

constexpr DWORD kHeaderBytes = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);  // 1,064

// The palette: entry i is grey level i (blue, green, red, 0).
struct GreyPalette {
  uint32_t entry[256];
};

constexpr GreyPalette MakeGreyPalette() {
  GreyPalette t{};
  for (uint32_t i = 0; i < 256; ++i) t.entry[i] = i * 0x010101u;
  return t;
}

constexpr GreyPalette kGreyPalette = MakeGreyPalette();

HGLOBAL MakeSymbolDib(const Enc_Encoder& e) {
  const int width = Enc_BitmapWidth(e.moduleCount);
  const int stride = Enc_BitmapStride(e.moduleCount);
  const DWORD size = kHeaderBytes + DWORD(stride) * width;
  // every byte is written below: no zero fill by the allocator
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) return nullptr;
  BYTE* p = static_cast<BYTE*>(GlobalLock(block));
  if (!p) {
    GlobalFree(block);
    return nullptr;
  }
  BITMAPINFOHEADER* h = reinterpret_cast<BITMAPINFOHEADER*>(p);
  *h = BITMAPINFOHEADER{};
  h->biSize = sizeof(BITMAPINFOHEADER);
  h->biWidth = width;
  h->biHeight = width;  // positive: bottom-up
  h->biPlanes = 1;
  h->biBitCount = 8;
  h->biCompression = BI_RGB;
  h->biSizeImage = DWORD(stride) * width;
  h->biClrUsed = 256;
  std::memcpy(p + sizeof(BITMAPINFOHEADER), kGreyPalette.entry, sizeof kGreyPalette.entry);
  Enc_WriteBitmap(e, p + kHeaderBytes, Enc_HasSse2());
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

// Callers on Windows keep the stack aligned to 4 bytes only, the compiler's SSE2 code
// (16-byte stack slots) wants 16: the entry aligns it.
extern "C"
    [[gnu::force_align_arg_pointer]] HGLOBAL __stdcall TavenorEcd(int level, int version,
                                                                  int autoExtend, int mask,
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
