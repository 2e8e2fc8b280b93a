#include "update_wizard.h"

#include <cstdlib>
#include <fstream>
#include <mutex>

#include "ex_anim.h"
#include "ex_button.h"
#include "ex_builtin_pictures.h"
#include "ex_draw.h"
#include "ex_menu.h"
#include "ex_util.h"
#include "sys_files.h"
#include "update_files.h"
#include "update_http.h"
#include "update_wizard_flow.h"
#include "update_wizard_steps.h"
#include "ex_winapi.h"

Ex_HostFields* Update_Host = nullptr;
HWND Update_Window = nullptr;
Ex_PictureFields* Update_SidePicture = nullptr;
Ex_GroupBoxFields* Update_Frame = nullptr;
Ex_LabelFields* Update_StatusLabel = nullptr;
Ex_EditFields* Update_InfoEdit = nullptr;
Ex_ListFields* Update_FileListView = nullptr;
Update_CheckBoxFields* Update_RestartCheck = nullptr;
Update_CheckBoxFields* Update_WebsiteCheck = nullptr;
Ex_LinkLabelFields* Update_WebsiteLink = nullptr;
Ex_ButtonBaseFields* Update_NextButton = nullptr;
Ex_ButtonBaseFields* Update_CancelButton = nullptr;
volatile LONG Update_StepState = UPDATE_STATE_NO_VERSION;
volatile LONG Update_CurrentRow = 0;

const char* const kUpdateWebsite = "https://www.tavenor.example/";

