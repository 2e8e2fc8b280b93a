// The popup menu: items, size and placement, the menu window with its host
// and rows, the modal loop, the default background and the shared edit menu.
#include "ex_menu.h"

#include <algorithm>
#include <vector>

#include "ex_anim.h"
#include "ex_compose.h"
#include "ex_control_text.h"
#include "ex_draw.h"
#include "ex_host.h"
#include "ex_imagelist.h"
#include "ex_input.h"
#include "ex_menu_window.h"
#include "ex_startup.h"
#include "ex_text.h"
#include "ex_util.h"
#include "ex_winapi.h"

namespace {

Ex_MenuFields* MenuOf(ControlHandle menu) { return Ex_ObjectOf<Ex_MenuFields>(menu); }

uint32_t CountOf(const Ex_MenuFields* m) { return m && m->items ? m->items->count : 0; }

// The item of a 1-based number, or null.
Ex_MenuItem* ItemOf(ControlHandle menu, int32_t item) {
  Ex_MenuFields* m = MenuOf(menu);
  if (item < 1 || static_cast<uint32_t>(item) > CountOf(m)) return nullptr;
  return m->items->items[item - 1];
}

void FreeItems(Ex_MenuFields* m) {
  for (uint32_t i = 0; i < CountOf(m); ++i) Ex_FreeMenuItem(m->items->items[i]);
  Ex_Free(m->items);
  m->items = nullptr;
}

Ex_MenuItemArray* CopyItems(const Ex_MenuItemArray* items) {
  if (!items) return nullptr;
  auto* copy = static_cast<Ex_MenuItemArray*>(
      Ex_Alloc(sizeof(Ex_MenuItemArray) + items->count * sizeof(Ex_MenuItem*)));
  copy->count = items->count;
  for (uint32_t i = 0; i < items->count; ++i) copy->items[i] = Ex_CopyMenuItem(items->items[i]);
  return copy;
}

HWND OwnerOf(HWND window) { return GetWindow(window, GW_OWNER); }

Ex_MenuFields* g_editMenu = nullptr;

void FillEditMenu(const Ex_EditMenuItem* items, uint32_t count) {
  const ControlHandle menu = Ex_GetEditMenu();
  Ex_Menu::ClearItems(menu);
  for (uint32_t i = 0; i < count; ++i) {
    Ex_MenuItemArgs args;
    args.state = 0;
    args.kind = items[i].kind;
    args.delivery = items[i].delivery;
    args.id = items[i].id;
    Ex_AddMenuItem(menu, items[i].text, args);
  }
}

}  // namespace

const Ex_SlotTable& Ex_MenuSlots() {
  static const Ex_SlotTable table = Ex_SlotTable(17)
                                        .Set(0, &Ex_Menu::Release)
                                        .Set(1, &Ex_Menu::Clone)
#ifdef EX_OLDER_FORM
                                        .Set(2, &Ex_Menu::PopupLegacy)
#else
                                        .Set(2, &Ex_Menu::PopupAsSubmenu)
#endif
                                        .Set(3, &Ex_Menu::PopupAt)
                                        .Set(4, &Ex_Menu::AddItem)
                                        .Set(5, &Ex_Menu::DeleteItem)
                                        .Set(6, &Ex_Menu::ClearItems)
                                        .Set(7, &Ex_Menu::SetItemState)
                                        .Set(8, &Ex_Menu::SetItemText)
                                        .Set(9, &Ex_Menu::SetItemTextBytes)
                                        .Set(10, &Ex_Menu::SetItemImage)
                                        .Set(11, &Ex_Menu::SetColor)
                                        .Set(12, &Ex_Menu::IsValidIndex)
                                        .Set(13, &Ex_Menu::SetWidth)
                                        .Set(14, &Ex_Menu::GetSelf)
                                        .Set(15, &Ex_Menu::SetPopupEvent)
                                        .Set(16, &Ex_Menu::SetPaintEvent);
  return table;
}

void Ex_NewMenu(Ex_MenuFields*& variable) {
  variable = Ex_NewObject<Ex_MenuFields>(Ex_MenuSlots());
}

