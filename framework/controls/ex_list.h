// Ex_List: the framework's multi-column list view, in report mode (a header
// and lines of cells), icon mode (tiles in lines) or list mode (lines of the
// first cell). Rows carry cell texts and images, a value, an indent level, a
// text colour and a check box; selection is single, or multiple with Ctrl and
// Shift, or follows the pointer (drop-down lists). Two child scroll bars
// appear when the content is wider or taller than the view.
//
// The list draws into three cached bitmaps (background, header, rows) and
// composes them into its control bitmap; scrolling vertically redraws only
// the visible rows, and a changed row repaints and presents its own rectangle.
//
// Every public operation on rows, columns or the selection runs on the list's
// window thread (called from another thread it waits there), so worker
// threads may fill and change a list while the window paints it.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "ex_args.h"
#include "ex_control.h"
#include "ex_scrollbar.h"

// A column record, owned by the list.
struct Ex_ListColumn {
  char* text;      // header text (owned)
  uint32_t align;  // GDI+ string alignment of the column's texts: 0 near, 1 centre, 2 far
  int32_t width;   // pixels
  int32_t image;   // index into the header image list, -1 = none
};

// Where a row's check box was last painted, in window coordinates.
struct Ex_ListPoint {
  int32_t x;
  int32_t y;
};

// A row record, owned by the list.
struct Ex_ListRow {
  char** texts;           // one owned text per column (null = empty)
  int32_t* images;        // one row-image-list index per column (-1 = none)
  uint32_t state;         // EX_ROW_NORMAL, EX_ROW_HOVER or EX_ROW_SELECTED
  uint32_t value;         // the owner's item value
  int32_t indent;         // report mode: the first cell is indented by this many icon widths
  ARGB color;             // text colour
  uint32_t checked;       // check box state (0 or 1)
  Ex_ListPoint* checkAt;  // owned
};
static_assert(sizeof(Ex_ListRow) == 32, "a row record is eight words");

// A counted array of 32-bit entries (row and column record pointers, row numbers).
struct Ex_ListArray {
  uint32_t count;
  uint32_t capacity;
  uintptr_t items[1];
};

enum : uint32_t { EX_ROW_NORMAL = 0, EX_ROW_HOVER = 1, EX_ROW_SELECTED = 4 };
enum : uint32_t { EX_LIST_REPORT = 0, EX_LIST_ICONS = 1, EX_LIST_LINES = 2 };
// Grid-line bits.
enum : uint32_t { EX_GRID_ROWS = 1, EX_GRID_COLUMNS = 2 };

// The list's own control messages (what its operations ask it to redraw).
enum : uint32_t {
  EXM_LIST_ROWCHANGED = 4102,  // wParam kind (0 changed, 1 inserted, 2 deleted), lParam row
  EXM_LIST_RESET = 4105,
  EXM_LIST_SCROLLTO = 4115,  // lParam offset
  EXM_LIST_UPDATEVBAR = 4116,
  EXM_LIST_RELAYOUT = 4122,  // lParam 1: rebuild the rows too
};
enum : uint32_t { EX_ROW_CHANGED = 0, EX_ROW_INSERTED = 1, EX_ROW_DELETED = 2 };
// Bits of field 33.
enum : uint32_t {
  EX_LISTF_VBAR_PENDING = 1,  // an EXM_LIST_UPDATEVBAR is on its way
  EX_LISTF_ROWS_IN_STEP = 2,  // the rows image shows the rows as they are, at paintedOffset
};

