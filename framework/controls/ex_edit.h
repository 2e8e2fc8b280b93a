// Ex_Edit: the single- and multi-line edit box. The text lives in its
// Ex_EditText document; the box paints the lines, the selection highlight
// and its own blinking caret (the system caret is only positioned, for the
// input method), filters typed characters by input mode, handles the editing
// keys, the mouse selection, the wheel and its two scroll bars, the CF_TEXT
// clipboard, the input method's result string and the shared context menu.
//
// SetText may be called from any thread: both directions run on the window's
// thread as control messages, and a text read comes back as a copy.
#pragma once

#include "ex_args.h"
#include "ex_control.h"

class Ex_EditText;
struct Ex_ScrollBarFields;

// Input modes.
enum : uint32_t {
  EX_EDIT_FREE = 0,
  EX_EDIT_READONLY = 1,
  EX_EDIT_PASSWORD = 2,
  EX_EDIT_INTEGER = 3,  // digits and "-"
  EX_EDIT_DECIMAL = 4,  // "-", ".", "/" and digits, one "." at most
};
// Control messages of the box: set the text (wParam text, lParam 1 = caret
// at the end) and get a copy of it (the caller frees it with Ex_FreeText).
enum : uint32_t { EX_EDIT_MSG_SETTEXT = 12, EX_EDIT_MSG_GETTEXT = 13 };

struct Ex_EditFields {
  Ex_ControlFields base;      // 0..28
  Ex_EditText* document;      // 29 owned
  GpStringFormat* format;     // 30 owned
  Ex_RectF* textRect;         // 31 owned, control coordinates
  Ex_RectF* view;             // 32 owned: the text rectangle less the bars
  GpFont* font;               // 33
  uint32_t reserved34;        // 34
  ARGB textColor;             // 35
  ARGB backColor;             // 36
  ARGB borderColor;           // 37
  ARGB borderCopy;            // 38
  uint32_t mode;              // 39
  char* mask;                 // 40 owned
  uint32_t multiLine;         // 41
  uint32_t reserved42;        // 42
  uint32_t barStyle;          // 43 bit 0 horizontal, bit 1 vertical; 2 alone wraps
  uint32_t rounded;           // 44
  int32_t firstLine;          // 45
  int32_t lastLine;           // 46
  int32_t offsetY;            // 47 0 or negative
  int32_t offsetX;            // 48 0 or negative
  int32_t anchorLine;         // 49
  int32_t caretLine;          // 50
  int32_t anchorColumn;       // 51
  int32_t caretColumn;        // 52
  Ex_ScrollBarFields* hBar;   // 53
  Ex_ScrollBarFields* vBar;   // 54
  Ex_RectF* prevCaret;        // 55 owned
  Ex_RectF* caret;            // 56 owned, control coordinates
  int32_t blink;              // 57
  HIMC savedContext;          // 58
  uint32_t doubleClicked;     // 59
  uint32_t doubleClickTick;   // 60
  SubroutinePtr changeEvent;  // 61
  uint32_t tabsMeasure;       // 62 1 when a tab measures wider than nothing
  uint32_t reserved63;        // 63
  uint32_t reserved64;        // 64
};
EX_PIN_CONTROL_BASE(Ex_EditFields);
EX_PIN_FIELD(Ex_EditFields, document, 29);
EX_PIN_FIELD(Ex_EditFields, view, 32);
EX_PIN_FIELD(Ex_EditFields, mode, 39);
EX_PIN_FIELD(Ex_EditFields, multiLine, 41);
EX_PIN_FIELD(Ex_EditFields, barStyle, 43);
EX_PIN_FIELD(Ex_EditFields, offsetY, 47);
EX_PIN_FIELD(Ex_EditFields, offsetX, 48);
EX_PIN_FIELD(Ex_EditFields, anchorLine, 49);
EX_PIN_FIELD(Ex_EditFields, caretLine, 50);
EX_PIN_FIELD(Ex_EditFields, anchorColumn, 51);
EX_PIN_FIELD(Ex_EditFields, caretColumn, 52);
EX_PIN_FIELD(Ex_EditFields, hBar, 53);
EX_PIN_FIELD(Ex_EditFields, vBar, 54);
EX_PIN_FIELD(Ex_EditFields, caret, 56);
EX_PIN_FIELD(Ex_EditFields, changeEvent, 61);
EX_PIN_COUNT(Ex_EditFields, 65);

