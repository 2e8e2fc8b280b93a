// The combo box: items, selection, painting, and the drop-down window with
// its list and modal loop.
#include "ex_combox.h"

#include <algorithm>

#include "ex_anim.h"
#include "ex_builtin_pictures.h"
#include "ex_compose.h"
#include "ex_control_text.h"
#include "ex_draw.h"
#include "ex_edit.h"
#include "ex_host.h"
#include "ex_imagelist.h"
#include "ex_list.h"
#include "ex_paint.h"
#include "ex_scope.h"
#include "ex_startup.h"
#include "ex_text.h"
#include "ex_util.h"

namespace {

Ex_ComboxFields* ComboOf(ControlHandle combo) { return Ex_ObjectOf<Ex_ComboxFields>(combo); }

// The two built-in pictures, decoded at the first create and kept for the
// life of the process.
GpImage* g_frame = nullptr;
GpImage* g_arrow = nullptr;

GpImage* Decode(const unsigned char* bytes, unsigned size) {
  ByteArray copy = Ex_NewBytes(bytes, size);
  GpImage* image = Ex_BitmapFromBytes(copy, Ex_Given(0), nullptr, nullptr);
  Ex_FreeBytes(copy);
  return image;
}

void DecodePictures() {
  if (!g_frame) g_frame = Decode(Ex_Picture_combo_frame, Ex_Picture_combo_frame_size);
  if (!g_arrow) g_arrow = Decode(Ex_Picture_combo_arrow, Ex_Picture_combo_arrow_size);
}

// The nine-grid centre of the frame halves.
constexpr Ex_RectF kFrameCentre = {5, 5, 10, 16};

void DrawFrameHalf(GpGraphics* g, uint32_t half, const Ex_RectF& dest, Ex_Opt alpha) {
  if (!g_frame) return;
  const Ex_RectF area = {half ? 20.0f : 0.0f, 0, 20, 26};
  Ex_GdipOwned<GpImage> cell(
      reinterpret_cast<GpImage*>(Ex_CloneBitmapArea(reinterpret_cast<GpBitmap*>(g_frame), &area)));
  if (cell) Ex_DrawImageGrid(g, cell.Get(), &dest, &kFrameCentre, alpha);
}

bool Valid(const Ex_ComboxFields* c, int32_t item) {
  return c && c->items && item >= 1 && item <= static_cast<int32_t>(c->items->size());
}

// The drop-down's choice: one process-wide value, so one drop-down at a time.
int32_t g_dropResult = 0;

// The list's row height with the default font: the font height plus 3,
// truncated, plus 3 (as the list lays its rows out).
int32_t RowHeight(ControlHandle combo) {
  const Ex_ControlFields* c = Ex_ControlOf(combo);
  GpFont* font = Ex_GetDefaultFont();
  if (!c || !c->graphics || !font) return 20;
  return static_cast<int32_t>(Ex_GetFontHeight(c->graphics, font) + 3) + 3;
}

void Fire(SubroutinePtr event) {
  if (event) Ex_CallSubroutine(event);
}

}  // namespace

void Ex_PaintDropDown(HWND, GpGraphics* graphics, int32_t width, int32_t height) {
  GdipGraphicsClear(graphics, 0x00FFFFFF);
  const Ex_RectF dest = {0, 0, static_cast<float>(width), static_cast<float>(height)};
  DrawFrameHalf(graphics, 1, dest, EX_NONE);
}
uint32_t __stdcall Ex_PaintDropDownThunk(HWND window, GpGraphics* graphics, int32_t width,
                                         int32_t height) {
  Ex_PaintDropDown(window, graphics, width, height);
  return 0;
}

void Ex_OnDropDownRowClick(ControlHandle list, int32_t row) {
  g_dropResult = row;
  const Ex_ControlFields* c = Ex_ControlOf(list);
  if (c) PostMessageW(c->window, WM_CLOSE, 0, 0);
}
uint32_t __stdcall Ex_OnDropDownRowClickThunk(ControlHandle list, int32_t row, uint32_t, uint32_t) {
  Ex_OnDropDownRowClick(list, row);
  return 0;
}

