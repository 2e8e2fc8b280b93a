// Demo of the edit boxes and the popup menu: a single-line, a wrapping
// multi-line, a password and a read-only box, the edit boxes' context menu
// and a menu with a submenu, a check mark and a disabled row.
//
//   edit_menu_demo [--selftest] [--hold MS]
//
// --selftest types, selects, pastes and chooses menu items, and exits with
// the number of failed checks. --hold opens the menu after a moment and
// closes the window after MS milliseconds (for screenshots).
#include <windows.h>

#include <cstring>
#include <string>

#include "bmp_file.h"
#include "demo_support.h"
#include "ex_anim.h"
#include "ex_draw.h"
#include "ex_edit.h"
#include "ex_host.h"
#include "ex_label.h"
#include "ex_menu.h"
#include "ex_startup.h"
#include "ex_util.h"

namespace {

Ex_HostFields* g_host = nullptr;
Ex_EditFields* g_single = nullptr;
Ex_EditFields* g_multi = nullptr;
Ex_EditFields* g_password = nullptr;
Ex_EditFields* g_readOnly = nullptr;
Ex_MenuFields* g_menu = nullptr;
Ex_MenuFields* g_sizes = nullptr;
HWND g_window = nullptr;
uint32_t g_chosen = 0;
int g_changes = 0;

ControlHandle H(void* variable) { return reinterpret_cast<ControlHandle>(variable); }

using demo::Check;

std::string TextOf(ControlHandle box) {
  char* t = Ex_Edit::SetText(box, EX_NONE, 0);
  std::string s = t;
  Ex_FreeText(t);
  return s;
}

uint32_t __stdcall OnChange(ControlHandle) { return ++g_changes; }

uint32_t __stdcall OnMessage(HWND window, uint32_t message, uint32_t wParam, uint32_t lParam) {
  if (message == WM_COMMAND && wParam >= 100 && wParam < 200) g_chosen = wParam;
  return demo::QuitOnDestroy(window, message, wParam, lParam);
}

void AddItem(ControlHandle menu, const char* text, Ex_MenuItemArgs a) {
  Ex_AddMenuItem(menu, text, a);
}

void BuildMenus() {
  Ex_MenuItemArgs item;
  item.id = 101u;
  AddItem(H(&g_menu), "生成二维码(&G)", item);
  item.id = 102u;
  item.state = EX_MENU_STATE_CHECKED;
  AddItem(H(&g_menu), "自动预览(&P)", item);
  Ex_MenuItemArgs off;
  off.id = 103u;
  off.state = EX_MENU_STATE_DISABLED;
  AddItem(H(&g_menu), "解码(不可用)", off);
  Ex_MenuItemArgs separator;
  separator.kind = EX_MENU_KIND_SEPARATOR;
  separator.delivery = 0u;
  AddItem(H(&g_menu), "", separator);
  Ex_MenuItemArgs sub;
  sub.kind = EX_MENU_KIND_SUBMENU;
  sub.id = H(&g_sizes);
  AddItem(H(&g_menu), "保存尺寸(&S)", sub);
  const char* sizes[] = {"&1  200 x 200", "&2  500 x 500", "&3  1000 x 1000"};
  for (int i = 0; i < 3; ++i) {
    Ex_MenuItemArgs s;
    s.id = static_cast<uintptr_t>(110 + i);
    if (i == 1) s.state = EX_MENU_STATE_CHECKED;
    AddItem(H(&g_sizes), sizes[i], s);
  }
}

// Keys and characters as the keyboard brings them to the focused box.
void Type(const char* text) {
  for (const char* p = text; *p; ++p) {
    SendMessageW(g_window, WM_CHAR, static_cast<uint8_t>(*p), 1);
  }
}
void Key(UINT vk, bool shift = false, bool ctrl = false) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  keys[VK_CONTROL] = ctrl ? 0x80 : 0;
  SetKeyboardState(keys);
  SendMessageW(g_window, WM_KEYDOWN, vk, 1);
  SendMessageW(g_window, WM_KEYUP, vk, 0xC0000001);
  keys[VK_SHIFT] = keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
}

