// Ex_Control: the abstract base of every control. It owns what all controls
// share: the place in the host's control tree, the bounds in window
// coordinates, the control's own 32-bit ARGB bitmap with a Graphics on it,
// flags, cursor, tooltip and tag texts, type code, opacity, the event table,
// and the settings of the transition that the paint cycle plays.
//
// Slots 2 to 39 of every control class hold these operations unchanged; slot
// 40 is the class's message handler. A class's fields begin at 29: declare
// them after an Ex_ControlFields member named `base`.
#pragma once

#include <functional>

#include "ex_args.h"
#include "ex_gdiplus.h"
#include "ex_object.h"

struct Ex_PaintContext;

struct Ex_ControlFields {
  const uintptr_t* vtable;    // 0
  HWND window;                // 1  host window
  ControlHandle self;         // 2  0 = not created
  ControlHandle parent;       // 3  0 = top level
  uint32_t visible;           // 4
  uint32_t disabled;          // 5
  uint32_t focusable;         // 6
  uint32_t redraw;            // 7  0 = the end of a paint does not reach the window
  HCURSOR cursor;             // 8  0 = the host's
  Ex_EventTable* events;      // 9
  Ex_RectF* bounds;           // 10 window coordinates, also for children
  char* tooltip;              // 11
  char* tag;                  // 12
  uint32_t type;              // 13 EXT_*
  ControlHandle firstChild;   // 14
  ControlHandle lastChild;    // 15
  ControlHandle prevSibling;  // 16
  ControlHandle nextSibling;  // 17
  uint32_t animFrame;         // 18 transition frame counter
  GpBitmap* bitmap;           // 19 PixelFormat32bppARGB, the size of the bounds
  GpGraphics* graphics;       // 20 on the bitmap
  ControlHandle host;         // 21 the Ex_Host
  uint32_t opacity;           // 22 0..255
  GpBitmap* snapshot;         // 23 the look before the current paint, or 0
  uint32_t animInterval;      // 24 ms, 0 = no transition
  uint32_t spare;             // 25 free for a derived wrapper
  Ex_RectF* prevBounds;       // 26 bounds before the last Move
  uint32_t animFrames;        // 27 0 = no transition
  uint32_t animEffect;        // 28 EX_EFFECT_*
};
EX_PIN_FIELD(Ex_ControlFields, window, EX_CONTROL_FIELD_WINDOW);
EX_PIN_FIELD(Ex_ControlFields, self, EX_CONTROL_FIELD_SELF);
EX_PIN_FIELD(Ex_ControlFields, parent, EX_CONTROL_FIELD_PARENT);
EX_PIN_FIELD(Ex_ControlFields, visible, 4);
EX_PIN_FIELD(Ex_ControlFields, disabled, 5);
EX_PIN_FIELD(Ex_ControlFields, focusable, 6);
EX_PIN_FIELD(Ex_ControlFields, redraw, 7);
EX_PIN_FIELD(Ex_ControlFields, cursor, 8);
EX_PIN_FIELD(Ex_ControlFields, events, EX_CONTROL_FIELD_EVENTS);
EX_PIN_FIELD(Ex_ControlFields, bounds, 10);
EX_PIN_FIELD(Ex_ControlFields, tooltip, 11);
EX_PIN_FIELD(Ex_ControlFields, tag, 12);
EX_PIN_FIELD(Ex_ControlFields, type, EX_CONTROL_FIELD_TYPE);
EX_PIN_FIELD(Ex_ControlFields, firstChild, 14);
EX_PIN_FIELD(Ex_ControlFields, lastChild, 15);
EX_PIN_FIELD(Ex_ControlFields, prevSibling, 16);
EX_PIN_FIELD(Ex_ControlFields, nextSibling, 17);
EX_PIN_FIELD(Ex_ControlFields, animFrame, 18);
EX_PIN_FIELD(Ex_ControlFields, bitmap, 19);
EX_PIN_FIELD(Ex_ControlFields, graphics, 20);
EX_PIN_FIELD(Ex_ControlFields, host, 21);
EX_PIN_FIELD(Ex_ControlFields, opacity, 22);
EX_PIN_FIELD(Ex_ControlFields, snapshot, 23);
EX_PIN_FIELD(Ex_ControlFields, animInterval, 24);
EX_PIN_FIELD(Ex_ControlFields, spare, 25);
EX_PIN_FIELD(Ex_ControlFields, prevBounds, 26);
EX_PIN_FIELD(Ex_ControlFields, animFrames, 27);
EX_PIN_FIELD(Ex_ControlFields, animEffect, 28);
EX_PIN_COUNT(Ex_ControlFields, 29);