int32_t Ex_DropDownHeight(size_t count, int32_t rowHeight) {
  if (count == 0) return 130;
  const int64_t h = static_cast<int64_t>(count) * rowHeight + 6;
  return static_cast<int32_t>(std::min<int64_t>(h, 130));
}

Ex_DropDownPlace Ex_PlaceDropDown(int32_t x, int32_t comboTop, int32_t comboHeight,
                                  int32_t dropHeight, int32_t areaTop, int32_t areaHeight) {
  Ex_DropDownPlace p = {x, comboTop + comboHeight};
  if (p.y + dropHeight > areaTop + areaHeight) {
    p.y = std::max(comboTop - dropHeight, areaTop);
  }
  return p;
}

const Ex_SlotTable& Ex_ComboxSlots() {
  static const Ex_SlotTable table = Ex_SlotTable(Ex_ControlSlots(), EX_COMBOX_SLOT_COUNT)
                                        .Set(0, &Ex_Combox::Release)
                                        .Set(1, &Ex_Combox::Clone)
                                        .Set(40, &Ex_Combox::HandleMessage)
                                        .Set(41, &Ex_Combox::SyncTextFromEdit)
                                        .Set(42, &Ex_Combox::RefreshHover)
                                        .Set(43, &Ex_Combox::Paint)
                                        .Set(44, &Ex_Combox::Create)
                                        .Set(45, &Ex_Combox::SetText)
                                        .Set(46, &Ex_Combox::SetSelection)
                                        .Set(47, &Ex_Combox::GetItemCount)
                                        .Set(48, &Ex_Combox::GetItemData)
                                        .Set(49, &Ex_Combox::SetItemData)
                                        .Set(50, &Ex_Combox::GetItemText)
                                        .Set(51, &Ex_Combox::SetItemText)
                                        .Set(52, &Ex_Combox::SetTextColor)
                                        .Set(53, &Ex_Combox::AddItem)
                                        .Set(54, &Ex_Combox::InsertItem)
                                        .Set(55, &Ex_Combox::DeleteItem)
                                        .Set(56, &Ex_Combox::ClearItems)
                                        .Set(57, &Ex_Combox::SetInputMode)
                                        .Set(58, &Ex_Combox::SetSelChangeEvent)
                                        .Set(59, &Ex_Combox::SetDropDownEvent)
                                        .Set(60, &Ex_Combox::SetCloseUpEvent)
                                        .Set(61, &Ex_Combox::SetEditChangeEvent)
                                        .Set(62, &Ex_Combox::GetEditHandle)
                                        .Set(63, &Ex_Combox::IsValidIndex);
  return table;
}

void Ex_NewCombox(Ex_ComboxFields*& variable) {
  variable = Ex_NewObject<Ex_ComboxFields>(Ex_ComboxSlots());
}