struct Ex_ListFields {
  Ex_ControlFields base;       // 0..28
  GpFont* font;                // 29
  GpStringFormat* format;      // 30 owned
  ARGB textColor;              // 31 default row text colour
  ARGB backColor;              // 32 0 = transparent
  uint32_t flags;              // 33 EX_LISTF_* bookkeeping of the window thread
  int32_t paintedOffset;       // 34 the vertical offset the rows image shows
  uint32_t border;             // 35 0 none, 1..4 a border style, else an ARGB colour
  Ex_ListArray* columns;       // 36 Ex_ListColumn*
  Ex_ListArray* rows;          // 37 Ex_ListRow*
  GpBitmap* backImage;         // 38
  GpBitmap* headerImage;       // 39
  GpBitmap* rowsImage;         // 40
  uint32_t headerHidden;       // 41
  uint32_t mode;               // 42 EX_LIST_*
  uint32_t grid;               // 43 EX_GRID_* bits
  Ex_ScrollBarFields* hbar;    // 44
  Ex_ScrollBarFields* vbar;    // 45
  Ex_RectF* inner;             // 46 owned: the control less a 2-pixel margin
  Ex_RectF* view;              // 47 owned: the inner rectangle below the header
  Ex_RectF* viewport;          // 48 owned: the view less the shown scroll bars
  Ex_RectF* header;            // 49 owned
  int32_t offsetX;             // 50 0 or negative
  int32_t offsetY;             // 51 0 or negative
  int32_t firstVisible;        // 52
  int32_t lastVisible;         // 53
  int32_t hoverRow;            // 54
  int32_t hoverColumn;         // 55
  int32_t currentRow;          // 56 last pressed or set: Shift anchor, focus cue
  Ex_ListArray* selection;     // 57 row numbers in selection order
  int32_t tileWidth;           // 58
  int32_t rowHeight;           // 59 tile height in icon mode
  int32_t contentWidth;        // 60
  int32_t contentHeight;       // 61
  int32_t tilesPerLine;        // 62
  uint32_t singleSelect;       // 63
  uintptr_t firstImageList;    // 64 stored only
  HIMAGELIST headerImageList;  // 65
  HIMAGELIST rowImageList;     // 66
  int32_t iconGap;             // 67 icon to text in icon and list mode
  SubroutinePtr onClick;       // 68
  SubroutinePtr onRightClick;  // 69
  SubroutinePtr onSelChange;   // 70
  ARGB hoverFill;              // 71 0 = host background at alpha 51
  ARGB selectedFill;           // 72 0 = host background at alpha 102
  ARGB hoverText;              // 73 0 = the row's colour
  ARGB selectedText;           // 74 0 = the row's colour
  ARGB headerText;             // 75 0 = black at alpha 210
  uint32_t hoverSelect;        // 76
  uint32_t checkBoxes;         // 77 report mode only
  SubroutinePtr onCheck;       // 78
};
EX_PIN_CONTROL_BASE(Ex_ListFields);
EX_PIN_FIELD(Ex_ListFields, font, 29);
EX_PIN_FIELD(Ex_ListFields, format, 30);
EX_PIN_FIELD(Ex_ListFields, textColor, 31);
EX_PIN_FIELD(Ex_ListFields, backColor, 32);
EX_PIN_FIELD(Ex_ListFields, border, 35);
EX_PIN_FIELD(Ex_ListFields, columns, 36);
EX_PIN_FIELD(Ex_ListFields, rows, 37);
EX_PIN_FIELD(Ex_ListFields, backImage, 38);
EX_PIN_FIELD(Ex_ListFields, headerImage, 39);
EX_PIN_FIELD(Ex_ListFields, rowsImage, 40);
EX_PIN_FIELD(Ex_ListFields, headerHidden, 41);
EX_PIN_FIELD(Ex_ListFields, mode, 42);
EX_PIN_FIELD(Ex_ListFields, grid, 43);
EX_PIN_FIELD(Ex_ListFields, hbar, 44);
EX_PIN_FIELD(Ex_ListFields, vbar, 45);
EX_PIN_FIELD(Ex_ListFields, inner, 46);
EX_PIN_FIELD(Ex_ListFields, view, 47);
EX_PIN_FIELD(Ex_ListFields, viewport, 48);
EX_PIN_FIELD(Ex_ListFields, header, 49);
EX_PIN_FIELD(Ex_ListFields, offsetX, 50);
EX_PIN_FIELD(Ex_ListFields, offsetY, 51);
EX_PIN_FIELD(Ex_ListFields, firstVisible, 52);
EX_PIN_FIELD(Ex_ListFields, lastVisible, 53);
EX_PIN_FIELD(Ex_ListFields, hoverRow, 54);
EX_PIN_FIELD(Ex_ListFields, hoverColumn, 55);
EX_PIN_FIELD(Ex_ListFields, currentRow, 56);
EX_PIN_FIELD(Ex_ListFields, selection, 57);
EX_PIN_FIELD(Ex_ListFields, tileWidth, 58);
EX_PIN_FIELD(Ex_ListFields, rowHeight, 59);
EX_PIN_FIELD(Ex_ListFields, contentWidth, 60);
EX_PIN_FIELD(Ex_ListFields, contentHeight, 61);
EX_PIN_FIELD(Ex_ListFields, tilesPerLine, 62);
EX_PIN_FIELD(Ex_ListFields, singleSelect, 63);
EX_PIN_FIELD(Ex_ListFields, firstImageList, 64);
EX_PIN_FIELD(Ex_ListFields, headerImageList, 65);
EX_PIN_FIELD(Ex_ListFields, rowImageList, 66);
EX_PIN_FIELD(Ex_ListFields, iconGap, 67);
EX_PIN_FIELD(Ex_ListFields, onClick, 68);
EX_PIN_FIELD(Ex_ListFields, onRightClick, 69);
EX_PIN_FIELD(Ex_ListFields, onSelChange, 70);
EX_PIN_FIELD(Ex_ListFields, hoverFill, 71);
EX_PIN_FIELD(Ex_ListFields, selectedFill, 72);
EX_PIN_FIELD(Ex_ListFields, hoverText, 73);
EX_PIN_FIELD(Ex_ListFields, selectedText, 74);
EX_PIN_FIELD(Ex_ListFields, headerText, 75);
EX_PIN_FIELD(Ex_ListFields, hoverSelect, 76);
EX_PIN_FIELD(Ex_ListFields, checkBoxes, 77);
EX_PIN_FIELD(Ex_ListFields, onCheck, 78);
EX_PIN_COUNT(Ex_ListFields, 79);

