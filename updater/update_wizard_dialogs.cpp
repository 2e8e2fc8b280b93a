#include "update_wizard_dialogs.h"

#include "ex_caption_button.h"
#include "ex_child_controls.h"
#include "ex_host.h"
#include "ex_msgbox.h"
#include "ex_skin_frame.h"
#ifdef EX_OLDER_FORM
#include "ex_paint_skin_frame_legacy.h"
#endif

void Update_NewCheckBox(Update_CheckBoxFields*& variable) { Ex_NewCheckBox(variable); }

void Update_CreateCheckBox(ControlHandle box, uintptr_t parent, Ex_Bounds at, const char* caption,
                           bool checked, bool visible) {
  Ex_CreateCheckBox(box, parent, at, {.caption = caption, .visible = visible ? 1u : 0u});
  Ex_CheckBox::SetChecked(box, Ex_Given(checked ? 1 : 0));
}

bool Update_IsChecked(ControlHandle box) { return Ex_CheckBox::SetChecked(box, EX_NONE) != 0; }

bool Update_ConfirmExit(HWND window) {
  return Ex_ShowMsgBox(window, "确认退出更新?",
                       {.buttonSet = EX_MSGBOX_OKCANCEL,
                        .iconStyle = EX_MSGBOX_ICON_QUESTION,
                        .centreOnOwner = 1}) == EX_MSGBOX_RESULT_OK;
}

void Update_SetSkinPainter(ControlHandle host) {
#ifdef EX_OLDER_FORM
  // The older window draws its side picture and information frame itself.
  Ex_Host::SetOnPaint(host, Ex_SubroutineOf(&Ex_PaintSkinFrameLegacyThunk));
#else
  Ex_Host::SetOnPaint(host, Ex_SubroutineOf(&Ex_MsgBoxPaintThunk));
#endif
}

void Update_EnableCloseButton(HWND window, bool enabled) {
  Ex_DisableCaptionButton(window, EX_CAPTION_CLOSE, enabled ? 0 : 1);
}