namespace Ex_Menu {

uint32_t __stdcall Release(ControlHandle menu) {
  Ex_MenuFields* m = MenuOf(menu);
  if (!m) return 0;
  m->width = 0;
  m->popupEvent = 0;
  m->paintEvent = 0;
  FreeItems(m);
  return 1;
}

uint32_t __stdcall Clone(ControlHandle menu) {
  Ex_MenuFields* m = MenuOf(menu);
  if (!m) return 0;
  auto* copy = static_cast<Ex_MenuFields*>(Ex_Alloc(sizeof(Ex_MenuFields)));
  *copy = *m;
  copy->items = CopyItems(m->items);
  return reinterpret_cast<uintptr_t>(copy);
}

uint32_t __stdcall PopupAsSubmenu(ControlHandle menu, HWND owner) {
  Ex_MenuFields* m = MenuOf(menu);
  if (!m) return 0;
  Ex_TrackPopupMenu(owner, 0, 0, m->width, m->items, 0, m->popupEvent, m->paintEvent, m->color);
  return 1;
}

uint32_t __stdcall PopupAt(ControlHandle menu, Ex_Opt owner, Ex_Opt x, Ex_Opt y) {
  Ex_MenuFields* m = MenuOf(menu);
  if (!m) return 0;
  Ex_TrackPopupMenu(reinterpret_cast<HWND>(static_cast<uintptr_t>(owner.Or(0))), x.OrInt(0),
                    y.OrInt(0), m->width, m->items, 1, m->popupEvent, m->paintEvent, m->color);
  return 1;
}

uint32_t __stdcall AddItem(ControlHandle menu, const char* text, Ex_Opt icon, Ex_Opt state,
                           Ex_Opt kind, Ex_Opt delivery, Ex_Opt id, Ex_Opt textColor, Ex_Opt effect,
                           Ex_Opt effectColor, Ex_Opt hoverColor) {
  Ex_MenuFields* m = MenuOf(menu);
  if (!m) return 0;
  auto* item = static_cast<Ex_MenuItem*>(Ex_Alloc(sizeof(Ex_MenuItem)));
  item->text = Ex_WideFromText(text);
  item->icon = Ex_CopyBytes(icon.OrPtr<Ex_ByteBlock>(nullptr));
  item->state = state.OrInt(0);
  item->kind = kind.Or(EX_MENU_KIND_COMMAND);
  item->delivery = delivery.Or(EX_MENU_DELIVER_COMMAND);
  item->id = id.Or(0);
  item->textColor = textColor.Or(Ex_ArgbFromColor(0, Ex_Given(210)));
  item->effect = effect.Or(0);
  item->effectColor = effectColor.Or(0);
  item->hoverColor = hoverColor.Or(0);
  const uint32_t count = CountOf(m);
  m->items = static_cast<Ex_MenuItemArray*>(
      Ex_Realloc(m->items, sizeof(Ex_MenuItemArray) + count * sizeof(Ex_MenuItem*)));
  m->items->items[count] = item;
  m->items->count = count + 1;
  return 1;
}

uint32_t __stdcall DeleteItem(ControlHandle menu, int32_t item) {
  Ex_MenuItem* found = ItemOf(menu, item);
  if (!found) return 0;
  Ex_MenuItemArray* items = MenuOf(menu)->items;
  Ex_FreeMenuItem(found);
  std::copy(items->items + item, items->items + items->count, items->items + item - 1);
  --items->count;
  return 1;
}

uint32_t __stdcall ClearItems(ControlHandle menu) {
  Ex_MenuFields* m = MenuOf(menu);
  if (!m) return 0;
  FreeItems(m);
  return 1;
}

uint32_t __stdcall SetItemState(ControlHandle menu, int32_t item, Ex_Opt state) {
  Ex_MenuItem* found = ItemOf(menu, item);
  if (!found) return 0;
  if (state.given) found->state = static_cast<int32_t>(state.value);
  return static_cast<uint32_t>(found->state);
}

char* __stdcall SetItemText(ControlHandle menu, int32_t item, Ex_Opt text) {
  Ex_MenuItem* found = ItemOf(menu, item);
  if (!found) return Ex_NewText("");
  if (text.given) {
    Ex_FreeBytes(found->text);
    found->text = Ex_WideFromText(text.OrPtr<const char>(nullptr));
  }
  return Ex_WideToText(found->text);
}

ByteArray __stdcall SetItemTextBytes(ControlHandle menu, int32_t item, Ex_Opt bytes) {
  Ex_MenuItem* found = ItemOf(menu, item);
  if (!found) return nullptr;
  if (bytes.given) {
    Ex_FreeBytes(found->text);
    found->text = Ex_WideFromBytes(bytes.OrPtr<Ex_ByteBlock>(nullptr));
  }
  return Ex_CopyBytes(found->text);
}

ByteArray __stdcall SetItemImage(ControlHandle menu, int32_t item, Ex_Opt bytes) {
  Ex_MenuItem* found = ItemOf(menu, item);
  if (!found) return nullptr;
  if (bytes.given) {
    Ex_FreeBytes(found->icon);
    found->icon = Ex_CopyBytes(bytes.OrPtr<Ex_ByteBlock>(nullptr));
  }
  return Ex_CopyBytes(found->icon);
}

uint32_t __stdcall SetColor(ControlHandle menu, ARGB color) {
  Ex_MenuFields* m = MenuOf(menu);
  if (!m) return 0;
  m->color = color;
  if (color) {
    for (uint32_t i = 0; i < CountOf(m); ++i) {
      if (m->items->items[i]->hoverColor == 0) m->items->items[i]->hoverColor = color;
    }
  }
  return 1;
}

uint32_t __stdcall IsValidIndex(ControlHandle menu, int32_t item) {
  return ItemOf(menu, item) ? 1 : 0;
}

uint32_t __stdcall SetWidth(ControlHandle menu, int32_t width) {
  Ex_MenuFields* m = MenuOf(menu);
  if (!m) return 0;
  m->width = width;
  return 1;
}

uint32_t __stdcall GetSelf(ControlHandle menu) { return menu; }

uint32_t __stdcall SetPopupEvent(ControlHandle menu, SubroutinePtr handler) {
  Ex_MenuFields* m = MenuOf(menu);
  if (!m) return 0;
  m->popupEvent = handler;
  return 1;
}

uint32_t __stdcall SetPaintEvent(ControlHandle menu, SubroutinePtr handler) {
  Ex_MenuFields* m = MenuOf(menu);
  if (!m) return 0;
  m->paintEvent = handler;
  return 1;
}

}  // namespace Ex_Menu

