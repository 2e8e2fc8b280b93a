// The main window's object variables and their construction and release.
#include "main_globals.h"

#include <vector>

#include "ex_button.h"
#include "ex_draw.h"
#include "ex_edit.h"
#include "ex_groupbox.h"
#include "ex_host.h"
#include "ex_imagelist.h"
#include "ex_label.h"
#include "ex_list.h"
#include "ex_option_button.h"
#include "ex_picture.h"
#include "ex_radio.h"
#include "ex_combox.h"

HWND Main_WindowHandle = nullptr;
// This and Main_PreviewDirty are atomic, so one thread can read them while another writes. The
// plain variables beside them give no such guarantee.
std::atomic<int32_t> Main_Running{0};
// 0 is no tab: TabOf returns it for controls that are not tab buttons.
int32_t Main_CurrentTab = 0;
int32_t Main_CurrentKind = 0;
// While this is 0, a click on a tab button is dropped, because Main_ShowTabPage finds no page to
// hide. The first page therefore has to be set up without such a click.
ControlHandle Main_CurrentTabButton = 0;
std::atomic<int32_t> Main_PreviewDirty{0};
int32_t Main_PreviewSize = 0;
// First filled by LoadDefaultLogo while the beautify tab is built, from the path that its box then
// holds.
Qr_LogoStore Main_LogoImage;
bool Main_PreviewStopped = true;
// Null means that there is no hover area, and the mouse move handler then skips its test. The
// block is released with Ex_Free, so it must come from the matching allocator.
Ex_RectF* Main_PreviewRect = nullptr;

// The object pointers from here on are null until Main_CreateGlobals fills them. Ex_DeleteObject
// is given the address of the variable as the handle, not the pointer in it, so each variable must
// stay at a fixed address while its object lives.
Ex_HostFields* Main_Window = nullptr;
Ex_OptionButtonFields* Main_CreateTabButton = nullptr;
Ex_OptionButtonFields* Main_DecodeTabButton = nullptr;
Ex_OptionButtonFields* Main_BeautifyTabButton = nullptr;
Ex_OptionButtonFields* Main_AboutTabButton = nullptr;
Ex_ImageListFields* Main_KindIcons = nullptr;
Ex_ListFields* Main_KindList = nullptr;
Ex_EditFields* Main_TextEdit = nullptr;
Ex_LabelFields* Main_TextCount = nullptr;
Ex_EditFields* Main_CardNameEdit = nullptr;
Ex_EditFields* Main_CardEmailEdit = nullptr;
Ex_EditFields* Main_CardMobileEdit = nullptr;
Ex_EditFields* Main_CardPhoneEdit = nullptr;
Ex_EditFields* Main_CardFaxEdit = nullptr;
Ex_EditFields* Main_CardAddressEdit = nullptr;
Ex_EditFields* Main_CardHomePageEdit = nullptr;
Ex_EditFields* Main_CardCompanyEdit = nullptr;
Ex_EditFields* Main_CardTitleEdit = nullptr;
Ex_EditFields* Main_CardNoteEdit = nullptr;
Ex_EditFields* Main_UrlEdit = nullptr;
// The loops over the site buttons run over this whole array, so a change of Main_SiteCount carries
// through to construction, display and click handling.
Ex_OptionButtonFields* Main_SiteButtons[Main_SiteCount] = {};
Ex_EditFields* Main_PhoneEdit = nullptr;
Ex_EditFields* Main_SmsNumberEdit = nullptr;
Ex_EditFields* Main_SmsTextEdit = nullptr;
Ex_LabelFields* Main_SmsCount = nullptr;
Ex_EditFields* Main_WifiSsidEdit = nullptr;
Ex_EditFields* Main_WifiPasswordEdit = nullptr;
Ex_ComboxFields* Main_WifiEncryptionCombo = nullptr;
Ex_RadioFields* Main_SourceLocalRadio = nullptr;
Ex_RadioFields* Main_SourceNetworkRadio = nullptr;
Ex_RadioFields* Main_SourcePreviewRadio = nullptr;
Ex_EditFields* Main_DecodePathEdit = nullptr;
Ex_EditFields* Main_DecodeResultEdit = nullptr;
Ex_ButtonBaseFields* Main_DecodeBrowseButton = nullptr;
Ex_EditFields* Main_LogoPathEdit = nullptr;
Ex_ButtonBaseFields* Main_LogoBrowseButton = nullptr;
Ex_RadioFields* Main_LogoRectRadio = nullptr;
Ex_RadioFields* Main_LogoRoundRadio = nullptr;
Ex_RadioFields* Main_LogoPlainRadio = nullptr;
Ex_RadioFields* Main_ForeColorRadio = nullptr;
Ex_RadioFields* Main_ForePictureRadio = nullptr;
Ex_EditFields* Main_ForePictureEdit = nullptr;
Ex_ButtonBaseFields* Main_ForeBrowseButton = nullptr;
Ex_LabelFields* Main_ForeColorSwatch = nullptr;
Ex_RadioFields* Main_BackColorRadio = nullptr;
Ex_RadioFields* Main_BackPictureRadio = nullptr;
Ex_LabelFields* Main_BackColorSwatch = nullptr;
Ex_EditFields* Main_BackPictureEdit = nullptr;
Ex_ButtonBaseFields* Main_BackBrowseButton = nullptr;
Ex_PictureFields* Main_PreviewPicture = nullptr;
Ex_GroupBoxFields* Main_PreviewFrame = nullptr;
Ex_GroupBoxFields* Main_PreviewToolbar = nullptr;
Ex_OptionButtonFields* Main_ToCreateButton = nullptr;
Ex_OptionButtonFields* Main_ToDecodeButton = nullptr;
Ex_OptionButtonFields* Main_ToBeautifyButton = nullptr;
Ex_OptionButtonFields* Main_CopyButton = nullptr;
Ex_OptionButtonFields* Main_ToolbarSaveButton = nullptr;
Ex_GroupBoxFields* Main_InfoFrame = nullptr;
Ex_LabelFields* Main_LevelLabel = nullptr;
Ex_ComboxFields* Main_LevelCombo = nullptr;
Ex_PictureFields* Main_LevelHelp = nullptr;
Ex_ComboxFields* Main_SizeCombo = nullptr;
Ex_ButtonBaseFields* Main_SaveButton = nullptr;
Ex_ButtonBaseFields* Main_DecodeButton = nullptr;

