// The button base: state, caption, font, icon and the default face.
#include "ex_button_base.h"

#include <cmath>

#include "ex_button.h"
#include "ex_captioned_control.h"
#include "ex_compose.h"
#include "ex_control_text.h"
#include "ex_draw.h"
#include "ex_host_fields.h"
#include "ex_paint.h"
#include "ex_startup.h"
#include "ex_text.h"
#include "ex_util.h"
#include "ex_scope.h"
#include "ex_winapi.h"

namespace {

Ex_ButtonBaseFields* ButtonOf(ControlHandle control) {
  return Ex_ObjectOf<Ex_ButtonBaseFields>(control);
}

uint32_t PaintState(ControlHandle control, int32_t state) {
  return Ex_ButtonHooks::Paint(control, Ex_Given(state), EX_NONE);
}

// The default face's colour tables: colour and alpha of each entry (0 face
// fill, 1 gradient top, 2 gradient bottom, 3 outer border, 4 inner border,
// 5 bottom shadow line). Entries 1 and 2 take the window's background colour.
struct FaceTable {
  uint32_t colors[6];
  uint32_t alphas[6];
};
const FaceTable* FaceFor(int32_t state) {
  static const FaceTable kNormal = {{0xECECEC, 0, 0, 0, 0xFFFFFF, 0}, {204, 0, 102, 80, 51, 25}};
  static const FaceTable kHover = {{0xECECEC, 0, 0, 0, 0xFFFFFF, 0}, {204, 21, 153, 70, 51, 30}};
  static const FaceTable kPressed = {{0xECECEC, 0, 0xECECEC, 0, 0xFFFFFF, 0},
                                     {204, 153, 21, 70, 51, 10}};
  static const FaceTable kFocused = {{0xECECEC, 0, 0, 0, 0xFFFFFF, 0}, {204, 51, 153, 80, 61, 25}};
  static const FaceTable kInactive = {{0xFFFFFF, 0, 0, 0, 0xFFFFFF, 0}, {51, 51, 51, 35, 30, 0}};
  switch (state) {
    case EX_BUTTON_NORMAL:
      return &kNormal;
    case EX_BUTTON_HOVER:
      return &kHover;
    case EX_BUTTON_PRESSED:
      return &kPressed;
    case EX_BUTTON_FOCUSED:
      return &kFocused;
    case EX_BUTTON_INACTIVE:
      return &kInactive;
    default:
      return nullptr;
  }
}

uint32_t HostBackColor(ControlHandle control) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  Ex_HostFields* h = c ? Ex_HostOf(c->host) : nullptr;
  return h ? h->backColor : 0;
}

void DrawDefaultFace(ControlHandle control, GpGraphics* g, const Ex_RectF& r, int32_t state) {
  const FaceTable* table = FaceFor(state);
  if (!table) return;
  const Ex_ButtonBaseFields* b = ButtonOf(control);
  const uint32_t back = HostBackColor(control);
  ARGB entry[6];
  for (int i = 0; i < 6; ++i) {
    const uint32_t color = i == 1 || i == 2 ? back : table->colors[i];
    entry[i] = Ex_ArgbFromColor(color, Ex_Given(table->alphas[i]));
  }
  Ex_RectF c = {r.x, r.y, r.width, r.height - 1};
  if (b->rounded) {
    Ex_GdipOwned<GpPath> path(Ex_CreateRoundRectPath(&r, 4, 0));
    Ex_SetClipPath(g, path.Get(), Gdiplus::CombineModeReplace);
  }
  Ex_FillRoundRect(g, &c, 3, entry[0]);
  Ex_FillGradientRect(g, &c, entry[1], entry[2], Ex_Given(1));
  if (b->rounded) {
    GdipResetClip(g);
    Ex_DrawRoundRect(g, &c, 3, entry[3], 0, 0, 0);
    c = Ex_InsetRectF(c, 1);
    Ex_DrawRoundRect(g, &c, 3, entry[4], 0, 0, 0);
  } else {
    Ex_DrawBorder(g, &c, entry[3]);
    c = Ex_InsetRectF(c, 1);
    Ex_DrawBorder(g, &c, entry[4]);
  }
  // Along the bottom row of the control.
  Ex_DrawLine(g, entry[5], c.x, c.height + 2, c.width, c.height + 2, EX_NONE);
}

