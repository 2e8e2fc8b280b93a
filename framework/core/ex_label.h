// Ex_Label: the framework's text control: one UTF-16 text with a font,
// colour, alignment, optional word wrap, gradient background, border, glow or
// halo, automatic contrast against the window background, and text changes
// that can be shown as a transition. Base of the link label (hooks 65 to 67).
#pragma once

#include "ex_args.h"
#include "ex_control.h"

struct Ex_PaintContext;

struct Ex_LabelFields {
  Ex_ControlFields base;       // 0..28
  GpFont* font;                // 29 the default font unless the creator asked for one
  ByteArray text;              // 30 UTF-16 followed by a NUL
  ARGB textColor;              // 31
  int32_t gradientMode;        // 32 -1 = no background fill
  ARGB backColor;              // 33
  ARGB backColor2;             // 34
  uint32_t wrap;               // 35
  uint32_t valign;             // 36 0 top, 1 centre, 2 bottom
  uint32_t effect;             // 37 text effect for Ex_DrawString
  uint32_t borderStyle;        // 38 Ex_DrawBorder style
  uint32_t autoContrast;       // 39
  ARGB effectColor;            // 40 0 = Ex_DrawString's default
  GpStringFormat* format;      // 41 owned
  int32_t textWidth;           // 42 measured, rounded
  int32_t textHeight;          // 43 measured, rounded
  uint32_t pendingTransition;  // 44
  uint32_t pendingInterval;    // 45
  uint32_t pendingFrames;      // 46
};
EX_PIN_CONTROL_BASE(Ex_LabelFields);
EX_PIN_FIELD(Ex_LabelFields, font, 29);
EX_PIN_FIELD(Ex_LabelFields, text, 30);
EX_PIN_FIELD(Ex_LabelFields, textColor, 31);
EX_PIN_FIELD(Ex_LabelFields, gradientMode, 32);
EX_PIN_FIELD(Ex_LabelFields, backColor, 33);
EX_PIN_FIELD(Ex_LabelFields, backColor2, 34);
EX_PIN_FIELD(Ex_LabelFields, wrap, 35);
EX_PIN_FIELD(Ex_LabelFields, valign, 36);
EX_PIN_FIELD(Ex_LabelFields, effect, 37);
EX_PIN_FIELD(Ex_LabelFields, borderStyle, 38);
EX_PIN_FIELD(Ex_LabelFields, autoContrast, 39);
EX_PIN_FIELD(Ex_LabelFields, effectColor, 40);
EX_PIN_FIELD(Ex_LabelFields, format, 41);
EX_PIN_FIELD(Ex_LabelFields, textWidth, 42);
EX_PIN_FIELD(Ex_LabelFields, textHeight, 43);
EX_PIN_FIELD(Ex_LabelFields, pendingTransition, 44);
EX_PIN_FIELD(Ex_LabelFields, pendingInterval, 45);
EX_PIN_FIELD(Ex_LabelFields, pendingFrames, 46);
EX_PIN_COUNT(Ex_LabelFields, 47);

// Hook slots that derived classes override.
enum : uint32_t {
  EX_LABEL_SLOT_MEASURE = Ex_ClassSlot(41),
  EX_LABEL_SLOT_CREATE = Ex_ClassSlot(42),
  EX_LABEL_SLOT_RELEASEFONT = Ex_ClassSlot(63),
  EX_LABEL_SLOT_PAINT = Ex_ClassSlot(64),
  EX_LABEL_SLOT_PREPARETEXTRECT = Ex_ClassSlot(65),
  EX_LABEL_SLOT_HOOKMESSAGE = Ex_ClassSlot(66),
  EX_LABEL_SLOT_INITSTYLE = Ex_ClassSlot(67),
  EX_LABEL_SLOT_COUNT = Ex_ClassSlot(68),
};

const Ex_SlotTable& Ex_LabelSlots();
// Construction: a zeroed label object in the variable.
void Ex_NewLabel(Ex_LabelFields*& variable);

