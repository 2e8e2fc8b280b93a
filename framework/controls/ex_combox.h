// Ex_Combox: a drop-down selector. A framed box shows the current item's text
// and a down arrow; a click, Enter or Space opens a drop-down window with a
// list of the items under (or above) it, whose own modal loop runs inside the
// press until a row is chosen or the window closes.
#pragma once

#include <string>
#include <vector>

#include "ex_args.h"
#include "ex_control.h"

struct Ex_EditFields;

struct Ex_ComboxFields {
  Ex_ControlFields base;            // 0..28
  std::vector<std::string>* items;  // 29 owned
  std::vector<uint32_t>* values;    // 30 owned, one per item
  ARGB textColor;                   // 31
  uint32_t stored;                  // 32 given to Create, kept only
  int32_t selected;                 // 33 1-based
  uint32_t editable;                // 34
  Ex_EditFields* edit;              // 35 owned: the inner edit box of the editable form
  uint32_t dropped;                 // 36 1 while the drop-down is open
  char* text;                       // 37 owned: the current text
  uint32_t painted;                 // 38 state of the last paint: 0 normal, 1 highlighted
  GpStringFormat* format;           // 39 owned
  SubroutinePtr onSelChange;        // 40 called with the new item number
  SubroutinePtr onDropDown;         // 41
  SubroutinePtr onCloseUp;          // 42
};
EX_PIN_CONTROL_BASE(Ex_ComboxFields);
EX_PIN_FIELD(Ex_ComboxFields, items, 29);
EX_PIN_FIELD(Ex_ComboxFields, values, 30);
EX_PIN_FIELD(Ex_ComboxFields, textColor, 31);
EX_PIN_FIELD(Ex_ComboxFields, stored, 32);
EX_PIN_FIELD(Ex_ComboxFields, selected, 33);
EX_PIN_FIELD(Ex_ComboxFields, editable, 34);
EX_PIN_FIELD(Ex_ComboxFields, edit, 35);
EX_PIN_FIELD(Ex_ComboxFields, dropped, 36);
EX_PIN_FIELD(Ex_ComboxFields, text, 37);
EX_PIN_FIELD(Ex_ComboxFields, painted, 38);
EX_PIN_FIELD(Ex_ComboxFields, format, 39);
EX_PIN_FIELD(Ex_ComboxFields, onSelChange, 40);
EX_PIN_FIELD(Ex_ComboxFields, onDropDown, 41);
EX_PIN_FIELD(Ex_ComboxFields, onCloseUp, 42);
EX_PIN_COUNT(Ex_ComboxFields, 43);

enum : uint32_t {
  EX_COMBOX_SLOT_PAINT = 43,
  EX_COMBOX_SLOT_CREATE = 44,
  EX_COMBOX_SLOT_SETTEXT = 45,
  EX_COMBOX_SLOT_COUNT = 64,
};

const Ex_SlotTable& Ex_ComboxSlots();
void Ex_NewCombox(Ex_ComboxFields*& variable);

