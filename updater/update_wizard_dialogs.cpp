#include "update_wizard_dialogs.h"

#include "ex_caption_button.h"
#include "ex_control.h"
#include "ex_host.h"
#include "ex_host_fields.h"
#include "ex_util.h"

void Update_NewCheckBox(Update_CheckBoxFields*& variable) { Ex_NewOptionButton(variable); }

void Update_CreateCheckBox(ControlHandle box, uintptr_t parent, Ex_Bounds at, const char* caption,
                           bool checked, bool visible) {
  Ex_CreateButton(box, parent, at, {.caption = caption, .visible = visible ? 1u : 0u});
  Update_SetChecked(box, checked);
}

bool Update_IsCheckBox(ControlHandle control) {
  return control &&
         Ex_GetField(control, 0) == reinterpret_cast<uintptr_t>(Ex_OptionButtonSlots().Table());
}

bool Update_IsChecked(ControlHandle box) { return Ex_OptionButton::SetChecked(box, EX_NONE) != 0; }

void Update_SetChecked(ControlHandle box, bool checked) {
  Ex_OptionButton::SetChecked(box, Ex_Given(checked ? 1 : 0));
}

bool Update_ConfirmExit(HWND window) {
  return MessageBoxA(window, "确认退出更新?", "提示", MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

// Until the shared skin painter is in the framework the host paints the
// window in its background colour.
void Update_SetSkinPainter(ControlHandle) {}

void Update_EnableCloseButton(HWND window, bool enabled) {
  Ex_HostFields* h = Ex_HostOf(Ex_GetWindowHost(window));
  if (!h || !h->captionButtons) return;
  for (uint32_t i = 0; i < h->captionButtons->count; ++i) {
    const ControlHandle button = reinterpret_cast<ControlHandle>(&h->captionButtons->items[i]);
    if (Ex_GetField(button, 29) != EX_CAPTION_CLOSE) continue;
    Ex_RunOnWindowThread(button, [button, enabled]() -> uint32_t {
      return Ex_Control::SetDisabled(button, Ex_Given(enabled ? 0 : 1));
    });
  }
}
