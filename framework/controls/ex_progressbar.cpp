// The progress bar: creation, its setters and the painter.
#include "ex_progressbar.h"

#include <cmath>

#include "ex_compose.h"
#include "ex_draw.h"
#include "ex_scope.h"
#include "ex_text.h"

namespace {

Ex_ProgressBarFields* BarOf(ControlHandle control) {
  return Ex_ObjectOf<Ex_ProgressBarFields>(control);
}

namespace Hooks {
uint32_t HookMessage(ControlHandle c, uint32_t message, uint32_t wParam, uint32_t lParam) {
  return Ex_CallSlot(c, EX_PROGRESSBAR_SLOT_HOOKMESSAGE, message, wParam, lParam);
}
uint32_t Paint(ControlHandle c) { return Ex_CallSlot(c, EX_PROGRESSBAR_SLOT_PAINT); }
uint32_t PaintBackground(ControlHandle c, Ex_PaintContext* context) {
  return Ex_CallSlot(c, EX_PROGRESSBAR_SLOT_PAINTBACKGROUND, context);
}
uint32_t PaintBar(ControlHandle c, Ex_PaintContext* context, Ex_RectF* bar) {
  return Ex_CallSlot(c, EX_PROGRESSBAR_SLOT_PAINTBAR, context, bar);
}
uint32_t PrepareRect(ControlHandle c, Ex_PaintContext* context, Ex_RectF* rect) {
  return Ex_CallSlot(c, EX_PROGRESSBAR_SLOT_PREPARERECT, context, rect);
}
}  // namespace Hooks

// Clips the graphics to the rectangle, or to a GDI rounded rectangle of it
// (corner 3, right and bottom edges included) for a rounded bar.
void ClipTo(GpGraphics* graphics, const Ex_RectF& r, bool rounded) {
  if (!rounded) {
    GdipSetClipRect(graphics, r.x, r.y, r.width, r.height, Gdiplus::CombineModeReplace);
    return;
  }
  const int left = static_cast<int>(r.x), top = static_cast<int>(r.y);
  const int right = static_cast<int>(r.x + r.width), bottom = static_cast<int>(r.y + r.height);
  Ex_GdiOwned<HRGN> region(CreateRoundRectRgn(left, top, right + 1, bottom + 1, 3, 3));
  if (region) GdipSetClipHrgn(graphics, region.Get(), Gdiplus::CombineModeReplace);
}

// Gradient modes of Ex_FillGradientRect.
constexpr uint32_t kLeftToRight = 0;
constexpr uint32_t kTopToBottom = 1;

}  // namespace

int32_t Ex_ProgressBarLength(float inner, int32_t position, int32_t minimum, int32_t maximum) {
  if (minimum == maximum) return 0;
  const double share =
      (static_cast<double>(position) - minimum) / (static_cast<double>(maximum) - minimum);
  return static_cast<int32_t>(std::floor(inner * share + 0.5));
}

const Ex_SlotTable& Ex_ProgressBarSlots() {
  static const Ex_SlotTable table = Ex_SlotTable(Ex_ControlSlots(), EX_PROGRESSBAR_SLOT_COUNT)
                                        .Set(0, &Ex_ProgressBar::Release)
                                        .Set(1, &Ex_ProgressBar::Clone)
                                        .Set(EX_SLOT_HANDLER, &Ex_ProgressBar::HandleMessage)
                                        .Set(Ex_ClassSlot(41), &Ex_ProgressBar::Create)
                                        .Set(Ex_ClassSlot(42), &Ex_ProgressBar::SetBarColors)
                                        .Set(Ex_ClassSlot(43), &Ex_ProgressBar::SetBackColor)
                                        .Set(Ex_ClassSlot(44), &Ex_ProgressBar::SetPosition)
                                        .Set(Ex_ClassSlot(45), &Ex_ProgressBar::Paint)
                                        .Set(Ex_ClassSlot(46), &Ex_ProgressBar::HookMessage)
                                        .Set(Ex_ClassSlot(47), &Ex_ProgressBar::PaintBackground)
                                        .Set(Ex_ClassSlot(48), &Ex_ProgressBar::PaintBar)
                                        .Set(Ex_ClassSlot(49), &Ex_ProgressBar::PrepareRect);
  return table;
}

void Ex_NewProgressBar(Ex_ProgressBarFields*& variable) {
  variable = Ex_NewObject<Ex_ProgressBarFields>(Ex_ProgressBarSlots());
}

namespace Ex_ProgressBar {

uint32_t __stdcall Release(ControlHandle control) { return Ex_Control::Release(control); }

uint32_t __stdcall Clone(ControlHandle control) {
  return reinterpret_cast<uintptr_t>(Ex_CloneControlObject(control, sizeof(Ex_ProgressBarFields)));
}

uint32_t __stdcall HandleMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                                 uint32_t lParam) {
  const uint32_t hooked = Hooks::HookMessage(control, message, wParam, lParam);
  if (hooked != EX_UNHANDLED) return hooked;
  if (message == WM_PAINT) Hooks::Paint(control);
  return EX_UNHANDLED;
}

