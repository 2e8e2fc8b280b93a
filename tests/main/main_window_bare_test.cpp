// The main window in a program folder without "Resource\": it opens all the
// same, with every control, without pictures. And, with the pictures, the
// start-up preview is a symbol that our decoder reads.
#include <windows.h>

#include <string>

#include "ex_button_base.h"
#include "ex_control.h"
#include "ex_host.h"
#include "ex_option_button.h"
#include "ex_picture.h"
#include "main_globals.h"
#include "main_window_fixture.h"

namespace {

bool ResourceFolderExists() {
  const DWORD a = GetFileAttributesA((Folder() + "\\Resource").c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

TEST(MainWindowBare, OpensWithEveryControlButNoPictures) {
  ASSERT_FALSE(ResourceFolderExists()) << "runs in the folder without Resource\\";
  EXPECT_TRUE(IsWindowVisible(Main_WindowHandle));
  for (const NamedControl& c : AllControls()) {
    ASSERT_NE(Ex_ControlOf(c.handle), nullptr) << c.name;
    EXPECT_EQ(Ex_ControlOf(c.handle)->self, c.handle) << c.name;
  }
  for (const char* name :
       {"Main_CreateTabButton", "Main_KindList", "Main_TextEdit", "Main_PreviewPicture",
        "Main_LevelCombo", "Main_SizeCombo", "Main_SaveButton"}) {
    EXPECT_EQ(VisibleSet().count(name), 1u) << name;
  }
  EXPECT_EQ(Main_PreviewPicture->image, nullptr);
  EXPECT_EQ(Main_LevelHelp->image, nullptr);
  EXPECT_EQ(Main_CreateTabButton->button.icon, nullptr);
  EXPECT_EQ(Main_ToCreateButton->button.icon, nullptr);
  EXPECT_FALSE(Main_LogoImage.Has()) << "no logo without Resource\\Logo.png";
  EXPECT_EQ(EditText(Ex_AddressOf(Main_LogoPathEdit)), Folder() + "\\Resource\\Logo.png");
  // The site icons live in the program itself.
  EXPECT_NE(Main_SiteButtons[0]->button.icon, nullptr);
  // A click still switches tabs.
  ClickControl(Ex_AddressOf(Main_AboutTabButton));
  EXPECT_EQ(Main_CurrentTab, TabAbout);
  ClickControl(Ex_AddressOf(Main_CreateTabButton));
}

TEST(MainArtwork, StartPreviewReadsAsTheProductNameInOurDecoder) {
  ASSERT_TRUE(ResourceFolderExists());
  HMODULE dll = LoadLibraryA((Folder() + "\\PsyQrDcd.dll").c_str());
  ASSERT_NE(dll, nullptr);
  using DecodeFn = int(__stdcall*)(const char*);
  using TextFn = const char*(__stdcall*)(int);
  auto decode =
      reinterpret_cast<DecodeFn>(reinterpret_cast<void*>(GetProcAddress(dll, "DecodePictureFile")));
  auto text =
      reinterpret_cast<TextFn>(reinterpret_cast<void*>(GetProcAddress(dll, "GetDecodeDataString")));
  ASSERT_TRUE(decode && text);
  ASSERT_EQ(decode((Folder() + "\\Resource\\qr.jpg").c_str()), 1);
  EXPECT_STREQ(text(0), "Tavenor");
  FreeLibrary(dll);
  // It is shown as the preview until the first rebuild, and the logo is loaded.
  EXPECT_NE(Main_PreviewPicture->image, nullptr);
  EXPECT_NE(Main_CreateTabButton->button.icon, nullptr);
  EXPECT_TRUE(Main_LogoImage.Has());
}

}  // namespace
