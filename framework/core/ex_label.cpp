// The label control: measuring, painting, text transitions and accessors.
#include "ex_label.h"

#include <cmath>

#include "ex_captioned_control.h"
#include "ex_compose.h"
#include "ex_control_text.h"
#include "ex_draw.h"
#include "ex_paint.h"
#include "ex_text.h"
#include "ex_startup.h"
#include "ex_util.h"

namespace {

// The result is null once the object is gone, so the methods below test it before touching a
// field. They fetch it again after slot calls and base calls, which can run other code.
Ex_LabelFields* LabelOf(ControlHandle control) { return Ex_ObjectOf<Ex_LabelFields>(control); }

// Halves go towards plus infinity, unlike std::round: 8.5 gives 9, and -2.5 gives -2 where
// std::round gives -3.
int32_t RoundHalfUp(float v) { return static_cast<int32_t>(std::floor(v + 0.5f)); }

// The member pointer selects the field, so a single template serves the ARGB, signed and unsigned
// settings of the simple setters further down.
template <class T>
uint32_t StoreAndRedraw(ControlHandle control, T Ex_LabelFields::*member, Ex_Opt value) {
  return Ex_StoreAndRedraw(control, member, value);
}

// The text, font and format of a label: a change measures the text anew.
struct LabelText {
  using Fields = Ex_LabelFields;
  static constexpr auto kCaption = &Fields::text;
  static constexpr auto kFont = &Fields::font;
  static constexpr auto kFormat = &Fields::format;
  static void ReleaseFont(ControlHandle control) { Ex_LabelHooks::ReleaseFont(control); }
  static void CaptionChanged(ControlHandle control) { LookChanged(control); }
  static void LookChanged(ControlHandle control) {
    Ex_LabelHooks::Measure(control);
    Ex_Control::Redraw(control);
  }
};
using Text = Ex_CaptionedControl<LabelText>;

// The text's transition settings, or none. Returns whether a transition was asked for.
bool PrepareTransition(ControlHandle control, Ex_Opt effect, Ex_Opt frames, Ex_Opt interval) {
  // Only records the request. The next Paint passes the frame settings on, and EXM_ANIMATIONEND or
  // the end of Paint clears them again.
  Ex_LabelFields* l = LabelOf(control);
  if (!effect.given) {
    l->pendingTransition = 0;
    return false;
  }
  l->pendingTransition = 1;
  Ex_Control::SetAnimEffect(control, effect);
  // Without explicit values a transition uses 5 for the frames and 60 for the interval.
  l->pendingFrames = frames.Or(5);
  l->pendingInterval = interval.Or(60);
  return true;
}

}  // namespace

const Ex_SlotTable& Ex_LabelSlots() {
  static const Ex_SlotTable table = Ex_SlotTable(Ex_ControlSlots(), EX_LABEL_SLOT_COUNT)
                                        .Set(0, &Ex_Label::Release)
                                        .Set(1, &Ex_Label::Clone)
                                        .Set(EX_SLOT_HANDLER, &Ex_Label::HandleMessage)
                                        .Set(Ex_ClassSlot(41), &Ex_Label::MeasureText)
                                        .Set(Ex_ClassSlot(42), &Ex_Label::Create)
                                        .Set(Ex_ClassSlot(43), &Ex_Label::SetText)
                                        .Set(Ex_ClassSlot(44), &Ex_Label::SetTextBytes)
                                        .Set(Ex_ClassSlot(45), &Ex_Label::SetTextColor)
                                        .Set(Ex_ClassSlot(46), &Ex_Label::SetEffectColor)
                                        .Set(Ex_ClassSlot(47), &Ex_Label::SetBackColor)
                                        .Set(Ex_ClassSlot(48), &Ex_Label::SetBackColor2)
                                        .Set(Ex_ClassSlot(49), &Ex_Label::SetGradientMode)
                                        .Set(Ex_ClassSlot(50), &Ex_Label::SetFontName)
                                        .Set(Ex_ClassSlot(51), &Ex_Label::SetFontStyle)
                                        .Set(Ex_ClassSlot(52), &Ex_Label::SetFontSize)
                                        .Set(Ex_ClassSlot(53), &Ex_Label::SetTrimming)
                                        .Set(Ex_ClassSlot(54), &Ex_Label::SetFormatFlags)
                                        .Set(Ex_ClassSlot(55), &Ex_Label::SetFont)
                                        .Set(Ex_ClassSlot(56), &Ex_Label::SetFormatHandle)
                                        .Set(Ex_ClassSlot(57), &Ex_Label::SetAlign)
                                        .Set(Ex_ClassSlot(58), &Ex_Label::SetWordWrap)
                                        .Set(Ex_ClassSlot(59), &Ex_Label::SetVAlign)
                                        .Set(Ex_ClassSlot(60), &Ex_Label::SetTextEffect)
                                        .Set(Ex_ClassSlot(61), &Ex_Label::SetBorderStyle)
                                        .Set(Ex_ClassSlot(62), &Ex_Label::SetAutoContrast)
                                        .Set(Ex_ClassSlot(63), &Ex_Label::ReleaseFont)
                                        .Set(Ex_ClassSlot(64), &Ex_Label::Paint)
                                        .Set(Ex_ClassSlot(65), &Ex_Label::PrepareTextRect)
                                        .Set(Ex_ClassSlot(66), &Ex_Label::HookMessage)
                                        .Set(Ex_ClassSlot(67), &Ex_Label::InitStyle);
  return table;
}