Ex_MenuSize Ex_MeasureMenu(int32_t width, const Ex_MenuItemArray* items) {
  Ex_MenuSize size = {width != 0 && width < 50 ? 50 : width, 0};
  bool arrow = false;
  HDC screen = GetDC(nullptr);
  for (uint32_t i = 0; items && i < items->count; ++i) {
    const Ex_MenuItem* item = items->items[i];
    if (item->state == EX_MENU_STATE_HIDDEN) continue;
    if (item->kind == EX_MENU_KIND_SEPARATOR) {
      size.height += 3;
      continue;
    }
    size.height += 22;
    if (width == 0) {
      SIZE extent = {};
      GetTextExtentPoint32W(screen, Ex_WideChars(item->text), Ex_WideUnits(item->text), &extent);
      size.width = std::max<int32_t>(size.width, extent.cx + 50);
    }
    if (item->kind == EX_MENU_KIND_SUBMENU) arrow = true;
  }
  ReleaseDC(nullptr, screen);
  size.height += 16;
  if (arrow) size.width += 15;
  return size;
}

ControlHandle Ex_ControlFromScreenPoint(HWND window, int32_t x, bool pointGiven, int32_t y) {
  Ex_HostFields* h = Ex_HostOf(Ex_GetWindowHost(window));
  if (!h) return 0;
  POINT p = {x, y};
  if (!pointGiven) GetCursorPos(&p);
  RECT r = {};
  GetWindowRect(window, &r);
  return Ex_HitTest(h->lastControl, p.x - r.left, p.y - r.top);
}

