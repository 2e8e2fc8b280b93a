// The image-list object and the popup-window message hook.
#include "ex_imagelist.h"

#include "ex_draw.h"
#include "ex_scope.h"
#include "ex_winapi.h"

namespace {
// Wraps a common-controls image list in a framework object and steers popup windows by the kind
// stored in their EX_PROP_FLAGS property. The image-list methods fetch the handle through HandleOf
// or ListOf on each call, so an object without a list hands a null handle to the library. Create
// must come before images are added, and Destroy is what ends the list's life. The popup hook is
// separate: it keeps no state of its own, reads window properties and asks for closing by posting
// WM_CLOSE.
Ex_ImageListFields* ListOf(ControlHandle self) { return Ex_ObjectOf<Ex_ImageListFields>(self); }
HIMAGELIST HandleOf(ControlHandle self) {
  Ex_ImageListFields* l = ListOf(self);
  return l ? l->list : nullptr;
}
}  // namespace

const Ex_SlotTable& Ex_ImageListSlots() {
  // Built once, on first use, and shared by the image-list objects. The positions are the calling
  // contract: a method moved to another slot would be reached under the wrong number.
  static const Ex_SlotTable table = Ex_SlotTable(14)
                                        .Set(0, &Ex_ImageList::Release)
                                        .Set(1, &Ex_ImageList::Clone)
                                        .Set(2, &Ex_ImageList::Destroy)
                                        .Set(3, &Ex_ImageList::RemoveAll)
                                        .Set(4, &Ex_ImageList::Create)
                                        .Set(5, &Ex_ImageList::GetHandle)
                                        .Set(6, &Ex_ImageList::GetIconWidth)
                                        .Set(7, &Ex_ImageList::GetIconHeight)
                                        .Set(8, &Ex_ImageList::AddBitmap)
                                        .Set(9, &Ex_ImageList::AddIcon)
                                        .Set(10, &Ex_ImageList::AddImageBytes)
                                        .Set(11, &Ex_ImageList::ReplaceIcon)
                                        .Set(12, &Ex_ImageList::ReplaceBitmap)
                                        .Set(13, &Ex_ImageList::Remove);
  return table;
}

void Ex_NewImageList(Ex_ImageListFields*& variable) {
  variable = Ex_NewObject<Ex_ImageListFields>(Ex_ImageListSlots());
}

BOOL Ex_GetImageListIconSize(HIMAGELIST list, int* width, int* height) {
  return ImageList_GetIconSize(list, width, height);
}