void Ex_NewLabel(Ex_LabelFields*& variable) {
  variable = Ex_NewObject<Ex_LabelFields>(Ex_LabelSlots());
}

namespace Ex_Label {

// Frees just the text, as font and format go on WM_DESTROY. If that message came first, the text
// pointer is already null and nothing is freed twice. The base release comes last because the
// label's fields are needed before it.
uint32_t __stdcall Release(ControlHandle control) {
  Ex_LabelFields* l = LabelOf(control);
  if (!l) return 0;
  Ex_FreeBytes(l->text);
  return Ex_Control::Release(control);
}

uint32_t __stdcall Clone(ControlHandle control) {
  auto* copy = static_cast<Ex_LabelFields*>(Ex_CloneControlObject(control, sizeof(Ex_LabelFields)));
  if (!copy) return 0;
  // The copy needs a text block of its own: Release frees the text of its object, so a shared
  // block would be freed once for the original and again for the clone.
  copy->text = Ex_CopyBytes(LabelOf(control)->text);
  return reinterpret_cast<uintptr_t>(copy);
}

uint32_t __stdcall HandleMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                                 uint32_t lParam) {
  const uint32_t hooked = Ex_LabelHooks::HookMessage(control, message, wParam, lParam);
  if (hooked != EX_UNHANDLED) return hooked;
  Ex_LabelFields* l = LabelOf(control);
  if (!l) return EX_UNHANDLED;
  switch (message) {
    case WM_CREATE:
      Ex_LabelHooks::Measure(control);
      Ex_LabelHooks::InitStyle(control);
      break;
    case WM_DESTROY:
      Ex_FreeBytes(l->text);
      l->effectColor = 0;
      Ex_LabelHooks::ReleaseFont(control);
      Ex_DeleteControlFormat(l->format);
      break;
    case WM_PAINT:
      Ex_LabelHooks::Paint(control);
      break;
    case EXM_FOCUSGAINED:
    case EXM_FOCUSLOST:
      if (Ex_Control::SetFocusable(control, EX_NONE)) Ex_LabelHooks::Paint(control);
      break;
    case EXM_RESIZED:
      Ex_LabelHooks::Measure(control);
      break;
    case EXM_REFRESH:
      if (l->autoContrast) Ex_LabelHooks::Paint(control);
      break;
    case EXM_ANIMATIONEND:
      l->pendingTransition = l->pendingInterval = l->pendingFrames = 0;
      Ex_Control::SetAnimFrames(control, Ex_Given(0), Ex_Given(0));
      break;
    default:
      break;
  }
  return EX_UNHANDLED;
}

