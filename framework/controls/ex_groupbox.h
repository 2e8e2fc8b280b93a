// Ex_GroupBox: a captioned frame. A one-pixel border (rounded or square) that
// starts halfway down the caption, an optional background, and the caption
// written into a gap of the border near the top edge, aligned left, centred
// or right. Not focusable; other controls are placed over it.
#pragma once

#include "ex_args.h"
#include "ex_control.h"

struct Ex_GroupBoxFields {
  Ex_ControlFields base;   // 0..28
  ByteArray caption;       // 29 UTF-16 followed by a NUL
  uint32_t align;          // 30 0 left, 1 centred, other right
  GpFont* font;            // 31
  ARGB textColor;          // 32
  GpStringFormat* format;  // 33 owned
  uint32_t effect;         // 34
  ARGB effectColor;        // 35
  ARGB backColor;          // 36 0 = no background
  ARGB borderColor;        // 37
  uint32_t rounded;        // 38 corner diameter 6 when set
  int32_t captionWidth;    // 39 measured, rounded
  int32_t captionHeight;   // 40 measured, rounded
};
EX_PIN_CONTROL_BASE(Ex_GroupBoxFields);
EX_PIN_FIELD(Ex_GroupBoxFields, caption, 29);
EX_PIN_FIELD(Ex_GroupBoxFields, align, 30);
EX_PIN_FIELD(Ex_GroupBoxFields, font, 31);
EX_PIN_FIELD(Ex_GroupBoxFields, textColor, 32);
EX_PIN_FIELD(Ex_GroupBoxFields, format, 33);
EX_PIN_FIELD(Ex_GroupBoxFields, effect, 34);
EX_PIN_FIELD(Ex_GroupBoxFields, effectColor, 35);
EX_PIN_FIELD(Ex_GroupBoxFields, backColor, 36);
EX_PIN_FIELD(Ex_GroupBoxFields, borderColor, 37);
EX_PIN_FIELD(Ex_GroupBoxFields, rounded, 38);
EX_PIN_FIELD(Ex_GroupBoxFields, captionWidth, 39);
EX_PIN_FIELD(Ex_GroupBoxFields, captionHeight, 40);
EX_PIN_COUNT(Ex_GroupBoxFields, 41);

enum : uint32_t {
  EX_GROUPBOX_SLOT_MEASURECAPTION = Ex_ClassSlot(41),
  EX_GROUPBOX_SLOT_CREATE = Ex_ClassSlot(42),
  EX_GROUPBOX_SLOT_PAINT = Ex_ClassSlot(49),
  EX_GROUPBOX_SLOT_COUNT = Ex_ClassSlot(50),
};

const Ex_SlotTable& Ex_GroupBoxSlots();
void Ex_NewGroupBox(Ex_GroupBoxFields*& variable);

namespace Ex_GroupBox {
uint32_t __stdcall Release(ControlHandle control);  // 0
uint32_t __stdcall Clone(ControlHandle control);    // 1
uint32_t __stdcall HandleMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                                 uint32_t lParam);         // 40
uint32_t __stdcall MeasureCaption(ControlHandle control);  // 41
// caption, fontName: const char*; fontSize in whole pixels.
uint32_t __stdcall Create(ControlHandle control, uintptr_t parent, int32_t x, int32_t y,
                          int32_t width, int32_t height, const char* caption, Ex_Opt textColor,
                          Ex_Opt fontName, Ex_Opt fontSize, Ex_Opt fontStyle, uint32_t effect,
                          ARGB effectColor, uint32_t align, ARGB backColor, Ex_Opt borderColor,
                          Ex_Opt rounded, Ex_Opt visible);                   // 42
char* __stdcall SetCaption(ControlHandle control, Ex_Opt caption);           // 43
ByteArray __stdcall SetCaptionBytes(ControlHandle control, Ex_Opt caption);  // 44
uint32_t __stdcall SetTextColor(ControlHandle control, Ex_Opt color);        // 45
uint32_t __stdcall SetBackColor(ControlHandle control, Ex_Opt color);        // 46
uint32_t __stdcall SetCaptionAlign(ControlHandle control, Ex_Opt align);     // 47
uint32_t __stdcall SetBorderColor(ControlHandle control, Ex_Opt color);      // 48
uint32_t __stdcall Paint(ControlHandle control);                             // 49
}  // namespace Ex_GroupBox

namespace Ex_GroupBoxHooks {
inline uint32_t MeasureCaption(ControlHandle c) {
  return Ex_CallSlot(c, EX_GROUPBOX_SLOT_MEASURECAPTION);
}
inline uint32_t Paint(ControlHandle c) { return Ex_CallSlot(c, EX_GROUPBOX_SLOT_PAINT); }
}  // namespace Ex_GroupBoxHooks

// Named arguments of Ex_GroupBox::Create, in its order; the plain members are
// arguments without a "given" flag, 0 unless set.
struct Ex_GroupBoxArgs {
  const char* caption = nullptr;
  Ex_Arg<ARGB> textColor;  // black at alpha 210
  Ex_Arg<const char*> fontName;
  Ex_Arg<int32_t> fontSize;  // 12
  Ex_Arg<uint32_t> fontStyle;
  uint32_t effect = 0;
  ARGB effectColor = 0;
  uint32_t align = 0;        // 0 left, 1 centred, other right
  ARGB backColor = 0;        // 0 = no background
  Ex_Arg<ARGB> borderColor;  // black at alpha 80
  Ex_Arg<uint32_t> rounded;  // the frame style of the parent window's host
  Ex_Arg<uint32_t> visible;  // 1
};
inline uint32_t Ex_CreateGroupBox(ControlHandle box, uintptr_t parent, Ex_Bounds at,
                                  const Ex_GroupBoxArgs& a) {
  auto create = Ex_SlotFunction(box, EX_GROUPBOX_SLOT_CREATE, &Ex_GroupBox::Create);
  if (!create) return 0;
  return create(box, parent, at.x, at.y, at.width, at.height, a.caption, a.textColor, a.fontName,
                a.fontSize, a.fontStyle, a.effect, a.effectColor, a.align, a.backColor,
                a.borderColor, a.rounded, a.visible);
}

// The frame and caption rectangles of a group box W x H whose caption
// measures captionWidth x captionHeight.
struct Ex_GroupBoxLayout {
  Ex_RectF frame;
  Ex_RectF caption;
};
Ex_GroupBoxLayout Ex_LayoutGroupBox(float width, float height, int32_t captionWidth,
                                    int32_t captionHeight, uint32_t align);
