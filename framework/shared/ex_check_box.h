// Ex_CheckBox: a check box with a 17 x 17 glyph and a caption that toggles on
// every click (and on Space while it has the focus). A close relative of the
// radio button, without group, with a glyph sheet of its own.
#pragma once

#include "ex_button_base.h"

struct Ex_CheckBoxFields {
  Ex_ButtonBaseFields button;  // 0..42
  uint32_t reserved[28];       // 43..70, never read
  uint32_t checked;            // 71
};
EX_PIN_FIELD(Ex_CheckBoxFields, checked, 71);
EX_PIN_COUNT(Ex_CheckBoxFields, 72);

enum : uint32_t {
  EX_CHECKBOX_SLOT_SETCHECKED = Ex_ClassSlot(64),
  EX_CHECKBOX_SLOT_COUNT = Ex_ClassSlot(65),
};

const Ex_SlotTable& Ex_CheckBoxSlots();
// Construction: a zeroed check box object in the variable.
void Ex_NewCheckBox(Ex_CheckBoxFields*& variable);

namespace Ex_CheckBox {
uint32_t __stdcall PaintContent(ControlHandle control, Ex_PaintContext* context, int32_t state,
                                Ex_RectF* textRect, Ex_RectF* iconRect);  // 62
uint32_t __stdcall HookMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                               uint32_t lParam);  // 63
// A given value that differs is stored and the box repaints; returns the state.
uint32_t __stdcall SetChecked(ControlHandle control, Ex_Opt checked);  // 64
}  // namespace Ex_CheckBox

// The check glyph sheet (68 x 17: unchecked, unchecked hot, checked, checked
// hot), loaded at the first check box's create.
GpBitmap* Ex_GetCheckGlyphs();

// The check box takes the button base's creation arguments.
using Ex_CheckBoxArgs = Ex_ButtonArgs;
inline uint32_t Ex_CreateCheckBox(ControlHandle box, uintptr_t parent, Ex_Bounds at,
                                  const Ex_CheckBoxArgs& a) {
  return Ex_CreateButton(box, parent, at, a);
}
