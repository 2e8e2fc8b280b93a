// Utility module: windows, text conversion, memory and small helpers.
#include "ex_util.h"

#include <cmath>

#include "ex_host_fields.h"
#include "ex_winapi.h"

// ---------------------------------------------------------------------------
// Windows and threads

void Ex_GetWorkArea(Ex_WorkArea* record) {
  if (!record) return;
  // The RECT lives in a temporary block, which the free below the if releases whether or not the
  // query succeeds.
  RECT* area = static_cast<RECT*>(Ex_AllocBlock(sizeof(RECT)));
  if (SystemParametersInfoA(SPI_GETWORKAREA, 0, area, 0)) {
    record->left = area->left;
    record->top = area->top;
    // The call reports edges, so the lengths are differences: a work area from 60 to 1920 has
    // width 1860.
    record->width = area->right - area->left;
    record->height = area->bottom - area->top;
  }
  Ex_FreeBlock(area);
}

// A 380-wide window on an area starting at 0 with length 1920 starts at (1920 - 380) / 2 = 770. A
// window longer than the area starts before it: length 201 on 100 gives -50.5, cut to -50.
int32_t Ex_CentreOnWorkArea(int32_t areaStart, int32_t areaLength, int32_t length) {
  // The half is taken in floating point and truncated toward zero.
  return areaStart + static_cast<int32_t>((static_cast<double>(areaLength) - length) / 2.0);
}

