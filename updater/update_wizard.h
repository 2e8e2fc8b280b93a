// The update wizard ("-s", "-show"): its window, the global controls the
// steps write into, the two handlers and the worker that runs one step at a
// time.
#pragma once

#include <windows.h>

#include <string>

#include "ex_button_base.h"
#include "ex_edit.h"
#include "ex_groupbox.h"
#include "ex_host.h"
#include "ex_label.h"
#include "ex_link_label.h"
#include "ex_list.h"
#include "ex_picture.h"
#include "update_wizard_dialogs.h"

// Sent by every step's worker when the step ends.
constexpr UINT WIZM_STEPDONE = WM_USER + 9;

extern Ex_HostFields* Update_Host;
extern HWND Update_Window;
extern Ex_PictureFields* Update_SidePicture;
extern Ex_GroupBoxFields* Update_Frame;
extern Ex_LabelFields* Update_StatusLabel;
extern Ex_EditFields* Update_InfoEdit;
extern Ex_ListFields* Update_FileListView;
extern Update_CheckBoxFields* Update_RestartCheck;
extern Update_CheckBoxFields* Update_WebsiteCheck;
extern Ex_LinkLabelFields* Update_WebsiteLink;
extern Ex_ButtonBaseFields* Update_NextButton;
extern Ex_ButtonBaseFields* Update_CancelButton;
extern volatile LONG Update_StepState;
extern volatile LONG Update_CurrentRow;

// The product's web site: the link and "访问官方网站" open it.
extern const char* const kUpdateWebsite;

// Before the framework's start-up, and at exit.
void Update_CreateGlobals();
void Update_DestroyGlobals();

// Builds and shows the window and runs its message loop until the window is
// gone; then stops a step still under way (see Update_EndSteps).
uint32_t Update_RunWizard();

uint32_t __stdcall Update_OnWindowMessageThunk(HWND window, uint32_t message, uint32_t wParam,
                                               uint32_t lParam);
uint32_t __stdcall Update_OnButtonClickThunk(HWND window, ControlHandle control, uint32_t wParam,
                                             uint32_t lParam, uint32_t type);

// What the steps write into the window (any thread: the framework's setters
// run on the window's thread).
void Update_SetStatus(const std::string& text);
void Update_SetInfo(const std::string& text);
void Update_SetNextCaption(const char* caption);
std::string Update_NextCaption();
void Update_EnableNext(bool enabled);
void Update_EnableCancel(bool enabled);
// Shows the finished page: status line moved and wrapped, list hidden, the
// check boxes shown, "完成".
void Update_ShowFinishedPage();
// Ends a step: WIZM_STEPDONE to the window.
void Update_StepDone();
#ifdef VENDRA_TEST_VARIANT
// The test variant's trace: a line into the file that the environment
// variable TAVENOR_WIZARD_TRACE names, when it names one.
void Update_WriteTraceLine(const std::string& line);
#endif

// True once the program is leaving: a step's worker then touches no control.
bool Update_Leaving();