namespace Ex_ImageList {

// Does nothing on purpose: whoever wants the images freed has to call Destroy.
uint32_t __stdcall Release(ControlHandle) { return 0; }

uint32_t __stdcall Clone(ControlHandle self) {
  Ex_ImageListFields* l = ListOf(self);
  if (!l) return 0;
  // Copies the slot-table pointer and the handle, not the images. Just one of the two objects may
  // therefore destroy the list.
  auto* copy = static_cast<Ex_ImageListFields*>(Ex_Alloc(sizeof(Ex_ImageListFields)));
  *copy = *l;
  return reinterpret_cast<uintptr_t>(copy);
}

uint32_t __stdcall Destroy(ControlHandle self) {
  Ex_ImageListFields* l = ListOf(self);
  if (!l || !l->list) return 0;
  const uint32_t result = ImageList_Destroy(l->list) ? 1 : 0;
  l->list = nullptr;  // the handle is gone: later calls find no list
  return result;
}

uint32_t __stdcall RemoveAll(ControlHandle self) {
  // Index -1 tells ImageList_Remove to empty the list; the handle stays valid for new images.
  return ImageList_Remove(HandleOf(self), -1) ? 1 : 0;
}

uint32_t __stdcall Create(ControlHandle self, int32_t cx, int32_t cy, Ex_Opt flags) {
  Ex_ImageListFields* l = ListOf(self);
  if (!l) return 0;
  // Initial size and growth are 0, so the list starts empty and grows as images are added.
  l->list = ImageList_Create(cx, cy, flags.Or(ILC_COLOR32), 0, 0);
  // With a solid background colour, transparent parts are filled with white when an image is drawn
  // normally.
  if (l->list) ImageList_SetBkColor(l->list, 0xFFFFFF);
  return l->list ? 1 : 0;
}

uint32_t __stdcall GetHandle(ControlHandle self) {
  return reinterpret_cast<uintptr_t>(HandleOf(self));
}

uint32_t __stdcall GetIconWidth(ControlHandle self) {
  // Starting from 0 gives a defined answer when the size query fails.
  int w = 0, h = 0;
  Ex_GetImageListIconSize(HandleOf(self), &w, &h);
  return static_cast<uint32_t>(w);
}

uint32_t __stdcall GetIconHeight(ControlHandle self) {
  int w = 0, h = 0;
  Ex_GetImageListIconSize(HandleOf(self), &w, &h);
  return static_cast<uint32_t>(h);
}

int32_t __stdcall AddBitmap(ControlHandle self, HBITMAP bitmap) {
  // The null mask means the bitmap brings no separate transparency mask. The result is the index
  // of the first new image, or -1 on failure.
  return ImageList_Add(HandleOf(self), bitmap, nullptr);
}

int32_t __stdcall AddIcon(ControlHandle self, HICON icon) {
  return ImageList_AddIcon(HandleOf(self), icon);
}

int32_t __stdcall AddImageBytes(ControlHandle self, ByteArray bytes) {
  // Through GDI+: the picture as a 32-bit ARGB bitmap, then a GDI bitmap of it.
  Ex_GdipOwned<GpImage> image(Ex_BitmapFromBytes(bytes, Ex_Given(0), nullptr, nullptr));
  if (!image) return -1;
  HBITMAP made = nullptr;
  GdipCreateHBITMAPFromBitmap(static_cast<GpBitmap*>(image.Get()), &made, 0);
  Ex_GdiOwned<HBITMAP> bitmap(made);  // the list keeps its own copy
  if (!bitmap) return -1;
  return AddBitmap(self, bitmap.Get());
}

uint32_t __stdcall ReplaceIcon(ControlHandle self, HICON icon, int32_t index) {
  // The library returns the index, and 0 is a valid one, so success is tested against -1. Passing
  // index -1 appends the icon instead of replacing one.
  return ImageList_ReplaceIcon(HandleOf(self), index, icon) == -1 ? 0 : 1;
}

uint32_t __stdcall ReplaceBitmap(ControlHandle self, HBITMAP bitmap, int32_t index) {
  return ImageList_Replace(HandleOf(self), index, bitmap, nullptr) ? 1 : 0;
}

uint32_t __stdcall Remove(ControlHandle self, int32_t index) {
  // Images behind the removed one move down: after removing index 1, the former index 2 is 1.
  // Index -1 empties the list, as RemoveAll does.
  return ImageList_Remove(HandleOf(self), index) ? 1 : 0;
}

}  // namespace Ex_ImageList

// ---------------------------------------------------------------------------
// Popup hook

namespace {
uint32_t FlagsOf(HWND window) {
  return static_cast<uint32_t>(
      reinterpret_cast<uintptr_t>(Ex_GetWindowProp(window, EX_PROP_FLAGS)));
}
}  // namespace

uint32_t __stdcall Ex_HandlePopupMessage(HWND window, uint32_t message, uint32_t wParam,
                                         uint32_t lParam) {
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) break;
      switch (FlagsOf(window)) {
        case EXF_MENU: {
          HWND activated = reinterpret_cast<HWND>(static_cast<uintptr_t>(lParam));
          // Another menu window of the chain keeps the chain open.
          if (activated && Ex_GetWindowProp(activated, EX_PROP_HOST)) break;
          HWND root = static_cast<HWND>(Ex_GetWindowProp(window, EX_PROP_HOST));
          if (root) Ex_PostWindowMessage(root, WM_CLOSE, 0, 0);
          break;
        }
        case EXF_DROPDOWN:
          Ex_PostWindowMessage(window, WM_CLOSE, 0, 0);
          break;
        default:
          break;  // a message box stays open
      }
      break;
    case WM_KEYDOWN:
      if (FlagsOf(window) == EXF_MENU) Ex_SendWindowMessage(window, WM_SYSCHAR, wParam, lParam);
      if (wParam == VK_ESCAPE) Ex_PostWindowMessage(window, WM_CLOSE, 0, 0);
      break;
    case WM_DESTROY: {
      const uint32_t flags = FlagsOf(window);
      if (flags == EXF_MENU) {
        RemovePropW(window, EX_PROP_HOST);
        RemovePropW(window, EX_PROP_SUB);
        RemovePropW(window, EX_PROP_ACT);
        RemovePropW(window, EX_PROP_EVENT);
        RemovePropW(window, EX_PROP_PWND);
      } else if (flags == EXF_MSGBOX) {
        RemovePropW(window, EX_PROP_MSGBOX);
      }
      RemovePropW(window, EX_PROP_FLAGS);
      break;
    }
    default:
      break;
  }
  return EX_UNHANDLED;
}

uint32_t __stdcall Ex_ForwardPopupMessage(HWND window, uint32_t message, uint32_t wParam,
                                          uint32_t lParam) {
  return Ex_HandlePopupMessage(window, message, wParam, lParam);
}
