// The link label: its colours and underline under the pointer and opening its
// address on a click.
#include "ex_link_label.h"

#include <string>

#include "ex_control_text.h"
#include "ex_draw.h"
#include "ex_text.h"
#include "sys_files.h"

namespace {

Ex_LinkLabelFields* LinkOf(ControlHandle control) {
  return Ex_ObjectOf<Ex_LinkLabelFields>(control);
}

void SetUnderline(ControlHandle control, bool on) {
  const uint32_t style = Ex_Label::SetFontStyle(control, EX_NONE);
  const uint32_t wanted = on ? (style | EX_FONT_UNDERLINE) : (style & ~EX_FONT_UNDERLINE);
  if (wanted != style) Ex_Label::SetFontStyle(control, Ex_Given(wanted));
}

void ShowColor(ControlHandle control, ARGB color) {
  Ex_Label::SetTextColor(control, Ex_Given(color));
}

}  // namespace

const Ex_SlotTable& Ex_LinkLabelSlots() {
  static const Ex_SlotTable table = Ex_SlotTable(Ex_LabelSlots(), EX_LINK_SLOT_COUNT)
                                        .Set(0, &Ex_LinkLabel::Release)
                                        .Set(1, &Ex_LinkLabel::Clone)
                                        .Set(Ex_ClassSlot(66), &Ex_LinkLabel::HookMessage)
                                        .Set(Ex_ClassSlot(67), &Ex_LinkLabel::InitStyle)
                                        .Set(Ex_ClassSlot(68), &Ex_LinkLabel::SetAddress)
                                        .Set(Ex_ClassSlot(69), &Ex_LinkLabel::SetIsUrl)
                                        .Set(Ex_ClassSlot(70), &Ex_LinkLabel::SetNormalColor)
                                        .Set(Ex_ClassSlot(71), &Ex_LinkLabel::SetHoverColor)
                                        .Set(Ex_ClassSlot(72), &Ex_LinkLabel::SetVisitedColor);
  return table;
}

void Ex_NewLinkLabel(Ex_LinkLabelFields*& variable) {
  variable = Ex_NewObject<Ex_LinkLabelFields>(Ex_LinkLabelSlots());
}

namespace Ex_LinkLabel {

uint32_t __stdcall Release(ControlHandle control) {
  Ex_LinkLabelFields* l = LinkOf(control);
  if (!l) return 0;
  Ex_FreeText(l->address);
  return Ex_Label::Release(control);
}

uint32_t __stdcall Clone(ControlHandle control) {
  auto* copy =
      static_cast<Ex_LinkLabelFields*>(Ex_CloneControlObject(control, sizeof(Ex_LinkLabelFields)));
  if (!copy) return 0;
  const Ex_LinkLabelFields* own = LinkOf(control);
  copy->label.text = Ex_CopyBytes(own->label.text);
  copy->address = own->address ? Ex_NewText(own->address) : nullptr;
  return reinterpret_cast<uintptr_t>(copy);
}

uint32_t __stdcall HookMessage(ControlHandle control, uint32_t message, uint32_t, uint32_t) {
  Ex_LinkLabelFields* l = LinkOf(control);
  if (!l) return EX_UNHANDLED;
  switch (message) {
    case WM_DESTROY:
      l->visited = 0;
      Ex_SetText(l->address, "");
      break;
    case EXM_MOUSEENTER:
      SetUnderline(control, true);
      ShowColor(control, LinkOf(control)->hoverColor);
      break;
    case EXM_MOUSELEAVE: {
      SetUnderline(control, false);
      l = LinkOf(control);
      ShowColor(control, l->visited ? l->visitedColor : l->normalColor);
      break;
    }
    case EXM_CLICK: {
      l->visited = 1;
      if (!l->address || !*l->address) break;
      const std::string target = (l->isUrl ? std::string() : std::string("mailto:")) + l->address;
      Sys_ShellExecute(target, "", "");
      l = LinkOf(control);
      if (l) ShowColor(control, l->visitedColor);
      break;
    }
    default:
      break;
  }
  // The label's own handling and the event table still run.
  return EX_UNHANDLED;
}

uint32_t __stdcall InitStyle(ControlHandle control) {
  Ex_LinkLabelFields* l = LinkOf(control);
  if (!l) return 0;
  l->normalColor = l->label.textColor;
  Ex_SetText(l->address, "");
  l->isUrl = 1;
  l->visitedColor = Ex_ArgbFromColor(128, Ex_Given(210));
  l->hoverColor = Ex_ArgbFromColor(0xC06000, Ex_Given(210));
  Ex_Label::SetWordWrap(control, Ex_Given(0));
  Ex_Label::SetVAlign(control, Ex_Given(1));
  Ex_Label::SetFormatHandle(control, Ex_Given(Ex_NewControlFormat(EX_SF_NOWRAP, 0, 0, 0)));
  Ex_SetField(control, EX_CONTROL_FIELD_TYPE, EXT_LINKLABEL);
  Ex_Control::SetFocusable(control, Ex_Given(1));
  return 0;
}

char* __stdcall SetAddress(ControlHandle control, Ex_Opt text) {
  Ex_LinkLabelFields* l = LinkOf(control);
  if (!l) return nullptr;
  if (text.given) Ex_SetText(l->address, text.OrPtr<const char>(""));
  return Ex_NewText(l->address);
}

uint32_t __stdcall SetIsUrl(ControlHandle control, Ex_Opt value) {
  Ex_LinkLabelFields* l = LinkOf(control);
  if (!l) return 0;
  if (value.given) l->isUrl = value.value == 1 ? 1 : 0;
  return l->isUrl;
}

uint32_t __stdcall SetNormalColor(ControlHandle control, Ex_Opt color) {
  Ex_LinkLabelFields* l = LinkOf(control);
  if (!l) return 0;
  if (color.given) {
    l->normalColor = color.value;
    ShowColor(control, color.value);
  }
  return LinkOf(control)->normalColor;
}

uint32_t __stdcall SetHoverColor(ControlHandle control, Ex_Opt color) {
  Ex_LinkLabelFields* l = LinkOf(control);
  if (!l) return 0;
  if (color.given) l->hoverColor = color.value;
  return l->hoverColor;
}

uint32_t __stdcall SetVisitedColor(ControlHandle control, Ex_Opt color) {
  Ex_LinkLabelFields* l = LinkOf(control);
  if (!l) return 0;
  if (color.given) {
    l->visitedColor = color.value;
    if (l->visited) ShowColor(control, color.value);
  }
  return LinkOf(control)->visitedColor;
}

}  // namespace Ex_LinkLabel
