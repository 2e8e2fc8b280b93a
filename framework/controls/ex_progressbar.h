// Ex_ProgressBar: a horizontal (filling left to right) or vertical (filling
// bottom to top) bar showing a position between a minimum and a maximum: a
// two-colour gradient with a gloss over a shaded track, an optional
// background and a border, square or rounded. Not focusable.
#pragma once

#include "ex_args.h"
#include "ex_control.h"
#include "ex_paint.h"

struct Ex_ProgressBarFields {
  Ex_ControlFields base;  // 0..28
  int32_t position;       // 29
  int32_t minimum;        // 30
  int32_t maximum;        // 31 default 100
  uint32_t vertical;      // 32 0 horizontal, other vertical
  uint32_t reserved;      // 33 kept from its create argument
  ARGB barColor1;         // 34 left (horizontal) or bottom (vertical) end
  ARGB barColor2;         // 35 right or top end
  ARGB borderColor;       // 36
  uint32_t rounded;       // 37
  ARGB backColor;         // 38 0 = no background fill
  int32_t barLength;      // 39 pixels, from the last paint
};
EX_PIN_CONTROL_BASE(Ex_ProgressBarFields);
EX_PIN_FIELD(Ex_ProgressBarFields, position, 29);
EX_PIN_FIELD(Ex_ProgressBarFields, minimum, 30);
EX_PIN_FIELD(Ex_ProgressBarFields, maximum, 31);
EX_PIN_FIELD(Ex_ProgressBarFields, vertical, 32);
EX_PIN_FIELD(Ex_ProgressBarFields, reserved, 33);
EX_PIN_FIELD(Ex_ProgressBarFields, barColor1, 34);
EX_PIN_FIELD(Ex_ProgressBarFields, barColor2, 35);
EX_PIN_FIELD(Ex_ProgressBarFields, borderColor, 36);
EX_PIN_FIELD(Ex_ProgressBarFields, rounded, 37);
EX_PIN_FIELD(Ex_ProgressBarFields, backColor, 38);
EX_PIN_FIELD(Ex_ProgressBarFields, barLength, 39);
EX_PIN_COUNT(Ex_ProgressBarFields, 40);

enum : uint32_t {
  EX_PROGRESSBAR_SLOT_CREATE = Ex_ClassSlot(41),
  EX_PROGRESSBAR_SLOT_PAINT = Ex_ClassSlot(45),
  EX_PROGRESSBAR_SLOT_HOOKMESSAGE = Ex_ClassSlot(46),
  EX_PROGRESSBAR_SLOT_PAINTBACKGROUND = Ex_ClassSlot(47),
  EX_PROGRESSBAR_SLOT_PAINTBAR = Ex_ClassSlot(48),
  EX_PROGRESSBAR_SLOT_PREPARERECT = Ex_ClassSlot(49),
  EX_PROGRESSBAR_SLOT_COUNT = Ex_ClassSlot(50),
};

const Ex_SlotTable& Ex_ProgressBarSlots();
void Ex_NewProgressBar(Ex_ProgressBarFields*& variable);

namespace Ex_ProgressBar {
uint32_t __stdcall Release(ControlHandle control);  // 0
uint32_t __stdcall Clone(ControlHandle control);    // 1
uint32_t __stdcall HandleMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                                 uint32_t lParam);  // 40
uint32_t __stdcall Create(ControlHandle control, uintptr_t parent, int32_t x, int32_t y,
                          int32_t width, int32_t height, Ex_Opt position, Ex_Opt minimum,
                          Ex_Opt maximum, Ex_Opt vertical, Ex_Opt reserved, Ex_Opt barColor1,
                          Ex_Opt barColor2, Ex_Opt borderColor, Ex_Opt backColor, Ex_Opt rounded,
                          Ex_Opt visible);                                             // 41
uint32_t __stdcall SetBarColors(ControlHandle control, Ex_Opt color1, Ex_Opt color2);  // 42
uint32_t __stdcall SetBackColor(ControlHandle control, Ex_Opt color);                  // 43
uint32_t __stdcall SetPosition(ControlHandle control, Ex_Opt position);                // 44
uint32_t __stdcall Paint(ControlHandle control);                                       // 45
uint32_t __stdcall HookMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                               uint32_t lParam);  // 46
// Non-zero: the class drew background and track itself (no border is drawn then).
uint32_t __stdcall PaintBackground(ControlHandle control, Ex_PaintContext* context);  // 47
// Non-zero: the class drew the bar itself.
uint32_t __stdcall PaintBar(ControlHandle control, Ex_PaintContext* context,
                            Ex_RectF* bar);  // 48
// May change the control's rectangle before painting.
uint32_t __stdcall PrepareRect(ControlHandle control, Ex_PaintContext* context,
                               Ex_RectF* rect);  // 49
}  // namespace Ex_ProgressBar

// The bar's length over an inner extent of `inner` pixels: the share of the
// position between minimum and maximum, rounded half up, not clamped (a
// position past the maximum gives a longer bar). 0 when minimum and maximum
// are equal.
int32_t Ex_ProgressBarLength(float inner, int32_t position, int32_t minimum, int32_t maximum);

// Named arguments of Ex_ProgressBar::Create, in its order.
struct Ex_ProgressBarArgs {
  Ex_Arg<int32_t> position;
  Ex_Arg<int32_t> minimum;
  Ex_Arg<int32_t> maximum;  // 100
  Ex_Arg<uint32_t> vertical;
  Ex_Arg<uint32_t> reserved;
  Ex_Arg<ARGB> barColor1;    // Ex_ArgbFromColor(0xFF8800, 230)
  Ex_Arg<ARGB> barColor2;    // Ex_ArgbFromColor(0x80E000, 230)
  Ex_Arg<ARGB> borderColor;  // black at alpha 80
  Ex_Arg<ARGB> backColor;    // white at alpha 210
  Ex_Arg<uint32_t> rounded;  // the frame style of the parent window's host
  Ex_Arg<uint32_t> visible;  // 1
};
inline uint32_t Ex_CreateProgressBar(ControlHandle bar, uintptr_t parent, Ex_Bounds at,
                                     const Ex_ProgressBarArgs& a = {}) {
  auto create = Ex_SlotFunction(bar, EX_PROGRESSBAR_SLOT_CREATE, &Ex_ProgressBar::Create);
  if (!create) return 0;
  return create(bar, parent, at.x, at.y, at.width, at.height, a.position, a.minimum, a.maximum,
                a.vertical, a.reserved, a.barColor1, a.barColor2, a.borderColor, a.backColor,
                a.rounded, a.visible);
}
