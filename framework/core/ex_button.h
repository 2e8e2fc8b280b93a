// Ex_Button: the plain push button, the button base with its default face.
#pragma once

#include "ex_button_base.h"

const Ex_SlotTable& Ex_ButtonSlots();
// Construction: a zeroed push button object in the variable.
void Ex_NewButton(Ex_ButtonBaseFields*& variable);

namespace Ex_Button {
uint32_t __stdcall PaintBackground(ControlHandle control, Ex_PaintContext* context,
                                   int32_t state);  // 61: 0, the default face
uint32_t __stdcall HookMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                               uint32_t lParam);  // 63: -1
}  // namespace Ex_Button
