// The group box: caption measuring, frame geometry and painting.
#include "ex_groupbox.h"

#include <cmath>

#include "ex_captioned_control.h"
#include "ex_compose.h"
#include "ex_control_text.h"
#include "ex_draw.h"
#include "ex_paint.h"
#include "ex_text.h"
#include "ex_util.h"
#include "ex_scope.h"

namespace {
Ex_GroupBoxFields* BoxOf(ControlHandle control) { return Ex_ObjectOf<Ex_GroupBoxFields>(control); }
// Halves go up, below zero as well: 8.5 gives 9 and -2.5 gives -2.
int32_t RoundHalfUp(float v) { return static_cast<int32_t>(std::floor(v + 0.5f)); }

// The caption, font and format of a group box: a change measures the caption.
struct BoxText {
  using Fields = Ex_GroupBoxFields;
  static constexpr auto kCaption = &Fields::caption;
  static constexpr auto kFont = &Fields::font;
  static constexpr auto kFormat = &Fields::format;
  static void ReleaseFont(ControlHandle control) { Ex_ReleaseControlFont(BoxOf(control)->font); }
  static void CaptionChanged(ControlHandle control) { LookChanged(control); }
  static void LookChanged(ControlHandle control) {
    Ex_GroupBoxHooks::MeasureCaption(control);
    Ex_Control::Redraw(control);
  }
};
using Text = Ex_CaptionedControl<BoxText>;
}  // namespace

Ex_GroupBoxLayout Ex_LayoutGroupBox(float width, float height, int32_t captionWidth,
                                    int32_t captionHeight, uint32_t align) {
  Ex_GroupBoxLayout layout;
  const float h = static_cast<float>(RoundHalfUp(captionHeight / 2.0f));
  layout.frame = {1, h + 1, width - 2, height - 2 - h};
  float x;
  if (align == 0) {
    x = 8;
  } else if (align == 1) {
    x = static_cast<float>(static_cast<int32_t>((layout.frame.width - 14 - captionWidth) / 2 + 8));
  } else {
    x = layout.frame.width - 8 - captionWidth;
  }
  layout.caption = {x, 2, static_cast<float>(captionWidth - 1), static_cast<float>(captionHeight)};
  return layout;
}

const Ex_SlotTable& Ex_GroupBoxSlots() {
  static const Ex_SlotTable table = Ex_SlotTable(Ex_ControlSlots(), EX_GROUPBOX_SLOT_COUNT)
                                        .Set(0, &Ex_GroupBox::Release)
                                        .Set(1, &Ex_GroupBox::Clone)
                                        .Set(EX_SLOT_HANDLER, &Ex_GroupBox::HandleMessage)
                                        .Set(Ex_ClassSlot(41), &Ex_GroupBox::MeasureCaption)
                                        .Set(Ex_ClassSlot(42), &Ex_GroupBox::Create)
                                        .Set(Ex_ClassSlot(43), &Ex_GroupBox::SetCaption)
                                        .Set(Ex_ClassSlot(44), &Ex_GroupBox::SetCaptionBytes)
                                        .Set(Ex_ClassSlot(45), &Ex_GroupBox::SetTextColor)
                                        .Set(Ex_ClassSlot(46), &Ex_GroupBox::SetBackColor)
                                        .Set(Ex_ClassSlot(47), &Ex_GroupBox::SetCaptionAlign)
                                        .Set(Ex_ClassSlot(48), &Ex_GroupBox::SetBorderColor)
                                        .Set(Ex_ClassSlot(49), &Ex_GroupBox::Paint);
  return table;
}

void Ex_NewGroupBox(Ex_GroupBoxFields*& variable) {
  variable = Ex_NewObject<Ex_GroupBoxFields>(Ex_GroupBoxSlots());
}

