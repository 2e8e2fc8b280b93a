// Ex_Radio: a radio button with a 17 x 17 glyph and a group number; checking
// one unchecks the other radios of its group among its siblings.
#pragma once

#include "ex_button_base.h"

struct Ex_RadioFields {
  Ex_ButtonBaseFields button;  // 0..42
  uint32_t reserved[28];       // 43..70, never read
  uint32_t checked;            // 71
  uint32_t group;              // 72
  uint32_t clicked;            // 73 set by a click, cleared by the next paint
};
EX_PIN_FIELD(Ex_RadioFields, checked, 71);
EX_PIN_FIELD(Ex_RadioFields, group, 72);
EX_PIN_FIELD(Ex_RadioFields, clicked, 73);
EX_PIN_COUNT(Ex_RadioFields, 74);

enum : uint32_t {
  EX_RADIO_SLOT_SETCHECKED = Ex_ClassSlot(64),
  EX_RADIO_SLOT_SETGROUP = Ex_ClassSlot(65),
  EX_RADIO_SLOT_SELECT = Ex_ClassSlot(66),
  EX_RADIO_SLOT_COUNT = Ex_ClassSlot(67),
};

const Ex_SlotTable& Ex_RadioSlots();
// Construction: a zeroed radio button object in the variable.
void Ex_NewRadio(Ex_RadioFields*& variable);

namespace Ex_Radio {
uint32_t __stdcall PaintBackground(ControlHandle control, Ex_PaintContext* context,
                                   int32_t state);  // 61: 1, no face
uint32_t __stdcall PaintContent(ControlHandle control, Ex_PaintContext* context, int32_t state,
                                Ex_RectF* textRect, Ex_RectF* iconRect);  // 62
uint32_t __stdcall HookMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                               uint32_t lParam);  // 63
// groupOption given as 0: checking leaves the other radios of the group alone.
uint32_t __stdcall SetChecked(ControlHandle control, Ex_Opt checked, Ex_Opt groupOption);  // 64
uint32_t __stdcall SetGroup(ControlHandle control, Ex_Opt group);                          // 65
uint32_t __stdcall Select(ControlHandle control);                                          // 66
}  // namespace Ex_Radio

namespace Ex_RadioHooks {
inline uint32_t Select(ControlHandle c) { return Ex_CallSlot(c, EX_RADIO_SLOT_SELECT); }
}  // namespace Ex_RadioHooks

// The radio glyph sheet (68 x 17), loaded at the first radio's create.
GpBitmap* Ex_GetRadioGlyphs();

// The glyph and focus cue of the radio and the check box: the 17 x 17 cell at
// cellX of the sheet centred in the glyph box (4, 4, 20, height - 8), the
// caption moved to the box's right edge, and for the host's focus-cue control
// the dashed cue round the caption, cut to end 2 pixels before the right edge
// when it would pass width - 8.
void Ex_PaintGlyphAndCue(ControlHandle control, Ex_PaintContext* context, Ex_RectF* textRect,
                         GpBitmap* sheet, float cellX);

// The radio button takes the button base's creation arguments.
using Ex_RadioArgs = Ex_ButtonArgs;
inline uint32_t Ex_CreateRadio(ControlHandle button, uintptr_t parent, Ex_Bounds at,
                               const Ex_RadioArgs& a) {
  return Ex_CreateButton(button, parent, at, a);
}