namespace Ex_Combox {

namespace {
void FreeData(Ex_ComboxFields* c) {
  delete c->items;
  c->items = nullptr;
  delete c->values;
  c->values = nullptr;
  Ex_FreeText(c->text);
  c->text = nullptr;
}
// The current text through slot 45, so that a derived class sees it.
void ShowText(ControlHandle combo, const char* text) {
  char* copy = reinterpret_cast<char*>(
      Ex_CallSlot(combo, EX_COMBOX_SLOT_SETTEXT, reinterpret_cast<uintptr_t>(text), 1));
  Ex_FreeText(copy);
}
ControlHandle EditOf(Ex_ComboxFields* c) {
  return c && c->editable && c->edit ? Ex_AddressOf(c->edit) : 0;
}
// Gives the inner box a text, the caret at its end.
void SetEditText(ControlHandle box, const char* text) {
  char* copy = Ex_Edit::SetText(box, Ex_Given(text ? text : ""), 1);
  Ex_FreeText(copy);
}
// The inner box's place: inside the frame, left of the arrow.
void PlaceEdit(ControlHandle combo) {
  Ex_ComboxFields* c = ComboOf(combo);
  const ControlHandle box = EditOf(c);
  if (!box || !c->base.bounds) return;
  const Ex_RectF& b = *c->base.bounds;
  Ex_Control::Move(box, Ex_Given(static_cast<int32_t>(b.x) + 2),
                   Ex_Given(static_cast<int32_t>(b.y) + 4),
                   Ex_Given(static_cast<int32_t>(b.width) - 24),
                   Ex_Given(static_cast<int32_t>(b.height) - 8), EX_NONE);
}
void Repaint(ControlHandle combo, uint32_t state) {
  Ex_CallSlot(combo, EX_COMBOX_SLOT_PAINT, state, 1);
}
uint32_t StoreEvent(ControlHandle combo, SubroutinePtr Ex_ComboxFields::*event,
                    SubroutinePtr handler) {
  Ex_ComboxFields* c = ComboOf(combo);
  if (!c) return 0;
  c->*event = handler;
  return 1;
}
}  // namespace

uint32_t __stdcall Release(ControlHandle combo) {
  Ex_ComboxFields* c = ComboOf(combo);
  if (!c) return 0;
  FreeData(c);
  if (c->edit) {
    Ex_DeleteObject(Ex_AddressOf(c->edit));
  }
  return Ex_Control::Release(combo);
}

uint32_t __stdcall Clone(ControlHandle combo) {
  const Ex_ComboxFields* from = ComboOf(combo);
  auto* copy = static_cast<Ex_ComboxFields*>(Ex_CloneControlObject(combo, sizeof(Ex_ComboxFields)));
  if (!copy) return 0;
  copy->items = from->items ? new std::vector<std::string>(*from->items) : nullptr;
  copy->values = from->values ? new std::vector<uint32_t>(*from->values) : nullptr;
  copy->text = from->text ? Ex_NewText(from->text) : nullptr;
  copy->format = nullptr;
  // The inner box is owned: the copy gets a copy of its own.
  copy->edit = from->edit ? reinterpret_cast<Ex_EditFields*>(Ex_CloneObject(
                                Ex_AddressOf(const_cast<Ex_ComboxFields*>(from)->edit)))
                          : nullptr;
  return reinterpret_cast<uintptr_t>(copy);
}

uint32_t __stdcall HandleMessage(ControlHandle combo, uint32_t message, uint32_t wParam,
                                 uint32_t lParam) {
  Ex_ComboxFields* c = ComboOf(combo);
  if (!c) return EX_UNHANDLED;
  switch (message) {
    case WM_CREATE:
      DecodePictures();
      break;
    case WM_DESTROY:
      FreeData(c);
      Ex_DeleteControlFormat(c->format);
      break;
    case WM_PAINT:
      Repaint(combo, c->painted);
      break;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE || wParam == VK_RETURN) {
        HandleMessage(combo, WM_LBUTTONDOWN, 0, 0);
        return 0;
      }
      break;
    case WM_LBUTTONDOWN: {
      if (c->dropped) break;
      // The press routing holds the mouse capture for the combo; the
      // drop-down's list must get the pointer while its loop runs.
      if (Ex_HostFields* h = Ex_HostOf(Ex_GetWindowHost(c->base.window))) {
        h->capture = 0;
        h->pressed = 0;
      }
      ReleaseCapture();
      c->dropped = 1;
      Repaint(combo, 1);
      Fire(c->onDropDown);
      c = ComboOf(combo);
      if (!c || !c->items) break;
      const std::vector<std::string> items = *c->items;
      char* text = Ex_NewText(c->text);
      const Ex_RectF bounds = c->base.bounds ? *c->base.bounds : Ex_RectF{0, 0, 0, 0};
      const int32_t chosen = ShowDropDown(c->base.window, combo, bounds, items, text);
      Ex_FreeText(text);
      c = ComboOf(combo);
      if (!c) break;
      Fire(c->onCloseUp);
      c = ComboOf(combo);
      if (!c) break;
      if (chosen != 0 && Valid(c, chosen)) {
        Ex_FreeText(c->text);
        c->text = Ex_NewText((*c->items)[chosen - 1].c_str());
        c->selected = chosen;
        if (c->onSelChange) Ex_CallSubroutine(c->onSelChange, chosen);
        c = ComboOf(combo);
        if (!c) break;
        if (const ControlHandle box = EditOf(c)) {
          SetEditText(box, c->text);
          c = ComboOf(combo);
          if (!c) break;
        }
      }
      c->dropped = 0;
      Repaint(combo, 1);
      break;
    }
    case EXM_FOCUSGAINED:
      if (const ControlHandle box = EditOf(c)) {
        SendMessageW(c->base.window, EXM_FOCUSGAINED, 0, static_cast<LPARAM>(box));
      } else {
        Repaint(combo, 1);
      }
      break;
    case EXM_FOCUSLOST:
      Repaint(combo, EditOf(c) && lParam == EditOf(c) ? 1 : 0);
      break;
    case EXM_MOUSEENTER:
      Repaint(combo, 1);
      break;
    case EXM_MOUSELEAVE:
      if (EditOf(c) && lParam == EditOf(c)) return 0;
      Repaint(combo, 0);
      break;
    case EXM_RESIZED:
      PlaceEdit(combo);
      break;
    case EXM_DIMQUERY:
      if (const ControlHandle box = EditOf(c)) Ex_Control::SetDisabled(box, Ex_Given(lParam == 1));
      break;
    case EXM_FOCUSQUERY: {
      const ControlHandle box = EditOf(c);
      const Ex_HostFields* h = Ex_HostOf(Ex_GetWindowHost(c->base.window));
      if (box && h && h->focused == box) return 1;
      break;
    }
    case EXM_OPACITYCHANGED:
      if (const ControlHandle box = EditOf(c)) {
        Ex_Control::SetOpacity(box, Ex_Given(Ex_GetOpacity(combo)), EX_NONE);
      }
      break;
    default:
      break;
  }
  return EX_UNHANDLED;
}

