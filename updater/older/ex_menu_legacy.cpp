// The older popup menu's entry: the menu loop at the cursor for an owner.
#include "ex_menu.h"

namespace Ex_Menu {

uint32_t __stdcall PopupLegacy(ControlHandle menu, HWND owner) {
  return PopupAt(menu, Ex_Given(owner));
}

}  // namespace Ex_Menu
