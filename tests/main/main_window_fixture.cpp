// The in-process main window's test means, and the test program's entry: the
// program's own start (globals, framework, COM, window), then the tests, then
// the window's close as a user closes it.
#include "main_window_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "demo_support.h"
#include "ex_button_base.h"
#include "ex_canvas.h"
#include "ex_combox.h"
#include "ex_draw.h"
#include "ex_edit.h"
#include "ex_groupbox.h"
#include "ex_host.h"
#include "ex_label.h"
#include "ex_list.h"
#include "ex_option_button.h"
#include "ex_picture.h"
#include "ex_radio.h"
#include "ex_startup.h"
#include "main_globals.h"
#include "main_startup.h"

// Drives the main window from the tests' own thread and reads back what it shows. Input helpers
// send clicks, keys and pointer moves to the window and then run PumpFor, because no other message
// loop runs during the tests: timers and posted messages advance only while it pumps. The readers
// take control fields, texts and canvas pixels straight from the live program. main opens one
// window before the tests and closes it after them, so each test starts from the state the
// previous one left.
void PumpFor(int ms) {
  const DWORD start = GetTickCount();
  // The body runs before the time is checked, so PumpFor(0) still empties the queue once. The
  // unsigned difference stays right when the tick count wraps round to zero.
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(5);
  } while (static_cast<int>(GetTickCount() - start) < ms);
}

void ClickPoint(int x, int y) {
  demo::Click(Main_WindowHandle, POINT{x, y});
  PumpFor(60);
}

// The click goes to a point of the window, not to the control itself, so the control must be shown
// and uncovered at its centre.
void ClickControl(ControlHandle control) {
  const POINT p = demo::CentreOf(control);
  ClickPoint(p.x, p.y);
}