namespace {

constexpr int kWindowWidth = 500;
constexpr int kWindowHeight = 350;
constexpr uint32_t kWindowColour = 0xCE8D3C;
constexpr int kWindowAlpha = 210;
constexpr int kControlOpacity = 190;
constexpr DWORD kFirstQueryDelayMs = 500;
constexpr DWORD kRetryQueryDelayMs = 100;
// How long the program waits at exit for a step still under way (its
// request ends at once through the stop flag; a file being hashed or
// written may take a moment).
constexpr DWORD kExitWaitMs = 5000;

// The worker of the step under way, and whether it is the download, which
// the window may not close during.
HANDLE g_stepThread = nullptr;
volatile LONG g_downloading = 0;
volatile LONG g_leaving = 0;
bool g_asking = false;

ControlHandle H(void* variable) { return reinterpret_cast<ControlHandle>(variable); }

template <class T>
void Delete(T*& variable) {
  if (variable) Ex_DeleteObject(H(&variable));
}

ARGB Argb(uint32_t bgr, uint32_t alpha) { return Ex_ArgbFromColor(bgr, Ex_Given(alpha)); }

// Waits up to `limit` ms for the step's worker while running what it sends
// to this thread (its control calls and WIZM_STEPDONE), and, when `posted`,
// what is posted too. True when it ended or none ran; the handle is then closed.
bool WaitForStep(DWORD limit, bool posted) {
  if (!g_stepThread) return true;
  const DWORD started = GetTickCount();
  for (;;) {
    const DWORD waited = GetTickCount() - started;
    if (limit != INFINITE && waited >= limit) return false;
    const DWORD wait = MsgWaitForMultipleObjects(1, &g_stepThread, FALSE,
                                                 limit == INFINITE ? INFINITE : limit - waited,
                                                 posted ? QS_ALLINPUT : QS_SENDMESSAGE);
    if (wait == WAIT_OBJECT_0) break;
    if (wait != WAIT_OBJECT_0 + 1) return false;
    MSG msg;
    if (!posted) {
      // Runs the messages sent from other threads, leaves the rest queued.
      Ex_PeekWindowMessage(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
      continue;
    }
    while (Ex_PeekWindowMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      Ex_DispatchWindowMessage(&msg);
    }
  }
  CloseHandle(g_stepThread);
  g_stepThread = nullptr;
  return true;
}

// Starts a step's thread procedure, after the one before it has ended: a
// click can come between a step enabling the Next button and its last
// message to the window.
void StartStep(SubroutinePtr procedure, uint32_t parameter) {
  WaitForStep(INFINITE, false);
  Ex_StartThread(procedure, Ex_Given(parameter), &g_stepThread, nullptr);
}

void StartDownload() {
  InterlockedExchange(&g_downloading, 1);
  StartStep(Ex_SubroutineOf(&Update_DownloadThunk), 0);
  if (!g_stepThread) InterlockedExchange(&g_downloading, 0);
}

#ifdef VENDRA_TEST_VARIANT
// The test variant's trace: one line at every step's end with what the
// user sees, in the file that TAVENOR_WIZARD_TRACE names.
std::string OneLine(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') continue;
    out += c == '\n' ? std::string("\\n") : c == '\t' ? std::string(" ") : std::string(1, c);
  }
  return out;
}

std::string LabelText(Ex_LabelFields*& label) {
  char* text = Ex_WideToText(label->text);
  std::string out = text;
  Ex_FreeText(text);
  return out;
}

void WriteTrace() {
  char* info = Ex_Edit::SetText(H(&Update_InfoEdit), EX_NONE, 0);
  std::string line = std::to_string(Update_StepState) + "\t" + Update_NextCaption() + "\t" +
                     OneLine(LabelText(Update_StatusLabel)) + "\t" + OneLine(info);
  Ex_FreeText(info);
  line += std::string("\t") + (Update_NextButton->base.disabled ? "disabled" : "enabled");
  line += std::string("\t") + (Update_FileListView->base.visible ? "list" : "nolist");
  const int32_t rows = static_cast<int32_t>(Ex_List::GetRowCount(H(&Update_FileListView)));
  for (int32_t row = 1; row <= rows; ++row) {
    line += "\t";
    for (int32_t column = 1; column <= 3; ++column) {
      char* cell = Ex_List::GetCellText(H(&Update_FileListView), row, Ex_Given(column));
      line += (column > 1 ? "|" : "") + std::string(cell);
      Ex_FreeText(cell);
    }
  }
  Update_WriteTraceLine(line);
}
#endif

void OpenWebsite() { Sys_ShellExecute(kUpdateWebsite, "", "", SW_SHOWNORMAL); }

void OnNextClick() {
  switch (Update_WizardActionFor(Update_NextCaption(), Update_StepState)) {
    case WizardAction::QueryVersion:
      StartStep(Ex_SubroutineOf(&Update_QueryVersionThunk), kRetryQueryDelayMs);
      break;
    case WizardAction::CompareFiles:
      StartStep(Ex_SubroutineOf(&Update_CompareFilesThunk), 0);
      break;
    case WizardAction::Download:
#ifdef EX_OLDER_FORM
      // The older form makes the cache when the download starts, not at
      // program start; "重新下载" and "重试" find it made.
      if (Update_NextCaption() == kWizardNext) Sys_MakeFolderPath(Update_CacheFolder());
#endif
      StartDownload();
      break;
    case WizardAction::Finish:
      if (Update_IsChecked(H(&Update_RestartCheck))) Update_ApplyPending(true);
      if (Update_IsChecked(H(&Update_WebsiteCheck))) OpenWebsite();
      Ex_PostWindowMessage(Update_Window, WM_CLOSE, 0, 0);
      break;
    case WizardAction::Close:
      Ex_PostWindowMessage(Update_Window, WM_CLOSE, 0, 0);
      break;
    case WizardAction::None:
      break;
  }
}

uint32_t OnWindowMessage(HWND window, uint32_t message) {
  switch (message) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return EX_UNHANDLED;
    case WM_CLOSE:
      // Nothing may end the program while files are being downloaded and
      // the pending list written: Alt+F4, the taskbar and other programs
      // still send WM_CLOSE although the buttons are disabled.
      if (g_downloading) return 0;
      if (Update_NextCaption() == kWizardFinish) return EX_UNHANDLED;
      if (g_asking) return 0;
      {
        g_asking = true;
        const bool confirmed = Update_ConfirmExit(window);
        g_asking = false;
        // The download may have started while the question was up.
        if (!confirmed || g_downloading) return 0;
      }
      InterlockedExchange(&g_leaving, 1);
      Update_StopRequests();
      return EX_UNHANDLED;
    case WIZM_STEPDONE:
      // Only the download sets the flag, so this is its end when it is set.
      InterlockedExchange(&g_downloading, 0);
      Ex_Host::SetFocus(H(&Update_Host), H(&Update_NextButton), 0);
#ifdef VENDRA_TEST_VARIANT
      WriteTrace();
#endif
      return 0;
    default:
      return EX_UNHANDLED;
  }
}

bool g_globalsInUse = false;