namespace Ex_Label {
uint32_t __stdcall Release(ControlHandle control);  // 0
uint32_t __stdcall Clone(ControlHandle control);    // 1
uint32_t __stdcall HandleMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                                 uint32_t lParam);      // 40
uint32_t __stdcall MeasureText(ControlHandle control);  // 41
// parent: host window or parent control. text, fontName: const char*; fontSize
// in whole pixels. Not given counts as 0, except text colour (black alpha
// 210), font size (12) and visible (1).
uint32_t __stdcall Create(ControlHandle control, uintptr_t parent, int32_t x, int32_t y,
                          int32_t width, int32_t height, Ex_Opt text, Ex_Opt textColor,
                          Ex_Opt gradientMode, Ex_Opt backColor, Ex_Opt backColor2, Ex_Opt wrap,
                          Ex_Opt autoContrast, Ex_Opt fontName, Ex_Opt fontSize, Ex_Opt fontStyle,
                          Ex_Opt align, Ex_Opt trimming, Ex_Opt effect, Ex_Opt effectColor,
                          Ex_Opt borderStyle, Ex_Opt visible);  // 42
// Returns the current text as a new code-page text (Ex_FreeText).
char* __stdcall SetText(ControlHandle control, const char* text, Ex_Opt effect, Ex_Opt frames,
                        Ex_Opt interval);  // 43
// Returns a copy of the current UTF-16 text with its NUL (Ex_FreeBytes).
ByteArray __stdcall SetTextBytes(ControlHandle control, ByteArray text, Ex_Opt effect,
                                 Ex_Opt frames, Ex_Opt interval);        // 44
uint32_t __stdcall SetTextColor(ControlHandle control, Ex_Opt color);    // 45
uint32_t __stdcall SetEffectColor(ControlHandle control, Ex_Opt color);  // 46
uint32_t __stdcall SetBackColor(ControlHandle control, Ex_Opt color);    // 47
uint32_t __stdcall SetBackColor2(ControlHandle control, Ex_Opt color);   // 48
uint32_t __stdcall SetGradientMode(ControlHandle control, Ex_Opt mode);  // 49
// Returns the face name as a new text.
char* __stdcall SetFontName(ControlHandle control, Ex_Opt face);            // 50
uint32_t __stdcall SetFontStyle(ControlHandle control, Ex_Opt style);       // 51
uint32_t __stdcall SetFontSize(ControlHandle control, Ex_Opt size);         // 52
uint32_t __stdcall SetTrimming(ControlHandle control, Ex_Opt trimming);     // 53
uint32_t __stdcall SetFormatFlags(ControlHandle control, Ex_Opt flags);     // 54
uint32_t __stdcall SetFont(ControlHandle control, Ex_Opt font);             // 55
uint32_t __stdcall SetFormatHandle(ControlHandle control, Ex_Opt format);   // 56
uint32_t __stdcall SetAlign(ControlHandle control, Ex_Opt align);           // 57
uint32_t __stdcall SetWordWrap(ControlHandle control, Ex_Opt wrap);         // 58
uint32_t __stdcall SetVAlign(ControlHandle control, Ex_Opt valign);         // 59
uint32_t __stdcall SetTextEffect(ControlHandle control, Ex_Opt effect);     // 60
uint32_t __stdcall SetBorderStyle(ControlHandle control, Ex_Opt style);     // 61
uint32_t __stdcall SetAutoContrast(ControlHandle control, Ex_Opt on);       // 62
uint32_t __stdcall ReleaseFont(ControlHandle control);                      // 63
uint32_t __stdcall Paint(ControlHandle control);                            // 64
uint32_t __stdcall PrepareTextRect(ControlHandle control, Ex_RectF* rect);  // 65
uint32_t __stdcall HookMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                               uint32_t lParam);      // 66
uint32_t __stdcall InitStyle(ControlHandle control);  // 67
}  // namespace Ex_Label

