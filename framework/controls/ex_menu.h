// Ex_Menu: the framework's popup menu. A plain framework object that holds a
// list of items and, when asked to pop up, builds a borderless top-level
// window with its own window host and one row control (Ex_MenuWindow) per
// item, places it at the cursor, at a point or beside its parent menu, and
// runs a modal loop until the window is gone. Items may open submenus, carry
// a check mark or an icon, and deliver their choice as WM_COMMAND to the
// owner window or by calling a subroutine.
#pragma once

#include "ex_args.h"
#include "ex_gdiplus.h"
#include "ex_object.h"

// One item. An Ex_MenuWindow row keeps its own copy.
struct Ex_MenuItem {
  ByteArray text;     // 0 UTF-16 with its NUL; "&" marks the access key
  ByteArray icon;     // 1 picture bytes; empty = none
  int32_t state;      // 2 EX_MENU_STATE_*; any other value normal
  uint32_t kind;      // 3 EX_MENU_KIND_*
  uint32_t delivery;  // 4 1: id is a WM_COMMAND id; 0: id is a SubroutinePtr
  uintptr_t id;       // 5 command id, subroutine, or (submenu) the Ex_Menu's ControlHandle
  ARGB textColor;     // 6
  uint32_t effect;    // 7 as Ex_DrawString
  ARGB effectColor;   // 8
  ARGB hoverColor;    // 9 0 = the owner window's host colour, alpha 225
};
static_assert(sizeof(Ex_MenuItem) == 40, "a menu item is ten 32-bit words");

enum : int32_t {
  EX_MENU_STATE_DISABLED = -1,
  EX_MENU_STATE_CHECKED = 4,
  // Left out of the menu: neither counted in its height nor given a row.
  EX_MENU_STATE_HIDDEN = 5,
};
enum : uint32_t { EX_MENU_KIND_COMMAND = 0, EX_MENU_KIND_SEPARATOR = 1, EX_MENU_KIND_SUBMENU = 2 };
enum : uint32_t { EX_MENU_DELIVER_CALL = 0, EX_MENU_DELIVER_COMMAND = 1 };

// The item array: a count, then that many owned item pointers.
struct Ex_MenuItemArray {
  uint32_t count;
  Ex_MenuItem* items[1];
};

struct Ex_MenuFields {
  const uintptr_t* vtable;   // 0
  Ex_MenuItemArray* items;   // 1 owned; null = no items
  int32_t width;             // 2 0 = measure the texts; other values below 50 become 50
  SubroutinePtr popupEvent;  // 3 (menu window, 1 top-level / 0 submenu), before showing
  SubroutinePtr paintEvent;  // 4 the window's OnPaint; 0 = Ex_PaintMenuBackgroundThunk
  ARGB color;                // 5 0 = none
};
EX_PIN_FIELD(Ex_MenuFields, items, 1);
EX_PIN_FIELD(Ex_MenuFields, width, 2);
EX_PIN_FIELD(Ex_MenuFields, popupEvent, 3);
EX_PIN_FIELD(Ex_MenuFields, paintEvent, 4);
EX_PIN_FIELD(Ex_MenuFields, color, 5);
EX_PIN_COUNT(Ex_MenuFields, 6);

const Ex_SlotTable& Ex_MenuSlots();
void Ex_NewMenu(Ex_MenuFields*& variable);