// Pins a class's own field (the class struct starts with `Ex_ControlFields base`).
#define EX_PIN_CONTROL_BASE(Type) \
  static_assert(offsetof(Type, base) == 0, #Type " starts with the control base")

// Transition effects (field 28).
enum : uint32_t {
  EX_EFFECT_CROSSFADE = 0,
  EX_EFFECT_SLIDE_DOWN = 1,
  EX_EFFECT_SLIDE_UP = 2,
  EX_EFFECT_SLIDE_RIGHT = 3,
  EX_EFFECT_SLIDE_LEFT = 4,
};

// Slot numbers of the control base that code goes through by number. The
// older form's base has 30 operations (slots 2 to 31): it leaves out eight
// that none of its classes calls (GetSelf, GetAnimFrame, SetLeft, SetTop,
// SetHeight, SetZOrder, DisableRedraw, EnableRedraw), which remain callable
// by name.
enum : uint32_t {
  EX_CONTROL_SLOT_CREATE = 2,
  EX_CONTROL_SLOT_DESTROY = 7,
#ifdef EX_OLDER_FORM
  EX_CONTROL_SLOT_UNLINK = 28,
  EX_CONTROL_SLOT_ANIMTIMER = 29,
  EX_CONTROL_SLOT_BEFOREPAINT = 30,
  EX_CONTROL_SLOT_AFTERPAINT = 31,
#else
  EX_CONTROL_SLOT_UNLINK = 34,
  EX_CONTROL_SLOT_ANIMTIMER = 37,
  EX_CONTROL_SLOT_BEFOREPAINT = 38,
  EX_CONTROL_SLOT_AFTERPAINT = 39,
#endif
  EX_CONTROL_SLOT_COUNT = EX_SLOT_HANDLER + 1,  // 0 to the handler
};

// The object behind a control handle (nullptr for 0 or an empty variable).
inline Ex_ControlFields* Ex_ControlOf(ControlHandle control) {
  return Ex_ObjectOf<Ex_ControlFields>(control);
}

// Slots of an abstract control up to the handler: the base's operations in
// 2..39 (2..31 in the older form), slot 0 Ex_Control::Release, slot 1
// Ex_Control::Clone, the handler slot empty. Each class copies it and sets
// its own 0, 1, the handler and more.
const Ex_SlotTable& Ex_ControlSlots();

namespace Ex_Control {
// Slot 0 / 1 of a class that adds no owned blocks of its own: frees (copies)
// the base's bounds, previous-bounds, tooltip and tag blocks.
uint32_t __stdcall Release(ControlHandle control);
uint32_t __stdcall Clone(ControlHandle control);

// parent: a host window (HWND) for a top-level control, or a parent control's
// handle. cursor: (cursor, is a system cursor id). Returns the handle, or 0.
uint32_t __stdcall Create(ControlHandle control, uintptr_t parent, const Ex_RectF* bounds,
                          uint32_t type, uint32_t visible, Ex_Opt focusable, Ex_Opt cursor,
                          uint32_t interval, uint32_t frames, uint32_t effect);
uint32_t __stdcall GetHandle(ControlHandle control);
uint32_t __stdcall GetHostWindow(ControlHandle control);
uint32_t __stdcall GetParent(ControlHandle control);
// 0 or the host window: top level. Refuses the control itself and its descendants.
uint32_t __stdcall SetParent(ControlHandle control, uintptr_t parent);
uint32_t __stdcall Destroy(ControlHandle control);
// rect: Ex_RectF*. Returns a new copy of the bounds (Ex_Free), or null when not created.
Ex_RectF* __stdcall SetBounds(ControlHandle control, Ex_Opt rect);
uint32_t __stdcall SetVisible(ControlHandle control, Ex_Opt visible);
uint32_t __stdcall SetDisabled(ControlHandle control, Ex_Opt disabled);
uint32_t __stdcall SetFocusable(ControlHandle control, Ex_Opt focusable);
uint32_t __stdcall HasFocus(ControlHandle control);
uint32_t __stdcall Redraw(ControlHandle control);
uint32_t __stdcall Invalidate(ControlHandle control);
uint32_t __stdcall Move(ControlHandle control, Ex_Opt x, Ex_Opt y, Ex_Opt width, Ex_Opt height,
                        Ex_Opt redraw);
// text: const char*. Returns a new copy of the tooltip (Ex_FreeText).
char* __stdcall SetTooltip(ControlHandle control, Ex_Opt text, uint32_t refreshNow);
uint32_t __stdcall UpdateTooltip(ControlHandle control, const char* text);
uint32_t __stdcall BindEvent(ControlHandle control, uint32_t message, SubroutinePtr handler);
uint32_t __stdcall GetSelf(ControlHandle control);
uint32_t __stdcall SetOpacity(ControlHandle control, Ex_Opt opacity, Ex_Opt redraw);
uint32_t __stdcall SetAnimFrames(ControlHandle control, Ex_Opt frames, Ex_Opt interval);
uint32_t __stdcall SetAnimInterval(ControlHandle control, Ex_Opt interval);
uint32_t __stdcall GetAnimFrame(ControlHandle control);
uint32_t __stdcall SetAnimEffect(ControlHandle control, Ex_Opt effect);
uint32_t __stdcall SendControlMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                                      uint32_t lParam);
uint32_t __stdcall PostControlMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                                      uint32_t lParam);
// isHandle 0: the value is a system cursor id (LoadCursorW without module).
uint32_t __stdcall SetCursor(ControlHandle control, Ex_Opt cursor, uint32_t isHandle);
// text: const char*. Returns a new copy of the tag (Ex_FreeText).
char* __stdcall SetTag(ControlHandle control, Ex_Opt text);
uint32_t __stdcall SetLeft(ControlHandle control, Ex_Opt x);
uint32_t __stdcall SetTop(ControlHandle control, Ex_Opt y);
uint32_t __stdcall SetWidth(ControlHandle control, Ex_Opt width);
uint32_t __stdcall SetHeight(ControlHandle control, Ex_Opt height);
// position 2: bottom of the sibling list; anything else (default): top.
uint32_t __stdcall SetZOrder(ControlHandle control, Ex_Opt position = EX_NONE,
                             Ex_Opt redraw = EX_NONE);