uint32_t __stdcall Paint(ControlHandle combo, Ex_Opt state) {
  Ex_ComboxFields* c = ComboOf(combo);
  if (!c) return 0;
  uint32_t s = state.Or(c->painted);
  if (c->dropped) s = 1;
  Ex_PaintContext context = {};
  if (!Ex_BeginControlPaint(combo, &context, nullptr, 1)) return 0;
  GpGraphics* g = context.graphics;
  const float w = context.clip.width, h = context.clip.height;
  const Ex_RectF whole = {0, 0, w, h};
  DrawFrameHalf(g, s ? 1 : 0, whole, Ex_Given(244));
  if (g_arrow) {
    const Ex_RectF area = {c->dropped ? 15.0f : 0.0f, 0, 15, 12};
    Ex_GdipOwned<GpImage> cell(reinterpret_cast<GpImage*>(
        Ex_CloneBitmapArea(reinterpret_cast<GpBitmap*>(g_arrow), &area)));
    const Ex_RectF place = {static_cast<float>(static_cast<int32_t>(w - 22)),
                            static_cast<float>(static_cast<int32_t>((h - 22) / 2)), 19, 22};
    if (cell) Ex_DrawImageInRect(g, cell.Get(), &place, 0, 1, 0);
  }
  if (!c->editable && c->text && *c->text) {
    GpFont* font = Ex_GetDefaultFont();
    const float fh = Ex_GetFontHeight(g, font);
    Ex_RectF r = {4, static_cast<float>(static_cast<int32_t>((h - fh - 3) / 2 + 3)), w - 24, h - 8};
    ByteArray wide = Ex_WideFromText(c->text);
    Ex_DrawString(g, &r, wide, font, c->textColor, c->format);
    Ex_FreeBytes(wide);
  }
  const uint32_t result = Ex_EndControlPaint(combo, &context);
  c = ComboOf(combo);
  if (c) c->painted = s;
  return result;
}

