// Text pieces that the text-bearing controls (label, buttons, group box)
// share: their fonts, string formats and UTF-16 texts.
#pragma once

#include "ex_control.h"

// A font for a control's create operation: the framework's default font
// itself when none of face, size (whole pixels) and style is given, else a
// new font of the given face (default: the default font's face), size
// (default 12) and style.
GpFont* Ex_MakeControlFont(Ex_Opt face, Ex_Opt size, Ex_Opt style);
// Deletes the font unless it is the framework's default font; sets it to 0.
void Ex_ReleaseControlFont(GpFont*& font);
// A new font like `font` with one property replaced (face, size in pixels, style).
GpFont* Ex_FontWithFace(GpFont* font, const char* face);
GpFont* Ex_FontWithSize(GpFont* font, float size);
GpFont* Ex_FontWithStyle(GpFont* font, int32_t style);

// The font accessors of the text controls ((value, given), the current value
// returned). `font` points at the control's font field; when a value is given
// a new font goes to `replace` on the window's thread, which releases the old
// font, stores the new one and repaints. A handle equal to the one held
// changes nothing (releasing it first would leave the control a dead font).
typedef void (*Ex_FontReplacer)(ControlHandle control, GpFont* font);
char* Ex_FontNameAccessor(ControlHandle control, GpFont* const* font, Ex_Opt face,
                          Ex_FontReplacer replace);
uint32_t Ex_FontStyleAccessor(ControlHandle control, GpFont* const* font, Ex_Opt style,
                              Ex_FontReplacer replace);
uint32_t Ex_FontSizeAccessor(ControlHandle control, GpFont* const* font, Ex_Opt size,
                             Ex_FontReplacer replace);
uint32_t Ex_FontHandleAccessor(ControlHandle control, GpFont* const* font, Ex_Opt handle,
                               Ex_FontReplacer replace);

// A string format made through a temporary Ex_StringFormat that does not own
// it: the caller keeps and deletes the handle.
GpStringFormat* Ex_NewControlFormat(uint32_t flags, uint32_t align, uint32_t trimming,
                                    uint32_t hotkeyPrefix);
void Ex_DeleteControlFormat(GpStringFormat*& format);

// Flags of a label's format with word wrap on and off.
constexpr uint32_t EX_SF_WRAP_FLAGS = 0x400 | 0x800 | 0x2000 | 0x4000;

// A control's UTF-16 text: the units followed by a NUL, in a ByteArray.
// From a code-page text (null gives the empty text).
ByteArray Ex_WideFromText(const char* text);
// From UTF-16 bytes with or without their NUL (stops at the first NUL).
ByteArray Ex_WideFromBytes(ByteArray bytes);
// UTF-16 units without the NUL; never negative.
int32_t Ex_WideUnits(ByteArray wide);
// Same units (the NUL not counted).
bool Ex_WideEqual(ByteArray a, ByteArray b);
