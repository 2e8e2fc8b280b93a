// The window functions whose character form differs between the two forms of
// the framework: the wide forms in the framework, the ANSI forms in its
// older form (built with EX_OLDER_FORM). The older form subclasses its windows
// in ANSI form, so that a window whose procedure falls back on DefWindowProcA
// receives its texts and characters as code-page text; the message loops,
// sends and posts then use the same form, so that a message keeps its
// character form from the queue to the procedure.
//
// Framework code calls these instead of SendMessageW, PostMessageW, SetPropW,
// GetPropW, GetMessageW, PeekMessageW, DispatchMessageW, DefWindowProcW,
// CallWindowProcW, SetWindowLongPtrW(GWLP_WNDPROC) and LoadCursorW.
#pragma once

#include <windows.h>

#include <cstddef>

namespace ex_detail {
// A property name of the framework (plain ASCII) in the ANSI form.
class AnsiName {
 public:
  explicit AnsiName(const wchar_t* name) {
    size_t i = 0;
    for (; name && name[i] && i + 1 < sizeof text_; ++i) text_[i] = static_cast<char>(name[i]);
    text_[i] = 0;
  }
  const char* get() const { return text_; }

 private:
  char text_[40];
};
}  // namespace ex_detail

#ifdef EX_OLDER_FORM
inline constexpr bool EX_ANSI_WINDOWS = true;

inline LRESULT Ex_SendWindowMessage(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return SendMessageA(w, m, wp, lp);
}
inline BOOL Ex_PostWindowMessage(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return PostMessageA(w, m, wp, lp);
}
inline BOOL Ex_SetWindowProp(HWND w, const wchar_t* name, HANDLE value) {
  return SetPropA(w, ex_detail::AnsiName(name).get(), value);
}
inline HANDLE Ex_GetWindowProp(HWND w, const wchar_t* name) {
  return GetPropA(w, ex_detail::AnsiName(name).get());
}
inline BOOL Ex_GetWindowMessage(MSG* msg, HWND w, UINT first, UINT last) {
  return GetMessageA(msg, w, first, last);
}
inline BOOL Ex_PeekWindowMessage(MSG* msg, HWND w, UINT first, UINT last, UINT remove) {
  return PeekMessageA(msg, w, first, last, remove);
}
inline LRESULT Ex_DispatchWindowMessage(const MSG* msg) { return DispatchMessageA(msg); }
inline LRESULT Ex_DefaultWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(w, m, wp, lp);
}
inline LRESULT Ex_CallPreviousProc(WNDPROC proc, HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return CallWindowProcA(proc, w, m, wp, lp);
}
// Installs the procedure and returns the previous one.
inline WNDPROC Ex_SetWindowProcedure(HWND w, WNDPROC proc) {
  return reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}
// A system cursor by its identifier (IDC_*).
inline HCURSOR Ex_LoadSystemCursor(uintptr_t id) {
  return LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(id));
}
#else
inline constexpr bool EX_ANSI_WINDOWS = false;

inline LRESULT Ex_SendWindowMessage(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return SendMessageW(w, m, wp, lp);
}
inline BOOL Ex_PostWindowMessage(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return PostMessageW(w, m, wp, lp);
}
inline BOOL Ex_SetWindowProp(HWND w, const wchar_t* name, HANDLE value) {
  return SetPropW(w, name, value);
}
inline HANDLE Ex_GetWindowProp(HWND w, const wchar_t* name) { return GetPropW(w, name); }
inline BOOL Ex_GetWindowMessage(MSG* msg, HWND w, UINT first, UINT last) {
  return GetMessageW(msg, w, first, last);
}
inline BOOL Ex_PeekWindowMessage(MSG* msg, HWND w, UINT first, UINT last, UINT remove) {
  return PeekMessageW(msg, w, first, last, remove);
}
inline LRESULT Ex_DispatchWindowMessage(const MSG* msg) { return DispatchMessageW(msg); }
inline LRESULT Ex_DefaultWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return DefWindowProcW(w, m, wp, lp);
}
inline LRESULT Ex_CallPreviousProc(WNDPROC proc, HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return CallWindowProcW(proc, w, m, wp, lp);
}
inline WNDPROC Ex_SetWindowProcedure(HWND w, WNDPROC proc) {
  return reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}
inline HCURSOR Ex_LoadSystemCursor(uintptr_t id) {
  return LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(id));
}
#endif