namespace Ex_Combox {
uint32_t __stdcall Release(ControlHandle combo);  // 0
uint32_t __stdcall Clone(ControlHandle combo);    // 1
uint32_t __stdcall HandleMessage(ControlHandle combo, uint32_t message, uint32_t wParam,
                                 uint32_t lParam);  // 40
// The inner box's change event: the current text becomes the box's text.
uint32_t __stdcall SyncTextFromEdit(ControlHandle combo, ControlHandle box);  // 41
// Bound to the inner box's pointer leaving and focus loss: the combo's handle
// while the host's hover control is the combo, else it is painted normal.
uint32_t __stdcall RefreshHover(ControlHandle combo, ControlHandle box, uint32_t message,
                                uint32_t wParam, uint32_t lParam);  // 42
uint32_t __stdcall Paint(ControlHandle combo, Ex_Opt state);        // 43
// items: count code-page texts; values: count integers (not given: all 0).
uint32_t __stdcall Create(ControlHandle combo, uintptr_t parent, int32_t x, int32_t y,
                          int32_t width, int32_t height, Ex_Opt ignored1, Ex_Opt selected,
                          const char* const* items, uint32_t count, Ex_Opt values,
                          uint32_t editable, Ex_Opt textColor, uint32_t stored, Ex_Opt ignored2,
                          Ex_Opt visible);                          // 44
char* __stdcall SetText(ControlHandle combo, Ex_Opt text);          // 45 a copy (Ex_FreeText)
int32_t __stdcall SetSelection(ControlHandle combo, Ex_Opt item);   // 46
uint32_t __stdcall GetItemCount(ControlHandle combo);               // 47
uint32_t __stdcall GetItemData(ControlHandle combo, int32_t item);  // 48
uint32_t __stdcall SetItemData(ControlHandle combo, int32_t item, uint32_t value);  // 49
char* __stdcall GetItemText(ControlHandle combo, int32_t item);  // 50 (Ex_FreeText)
uint32_t __stdcall SetItemText(ControlHandle combo, int32_t item, const char* text);  // 51
uint32_t __stdcall SetTextColor(ControlHandle combo, Ex_Opt color);                   // 52
uint32_t __stdcall AddItem(ControlHandle combo, const char* text, uint32_t value);    // 53
uint32_t __stdcall InsertItem(ControlHandle combo, int32_t position, const char* text,
                              uint32_t value);                      // 54
uint32_t __stdcall DeleteItem(ControlHandle combo, int32_t item);   // 55
uint32_t __stdcall ClearItems(ControlHandle combo);                 // 56
uint32_t __stdcall SetInputMode(ControlHandle combo, Ex_Opt mode);  // 57 editable only
uint32_t __stdcall SetSelChangeEvent(ControlHandle combo, SubroutinePtr handler);  // 58
uint32_t __stdcall SetDropDownEvent(ControlHandle combo, SubroutinePtr handler);   // 59
uint32_t __stdcall SetCloseUpEvent(ControlHandle combo, SubroutinePtr handler);    // 60
// Editable only: the inner box's change event, in place of SyncTextFromEdit.
uint32_t __stdcall SetEditChangeEvent(ControlHandle combo, SubroutinePtr handler);  // 61
ControlHandle __stdcall GetEditHandle(ControlHandle combo);          // 62, 0 when not editable
uint32_t __stdcall IsValidIndex(ControlHandle combo, int32_t item);  // 63

// Opens the drop-down for the combo on its owner window and returns the chosen
// item number when its window is gone, 0 when nothing was chosen.
int32_t ShowDropDown(HWND owner, ControlHandle combo, Ex_RectF bounds,
                     const std::vector<std::string>& items, const char* text);
}  // namespace Ex_Combox

// Where a drop-down of the given height opens for a combo whose screen
// rectangle is (x, top, -, height): below it, or above it when it would pass
// the work area's bottom edge; above, its top stays inside the work area.
struct Ex_DropDownPlace {
  int32_t x;
  int32_t y;
};
Ex_DropDownPlace Ex_PlaceDropDown(int32_t x, int32_t comboTop, int32_t comboHeight,
                                  int32_t dropHeight, int32_t areaTop, int32_t areaHeight);
// The drop-down window's background (its host's OnPaint, through the thunk):
// cleared, then the frame picture's highlighted half as a nine-grid over it.
void Ex_PaintDropDown(HWND window, GpGraphics* graphics, int32_t width, int32_t height);
uint32_t __stdcall Ex_PaintDropDownThunk(HWND window, GpGraphics* graphics, int32_t width,
                                         int32_t height);
// The drop-down list's click event (through the thunk): the row becomes the
// choice, 0 for a release beside the rows, and the drop-down closes.
void Ex_OnDropDownRowClick(ControlHandle list, int32_t row);
uint32_t __stdcall Ex_OnDropDownRowClickThunk(ControlHandle list, int32_t row, uint32_t, uint32_t);
// The drop-down's height for the item count and the list's row height: the
// rows and 6, at most 130 (130 without items).
int32_t Ex_DropDownHeight(size_t count, int32_t rowHeight);

// Named arguments of Ex_Combox::Create, in its order.
struct Ex_ComboxArgs {
  Ex_Arg<int32_t> selected;  // 1
  const char* const* items = nullptr;
  uint32_t count = 0;
  Ex_Arg<const uint32_t*> values;  // one 0 per item
  uint32_t editable = 0;
  Ex_Arg<ARGB> textColor;  // black at alpha 210
  uint32_t stored = 0;
  Ex_Arg<uint32_t> visible;  // 1
};
inline uint32_t Ex_CreateCombox(ControlHandle combo, uintptr_t parent, Ex_Bounds at,
                                const Ex_ComboxArgs& a) {
  auto create = Ex_SlotFunction(combo, EX_COMBOX_SLOT_CREATE, &Ex_Combox::Create);
  if (!create) return 0;
  return create(combo, parent, at.x, at.y, at.width, at.height, EX_NONE, a.selected, a.items,
                a.count, a.values, a.editable, a.textColor, a.stored, EX_NONE, a.visible);
}
