// Fonts, string formats and UTF-16 texts of the text-bearing controls.
#include "ex_control_text.h"

#include "ex_startup.h"
#include "ex_text.h"
#include "ex_util.h"

GpFont* Ex_MakeControlFont(Ex_Opt face, Ex_Opt size, Ex_Opt style) {
  if (!face.given && !size.given && !style.given) return Ex_GetDefaultFont();
  char* defaultFace = nullptr;
  const char* name = face.OrPtr<const char>(nullptr);
  if (!name || !*name) {
    defaultFace = Ex_GetFontFamilyName(Ex_GetDefaultFont());
    name = defaultFace;
  }
  GpFont* font =
      Ex_CreateFont(name, static_cast<float>(size.OrInt(12)), static_cast<int>(style.Or(0)));
  Ex_FreeText(defaultFace);
  return font;
}

void Ex_ReleaseControlFont(GpFont*& font) {
  // The default font is shared, so a control that holds it only drops its pointer.
  if (font && font != Ex_GetDefaultFont()) GdipDeleteFont(font);
  font = nullptr;
}

namespace {
// A null face, a size of 0 or less and a negative style each mean "keep the current one". Without
// a font the fallbacks are an empty face, 12 and style 0. The old font is left alone; releasing it
// is the replacer's job.
GpFont* FontLike(GpFont* font, const char* face, float size, int32_t style) {
  char* currentFace = font ? Ex_GetFontFamilyName(font) : nullptr;
  const float currentSize = font ? Ex_GetFontSize(font) : 12.0f;
  const int32_t currentStyle = font ? Ex_GetFontStyle(font) : 0;
  GpFont* made = Ex_CreateFont(face ? face : (currentFace ? currentFace : ""),
                               size > 0 ? size : currentSize, style >= 0 ? style : currentStyle);
  Ex_FreeText(currentFace);
  return made;
}
}  // namespace

GpFont* Ex_FontWithFace(GpFont* font, const char* face) {
  // Null becomes the empty text here, since FontLike would take null as "keep the face".
  return FontLike(font, face ? face : "", -1, -1);
}
GpFont* Ex_FontWithSize(GpFont* font, float size) { return FontLike(font, nullptr, size, -1); }
GpFont* Ex_FontWithStyle(GpFont* font, int32_t style) {
  // Clamped because FontLike reads a negative style as "keep": -3 asks for style 0.
  return FontLike(font, nullptr, -1, style < 0 ? 0 : style);
}

namespace {
void ReplaceOnWindowThread(ControlHandle control, GpFont* font, Ex_FontReplacer replace) {
  // Capturing by reference relies on the call having finished before Ex_RunOnWindowThread returns.
  Ex_RunOnWindowThread(control, [&]() -> uint32_t {
    replace(control, font);
    return 0;
  });
}
}  // namespace

char* Ex_FontNameAccessor(ControlHandle control, GpFont* const* font, Ex_Opt face,
                          Ex_FontReplacer replace) {
  if (face.given) {
    // The new font is built on the calling thread; only the swap runs on the window's thread.
    ReplaceOnWindowThread(control, Ex_FontWithFace(*font, face.OrPtr<const char>("")), replace);
  }
  // Reads through the pointer to the field, so after a swap this names the new font. The caller
  // frees the returned text.
  return *font ? Ex_GetFontFamilyName(*font) : Ex_NewText("");
}

uint32_t Ex_FontStyleAccessor(ControlHandle control, GpFont* const* font, Ex_Opt style,
                              Ex_FontReplacer replace) {
  if (style.given) {
    ReplaceOnWindowThread(control, Ex_FontWithStyle(*font, static_cast<int32_t>(style.value)),
                          replace);
  }
  return *font ? static_cast<uint32_t>(Ex_GetFontStyle(*font)) : 0;
}