uint32_t __stdcall UnlinkSibling(ControlHandle control);
uint32_t __stdcall DisableRedraw(ControlHandle control);
uint32_t __stdcall EnableRedraw(ControlHandle control);
// The transition timer procedure (identifier = the control's handle + 1).
void __stdcall AnimTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
uint32_t __stdcall BeforePaint(ControlHandle control, Ex_PaintContext* context);
uint32_t __stdcall AfterPaint(ControlHandle control, Ex_PaintContext* context);
}  // namespace Ex_Control

// Named arguments of the base Ex_Control::Create, for a class's own create and
// for controls of a type without a class of their own. focusable not given:
// focusable; cursor given: a system cursor id; interval, frames and effect
// set the control's transition.
struct Ex_ControlArgs {
  uint32_t visible = 1;
  Ex_Arg<uint32_t> focusable;
  Ex_Arg<uint32_t> cursor;
  uint32_t interval = 0;
  uint32_t frames = 0;
  uint32_t effect = 0;
};
inline uint32_t Ex_CreateControl(ControlHandle control, uintptr_t parent, const Ex_RectF& bounds,
                                 uint32_t type, const Ex_ControlArgs& a = {}) {
  return Ex_Control::Create(control, parent, &bounds, type, a.visible, a.focusable, a.cursor,
                            a.interval, a.frames, a.effect);
}

// Named arguments of Ex_Control::Move: what is not given stays as it is;
// redraw 0 moves without repainting.
struct Ex_MoveArgs {
  Ex_Arg<int32_t> x;
  Ex_Arg<int32_t> y;
  Ex_Arg<int32_t> width;
  Ex_Arg<int32_t> height;
  Ex_Arg<uint32_t> redraw;
};
inline uint32_t Ex_MoveControl(ControlHandle control, const Ex_MoveArgs& a) {
  return Ex_Control::Move(control, a.x, a.y, a.width, a.height, a.redraw);
}