void CreateControls(uintptr_t window) {
#ifndef EX_OLDER_FORM
  // The older window has neither: its painter draws the picture and the frame.
  ByteArray side = Ex_NewBytes(Ex_Picture_wizard_side, Ex_Picture_wizard_side_size);
  Ex_CreatePicture(H(&Update_SidePicture), window, {15, 40, 120, 260},
                   {.bytes = side,
                    .backColor = Argb(0, 31),
                    .drawMode = EX_PICTURE_STRETCH,
                    .borderStyle = Argb(0x606060, 102)});
  Ex_FreeBytes(side);
  Ex_Control::SetFocusable(H(&Update_SidePicture), Ex_Given(0));
  Ex_CreateGroupBox(H(&Update_Frame), window, {140, 40, 345, 260},
                    {.caption = "", .borderColor = Argb(0x606060, 102)});
#endif
  Ex_CreateLabel(H(&Update_StatusLabel), window, {145, 48, 330, 20},
                 {.textColor = Argb(0x008000, 200), .trimming = 5});
  Ex_CreateEdit(H(&Update_InfoEdit), window, {148, 70, 329, 220},
                {.text = "正在获取...",
                 .multiLine = 1,
                 .mode = 1,
                 .barStyle = 2,
                 .borderColor = Argb(0, 51)});
  Ex_Control::SetOpacity(H(&Update_InfoEdit), Ex_Given(kControlOpacity), EX_NONE);
  Ex_CreateList(H(&Update_FileListView), window, {148, 70, 329, 220},
                {.mode = EX_LIST_REPORT,
                 .grid = 1,
                 .backColor = Argb(0xFFFFFF, 153),
                 .border = Argb(0, 51),
                 .visible = 0});
  Ex_Control::SetOpacity(H(&Update_FileListView), Ex_Given(kControlOpacity), EX_NONE);
  Update_CreateCheckBox(H(&Update_RestartCheck), window, {200, 150, 120, 26}, "立即重启程序", true,
                        false);
  Update_CreateCheckBox(H(&Update_WebsiteCheck), window, {200, 180, 180, 26}, "访问官方网站", true,
                        false);
  const ARGB linkColour = Argb(0xC06000, 220);
  Ex_CreateLinkLabel(H(&Update_WebsiteLink), window, {17, 317, 60, 20},
                     {.text = "官方网站", .textColor = linkColour});
  Ex_LinkLabel::SetAddress(H(&Update_WebsiteLink), Ex_Given(kUpdateWebsite));
  Ex_LinkLabel::SetIsUrl(H(&Update_WebsiteLink), Ex_Given(1));
  Ex_LinkLabel::SetNormalColor(H(&Update_WebsiteLink), Ex_Given(linkColour));
  Ex_LinkLabel::SetHoverColor(H(&Update_WebsiteLink), Ex_Given(linkColour));
  Ex_LinkLabel::SetVisitedColor(H(&Update_WebsiteLink), Ex_Given(linkColour));
  Ex_Control::SetCursor(H(&Update_WebsiteLink), Ex_Given(32649), 0);
  Ex_CreateButton(H(&Update_NextButton), window, {337, 315, 70, 24}, {.caption = kWizardNext});
  Ex_ButtonBase::SetIconOffsetX(H(&Update_NextButton), Ex_Given(-1));
  Ex_ButtonBase::SetIconOffsetY(H(&Update_NextButton), Ex_Given(-1));
  Ex_Control::SetDisabled(H(&Update_NextButton), Ex_Given(1));
  Ex_CreateButton(H(&Update_CancelButton), window, {416, 315, 70, 24}, {.caption = "取消"});
  Ex_ButtonBase::SetIconOffsetX(H(&Update_CancelButton), Ex_Given(-1));
  Ex_ButtonBase::SetIconOffsetY(H(&Update_CancelButton), Ex_Given(-1));

  Ex_InsertListColumn(H(&Update_FileListView), 0, "文件名", {.width = 195});
  Ex_InsertListColumn(H(&Update_FileListView), 0, "尺寸  ", {.width = 60});
  Ex_InsertListColumn(H(&Update_FileListView), 0, "进度", {.width = 60});
  Ex_InsertListColumn(H(&Update_FileListView), 0, "hash", {.width = 0});
}

}  // namespace

uint32_t __stdcall Update_OnWindowMessageThunk(HWND window, uint32_t message, uint32_t, uint32_t) {
  return OnWindowMessage(window, message);
}

uint32_t __stdcall Update_OnButtonClickThunk(HWND, ControlHandle control, uint32_t, uint32_t,
                                             uint32_t type) {
  if (type != EXT_BUTTON) return 0;
  if (control == H(&Update_NextButton)) OnNextClick();
  if (control == H(&Update_CancelButton)) Ex_PostWindowMessage(Update_Window, WM_CLOSE, 0, 0);
  return 0;
}

void Update_CreateGlobals() {
  Ex_NewHost(Update_Host);
#ifndef EX_OLDER_FORM
  Ex_NewPicture(Update_SidePicture);
  Ex_NewGroupBox(Update_Frame);
#endif
  Ex_NewLabel(Update_StatusLabel);
  Ex_NewEdit(Update_InfoEdit);
  Ex_NewList(Update_FileListView);
  Update_NewCheckBox(Update_RestartCheck);
  Update_NewCheckBox(Update_WebsiteCheck);
  Ex_NewLinkLabel(Update_WebsiteLink);
  Ex_NewButton(Update_NextButton);
  Ex_NewButton(Update_CancelButton);
  Ex_NewEditMenu();
}