// A slot of Ex_List counted as in the framework's form with the 38-operation
// control base. The older form's list carries one more operation, the
// scroll-bar synchronisation, in slot 41 (where the list's painter would
// be); the operations from there on follow one slot later.
constexpr uint32_t Ex_ListSlot(uint32_t slot) {
#ifdef EX_OLDER_FORM
  return Ex_ClassSlot(slot) + (slot >= 49 ? 1 : 0);
#else
  return Ex_ClassSlot(slot);
#endif
}

// Slots of Ex_List reached by number (hooks and the bound scroll-bar events).
enum : uint32_t {
  EX_LIST_SLOT_SCROLLTOX = Ex_ListSlot(41),
  EX_LIST_SLOT_SCROLLTOY = Ex_ListSlot(42),
  EX_LIST_SLOT_HOOKMESSAGE = Ex_ListSlot(56),
  EX_LIST_SLOT_HOOKLAYOUT = Ex_ListSlot(57),
#ifdef EX_OLDER_FORM
  EX_LIST_SLOT_SYNCSCROLLBARS = 41,
#endif
  EX_LIST_SLOT_COUNT = Ex_ListSlot(107),
};

const Ex_SlotTable& Ex_ListSlots();
void Ex_NewList(Ex_ListFields*& variable);

// The background colour (BGR) of the control's host window.
uint32_t Ex_GetHostBackColor(ControlHandle control);