uint32_t __stdcall Create(ControlHandle combo, uintptr_t parent, int32_t x, int32_t y,
                          int32_t width, int32_t height, Ex_Opt, Ex_Opt selected,
                          const char* const* items, uint32_t count, Ex_Opt values,
                          uint32_t editable, Ex_Opt textColor, uint32_t stored, Ex_Opt,
                          Ex_Opt visible) {
  Ex_ComboxFields* c = ComboOf(combo);
  if (!c) return 0;
  if (c->base.self == combo) return combo;
  FreeData(c);
  c->items = new std::vector<std::string>();
  c->values = new std::vector<uint32_t>(count, 0);
  const uint32_t* given = values.OrPtr<const uint32_t>(nullptr);
  for (uint32_t i = 0; i < count; ++i) {
    c->items->emplace_back(items && items[i] ? items[i] : "");
    if (given) (*c->values)[i] = given[i];
  }
  c->textColor = textColor.given ? textColor.value : Ex_ArgbFromColor(0, Ex_Given(210));
  c->selected = selected.OrInt(1);
  c->editable = editable;
  c->stored = stored;
  c->format = Ex_NewControlFormat(EX_SF_LINELIMIT, 0, 0, 0);
  c->text = Ex_NewText(Valid(c, c->selected) ? (*c->items)[c->selected - 1].c_str() : "");
  const Ex_RectF bounds = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                           static_cast<float>(height)};
  const uint32_t result = Ex_CreateControl(combo, parent, bounds, EXT_COMBOX,
                                           {.visible = visible.Or(1), .focusable = 1u});
  if (!result) {
    c = ComboOf(combo);
    if (c) {
      FreeData(c);
      Ex_DeleteControlFormat(c->format);
    }
    return result;
  }
  c = ComboOf(combo);
  if (c && c->editable) {
    Ex_NewEdit(c->edit);
    const ControlHandle box = Ex_AddressOf(c->edit);
    Ex_CreateEdit(box, combo, {x + 2, y + 4, width - 24, height - 8},
                  {.text = c->text,
                   .textColor = c->textColor,
                   .backColor = 0u,
                   .borderColor = 0u,
                   .visible = visible.Or(1)});
    Ex_Edit::SetChangeEvent(box, Ex_SubroutineOf(&SyncTextFromEdit));
    Ex_Control::BindEvent(box, EXM_MOUSELEAVE, Ex_SubroutineOf(&RefreshHover));
    Ex_Control::BindEvent(box, EXM_FOCUSLOST, Ex_SubroutineOf(&RefreshHover));
  }
  return result;
}

char* __stdcall SetText(ControlHandle combo, Ex_Opt text) {
  Ex_ComboxFields* c = ComboOf(combo);
  if (!c) return Ex_NewText("");
  const char* t = text.OrPtr<const char>(nullptr);
  if (text.given && (!c->text || std::string(c->text) != (t ? t : ""))) {
    Ex_FreeText(c->text);
    c->text = Ex_NewText(t);
    if (const ControlHandle box = EditOf(c)) {
      SetEditText(box, t);
    } else {
      Ex_Control::Redraw(combo);
    }
    c = ComboOf(combo);
    if (!c) return Ex_NewText("");
  }
  return Ex_NewText(c->text);
}

int32_t __stdcall SetSelection(ControlHandle combo, Ex_Opt item) {
  Ex_ComboxFields* c = ComboOf(combo);
  if (!c) return 0;
  const int32_t n = static_cast<int32_t>(item.value);
  if (item.given && Valid(c, n)) {
    c->selected = n;
    ShowText(combo, (*c->items)[n - 1].c_str());
    c = ComboOf(combo);
    if (!c) return 0;
  }
  return c->selected;
}

uint32_t __stdcall GetItemCount(ControlHandle combo) {
  const Ex_ComboxFields* c = ComboOf(combo);
  return c && c->items ? static_cast<uint32_t>(c->items->size()) : 0;
}

uint32_t __stdcall GetItemData(ControlHandle combo, int32_t item) {
  const Ex_ComboxFields* c = ComboOf(combo);
  return Valid(c, item) ? (*c->values)[item - 1] : 0;
}

uint32_t __stdcall SetItemData(ControlHandle combo, int32_t item, uint32_t value) {
  Ex_ComboxFields* c = ComboOf(combo);
  if (!Valid(c, item)) return 0;
  (*c->values)[item - 1] = value;
  return 1;
}

char* __stdcall GetItemText(ControlHandle combo, int32_t item) {
  const Ex_ComboxFields* c = ComboOf(combo);
  return Ex_NewText(Valid(c, item) ? (*c->items)[item - 1].c_str() : "");
}

uint32_t __stdcall SetItemText(ControlHandle combo, int32_t item, const char* text) {
  Ex_ComboxFields* c = ComboOf(combo);
  if (!Valid(c, item)) return 0;
  (*c->items)[item - 1] = text ? text : "";
  if (item == c->selected) ShowText(combo, text);
  return 1;
}

