// The scroll bar: part layout, value and thumb arithmetic, the arrow repeat
// timer, thumb dragging and painting.
#include "ex_scrollbar.h"

#include <cmath>
#include <optional>

#include "ex_compose.h"
#include "ex_draw.h"
#include "ex_paint.h"
#include "ex_text.h"
#include "ex_util.h"

namespace {

constexpr uint32_t kRepeatInterval = 100;  // ms between arrow steps
constexpr int32_t kMinimumThumb = 30;
constexpr int32_t kTransitionFrames = 5;

Ex_ScrollBarFields* BarOf(ControlHandle control) {
  return Ex_ObjectOf<Ex_ScrollBarFields>(control);
}

bool IsVertical(const Ex_ScrollBarFields* s) { return s->orientation == EX_SCROLL_VERTICAL; }

// Start and length of the track along the bar's axis, in whole pixels.
int32_t TrackStart(const Ex_ScrollBarFields* s) {
  if (!s->track) return 0;
  return static_cast<int32_t>(IsVertical(s) ? s->track->y : s->track->x);
}
int32_t TrackLength(const Ex_ScrollBarFields* s) {
  if (!s->track) return 0;
  return static_cast<int32_t>(IsVertical(s) ? s->track->height : s->track->width);
}

ARGB Black(uint32_t alpha) { return Ex_ArgbFromColor(0, Ex_Given(alpha)); }

// A point of the message in control coordinates, along the bar's axis.
struct BarPoint {
  int32_t x;
  int32_t y;
};
BarPoint PointOf(const Ex_ScrollBarFields* s, uint32_t lParam) {
  const float left = s->base.bounds ? s->base.bounds->x : 0;
  const float top = s->base.bounds ? s->base.bounds->y : 0;
  return {static_cast<int32_t>(Ex_LoWord(lParam) - left),
          static_cast<int32_t>(Ex_HiWord(lParam) - top)};
}
int32_t AlongAxis(const Ex_ScrollBarFields* s, BarPoint p) { return IsVertical(s) ? p.y : p.x; }

bool Inside(const Ex_RectF* r, BarPoint p) {
  return r && p.x >= r->x && p.y >= r->y && p.x < r->x + r->width && p.y < r->y + r->height;
}

uint32_t HitPart(const Ex_ScrollBarFields* s, BarPoint p) {
  if (Inside(s->decrease, p)) return EX_PART_DECREASE;
  if (Inside(s->increase, p)) return EX_PART_INCREASE;
  if (Inside(s->thumb, p)) return EX_PART_THUMB;
  if (Inside(s->track, p)) return EX_PART_TRACK;
  return EX_PART_NONE;
}

void SetRect(Ex_RectF*& rect, float x, float y, float w, float h) {
  if (!rect) rect = static_cast<Ex_RectF*>(Ex_Alloc(sizeof(Ex_RectF)));
  *rect = {x, y, w, h};
}

Ex_RectF* CopyRect(const Ex_RectF* rect) {
  if (!rect) return nullptr;
  auto* copy = static_cast<Ex_RectF*>(Ex_Alloc(sizeof(Ex_RectF)));
  *copy = *rect;
  return copy;
}

void DrawArrow(GpGraphics* graphics, const Ex_RectF* rect, const Ex_PointF* triangle, bool hot) {
  if (hot) {
    Ex_DrawRoundRect(graphics, rect, 4, Black(160), 0, 0, 0, EX_NONE);
    Ex_FillTriangle(graphics, triangle, Black(160));
    Ex_DrawTriangle(graphics, triangle, Ex_WithAlpha(Black(160), 140));
  } else {
    Ex_FillTriangle(graphics, triangle, Black(100));
    Ex_DrawTriangle(graphics, triangle, Ex_WithAlpha(Black(100), 60));
  }
}

// Hit test, press and drag bookkeeping and painting. `point` is the pointer
// for mouse messages; paints, leaves, entries and repeat ticks have none.
uint32_t PartMessage(ControlHandle control, uint32_t mode, uint32_t wParam,
                     std::optional<BarPoint> point) {
  Ex_ScrollBarFields* s = BarOf(control);
  if (!s || !s->track) return 0;
  if (mode == EX_PART_HOVER && point && wParam == control && s->pressed == EX_PART_THUMB) {
    const int32_t value =
        Ex_ScrollBar::PositionToValue(control, AlongAxis(s, *point) - s->grabOffset);
    if (value == s->value) return 0;
    s->value = value;
    if (s->trackDrag) Ex_ScrollBar::FireChangeEvent(control);
    s = BarOf(control);
    if (!s || s->base.self != control) return 0;
  }

  SetRect(s->thumb, s->track->x, s->track->y, s->track->width, s->track->height);
  const float thumbStart = static_cast<float>(Ex_ScrollBar::ValueToPosition(control));
  if (IsVertical(s)) {
    s->thumb->y = thumbStart;
    s->thumb->height = static_cast<float>(s->thumbLength);
  } else {
    s->thumb->x = thumbStart;
    s->thumb->width = static_cast<float>(s->thumbLength);
  }

  const float w = s->base.bounds ? s->base.bounds->width : 0;
  const float h = s->base.bounds ? s->base.bounds->height : 0;
  Ex_PointF decrease[3], increase[3];
  if (IsVertical(s)) {
    decrease[0] = {4.5f, 2}, decrease[1] = {1, 5}, decrease[2] = {8, 5};
    increase[0] = {4.5f, h - 3}, increase[1] = {1, h - 6}, increase[2] = {8, h - 6};
  } else {
    decrease[0] = {2, 4.5f}, decrease[1] = {5, 1}, decrease[2] = {5, 8};
    increase[0] = {w - 3, 4.5f}, increase[1] = {w - 6, 1}, increase[2] = {w - 6, 8};
  }

  const bool full = mode != EX_PART_PAINT || s->autoFade == 0;
  uint32_t part = EX_PART_NONE;
  if (full) {
    if (s->pressed != EX_PART_NONE) {
      part = s->pressed;
    } else {
      part = point ? HitPart(s, *point) : EX_PART_NONE;
      if (mode == EX_PART_PRESS) {
        s->pressed = part;
        if (part == EX_PART_THUMB) {
          s->grabOffset = AlongAxis(s, *point) - static_cast<int32_t>(thumbStart);
        }
      } else if (part == s->hoverPart && part != EX_PART_NONE) {
        return 0;
      }
    }
  }

  Ex_PaintContext context = {};
  if (Ex_BeginControlPaint(control, &context, nullptr, 1)) {
    GpGraphics* g = context.graphics;
    const bool thumb = s->thumbLength > 0;
    if (full) {
      DrawArrow(g, s->decrease, decrease, part == EX_PART_DECREASE && thumb);
      DrawArrow(g, s->increase, increase, part == EX_PART_INCREASE && thumb);
      Ex_FillRoundRect(g, s->track, 6, Black(40));
      Ex_DrawRoundRect(g, s->track, 6, Black(30), 0, 0, 0, EX_NONE);
    }
    if (thumb) {
      Ex_FillRoundRect(g, s->thumb, 6, Black(full ? 110 : 40));
      Ex_DrawRoundRect(g, s->thumb, 6, Black(full ? 80 : 30), 0, 0, 0, EX_NONE);
    }
    Ex_EndControlPaint(control, &context);
  }
  s = BarOf(control);
  if (!s) return 0;
  s->hoverPart = s->thumbLength < 1 ? EX_PART_NONE : part;
  if (mode == EX_PART_PRESS) Ex_StartTimer(s->base.window, control, kRepeatInterval);
  return 1;
}

void RepeatTick(ControlHandle control) {
  Ex_ScrollBarFields* s = BarOf(control);
  if (s->pressed == EX_PART_DECREASE || s->pressed == EX_PART_INCREASE) {
    if (s->pressed == EX_PART_DECREASE) {
      const int32_t next = s->value - s->lineStep;
      if (next <= s->minimum) {
        KillTimer(s->base.window, control);
        s->value = s->minimum;
      } else {
        s->value = next;
      }
    } else {
      const int32_t next = s->value + s->lineStep;
      if (next >= s->maximum) {
        KillTimer(s->base.window, control);
        s->value = s->maximum;
      } else {
        s->value = next;
      }
    }
    PartMessage(control, EX_PART_HOVER, 0, std::nullopt);
    Ex_ScrollBar::FireChangeEvent(control);
  } else {
    KillTimer(s->base.window, control);
  }
}

void StartTransition(ControlHandle control) {
  const uint32_t interval = Ex_Control::SetAnimInterval(control, EX_NONE);
  if (interval != 0) {
    Ex_Control::SetAnimFrames(control, Ex_Given(kTransitionFrames), Ex_Given(interval));
  }
}

}  // namespace