// CF_TEXT on the clipboard, or "" when there is none.
std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(g_window)) return text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(data))) {
      text = p;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// The root window of the open menu chain (its "Ex_DirectUI_Host" is itself).
HWND OpenMenuWindow() {
  HWND w = nullptr;
  while ((w = FindWindowExW(nullptr, w, EX_WINDOW_CLASS_W, L"Ex_DirectUI_Menu")) != nullptr) {
    if (GetPropW(w, EX_PROP_HOST) == w) return w;
  }
  return nullptr;
}

// Chooses the context menu's "select all" and the demo menu's submenu item
// from inside their modal loops.
void CALLBACK PressSelectAll(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (HWND menu = OpenMenuWindow()) PostMessageW(menu, WM_KEYDOWN, 'A', 0);
}
void CALLBACK OpenSizes(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (HWND menu = OpenMenuWindow()) PostMessageW(menu, WM_KEYDOWN, 'S', 0);
}
void CALLBACK ChooseSize(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  HWND root = OpenMenuWindow();
  HWND sub = root ? static_cast<HWND>(GetPropW(root, EX_PROP_SUB)) : nullptr;
  if (sub) {
    PostMessageW(sub, WM_KEYDOWN, '3', 0);  // "1000 x 1000"
  } else if (root) {
    PostMessageW(root, WM_KEYDOWN, VK_ESCAPE, 0);
  }
}

void CALLBACK SelfTest(HWND window, UINT, UINT_PTR id, DWORD) {
  KillTimer(window, id);
  // Typing and editing in the single-line box.
  demo::Click(g_window, demo::CentreOf(H(&g_single)));
  Key(VK_END);
  Type(" 2027");
  Check(TextOf(H(&g_single)) == "Tavenor 2027", "typed at the end");
  Key(VK_HOME, true);
  Key('C', false, true);
  Key(VK_END);
  Key('V', false, true);
  Check(TextOf(H(&g_single)) == "Tavenor 2027Tavenor 2027", "copied and pasted");
  Check(g_changes >= 6, "change events");
  // The multi-line box: a selection across lines, through the context menu.
  const POINT inMulti = demo::CentreOf(H(&g_multi));
  demo::Click(g_window, inMulti);
  SetTimer(nullptr, 0, 300, &PressSelectAll);
  SendMessageW(g_window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(inMulti.x, inMulti.y));
  SendMessageW(g_window, WM_RBUTTONUP, 0, MAKELPARAM(inMulti.x, inMulti.y));
  char* selected = Ex_Edit::GetSelectedText(H(&g_multi));
  Check(std::strcmp(selected, "") != 0 && std::string(selected) == TextOf(H(&g_multi)),
        "select all from the context menu");
  Ex_FreeText(selected);
  // The read-only box refuses typing; the password box shows only its mask.
  demo::Click(g_window, demo::CentreOf(H(&g_readOnly)));
  Type("x");
  Check(TextOf(H(&g_readOnly)) == "只读: 不能修改", "read-only");
  // Its text can still be selected and copied, as a decoding's report is.
  Key('A', false, true);
  Key('C', false, true);
  Check(ClipboardText() == "只读: 不能修改", "copy from the read-only box");
  // The demo menu: its submenu opens by its access key; a row in it is chosen.
  SetTimer(nullptr, 0, 300, &OpenSizes);
  SetTimer(nullptr, 0, 1200, &ChooseSize);
  Ex_Menu::PopupAt(H(&g_menu), Ex_Given(g_window), Ex_Given(300), Ex_Given(200));
  Check(g_chosen == 112, "the submenu's row delivered its command");
  Check(!OpenMenuWindow(), "the menu chain closed");
  demo::ClickCloseButton(g_window, g_host);
}

void CALLBACK ShowMenu(HWND window, UINT, UINT_PTR id, DWORD) {
  KillTimer(window, id);
  // A selection across the lines of the wrapping box, then the menu.
  demo::Click(g_window, demo::CentreOf(H(&g_multi)));
  Key('A', false, true);
  Key(VK_UP, true);
  SetTimer(nullptr, 0, 300, &OpenSizes);
  RECT r = {};
  GetWindowRect(g_window, &r);
  Ex_Menu::PopupAt(H(&g_menu), Ex_Given(g_window), Ex_Given(r.left + 345), Ex_Given(r.top + 90));
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  demo::g_name = "edit_menu_demo";
  const demo::Options options = demo::ParseOptions();
  Ex_NewHost(g_host);
  Ex_NewEdit(g_single);
  Ex_NewEdit(g_multi);
  Ex_NewEdit(g_password);
  Ex_NewEdit(g_readOnly);
  Ex_NewMenu(g_menu);
  Ex_NewMenu(g_sizes);
  Ex_NewEditMenu();
  Ex_Startup();
  BuildMenus();

  ByteArray picture = MakeBmp(550, 370, [](int x, int y, uint8_t* p) {
    p[0] = static_cast<uint8_t>(246 - y / 8);  // blue
    p[1] = static_cast<uint8_t>(238 - x / 20);
    p[2] = static_cast<uint8_t>(230 - x / 16);
  });
  // The menus' highlighted rows and icon strip take the window's blue.
  g_window = demo::OpenWindow(H(&g_host), "Tavenor 编辑框与菜单", 560, 380, picture, 0, 0xB4763A);
  Ex_Host::SetOnMessage(H(&g_host), Ex_SubroutineOf(&OnMessage));
  const uintptr_t parent = reinterpret_cast<uintptr_t>(g_window);

  Ex_EditArgs single;
  single.text = "Tavenor";
  Ex_CreateEdit(H(&g_single), parent, {30, 50, 300, 24}, single);
  Ex_Edit::SetChangeEvent(H(&g_single), Ex_SubroutineOf(&OnChange));

  Ex_EditArgs multi;
  multi.multiLine = 1u;
  multi.barStyle = 2u;
  multi.text =
      "二维码 (QR Code) 是一种矩阵式二维条码。\r\n"
      "This multi-line box wraps its long lines at the view's width and shows a "
      "vertical bar when the text grows taller than the box.\r\n"
      "第三行";
  Ex_CreateEdit(H(&g_multi), parent, {30, 90, 300, 130}, multi);

  Ex_EditArgs password;
  password.text = "secret";
  password.mode = EX_EDIT_PASSWORD;
  Ex_CreateEdit(H(&g_password), parent, {30, 236, 300, 24}, password);

  Ex_EditArgs readOnly;
  readOnly.text = "只读: 不能修改";
  readOnly.mode = EX_EDIT_READONLY;
  readOnly.backColor = Ex_ArgbFromColor(0xEEEEEE, Ex_Given(200));
  Ex_CreateEdit(H(&g_readOnly), parent, {30, 276, 300, 24}, readOnly);

  if (options.hold > 0) SetTimer(g_window, 3, 500, &ShowMenu);
  return demo::Run(g_window, H(&g_host), options, 400, &SelfTest);
}