uint32_t __stdcall Create(ControlHandle control, uintptr_t parent, int32_t x, int32_t y,
                          int32_t width, int32_t height, Ex_Opt position, Ex_Opt minimum,
                          Ex_Opt maximum, Ex_Opt vertical, Ex_Opt reserved, Ex_Opt barColor1,
                          Ex_Opt barColor2, Ex_Opt borderColor, Ex_Opt backColor, Ex_Opt rounded,
                          Ex_Opt visible) {
  Ex_ProgressBarFields* p = BarOf(control);
  if (!p) return 0;
  if (p->base.self == control) return control;
  p->position = position.OrInt(0);
  p->minimum = minimum.OrInt(0);
  p->maximum = maximum.OrInt(100);
  p->vertical = vertical.Or(0);
  p->reserved = reserved.Or(0);
  p->barColor1 = barColor1.Or(Ex_ArgbFromColor(0xFF8800, Ex_Given(230)));
  p->barColor2 = barColor2.Or(Ex_ArgbFromColor(0x80E000, Ex_Given(230)));
  p->borderColor = borderColor.Or(Ex_ArgbFromColor(0, Ex_Given(80)));
  p->backColor = backColor.Or(Ex_ArgbFromColor(0xFFFFFF, Ex_Given(210)));
  p->rounded = rounded.Or(Ex_ParentFrameStyle(parent));
  const Ex_RectF bounds = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                           static_cast<float>(height)};
  return Ex_CreateControl(control, parent, bounds, EXT_PROGRESSBAR,
                          {.visible = visible.Or(1), .focusable = 0u});
}

uint32_t __stdcall SetBarColors(ControlHandle control, Ex_Opt color1, Ex_Opt color2) {
  Ex_ProgressBarFields* p = BarOf(control);
  if (!p) return 0;
  if (color1.given) p->barColor1 = color1.value;
  if (color2.given) p->barColor2 = color2.value;
  return Ex_Control::Redraw(control);
}

uint32_t __stdcall SetBackColor(ControlHandle control, Ex_Opt color) {
  return Ex_StoreAndRedraw(control, &Ex_ProgressBarFields::backColor, color);
}

uint32_t __stdcall SetPosition(ControlHandle control, Ex_Opt position) {
  return Ex_StoreAndRedraw(control, &Ex_ProgressBarFields::position, position);
}

uint32_t __stdcall Paint(ControlHandle control) {
  Ex_ProgressBarFields* p = BarOf(control);
  if (!p) return 0;
  Ex_PaintContext context = {};
  if (!Ex_BeginControlPaint(control, &context, nullptr, 1)) return 0;
  Ex_RectF outer = context.clip;
  Hooks::PrepareRect(control, &context, &outer);
  p = BarOf(control);
  if (!p) return 0;
  GpGraphics* graphics = context.graphics;
  const bool rounded = p->rounded != 0, vertical = p->vertical != 0;
  const Ex_RectF inner = {outer.x + 2, outer.y + 2, outer.width - 4, outer.height - 4};
  // The track shade and the gloss run across the bar.
  const uint32_t acrossMode = vertical ? kLeftToRight : kTopToBottom;
  const ARGB clear = Ex_ArgbFromColor(0, Ex_Given(0));

  const bool ownBackground = Hooks::PaintBackground(control, &context) != 0;
  p = BarOf(control);
  if (!p) return 0;
  if (!ownBackground) {
    if (p->backColor) {
      if (rounded) {
        Ex_FillRoundRect(graphics, &outer, 6, p->backColor);
      } else {
        Ex_FillRect(graphics, &outer, p->backColor);
      }
    }
    ClipTo(graphics, inner, rounded);
    Ex_FillGradientRect(graphics, &outer, clear, Ex_ArgbFromColor(0, Ex_Given(51)),
                        Ex_Given(acrossMode));
    GdipResetClip(graphics);
  }

  const int32_t length = Ex_ProgressBarLength(vertical ? inner.height : inner.width, p->position,
                                              p->minimum, p->maximum);
  p->barLength = length;
  Ex_RectF bar = inner;
  if (vertical) {
    bar.height = static_cast<float>(length);
    bar.y = outer.y + outer.height - static_cast<float>(length) - 2;
  } else {
    bar.width = static_cast<float>(length);
  }
  // A position at or below the minimum has no bar to draw.
  if (length > 0 && Hooks::PaintBar(control, &context, &bar) == 0) {
    p = BarOf(control);
    if (!p) return 0;
    ClipTo(graphics, bar, rounded);
    // The gradient spans the whole bar: the clip reveals more of it as the
    // position grows.
    if (vertical) {
      Ex_FillGradientRect(graphics, &outer, p->barColor2, p->barColor1, Ex_Given(kTopToBottom));
    } else {
      Ex_FillGradientRect(graphics, &outer, p->barColor1, p->barColor2, Ex_Given(kLeftToRight));
    }
    Ex_FillGradientRect(graphics, &outer, clear, Ex_ArgbFromColor(0, Ex_Given(81)),
                        Ex_Given(acrossMode));
    GdipResetClip(graphics);
  }
  p = BarOf(control);
  if (!p) return 0;

  if (!ownBackground) {
    if (rounded) {
      Ex_DrawRoundRect(graphics, &outer, 6, p->borderColor, 0, 0, 0);
    } else {
      Ex_DrawBorder(graphics, &outer, p->borderColor);
    }
  }
  return Ex_EndControlPaint(control, &context);
}

uint32_t __stdcall HookMessage(ControlHandle, uint32_t, uint32_t, uint32_t) { return EX_UNHANDLED; }
uint32_t __stdcall PaintBackground(ControlHandle, Ex_PaintContext*) { return 0; }
uint32_t __stdcall PaintBar(ControlHandle, Ex_PaintContext*, Ex_RectF*) { return 0; }
uint32_t __stdcall PrepareRect(ControlHandle, Ex_PaintContext*, Ex_RectF*) { return 0; }

}  // namespace Ex_ProgressBar
