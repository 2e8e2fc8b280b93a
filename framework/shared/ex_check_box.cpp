// The check box: its glyph, focus cue and toggling.
#include "ex_check_box.h"

#include "ex_builtin_pictures.h"
#include "ex_draw.h"
#include "ex_option_button.h"
#include "ex_paint.h"
#include "ex_radio.h"

namespace {

Ex_CheckBoxFields* CheckOf(ControlHandle control) {
  return Ex_ObjectOf<Ex_CheckBoxFields>(control);
}
uint32_t __stdcall CloneCheckBox(ControlHandle control) {
  return Ex_CloneButtonObject(control, sizeof(Ex_CheckBoxFields));
}

GpBitmap* g_checkGlyphs = nullptr;

void LoadCheckGlyphs() {
  if (g_checkGlyphs) return;
  ByteArray bytes = Ex_NewBytes(Ex_Picture_check_glyphs, Ex_Picture_check_glyphs_size);
  g_checkGlyphs = static_cast<GpBitmap*>(Ex_BitmapFromBytes(bytes, Ex_Given(1), nullptr, nullptr));
  Ex_FreeBytes(bytes);
}

}  // namespace

GpBitmap* Ex_GetCheckGlyphs() { return g_checkGlyphs; }

// The checked flag sits where the option button keeps its own.
static_assert(offsetof(Ex_CheckBoxFields, checked) == offsetof(Ex_OptionButtonFields, checked),
              "the check box shares the option button's SetChecked");

const Ex_SlotTable& Ex_CheckBoxSlots() {
  static const Ex_SlotTable table = Ex_SlotTable(Ex_ButtonBaseSlots(), EX_CHECKBOX_SLOT_COUNT)
                                        .Set(1, &CloneCheckBox)
                                        .Set(Ex_ClassSlot(61), &Ex_Radio::PaintBackground)
                                        .Set(Ex_ClassSlot(62), &Ex_CheckBox::PaintContent)
                                        .Set(Ex_ClassSlot(63), &Ex_CheckBox::HookMessage)
                                        .Set(Ex_ClassSlot(64), &Ex_CheckBox::SetChecked);
  return table;
}

void Ex_NewCheckBox(Ex_CheckBoxFields*& variable) {
  variable = Ex_NewObject<Ex_CheckBoxFields>(Ex_CheckBoxSlots());
}

namespace Ex_CheckBox {

uint32_t __stdcall PaintContent(ControlHandle control, Ex_PaintContext* context, int32_t state,
                                Ex_RectF* textRect, Ex_RectF* iconRect) {
  (void)iconRect;
  // The caption stays in place while pressed: the base moved it down a pixel.
  if (state == EX_BUTTON_PRESSED) textRect->y -= 1;
  const bool hot = state == EX_BUTTON_HOVER || state == EX_BUTTON_PRESSED;
  const float cellX = static_cast<float>((CheckOf(control)->checked ? 34 : 0) + (hot ? 17 : 0));
  Ex_PaintGlyphAndCue(control, context, textRect, Ex_GetCheckGlyphs(), cellX);
  return 1;
}

uint32_t __stdcall HookMessage(ControlHandle control, uint32_t message, uint32_t, uint32_t) {
  Ex_CheckBoxFields* b = CheckOf(control);
  if (!b) return EX_UNHANDLED;
  switch (message) {
    case WM_CREATE:
      Ex_SetField(control, EX_CONTROL_FIELD_TYPE, EXT_CHECKBOX);
      LoadCheckGlyphs();
      break;
    case WM_DESTROY:
      b->checked = 0;
      break;
    case EXM_CLICK:
      b->checked = b->checked ? 0 : 1;
      Ex_Control::Redraw(control);
      break;
    default:
      break;
  }
  // Unlike the radio, press and release go on to the base: the hot cell
  // shows while the box is hovered or pressed.
  return EX_UNHANDLED;
}

uint32_t __stdcall SetChecked(ControlHandle control, Ex_Opt checked) {
  return Ex_OptionButton::SetChecked(control, checked);
}

}  // namespace Ex_CheckBox
