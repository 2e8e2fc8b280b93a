// The option button: a flat face until checked or hovered.
#include "ex_option_button.h"

#include "ex_compose.h"
#include "ex_draw.h"
#include "ex_paint.h"
#include "ex_text.h"
#include "ex_util.h"
#include "ex_scope.h"

namespace {
// Draws a push button whose face shows only while it is hovered, pressed or checked, on top of the
// shared button base. The slot table points the base's background painting, message hook and clone
// at the functions here and adds two slots of its own, for the checked state and for message
// filtering. A message passes the filter slot before the hook acts on it. The checked field is the
// state they share: SetChecked writes it and redraws, PaintBackground picks its colours by it, and
// destruction clears it.
Ex_OptionButtonFields* OptionOf(ControlHandle control) {
  return Ex_ObjectOf<Ex_OptionButtonFields>(control);
}
// The size is that of the whole option button, so the clone has room for checked, which lies
// behind the base's fields.
uint32_t __stdcall CloneOption(ControlHandle control) {
  return Ex_CloneButtonObject(control, sizeof(Ex_OptionButtonFields));
}
}  // namespace

const Ex_SlotTable& Ex_OptionButtonSlots() {
  // Built once, on the first call. Starting from the base's table keeps the base's entry for any
  // slot not set here.
  static const Ex_SlotTable table = Ex_SlotTable(Ex_ButtonBaseSlots(), EX_OPTION_SLOT_COUNT)
                                        .Set(1, &CloneOption)
                                        .Set(Ex_ClassSlot(61), &Ex_OptionButton::PaintBackground)
                                        .Set(Ex_ClassSlot(63), &Ex_OptionButton::HookMessage)
                                        .Set(Ex_ClassSlot(64), &Ex_OptionButton::SetChecked)
                                        .Set(Ex_ClassSlot(65), &Ex_OptionButton::FilterMessage);
  return table;
}

void Ex_NewOptionButton(Ex_OptionButtonFields*& variable) {
  variable = Ex_NewObject<Ex_OptionButtonFields>(Ex_OptionButtonSlots());
}
namespace Ex_OptionButton {

uint32_t __stdcall PaintBackground(ControlHandle control, Ex_PaintContext* context, int32_t state) {
  // Entries: outer border (colour, alpha), inner border (colour, alpha),
  // gradient colour with its top and bottom alphas.
  static const uint32_t kA[7] = {0, 80, 0xFFFFFF, 81, 0xFFFFFF, 102, 10};
  static const uint32_t kB[7] = {0, 0, 0xFFFFFF, 0, 0xFFFFFF, 0, 0};
  static const uint32_t kC[7] = {0, 80, 0xFFFFFF, 81, 0xFFFFFF, 10, 120};
  static const uint32_t kNone[7] = {0, 0, 0, 0, 0, 0, 0};
  Ex_OptionButtonFields* o = OptionOf(control);
  const uint32_t* set = kNone;
  if (state == EX_BUTTON_HOVER) {
    set = kA;
  } else if (state == EX_BUTTON_NORMAL || state == EX_BUTTON_FOCUSED) {
    // A checked button at rest wears the hover look, so hovering it changes nothing. An unchecked
    // one gets alphas of 0 throughout.
    set = o->checked ? kA : kB;
  } else if (state == EX_BUTTON_PRESSED) {
    set = kC;
  }
  GpGraphics* g = context->graphics;
  const bool rounded = o->button.rounded != 0;
  Ex_RectF p = context->clip;
  // The clip holds the gradient inside the rounded corners. It is reset before the borders, which
  // would otherwise be cut by it.
  if (rounded) {
    Ex_GdipOwned<GpPath> path(Ex_CreateRoundRectPath(&p, 11, 0));
    Ex_SetClipPath(g, path.Get(), Gdiplus::CombineModeReplace);
  }
  p = Ex_InsetRectF(p, 1);
  // The hover look fades from alpha 102 at the top to 10 at the bottom; the pressed look turns
  // this round, from 10 to 120.
  Ex_FillGradientRect(g, &p, Ex_ArgbFromColor(set[4], Ex_Given(set[5])),
                      Ex_ArgbFromColor(set[4], Ex_Given(set[6])), Ex_Given(1));
  if (rounded) GdipResetClip(g);
  p = context->clip;
  const ARGB outer = Ex_ArgbFromColor(set[0], Ex_Given(set[1]));
  const ARGB innerColor = Ex_ArgbFromColor(set[2], Ex_Given(set[3]));
  if (rounded) {
    Ex_DrawRoundRect(g, &p, 6, outer, 0, 0, 0);
    p = Ex_InsetRectF(p, 1);
    Ex_DrawRoundRect(g, &p, 4, innerColor, 0, 0, 0);
  } else {
    Ex_DrawBorder(g, &p, outer);
    p = Ex_InsetRectF(p, 1);
    Ex_DrawBorder(g, &p, innerColor);
  }
  return 1;
}

uint32_t __stdcall HookMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                               uint32_t lParam) {
  // The filter goes first: a class that replaces slot 65 can take a message by returning anything
  // but EX_UNHANDLED, and then nothing below runs.
  const uint32_t filtered = Ex_OptionButtonHooks::FilterMessage(control, message, wParam, lParam);
  if (filtered != EX_UNHANDLED) return filtered;
  switch (message) {
    case WM_CREATE:
      Ex_SetField(control, EX_CONTROL_FIELD_TYPE, EXT_OPTIONBUTTON);
      return EX_UNHANDLED;
    case WM_DESTROY:
      OptionOf(control)->checked = 0;
      return EX_UNHANDLED;
    case EXM_FOCUSGAINED:
    case EXM_FOCUSLOST:
      // No focused look for option buttons, but the focus cue comes and goes
      // with the focus: repaint in the state the button is in.
      Ex_ButtonHooks::Paint(control);
      return 0;
    default:
      return EX_UNHANDLED;
  }
}

uint32_t __stdcall SetChecked(ControlHandle control, Ex_Opt checked) {
  Ex_OptionButtonFields* o = OptionOf(control);
  if (!o) return 0;
  // Without a value this only reads the state. Values are compared as numbers, so going from 1 to
  // 2 redraws although both count as checked.
  if (checked.given && checked.value != o->checked) {
    o->checked = checked.value;
    Ex_Control::Redraw(control);
  }
  return OptionOf(control)->checked;
}

uint32_t __stdcall FilterMessage(ControlHandle, uint32_t, uint32_t, uint32_t) {
  return EX_UNHANDLED;
}

}  // namespace Ex_OptionButton
