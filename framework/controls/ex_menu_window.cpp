// The rows of a popup menu: hover, submenu timing, clicks and painting.
#include "ex_menu_window.h"

#include "ex_bind.h"
#include "ex_builtin_pictures.h"
#include "ex_button.h"
#include "ex_compose.h"
#include "ex_control_text.h"
#include "ex_draw.h"
#include "ex_host.h"
#include "ex_paint.h"
#include "ex_scope.h"
#include "ex_startup.h"
#include "ex_text.h"
#include "ex_util.h"
#include "ex_winapi.h"

namespace {

Ex_MenuWindowFields* RowOf(ControlHandle row) { return Ex_ObjectOf<Ex_MenuWindowFields>(row); }

Ex_HostFields* HostOfRow(ControlHandle row) {
  const Ex_ControlFields* c = Ex_ControlOf(row);
  return c ? Ex_HostOf(c->host) : nullptr;
}

HWND RootOf(HWND window) { return static_cast<HWND>(Ex_GetWindowProp(window, EX_PROP_HOST)); }

ARGB ScaleAlpha(ARGB color, float factor) {
  return Ex_WithAlpha(color, static_cast<uint32_t>((color >> 24) * factor));
}

// The submenu arrow: a small triangle pointing right.
void DrawArrow(GpGraphics* g, float w, float h, ARGB color) {
  const Ex_PointF points[3] = {{w - 5, h / 2 - 1}, {w - 8, h / 2 - 4.5f}, {w - 8, h / 2 + 2.5f}};
  Ex_FillTriangle(g, points, color);
  Ex_DrawTriangle(g, points, ScaleAlpha(color, 0.8f));
}

void DrawIcon(GpGraphics* g, const Ex_MenuItem* item) {
  ByteArray check = nullptr;
  ByteArray bytes = item->icon;
  if (item->state == EX_MENU_STATE_CHECKED) {
    check = Ex_NewBytes(Ex_Picture_menu_check, Ex_Picture_menu_check_size);
    bytes = check;
  }
  if (Ex_BytesLength(bytes) > 0) {
    Ex_GdipOwned<GpImage> image(Ex_BitmapFromBytes(bytes, Ex_Given(0), nullptr, nullptr));
    if (image) {
      const Ex_RectF place = {2, 1, 20, 20};
      Ex_SetClipRect(g, &place, Gdiplus::CombineModeReplace);
      Ex_DrawImageInRect(g, image.Get(), &place, 0, 1, 0);
      Ex_ResetClip(g);
    }
  }
  Ex_FreeBytes(check);
}

void Choose(ControlHandle row) {
  const Ex_MenuWindowFields* r = RowOf(row);
  const uint32_t delivery = r->item->delivery;
  const uintptr_t id = r->item->id;
  HWND window = r->base.window;
  ShowWindow(window, SW_HIDE);
  HWND root = RootOf(window);
  HWND owner = GetWindow(root, GW_OWNER);
  const LPARAM clicked = reinterpret_cast<LPARAM>(Ex_GetWindowProp(root, EX_PROP_EVENT));
  SetForegroundWindow(owner);
  Ex_PostWindowMessage(root, WM_CLOSE, 0, 0);  // the whole chain closes
  if (delivery == EX_MENU_DELIVER_COMMAND) {
    Ex_SendWindowMessage(owner, WM_COMMAND, id, clicked);
  } else {
    Ex_CallSubroutine(id);
  }
}

}  // namespace

Ex_MenuItem* Ex_CopyMenuItem(const Ex_MenuItem* item) {
  if (!item) return nullptr;
  auto* copy = static_cast<Ex_MenuItem*>(Ex_Alloc(sizeof(Ex_MenuItem)));
  *copy = *item;
  copy->text = Ex_CopyBytes(item->text);
  copy->icon = Ex_CopyBytes(item->icon);
  return copy;
}

void Ex_FreeMenuItem(Ex_MenuItem*& item) {
  if (!item) return;
  Ex_FreeBytes(item->text);
  Ex_FreeBytes(item->icon);
  Ex_Free(item);
  item = nullptr;
}

const Ex_SlotTable& Ex_MenuWindowSlots() {
  static const Ex_SlotTable table = Ex_SlotTable(Ex_ControlSlots(), Ex_ClassSlot(45))
                                        .Set(0, &Ex_MenuWindow::Release)
                                        .Set(1, &Ex_MenuWindow::Clone)
                                        .Set(EX_SLOT_HANDLER, &Ex_MenuWindow::HandleMessage)
                                        .Set(Ex_ClassSlot(41), &Ex_MenuWindow::Create)
                                        .Set(Ex_ClassSlot(42), &Ex_MenuWindow::SetItems)
                                        .Set(Ex_ClassSlot(43), &Ex_MenuWindow::TrackSubmenu)
                                        .Set(Ex_ClassSlot(44), &Ex_MenuWindow::Paint);
  return table;
}

