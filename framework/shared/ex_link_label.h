// Ex_LinkLabel: a label that underlines itself and takes the hover colour
// under the pointer, and opens its address with the shell when clicked (a web
// address as it stands, an e-mail address with "mailto:" in front). After the
// first click it shows the visited colour. The creator sets a hand cursor.
#pragma once

#include "ex_label.h"

struct Ex_LinkLabelFields {
  Ex_LabelFields label;   // 0..46
  uint32_t reserved[28];  // 47..74, never read
  char* address;          // 75 owned code-page text; empty: nothing to open
  ARGB normalColor;       // 76 the text colour when the link was created
  ARGB hoverColor;        // 77
  ARGB visitedColor;      // 78
  uint32_t visited;       // 79 set by a click
  uint32_t isUrl;         // 80 1: opened as it is; 0: "mailto:" in front
};
EX_PIN_FIELD(Ex_LinkLabelFields, address, 75);
EX_PIN_FIELD(Ex_LinkLabelFields, normalColor, 76);
EX_PIN_FIELD(Ex_LinkLabelFields, hoverColor, 77);
EX_PIN_FIELD(Ex_LinkLabelFields, visitedColor, 78);
EX_PIN_FIELD(Ex_LinkLabelFields, visited, 79);
EX_PIN_FIELD(Ex_LinkLabelFields, isUrl, 80);
EX_PIN_COUNT(Ex_LinkLabelFields, 81);

enum : uint32_t {
  EX_LINK_SLOT_SETADDRESS = Ex_ClassSlot(68),
  EX_LINK_SLOT_SETISURL = Ex_ClassSlot(69),
  EX_LINK_SLOT_SETNORMALCOLOR = Ex_ClassSlot(70),
  EX_LINK_SLOT_SETHOVERCOLOR = Ex_ClassSlot(71),
  EX_LINK_SLOT_SETVISITEDCOLOR = Ex_ClassSlot(72),
  EX_LINK_SLOT_COUNT = Ex_ClassSlot(73),
};

// The font style bit of the underline.
constexpr uint32_t EX_FONT_UNDERLINE = 4;

const Ex_SlotTable& Ex_LinkLabelSlots();
// Construction: a zeroed link label object in the variable.
void Ex_NewLinkLabel(Ex_LinkLabelFields*& variable);

namespace Ex_LinkLabel {
uint32_t __stdcall Release(ControlHandle control);  // 0
uint32_t __stdcall Clone(ControlHandle control);    // 1
uint32_t __stdcall HookMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                               uint32_t lParam);      // 66
uint32_t __stdcall InitStyle(ControlHandle control);  // 67
// text: const char*. Returns a copy of the address (Ex_FreeText).
char* __stdcall SetAddress(ControlHandle control, Ex_Opt text);  // 68
// Only 1 counts as a web address; anything else stores 0.
uint32_t __stdcall SetIsUrl(ControlHandle control, Ex_Opt value);         // 69
uint32_t __stdcall SetNormalColor(ControlHandle control, Ex_Opt color);   // 70: shown at once
uint32_t __stdcall SetHoverColor(ControlHandle control, Ex_Opt color);    // 71
uint32_t __stdcall SetVisitedColor(ControlHandle control, Ex_Opt color);  // 72
}  // namespace Ex_LinkLabel

// The link label is created like a label: Ex_CreateLabel.
using Ex_LinkLabelArgs = Ex_LabelArgs;
inline uint32_t Ex_CreateLinkLabel(ControlHandle link, uintptr_t parent, Ex_Bounds at,
                                   const Ex_LinkLabelArgs& a) {
  return Ex_CreateLabel(link, parent, at, a);
}