int32_t Ex_ScrollThumbLength(int32_t track, int32_t maximum) {
  // No thumb is decided before dividing: a range of 0 or less has nothing to
  // scroll, and a track of no length has no room (track + maximum may be 0).
  if (maximum <= 0 || track <= 0) return 0;
  const int64_t length =
      static_cast<int64_t>(track) * track / (static_cast<int64_t>(track) + maximum);
  return length < kMinimumThumb ? kMinimumThumb : static_cast<int32_t>(length);
}

const Ex_SlotTable& Ex_ScrollBarSlots() {
  static const Ex_SlotTable table =
      Ex_SlotTable(Ex_ControlSlots(), EX_SCROLLBAR_SLOT_COUNT)
          .Set(0, &Ex_ScrollBar::Release)
          .Set(1, &Ex_ScrollBar::Clone)
          .Set(EX_SLOT_HANDLER, &Ex_ScrollBar::HandleMessage)
          .Set(EX_SCROLLBAR_SLOT_HANDLEPART, &Ex_ScrollBar::HandlePartMessage)
          .Set(EX_SCROLLBAR_SLOT_POSITIONTOVALUE, &Ex_ScrollBar::PositionToValue)
          .Set(EX_SCROLLBAR_SLOT_VALUETOPOSITION, &Ex_ScrollBar::ValueToPosition)
          .Set(EX_SCROLLBAR_SLOT_UPDATETHUMB, &Ex_ScrollBar::UpdateThumbSize)
          .Set(EX_SCROLLBAR_SLOT_FIRECHANGE, &Ex_ScrollBar::FireChangeEvent)
          .Set(EX_SCROLLBAR_SLOT_LAYOUT, &Ex_ScrollBar::LayoutParts)
          .Set(EX_SCROLLBAR_SLOT_CREATE, &Ex_ScrollBar::Create)
          .Set(EX_SCROLLBAR_SLOT_SETVALUE, &Ex_ScrollBar::SetValue)
          .Set(EX_SCROLLBAR_SLOT_SETMINIMUM, &Ex_ScrollBar::SetMinimum)
          .Set(EX_SCROLLBAR_SLOT_SETMAXIMUM, &Ex_ScrollBar::SetMaximum)
          .Set(EX_SCROLLBAR_SLOT_SETPAGESTEP, &Ex_ScrollBar::SetPageStep)
          .Set(EX_SCROLLBAR_SLOT_SETLINESTEP, &Ex_ScrollBar::SetLineStep)
          .Set(EX_SCROLLBAR_SLOT_SETTRACKDRAG, &Ex_ScrollBar::SetTrackDrag)
          .Set(EX_SCROLLBAR_SLOT_SETAUTOFADE, &Ex_ScrollBar::SetAutoFade)
          .Set(EX_SCROLLBAR_SLOT_SETCHANGEEVENT, &Ex_ScrollBar::SetChangeEvent);
  return table;
}