void PasteText(const wchar_t* text) {
  // A failed ASSERT returns from this function only; the calling test carries on with nothing
  // pasted.
  ASSERT_TRUE(OpenClipboard(Main_WindowHandle));
  EmptyClipboard();
  // The size is in bytes and includes the terminator: "ab" needs (2 + 1) * 2 = 6.
  const size_t size = (wcslen(text) + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(GlobalLock(memory), text, size);
  GlobalUnlock(memory);
  // On success the system owns the memory block, so it is not freed here.
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  // A sent WM_KEYDOWN does not change the thread's key state, so Ctrl is marked as held in the
  // table by its high bit; otherwise the V would arrive as a plain key.
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  SendMessageW(Main_WindowHandle, WM_KEYDOWN, 'V', 1);
  SendMessageW(Main_WindowHandle, WM_KEYUP, 'V', 0xC0000001);
  // Ctrl is released before pumping, so that later input is not taken as a Ctrl combination.
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  PumpFor(50);
}

void MoveTo(int x, int y) {
  POINT screen = {x, y};
  // SetCursorPos takes screen coordinates and WM_MOUSEMOVE client ones. The real pointer is moved
  // too, so that code asking for its position agrees with the message.
  ClientToScreen(Main_WindowHandle, &screen);
  SetCursorPos(screen.x, screen.y);
  SendMessageW(Main_WindowHandle, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  PumpFor(30);
}

// Finds the row by asking the list's own hit test at one pixel after another from the top, so no
// row height is assumed here. The first y that hits is the row's upper edge: a hit at 100 clicks
// at 106, inside the row. A row out of view fails the test without a click.
void ClickKindRow(int row) {
  const ControlHandle list = Ex_AddressOf(Main_KindList);
  const Ex_RectF& b = *Ex_ControlOf(list)->bounds;
  const int x = static_cast<int>(b.x) + 30;
  for (int y = static_cast<int>(b.y); y < static_cast<int>(b.y + b.height); ++y) {
    int32_t hit = 0;
    Ex_List::HitTest(list, x, y, &hit, 0, nullptr, 0);
    if (hit == row) {
      ClickPoint(x, y + 6);
      return;
    }
  }
  ADD_FAILURE() << "the kind list has no row " << row;
}

#define MAIN_CONTROL(v) \
  { #v, Ex_AddressOf(v) }

const std::vector<NamedControl>& AllControls() {
  // Built at the first call and kept, so the handles stay those taken then.
  static const std::vector<NamedControl> all = [] {
    std::vector<NamedControl> list = {
        MAIN_CONTROL(Main_CreateTabButton),   MAIN_CONTROL(Main_DecodeTabButton),
        MAIN_CONTROL(Main_BeautifyTabButton), MAIN_CONTROL(Main_AboutTabButton),
        MAIN_CONTROL(Main_KindList),          MAIN_CONTROL(Main_TextEdit),
        MAIN_CONTROL(Main_TextCount),         MAIN_CONTROL(Main_CardNameEdit),
        MAIN_CONTROL(Main_CardEmailEdit),     MAIN_CONTROL(Main_CardMobileEdit),
        MAIN_CONTROL(Main_CardPhoneEdit),     MAIN_CONTROL(Main_CardFaxEdit),
        MAIN_CONTROL(Main_CardAddressEdit),   MAIN_CONTROL(Main_CardHomePageEdit),
        MAIN_CONTROL(Main_CardCompanyEdit),   MAIN_CONTROL(Main_CardTitleEdit),
        MAIN_CONTROL(Main_CardNoteEdit),      MAIN_CONTROL(Main_UrlEdit),
    };
    // Written out because the macro would turn the loop's expression into the literal name
    // "Main_SiteButtons[i]". There must be a name for each index below Main_SiteCount.
    static const char* const kSites[] = {
        "Main_SiteButtons[0]", "Main_SiteButtons[1]", "Main_SiteButtons[2]",
        "Main_SiteButtons[3]", "Main_SiteButtons[4]", "Main_SiteButtons[5]",
        "Main_SiteButtons[6]", "Main_SiteButtons[7]", "Main_SiteButtons[8]"};
    for (int i = 0; i < Main_SiteCount; ++i) {
      list.push_back({kSites[i], Ex_AddressOf(Main_SiteButtons[i])});
    }
    const NamedControl rest[] = {
        MAIN_CONTROL(Main_PhoneEdit),           MAIN_CONTROL(Main_SmsNumberEdit),
        MAIN_CONTROL(Main_SmsTextEdit),         MAIN_CONTROL(Main_SmsCount),
        MAIN_CONTROL(Main_WifiSsidEdit),        MAIN_CONTROL(Main_WifiPasswordEdit),
        MAIN_CONTROL(Main_WifiEncryptionCombo), MAIN_CONTROL(Main_SourceLocalRadio),
        MAIN_CONTROL(Main_SourceNetworkRadio),  MAIN_CONTROL(Main_SourcePreviewRadio),
        MAIN_CONTROL(Main_DecodePathEdit),      MAIN_CONTROL(Main_DecodeResultEdit),
        MAIN_CONTROL(Main_DecodeBrowseButton),  MAIN_CONTROL(Main_LogoPathEdit),
        MAIN_CONTROL(Main_LogoBrowseButton),    MAIN_CONTROL(Main_LogoRectRadio),
        MAIN_CONTROL(Main_LogoRoundRadio),      MAIN_CONTROL(Main_LogoPlainRadio),
        MAIN_CONTROL(Main_ForeColorRadio),      MAIN_CONTROL(Main_ForePictureRadio),
        MAIN_CONTROL(Main_ForePictureEdit),     MAIN_CONTROL(Main_ForeBrowseButton),
        MAIN_CONTROL(Main_ForeColorSwatch),     MAIN_CONTROL(Main_BackColorRadio),
        MAIN_CONTROL(Main_BackPictureRadio),    MAIN_CONTROL(Main_BackColorSwatch),
        MAIN_CONTROL(Main_BackPictureEdit),     MAIN_CONTROL(Main_BackBrowseButton),
        MAIN_CONTROL(Main_PreviewPicture),      MAIN_CONTROL(Main_PreviewFrame),
        MAIN_CONTROL(Main_PreviewToolbar),      MAIN_CONTROL(Main_ToCreateButton),
        MAIN_CONTROL(Main_ToDecodeButton),      MAIN_CONTROL(Main_ToBeautifyButton),
        MAIN_CONTROL(Main_CopyButton),          MAIN_CONTROL(Main_ToolbarSaveButton),
        MAIN_CONTROL(Main_InfoFrame),           MAIN_CONTROL(Main_LevelLabel),
        MAIN_CONTROL(Main_LevelCombo),          MAIN_CONTROL(Main_LevelHelp),
        MAIN_CONTROL(Main_SizeCombo),           MAIN_CONTROL(Main_SaveButton),
        MAIN_CONTROL(Main_DecodeButton),
    };
    list.insert(list.end(), std::begin(rest), std::end(rest));
    return list;
  }();
  return all;
}

// A control counts as shown only if it and its parents up to the window are visible, so one on a
// hidden container is not shown even when its own flag is set.
bool Shown(ControlHandle control) {
  for (ControlHandle c = control; c != 0 && c != reinterpret_cast<ControlHandle>(Main_WindowHandle);
       c = Ex_ControlOf(c)->parent) {
    const Ex_ControlFields* f = Ex_ControlOf(c);
    if (!f || !f->visible) return false;
  }
  return true;
}

std::set<std::string> VisibleSet() {
  std::set<std::string> names;
  for (const NamedControl& c : AllControls()) {
    if (Shown(c.handle)) names.insert(c.name);
  }
  return names;
}

namespace {

// The weights add up to 1000, so the result stays within 0 to 255; alpha is ignored. Pure red
// gives 255 * 299 / 1000 = 76, pure green 149.
int Luminance(uint32_t argb) {
  const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  return (r * 299 + g * 587 + b * 114) / 1000;
}

template <class Test>
int CountPixels(int x, int y, int w, int h, Test test) {
  int n = 0;
  for (int py = y; py < y + h; ++py) {
    for (int px = x; px < x + w; ++px) {
      if (test(Luminance(Ex_GetCanvasPixel(Ex_AddressOf(Main_Window), px, py)))) ++n;
    }
  }
  return n;
}

}  // namespace

// The limit itself is not counted: below = 128 takes luminance 0 to 127.
int DarkPixels(int x, int y, int w, int h, int below) {
  return CountPixels(x, y, w, h, [below](int l) { return l < below; });
}

int LightPixels(int x, int y, int w, int h, int above) {
  return CountPixels(x, y, w, h, [above](int l) { return l > above; });
}

std::string Folder() { return Main_ProgramFolder(); }

void SaveScreenshot(const char* name) {
  // The build tree's screenshots/main/, two folders above the test program's.
  std::string dir = Folder();
  // Each pass cuts the last folder: C:\b\tests\main becomes C:\b\tests, then C:\b.
  for (int up = 0; up < 2; ++up) dir = dir.substr(0, dir.find_last_of('\\'));
  dir += "\\screenshots";
  // CreateDirectoryA makes one level at a time, hence two calls. It fails on an existing folder,
  // which is harmless, so the result is not checked.
  CreateDirectoryA(dir.c_str(), nullptr);
  dir += "\\main";
  CreateDirectoryA(dir.c_str(), nullptr);
  const int w = 680, h = 475;
  GpBitmap* bitmap = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(w, h, 0, PixelFormat32bppARGB, nullptr, &bitmap),
            Gdiplus::Ok);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The window is opaque: premultiplied and straight colours agree.
      GdipBitmapSetPixel(bitmap, x, y, Ex_GetCanvasPixel(Ex_AddressOf(Main_Window), x, y));
    }
  }
  CLSID png = {};
  UINT count = 0, bytes = 0;
  Gdiplus::GetImageEncodersSize(&count, &bytes);
  // Sized by the byte count, not by the number of codecs: the strings that the entries point to
  // lie in the same buffer, which must outlive info.
  std::vector<uint8_t> codecs(bytes);
  auto* info = reinterpret_cast<Gdiplus::ImageCodecInfo*>(codecs.data());
  Gdiplus::GetImageEncoders(count, bytes, info);
  for (UINT i = 0; i < count; ++i) {
    if (wcscmp(info[i].MimeType, L"image/png") == 0) png = info[i].Clsid;
  }
  const std::string path = dir + "\\" + name + ".png";
  std::wstring wide(path.begin(), path.end());
  EXPECT_EQ(GdipSaveImageToFile(bitmap, wide.c_str(), &png, nullptr), Gdiplus::Ok) << path;
  GdipDisposeImage(bitmap);
}

