// Framework start-up and the process-wide framework state.
#include "ex_startup.h"

#include "ex_bind.h"
#include "ex_builtin_pictures.h"
#include "ex_draw.h"
#include "ex_scope.h"
#include "ex_util.h"
#include "ex_winapi.h"

namespace {

// Brings up GDI+ once per process and fills one shared record with defaults that the getters at
// the end hand out. Ex_InitFramework runs the steps in order: GDI+ comes before the font and
// image, and the cursor before the window class that uses it. The font helpers try a face by
// creating its family and fall back to kSongTi or to the default font's face.
struct FrameworkState {
  ULONG_PTR gdiplusToken = 0;
  uint32_t osMajor = 0;
  GpFont* defaultFont = nullptr;
  HCURSOR defaultCursor = nullptr;
  HICON defaultIcon = nullptr;
  GpBitmap* defaultImage = nullptr;
  // Guards Ex_Startup only; a direct call of Ex_InitFramework does not look at it.
  bool started = false;
};
FrameworkState g_state;

// "宋体", the face every control falls back to.
const char kSongTi[] = "宋体";

const Ex_EditMenuItem kEditMenuItems[] = {
    {"剪切(&T)", 0, 1, 'X'}, {"复制(&C)", 0, 1, 'C'},     {"粘贴(&P)", 0, 1, 'V'},
    {"", 1, 0, 0},           {"全部选择(&A)", 0, 1, 'A'},
};
// Null until a menu registers itself; start-up then skips the filling step.
Ex_EditMenuFiller g_editMenuFiller = nullptr;

bool FamilyExists(const char* face) {
  ByteArray wide = Ex_TextToWide(face);
  Ex_GdipOwned<GpFontFamily> family;
  const bool exists = wide && GdipCreateFontFamilyFromName(Ex_WideChars(wide), nullptr,
                                                           family.Out()) == Gdiplus::Ok;
  Ex_FreeBytes(wide);
  return exists;
}

GpFont* FontFromFace(const char* face, float size, int style) {
  ByteArray wide = Ex_TextToWide(face);
  Ex_GdipOwned<GpFontFamily> family;
  GpFont* font = nullptr;
  if (wide &&
      GdipCreateFontFamilyFromName(Ex_WideChars(wide), nullptr, family.Out()) == Gdiplus::Ok) {
    if (GdipCreateFont(family.Get(), size, style, Gdiplus::UnitPixel, &font) != Gdiplus::Ok) {
      font = nullptr;
    }
  }
  Ex_FreeBytes(wide);
  return font;
}

}  // namespace

uint32_t Ex_Startup() {
  if (!g_state.started) {
    // Set before the work starts, so a nested Ex_Startup, for example from the menu filler,
    // returns at once instead of initialising again.
    g_state.started = true;
    Ex_InitFramework();
  }
  return 0;
}

void Ex_InitFramework() {
  Gdiplus::GdiplusStartupInput input;  // version 1, everything else 0
  Gdiplus::GdiplusStartup(&g_state.gdiplusToken, &input, nullptr);
  Ex_ReadOsVersion();
  g_state.defaultFont = Ex_CreateDefaultFont();
  Ex_SetDefaultCursor(reinterpret_cast<uintptr_t>(IDC_ARROW), FALSE);

  ByteArray picture = Ex_NewBytes(Ex_Picture_default_image, Ex_Picture_default_image_size);
  g_state.defaultImage =
      reinterpret_cast<GpBitmap*>(Ex_BitmapFromBytes(picture, Ex_Given(1), nullptr, nullptr));
  Ex_FreeBytes(picture);

  Ex_RegisterWindowClass(Ex_WindowClassArgs{});

  if (g_editMenuFiller) {
    uint32_t count = 0;
    const Ex_EditMenuItem* items = Ex_GetEditMenuItems(&count);
    g_editMenuFiller(items, count);
  }
}

void Ex_ReadOsVersion() {
  OSVERSIONINFOA info = {};
  info.dwOSVersionInfoSize = sizeof info;
  // If the call fails, the major version stays 0. Newer Windows versions answer according to the
  // program's manifest, so the number can be lower than the real one.
  if (GetVersionExA(&info)) g_state.osMajor = info.dwMajorVersion;
}

uint32_t Ex_GetOsMajorVersion() { return g_state.osMajor; }
#ifdef EX_TEST_SEAMS
void Ex_SetOsMajorVersion(uint32_t major) { g_state.osMajor = major; }
#endif

GpFont* Ex_CreateDefaultFont() {
  if (FamilyExists(kSongTi)) return FontFromFace(kSongTi, 12.0f, 0);
  char* face = Ex_GetSystemFontFace(EX_NONE);
  // The caption face is tested again because Ex_GetSystemFontFace can answer with kSongTi, which
  // was just found missing; the result is then null.
  GpFont* font = FamilyExists(face) ? FontFromFace(face, 12.0f, 0) : nullptr;
  Ex_FreeText(face);
  return font;
}

