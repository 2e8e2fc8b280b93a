#include "uninstall_window.h"

#include "ex_button.h"
#include "ex_anim.h"
#include "ex_caption_button.h"
#include "ex_child_controls.h"
#include "ex_draw.h"
#include "ex_menu.h"
#include "ex_util.h"
#include "uninstall_worker.h"

Ex_IniFile Uninstall_List;
std::string Uninstall_InstallFolder;
HWND Uninstall_Window = nullptr;
Ex_HostFields* Uninstall_Host = nullptr;
Ex_LabelFields* Uninstall_FolderLabel = nullptr;
Ex_EditFields* Uninstall_PathEdit = nullptr;
Ex_ProgressBarFields* Uninstall_ProgressBar = nullptr;
Ex_ButtonBaseFields* Uninstall_UninstallButton = nullptr;
Ex_ButtonBaseFields* Uninstall_CancelButton = nullptr;

namespace {

constexpr int kBackgroundResource = 130;
constexpr uint32_t kTextColor = 0x405276;
constexpr uint32_t kHandCursor = 32649;
// WS_SYSMENU, WS_MAXIMIZEBOX and the frame bits: the window has no system
// menu and cannot be resized.
constexpr uint32_t kClearedStyle = 0x804B0;
// How long the end of the program waits for a worker still running.
constexpr DWORD kWorkerWaitMs = 30000;

HANDLE g_worker = nullptr;
bool g_working = false;

template <class T>
ControlHandle H(T*& variable) {
  return Ex_AddressOf(variable);
}

// The background picture from the program's resources.
ByteArray BackgroundPicture() {
  HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(kBackgroundResource), RT_RCDATA);
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(nullptr, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return nullptr;
  return Ex_NewBytes(bytes, SizeofResource(nullptr, found));
}

void CreateControls(HWND window) {
  const uintptr_t parent = reinterpret_cast<uintptr_t>(window);
  const ARGB text = Ex_ArgbFromColor(kTextColor, EX_NONE);
  Ex_CreateLabel(H(Uninstall_FolderLabel), parent, {143, 315, 320, 24},
                 {.text = "卸载目录:", .textColor = text, .effect = 2u});
  Ex_CreateEdit(H(Uninstall_PathEdit), parent, {147, 345, 315, 24},
                {.text = Uninstall_InstallFolder.c_str(),
                 .textColor = text,
                 .backColor = Ex_ArgbFromColor(0, Ex_Given(10)),
                 .mode = static_cast<uint32_t>(EX_EDIT_READONLY),
                 .borderColor = Ex_ArgbFromColor(kTextColor, Ex_Given(102))});
  const ARGB bar = Ex_ArgbFromColor(kTextColor, Ex_Given(153));
  Ex_CreateProgressBar(H(Uninstall_ProgressBar), parent, {147, 345, 315, 24},
                       {.position = 0,
                        .barColor1 = bar,
                        .barColor2 = bar,
                        .borderColor = Ex_ArgbFromColor(0, Ex_Given(81)),
                        .backColor = Ex_ArgbFromColor(kTextColor, Ex_Given(10)),
                        .visible = 0u});
  Ex_Control::SetOpacity(H(Uninstall_ProgressBar), Ex_Given(204), EX_NONE);
  Ex_CreateButton(H(Uninstall_UninstallButton), parent, {215, 382, 80, 25},
                  {.caption = "卸载", .textColor = text});
  Ex_Control::SetCursor(H(Uninstall_UninstallButton), Ex_Given(kHandCursor), 0);
  Ex_CreateButton(H(Uninstall_CancelButton), parent, {315, 382, 80, 25},
                  {.caption = "取消", .textColor = text});
  Ex_Control::SetCursor(H(Uninstall_CancelButton), Ex_Given(kHandCursor), 0);
}

void FreeText(char* text) { Ex_FreeText(text); }

void StartUninstall(HWND window) {
  if (g_worker) return;
  FreeText(Ex_SetLabelText(H(Uninstall_FolderLabel), "正在卸载"));
  Ex_Label::SetAlign(H(Uninstall_FolderLabel), Ex_Given(1));
  Ex_Control::SetVisible(H(Uninstall_PathEdit), Ex_Given(0));
  Ex_Control::SetVisible(H(Uninstall_UninstallButton), Ex_Given(0));
  const ControlHandle second = H(Uninstall_CancelButton);
  FreeText(Ex_ButtonBase::SetCaption(second, Ex_Given("完成")));
  const int32_t x = static_cast<int32_t>(Ex_Control::SetLeft(second, EX_NONE));
  Ex_MoveControl(second, {.x = x - 50});
  Ex_Control::SetDisabled(second, Ex_Given(1));
  Ex_Control::SetVisible(H(Uninstall_ProgressBar), Ex_Given(1));
  Uninstall_EnableCloseButton(window, false);
  g_working = true;
  if (!Ex_StartThread(Ex_SubroutineOf(&Uninstall_Worker), Ex_Given(window), &g_worker, nullptr)) {
    g_working = false;
    g_worker = nullptr;
  }
}

// After the message loop: a worker that still runs is waited for while its
// messages are answered, so that nothing it uses is freed under it.
bool WaitForWorker() {
  if (!g_worker) return true;
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD waited = GetTickCount() - start;
    if (waited >= kWorkerWaitMs) return false;
    const DWORD result =
        MsgWaitForMultipleObjects(1, &g_worker, FALSE, kWorkerWaitMs - waited, QS_ALLINPUT);
    if (result == WAIT_OBJECT_0) break;
    if (result != WAIT_OBJECT_0 + 1) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  CloseHandle(g_worker);
  g_worker = nullptr;
  return true;
}

}  // namespace

