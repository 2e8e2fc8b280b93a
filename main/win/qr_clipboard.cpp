/*
 * Turns picture file bytes into a bitmap and hands it to the clipboard. The bytes go into a global
 * memory block, a stream over it feeds the OLE picture loader, and the loaded picture's bitmap is
 * copied so that it outlives the picture. The copy belongs to this code until the clipboard
 * accepts it.
 */
#include "qr_clipboard.h"

#include <cstring>

#include "ex_bind.h"

namespace {

// The picture interface, {7BF80980-BF32-101A-8BBB-00AA00300CAB}.
constexpr IID kPictureInterface = {
    0x7BF80980, 0xBF32, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};

HRESULT LoadPicture(IStream* stream, LONG size, BOOL runMode, REFIID iid, void** out) {
  typedef HRESULT(WINAPI * Fn)(IStream*, LONG, BOOL, REFIID, void**);
  static Fn cell = nullptr;
  return Ex_BoundFunction(&cell, "olepro32", "OleLoadPicture")(stream, size, runMode, iid, out);
}

BOOL OpenClipboardBound(HWND owner) {
  typedef BOOL(WINAPI * Fn)(HWND);
  static Fn cell = nullptr;
  return Ex_BoundFunction(&cell, "user32", "OpenClipboard")(owner);
}

BOOL EmptyClipboardBound() {
  typedef BOOL(WINAPI * Fn)();
  static Fn cell = nullptr;
  return Ex_BoundFunction(&cell, "user32", "EmptyClipboard")();
}

HANDLE SetClipboardDataBound(UINT format, HANDLE data) {
  typedef HANDLE(WINAPI * Fn)(UINT, HANDLE);
  static Fn cell = nullptr;
  return Ex_BoundFunction(&cell, "user32", "SetClipboardData")(format, data);
}

BOOL CloseClipboardBound() {
  typedef BOOL(WINAPI * Fn)();
  static Fn cell = nullptr;
  return Ex_BoundFunction(&cell, "user32", "CloseClipboard")();
}

}  // namespace

HBITMAP Qr_GetPictureHandle(IPicture* picture) {
  OLE_HANDLE handle = 0;
  if (!picture || FAILED(picture->get_Handle(&handle))) return nullptr;
  // OLE_HANDLE is a 32-bit integer, so it is widened to pointer size before it becomes a handle.
  return reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(handle));
}

void Qr_ReleasePicture(IPicture* picture) {
  if (picture) picture->Release();
}

HBITMAP Qr_BitmapFromPictureBytes(const std::vector<uint8_t>& bytes, int width, int height) {
  if (bytes.empty()) return nullptr;
  // The stream made below needs a movable block.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size());
  if (!block) return nullptr;
  HBITMAP copy = nullptr;
  if (void* p = GlobalLock(block)) {
    std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(block);
    IStream* stream = nullptr;
    // FALSE keeps the block out of the stream's ownership: releasing the stream leaves it
    // allocated, and the GlobalFree at the end frees it on success and failure alike.
    if (SUCCEEDED(CreateStreamOnHGlobal(block, FALSE, &stream)) && stream) {
      IPicture* picture = nullptr;
      if (SUCCEEDED(LoadPicture(stream, static_cast<LONG>(bytes.size()), TRUE, kPictureInterface,
                                reinterpret_cast<void**>(&picture))) &&
          picture) {
        // The picture's own bitmap is deleted by its release, not here.
        if (HBITMAP own = Qr_GetPictureHandle(picture))
          copy = static_cast<HBITMAP>(CopyImage(own, IMAGE_BITMAP, width, height, 0));
        Qr_ReleasePicture(picture);
      }
      stream->Release();
    }
  }
  GlobalFree(block);
  return copy;
}

bool Qr_CopyPictureToClipboard(HWND owner, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return false;
  // Made before the clipboard is opened, so bytes that are no picture leave its present contents
  // in place.
  HBITMAP bitmap = Qr_BitmapFromPictureBytes(bytes);
  if (!bitmap) return false;
  bool taken = false;
  // Opened with an owner: after EmptyClipboard, SetClipboardData fails for a clipboard
  // opened without one.
  if (OpenClipboardBound(owner)) {
    // Emptying drops the old contents and makes `owner` the clipboard's owner, so it has to come
    // before the data is set.
    EmptyClipboardBound();
    taken = SetClipboardDataBound(CF_BITMAP, bitmap) != nullptr;
    CloseClipboardBound();
  }
  // Once taken, the bitmap belongs to the system and must not be deleted here; if opening or
  // setting failed, it is still ours and would leak.
  if (!taken) DeleteObject(bitmap);
  return taken;
}