uint32_t __stdcall SetTextColor(ControlHandle combo, Ex_Opt color) {
  Ex_ComboxFields* c = ComboOf(combo);
  if (!c) return 0;
  if (color.given) {
    c->textColor = color.value;
    if (const ControlHandle box = EditOf(c)) {
      Ex_Edit::SetTextColor(box, color.value);
    } else {
      Ex_Control::Redraw(combo);
    }
    c = ComboOf(combo);
    if (!c) return 0;
  }
  return c->textColor;
}

uint32_t __stdcall AddItem(ControlHandle combo, const char* text, uint32_t value) {
  Ex_ComboxFields* c = ComboOf(combo);
  if (!c || !c->items) return 0;
  c->items->emplace_back(text ? text : "");
  c->values->push_back(value);
  return 1;
}

uint32_t __stdcall InsertItem(ControlHandle combo, int32_t position, const char* text,
                              uint32_t value) {
  Ex_ComboxFields* c = ComboOf(combo);
  if (!c || !c->items) return 0;
  const int32_t count = static_cast<int32_t>(c->items->size());
  if (position < 1 || position > count + 1) return 0;
  c->items->insert(c->items->begin() + (position - 1), text ? text : "");
  c->values->insert(c->values->begin() + (position - 1), value);
  // The selection keeps naming the item it named.
  if (count > 0 && position <= c->selected) ++c->selected;
  return 1;
}

uint32_t __stdcall DeleteItem(ControlHandle combo, int32_t item) {
  Ex_ComboxFields* c = ComboOf(combo);
  if (!Valid(c, item)) return 0;
  c->items->erase(c->items->begin() + (item - 1));
  c->values->erase(c->values->begin() + (item - 1));
  if (item == c->selected) {
    c->selected = std::max(item - 1, 1);
    ShowText(combo, Valid(c, c->selected) ? (*c->items)[c->selected - 1].c_str() : "");
  } else if (item < c->selected) {
    --c->selected;  // the selection keeps naming the item it named
  }
  return 1;
}

uint32_t __stdcall ClearItems(ControlHandle combo) {
  Ex_ComboxFields* c = ComboOf(combo);
  if (!c || !c->items) return 0;
  c->items->clear();
  c->values->clear();
  Ex_FreeText(c->text);
  c->text = Ex_NewText("");
  return 1;
}

uint32_t __stdcall SetSelChangeEvent(ControlHandle combo, SubroutinePtr handler) {
  return StoreEvent(combo, &Ex_ComboxFields::onSelChange, handler);
}
uint32_t __stdcall SetDropDownEvent(ControlHandle combo, SubroutinePtr handler) {
  return StoreEvent(combo, &Ex_ComboxFields::onDropDown, handler);
}
uint32_t __stdcall SetCloseUpEvent(ControlHandle combo, SubroutinePtr handler) {
  return StoreEvent(combo, &Ex_ComboxFields::onCloseUp, handler);
}

uint32_t __stdcall SyncTextFromEdit(ControlHandle combo, ControlHandle box) {
  Ex_ComboxFields* c = ComboOf(combo);
  if (!c) return 0;
  char* text = Ex_Edit::SetText(box, EX_NONE, 0);
  Ex_FreeText(c->text);
  c->text = text;
  return 1;
}

uint32_t __stdcall RefreshHover(ControlHandle combo, ControlHandle, uint32_t, uint32_t, uint32_t) {
  const Ex_ComboxFields* c = ComboOf(combo);
  if (!c) return 0;
  const Ex_HostFields* h = Ex_HostOf(Ex_GetWindowHost(c->base.window));
  if (h && h->hovered == combo) return combo;
  Repaint(combo, 0);
  return 0;
}

uint32_t __stdcall SetInputMode(ControlHandle combo, Ex_Opt mode) {
  const ControlHandle box = EditOf(ComboOf(combo));
  return box ? Ex_Edit::SetInputMode(box, mode) : 0;
}