void Uninstall_CreateGlobals() {
  Ex_NewHost(Uninstall_Host);
  Ex_NewLabel(Uninstall_FolderLabel);
  Ex_NewEdit(Uninstall_PathEdit);
  Ex_NewProgressBar(Uninstall_ProgressBar);
  Ex_NewButton(Uninstall_UninstallButton);
  Ex_NewButton(Uninstall_CancelButton);
  Ex_NewEditMenu();
}

void Uninstall_DestroyGlobals() {
  // A worker that outlived its wait still reads the list: leave it all to the
  // end of the process.
  if (g_worker && !WaitForWorker()) return;
  for (ControlHandle control :
       {H(Uninstall_FolderLabel), H(Uninstall_PathEdit), H(Uninstall_ProgressBar),
        H(Uninstall_UninstallButton), H(Uninstall_CancelButton)}) {
    Ex_Control::Destroy(control);
    Ex_DeleteObject(control);
  }
  Ex_DeleteObject(H(Uninstall_Host));
  Uninstall_List.Release();
}

void Uninstall_EnableCloseButton(HWND window, bool enable) {
  Ex_DisableCaptionButton(window, EX_CAPTION_CLOSE, enable ? 0 : 1);
}

void Uninstall_RunWindow() {
  HWND window = Ex_CreateHostWindow({.caption = "Tavenor卸载程序", .width = 600, .height = 435});
  if (!window) return;
  Uninstall_Window = window;
  ByteArray picture = BackgroundPicture();
  Ex_AttachHost(H(Uninstall_Host), window,
                {.picture = &picture,
                 .style = EX_HOST_CAPTION | EX_HOST_CLOSE | EX_HOST_MINIMIZE,
                 .frameStyle = 0,
                 .softEdges = 0u});
  Ex_FreeBytes(picture);
  Ex_Host::SetOnMessage(H(Uninstall_Host), Ex_SubroutineOf(&Uninstall_OnWindowMessage));
  CreateControls(window);
  Ex_ClearWindowStyle(window, kClearedStyle, false);
  Ex_ShowHostAnimated(H(Uninstall_Host), EX_ANIM_CENTRE);
  Ex_Host::SetCloseEffect(H(Uninstall_Host), EX_ANIM_CENTRE);
  Ex_Host::SetOnClick(H(Uninstall_Host), Ex_SubroutineOf(&Uninstall_OnButtonClick));
  Ex_RunMessageLoop();
  WaitForWorker();
}

uint32_t __stdcall Uninstall_OnWindowMessage(HWND window, uint32_t message, uint32_t wParam,
                                             uint32_t lParam) {
  switch (message) {
    case WM_CLOSE:
      // Neither Alt+F4 nor a close from the taskbar or another program ends
      // the window while the worker deletes.
      if (g_working) return 0;
      break;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE && g_working) return 0;
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      break;
    case UNM_PROGRESS:
      Ex_ProgressBar::SetPosition(H(Uninstall_ProgressBar), Ex_Given(static_cast<int32_t>(lParam)));
      break;
    case UNM_FINISHED:
      g_working = false;
      FreeText(Ex_SetLabelText(H(Uninstall_FolderLabel), "卸载完毕"));
      Ex_Control::SetDisabled(H(Uninstall_CancelButton), Ex_Given(0));
      Uninstall_EnableCloseButton(window, true);
      break;
    default:
      break;
  }
  return EX_UNHANDLED;
}

uint32_t __stdcall Uninstall_OnButtonClick(HWND window, ControlHandle control, uint32_t, uint32_t,
                                           uint32_t) {
  if (control == H(Uninstall_CancelButton)) {
    if (!g_working) PostMessageW(window, WM_CLOSE, 0, 0);
  } else if (control == H(Uninstall_UninstallButton)) {
    StartUninstall(window);
  }
  return 0;
}
