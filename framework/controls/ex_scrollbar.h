// Ex_ScrollBar: a thin (10-pixel) horizontal or vertical bar with two arrows,
// a track and a thumb. Holding an arrow steps the value by the line step every
// 100 ms; dragging the thumb sets the value from the pointer, either at every
// change or once at the release. With fade on, a bar the pointer is not over
// shows only a faint thumb. The owner hears of changes through one change
// event, called with (parent, value), or (value) for a bar without a parent.
//
// The bar is never focusable: pressing it (it takes the press and the capture
// through EXM_PRESSQUERY) leaves the keyboard focus with its owner, so an edit
// box keeps its caret and selection while its bar is used.
#pragma once

#include "ex_args.h"
#include "ex_control.h"

struct Ex_ScrollBarFields {
  Ex_ControlFields base;      // 0..28
  int32_t minimum;            // 29
  int32_t maximum;            // 30
  int32_t pageStep;           // 31 kept for the owner; the bar never uses it
  int32_t lineStep;           // 32 per repeat tick of an arrow
  uint32_t trackDrag;         // 33 non-zero: fire at every change while dragging
  uint32_t orientation;       // 34 EX_SCROLL_HORIZONTAL or EX_SCROLL_VERTICAL
  uint32_t pressed;           // 35 part held by the left button, EX_PART_NONE when none
  uint32_t autoFade;          // 36 non-zero: a plain repaint shows only a faint thumb
  uint32_t reserved;          // 37
  int32_t value;              // 38
  int32_t thumbLength;        // 39 pixels; 0 = no thumb
  int32_t grabOffset;         // 40 pointer minus thumb start when the thumb was pressed
  int32_t valueOffset;        // 41 the negated minimum given at creation
  Ex_RectF* track;            // 42 owned, control coordinates
  Ex_RectF* thumb;            // 43 owned, set when painting
  Ex_RectF* decrease;         // 44 owned
  Ex_RectF* increase;         // 45 owned
  SubroutinePtr changeEvent;  // 46
  uint32_t hoverPart;         // 47 the part drawn by the last paint
};
EX_PIN_CONTROL_BASE(Ex_ScrollBarFields);
EX_PIN_FIELD(Ex_ScrollBarFields, minimum, 29);
EX_PIN_FIELD(Ex_ScrollBarFields, maximum, 30);
EX_PIN_FIELD(Ex_ScrollBarFields, pageStep, 31);
EX_PIN_FIELD(Ex_ScrollBarFields, lineStep, 32);
EX_PIN_FIELD(Ex_ScrollBarFields, trackDrag, 33);
EX_PIN_FIELD(Ex_ScrollBarFields, orientation, 34);
EX_PIN_FIELD(Ex_ScrollBarFields, pressed, 35);
EX_PIN_FIELD(Ex_ScrollBarFields, autoFade, 36);
EX_PIN_FIELD(Ex_ScrollBarFields, value, 38);
EX_PIN_FIELD(Ex_ScrollBarFields, thumbLength, 39);
EX_PIN_FIELD(Ex_ScrollBarFields, grabOffset, 40);
EX_PIN_FIELD(Ex_ScrollBarFields, valueOffset, 41);
EX_PIN_FIELD(Ex_ScrollBarFields, track, 42);
EX_PIN_FIELD(Ex_ScrollBarFields, thumb, 43);
EX_PIN_FIELD(Ex_ScrollBarFields, decrease, 44);
EX_PIN_FIELD(Ex_ScrollBarFields, increase, 45);
EX_PIN_FIELD(Ex_ScrollBarFields, changeEvent, 46);
EX_PIN_FIELD(Ex_ScrollBarFields, hoverPart, 47);
EX_PIN_COUNT(Ex_ScrollBarFields, 48);

enum : uint32_t { EX_SCROLL_HORIZONTAL = 1, EX_SCROLL_VERTICAL = 2 };
// Parts of a scroll bar (fields 35 and 47).
enum : uint32_t {
  EX_PART_NONE = 0,
  EX_PART_DECREASE = 1,  // left or up arrow
  EX_PART_INCREASE = 2,  // right or down arrow
  EX_PART_THUMB = 3,
  EX_PART_TRACK = 4,
};
// What HandlePartMessage is asked for.
enum : uint32_t { EX_PART_PAINT = 0, EX_PART_HOVER = 1, EX_PART_PRESS = 2 };

