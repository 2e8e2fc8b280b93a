// Ex_OptionButton: a tab or toolbar button, flat until checked or hovered.
#pragma once

#include "ex_button_base.h"

struct Ex_OptionButtonFields {
  Ex_ButtonBaseFields button;  // 0..42
  uint32_t reserved[28];       // 43..70, never read
  uint32_t checked;            // 71
};
EX_PIN_FIELD(Ex_OptionButtonFields, checked, 71);
EX_PIN_COUNT(Ex_OptionButtonFields, 72);

enum : uint32_t {
  EX_OPTION_SLOT_SETCHECKED = Ex_ClassSlot(64),
  EX_OPTION_SLOT_FILTERMESSAGE = Ex_ClassSlot(65),
  EX_OPTION_SLOT_COUNT = Ex_ClassSlot(66),
};

const Ex_SlotTable& Ex_OptionButtonSlots();
// Construction: a zeroed option button object in the variable.
void Ex_NewOptionButton(Ex_OptionButtonFields*& variable);

namespace Ex_OptionButton {
uint32_t __stdcall PaintBackground(ControlHandle control, Ex_PaintContext* context,
                                   int32_t state);  // 61
uint32_t __stdcall HookMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                               uint32_t lParam);                       // 63
uint32_t __stdcall SetChecked(ControlHandle control, Ex_Opt checked);  // 64
uint32_t __stdcall FilterMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                                 uint32_t lParam);  // 65: -1
}  // namespace Ex_OptionButton

namespace Ex_OptionButtonHooks {
// EX_UNHANDLED: the option button handles the message.
inline uint32_t FilterMessage(ControlHandle c, uint32_t message, uint32_t wParam, uint32_t lParam) {
  return Ex_CallSlot(c, EX_OPTION_SLOT_FILTERMESSAGE, message, wParam, lParam);
}
}  // namespace Ex_OptionButtonHooks

// The option button takes the button base's creation arguments.
using Ex_OptionButtonArgs = Ex_ButtonArgs;
inline uint32_t Ex_CreateOptionButton(ControlHandle button, uintptr_t parent, Ex_Bounds at,
                                      const Ex_OptionButtonArgs& a) {
  return Ex_CreateButton(button, parent, at, a);
}