void Update_DestroyGlobals() {
  // A worker that did not end in time may still write into the controls:
  // leave them to the end of the process rather than free them under it.
  if (g_globalsInUse) return;
  Delete(Update_CancelButton);
  Delete(Update_NextButton);
  Delete(Update_WebsiteLink);
  Delete(Update_WebsiteCheck);
  Delete(Update_RestartCheck);
  Delete(Update_FileListView);
  Delete(Update_InfoEdit);
  Delete(Update_StatusLabel);
  Delete(Update_Frame);
  Delete(Update_SidePicture);
  Delete(Update_Host);
}

uint32_t Update_RunWizard() {
  Update_Window = Ex_CreateHostWindow(
      {.caption = "Tavenor升级程序", .width = kWindowWidth, .height = kWindowHeight});
  Update_SetSkinPainter(H(&Update_Host));
  Ex_AttachHost(H(&Update_Host), Update_Window,
                {.color = static_cast<int32_t>(kWindowColour),
                 .style = EX_HOST_CAPTION | EX_HOST_CLOSE | EX_HOST_MINIMIZE,
                 .alpha = kWindowAlpha,
                 .frameStyle = 0});
  Ex_Host::SetOnMessage(H(&Update_Host), Ex_SubroutineOf(&Update_OnWindowMessageThunk));
  CreateControls(reinterpret_cast<uintptr_t>(Update_Window));
  StartStep(Ex_SubroutineOf(&Update_QueryVersionThunk), kFirstQueryDelayMs);
  Ex_Host::SetFocus(H(&Update_Host), H(&Update_NextButton), 0);
  Ex_Host::SetOnClick(H(&Update_Host), Ex_SubroutineOf(&Update_OnButtonClickThunk));
  Ex_ShowHostAnimated(H(&Update_Host), EX_ANIM_CENTRE);
  Ex_Host::SetCloseEffect(H(&Update_Host), EX_ANIM_CENTRE);
  const uint32_t result = Ex_RunMessageLoop();

  InterlockedExchange(&g_leaving, 1);
  Update_StopRequests();
  g_globalsInUse = !WaitForStep(kExitWaitMs, true);
  return result;
}

#ifdef VENDRA_TEST_VARIANT
void Update_WriteTraceLine(const std::string& line) {
  // Step workers and the HTTP worker's progress write from their threads.
  static std::mutex lock;
  const char* path = std::getenv("TAVENOR_WIZARD_TRACE");
  if (!path || !*path) return;
  std::lock_guard<std::mutex> guard(lock);
  std::ofstream(path, std::ios::app | std::ios::binary) << line << "\n";
}
#endif

// ---------------------------------------------------------------------------
// What the steps write into the window

bool Update_Leaving() { return InterlockedCompareExchange(&g_leaving, 0, 0) != 0; }

void Update_SetStatus(const std::string& text) {
  char* old = Ex_SetLabelText(H(&Update_StatusLabel), text.c_str());
  Ex_FreeText(old);
}

void Update_SetInfo(const std::string& text) {
  char* old = Ex_Edit::SetText(H(&Update_InfoEdit), Ex_Given(text.c_str()), 0);
  Ex_FreeText(old);
}

void Update_SetNextCaption(const char* caption) {
  char* old = Ex_ButtonBase::SetCaption(H(&Update_NextButton), Ex_Given(caption));
  Ex_FreeText(old);
}

std::string Update_NextCaption() {
  char* caption = Ex_ButtonBase::SetCaption(H(&Update_NextButton), EX_NONE);
  std::string out = caption;
  Ex_FreeText(caption);
  return out;
}

void Update_EnableNext(bool enabled) {
  Ex_Control::SetDisabled(H(&Update_NextButton), Ex_Given(enabled ? 0 : 1));
}

void Update_EnableCancel(bool enabled) {
  Ex_Control::SetDisabled(H(&Update_CancelButton), Ex_Given(enabled ? 0 : 1));
}

void Update_ShowFinishedPage() {
  InterlockedExchange(&Update_StepState, UPDATE_STATE_FINISHED);
  Ex_MoveControl(H(&Update_StatusLabel), {.x = 200, .y = 110, .width = 200, .height = 40});
  Ex_Label::SetWordWrap(H(&Update_StatusLabel), Ex_Given(1));
  Update_SetStatus("更新下载完成,下次启动Tavenor后安装生效.您还可以:");
  Ex_Label::SetTextColor(H(&Update_StatusLabel), Ex_Given(Argb(0, 190)));
  Ex_Control::SetVisible(H(&Update_FileListView), Ex_Given(0));
  Ex_Control::SetVisible(H(&Update_RestartCheck), Ex_Given(1));
  Ex_Control::SetVisible(H(&Update_WebsiteCheck), Ex_Given(1));
  Update_SetNextCaption(kWizardFinish);
}

void Update_StepDone() {
  if (Update_Leaving()) return;
  Ex_SendWindowMessage(Update_Window, WIZM_STEPDONE, 0, 0);
}