// The caption, font and format of every button class.
struct ButtonText {
  using Fields = Ex_ButtonBaseFields;
  static constexpr auto kCaption = &Fields::caption;
  static constexpr auto kFont = &Fields::font;
  static constexpr auto kFormat = &Fields::format;
  static void ReleaseFont(ControlHandle control) { Ex_ButtonHooks::ReleaseFont(control); }
  // A new caption registers its access key; buttons do not measure ahead.
  static void CaptionChanged(ControlHandle control) {
    char* text = Ex_WideToText(ButtonOf(control)->caption);
    Ex_RegisterAccessKey(control, text);
    Ex_FreeText(text);
    Ex_Control::Redraw(control);
  }
  static void LookChanged(ControlHandle control) { Ex_Control::Redraw(control); }
};
using Text = Ex_CaptionedControl<ButtonText>;

}  // namespace

uint32_t Ex_RegisterAccessKey(ControlHandle control, const char* caption) {
  HWND window =
      reinterpret_cast<HWND>(static_cast<uintptr_t>(Ex_GetField(control, EX_CONTROL_FIELD_WINDOW)));
  if (!window) return 0;
  // '&' (0x26) is never the trail byte of a double-byte character.
  const char* amp = caption ? std::strchr(caption, '&') : nullptr;
  const uint32_t character = amp ? static_cast<uint8_t>(amp[1]) : 0;
  return Ex_SendWindowMessage(window, EXM_SETHOTKEY, control, character) == 1 ? 1 : 0;
}

const Ex_SlotTable& Ex_ButtonBaseSlots() {
  static const Ex_SlotTable table = Ex_SlotTable(Ex_ControlSlots(), EX_BUTTON_SLOT_COUNT)
                                        .Set(0, &Ex_ButtonBase::Release)
                                        .Set(EX_SLOT_HANDLER, &Ex_ButtonBase::HandleMessage)
                                        .Set(Ex_ClassSlot(41), &Ex_ButtonBase::Create)
                                        .Set(Ex_ClassSlot(42), &Ex_ButtonBase::SetCaption)
                                        .Set(Ex_ClassSlot(43), &Ex_ButtonBase::SetCaptionBytes)
                                        .Set(Ex_ClassSlot(44), &Ex_ButtonBase::SetTextColor)
                                        .Set(Ex_ClassSlot(45), &Ex_ButtonBase::SetTextEffect)
                                        .Set(Ex_ClassSlot(46), &Ex_ButtonBase::SetFontName)
                                        .Set(Ex_ClassSlot(47), &Ex_ButtonBase::SetFontStyle)
                                        .Set(Ex_ClassSlot(48), &Ex_ButtonBase::SetFontSize)
                                        .Set(Ex_ClassSlot(49), &Ex_ButtonBase::SetFont)
                                        .Set(Ex_ClassSlot(50), &Ex_ButtonBase::SetFormatHandle)
                                        .Set(Ex_ClassSlot(51), &Ex_ButtonBase::SetEffectColor)
                                        .Set(Ex_ClassSlot(52), &Ex_ButtonBase::SetRounded)
                                        .Set(Ex_ClassSlot(53), &Ex_ButtonBase::SetAutoContrast)
                                        .Set(Ex_ClassSlot(54), &Ex_ButtonBase::SetIcon)
                                        .Set(Ex_ClassSlot(55), &Ex_ButtonBase::SetIconAlign)
                                        .Set(Ex_ClassSlot(56), &Ex_ButtonBase::SetIconOffsetX)
                                        .Set(Ex_ClassSlot(57), &Ex_ButtonBase::SetIconOffsetY)
                                        .Set(Ex_ClassSlot(58), &Ex_ButtonBase::SetIconGap)
                                        .Set(Ex_ClassSlot(59), &Ex_ButtonBase::ReleaseFont)
                                        .Set(Ex_ClassSlot(60), &Ex_ButtonBase::Paint)
                                        .Set(Ex_ClassSlot(61), &Ex_Button::PaintBackground)
                                        .Set(Ex_ClassSlot(62), &Ex_ButtonBase::PaintContent)
                                        .Set(Ex_ClassSlot(63), &Ex_Button::HookMessage);
  return table;
}