namespace {

// Each class's construction into its variable.
void Construct(Ex_HostFields*& v) { Ex_NewHost(v); }
// The overload is chosen by the variable's type alone. A reference to a pointer does not convert
// to one of a base class, so a new class of variable needs its own overload here.
void Construct(Ex_OptionButtonFields*& v) { Ex_NewOptionButton(v); }
void Construct(Ex_ImageListFields*& v) { Ex_NewImageList(v); }
void Construct(Ex_ListFields*& v) { Ex_NewList(v); }
void Construct(Ex_EditFields*& v) { Ex_NewEdit(v); }
void Construct(Ex_LabelFields*& v) { Ex_NewLabel(v); }
void Construct(Ex_RadioFields*& v) { Ex_NewRadio(v); }
// Push buttons are held through the type Ex_ButtonBaseFields, so in this set that type stands for
// the class made by Ex_NewButton.
void Construct(Ex_ButtonBaseFields*& v) { Ex_NewButton(v); }
void Construct(Ex_PictureFields*& v) { Ex_NewPicture(v); }
void Construct(Ex_GroupBoxFields*& v) { Ex_NewGroupBox(v); }
void Construct(Ex_ComboxFields*& v) { Ex_NewCombox(v); }

// One object variable and the construction of its class.
struct GlobalObject {
  // The address of the variable, not its value, so an entry sees whatever the variable holds at
  // the time of use.
  void** variable;
  // Gets the same address back and restores the type that the void pointer has lost.
  void (*construct)(void** variable);
};

// Builds the entry for one variable. The lambda captures nothing, so it converts to a plain
// function pointer, while T stays fixed inside it. For example Object(Main_TextEdit) has T =
// Ex_EditFields, and its construct ends in Ex_NewEdit(Main_TextEdit).
template <class T>
GlobalObject Object(T*& variable) {
  return {reinterpret_cast<void**>(&variable),
          [](void** v) { Construct(*reinterpret_cast<T**>(v)); }};
}

// Every object of the main window, in construction (and release) order.
std::vector<GlobalObject> Objects() {
  // A new object variable must be entered in this function as well as defined above; otherwise it
  // stays null and is neither constructed nor deleted. The host window comes first, so it is
  // constructed before the controls and also deleted before them.
  std::vector<GlobalObject> list = {Object(Main_Window),          Object(Main_CreateTabButton),
                                    Object(Main_DecodeTabButton), Object(Main_BeautifyTabButton),
                                    Object(Main_AboutTabButton),  Object(Main_KindIcons),
                                    Object(Main_KindList),        Object(Main_TextEdit),
                                    Object(Main_TextCount),       Object(Main_CardNameEdit),
                                    Object(Main_CardEmailEdit),   Object(Main_CardMobileEdit),
                                    Object(Main_CardPhoneEdit),   Object(Main_CardFaxEdit),
                                    Object(Main_CardAddressEdit), Object(Main_CardHomePageEdit),
                                    Object(Main_CardCompanyEdit), Object(Main_CardTitleEdit),
                                    Object(Main_CardNoteEdit),    Object(Main_UrlEdit)};
  // The array's length comes from Main_SiteCount, so its elements are added in a loop, between the
  // address box and the phone box.
  for (auto& site : Main_SiteButtons) list.push_back(Object(site));
  // The remaining entries are gathered in an array of their own so that they can be appended after
  // the site buttons, which keeps the order.
  const GlobalObject rest[] = {Object(Main_PhoneEdit),           Object(Main_SmsNumberEdit),
                               Object(Main_SmsTextEdit),         Object(Main_SmsCount),
                               Object(Main_WifiSsidEdit),        Object(Main_WifiPasswordEdit),
                               Object(Main_WifiEncryptionCombo), Object(Main_SourceLocalRadio),
                               Object(Main_SourceNetworkRadio),  Object(Main_SourcePreviewRadio),
                               Object(Main_DecodePathEdit),      Object(Main_DecodeResultEdit),
                               Object(Main_DecodeBrowseButton),  Object(Main_LogoPathEdit),
                               Object(Main_LogoBrowseButton),    Object(Main_LogoRectRadio),
                               Object(Main_LogoRoundRadio),      Object(Main_LogoPlainRadio),
                               Object(Main_ForeColorRadio),      Object(Main_ForePictureRadio),
                               Object(Main_ForePictureEdit),     Object(Main_ForeBrowseButton),
                               Object(Main_ForeColorSwatch),     Object(Main_BackColorRadio),
                               Object(Main_BackPictureRadio),    Object(Main_BackColorSwatch),
                               Object(Main_BackPictureEdit),     Object(Main_BackBrowseButton),
                               Object(Main_PreviewPicture),      Object(Main_PreviewFrame),
                               Object(Main_PreviewToolbar),      Object(Main_ToCreateButton),
                               Object(Main_ToDecodeButton),      Object(Main_ToBeautifyButton),
                               Object(Main_CopyButton),          Object(Main_ToolbarSaveButton),
                               Object(Main_InfoFrame),           Object(Main_LevelLabel),
                               Object(Main_LevelCombo),          Object(Main_LevelHelp),
                               Object(Main_SizeCombo),           Object(Main_SaveButton),
                               Object(Main_DecodeButton)};
  list.insert(list.end(), std::begin(rest), std::end(rest));
  return list;
}

}  // namespace

void Main_CreateGlobals() {
  // The list is built anew for each call. It holds only addresses and function pointers, so
  // dropping it at the end of the loop releases no object.
  for (const GlobalObject& o : Objects()) {
    // A variable that is already set is left alone, so a repeated call constructs only what is
    // still null and does not overwrite a live object.
    if (!*o.variable) o.construct(o.variable);
  }
}

void Main_DestroyGlobals() {
  // Goes through the same list in the same direction as the construction, not in reverse.
  for (const GlobalObject& o : Objects()) {
    // Variables that were never constructed are skipped. The cast turns the variable's address
    // into the handle that Ex_DeleteObject takes.
    if (*o.variable) Ex_DeleteObject(reinterpret_cast<ControlHandle>(o.variable));
  }
  // The rectangle is a plain memory block and not an object of the list, so it is released
  // separately.
  Ex_Free(Main_PreviewRect);
  // Cleared so that the null test in Main_OnWindowMessage holds afterwards and no later mouse move
  // reads the freed rectangle.
  Main_PreviewRect = nullptr;
}
