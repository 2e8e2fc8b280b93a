// The framework's utility module: top-level framework windows, text
// conversion between the ANSI code page and UTF-16, byte-array and memory
// helpers, message-parameter and rectangle helpers, threads and the message
// loop.
#pragma once

#include "ex_args.h"
#include "ex_gdiplus.h"
#include "ex_object.h"

// ---------------------------------------------------------------------------
// Windows and threads

// The desktop work area: left, top, width, height.
struct Ex_WorkArea {
  int32_t left;
  int32_t top;
  int32_t width;
  int32_t height;
};
// Fills the record from SPI_GETWORKAREA; leaves it unchanged when the call fails.
void Ex_GetWorkArea(Ex_WorkArea* record);

// Where a window of the given length starts when centred on the work area
// along one axis: start + (length of the area - length) / 2, truncated.
int32_t Ex_CentreOnWorkArea(int32_t areaStart, int32_t areaLength, int32_t length);

// Creates a top-level window of the framework (defaults: 380 x 250, centred on
// the work area, popup style with system menu and minimise/maximise boxes,
// class "Ex_DirectUI"). caption and className are code-page texts (char*).
HWND Ex_CreateHostWindow(Ex_Opt parent, Ex_Opt caption, Ex_Opt x, Ex_Opt y, Ex_Opt width,
                         Ex_Opt height, Ex_Opt className, Ex_Opt style, Ex_Opt exStyle,
                         Ex_Opt show);
// The same with named arguments: Ex_CreateHostWindow({.caption = "…", .width = 680}).
struct Ex_HostWindowArgs {
  Ex_Arg<HWND> parent;
  Ex_Arg<const char*> caption;
  Ex_Arg<int32_t> x;  // not given: centred on the work area
  Ex_Arg<int32_t> y;
  Ex_Arg<int32_t> width;   // default 380
  Ex_Arg<int32_t> height;  // default 250
  Ex_Arg<const char*> className;
  Ex_Arg<uint32_t> style;  // default EX_DEFAULT_WINDOW_STYLE
  Ex_Arg<uint32_t> exStyle;
  Ex_Arg<uint32_t> show;  // non-zero: shown at once
};
inline HWND Ex_CreateHostWindow(const Ex_HostWindowArgs& a) {
  return Ex_CreateHostWindow(a.parent, a.caption, a.x, a.y, a.width, a.height, a.className, a.style,
                             a.exStyle, a.show);
}
constexpr uint32_t EX_DEFAULT_WINDOW_STYLE =
    0x820B0000;  // WS_POPUP|WS_CLIPCHILDREN|WS_SYSMENU|WS_MINIMIZEBOX|WS_MAXIMIZEBOX

// The window's big or small icon (default big), else the class icon.
HICON Ex_GetWindowIcon(HWND window, Ex_Opt big);
BOOL Ex_SetTopmost(HWND window);

// Starts a thread running the procedure with the parameter. When handle is
// given it receives the thread handle (0 on failure), else the handle is
// closed. threadId may be null. True when the thread was created.
BOOL Ex_StartThread(SubroutinePtr procedure, Ex_Opt parameter, HANDLE* handle, DWORD* threadId);

// GetMessageW / TranslateMessage / DispatchMessageW until WM_QUIT; returns its wParam.
uint32_t Ex_RunMessageLoop();

// DefWindowProcW: the default handling of a framework window's message.
LRESULT Ex_CallDefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The host's ControlHandle in the window's property "Ex_Wnd_Control", or 0.
ControlHandle Ex_GetWindowHost(HWND window);
// The background colour (BGR) of the window's host; 0 without a host.
uint32_t Ex_GetWindowBackColor(HWND window);

// ---------------------------------------------------------------------------
// Text

// The UTF-16 form of the text with its terminating NUL; the empty array when
// the text is null or cannot be converted.
ByteArray Ex_TextToWide(const char* text, UINT codePage = CP_ACP);
// A new text in the code page from a UTF-16 array (up to its first NUL); ""
// for an empty array.
char* Ex_WideToText(ByteArray wide, UINT codePage = CP_ACP);
// The same from a NUL-terminated UTF-16 string.
char* Ex_WideStrToText(const wchar_t* wide, UINT codePage = CP_ACP);
// The UTF-16 units of a NUL-terminated string with its NUL: 2 x (characters + 1) bytes.
ByteArray Ex_WideStrToBytes(const wchar_t* wide);
// The UTF-16 text of an array, or L"" for an empty one.
inline const wchar_t* Ex_WideChars(ByteArray wide) {
  return wide && wide->length >= 2 ? reinterpret_cast<const wchar_t*>(wide->data) : L"";
}
// A 16-byte array from the text form of a class identifier; empty on failure.
ByteArray Ex_ClsidFromText(const char* text);

// ---------------------------------------------------------------------------
// Memory

// Executable code (method thunks): the code is written into read-write memory,
// which is then made read-execute and the instruction cache flushed.
void* Ex_AllocCode(const void* code, size_t size);
void Ex_FreeCode(void* code);

inline uint32_t Ex_ReadInt(const void* address) {
  uint32_t v;
  std::memcpy(&v, address, sizeof v);
  return v;
}
inline uint32_t Ex_PeekInt(const void* address) { return Ex_ReadInt(address); }
inline void* Ex_WriteInt(void* address, uint32_t value) {
  std::memcpy(address, &value, sizeof value);
  return address;
}
// Copies the array's bytes to the destination: the first count bytes when the
// count is given, above 0 and below the array's length, else all of them.
void Ex_CopyBytesTo(void* destination, ByteArray array, Ex_Opt count);

// ---------------------------------------------------------------------------
// Message parameters and rectangles

// The low 16 bits as a signed value (x of a mouse position).
inline int32_t Ex_LoWord(uint32_t param) { return static_cast<int16_t>(param & 0xFFFF); }
// Arithmetic shift right by 16 (y of a mouse position, signed).
inline int32_t Ex_HiWord(uint32_t param) { return static_cast<int32_t>(param) >> 16; }

// Comparisons of float coordinates use this tolerance.
constexpr double EX_EPSILON = 1e-07;

// True when (x, y) lies inside: left and top edges included, right and bottom excluded.
BOOL Ex_PointInRectF(const Ex_RectF* rect, int32_t x, int32_t y);