namespace Ex_GroupBox {

// Frees the caption while the fields can still be read, then leaves the rest to the base. The font
// and the format are released on WM_DESTROY, not here.
uint32_t __stdcall Release(ControlHandle control) {
  Ex_GroupBoxFields* g = BoxOf(control);
  if (!g) return 0;
  Ex_FreeBytes(g->caption);
  return Ex_Control::Release(control);
}

uint32_t __stdcall Clone(ControlHandle control) {
  auto* copy =
      static_cast<Ex_GroupBoxFields*>(Ex_CloneControlObject(control, sizeof(Ex_GroupBoxFields)));
  if (!copy) return 0;
  // The copy needs its own bytes, since Release and StoreCaption free the caption of the object
  // they act on.
  copy->caption = Ex_CopyBytes(BoxOf(control)->caption);
  return reinterpret_cast<uintptr_t>(copy);
}

uint32_t __stdcall HandleMessage(ControlHandle control, uint32_t message, uint32_t, uint32_t) {
  Ex_GroupBoxFields* g = BoxOf(control);
  if (!g) return EX_UNHANDLED;
  switch (message) {
    case WM_CREATE:
    case EXM_RESIZED:
      Ex_GroupBoxHooks::MeasureCaption(control);
      break;
    case WM_PAINT:
      Ex_GroupBoxHooks::Paint(control);
      break;
    case WM_DESTROY:
      Ex_ReleaseControlFont(g->font);
      Ex_DeleteControlFormat(g->format);
      break;
    default:
      break;
  }
  return EX_UNHANDLED;
}

// Without graphics or bounds it returns 0 and keeps the old sizes; an empty caption stores 0 x 0.
// The measuring rectangle leaves 8 pixels free on either side.
uint32_t __stdcall MeasureCaption(ControlHandle control) {
  Ex_GroupBoxFields* g = BoxOf(control);
  if (!g || !g->base.graphics || !g->base.bounds) return 0;
  const Ex_RectF& b = *g->base.bounds;
  Ex_RectF layout = {b.x + 8, b.y, b.width - 16, Ex_GetFontHeight(g->base.graphics, g->font)};
  Ex_RectF out = {0, 0, 0, 0};
  if (Ex_WideUnits(g->caption) > 0) {
    Ex_MeasureString(g->base.graphics, g->caption, g->font, g->format, &layout, &out);
    if (out.height <= 0) {  // the line did not fit the font height: measure it unbounded
      layout.height = 0;
      Ex_MeasureString(g->base.graphics, g->caption, g->font, g->format, &layout, &out);
    }
  }
  g->captionWidth = RoundHalfUp(out.width);
  g->captionHeight = RoundHalfUp(out.height);
  return 1;
}

uint32_t __stdcall Create(ControlHandle control, uintptr_t parent, int32_t x, int32_t y,
                          int32_t width, int32_t height, const char* caption, Ex_Opt textColor,
                          Ex_Opt fontName, Ex_Opt fontSize, Ex_Opt fontStyle, uint32_t effect,
                          ARGB effectColor, uint32_t align, ARGB backColor, Ex_Opt borderColor,
                          Ex_Opt rounded, Ex_Opt visible) {
  Ex_GroupBoxFields* g = BoxOf(control);
  if (!g) return 0;
  if (g->base.self == control) return control;
  g->font = Ex_MakeControlFont(fontName, fontSize, fontStyle);
  g->textColor = textColor.given ? textColor.value : Ex_ArgbFromColor(0, Ex_Given(210));
  g->borderColor = borderColor.given ? borderColor.value : Ex_ArgbFromColor(0, Ex_Given(80));
  g->rounded = rounded.Or(Ex_ParentFrameStyle(parent));
  g->format = Ex_NewControlFormat(EX_SF_NOWRAP, 0, 3, 0);  // one line, ellipsis
  Ex_FreeBytes(g->caption);
  g->caption = Ex_WideFromText(caption);
  g->align = align;
  g->effect = effect;
  g->effectColor = effectColor;
  g->backColor = backColor;
  const Ex_RectF bounds = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                           static_cast<float>(height)};
  const uint32_t result = Ex_CreateControl(control, parent, bounds, EXT_GROUPBOX,
                                           {.visible = visible.Or(1), .focusable = 0u});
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
  return Ex_StoreAndRedraw(control, &Ex_GroupBoxFields::textColor, color);
}
uint32_t __stdcall SetBackColor(ControlHandle control, Ex_Opt color) {
  return Ex_StoreAndRedraw(control, &Ex_GroupBoxFields::backColor, color);
}
// No new measuring is needed: alignment only moves the caption rectangle, which Paint computes
// afresh from the stored sizes.
uint32_t __stdcall SetCaptionAlign(ControlHandle control, Ex_Opt align) {
  return Ex_StoreAndRedraw(control, &Ex_GroupBoxFields::align, align);
}
uint32_t __stdcall SetBorderColor(ControlHandle control, Ex_Opt color) {
  return Ex_StoreAndRedraw(control, &Ex_GroupBoxFields::borderColor, color);
}

uint32_t __stdcall Paint(ControlHandle control) {
  Ex_GroupBoxFields* g = BoxOf(control);
  if (!g) return 0;
  Ex_PaintContext context = {};
  if (!Ex_BeginControlPaint(control, &context, nullptr, 1)) return 0;
  GpGraphics* graphics = context.graphics;
  Ex_GroupBoxLayout layout = Ex_LayoutGroupBox(context.clip.width, context.clip.height,
                                               g->captionWidth, g->captionHeight, g->align);
  const Ex_RectF& f = layout.frame;
  Ex_RectF& t = layout.caption;
  Ex_GdipOwned<GpPath> owned(g->rounded ? Ex_CreateRoundRectPath(&f, 6, 0) : nullptr);
  GpPath* path = owned.Get();
  if (g->backColor) {
    if (path) {
      Ex_FillPath(graphics, path, g->backColor);
    } else {
      GdipSetClipRect(graphics, f.x, f.y, f.width, f.height, Gdiplus::CombineModeReplace);
      Ex_FillRect(graphics, &f, g->backColor);
    }
  }
  // The border is not drawn behind the caption.
  GdipSetClipRect(graphics, f.x, f.y, f.width, f.height, Gdiplus::CombineModeReplace);
  GdipSetClipRect(graphics, t.x, t.y, t.width, t.height, Gdiplus::CombineModeExclude);
  if (path) {
    Ex_DrawPath(graphics, path, g->borderColor);
  } else {
    Ex_DrawBorder(graphics, &f, g->borderColor);
  }
  GdipResetClip(graphics);
  t.width += 5;
  if (Ex_WideUnits(g->caption) > 0) {
    Ex_DrawString(graphics, &t, g->caption, g->font, g->textColor, g->format, Ex_Given(g->effect),
                  Ex_Given(g->effectColor));
  }
  return Ex_EndControlPaint(control, &context);
}

}  // namespace Ex_GroupBox
