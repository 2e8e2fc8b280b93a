// Ex_ButtonBase: the base of the push, option and radio buttons. It keeps a
// visual state (normal, hover, pressed, focused), a UTF-16 caption whose '&'
// marks an access key, a font and an optional icon, and paints a default face
// from per-state colour tables over the window's background colour. Classes
// change the face through the hooks PaintBackground, PaintContent and
// HookMessage (see Ex_ButtonHooks).
#pragma once

#include "ex_args.h"
#include "ex_control.h"

struct Ex_PaintContext;

struct Ex_ButtonBaseFields {
  Ex_ControlFields base;   // 0..28
  int32_t state;           // 29 EX_BUTTON_*
  ByteArray caption;       // 30 UTF-16 followed by a NUL
  GpFont* font;            // 31
  uint32_t effect;         // 32 caption effect for Ex_DrawString
  ARGB textColor;          // 33
  uint32_t rounded;        // 34
  GpStringFormat* format;  // 35 owned
  ARGB effectColor;        // 36
  uint32_t autoContrast;   // 37
  ByteArray icon;          // 38 picture bytes; empty = no icon
  uint32_t iconAlign;      // 39 placement case of Ex_LayoutIconText
  int32_t iconOffsetX;     // 40
  int32_t iconOffsetY;     // 41
  int32_t iconGap;         // 42
};
EX_PIN_CONTROL_BASE(Ex_ButtonBaseFields);
EX_PIN_FIELD(Ex_ButtonBaseFields, state, 29);
EX_PIN_FIELD(Ex_ButtonBaseFields, caption, 30);
EX_PIN_FIELD(Ex_ButtonBaseFields, font, 31);
EX_PIN_FIELD(Ex_ButtonBaseFields, effect, 32);
EX_PIN_FIELD(Ex_ButtonBaseFields, textColor, 33);
EX_PIN_FIELD(Ex_ButtonBaseFields, rounded, 34);
EX_PIN_FIELD(Ex_ButtonBaseFields, format, 35);
EX_PIN_FIELD(Ex_ButtonBaseFields, effectColor, 36);
EX_PIN_FIELD(Ex_ButtonBaseFields, autoContrast, 37);
EX_PIN_FIELD(Ex_ButtonBaseFields, icon, 38);
EX_PIN_FIELD(Ex_ButtonBaseFields, iconAlign, 39);
EX_PIN_FIELD(Ex_ButtonBaseFields, iconOffsetX, 40);
EX_PIN_FIELD(Ex_ButtonBaseFields, iconOffsetY, 41);
EX_PIN_FIELD(Ex_ButtonBaseFields, iconGap, 42);
EX_PIN_COUNT(Ex_ButtonBaseFields, 43);

// Button states (field 29); -1 paints an inactive look.
enum : int32_t {
  EX_BUTTON_INACTIVE = -1,
  EX_BUTTON_NORMAL = 0,
  EX_BUTTON_HOVER = 1,
  EX_BUTTON_PRESSED = 2,
  EX_BUTTON_FOCUSED = 3,
};

enum : uint32_t {
  EX_BUTTON_SLOT_CREATE = Ex_ClassSlot(41),
  EX_BUTTON_SLOT_RELEASEFONT = Ex_ClassSlot(59),
  EX_BUTTON_SLOT_PAINT = Ex_ClassSlot(60),
  EX_BUTTON_SLOT_PAINTBACKGROUND = Ex_ClassSlot(61),
  EX_BUTTON_SLOT_PAINTCONTENT = Ex_ClassSlot(62),
  EX_BUTTON_SLOT_HOOKMESSAGE = Ex_ClassSlot(63),
  EX_BUTTON_SLOT_COUNT = Ex_ClassSlot(64),
};

// Slots 0..63 of the button base (hooks as Ex_Button's), for derived classes.
const Ex_SlotTable& Ex_ButtonBaseSlots();

namespace Ex_ButtonBase {
uint32_t __stdcall Release(ControlHandle control);  // 0: base blocks, caption and icon
uint32_t __stdcall HandleMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                                 uint32_t lParam);  // 40
// caption, fontName: const char*; fontSize in whole pixels; rounded defaults
// to the frame style of the parent window's host (0 without host).
uint32_t __stdcall Create(ControlHandle control, uintptr_t parent, int32_t x, int32_t y,
                          int32_t width, int32_t height, Ex_Opt caption, Ex_Opt textColor,
                          Ex_Opt fontName, Ex_Opt fontSize, Ex_Opt fontStyle, Ex_Opt effect,
                          Ex_Opt effectColor, Ex_Opt rounded, Ex_Opt visible);  // 41
