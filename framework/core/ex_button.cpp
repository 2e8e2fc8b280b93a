// The push button: the button base's default face and no hooked messages.
#include "ex_button.h"

namespace {
uint32_t __stdcall CloneButton(ControlHandle control) {
  return Ex_CloneButtonObject(control, sizeof(Ex_ButtonBaseFields));
}
}  // namespace

const Ex_SlotTable& Ex_ButtonSlots() {
  static const Ex_SlotTable table =
      Ex_SlotTable(Ex_ButtonBaseSlots(), EX_BUTTON_SLOT_COUNT).Set(1, &CloneButton);
  return table;
}

void Ex_NewButton(Ex_ButtonBaseFields*& variable) {
  variable = Ex_NewObject<Ex_ButtonBaseFields>(Ex_ButtonSlots());
}
uint32_t __stdcall Ex_Button::PaintBackground(ControlHandle, Ex_PaintContext*, int32_t) {
  return 0;
}
uint32_t __stdcall Ex_Button::HookMessage(ControlHandle, uint32_t, uint32_t, uint32_t) {
  return EX_UNHANDLED;
}