HWND Ex_CreateHostWindow(Ex_Opt parent, Ex_Opt caption, Ex_Opt x, Ex_Opt y, Ex_Opt width,
                         Ex_Opt height, Ex_Opt className, Ex_Opt style, Ex_Opt exStyle,
                         Ex_Opt show) {
  Ex_WorkArea area = {};
  Ex_GetWorkArea(&area);
  const int32_t w = width.OrInt(380);
  const int32_t h = height.OrInt(250);
  const int32_t left =
      x.given ? static_cast<int32_t>(x.value) : Ex_CentreOnWorkArea(area.left, area.width, w);
  const int32_t top =
      y.given ? static_cast<int32_t>(y.value) : Ex_CentreOnWorkArea(area.top, area.height, h);
  const char* classText = className.OrPtr<const char>(EX_WINDOW_CLASS);
  ByteArray wideClass = Ex_TextToWide(classText ? classText : EX_WINDOW_CLASS);
  ByteArray wideCaption = Ex_TextToWide(caption.OrPtr<const char>(""));

  HWND window = CreateWindowExW(exStyle.Or(0), Ex_WideChars(wideClass), Ex_WideChars(wideCaption),
                                style.Or(EX_DEFAULT_WINDOW_STYLE), left, top, w, h,
                                reinterpret_cast<HWND>(static_cast<uintptr_t>(parent.Or(0))),
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  Ex_FreeBytes(wideClass);
  Ex_FreeBytes(wideCaption);
  if (!window) return nullptr;

  Ex_SendWindowMessage(window, WM_SETICON, ICON_SMALL,
                       reinterpret_cast<LPARAM>(Ex_GetWindowIcon(window, Ex_Given(0))));
  Ex_SendWindowMessage(window, WM_SETICON, ICON_BIG,
                       reinterpret_cast<LPARAM>(Ex_GetWindowIcon(window, Ex_Given(1))));
  if (show.value != 0) {
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
  }
  return window;
}

HICON Ex_GetWindowIcon(HWND window, Ex_Opt big) {
  const bool wantBig = big.Or(1) != 0;
  HICON icon = reinterpret_cast<HICON>(
      Ex_SendWindowMessage(window, WM_GETICON, wantBig ? ICON_BIG : ICON_SMALL, 0));
  if (icon) return icon;
  return reinterpret_cast<HICON>(GetClassLongW(window, wantBig ? GCL_HICON : GCL_HICONSM));
}

BOOL Ex_SetTopmost(HWND window) {
  // The zero position and size are ignored because of SWP_NOMOVE and SWP_NOSIZE; just the stacking
  // order changes.
  return SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL Ex_StartThread(SubroutinePtr procedure, Ex_Opt parameter, HANDLE* handle, DWORD* threadId) {
  if (handle) *handle = nullptr;
  if (procedure == 0) return FALSE;  // a thread at address 0 would only crash
  HANDLE thread =
      CreateThread(nullptr, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(procedure),
                   reinterpret_cast<void*>(static_cast<uintptr_t>(parameter.value)), 0, threadId);
  if (!thread) return FALSE;
  if (handle) {
    *handle = thread;
  } else {
    CloseHandle(thread);
  }
  return TRUE;
}

uint32_t Ex_RunMessageLoop() {
  MSG msg;
  // GetMessageW answers -1 on an invalid call: end the loop then as well
  // rather than spinning on it.
  while (Ex_GetWindowMessage(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    Ex_DispatchWindowMessage(&msg);
  }
  return static_cast<uint32_t>(msg.message == WM_QUIT ? msg.wParam : 0);
}

LRESULT Ex_CallDefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Ex_DefaultWindowProc(window, message, wParam, lParam);
}

ControlHandle Ex_GetWindowHost(HWND window) {
  if (!window) return 0;
  return reinterpret_cast<ControlHandle>(Ex_GetWindowProp(window, EX_PROP_CONTROL));
}

uint32_t Ex_GetWindowBackColor(HWND window) {
  const Ex_HostFields* h = Ex_HostOf(Ex_GetWindowHost(window));
  return h ? h->backColor : 0;
}

// ---------------------------------------------------------------------------
// Text

ByteArray Ex_TextToWide(const char* text, UINT codePage) {
  if (!text) return nullptr;
  const int units = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
  if (units <= 0) return nullptr;
  ByteArray wide = Ex_NewBytes(nullptr, static_cast<uint32_t>(units) * 2);
  if (MultiByteToWideChar(codePage, 0, text, -1, reinterpret_cast<wchar_t*>(wide->data), units) !=
      units) {
    Ex_FreeBytes(wide);
  }
  return wide;
}

char* Ex_WideStrToText(const wchar_t* wide, UINT codePage) {
  if (!wide || !*wide) return Ex_NewText("");
  // This size already includes the NUL, so the allocation needs no extra byte.
  const int bytes = WideCharToMultiByte(codePage, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return Ex_NewText("");
  char* text = static_cast<char*>(Ex_Alloc(static_cast<size_t>(bytes)));
  WideCharToMultiByte(codePage, 0, wide, -1, text, bytes, nullptr, nullptr);
  return text;
}

char* Ex_WideToText(ByteArray wide, UINT codePage) {
  // An odd trailing byte is dropped: 5 bytes count as 2 units.
  const uint32_t units = Ex_BytesLength(wide) / 2;
  if (units == 0) return Ex_NewText("");
  // The array need not end with a NUL: convert a terminated copy.
  std::vector<wchar_t> copy(units + 1, L'\0');
  std::memcpy(copy.data(), wide->data, units * 2);
  return Ex_WideStrToText(copy.data(), codePage);
}

ByteArray Ex_WideStrToBytes(const wchar_t* wide) {
  // Null is treated as empty, giving a 2-byte array that holds just the NUL.
  if (!wide) wide = L"";
  return Ex_NewBytes(wide, static_cast<uint32_t>((wcslen(wide) + 1) * 2));
}

ByteArray Ex_ClsidFromText(const char* text) {
  ByteArray wide = Ex_TextToWide(text);
  CLSID clsid;
  const HRESULT hr = CLSIDFromString(const_cast<wchar_t*>(Ex_WideChars(wide)), &clsid);
  Ex_FreeBytes(wide);
  if (FAILED(hr)) return nullptr;
  return Ex_NewBytes(&clsid, sizeof clsid);
}

// ---------------------------------------------------------------------------
// Memory

void* Ex_AllocCode(const void* code, size_t size) {
  void* block = VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (!block) Ex_OutOfMemory();
  std::memcpy(block, code, size);
  DWORD previous;
  // Protection changes only after the copy, since the block is no longer writable afterwards.
  // VirtualProtect fails without a place for the old protection, so previous is passed though
  // never read.
  VirtualProtect(block, size, PAGE_EXECUTE_READ, &previous);
  FlushInstructionCache(GetCurrentProcess(), block, size);
  return block;
}

void Ex_FreeCode(void* code) {
  // MEM_RELEASE requires size 0 and the exact address that Ex_AllocCode returned.
  if (code) VirtualFree(code, 0, MEM_RELEASE);
}

void Ex_CopyBytesTo(void* destination, ByteArray array, Ex_Opt count) {
  const uint32_t length = Ex_BytesLength(array);
  if (!destination || length == 0) return;
  uint32_t n = length;
  // With 10 bytes, a count of 4 copies 4, while 0, -1 or 12 copies all 10. The destination must
  // have room for that many.
  if (count.given && static_cast<int32_t>(count.value) > 0 && count.value < length) n = count.value;
  // memmove allows the destination to overlap the array's own bytes.
  std::memmove(destination, array->data, n);
}

// ---------------------------------------------------------------------------
// Rectangles

BOOL Ex_PointInRectF(const Ex_RectF* rect, int32_t x, int32_t y) {
  if (!rect) return FALSE;
  // Worked in double because floats near 10 are about 1e-6 apart, coarser than the tolerance. With
  // x = 10 and width = 5, 10 is inside and 15 is not, as 15 - 15 = 0 is not below -1e-7. A
  // rectangle of zero width or height contains no point.
  return x - static_cast<double>(rect->x) >= -EX_EPSILON &&
         y - static_cast<double>(rect->y) >= -EX_EPSILON &&
         x - (static_cast<double>(rect->x) + rect->width) < -EX_EPSILON &&
         y - (static_cast<double>(rect->y) + rect->height) < -EX_EPSILON;
}
