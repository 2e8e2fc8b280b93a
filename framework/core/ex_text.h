// Text measuring helpers and the string-format wrapper shared by the
// controls: measuring strings and character ranges, font properties,
// string-format properties, rounded fills, the UTF-16 length of a code-page
// text, icon-and-text placement and the darkness of a window's background.
#pragma once

#include "ex_gdiplus.h"
#include "ex_object.h"

// ---------------------------------------------------------------------------
// Ex_StringFormat: a framework object around a GDI+ string format.

struct Ex_StringFormatFields {
  const uintptr_t* vtable;  // 0
  GpStringFormat* format;   // 1: 0 when none
  uint32_t owned;           // 2: 1 = the wrapper deletes the format
};
EX_PIN_FIELD(Ex_StringFormatFields, format, 1);
EX_PIN_FIELD(Ex_StringFormatFields, owned, 2);
EX_PIN_COUNT(Ex_StringFormatFields, 3);

struct Ex_StringFormat {
  static const Ex_SlotTable& Slots();
  // A new wrapper object (no format yet); free it with Ex_DeleteObject.
  static Ex_StringFormatFields* New();

  static uint32_t __stdcall Release(ControlHandle self);  // slot 0
  static uint32_t __stdcall Clone(ControlHandle self);    // slot 1
  // Slot 2: deletes the format held (whoever owns it) and clears field 1.
  static uint32_t __stdcall Delete(ControlHandle self);
  // Slot 3: ownership default 1; an owned format still held is deleted first.
  static uint32_t __stdcall Create(ControlHandle self, uint32_t flags, uint32_t language,
                                   Ex_Opt owned);
  static uint32_t __stdcall SetAlign(ControlHandle self, Ex_Opt align);        // slot 4
  static uint32_t __stdcall SetTrimming(ControlHandle self, Ex_Opt trimming);  // slot 5
  static uint32_t __stdcall SetHotkeyPrefix(ControlHandle self, Ex_Opt mode);  // slot 6
  static uint32_t __stdcall SetFlags(ControlHandle self, Ex_Opt flags);        // slot 7
  static uint32_t __stdcall GetHandle(ControlHandle self);                     // slot 8
  // Slot 2 when the wrapper owns the format.
  static void DeleteIfOwned(ControlHandle self);

  enum : uint32_t {
    SLOT_DELETE = 2,
    SLOT_CREATE,
    SLOT_SETALIGN,
    SLOT_SETTRIMMING,
    SLOT_SETHOTKEYPREFIX,
    SLOT_SETFLAGS,
    SLOT_GETHANDLE,
    SLOT_COUNT
  };
};

// String format flags the framework uses.
enum : uint32_t {
  EX_SF_NOFONTFALLBACK = 0x400,
  EX_SF_MEASURETRAILINGSPACES = 0x800,
  EX_SF_NOWRAP = 0x1000,
  EX_SF_LINELIMIT = 0x2000,
  EX_SF_NOCLIP = 0x4000,
};

// ---------------------------------------------------------------------------
// Measuring and font properties

// GdipMeasureString of the whole text into out; 1 on success.
BOOL Ex_MeasureString(GpGraphics* graphics, ByteArray text, GpFont* font, GpStringFormat* format,
                      const Ex_RectF* layout, Ex_RectF* out);
float Ex_GetFontHeight(GpGraphics* graphics, GpFont* font);
float Ex_GetFontSize(GpFont* font);
int32_t Ex_GetFontStyle(GpFont* font);

// Given: set and return the value; not given: return the current setting.
uint32_t Ex_SetFormatAlign(GpStringFormat* format, Ex_Opt align);
uint32_t Ex_SetFormatTrimming(GpStringFormat* format, Ex_Opt trimming);
uint32_t Ex_SetFormatFlags(GpStringFormat* format, Ex_Opt flags);
uint32_t Ex_SetFormatHotkeyPrefix(GpStringFormat* format, Ex_Opt mode);

void Ex_SetClipPath(GpGraphics* graphics, GpPath* path, int32_t combineMode);
// Fills the rounded rectangle (corner size in whole pixels as arc size).
void Ex_FillRoundRect(GpGraphics* graphics, const Ex_RectF* rect, float cornerSize, ARGB color);

// UTF-16 units of a code-page text without the terminator.
int32_t Ex_GetWideLength(const char* text);

// Measures the one character range (first, count) of the text: its bounds go
// to out. The region is handed to *region when keepRegion is set (the caller
// deletes it), else deleted and *region set to 0. 1 on success.
BOOL Ex_MeasureCharRanges(GpGraphics* graphics, ByteArray text, GpFont* font,
                          GpStringFormat* format, int32_t first, int32_t count,
                          const Ex_RectF* layout, Ex_RectF* out, GpRegion** region,
                          BOOL keepRegion);

// ---------------------------------------------------------------------------
// Layout and background

// Places an icon and a text in the container by placement case 0 to 6:
// 0 icon left of text, 1 text left of icon, 2 icon above text (each pair
// centred), 3 both centred, 4 icon at the left edge with the text filling the
// rest, 5 text at the left edge with the icon after it, 6 icon at the top
// edge with the text below. Another case writes neither rectangle.
void Ex_LayoutIconText(GpImage* image, int32_t placement, const Ex_RectF* container,
                       const Ex_RectF* textSize, int32_t offsetX, int32_t offsetY, int32_t gap,
                       Ex_RectF* textOut, Ex_RectF* iconOut);

// True when the background of the window's host behind the rectangle is dark:
// more than 4 of 9 sample points of its background picture, else its
// background colour. False for a window without a host.
BOOL Ex_IsBackgroundDark(HWND window, const Ex_RectF* bounds);