void Ex_TrackPopupMenu(HWND owner, int32_t x, int32_t y, int32_t width,
                       const Ex_MenuItemArray* items, uint32_t pointFlag, SubroutinePtr popupEvent,
                       SubroutinePtr paintEvent, ARGB color) {
  const Ex_MenuSize size = Ex_MeasureMenu(width, items);
  const int32_t W = size.width, H = size.height;
  Ex_WorkArea area = {};
  Ex_GetWorkArea(&area);
  const int32_t right = area.left + area.width, bottom = area.top + area.height;
  uint32_t effect = 0;
  if (pointFlag) {
    if (x == 0 && y == 0) {
      POINT p = {};
      GetCursorPos(&p);
      x = p.x;
      y = p.y;
      if (x + W - 5 > right) x -= W;
      if (y + H > bottom) y = y - H + 5;
    }
  } else {
    // A submenu opens beside the row that has the owner menu's focus.
    const Ex_HostFields* oh = Ex_HostOf(Ex_GetWindowHost(owner));
    const Ex_ControlFields* row = oh ? Ex_ControlOf(oh->focused) : nullptr;
    if (!row || !row->bounds) return;
    RECT R = {};
    GetWindowRect(owner, &R);
    const Ex_RectF& B = *row->bounds;
    x = R.right - 10;
    y = R.top + static_cast<int32_t>(B.y) - 7;
    effect = 4;
    if (x + W - 5 > right) {
      x = R.left - W + 10;
      effect = 3;
    }
    if (y + H > bottom) y = R.top + static_cast<int32_t>(B.y + B.height) - H + 7;
  }

  HWND window =
      Ex_CreateHostWindow(Ex_Given(owner), Ex_Given("Ex_DirectUI_Menu"), Ex_Given(x), Ex_Given(y),
                          Ex_Given(W), Ex_Given(H), EX_NONE, Ex_Given(WS_POPUP),
                          Ex_Given(WS_EX_TOPMOST | WS_EX_TOOLWINDOW), Ex_Given(0));
  if (!window) return;
  Ex_SetWindowProp(window, EX_PROP_FLAGS,
                   reinterpret_cast<HANDLE>(static_cast<uintptr_t>(EXF_MENU)));
  if (pointFlag) {
    Ex_SetWindowProp(window, EX_PROP_HOST, window);
    const ControlHandle clicked = Ex_ControlFromScreenPoint(owner, 0, false, 0);
    Ex_SetWindowProp(window, EX_PROP_EVENT, reinterpret_cast<HANDLE>(clicked));
    // The right-clicked control takes the focus.
    Ex_SendWindowMessage(owner, EXM_FOCUSGAINED, 0, static_cast<LPARAM>(clicked));
  } else {
    Ex_SetWindowProp(window, EX_PROP_HOST, Ex_GetWindowProp(owner, EX_PROP_HOST));
    Ex_SetWindowProp(owner, EX_PROP_SUB, window);
  }
  Ex_SetWindowProp(window, EX_PROP_PWND, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(color)));

  Ex_HostFields* hostVar = nullptr;
  Ex_NewHost(hostVar);
  const ControlHandle host = Ex_AddressOf(hostVar);
  Ex_Host::SetOnPaint(host,
                      paintEvent ? paintEvent : Ex_SubroutineOf(&Ex_PaintMenuBackgroundThunk));
  Ex_AttachHost(host, window,
                {.color = static_cast<int32_t>(Ex_ArgbToColor(color)),
                 .style = 0u,
                 .alpha = 240,
                 .frameStyle = 1,
                 .keep = 0u,
                 .resizable = 0u,
                 .dragMove = 0u});
  Ex_Host::SetOnMessage(host, Ex_SubroutineOf(&Ex_ForwardPopupMessage));
  Ex_ClearWindowStyle(window, 0x804B0, false);

  // One row per item that is not left out, from y = 8. The row variables
  // stay where they are while the menu is open: their addresses are handles.
  std::vector<Ex_MenuWindowFields*> rows(items ? items->count : 0, nullptr);
  int32_t top = 8;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Ex_MenuItem* item = items->items[i];
    if (item->state == EX_MENU_STATE_HIDDEN) continue;
    Ex_NewMenuWindow(rows[i]);
    const ControlHandle row = Ex_AddressOf(rows[i]);
    const uintptr_t parent = reinterpret_cast<uintptr_t>(window);
    if (item->kind == EX_MENU_KIND_SEPARATOR) {
      Ex_MenuWindow::Create(row, parent, 33, top, W - 40, 3, item, EX_NONE);
      top += 3;
    } else {
      Ex_MenuWindow::Create(row, parent, 8, top, W - 16, 22, item, EX_NONE);
      top += 22;
    }
    if (item->state == EX_MENU_STATE_DISABLED) Ex_Control::SetDisabled(row, Ex_Given(1));
  }

  if (popupEvent) Ex_CallSubroutine(popupEvent, window, pointFlag ? 1 : 0);
  if (IsWindow(window)) {
    if (pointFlag) {
      Ex_Host::ShowAnimated(host, 0, EX_NONE);
    } else {
      Ex_Host::SetCloseEffect(host, effect);
      Ex_Host::ShowAnimated(host, effect, Ex_Given(100));
    }
    SetForegroundWindow(window);
  }
  Ex_RunModalLoop(window);

  // The window is gone: nothing of the popup reaches its host any more.
  for (auto& row : rows) {
    if (row) Ex_DeleteObject(Ex_AddressOf(row));
  }
  Ex_DeleteObject(host);
}