uint32_t Ex_FontSizeAccessor(ControlHandle control, GpFont* const* font, Ex_Opt size,
                             Ex_FontReplacer replace) {
  if (size.given) {
    // The cast through int32_t keeps the sign: 0xFFFFFFFF becomes -1, which yields a new font of
    // the current size.
    ReplaceOnWindowThread(
        control, Ex_FontWithSize(*font, static_cast<float>(static_cast<int32_t>(size.value))),
        replace);
  }
  return *font ? static_cast<uint32_t>(Ex_GetFontSize(*font)) : 0;
}

uint32_t Ex_FontHandleAccessor(ControlHandle control, GpFont* const* font, Ex_Opt handle,
                               Ex_FontReplacer replace) {
  GpFont* given = handle.OrPtr<GpFont>(nullptr);
  // Unlike the other accessors, this passes on the caller's font itself, not a copy. A given null
  // also reaches the replacer if a font is held.
  if (handle.given && given != *font) ReplaceOnWindowThread(control, given, replace);
  return reinterpret_cast<uintptr_t>(*font);
}

GpStringFormat* Ex_NewControlFormat(uint32_t flags, uint32_t align, uint32_t trimming,
                                    uint32_t hotkeyPrefix) {
  Ex_StringFormatFields* wrapper = Ex_StringFormat::New();
  ControlHandle handle = Ex_AddressOf(wrapper);
  Ex_StringFormat::Create(handle, flags, 0, Ex_Given(0));
  Ex_StringFormat::SetAlign(handle, Ex_Given(align));
  Ex_StringFormat::SetTrimming(handle, Ex_Given(trimming));
  Ex_StringFormat::SetHotkeyPrefix(handle, Ex_Given(hotkeyPrefix));
  // Read before the wrapper is deleted, as the field goes with it.
  GpStringFormat* format = wrapper->format;
  Ex_DeleteObject(handle);  // not owned: the format stays
  return format;
}

void Ex_DeleteControlFormat(GpStringFormat*& format) {
  if (format) GdipDeleteStringFormat(format);
  format = nullptr;
}

namespace {
ByteArray FromUnits(const wchar_t* units, size_t count) {
  ByteArray wide = Ex_NewBytes(nullptr, static_cast<uint32_t>((count + 1) * sizeof(wchar_t)));
  if (count) std::memcpy(wide->data, units, count * sizeof(wchar_t));
  return wide;  // Ex_NewBytes zeroes: the NUL is there
}
}  // namespace

ByteArray Ex_WideFromText(const char* text) {
  ByteArray converted = Ex_TextToWide(text ? text : "");
  ByteArray wide = Ex_WideFromBytes(converted);
  Ex_FreeBytes(converted);
  return wide;
}

ByteArray Ex_WideFromBytes(ByteArray bytes) {
  // The division drops an odd last byte: 7 bytes give 3 units.
  const uint32_t available = Ex_BytesLength(bytes) / sizeof(wchar_t);
  const wchar_t* units =
      available ? reinterpret_cast<const wchar_t*>(Ex_GetByteArrayData(bytes)) : L"";
  size_t count = 0;
  while (count < available && units[count] != 0) ++count;
  return FromUnits(units, count);
}

int32_t Ex_WideUnits(ByteArray wide) {
  const uint32_t available = Ex_BytesLength(wide) / sizeof(wchar_t);
  if (!available) return 0;
  const wchar_t* units = reinterpret_cast<const wchar_t*>(Ex_GetByteArrayData(wide));
  int32_t count = 0;
  while (static_cast<uint32_t>(count) < available && units[count] != 0) ++count;
  return count;
}

// Only units before the first NUL count, so a text with its NUL equals the same text without it.
// Two empty texts are equal without touching their data.
bool Ex_WideEqual(ByteArray a, ByteArray b) {
  const int32_t n = Ex_WideUnits(a);
  if (n != Ex_WideUnits(b)) return false;
  return n == 0 || std::memcmp(Ex_GetByteArrayData(a), Ex_GetByteArrayData(b),
                               static_cast<size_t>(n) * sizeof(wchar_t)) == 0;
}