void Ex_NewScrollBar(Ex_ScrollBarFields*& variable) {
  variable = Ex_NewObject<Ex_ScrollBarFields>(Ex_ScrollBarSlots());
}

namespace Ex_ScrollBar {

uint32_t __stdcall Release(ControlHandle control) {
  Ex_ScrollBarFields* s = BarOf(control);
  if (!s) return 0;
  for (Ex_RectF** rect : {&s->track, &s->thumb, &s->decrease, &s->increase}) {
    Ex_Free(*rect);
    *rect = nullptr;
  }
  return Ex_Control::Release(control);
}

uint32_t __stdcall Clone(ControlHandle control) {
  auto* copy =
      static_cast<Ex_ScrollBarFields*>(Ex_CloneControlObject(control, sizeof(Ex_ScrollBarFields)));
  if (!copy) return 0;
  const Ex_ScrollBarFields* s = BarOf(control);
  copy->track = CopyRect(s->track);
  copy->thumb = CopyRect(s->thumb);
  copy->decrease = CopyRect(s->decrease);
  copy->increase = CopyRect(s->increase);
  return reinterpret_cast<uintptr_t>(copy);
}

uint32_t __stdcall HandleMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                                 uint32_t lParam) {
  Ex_ScrollBarFields* s = BarOf(control);
  if (!s) return EX_UNHANDLED;
  switch (message) {
    case WM_PAINT:
      PartMessage(control, EX_PART_PAINT, wParam, std::nullopt);
      break;
    case WM_DESTROY:
      KillTimer(s->base.window, control);
      s->thumbLength = 0;
      s->value = 0;
      s->changeEvent = 0;
      s->maximum = 0;
      s->minimum = 0;
      break;
    case WM_TIMER:
      RepeatTick(control);
      break;
    case WM_MOUSEMOVE:
      if (s->pressed != EX_PART_DECREASE && s->pressed != EX_PART_INCREASE) {
        HandlePartMessage(control, EX_PART_HOVER, wParam, lParam);
      }
      break;
    case WM_LBUTTONDOWN:
      HandlePartMessage(control, EX_PART_PRESS, wParam, lParam);
      break;
    case WM_LBUTTONUP:
      if ((s->trackDrag & 1) == 0 && s->pressed == EX_PART_THUMB) {
        FireChangeEvent(control);
        s = BarOf(control);
        if (!s) break;
      }
      s->pressed = EX_PART_NONE;
      break;
    case EXM_MOUSEENTER:
      StartTransition(control);
      PartMessage(control, EX_PART_HOVER, wParam, std::nullopt);
      break;
    case EXM_MOUSELEAVE:
      StartTransition(control);
      PartMessage(control, EX_PART_PAINT, wParam, std::nullopt);
      break;
    case EXM_RESIZED:
      LayoutParts(control, static_cast<int32_t>(wParam), static_cast<int32_t>(lParam));
      break;
    case EXM_PRESSQUERY:
      return 1;
    case EXM_ANIMATIONEND:
      s->base.animFrames = 0;
      break;
    default:
      break;
  }
  return EX_UNHANDLED;
}