// The hooks, called through the object's slot table so that a derived class's
// own hook runs.
namespace Ex_LabelHooks {
inline uint32_t Measure(ControlHandle c) { return Ex_CallSlot(c, EX_LABEL_SLOT_MEASURE); }
inline uint32_t ReleaseFont(ControlHandle c) { return Ex_CallSlot(c, EX_LABEL_SLOT_RELEASEFONT); }
inline uint32_t Paint(ControlHandle c) { return Ex_CallSlot(c, EX_LABEL_SLOT_PAINT); }
inline uint32_t PrepareTextRect(ControlHandle c, Ex_RectF* rect) {
  return Ex_CallSlot(c, EX_LABEL_SLOT_PREPARETEXTRECT, rect);
}
inline uint32_t HookMessage(ControlHandle c, uint32_t message, uint32_t wParam, uint32_t lParam) {
  return Ex_CallSlot(c, EX_LABEL_SLOT_HOOKMESSAGE, message, wParam, lParam);
}
inline uint32_t InitStyle(ControlHandle c) { return Ex_CallSlot(c, EX_LABEL_SLOT_INITSTYLE); }
}  // namespace Ex_LabelHooks

// Named arguments of Ex_Label::Create, in its order; not given unless set.
struct Ex_LabelArgs {
  Ex_Arg<const char*> text;
  Ex_Arg<ARGB> textColor;  // black at alpha 210
  Ex_Arg<int32_t> gradientMode;
  Ex_Arg<ARGB> backColor;
  Ex_Arg<ARGB> backColor2;
  Ex_Arg<uint32_t> wrap;
  Ex_Arg<uint32_t> autoContrast;
  Ex_Arg<const char*> fontName;
  Ex_Arg<int32_t> fontSize;  // 12
  Ex_Arg<uint32_t> fontStyle;
  Ex_Arg<uint32_t> align;
  Ex_Arg<uint32_t> trimming;
  Ex_Arg<uint32_t> effect;
  Ex_Arg<ARGB> effectColor;
  Ex_Arg<uint32_t> borderStyle;
  Ex_Arg<uint32_t> visible;  // 1
};

// Ex_CreateLabel(label, window, {x, y, w, h}, {.text = "...", .fontSize = 22}).
inline uint32_t Ex_CreateLabel(ControlHandle label, uintptr_t parent, Ex_Bounds at,
                               const Ex_LabelArgs& a) {
  auto create = Ex_SlotFunction(label, EX_LABEL_SLOT_CREATE, &Ex_Label::Create);
  if (!create) return 0;
  return create(label, parent, at.x, at.y, at.width, at.height, a.text, a.textColor, a.gradientMode,
                a.backColor, a.backColor2, a.wrap, a.autoContrast, a.fontName, a.fontSize,
                a.fontStyle, a.align, a.trimming, a.effect, a.effectColor, a.borderStyle,
                a.visible);
}

// Named arguments of a text change: the transition that shows it (none
// unless an effect is given; 5 frames of 60 ms by default).
struct Ex_TextChangeArgs {
  Ex_Arg<uint32_t> effect;
  Ex_Arg<uint32_t> frames;
  Ex_Arg<uint32_t> interval;
};

// Ex_Label::SetText with named transition arguments; returns the current text
// as a new code-page text (Ex_FreeText).
inline char* Ex_SetLabelText(ControlHandle label, const char* text,
                             const Ex_TextChangeArgs& a = {}) {
  return Ex_Label::SetText(label, text, a.effect, a.frames, a.interval);
}
// Ex_Label::SetTextBytes likewise; returns a copy of the UTF-16 text (Ex_FreeBytes).
inline ByteArray Ex_SetLabelTextBytes(ControlHandle label, ByteArray text,
                                      const Ex_TextChangeArgs& a = {}) {
  return Ex_Label::SetTextBytes(label, text, a.effect, a.frames, a.interval);
}