// Stores the rounded text size that Paint uses to place a single line. Without graphics or bounds
// it returns 0 and leaves the previous size in place; an empty text is stored as 0 by 0.
uint32_t __stdcall MeasureText(ControlHandle control) {
  Ex_LabelFields* l = LabelOf(control);
  if (!l || !l->base.graphics || !l->base.bounds) return 0;
  Ex_RectF layout = {0, 0, 0, 0};
  // A single line is measured within the control's width and one font height. A wrapped text keeps
  // the zero rectangle, and Paint does not use the measured height for it.
  if (!l->wrap) {
    layout = {l->base.bounds->x, l->base.bounds->y, l->base.bounds->width,
              Ex_GetFontHeight(l->base.graphics, l->font)};
  }
  Ex_RectF out = {0, 0, 0, 0};
  if (Ex_WideUnits(l->text) > 0) {
    Ex_MeasureString(l->base.graphics, l->text, l->font, l->format, &layout, &out);
    // A renderer whose line is a little taller than the font height fits no
    // line into that layout and reports a height of 0: measure the one line
    // without the height limit then.
    if (out.height <= 0 && !l->wrap) {
      layout.height = 0;
      Ex_MeasureString(l->base.graphics, l->text, l->font, l->format, &layout, &out);
    }
  }
  l->textWidth = RoundHalfUp(out.width);
  l->textHeight = RoundHalfUp(out.height);
  return 1;
}

uint32_t __stdcall Create(ControlHandle control, uintptr_t parent, int32_t x, int32_t y,
                          int32_t width, int32_t height, Ex_Opt text, Ex_Opt textColor,
                          Ex_Opt gradientMode, Ex_Opt backColor, Ex_Opt backColor2, Ex_Opt wrap,
                          Ex_Opt autoContrast, Ex_Opt fontName, Ex_Opt fontSize, Ex_Opt fontStyle,
                          Ex_Opt align, Ex_Opt trimming, Ex_Opt effect, Ex_Opt effectColor,
                          Ex_Opt borderStyle, Ex_Opt visible) {
  Ex_LabelFields* l = LabelOf(control);
  if (!l) return 0;
  if (l->base.self == control) return control;
  l->font = Ex_MakeControlFont(fontName, fontSize, fontStyle);
  l->wrap = wrap.Or(0);
  l->format = Ex_NewControlFormat(EX_SF_NOWRAP, align.Or(0), trimming.Or(0), 0);
  if (l->wrap) Ex_SetFormatFlags(l->format, Ex_Given(EX_SF_WRAP_FLAGS));
  l->valign = 1;
  l->gradientMode = static_cast<int32_t>(gradientMode.Or(0));
  l->backColor = backColor.Or(0);
  l->backColor2 = backColor2.Or(0);
  l->effect = effect.Or(0);
  l->borderStyle = borderStyle.Or(0);
  Ex_FreeBytes(l->text);
  l->text = Ex_WideFromText(text.OrPtr<const char>(nullptr));
  l->textColor = textColor.given ? textColor.value : Ex_ArgbFromColor(0, Ex_Given(210));
  l->effectColor = effectColor.Or(0);
  l->autoContrast = autoContrast.Or(0);
  const Ex_RectF bounds = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                           static_cast<float>(height)};
  const uint32_t result = Ex_CreateControl(control, parent, bounds, EXT_LABEL,
                                           {.visible = visible.Or(1), .focusable = 0u});
  if (!result) Text::UndoCreate(control);
  return result;
}

// Wraps SetTextBytes with conversions from and to the code page. SetTextBytes stores a copy and
// returns a copy, so both UTF-16 arrays are freed here and only the converted result goes to the
// caller.
char* __stdcall SetText(ControlHandle control, const char* text, Ex_Opt effect, Ex_Opt frames,
                        Ex_Opt interval) {
  ByteArray wide = Ex_WideFromText(text);
  ByteArray current = SetTextBytes(control, wide, effect, frames, interval);
  Ex_FreeBytes(wide);
  char* result = Ex_WideToText(current);
  Ex_FreeBytes(current);
  return result;
}

