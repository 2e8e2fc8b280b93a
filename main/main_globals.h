// The main window's objects and the program's state. Every control of the main
// window, and the window's host, is a process-wide object variable; the
// address of the variable is the control's ControlHandle (Ex_AddressOf).
// Main_CreateGlobals builds them all before the framework starts and
// Main_DestroyGlobals releases them at exit, both in the order of this file.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>

#include "ex_gdiplus.h"
#include "ex_object.h"
#include "qr_logo_store.h"
#include "qr_payload.h"

struct Ex_HostFields;
struct Ex_OptionButtonFields;
struct Ex_ImageListFields;
struct Ex_ListFields;
struct Ex_EditFields;
struct Ex_LabelFields;
struct Ex_ComboxFields;
struct Ex_RadioFields;
struct Ex_ButtonBaseFields;
struct Ex_PictureFields;
struct Ex_GroupBoxFields;

// The four tabs of the main window, in the order of the tab strip.
enum MainTab { TabCreate = 1, TabDecode = 2, TabBeautify = 3, TabAbout = 4 };

// Program state (zero at load).
extern HWND Main_WindowHandle;
// 1 from the creation of the main window until WM_CLOSE; the preview thread
// runs while it is 1.
extern std::atomic<int32_t> Main_Running;
extern int32_t Main_CurrentTab;   // a MainTab
extern int32_t Main_CurrentKind;  // a ContentKind of the create tab
// The tab button whose page is shown.
extern ControlHandle Main_CurrentTabButton;
// Set by the handlers when the preview must be rebuilt; the preview thread
// takes it with an exchange just before each rebuild.
extern std::atomic<int32_t> Main_PreviewDirty;
extern int32_t Main_PreviewSize;  // pixel size of the last preview rendering
// The current logo picture (none when its file cannot be loaded); each rendering
// draws its own copy of it.
extern Qr_LogoStore Main_LogoImage;
// Whether the preview thread ended at WM_CLOSE (or never ran): only then does the exit
// hook release the controls it reads.
extern bool Main_PreviewStopped;
extern Ex_RectF* Main_PreviewRect;  // the preview area, for the toolbar hover test

// The host of the main window.
extern Ex_HostFields* Main_Window;

// Tab strip and kind list.
extern Ex_OptionButtonFields* Main_CreateTabButton;
extern Ex_OptionButtonFields* Main_DecodeTabButton;
extern Ex_OptionButtonFields* Main_BeautifyTabButton;
extern Ex_OptionButtonFields* Main_AboutTabButton;
extern Ex_ImageListFields* Main_KindIcons;
extern Ex_ListFields* Main_KindList;

// Create tab: one set of controls per content kind.
extern Ex_EditFields* Main_TextEdit;
extern Ex_LabelFields* Main_TextCount;
extern Ex_EditFields* Main_CardNameEdit;
extern Ex_EditFields* Main_CardEmailEdit;
extern Ex_EditFields* Main_CardMobileEdit;
extern Ex_EditFields* Main_CardPhoneEdit;
extern Ex_EditFields* Main_CardFaxEdit;
extern Ex_EditFields* Main_CardAddressEdit;
extern Ex_EditFields* Main_CardHomePageEdit;
extern Ex_EditFields* Main_CardCompanyEdit;
extern Ex_EditFields* Main_CardTitleEdit;
extern Ex_EditFields* Main_CardNoteEdit;
extern Ex_EditFields* Main_UrlEdit;
constexpr int Main_SiteCount = 9;
// The common-site buttons of KindUrl; element i - 1 is site i.
extern Ex_OptionButtonFields* Main_SiteButtons[Main_SiteCount];
extern Ex_EditFields* Main_PhoneEdit;
extern Ex_EditFields* Main_SmsNumberEdit;
extern Ex_EditFields* Main_SmsTextEdit;
extern Ex_LabelFields* Main_SmsCount;
extern Ex_EditFields* Main_WifiSsidEdit;
extern Ex_EditFields* Main_WifiPasswordEdit;
extern Ex_ComboxFields* Main_WifiEncryptionCombo;

// Decode tab.
extern Ex_RadioFields* Main_SourceLocalRadio;
extern Ex_RadioFields* Main_SourceNetworkRadio;
extern Ex_RadioFields* Main_SourcePreviewRadio;
extern Ex_EditFields* Main_DecodePathEdit;
extern Ex_EditFields* Main_DecodeResultEdit;
extern Ex_ButtonBaseFields* Main_DecodeBrowseButton;

// Beautify tab.
extern Ex_EditFields* Main_LogoPathEdit;
extern Ex_ButtonBaseFields* Main_LogoBrowseButton;
extern Ex_RadioFields* Main_LogoRectRadio;
extern Ex_RadioFields* Main_LogoRoundRadio;
extern Ex_RadioFields* Main_LogoPlainRadio;
extern Ex_RadioFields* Main_ForeColorRadio;
extern Ex_RadioFields* Main_ForePictureRadio;
extern Ex_EditFields* Main_ForePictureEdit;
extern Ex_ButtonBaseFields* Main_ForeBrowseButton;
extern Ex_LabelFields* Main_ForeColorSwatch;
extern Ex_RadioFields* Main_BackColorRadio;
extern Ex_RadioFields* Main_BackPictureRadio;
extern Ex_LabelFields* Main_BackColorSwatch;
extern Ex_EditFields* Main_BackPictureEdit;
extern Ex_ButtonBaseFields* Main_BackBrowseButton;

// The area every tab but the about tab shares.
extern Ex_PictureFields* Main_PreviewPicture;
extern Ex_GroupBoxFields* Main_PreviewFrame;
extern Ex_GroupBoxFields* Main_PreviewToolbar;
extern Ex_OptionButtonFields* Main_ToCreateButton;
extern Ex_OptionButtonFields* Main_ToDecodeButton;
extern Ex_OptionButtonFields* Main_ToBeautifyButton;
extern Ex_OptionButtonFields* Main_CopyButton;
extern Ex_OptionButtonFields* Main_ToolbarSaveButton;
extern Ex_GroupBoxFields* Main_InfoFrame;
extern Ex_LabelFields* Main_LevelLabel;
extern Ex_ComboxFields* Main_LevelCombo;
extern Ex_PictureFields* Main_LevelHelp;
extern Ex_ComboxFields* Main_SizeCombo;
extern Ex_ButtonBaseFields* Main_SaveButton;
extern Ex_ButtonBaseFields* Main_DecodeButton;

// Builds every object above (zeroed, with its class's table and members).
void Main_CreateGlobals();
// Releases every object above and frees its block; the exit hook, after the
// window and its controls are gone.
void Main_DestroyGlobals();