char* Ex_GetSystemFontFace(Ex_Opt kind) {
  const int32_t which = kind.OrInt(2);
  if (which < 1 || which > 3) {
    Ex_InternalError(EX_ERR_ARGUMENT,
                     "system font kind must be 1 (menu), 2 (caption) or 3 (message)");
  }
  // The record without the Vista member, as every Windows version accepts it.
  NONCLIENTMETRICSA metrics = {};
  metrics.cbSize = offsetof(NONCLIENTMETRICSA, iPaddedBorderWidth);
  if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) {
    return Ex_NewText(kSongTi);
  }
  const LOGFONTA& font = which == 1   ? metrics.lfMenuFont
                         : which == 2 ? metrics.lfCaptionFont
                                      : metrics.lfMessageFont;
  char* raw = Ex_NewTextN(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
  char* face = Ex_FaceForSystemFont(raw);
  Ex_FreeText(raw);
  return face;
}

char* Ex_FaceForSystemFont(const char* face) {
  if (!face || std::strcmp(face, "Tahoma") == 0) return Ex_NewText(kSongTi);
  // The face itself: Ex_CreateFont would answer with the default face instead.
  Ex_GdipOwned<GpFont> probe(FontFromFace(face, 12.0f, 0));
  return Ex_NewText(probe ? face : kSongTi);
}

GpFont* Ex_CreateFont(const char* face, float size, int style) {
  GpFont* font = face && *face ? FontFromFace(face, size, style) : nullptr;
  // A null or empty face, a missing family and a style the family lacks all arrive here. The
  // fallback keeps the requested size and style and changes only the face. Without a default font
  // the result is null.
  if (font || !g_state.defaultFont) return font;
  char* fallback = Ex_GetFontFamilyName(g_state.defaultFont);
  font = FontFromFace(fallback, size, style);
  Ex_FreeText(fallback);
  return font;
}

char* Ex_GetFontFamilyName(GpFont* font) {
  Ex_GdipOwned<GpFontFamily> family;
  if (!font || Ex_Bound_GdipGetFamily(font, family.Out()) != Gdiplus::Ok || !family) {
    return Ex_NewText("");
  }
  WCHAR name[LF_FACESIZE] = {};
  GdipGetFamilyName(family.Get(), name, LANG_NEUTRAL);
  return Ex_WideStrToText(name);
}

void Ex_SetDefaultCursor(uintptr_t cursor, BOOL isHandle) {
  g_state.defaultCursor =
      isHandle ? reinterpret_cast<HCURSOR>(cursor) : Ex_LoadSystemCursor(cursor);
}

void Ex_RegisterWindowClass(Ex_Opt className, Ex_Opt style, Ex_Opt icon, Ex_Opt cursor,
                            Ex_Opt windowProc) {
  HINSTANCE module = GetModuleHandleW(nullptr);
  HICON classIcon = icon.given ? reinterpret_cast<HICON>(static_cast<uintptr_t>(icon.value))
                               : LoadIconW(module, MAKEINTRESOURCEW(EX_PROGRAM_ICON));
  g_state.defaultIcon = classIcon;

  // The settings of either form of the class record.
  const auto fill = [&](auto& wc) {
    wc.cbSize = sizeof wc;
    wc.style = style.Or(CS_DBLCLKS);
    wc.lpfnWndProc = windowProc.given
                         ? reinterpret_cast<WNDPROC>(static_cast<uintptr_t>(windowProc.value))
                         : Ex_ClassWindowProc;
    wc.hInstance = module;
    wc.hIcon = classIcon;
    wc.hCursor = cursor.given ? reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(cursor.value))
                              : g_state.defaultCursor;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  };
#ifdef EX_OLDER_FORM
  // The class procedure falls back on DefWindowProcA: the class is ANSI, so
  // that the creation messages and texts reach it as code-page text.
  WNDCLASSEXA wc = {};
  fill(wc);
  wc.lpszClassName = className.OrPtr<const char>(EX_WINDOW_CLASS);
  RegisterClassExA(&wc);
#else
  ByteArray name = Ex_TextToWide(className.OrPtr<const char>(EX_WINDOW_CLASS));
  WNDCLASSEXW wc = {};
  fill(wc);
  wc.lpszClassName = Ex_WideChars(name);
  RegisterClassExW(&wc);
  Ex_FreeBytes(name);
#endif
}

LRESULT CALLBACK Ex_ClassWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Ex_CallDefWindowProc(window, message, wParam, lParam);
}

ULONG_PTR Ex_GetGdiplusToken() { return g_state.gdiplusToken; }
// The record keeps using this font, and Ex_CreateFont reads its family later, so callers must not
// delete it.
GpFont* Ex_GetDefaultFont() { return g_state.defaultFont; }
HCURSOR Ex_GetDefaultCursor() { return g_state.defaultCursor; }
HICON Ex_GetDefaultIcon() { return g_state.defaultIcon; }
GpBitmap* Ex_GetDefaultImage() { return g_state.defaultImage; }

const Ex_EditMenuItem* Ex_GetEditMenuItems(uint32_t* count) {
  // Gives 5, the separator included; count may be null when just the items are wanted.
  if (count) *count = sizeof kEditMenuItems / sizeof kEditMenuItems[0];
  return kEditMenuItems;
}

void Ex_SetEditMenuFiller(Ex_EditMenuFiller filler) { g_editMenuFiller = filler; }