ByteArray __stdcall SetTextBytes(ControlHandle control, ByteArray text, Ex_Opt effect,
                                 Ex_Opt frames, Ex_Opt interval) {
  if (!LabelOf(control)) return nullptr;
  Ex_RunOnWindowThread(control, [&]() -> uint32_t {
    const bool transition = PrepareTransition(control, effect, frames, interval);
    // A transition plays even when the text stays the same.
    Text::StoreCaption(control, Ex_WideFromBytes(text), transition);
    return 0;
  });
  return Ex_WideFromBytes(LabelOf(control)->text);
}

uint32_t __stdcall SetTextColor(ControlHandle control, Ex_Opt color) {
  return StoreAndRedraw(control, &Ex_LabelFields::textColor, color);
}
uint32_t __stdcall SetEffectColor(ControlHandle control, Ex_Opt color) {
  return StoreAndRedraw(control, &Ex_LabelFields::effectColor, color);
}
uint32_t __stdcall SetBackColor(ControlHandle control, Ex_Opt color) {
  return StoreAndRedraw(control, &Ex_LabelFields::backColor, color);
}
uint32_t __stdcall SetBackColor2(ControlHandle control, Ex_Opt color) {
  return StoreAndRedraw(control, &Ex_LabelFields::backColor2, color);
}
uint32_t __stdcall SetGradientMode(ControlHandle control, Ex_Opt mode) {
  return StoreAndRedraw(control, &Ex_LabelFields::gradientMode, mode);
}

char* __stdcall SetFontName(ControlHandle control, Ex_Opt face) {
  return Text::SetFontName(control, face);
}
uint32_t __stdcall SetFontStyle(ControlHandle control, Ex_Opt style) {
  return Text::SetFontStyle(control, style);
}
uint32_t __stdcall SetFontSize(ControlHandle control, Ex_Opt size) {
  return Text::SetFontSize(control, size);
}

namespace {
// Trimming, flags and alignment live in the string format: set one there and
// repaint, as every accessor does, so that the label shows the new format.
uint32_t FormatAccessor(ControlHandle control, Ex_Opt value,
                        uint32_t (*access)(GpStringFormat*, Ex_Opt)) {
  Ex_LabelFields* l = LabelOf(control);
  if (!l) return 0;
  // The call is made with or without a value, so the same path serves reading and setting; only a
  // given value leads to a repaint.
  const uint32_t current = access(l->format, value);
  if (value.given) Ex_Control::Redraw(control);
  return current;
}
}  // namespace

uint32_t __stdcall SetTrimming(ControlHandle control, Ex_Opt trimming) {
  return FormatAccessor(control, trimming, &Ex_SetFormatTrimming);
}
uint32_t __stdcall SetFormatFlags(ControlHandle control, Ex_Opt flags) {
  return FormatAccessor(control, flags, &Ex_SetFormatFlags);
}
uint32_t __stdcall SetAlign(ControlHandle control, Ex_Opt align) {
  return FormatAccessor(control, align, &Ex_SetFormatAlign);
}

uint32_t __stdcall SetFont(ControlHandle control, Ex_Opt font) {
  return Text::SetFont(control, font);
}
uint32_t __stdcall SetFormatHandle(ControlHandle control, Ex_Opt format) {
  return Text::SetFormatHandle(control, format);
}

uint32_t __stdcall SetWordWrap(ControlHandle control, Ex_Opt wrap) {
  Ex_LabelFields* l = LabelOf(control);
  if (!l) return 0;
  if (wrap.given) {
    // The field and the format flags have to change together: the field chooses the layout in
    // MeasureText and Paint, the flags decide whether the drawn text breaks into lines.
    l->wrap = wrap.value;
    Ex_SetFormatFlags(l->format, Ex_Given(wrap.value ? EX_SF_WRAP_FLAGS : EX_SF_NOWRAP));
    Ex_Control::Redraw(control);
  }
  return LabelOf(control)->wrap;
}

