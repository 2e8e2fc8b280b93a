// Framework start-up: GDI+, the operating-system version, the default font,
// cursor, icon and image, the window class "Ex_DirectUI" and the items of the
// shared edit context menu.
#pragma once

#include "ex_args.h"
#include "ex_gdiplus.h"
#include "ex_object.h"

// Runs Ex_InitFramework once per process; returns 0.
uint32_t Ex_Startup();
void Ex_InitFramework();

// Stores the major version of Windows; Ex_GetOsMajorVersion reads it.
void Ex_ReadOsVersion();
uint32_t Ex_GetOsMajorVersion();
#ifdef EX_TEST_SEAMS
// Test builds only: the version the framework behaves for.
void Ex_SetOsMajorVersion(uint32_t major);
#endif

// "宋体", else the system caption font's face, at 12 pixels, regular; 0 when
// neither family exists.
GpFont* Ex_CreateDefaultFont();
// The face of a system font as a new text: kind 1 menu, 2 caption (default),
// 3 message font. "Tahoma" becomes "宋体"; a face that cannot be made gives
// "宋体". A kind outside 1 to 3 is an internal error.
char* Ex_GetSystemFontFace(Ex_Opt kind);
// The last word on a system font's face: "Tahoma" (exactly) becomes "宋体",
// and so does a face of which no font can be made. A new text.
char* Ex_FaceForSystemFont(const char* face);
// A font in pixel units; when the face does not exist, the default font's face.
GpFont* Ex_CreateFont(const char* face, float size, int style);
// The family name of a font as a new text.
char* Ex_GetFontFamilyName(GpFont* font);

// Stores the cursor (isHandle) or loads the system cursor of that identifier.
void Ex_SetDefaultCursor(uintptr_t cursor, BOOL isHandle);

// Registers a window class; each argument (value, given). Defaults: class
// name "Ex_DirectUI" (code-page text), style CS_DBLCLKS, the program's icon
// resource 129, the default cursor, Ex_ClassWindowProc. The class icon
// becomes the framework's default icon.
void Ex_RegisterWindowClass(Ex_Opt className, Ex_Opt style, Ex_Opt icon, Ex_Opt cursor,
                            Ex_Opt windowProc);
struct Ex_WindowClassArgs {
  Ex_Arg<const char*> className;
  Ex_Arg<uint32_t> style;
  Ex_Arg<HICON> icon;
  Ex_Arg<HCURSOR> cursor;
  Ex_Arg<WNDPROC> windowProc;
};
inline void Ex_RegisterWindowClass(const Ex_WindowClassArgs& a) {
  Ex_RegisterWindowClass(a.className, a.style, a.icon, a.cursor, a.windowProc);
}
LRESULT CALLBACK Ex_ClassWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The program's icon resource.
constexpr int EX_PROGRAM_ICON = 129;

// Process-wide framework state.
ULONG_PTR Ex_GetGdiplusToken();
GpFont* Ex_GetDefaultFont();
HCURSOR Ex_GetDefaultCursor();
HICON Ex_GetDefaultIcon();
// The built-in default image (the caption-button glyph strip), 32-bit ARGB.
GpBitmap* Ex_GetDefaultImage();

// The items of the edit box's context menu, in their order.
struct Ex_EditMenuItem {
  const char* text;   // code-page text; "" for the separator
  uint32_t kind;      // 0 command, 1 separator
  uint32_t delivery;  // 1: the id is sent as WM_COMMAND
  uint32_t id;        // the character code of X, C, V or A
};
const Ex_EditMenuItem* Ex_GetEditMenuItems(uint32_t* count);
// The popup menu module registers this before Ex_Startup (in the program's
// global-object routine, where the menu is built); start-up calls it with the
// items so that the menu gets them with Ex_Menu::AddItem.
typedef void (*Ex_EditMenuFiller)(const Ex_EditMenuItem* items, uint32_t count);
void Ex_SetEditMenuFiller(Ex_EditMenuFiller filler);