// Returns the caption as a new code-page text.
char* __stdcall SetCaption(ControlHandle control, Ex_Opt caption);  // 42
// Returns a copy of the UTF-16 caption with its NUL.
ByteArray __stdcall SetCaptionBytes(ControlHandle control, Ex_Opt caption);  // 43
uint32_t __stdcall SetTextColor(ControlHandle control, Ex_Opt color);        // 44
uint32_t __stdcall SetTextEffect(ControlHandle control, Ex_Opt effect);      // 45
char* __stdcall SetFontName(ControlHandle control, Ex_Opt face);             // 46
uint32_t __stdcall SetFontStyle(ControlHandle control, Ex_Opt style);        // 47
uint32_t __stdcall SetFontSize(ControlHandle control, Ex_Opt size);          // 48
uint32_t __stdcall SetFont(ControlHandle control, Ex_Opt font);              // 49
uint32_t __stdcall SetFormatHandle(ControlHandle control, Ex_Opt format);    // 50
uint32_t __stdcall SetEffectColor(ControlHandle control, Ex_Opt color);      // 51
uint32_t __stdcall SetRounded(ControlHandle control, Ex_Opt rounded);        // 52
uint32_t __stdcall SetAutoContrast(ControlHandle control, Ex_Opt on);        // 53
ByteArray __stdcall SetIcon(ControlHandle control, Ex_Opt bytes);            // 54
uint32_t __stdcall SetIconAlign(ControlHandle control, Ex_Opt align);        // 55
uint32_t __stdcall SetIconOffsetX(ControlHandle control, Ex_Opt offset);     // 56
uint32_t __stdcall SetIconOffsetY(ControlHandle control, Ex_Opt offset);     // 57
uint32_t __stdcall SetIconGap(ControlHandle control, Ex_Opt gap);            // 58
uint32_t __stdcall ReleaseFont(ControlHandle control);                       // 59
uint32_t __stdcall Paint(ControlHandle control, Ex_Opt state, Ex_Opt full);  // 60
uint32_t __stdcall PaintContent(ControlHandle control, Ex_PaintContext* context, int32_t state,
                                Ex_RectF* textRect, Ex_RectF* iconRect);  // 62
}  // namespace Ex_ButtonBase

// The hooks, called through the object's slot table so that the class's own
// hook runs.
namespace Ex_ButtonHooks {
inline uint32_t ReleaseFont(ControlHandle c) { return Ex_CallSlot(c, EX_BUTTON_SLOT_RELEASEFONT); }
// Paints in the state (the current one when not given); full: the whole face (1).
inline uint32_t Paint(ControlHandle c, Ex_Opt state = EX_NONE, Ex_Opt full = EX_NONE) {
  return Ex_CallSlot(c, EX_BUTTON_SLOT_PAINT, state, full);
}
// Non-zero: the class painted the background itself, no default face.
inline uint32_t PaintBackground(ControlHandle c, Ex_PaintContext* context, int32_t state) {
  return Ex_CallSlot(c, EX_BUTTON_SLOT_PAINTBACKGROUND, context, state);
}
// Non-zero: the class drew the focus cue itself.
inline uint32_t PaintContent(ControlHandle c, Ex_PaintContext* context, int32_t state,
                             Ex_RectF* textRect, Ex_RectF* iconRect) {
  return Ex_CallSlot(c, EX_BUTTON_SLOT_PAINTCONTENT, context, state, textRect, iconRect);
}
// EX_UNHANDLED: the button base handles the message.
inline uint32_t HookMessage(ControlHandle c, uint32_t message, uint32_t wParam, uint32_t lParam) {
  return Ex_CallSlot(c, EX_BUTTON_SLOT_HOOKMESSAGE, message, wParam, lParam);
}
}  // namespace Ex_ButtonHooks

// Slot 1 helper of the button classes: a copy of the control's first `size`
// bytes (a class whose fields begin with Ex_ButtonBaseFields) with the base's
// blocks, the caption and the icon copied deeply.
uint32_t Ex_CloneButtonObject(ControlHandle control, size_t size);

// Sends EXM_SETHOTKEY with the character after the first '&' of the
// code-page caption (0 removes the entry); 1 when the host stored it.
uint32_t Ex_RegisterAccessKey(ControlHandle control, const char* caption);

// Named arguments of Ex_ButtonBase::Create, in its order; not given unless set.
struct Ex_ButtonArgs {
  Ex_Arg<const char*> caption;
  Ex_Arg<ARGB> textColor;  // black at alpha 210
  Ex_Arg<const char*> fontName;
  Ex_Arg<int32_t> fontSize;  // 12
  Ex_Arg<uint32_t> fontStyle;
  Ex_Arg<uint32_t> effect;
  Ex_Arg<ARGB> effectColor;
  Ex_Arg<uint32_t> rounded;  // the frame style of the parent window's host
  Ex_Arg<uint32_t> visible;  // 1
};

// Creates a push, option or radio button through its class's creation slot:
// Ex_CreateButton(button, window, {x, y, w, h}, {.caption = "...", .fontSize = 14}).
inline uint32_t Ex_CreateButton(ControlHandle button, uintptr_t parent, Ex_Bounds at,
                                const Ex_ButtonArgs& a) {
  auto create = Ex_SlotFunction(button, EX_BUTTON_SLOT_CREATE, &Ex_ButtonBase::Create);
  if (!create) return 0;
  return create(button, parent, at.x, at.y, at.width, at.height, a.caption, a.textColor, a.fontName,
                a.fontSize, a.fontStyle, a.effect, a.effectColor, a.rounded, a.visible);
}