std::string EditText(ControlHandle box) {
  char* t = Ex_Edit::SetText(box, EX_NONE, 0);
  // The text is copied before its buffer is freed.
  std::string s = t;
  Ex_FreeText(t);
  return s;
}

std::string LabelText(ControlHandle label) {
  char* t = Ex_WideToText(reinterpret_cast<Ex_LabelFields*>(Ex_ControlOf(label))->text);
  std::string s = t ? t : "";
  Ex_FreeText(t);
  return s;
}

std::string ComboText(ControlHandle combo) {
  char* t = Ex_Combox::SetText(combo, EX_NONE);
  std::string s = t;
  Ex_FreeText(t);
  return s;
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // As the program starts, without the updater and the message loop.
  Main_CreateGlobals();
  Ex_Startup();
  OleInitialize(nullptr);
  if (!Main_OpenWindow()) {
    std::fprintf(stderr, "the main window was not created\n");
    return 1;
  }
  PumpFor(700);  // the show animation
  // Kept until the window has closed, as a failed close overrides it with 1.
  const int result = RUN_ALL_TESTS();
  // Closing as the close button does; the window goes and the loop would end.
  PostMessageW(Main_WindowHandle, WM_CLOSE, 0, 0);
  MSG msg;
  const DWORD start = GetTickCount();
  while (IsWindow(Main_WindowHandle) && GetTickCount() - start < 5000) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(5);
  }
  // Returns before the teardown, since a window still alive may use the globals.
  if (IsWindow(Main_WindowHandle)) {
    std::fprintf(stderr, "the main window did not close\n");
    return 1;
  }
  OleUninitialize();
  Main_DestroyGlobals();
  return result;
}