namespace Ex_List {
uint32_t __stdcall Release(ControlHandle control);  // 0
uint32_t __stdcall Clone(ControlHandle control);    // 1
uint32_t __stdcall HandleMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                                 uint32_t lParam);                                       // 40
uint32_t __stdcall ScrollToX(ControlHandle control, int32_t value);                      // 41
uint32_t __stdcall ScrollToY(ControlHandle control, int32_t value);                      // 42
uint32_t __stdcall Layout(ControlHandle control);                                        // 43
uint32_t __stdcall LayoutScrollBars(ControlHandle control);                              // 44
uint32_t __stdcall CreateScrollBars(ControlHandle control);                              // 45
uint32_t __stdcall BuildBackground(ControlHandle control);                               // 46
uint32_t __stdcall BuildHeader(ControlHandle control, uint32_t force);                   // 47
uint32_t __stdcall BuildRows(ControlHandle control, uint32_t recreate, uint32_t paint);  // 48
uint32_t __stdcall Paint(ControlHandle control);                                         // 49
uint32_t __stdcall PaintRow(ControlHandle control, int32_t row, uint32_t present);       // 50
uint32_t __stdcall RowState(ControlHandle control, int32_t row, Ex_Opt state);           // 51
int32_t __stdcall RowFromOffset(ControlHandle control, int32_t x, int32_t y);            // 52
// A new rectangle (Ex_Free) of the row in rows-image coordinates.
Ex_RectF* __stdcall GetRowRect(ControlHandle control, int32_t row);  // 53
uint32_t __stdcall HitTest(ControlHandle control, int32_t x, int32_t y, int32_t* row,
                           uint32_t ignored, int32_t* column, uint32_t wantColumn);  // 54
uint32_t __stdcall KeyHook(ControlHandle control, uint32_t key, uint32_t lParam);    // 55
uint32_t __stdcall HookMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                               uint32_t lParam);  // 56
uint32_t __stdcall HookLayout(ControlHandle control, const Ex_RectF* inner, const Ex_RectF* header,
                              const Ex_RectF* view);  // 57
uint32_t __stdcall Create(ControlHandle control, uintptr_t parent, int32_t x, int32_t y,
                          int32_t width, int32_t height, Ex_Opt mode, Ex_Opt iconGap,
                          Ex_Opt headerHidden, Ex_Opt grid, Ex_Opt singleSelect, Ex_Opt ignored,
                          Ex_Opt checkBoxes, Ex_Opt textColor, Ex_Opt hoverTextColor,
                          Ex_Opt selectedTextColor, Ex_Opt hoverFill, Ex_Opt selectedFill,
                          Ex_Opt backColor, Ex_Opt headerTextColor, Ex_Opt fontName,
                          Ex_Opt fontSize, Ex_Opt fontStyle, Ex_Opt border, Ex_Opt visible);  // 58
uint32_t __stdcall SetImageLists(ControlHandle control, Ex_Opt first, Ex_Opt header,
                                 Ex_Opt rows);          // 62
uint32_t __stdcall ReleaseFont(ControlHandle control);  // 63
uint32_t __stdcall InsertColumn(ControlHandle control, int32_t position, const char* text,
                                Ex_Opt width, Ex_Opt align, Ex_Opt image);                  // 64
uint32_t __stdcall DeleteColumn(ControlHandle control, int32_t column);                     // 65
char* __stdcall GetColumnText(ControlHandle control, int32_t column);                       // 66
uint32_t __stdcall SetColumnText(ControlHandle control, int32_t column, const char* text);  // 67
int32_t __stdcall GetColumnWidth(ControlHandle control, int32_t column);                    // 68
uint32_t __stdcall SetColumnWidth(ControlHandle control, int32_t column, int32_t width);    // 69
int32_t __stdcall GetColumnImage(ControlHandle control, int32_t column);                    // 70
uint32_t __stdcall SetColumnImage(ControlHandle control, int32_t column, int32_t index);    // 71
uint32_t __stdcall GetColumnCount(ControlHandle control);                                   // 72
ByteArray __stdcall MakeRowBuffer(ControlHandle control, Ex_Opt flag);                      // 73
uint32_t __stdcall GetRowCount(ControlHandle control);                                      // 74
uint32_t __stdcall InsertRow(ControlHandle control, Ex_Opt position, const char* text, Ex_Opt image,
                             uint32_t value, int32_t indent, Ex_Opt color,
                             uint32_t repaintNow);                 // 75
uint32_t __stdcall DeleteRow(ControlHandle control, int32_t row);  // 76
uint32_t __stdcall DeleteAllRows(ControlHandle control);           // 77
uint32_t __stdcall SetCellText(ControlHandle control, int32_t row, Ex_Opt column, const char* text,
                               Ex_Opt repaint);                                     // 78