// Slots of Ex_ScrollBar that code reaches by number (the list binds 41 and 42
// of its own class the same way).
enum : uint32_t {
  EX_SCROLLBAR_SLOT_HANDLEPART = Ex_ClassSlot(41),
  EX_SCROLLBAR_SLOT_POSITIONTOVALUE,
  EX_SCROLLBAR_SLOT_VALUETOPOSITION,
  EX_SCROLLBAR_SLOT_UPDATETHUMB,
  EX_SCROLLBAR_SLOT_FIRECHANGE,
  EX_SCROLLBAR_SLOT_LAYOUT,
  EX_SCROLLBAR_SLOT_CREATE,
  EX_SCROLLBAR_SLOT_SETVALUE,
  EX_SCROLLBAR_SLOT_SETMINIMUM,
  EX_SCROLLBAR_SLOT_SETMAXIMUM,
  EX_SCROLLBAR_SLOT_SETPAGESTEP,
  EX_SCROLLBAR_SLOT_SETLINESTEP,
  EX_SCROLLBAR_SLOT_SETTRACKDRAG,
  EX_SCROLLBAR_SLOT_SETAUTOFADE,
  EX_SCROLLBAR_SLOT_SETCHANGEEVENT,
  EX_SCROLLBAR_SLOT_COUNT
};

const Ex_SlotTable& Ex_ScrollBarSlots();
void Ex_NewScrollBar(Ex_ScrollBarFields*& variable);

namespace Ex_ScrollBar {
uint32_t __stdcall Release(ControlHandle control);  // 0
uint32_t __stdcall Clone(ControlHandle control);    // 1
uint32_t __stdcall HandleMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                                 uint32_t lParam);  // 40
uint32_t __stdcall HandlePartMessage(ControlHandle control, uint32_t mode, uint32_t wParam,
                                     uint32_t lParam);                                 // 41
int32_t __stdcall PositionToValue(ControlHandle control, int32_t position);            // 42
int32_t __stdcall ValueToPosition(ControlHandle control);                              // 43
uint32_t __stdcall UpdateThumbSize(ControlHandle control);                             // 44
uint32_t __stdcall FireChangeEvent(ControlHandle control);                             // 45
uint32_t __stdcall LayoutParts(ControlHandle control, int32_t width, int32_t height);  // 46
uint32_t __stdcall Create(ControlHandle control, uintptr_t parent, int32_t x, int32_t y,
                          int32_t width, int32_t height, Ex_Opt value, Ex_Opt minimum,
                          Ex_Opt maximum, Ex_Opt pageStep, Ex_Opt lineStep, Ex_Opt trackDrag,
                          Ex_Opt orientation, Ex_Opt autoFade, Ex_Opt visible);        // 47
int32_t __stdcall SetValue(ControlHandle control, Ex_Opt value);                       // 48
int32_t __stdcall SetMinimum(ControlHandle control, Ex_Opt minimum);                   // 49
int32_t __stdcall SetMaximum(ControlHandle control, Ex_Opt maximum);                   // 50
int32_t __stdcall SetPageStep(ControlHandle control, Ex_Opt step);                     // 51
int32_t __stdcall SetLineStep(ControlHandle control, Ex_Opt step);                     // 52
uint32_t __stdcall SetTrackDrag(ControlHandle control, Ex_Opt flag);                   // 53
uint32_t __stdcall SetAutoFade(ControlHandle control, Ex_Opt flag);                    // 54
SubroutinePtr __stdcall SetChangeEvent(ControlHandle control, SubroutinePtr handler);  // 55
}  // namespace Ex_ScrollBar

// The thumb length for a track of `track` pixels and a maximum: none (0) when
// the maximum is 0 or less or the track has no length, else
// track x track / (track + maximum), truncated, and at least 30.
int32_t Ex_ScrollThumbLength(int32_t track, int32_t maximum);

// Named optional arguments of Ex_ScrollBar::Create, in its order.
struct Ex_ScrollBarArgs {
  Ex_Arg<int32_t> value{};         // not kept: a new bar starts at its minimum
  Ex_Arg<int32_t> minimum{};       // 0
  Ex_Arg<int32_t> maximum{};       // 100
  Ex_Arg<int32_t> pageStep{};      // 10
  Ex_Arg<int32_t> lineStep{};      // 1
  Ex_Arg<uint32_t> trackDrag{};    // 1
  Ex_Arg<uint32_t> orientation{};  // EX_SCROLL_HORIZONTAL
  Ex_Arg<uint32_t> autoFade{};     // 1
  Ex_Arg<uint32_t> visible{};      // 1
};

inline uint32_t Ex_CreateScrollBar(ControlHandle control, uintptr_t parent, Ex_Bounds bounds,
                                   const Ex_ScrollBarArgs& args) {
  return Ex_ScrollBar::Create(control, parent, bounds.x, bounds.y, bounds.width, bounds.height,
                              args.value, args.minimum, args.maximum, args.pageStep, args.lineStep,
                              args.trackDrag, args.orientation, args.autoFade, args.visible);
}