// Paint tests for 0 and 2 only, so any other value centres the text. A wrapped text ignores this
// setting and starts at the top.
uint32_t __stdcall SetVAlign(ControlHandle control, Ex_Opt valign) {
  return StoreAndRedraw(control, &Ex_LabelFields::valign, valign);
}
uint32_t __stdcall SetTextEffect(ControlHandle control, Ex_Opt effect) {
  return StoreAndRedraw(control, &Ex_LabelFields::effect, effect);
}
uint32_t __stdcall SetBorderStyle(ControlHandle control, Ex_Opt style) {
  return StoreAndRedraw(control, &Ex_LabelFields::borderStyle, style);
}
uint32_t __stdcall SetAutoContrast(ControlHandle control, Ex_Opt on) {
  return StoreAndRedraw(control, &Ex_LabelFields::autoContrast, on);
}

uint32_t __stdcall ReleaseFont(ControlHandle control) {
  Ex_LabelFields* l = LabelOf(control);
  if (l) Ex_ReleaseControlFont(l->font);
  return 0;
}

uint32_t __stdcall Paint(ControlHandle control) {
  Ex_LabelFields* l = LabelOf(control);
  if (!l) return 0;
  if (l->pendingTransition) {
    Ex_Control::SetAnimFrames(control, Ex_Given(l->pendingFrames), Ex_Given(l->pendingInterval));
  }
  Ex_PaintContext context = {};
  uint32_t result = 0;
  bool painted = false;
  if (Ex_BeginControlPaint(control, &context, nullptr, 1)) {
    painted = true;
    GpGraphics* g = context.graphics;
    const Ex_RectF r = context.clip;
    if (l->borderStyle) Ex_DrawBorder(g, &r, l->borderStyle);
    if (l->gradientMode != -1) {
      Ex_FillGradientRect(g, &r, l->backColor, l->backColor2, Ex_Given(l->gradientMode));
    }
    if (Ex_WideUnits(l->text) > 0 && g) {
      const Ex_RectF t = {r.x + 2, r.y + 2, r.width - 4, r.height - 4};
      GdipSetClipRect(g, t.x, t.y, t.width, t.height, Gdiplus::CombineModeReplace);
      ARGB color = l->textColor;
      if (l->autoContrast) {
        const uint32_t alpha = color >> 24;
        color =
            Ex_ArgbFromColor(Ex_IsControlBackgroundDark(control) ? 0xFFFFFF : 0, Ex_Given(alpha));
      }
      Ex_RectF text;
      if (l->wrap) {
        text = {t.x, t.y, t.width, r.height + Ex_GetFontHeight(g, l->font) + 3};
      } else {
        float top;
        if (l->valign == 0) {
          top = t.y + 2;
        } else if (l->valign == 2) {
          top = t.y + t.height - static_cast<float>(l->textHeight) - 2;
        } else {
          top = t.y + (t.height - static_cast<float>(l->textHeight)) / 2;
        }
        text = {static_cast<float>(RoundHalfUp(t.x)), static_cast<float>(RoundHalfUp(top)),
                static_cast<float>(RoundHalfUp(t.width)), static_cast<float>(l->textHeight)};
      }
      Ex_LabelHooks::PrepareTextRect(control, &text);
      Ex_DrawString(g, &text, l->text, l->font, color, l->format, Ex_Given(l->effect),
                    Ex_Given(l->effectColor));
      GdipResetClip(g);
      if (Ex_IsFocusCue(control)) Ex_DrawBorder(g, &r, EX_BORDER_FOCUS);
    }
    result = Ex_EndControlPaint(control, &context);
  }
  // A transition asked for but not started (hidden, redraw off, no host) must
  // not stay pending: every later paint would animate and nothing would end it.
  l = LabelOf(control);
  if (l && l->pendingTransition && !(painted && Ex_TransitionStarted(control))) {
    l->pendingTransition = l->pendingInterval = l->pendingFrames = 0;
    Ex_Control::SetAnimFrames(control, Ex_Given(0), Ex_Given(0));
  }
  return result;
}

uint32_t __stdcall PrepareTextRect(ControlHandle, Ex_RectF*) { return 0; }
// Must answer EX_UNHANDLED: with any other value HandleMessage would return at once, and the label
// would neither measure nor paint.
uint32_t __stdcall HookMessage(ControlHandle, uint32_t, uint32_t, uint32_t) { return EX_UNHANDLED; }
uint32_t __stdcall InitStyle(ControlHandle) { return 0; }

}  // namespace Ex_Label