void Ex_NewMenuWindow(Ex_MenuWindowFields*& variable) {
  variable = Ex_NewObject<Ex_MenuWindowFields>(Ex_MenuWindowSlots());
}

namespace Ex_MenuWindow {

uint32_t __stdcall Release(ControlHandle row) {
  Ex_MenuWindowFields* r = RowOf(row);
  if (!r) return 0;
  Ex_FreeMenuItem(r->item);
  return Ex_Control::Release(row);
}

uint32_t __stdcall Clone(ControlHandle row) {
  auto* copy =
      static_cast<Ex_MenuWindowFields*>(Ex_CloneControlObject(row, sizeof(Ex_MenuWindowFields)));
  if (!copy) return 0;
  copy->item = Ex_CopyMenuItem(RowOf(row)->item);
  copy->format = nullptr;
  return reinterpret_cast<uintptr_t>(copy);
}

uint32_t __stdcall HandleMessage(ControlHandle row, uint32_t message, uint32_t, uint32_t) {
  Ex_MenuWindowFields* r = RowOf(row);
  if (!r) return EX_UNHANDLED;
  switch (message) {
    case WM_CREATE: {
      char* text = Ex_WideToText(r->item ? r->item->text : nullptr);
      Ex_RegisterAccessKey(row, text);
      Ex_FreeText(text);
      Paint(row, 0);
      break;
    }
    case WM_DESTROY:
      KillTimer(r->base.window, row);
      Ex_FreeMenuItem(r->item);
      Ex_DeleteControlFormat(r->format);
      break;
    case WM_PAINT:
      Paint(row, r->painted);
      break;
    case EXM_MOUSEENTER: {
      // A row highlighted by the keyboard or by an open submenu goes back to normal.
      Ex_HostFields* h = HostOfRow(row);
      if (h && h->focused) {
        const ControlHandle previous = h->focused;
        h->focused = 0;
        Ex_DispatchControlMessage(previous, EXM_MOUSELEAVE, 0, 0);
      }
      Paint(row, 1);
      r = RowOf(row);
      if (r) Ex_StartTimer(r->base.window, row, 500);
      break;
    }
    case EXM_MOUSELEAVE:
      Paint(row, 0);
      break;
    case WM_TIMER:
      KillTimer(r->base.window, row);
      TrackSubmenu(row, 0);
      break;
    case EXM_CLICK:
      if (!r->item) break;
      if (r->item->kind == EX_MENU_KIND_SUBMENU) {
        Ex_HostFields* h = HostOfRow(row);
        if (h) h->hovered = row;
        TrackSubmenu(row, 1);
      } else if (r->item->kind == EX_MENU_KIND_COMMAND) {
        Choose(row);
      }
      break;
    default:
      break;
  }
  return EX_UNHANDLED;
}

uint32_t __stdcall Create(ControlHandle row, uintptr_t parent, int32_t x, int32_t y, int32_t width,
                          int32_t height, const Ex_MenuItem* item, Ex_Opt visible) {
  Ex_MenuWindowFields* r = RowOf(row);
  if (!r) return 0;
  if (r->base.self == row) return row;
  Ex_FreeMenuItem(r->item);
  r->item = Ex_CopyMenuItem(item);
  r->format = Ex_NewControlFormat(EX_SF_NOWRAP, 0, 3, 1);  // one line, ellipsis, "&" underlines
  const Ex_RectF bounds = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                           static_cast<float>(height)};
  const uint32_t result = Ex_Control::Create(row, parent, &bounds, EXT_MENUWINDOW, visible.Or(1),
                                             Ex_Given(1), EX_NONE, 0, 0, 0);
  if (!result) {
    r = RowOf(row);
    Ex_DeleteControlFormat(r->format);
    Ex_FreeMenuItem(r->item);
  }
  return result;
}

Ex_MenuItem* __stdcall SetItems(ControlHandle row, Ex_Opt item) {
  Ex_MenuWindowFields* r = RowOf(row);
  if (!r) return nullptr;
  Ex_MenuItem* copy = Ex_CopyMenuItem(r->item);
  if (item.given) {
    Ex_FreeMenuItem(r->item);
    r->item = Ex_CopyMenuItem(item.OrPtr<const Ex_MenuItem>(nullptr));
  }
  return copy;
}