const Ex_SlotTable& Ex_EditSlots();
void Ex_NewEdit(Ex_EditFields*& variable);

namespace Ex_Edit {
uint32_t __stdcall Release(ControlHandle box);  // 0
uint32_t __stdcall Clone(ControlHandle box);    // 1
uint32_t __stdcall HandleMessage(ControlHandle box, uint32_t message, uint32_t wParam,
                                 uint32_t lParam);               // 40
uint32_t __stdcall ScrollToY(ControlHandle box, int32_t value);  // 41
uint32_t __stdcall ScrollToX(ControlHandle box, int32_t value);  // 42
uint32_t __stdcall Paint(ControlHandle box, uint32_t measure);   // 43
uint32_t __stdcall HandleKey(ControlHandle box, uint32_t key, uint32_t lParam,
                             uint32_t command);                                      // 50
uint32_t __stdcall InsertText(ControlHandle box, const char* text);                  // 51
uint32_t __stdcall DeleteSelection(ControlHandle box, uint32_t quiet);               // 52
uint32_t __stdcall UpdateCaret(ControlHandle box, uint32_t show, uint32_t restart);  // 53
char* __stdcall GetSelectedText(ControlHandle box);                                  // 54
// text, fontName: code-page texts; mask: code-page text (default "*").
uint32_t __stdcall Create(ControlHandle box, uintptr_t parent, int32_t x, int32_t y, int32_t width,
                          int32_t height, Ex_Opt text, Ex_Opt textColor, Ex_Opt backColor,
                          Ex_Opt fontName, Ex_Opt fontSize, Ex_Opt fontStyle, Ex_Opt ignored,
                          Ex_Opt multiLine, Ex_Opt mode, Ex_Opt mask, Ex_Opt barStyle,
                          Ex_Opt borderColor, Ex_Opt visible);  // 56
// Set: the text (code page) with the caret at its end when asked; returns a
// copy of it. Get (text not given): a copy of the box's text, "" when the box
// or its window is gone. Either way the caller frees the result.
char* __stdcall SetText(ControlHandle box, Ex_Opt text, uint32_t caretAtEnd);  // 57
uint32_t __stdcall SetTextColor(ControlHandle box, ARGB color);                // 61
uint32_t __stdcall SetBackColor(ControlHandle box, Ex_Opt color);              // 62
uint32_t __stdcall SetInputMode(ControlHandle box, Ex_Opt mode);               // 63
uint32_t __stdcall HookMessage(ControlHandle box, uint32_t message, uint32_t wParam,
                               uint32_t lParam);                              // 68: -1
uint32_t __stdcall SetChangeEvent(ControlHandle box, SubroutinePtr handler);  // 69
uint32_t __stdcall FireChangeEvent(ControlHandle box);                        // 71
}  // namespace Ex_Edit

// Named optional arguments of Ex_Edit::Create, in its order.
struct Ex_EditArgs {
  Ex_Arg<const char*> text{};
  Ex_Arg<ARGB> textColor{};  // black, alpha 230
  Ex_Arg<ARGB> backColor{};  // white, alpha 160
  Ex_Arg<const char*> fontName{};
  Ex_Arg<int32_t> fontSize{};  // 12 when a font is made
  Ex_Arg<int32_t> fontStyle{};
  Ex_Arg<uint32_t> ignored{};
  Ex_Arg<uint32_t> multiLine{};
  Ex_Arg<uint32_t> mode{};
  Ex_Arg<const char*> mask{};   // "*"
  Ex_Arg<uint32_t> barStyle{};  // 3 for a multi-line box; 0 for a single-line one
  Ex_Arg<ARGB> borderColor{};   // black, alpha 80
  Ex_Arg<uint32_t> visible{};   // 1
};

inline uint32_t Ex_CreateEdit(ControlHandle box, uintptr_t parent, Ex_Bounds bounds,
                              const Ex_EditArgs& a = {}) {
  return Ex_Edit::Create(box, parent, bounds.x, bounds.y, bounds.width, bounds.height, a.text,
                         a.textColor, a.backColor, a.fontName, a.fontSize, a.fontStyle, a.ignored,
                         a.multiLine, a.mode, a.mask, a.barStyle, a.borderColor, a.visible);
}