namespace Ex_Menu {
uint32_t __stdcall Release(ControlHandle menu);                     // 0
uint32_t __stdcall Clone(ControlHandle menu);                       // 1
uint32_t __stdcall PopupAsSubmenu(ControlHandle menu, HWND owner);  // 2
// x, y: the menu's screen position; at the cursor when both are 0 or not given.
uint32_t __stdcall PopupAt(ControlHandle menu, Ex_Opt owner, Ex_Opt x = EX_NONE,
                           Ex_Opt y = EX_NONE);  // 3
// text: code-page text; icon: ByteArray.
uint32_t __stdcall AddItem(ControlHandle menu, const char* text, Ex_Opt icon, Ex_Opt state,
                           Ex_Opt kind, Ex_Opt delivery, Ex_Opt id, Ex_Opt textColor, Ex_Opt effect,
                           Ex_Opt effectColor, Ex_Opt hoverColor);                // 4
uint32_t __stdcall DeleteItem(ControlHandle menu, int32_t item);                  // 5
uint32_t __stdcall ClearItems(ControlHandle menu);                                // 6
uint32_t __stdcall SetItemState(ControlHandle menu, int32_t item, Ex_Opt state);  // 7
// text: code-page text; returns a new text (Ex_FreeText).
char* __stdcall SetItemText(ControlHandle menu, int32_t item, Ex_Opt text);  // 8
// bytes: UTF-16 ByteArray; returns a new copy.
ByteArray __stdcall SetItemTextBytes(ControlHandle menu, int32_t item, Ex_Opt bytes);  // 9
ByteArray __stdcall SetItemImage(ControlHandle menu, int32_t item, Ex_Opt bytes);      // 10
uint32_t __stdcall SetColor(ControlHandle menu, ARGB color);                           // 11
uint32_t __stdcall IsValidIndex(ControlHandle menu, int32_t item);                     // 12
uint32_t __stdcall SetWidth(ControlHandle menu, int32_t width);                        // 13
uint32_t __stdcall GetSelf(ControlHandle menu);                                        // 14
uint32_t __stdcall SetPopupEvent(ControlHandle menu, SubroutinePtr handler);           // 15
uint32_t __stdcall SetPaintEvent(ControlHandle menu, SubroutinePtr handler);           // 16
#ifdef EX_OLDER_FORM
// Slot 2 of the older menu (in place of PopupAsSubmenu, which stays callable
// by name): runs the menu loop for the owner window at the cursor with the
// menu's items.
uint32_t __stdcall PopupLegacy(ControlHandle menu, HWND owner);
#endif
}  // namespace Ex_Menu

// Named optional arguments of Ex_Menu::AddItem, in its order.
struct Ex_MenuItemArgs {
  Ex_Arg<ByteArray> icon{};
  Ex_Arg<int32_t> state{};
  Ex_Arg<uint32_t> kind{};
  Ex_Arg<uint32_t> delivery{};
  Ex_Arg<uintptr_t> id{};
  Ex_Arg<ARGB> textColor{};
  Ex_Arg<uint32_t> effect{};
  Ex_Arg<ARGB> effectColor{};
  Ex_Arg<ARGB> hoverColor{};
};
inline uint32_t Ex_AddMenuItem(ControlHandle menu, const char* text,
                               const Ex_MenuItemArgs& a = {}) {
  return Ex_Menu::AddItem(menu, text, a.icon, a.state, a.kind, a.delivery, a.id, a.textColor,
                          a.effect, a.effectColor, a.hoverColor);
}

// The menu's size: W and H of its window.
struct Ex_MenuSize {
  int32_t width;
  int32_t height;
};
// Width argument 0 measures the texts (GetTextExtentPoint32W on the screen
// DC) + 50; any other width below 50 becomes 50; a submenu item adds 15.
// Separators are 3 high, other items 22, plus 16.
Ex_MenuSize Ex_MeasureMenu(int32_t width, const Ex_MenuItemArray* items);

// Shows the menu and returns when its window has been destroyed. pointFlag
// 1: a top-level menu at (x, y), at the cursor when both are 0; 0: a
// submenu beside the owner window's focused row.
void Ex_TrackPopupMenu(HWND owner, int32_t x, int32_t y, int32_t width,
                       const Ex_MenuItemArray* items, uint32_t pointFlag, SubroutinePtr popupEvent,
                       SubroutinePtr paintEvent, ARGB color);

// The topmost visible, enabled control of the window's host under the screen
// point, or under the cursor when no point is given; 0 without a host.
ControlHandle Ex_ControlFromScreenPoint(HWND window, int32_t x, bool pointGiven, int32_t y);

// The default background of a menu window: a rounded white panel with a soft
// shadow and the icon strip in the menu's colour.
void Ex_PaintMenuBackground(HWND window, GpGraphics* graphics, int32_t width, int32_t height);
uint32_t __stdcall Ex_PaintMenuBackgroundThunk(HWND window, GpGraphics* graphics, int32_t width,
                                               int32_t height);

// The edit boxes' shared context menu: the program builds it in its
// global-object routine, before Ex_Startup, which fills it.
void Ex_NewEditMenu();
// The shared context menu's handle; 0 when the program built none.
ControlHandle Ex_GetEditMenu();