char* __stdcall GetCellText(ControlHandle control, int32_t row, Ex_Opt column);     // 79
uint32_t __stdcall SetRowData(ControlHandle control, int32_t row, uint32_t value);  // 80
uint32_t __stdcall GetRowData(ControlHandle control, int32_t row);                  // 81
uint32_t __stdcall SetRowTextColor(ControlHandle control, int32_t row, ARGB color,
                                   Ex_Opt repaint);                     // 82
int32_t __stdcall SetSelectedIndex(ControlHandle control, Ex_Opt row);  // 83
int32_t __stdcall FindRowByText(ControlHandle control, const char* text, Ex_Opt start, Ex_Opt whole,
                                Ex_Opt column);                                        // 84
int32_t __stdcall FindRowByData(ControlHandle control, Ex_Opt start, uint32_t value);  // 85
uint32_t __stdcall EnsureRowVisible(ControlHandle control, int32_t row);               // 86
uint32_t __stdcall SetCellImage(ControlHandle control, int32_t row, int32_t column, int32_t index,
                                Ex_Opt repaint);                                     // 87
int32_t __stdcall GetCellImage(ControlHandle control, int32_t row, int32_t column);  // 88
uint32_t __stdcall SetSingleSelect(ControlHandle control, Ex_Opt flag);              // 89
uint32_t __stdcall SelectRow(ControlHandle control, int32_t row);                    // 90
// The selected row numbers, as 32-bit integers in selection order.
ByteArray __stdcall GetSelectedRows(ControlHandle control);                                // 91
uint32_t __stdcall UnselectRow(ControlHandle control, int32_t row);                        // 92
uint32_t __stdcall GetSelectedCount(ControlHandle control);                                // 93
uint32_t __stdcall IsRowSelected(ControlHandle control, int32_t row);                      // 94
uint32_t __stdcall SetHoverSelect(ControlHandle control, Ex_Opt flag);                     // 95
uint32_t __stdcall GetRowChecked(ControlHandle control, int32_t row);                      // 96
uint32_t __stdcall SetRowChecked(ControlHandle control, int32_t row, uint32_t flag);       // 97
SubroutinePtr __stdcall SetClickEvent(ControlHandle control, SubroutinePtr handler);       // 98
SubroutinePtr __stdcall SetRightClickEvent(ControlHandle control, SubroutinePtr handler);  // 99
SubroutinePtr __stdcall SetSelChangeEvent(ControlHandle control, SubroutinePtr handler);   // 100
SubroutinePtr __stdcall SetCheckEvent(ControlHandle control, SubroutinePtr handler);       // 101
uint32_t __stdcall FireEvent(ControlHandle control, SubroutinePtr handler, uint32_t row, uint32_t a,
                             uint32_t b);                              // 102
uint32_t __stdcall RepaintRows(ControlHandle control, int32_t first);  // 103
uint32_t __stdcall RepaintRow(ControlHandle control, int32_t row);     // 104
uint32_t __stdcall IsValidCell(ControlHandle control, int32_t row, uint32_t checkRow,
                               int32_t column, uint32_t checkColumn);                       // 105
uint32_t __stdcall FindInSelection(ControlHandle control, int32_t row, int32_t* position);  // 106
#ifdef EX_OLDER_FORM
// The older list's scroll-bar synchronisation (slot 41): in report mode, the
// horizontal bar is shown when the content is wider than the view and ranged
// to the difference, else hidden and set back to 0; the vertical bar the same
// way with the heights, in every mode. Called on another thread than the
// window's, it posts EXM_SYNCSCROLLBARS and the window's thread runs it.
uint32_t __stdcall SyncScrollBarsLegacy(ControlHandle control);
#endif
}  // namespace Ex_List