uint32_t Ex_CloneButtonObject(ControlHandle control, size_t size) {
  auto* copy = static_cast<Ex_ButtonBaseFields*>(Ex_CloneControlObject(control, size));
  if (!copy) return 0;
  copy->caption = Ex_CopyBytes(ButtonOf(control)->caption);
  copy->icon = Ex_CopyBytes(ButtonOf(control)->icon);
  return reinterpret_cast<uintptr_t>(copy);
}

namespace Ex_ButtonBase {

uint32_t __stdcall Release(ControlHandle control) {
  Ex_ButtonBaseFields* b = ButtonOf(control);
  if (!b) return 0;
  Ex_FreeBytes(b->caption);
  Ex_FreeBytes(b->icon);
  return Ex_Control::Release(control);
}

uint32_t __stdcall HandleMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                                 uint32_t lParam) {
  const uint32_t hooked = Ex_ButtonHooks::HookMessage(control, message, wParam, lParam);
  if (hooked != EX_UNHANDLED) return hooked;
  Ex_ButtonBaseFields* b = ButtonOf(control);
  if (!b) return EX_UNHANDLED;
  switch (message) {
    case WM_CREATE: {
      char* text = Ex_WideToText(b->caption);
      Ex_RegisterAccessKey(control, text);
      Ex_FreeText(text);
      break;
    }
    case WM_DESTROY:
      Ex_DeleteControlFormat(b->format);
      Ex_ButtonHooks::ReleaseFont(control);
      break;
    case WM_PAINT:
      PaintState(control, b->state);
      break;
    case WM_LBUTTONDOWN:
      if (b->base.focusable) PaintState(control, EX_BUTTON_PRESSED);
      break;
    case WM_LBUTTONUP:
      if (b->base.focusable) PaintState(control, EX_BUTTON_HOVER);
      break;
    case EXM_FOCUSGAINED:
      PaintState(control, EX_BUTTON_FOCUSED);
      break;
    case EXM_MOUSEENTER:
      Ex_Control::SetAnimFrames(control, Ex_Given(4), EX_NONE);
      PaintState(control, EX_BUTTON_HOVER);
      break;
    case EXM_MOUSELEAVE:
    case EXM_FOCUSLOST:
      Ex_Control::SetAnimFrames(control, Ex_Given(4), EX_NONE);
      PaintState(control, EX_BUTTON_NORMAL);
      break;
    case EXM_REFRESH:
      if (b->base.type == EXT_BUTTON) PaintState(control, b->state);
      break;
    case EXM_ANIMATIONEND:
      Ex_Control::SetAnimFrames(control, Ex_Given(0), EX_NONE);
      break;
    default:
      break;
  }
  return EX_UNHANDLED;
}