uint32_t __stdcall HandlePartMessage(ControlHandle control, uint32_t mode, uint32_t wParam,
                                     uint32_t lParam) {
  const Ex_ScrollBarFields* s = BarOf(control);
  if (!s) return 0;
  std::optional<BarPoint> point;
  if (mode != EX_PART_PAINT) point = PointOf(s, lParam);
  return PartMessage(control, mode, wParam, point);
}

int32_t __stdcall PositionToValue(ControlHandle control, int32_t position) {
  const Ex_ScrollBarFields* s = BarOf(control);
  if (!s) return 0;
  const int32_t start = TrackStart(s), length = TrackLength(s), thumb = s->thumbLength;
  if (position <= start) return s->minimum;
  // A thumb as long as the track (or longer) leaves no room: every point past
  // the start is the end of the range.
  if (static_cast<double>(position) - (start + length - thumb) > -EX_EPSILON) return s->maximum;
  if (s->maximum <= s->minimum) return s->minimum;
  const double perValue = static_cast<double>(length - thumb) / (s->maximum - s->minimum);
  const int64_t value = std::llround((position - start) / perValue - s->valueOffset);
  if (value < s->minimum) return s->minimum;
  if (value > s->maximum) return s->maximum;
  return static_cast<int32_t>(value);
}

int32_t __stdcall ValueToPosition(ControlHandle control) {
  const Ex_ScrollBarFields* s = BarOf(control);
  if (!s) return 0;
  const int32_t start = TrackStart(s), length = TrackLength(s), thumb = s->thumbLength;
  if (s->value == 0 || thumb >= length || s->maximum <= s->minimum) return start;
  return start + static_cast<int32_t>(static_cast<int64_t>(s->value + s->valueOffset) *
                                      (length - thumb) / (s->maximum - s->minimum));
}

uint32_t __stdcall UpdateThumbSize(ControlHandle control) {
  Ex_ScrollBarFields* s = BarOf(control);
  if (!s) return 0;
  s->thumbLength = Ex_ScrollThumbLength(TrackLength(s), s->maximum);
  return static_cast<uint32_t>(s->thumbLength);
}

uint32_t __stdcall FireChangeEvent(ControlHandle control) {
  const Ex_ScrollBarFields* s = BarOf(control);
  if (!s || s->thumbLength == 0 || !s->changeEvent) return 0;
  const ControlHandle parent = s->base.parent;
  const bool topLevel = parent == 0 || parent == reinterpret_cast<ControlHandle>(s->base.window);
  if (topLevel) return Ex_CallSubroutine(s->changeEvent, s->value);
  return Ex_CallSubroutine(s->changeEvent, parent, s->value);
}

uint32_t __stdcall LayoutParts(ControlHandle control, int32_t width, int32_t height) {
  Ex_ScrollBarFields* s = BarOf(control);
  if (!s) return 0;
  // Always laid out 10 pixels thick, whatever the real thickness.
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  if (IsVertical(s)) {
    SetRect(s->decrease, 0, 0, 10, 9);
    SetRect(s->increase, 0, h - 9, 10, 9);
    SetRect(s->track, 1, 10, 8, h - 20);
  } else {
    SetRect(s->decrease, 0, 0, 9, 10);
    SetRect(s->increase, w - 9, 0, 9, 10);
    SetRect(s->track, 10, 1, w - 20, 8);
  }
  return UpdateThumbSize(control);
}

