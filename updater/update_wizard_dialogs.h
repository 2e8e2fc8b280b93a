// The shared dialogs the wizard uses, behind one small interface: its two
// check boxes, the exit question and the close caption button's state.
#pragma once

#include <windows.h>

#include "ex_args.h"
#include "ex_check_box.h"

using Update_CheckBoxFields = Ex_CheckBoxFields;

void Update_NewCheckBox(Update_CheckBoxFields*& variable);
void Update_CreateCheckBox(ControlHandle box, uintptr_t parent, Ex_Bounds at, const char* caption,
                           bool checked, bool visible);
bool Update_IsChecked(ControlHandle box);

// "确认退出更新?" over the window; true when the user confirms.
bool Update_ConfirmExit(HWND window);

// The window's painter: the skin frame of the shared message box (the older
// form's own frame painter, with the side picture and the information frame).
void Update_SetSkinPainter(ControlHandle host);

// Enables or disables the window's close caption button.
void Update_EnableCloseButton(HWND window, bool enabled);