uint32_t __stdcall Create(ControlHandle control, uintptr_t parent, int32_t x, int32_t y,
                          int32_t width, int32_t height, Ex_Opt caption, Ex_Opt textColor,
                          Ex_Opt fontName, Ex_Opt fontSize, Ex_Opt fontStyle, Ex_Opt effect,
                          Ex_Opt effectColor, Ex_Opt rounded, Ex_Opt visible) {
  Ex_ButtonBaseFields* b = ButtonOf(control);
  if (!b) return 0;
  if (b->base.self == control) return control;
  b->font = Ex_MakeControlFont(fontName, fontSize, fontStyle);
  b->format = Ex_NewControlFormat(EX_SF_NOWRAP, 0, 0, 1);  // '&' underlines the next character
  b->textColor = textColor.given ? textColor.value : Ex_ArgbFromColor(0, Ex_Given(210));
  b->effect = effect.Or(0);
  Ex_FreeBytes(b->caption);
  b->caption = Ex_WideFromText(caption.OrPtr<const char>(nullptr));
  b->effectColor = effectColor.Or(0);
  b->rounded = rounded.Or(Ex_ParentFrameStyle(parent));
  const Ex_RectF bounds = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                           static_cast<float>(height)};
  const uint32_t result =
      Ex_CreateControl(control, parent, bounds, EXT_BUTTON,
                       {.visible = visible.Or(1), .focusable = 1u, .interval = 60});
  if (!result) Text::UndoCreate(control);
  return result;
}

char* __stdcall SetCaption(ControlHandle control, Ex_Opt caption) {
  return Text::SetCaption(control, caption);
}
ByteArray __stdcall SetCaptionBytes(ControlHandle control, Ex_Opt caption) {
  return Text::SetCaptionBytes(control, caption);
}