uint32_t __stdcall SetEditChangeEvent(ControlHandle combo, SubroutinePtr handler) {
  const ControlHandle box = EditOf(ComboOf(combo));
  return box ? Ex_Edit::SetChangeEvent(box, handler) : 0;
}

ControlHandle __stdcall GetEditHandle(ControlHandle combo) { return EditOf(ComboOf(combo)); }

uint32_t __stdcall IsValidIndex(ControlHandle combo, int32_t item) {
  return Valid(ComboOf(combo), item) ? 1 : 0;
}

int32_t ShowDropDown(HWND owner, ControlHandle combo, Ex_RectF bounds,
                     const std::vector<std::string>& items, const char* text) {
  g_dropResult = 0;
  Ex_WorkArea area = {};
  Ex_GetWorkArea(&area);
  RECT o = {};
  GetWindowRect(owner, &o);
  const int32_t height = Ex_DropDownHeight(items.size(), RowHeight(combo));
  const int32_t width = static_cast<int32_t>(bounds.width);
  const Ex_DropDownPlace at = Ex_PlaceDropDown(
      o.left + static_cast<int32_t>(bounds.x), o.top + static_cast<int32_t>(bounds.y),
      static_cast<int32_t>(bounds.height), height, area.top, area.height);
  HWND window =
      Ex_CreateHostWindow({.parent = owner,
                           .caption = "Ex_DirectUI_Combox",
                           .x = at.x,
                           .y = at.y,
                           .width = width,
                           .height = height,
                           .style = static_cast<uint32_t>(WS_POPUP),
                           .exStyle = static_cast<uint32_t>(WS_EX_TOPMOST | WS_EX_TOOLWINDOW),
                           .show = 0u});
  if (!window) return 0;
  Ex_HostFields* hostVar = nullptr;
  Ex_NewHost(hostVar);
  const ControlHandle host = Ex_AddressOf(hostVar);
  Ex_Host::SetOnPaint(host, Ex_SubroutineOf(&Ex_PaintDropDownThunk));
  Ex_AttachHost(host, window, {.style = 0u, .alpha = 111, .frameStyle = 1});
  SetPropW(window, EX_PROP_FLAGS, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(EXF_DROPDOWN)));
  Ex_Host::SetOnMessage(host, Ex_SubroutineOf(&Ex_ForwardPopupMessage));

  Ex_ListFields* listVar = nullptr;
  Ex_NewList(listVar);
  const ControlHandle list = Ex_AddressOf(listVar);
  const ARGB white = Ex_ArgbFromColor(0xFFFFFF, Ex_Given(254));
  const ARGB fill = Ex_ArgbFromColor(0xC06000, Ex_Given(190));
  Ex_CreateList(list, reinterpret_cast<uintptr_t>(window), {1, 1, width - 2, height - 2},
                {.mode = EX_LIST_REPORT,
                 .headerHidden = 1u,
                 .grid = 0u,
                 .singleSelect = 1u,
                 .hoverTextColor = white,
                 .selectedTextColor = white,
                 .hoverFill = fill,
                 .selectedFill = fill,
                 .backColor = Ex_ArgbFromColor(0xFFFFFF, Ex_Given(0)),
                 .border = 0u});
  Ex_List::SetHoverSelect(list, Ex_Given(1));
  Ex_List::SetClickEvent(list, Ex_SubroutineOf(&Ex_OnDropDownRowClickThunk));
  Ex_InsertListColumn(list, 1, "", {.width = width - 10});
  for (const std::string& item : items) Ex_InsertListRow(list, {.text = item.c_str()});
  if (text && *text) {
    const int32_t row = Ex_FindListRow(list, text);
    if (row > 0) {
      Ex_List::SetSelectedIndex(list, Ex_Given(row));
      Ex_List::EnsureRowVisible(list, row);
    }
  }
  Ex_ClearWindowStyle(window, 0x804B0, false);
  ShowWindow(window, SW_SHOWNORMAL);
  SetForegroundWindow(window);
  Ex_Host::SetFocus(host, list, 0);

  // A quit ends the loop with the window destroyed and the quit posted again.
  Ex_RunModalLoop(window);
  Ex_DeleteObject(list);
  Ex_DeleteObject(host);
  return g_dropResult;
}

}  // namespace Ex_Combox
