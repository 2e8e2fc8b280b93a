// Ex_ImageList, a thin object over a common-controls image list, and the
// message hook of the framework's popup windows (drop-downs, menu windows,
// message boxes): it closes a popup when it loses activation or on Esc,
// forwards menu keys, and removes the popup's properties when it is destroyed.
#pragma once

#include "ex_object.h"

#include <commctrl.h>

struct Ex_ImageListFields {
  const uintptr_t* vtable;  // 0
  HIMAGELIST list;          // 1 0 when none
};
EX_PIN_FIELD(Ex_ImageListFields, list, 1);
EX_PIN_COUNT(Ex_ImageListFields, 2);

const Ex_SlotTable& Ex_ImageListSlots();
void Ex_NewImageList(Ex_ImageListFields*& variable);

namespace Ex_ImageList {
uint32_t __stdcall Release(ControlHandle self);    // 0: leaves the list alive
uint32_t __stdcall Clone(ControlHandle self);      // 1: the handle is shared
uint32_t __stdcall Destroy(ControlHandle self);    // 2
uint32_t __stdcall RemoveAll(ControlHandle self);  // 3
// flags default 32 (ILC_COLOR32); background colour white; 1 when a list was made.
uint32_t __stdcall Create(ControlHandle self, int32_t cx, int32_t cy, Ex_Opt flags);  // 4
uint32_t __stdcall GetHandle(ControlHandle self);                                     // 5
uint32_t __stdcall GetIconWidth(ControlHandle self);                                  // 6
uint32_t __stdcall GetIconHeight(ControlHandle self);                                 // 7
int32_t __stdcall AddBitmap(ControlHandle self, HBITMAP bitmap);                      // 8
int32_t __stdcall AddIcon(ControlHandle self, HICON icon);                            // 9
int32_t __stdcall AddImageBytes(ControlHandle self, ByteArray bytes);                 // 10
uint32_t __stdcall ReplaceIcon(ControlHandle self, HICON icon, int32_t index);        // 11
uint32_t __stdcall ReplaceBitmap(ControlHandle self, HBITMAP bitmap, int32_t index);  // 12
uint32_t __stdcall Remove(ControlHandle self, int32_t index);                         // 13
}  // namespace Ex_ImageList

// ImageList_GetIconSize.
BOOL Ex_GetImageListIconSize(HIMAGELIST list, int* width, int* height);

// The popup hook; always -1, so the host goes on with every message.
uint32_t __stdcall Ex_HandlePopupMessage(HWND window, uint32_t message, uint32_t wParam,
                                         uint32_t lParam);
// The hook in the form of an OnMessage handler (passes the four arguments on).
uint32_t __stdcall Ex_ForwardPopupMessage(HWND window, uint32_t message, uint32_t wParam,
                                          uint32_t lParam);