void Ex_PaintMenuBackground(HWND window, GpGraphics* g, int32_t width, int32_t height) {
  GdipGraphicsClear(g, 0x00FFFFFF);  // white, alpha 0
  Ex_RectF r = {6, 6, static_cast<float>(width - 12), static_cast<float>(height - 12)};
  Ex_FillRoundRect(g, &r, 4, Ex_ArgbFromColor(0xFFFFFF, Ex_Given(234)));
  Ex_DrawRoundRect(g, &r, 4, Ex_ArgbFromColor(0, Ex_Given(125)), 0, 0, 0, EX_NONE);
  // A soft shadow: three wider outlines, fainter outwards.
  const struct {
    int32_t diameter;
    uint32_t alpha;
  } shadow[] = {{7, 35}, {10, 15}, {13, 5}};
  for (const auto& s : shadow) {
    Ex_AdjustRectF(Ex_Given(-1), Ex_Given(-1), Ex_Given(2), Ex_Given(2), &r);
    Ex_DrawRoundRect(g, &r, s.diameter, Ex_ArgbFromColor(0, Ex_Given(s.alpha)), 0, 0, 0, EX_NONE);
  }
  const uint32_t pwnd =
      static_cast<uint32_t>(reinterpret_cast<uintptr_t>(Ex_GetWindowProp(window, EX_PROP_PWND)));
  uint32_t strip = 0;
  if (pwnd) {
    strip = Ex_ArgbToColor(pwnd);
  } else {
    HWND root = static_cast<HWND>(Ex_GetWindowProp(window, EX_PROP_HOST));
    strip = Ex_GetWindowBackColor(OwnerOf(root ? root : window));
  }
  const Ex_RectF column = {8, 8, 24, static_cast<float>(height - 16)};
  GpPath* path = Ex_CreateRoundRectPath(&column, 3, 0);
  if (path) {
    Ex_FillPath(g, path, Ex_ArgbFromColor(strip, Ex_Given(102)));
    Ex_DrawPath(g, path, Ex_ArgbFromColor(strip, Ex_Given(51)), Ex_Given(1.0f));
    Ex_DeletePath(path);
  }
}

uint32_t __stdcall Ex_PaintMenuBackgroundThunk(HWND window, GpGraphics* graphics, int32_t width,
                                               int32_t height) {
  Ex_PaintMenuBackground(window, graphics, width, height);
  return 0;
}

void Ex_NewEditMenu() {
  if (!g_editMenu) Ex_NewMenu(g_editMenu);
  Ex_SetEditMenuFiller(&FillEditMenu);
}

ControlHandle Ex_GetEditMenu() { return g_editMenu ? Ex_AddressOf(g_editMenu) : 0; }