uint32_t __stdcall TrackSubmenu(ControlHandle row, uint32_t openNow) {
  Ex_MenuWindowFields* r = RowOf(row);
  Ex_HostFields* h = HostOfRow(row);
  if (!r || !h || !r->item) return 0;
  HWND w = r->base.window;
  HWND sub = static_cast<HWND>(Ex_GetWindowProp(w, EX_PROP_SUB));
  if (sub && IsWindow(sub)) {
    const ControlHandle opener = reinterpret_cast<ControlHandle>(Ex_GetWindowProp(w, EX_PROP_ACT));
    POINT p = {};
    GetCursorPos(&p);
    if (Ex_Bound_WindowFromPoint(p) == sub) {
      // The pointer went into the submenu: its row keeps the highlight.
      h->focused = opener;
      Ex_DispatchControlMessage(opener, EXM_MOUSELEAVE, 0, 0);
    } else if (Ex_ControlFromScreenPoint(w, 0, false, 0) != opener) {
      SetForegroundWindow(GetWindow(sub, GW_OWNER));
      RemovePropW(w, EX_PROP_SUB);
      Ex_PostWindowMessage(sub, WM_CLOSE, 0, 0);
      if (openNow) {
        TrackSubmenu(row, 0);
      } else {
        Ex_StartTimer(w, row, 300);
      }
    }
    return 0;
  }
  if (h->hovered == row && r->item->kind == EX_MENU_KIND_SUBMENU) {
    h->focused = row;
    Paint(row, 1);
    Ex_SetWindowProp(w, EX_PROP_ACT, reinterpret_cast<HANDLE>(row));
    Ex_Menu::PopupAsSubmenu(RowOf(row)->item->id, w);
  }
  return 0;
}

uint32_t __stdcall Paint(ControlHandle row, uint32_t state) {
  Ex_MenuWindowFields* r = RowOf(row);
  if (!r || !r->item) return 0;
  Ex_PaintContext context = {};
  if (!Ex_BeginControlPaint(row, &context, nullptr, 1)) return 0;
  GpGraphics* g = context.graphics;
  const float w = context.clip.width, h = context.clip.height;
  const Ex_MenuItem* item = r->item;
  r->painted = state;
  if (item->kind == EX_MENU_KIND_SEPARATOR) {
    Ex_DrawLine(g, Ex_ArgbFromColor(0xCCC3B7, Ex_Given(254)), 0, 1, w - 3, 1, Ex_Given(1.0f));
    return Ex_EndControlPaint(row, &context);
  }
  // A submenu row whose submenu is open has the focus and stays highlighted.
  const Ex_HostFields* host = HostOfRow(row);
  const bool highlighted =
      state || (item->kind == EX_MENU_KIND_SUBMENU && host && host->focused == row);
  ARGB text = item->textColor;
  if (highlighted) {
    ARGB back = item->hoverColor;
    if (back == 0) {
      HWND owner = GetWindow(RootOf(r->base.window), GW_OWNER);
      back = Ex_ArgbFromColor(Ex_GetWindowBackColor(owner), Ex_Given(225));
    }
    text = Ex_IsDarkColor(back) ? Ex_ArgbFromColor(0xFFFFFF, Ex_Given(254))
                                : Ex_ArgbFromColor(0, Ex_Given(230));
    const Ex_RectF whole = {0, 0, w, h};
    Ex_FillRect(g, &whole, back);
    Ex_DrawBorder(g, &whole, ScaleAlpha(back, 0.82f));
  }
  GpFont* font = Ex_GetDefaultFont();
  const float d = static_cast<float>(static_cast<int32_t>((h - Ex_GetFontHeight(g, font)) / 2) + 1);
  const bool submenu = item->kind == EX_MENU_KIND_SUBMENU;
  Ex_RectF textRect = {30, d, w - (submenu ? 42 : 30), h - d};
  Ex_DrawString(g, &textRect, item->text, font, text, r->format, Ex_Given(item->effect),
                Ex_Given(item->effectColor));
  if (submenu) {
    DrawArrow(g, w, h,
              highlighted ? Ex_ArgbFromColor(0xFFFFFF, Ex_Given(230))
                          : Ex_ArgbFromColor(0, Ex_Given(120)));
  }
  DrawIcon(g, item);
  return Ex_EndControlPaint(row, &context);
}

}  // namespace Ex_MenuWindow