// Named optional arguments of Ex_List::Create, in its order.
struct Ex_ListArgs {
  Ex_Arg<uint32_t> mode{};          // EX_LIST_REPORT
  Ex_Arg<int32_t> iconGap{};        // replaced: 6 in icon mode, else 4
  Ex_Arg<uint32_t> headerHidden{};  // 0; always 1 in icon and list mode
  Ex_Arg<uint32_t> grid{};          // 3 in report mode, else 0
  Ex_Arg<uint32_t> singleSelect{};  // 1
  Ex_Arg<uint32_t> ignored{};
  Ex_Arg<uint32_t> checkBoxes{};  // report mode only
  Ex_Arg<ARGB> textColor{};       // black at alpha 210
  Ex_Arg<ARGB> hoverTextColor{};
  Ex_Arg<ARGB> selectedTextColor{};
  Ex_Arg<ARGB> hoverFill{};
  Ex_Arg<ARGB> selectedFill{};
  Ex_Arg<ARGB> backColor{};  // white at alpha 210
  Ex_Arg<ARGB> headerTextColor{};
  Ex_Arg<const char*> fontName{};
  Ex_Arg<int32_t> fontSize{};  // 12 when another font argument is given
  Ex_Arg<int32_t> fontStyle{};
  Ex_Arg<uint32_t> border{};   // black at alpha 80
  Ex_Arg<uint32_t> visible{};  // 1
};

inline uint32_t Ex_CreateList(ControlHandle control, uintptr_t parent, Ex_Bounds bounds,
                              const Ex_ListArgs& a) {
  return Ex_List::Create(control, parent, bounds.x, bounds.y, bounds.width, bounds.height, a.mode,
                         a.iconGap, a.headerHidden, a.grid, a.singleSelect, a.ignored, a.checkBoxes,
                         a.textColor, a.hoverTextColor, a.selectedTextColor, a.hoverFill,
                         a.selectedFill, a.backColor, a.headerTextColor, a.fontName, a.fontSize,
                         a.fontStyle, a.border, a.visible);
}

// Named optional arguments of Ex_List::SetImageLists: what is not given stays.
struct Ex_ListImagesArgs {
  Ex_Arg<uintptr_t> first{};  // stored only
  Ex_Arg<HIMAGELIST> header{};
  Ex_Arg<HIMAGELIST> rows{};
};
inline uint32_t Ex_SetListImageLists(ControlHandle control, const Ex_ListImagesArgs& a) {
  return Ex_List::SetImageLists(control, a.first, a.header, a.rows);
}

// Named optional arguments of Ex_List::InsertColumn.
struct Ex_ColumnArgs {
  Ex_Arg<int32_t> width{};   // the default column width
  Ex_Arg<uint32_t> align{};  // 0; the first column is always 0
  Ex_Arg<int32_t> image{};   // -1
};
inline uint32_t Ex_InsertListColumn(ControlHandle control, int32_t position, const char* text,
                                    const Ex_ColumnArgs& a = {}) {
  return Ex_List::InsertColumn(control, position, text, a.width, a.align, a.image);
}

// Named optional arguments of Ex_List::FindRowByText.
struct Ex_FindRowArgs {
  Ex_Arg<int32_t> start{};   // the first row to look at, 1
  Ex_Arg<uint32_t> whole{};  // 1: the whole cell text, 0: anywhere in it
  Ex_Arg<int32_t> column{};  // 1; -1: every column (report mode)
};
inline int32_t Ex_FindListRow(ControlHandle control, const char* text,
                              const Ex_FindRowArgs& a = {}) {
  return Ex_List::FindRowByText(control, text, a.start, a.whole, a.column);
}

// Named optional arguments of Ex_List::InsertRow.
struct Ex_RowArgs {
  Ex_Arg<int32_t> position{};  // appended when not given
  const char* text = nullptr;
  Ex_Arg<int32_t> image{};  // -1
  uint32_t value = 0;
  int32_t indent = 0;
  Ex_Arg<ARGB> color{};  // the list's text colour
  uint32_t repaintNow = 1;
};

inline uint32_t Ex_InsertListRow(ControlHandle control, const Ex_RowArgs& a) {
  return Ex_List::InsertRow(control, a.position, a.text, a.image, a.value, a.indent, a.color,
                            a.repaintNow);
}
