// The uninstaller's window and its global objects: the folder label, the
// read-only path box, the progress bar in its place while the work runs and
// the "卸载" and "取消" (later "完成") buttons.
#pragma once

#include <windows.h>

#include <string>

#include "ex_button_base.h"
#include "ex_edit.h"
#include "ex_host.h"
#include "ex_inifile.h"
#include "ex_label.h"
#include "ex_progressbar.h"

// The worker's messages to the window.
enum : UINT {
  UNM_PROGRESS = 1135,  // lParam: progress 0..100
  UNM_FINISHED = 1136,
};

extern Ex_IniFile Uninstall_List;
// Always ends in "\".
extern std::string Uninstall_InstallFolder;
extern HWND Uninstall_Window;
extern Ex_HostFields* Uninstall_Host;
extern Ex_LabelFields* Uninstall_FolderLabel;
extern Ex_EditFields* Uninstall_PathEdit;
extern Ex_ProgressBarFields* Uninstall_ProgressBar;
extern Ex_ButtonBaseFields* Uninstall_UninstallButton;
extern Ex_ButtonBaseFields* Uninstall_CancelButton;

// Before the framework start-up; released at exit.
void Uninstall_CreateGlobals();
void Uninstall_DestroyGlobals();

// Builds the window and runs its message loop; returns when the window is gone
// and the worker has ended.
void Uninstall_RunWindow();
uint32_t __stdcall Uninstall_OnWindowMessage(HWND window, uint32_t message, uint32_t wParam,
                                             uint32_t lParam);
uint32_t __stdcall Uninstall_OnButtonClick(HWND window, ControlHandle control, uint32_t wParam,
                                           uint32_t lParam, uint32_t type);
// Enables or disables the window's close caption button.
void Uninstall_EnableCloseButton(HWND window, bool enable);
