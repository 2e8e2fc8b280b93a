// Ex_MenuWindow: one row of a popup menu. It highlights itself under the
// pointer, opens and closes submenus after a delay, registers its access key
// with the window host, and on a click closes the whole menu chain and
// delivers the item's command.
#pragma once

#include "ex_control.h"
#include "ex_menu.h"

struct Ex_MenuWindowFields {
  Ex_ControlFields base;   // 0..28
  Ex_MenuItem* item;       // 29 the row's own copy (owned)
  uint32_t painted;        // 30 state of the last paint: 0 normal, 1 highlighted
  GpStringFormat* format;  // 31 owned
};
EX_PIN_CONTROL_BASE(Ex_MenuWindowFields);
EX_PIN_FIELD(Ex_MenuWindowFields, item, 29);
EX_PIN_FIELD(Ex_MenuWindowFields, painted, 30);
EX_PIN_FIELD(Ex_MenuWindowFields, format, 31);
EX_PIN_COUNT(Ex_MenuWindowFields, 32);

const Ex_SlotTable& Ex_MenuWindowSlots();
void Ex_NewMenuWindow(Ex_MenuWindowFields*& variable);

namespace Ex_MenuWindow {
uint32_t __stdcall Release(ControlHandle row);  // 0
uint32_t __stdcall Clone(ControlHandle row);    // 1
uint32_t __stdcall HandleMessage(ControlHandle row, uint32_t message, uint32_t wParam,
                                 uint32_t lParam);  // 40: always -1
uint32_t __stdcall Create(ControlHandle row, uintptr_t parent, int32_t x, int32_t y, int32_t width,
                          int32_t height, const Ex_MenuItem* item,
                          Ex_Opt visible);  // 41
// Returns a copy of the row's item (free with Ex_FreeMenuItem); replaces it
// with a copy of the given one when set.
Ex_MenuItem* __stdcall SetItems(ControlHandle row, Ex_Opt item);       // 42
uint32_t __stdcall TrackSubmenu(ControlHandle row, uint32_t openNow);  // 43
uint32_t __stdcall Paint(ControlHandle row, uint32_t state);           // 44
}  // namespace Ex_MenuWindow

// A deep copy of an item (text and icon bytes copied); null for null.
Ex_MenuItem* Ex_CopyMenuItem(const Ex_MenuItem* item);
// Frees the item's text, icon and block; sets the variable to null.
void Ex_FreeMenuItem(Ex_MenuItem*& item);