// Slots of the control base that code reaches through the object's table, so
// that a class's own operation runs.
namespace Ex_ControlHooks {
inline uint32_t HandleMessage(ControlHandle c, uint32_t message, uint32_t wParam, uint32_t lParam) {
  return Ex_CallSlot(c, EX_SLOT_HANDLER, message, wParam, lParam);
}
inline uint32_t Destroy(ControlHandle c) { return Ex_CallSlot(c, EX_CONTROL_SLOT_DESTROY); }
inline uint32_t BeforePaint(ControlHandle c, Ex_PaintContext* context) {
  return Ex_CallSlot(c, EX_CONTROL_SLOT_BEFOREPAINT, context);
}
inline uint32_t AfterPaint(ControlHandle c, Ex_PaintContext* context) {
  return Ex_CallSlot(c, EX_CONTROL_SLOT_AFTERPAINT, context);
}
}  // namespace Ex_ControlHooks

// Slot 1 helper: a copy of the control's first `size` bytes with the base's
// bounds, previous-bounds, tooltip, tag and event-table blocks copied deeply.
void* Ex_CloneControlObject(ControlHandle control, size_t size);
// Destroys a control and all its following siblings, the children of each first.
void Ex_DestroyControlChain(ControlHandle first);
// Posts EXM_INVALIDATE with the control's bounds and the mode to its host window.
void Ex_PostControlRedraw(ControlHandle control, uint32_t mode);
// Shifts the bounds of every descendant by (dx, dy), in place.
void Ex_OffsetChildren(ControlHandle control, int32_t dx, int32_t dy);
// The address held in a text variable.
inline const char* Ex_GetTextPointer(char* const& text) { return text; }

// The frame style (host field 26) of the host of a parent that is a host
// window: what "rounded" defaults to for buttons and group boxes; 0 for a
// parent control or a window without a host.
uint32_t Ex_ParentFrameStyle(uintptr_t parent);
// The first control of the sibling list the control is in (the host's
// top-level list for a top-level control).
ControlHandle Ex_FirstSibling(ControlHandle control);

// Whether the handle is a control that is created now (a live Ex_Control::Create
// that Destroy has not undone). Compares handles only.
bool Ex_IsLiveControl(ControlHandle control);
// Whether `ancestor` is `control` itself or one of its ancestors.
bool Ex_IsSelfOrAncestor(ControlHandle ancestor, ControlHandle control);

// A new PixelFormat32bppARGB bitmap with its Graphics (smoothing anti-alias,
// text anti-alias grid fit); both 0 on failure.
void Ex_CreateControlSurface(int32_t width, int32_t height, GpBitmap*& bitmap,
                             GpGraphics*& graphics);
void Ex_DeleteControlSurface(GpBitmap*& bitmap, GpGraphics*& graphics);

// ---------------------------------------------------------------------------
// Setters on the window's thread. A setter that replaces objects the painter
// uses (pictures, fonts, texts) runs on the host window's thread: called from
// another thread it is packed into EXM_CALLCONTROL and waits for its result.

// True when the control lives on a window of another thread.
bool Ex_OnForeignThread(ControlHandle control);
// Runs the call on the window's thread (directly when already there) and
// returns its result.
uint32_t Ex_RunOnWindowThread(ControlHandle control, const std::function<uint32_t()>& call);

// The accessor convention of the control classes: stores a 32-bit property
// of the class's fields when given and repaints the control; returns the
// current value. The object is read again after the repaint (see ex_object.h).
template <class Fields, class T>
uint32_t Ex_StoreAndRedraw(ControlHandle control, T Fields::*member, Ex_Opt value) {
  Fields* object = Ex_ObjectOf<Fields>(control);
  if (!object) return 0;
  if (value.given) {
    object->*member = (T)(value.value);
    Ex_Control::Redraw(control);
    object = Ex_ObjectOf<Fields>(control);
  }
  return (uint32_t)(object->*member);
}