uint32_t __stdcall Create(ControlHandle control, uintptr_t parent, int32_t x, int32_t y,
                          int32_t width, int32_t height, Ex_Opt value, Ex_Opt minimum,
                          Ex_Opt maximum, Ex_Opt pageStep, Ex_Opt lineStep, Ex_Opt trackDrag,
                          Ex_Opt orientation, Ex_Opt autoFade, Ex_Opt visible) {
  (void)value;  // a new bar always starts at its minimum
  Ex_ScrollBarFields* s = BarOf(control);
  if (!s) return 0;
  if (s->base.self == control) return control;
  s->minimum = minimum.OrInt(0);
  s->maximum = maximum.OrInt(100);
  s->pageStep = pageStep.OrInt(10);
  s->lineStep = lineStep.OrInt(1);
  s->trackDrag = trackDrag.Or(1);
  s->orientation = orientation.Or(EX_SCROLL_HORIZONTAL);
  s->autoFade = autoFade.Or(1);
  s->valueOffset = -s->minimum;
  s->value = s->minimum;
  s->pressed = EX_PART_NONE;
  s->hoverPart = EX_PART_NONE;
  LayoutParts(control, width, height);
  const Ex_RectF bounds = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                           static_cast<float>(height)};
  // Not focusable: the press is taken through EXM_PRESSQUERY instead.
  return Ex_Control::Create(control, parent, &bounds, EXT_SCROLLBAR, visible.Or(1), Ex_Given(0),
                            EX_NONE, 60, 0, 0);
}

int32_t __stdcall SetValue(ControlHandle control, Ex_Opt value) {
  Ex_ScrollBarFields* s = BarOf(control);
  if (!s) return 0;
  if (value.given) {
    int32_t v = static_cast<int32_t>(value.value);
    if (v > s->maximum) v = s->maximum;
    if (v < 0) v = 0;
    if (v != s->value) {
      s->value = v;
      Ex_Control::Redraw(control);
      s = BarOf(control);
      if (!s) return 0;
    }
  }
  return s->value;
}

int32_t __stdcall SetMinimum(ControlHandle control, Ex_Opt minimum) {
  Ex_ScrollBarFields* s = BarOf(control);
  if (!s) return 0;
  if (minimum.given) {
    s->minimum = static_cast<int32_t>(minimum.value);
    if (s->value < s->minimum) s->value = s->minimum;
    Ex_Control::Redraw(control);
    s = BarOf(control);
    if (!s) return 0;
  }
  return s->minimum;
}

int32_t __stdcall SetMaximum(ControlHandle control, Ex_Opt maximum) {
  Ex_ScrollBarFields* s = BarOf(control);
  if (!s) return 0;
  if (maximum.given) {
    s->maximum = static_cast<int32_t>(maximum.value);
    if (s->value > s->maximum) s->value = s->maximum;
    if (s->value < s->minimum) s->value = s->minimum;
    UpdateThumbSize(control);
    Ex_Control::Redraw(control);
    s = BarOf(control);
    if (!s) return 0;
  }
  return s->maximum;
}

int32_t __stdcall SetPageStep(ControlHandle control, Ex_Opt step) {
  Ex_ScrollBarFields* s = BarOf(control);
  if (!s) return 0;
  if (step.given) s->pageStep = static_cast<int32_t>(step.value);
  return s->pageStep;
}

int32_t __stdcall SetLineStep(ControlHandle control, Ex_Opt step) {
  Ex_ScrollBarFields* s = BarOf(control);
  if (!s) return 0;
  if (step.given) s->lineStep = static_cast<int32_t>(step.value);
  return s->lineStep;
}

uint32_t __stdcall SetTrackDrag(ControlHandle control, Ex_Opt flag) {
  Ex_ScrollBarFields* s = BarOf(control);
  if (!s) return 0;
  if (flag.given) s->trackDrag = flag.value;
  return s->trackDrag;
}

uint32_t __stdcall SetAutoFade(ControlHandle control, Ex_Opt flag) {
  Ex_ScrollBarFields* s = BarOf(control);
  if (!s) return 0;
  if (flag.given) s->autoFade = flag.value;
  return s->autoFade;
}

SubroutinePtr __stdcall SetChangeEvent(ControlHandle control, SubroutinePtr handler) {
  Ex_ScrollBarFields* s = BarOf(control);
  if (!s) return 0;
  s->changeEvent = handler;
  return handler;
}

}  // namespace Ex_ScrollBar