uint32_t __stdcall SetTextColor(ControlHandle control, Ex_Opt color) {
  return Ex_StoreAndRedraw(control, &Ex_ButtonBaseFields::textColor, color);
}
uint32_t __stdcall SetTextEffect(ControlHandle control, Ex_Opt effect) {
  return Ex_StoreAndRedraw(control, &Ex_ButtonBaseFields::effect, effect);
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
uint32_t __stdcall SetFont(ControlHandle control, Ex_Opt font) {
  return Text::SetFont(control, font);
}
uint32_t __stdcall SetFormatHandle(ControlHandle control, Ex_Opt format) {
  return Text::SetFormatHandle(control, format);
}

uint32_t __stdcall SetEffectColor(ControlHandle control, Ex_Opt color) {
  return Ex_StoreAndRedraw(control, &Ex_ButtonBaseFields::effectColor, color);
}
uint32_t __stdcall SetRounded(ControlHandle control, Ex_Opt rounded) {
  return Ex_StoreAndRedraw(control, &Ex_ButtonBaseFields::rounded, rounded);
}
uint32_t __stdcall SetAutoContrast(ControlHandle control, Ex_Opt on) {
  return Ex_StoreAndRedraw(control, &Ex_ButtonBaseFields::autoContrast, on);
}

ByteArray __stdcall SetIcon(ControlHandle control, Ex_Opt bytes) {
  if (!ButtonOf(control)) return nullptr;
  if (bytes.given) {
    Ex_RunOnWindowThread(control, [&]() -> uint32_t {
      Ex_ButtonBaseFields* b = ButtonOf(control);
      ByteArray copy = Ex_CopyBytes(bytes.OrPtr<Ex_ByteBlock>(nullptr));
      Ex_FreeBytes(b->icon);
      b->icon = copy;
      Ex_Control::Redraw(control);
      return 0;
    });
  }
  return Ex_CopyBytes(ButtonOf(control)->icon);
}

uint32_t __stdcall SetIconAlign(ControlHandle control, Ex_Opt align) {
  return Ex_StoreAndRedraw(control, &Ex_ButtonBaseFields::iconAlign, align);
}
uint32_t __stdcall SetIconOffsetX(ControlHandle control, Ex_Opt offset) {
  return Ex_StoreAndRedraw(control, &Ex_ButtonBaseFields::iconOffsetX, offset);
}
uint32_t __stdcall SetIconOffsetY(ControlHandle control, Ex_Opt offset) {
  return Ex_StoreAndRedraw(control, &Ex_ButtonBaseFields::iconOffsetY, offset);
}
uint32_t __stdcall SetIconGap(ControlHandle control, Ex_Opt gap) {
  return Ex_StoreAndRedraw(control, &Ex_ButtonBaseFields::iconGap, gap);
}

uint32_t __stdcall ReleaseFont(ControlHandle control) {
  Ex_ButtonBaseFields* b = ButtonOf(control);
  if (b) Ex_ReleaseControlFont(b->font);
  return 0;
}

uint32_t __stdcall Paint(ControlHandle control, Ex_Opt state, Ex_Opt full) {
  Ex_ButtonBaseFields* b = ButtonOf(control);
  if (!b) return 0;
  b->state = static_cast<int32_t>(state.Or(static_cast<uint32_t>(b->state)));
  const int32_t s = b->state;
  Ex_PaintContext context = {};
  if (!Ex_BeginControlPaint(control, &context, nullptr, full.Or(1))) return 0;
  GpGraphics* g = context.graphics;
  const Ex_RectF r = context.clip;
  if (!Ex_ButtonHooks::PaintBackground(control, &context, s)) {
    DrawDefaultFace(control, g, r, s);
  }
  const Ex_RectF inner = Ex_InsetRectF(r, 1);
  GdipSetClipRect(g, inner.x, inner.y, inner.width, inner.height, Gdiplus::CombineModeReplace);

  b = ButtonOf(control);
  GpImage* icon = nullptr;
  if (Ex_BytesLength(b->icon)) icon = Ex_BitmapFromBytes(b->icon, Ex_Given(0), nullptr, nullptr);
  Ex_RectF measured = {0, 0, 0, 0};
  const int32_t length = Ex_WideUnits(b->caption);
  if (length > 0) {
    GpRegion* region = nullptr;
    Ex_MeasureCharRanges(g, b->caption, b->font, b->format, 0, length, &inner, &measured, &region,
                         FALSE);
  }
  Ex_RectF textRect = inner;
  Ex_RectF iconRect = {0, 0, 0, 0};
  Ex_LayoutIconText(icon, static_cast<int32_t>(b->iconAlign), &r, &measured, b->iconOffsetX,
                    b->iconOffsetY, b->iconGap, &textRect, &iconRect);
  // The string is drawn with the format's margins of a sixth of the font size
  // on each side, which the measured range does not include: without room for
  // them the last character of a caption would not be drawn.
  if (length > 0 && b->font) textRect.width += std::ceil(Ex_GetFontSize(b->font) / 3);
  if (s == EX_BUTTON_PRESSED) {
    textRect.x += 1;
    textRect.y += 1;
    iconRect.x += 1;
    iconRect.y += 1;
  }
  const uint32_t contentDone =
      Ex_ButtonHooks::PaintContent(control, &context, s, &textRect, &iconRect);
  b = ButtonOf(control);
  if (icon) {
    Ex_DrawImageInRect(g, icon, &iconRect, 0, 0, 0);
    Ex_DisposeImageStream(&icon, nullptr, nullptr);
  }
  if (length > 0) {
    ARGB color = b->textColor;
    if (b->autoContrast) {
      color = Ex_ArgbFromColor(Ex_IsControlBackgroundDark(control) ? 0xFFFFFF : 0,
                               Ex_Given(color >> 24));
    }
    Ex_DrawString(g, &textRect, b->caption, b->font, color, b->format, Ex_Given(b->effect),
                  Ex_Given(b->effectColor));
  }
  GdipResetClip(g);
  if (!contentDone && Ex_IsFocusCue(control)) {
    const Ex_RectF cue = {r.x + 2, r.y + 2, r.width - 4, r.height - 5};
    Ex_DrawBorder(g, &cue, EX_BORDER_FOCUS);
  }
  return Ex_EndControlPaint(control, &context);
}

uint32_t __stdcall PaintContent(ControlHandle, Ex_PaintContext*, int32_t, Ex_RectF*, Ex_RectF*) {
  return 0;
}

}  // namespace Ex_ButtonBase
