// Ex_CaptionButton: the close, maximise/restore and minimise buttons of a
// host window's title area. Each draws its glyph cell from the framework's
// default image and acts on EXM_CLICK by posting the window message.
#pragma once

#include "ex_control.h"

struct Ex_CaptionButtonFields {
  Ex_ControlFields base;  // 0..28
  uint32_t kind;          // 29 EX_CAPTION_*
  int32_t state;          // 30 the state last painted: 0 normal, 1 hover, 2 pressed
};
EX_PIN_CONTROL_BASE(Ex_CaptionButtonFields);
EX_PIN_FIELD(Ex_CaptionButtonFields, kind, 29);
EX_PIN_FIELD(Ex_CaptionButtonFields, state, 30);
EX_PIN_COUNT(Ex_CaptionButtonFields, 31);

// Kinds: 32 to 256 are drawn like the others but do nothing when clicked.
enum : uint32_t {
  EX_CAPTION_CLOSE = 4,
  EX_CAPTION_MAXIMIZE = 8,
  EX_CAPTION_MINIMIZE = 16,
};

const Ex_SlotTable& Ex_CaptionButtonSlots();
// Construction: a zeroed caption button object in the variable.
void Ex_NewCaptionButton(Ex_CaptionButtonFields*& variable);

namespace Ex_CaptionButton {
uint32_t __stdcall Release(ControlHandle control);  // 0
uint32_t __stdcall Clone(ControlHandle control);    // 1
uint32_t __stdcall HandleMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                                 uint32_t lParam);  // 40
uint32_t __stdcall Paint(ControlHandle control, int32_t state, uint32_t force,
                         uint32_t frames);  // 41
uint32_t __stdcall Create(ControlHandle control, uintptr_t parent, int32_t x, int32_t y,
                          int32_t width, int32_t height, uint32_t kind, Ex_Opt visible);  // 42
uint32_t __stdcall GetKind(ControlHandle control);                                        // 43
}  // namespace Ex_CaptionButton

// The glyph cell of a kind in a state in the default image; an empty
// rectangle for a state outside -1..3. maximised picks the restore cells.
Ex_RectF Ex_GetCaptionGlyphRect(uint32_t kind, int32_t state, bool maximised);
