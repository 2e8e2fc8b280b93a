// The radio button: its glyph, focus cue and group.
#include "ex_radio.h"

#include "ex_builtin_pictures.h"
#include "ex_compose.h"
#include "ex_draw.h"
#include "ex_paint.h"
#include "ex_text.h"
#include "ex_util.h"
#include "ex_scope.h"

namespace {

Ex_RadioFields* RadioOf(ControlHandle control) { return Ex_ObjectOf<Ex_RadioFields>(control); }
uint32_t __stdcall CloneRadio(ControlHandle control) {
  return Ex_CloneButtonObject(control, sizeof(Ex_RadioFields));
}

GpBitmap* g_radioGlyphs = nullptr;

void LoadRadioGlyphs() {
  if (g_radioGlyphs) return;
  ByteArray bytes = Ex_NewBytes(Ex_Picture_radio_glyphs, Ex_Picture_radio_glyphs_size);
  g_radioGlyphs = static_cast<GpBitmap*>(Ex_BitmapFromBytes(bytes, Ex_Given(1), nullptr, nullptr));
  Ex_FreeBytes(bytes);
}

}  // namespace

GpBitmap* Ex_GetRadioGlyphs() { return g_radioGlyphs; }

void Ex_PaintGlyphAndCue(ControlHandle control, Ex_PaintContext* context, Ex_RectF* textRect,
                         GpBitmap* sheet, float cellX) {
  GpGraphics* g = context->graphics;
  const float h = static_cast<float>(static_cast<int32_t>(context->clip.height));
  const Ex_RectF glyph = {4, 4, 20, h - 8};
  textRect->x = glyph.x + glyph.width;
  const Ex_RectF kept = Ex_GetVisibleClipBounds(g);
  GdipSetClipRect(g, glyph.x, glyph.y, glyph.width, glyph.height, Gdiplus::CombineModeReplace);
  if (sheet) {
    const Ex_RectF cellArea = {cellX, 0, 17, 17};
    Ex_GdipOwned<GpBitmap> cell(Ex_CloneBitmapArea(sheet, &cellArea));
    if (cell) Ex_DrawImageInRect(g, cell.Get(), &glyph, 0, 1, 0);
  }
  GdipResetClip(g);
  if (Ex_IsFocusCue(control)) {
    Ex_RectF cue = {textRect->x - 2, textRect->y - 2, textRect->width + 3, textRect->height + 3};
    const float w = context->clip.width;
    if (cue.x + cue.width - (w - 8) > EX_EPSILON) {
      cue.width = static_cast<float>(static_cast<int32_t>(w - cue.x - 2));
    }
    Ex_DrawBorder(g, &cue, EX_BORDER_FOCUS);
  }
  GdipSetClipRect(g, kept.x, kept.y, kept.width, kept.height, Gdiplus::CombineModeReplace);
}

const Ex_SlotTable& Ex_RadioSlots() {
  static const Ex_SlotTable table = Ex_SlotTable(Ex_ButtonBaseSlots(), EX_RADIO_SLOT_COUNT)
                                        .Set(1, &CloneRadio)
                                        .Set(Ex_ClassSlot(61), &Ex_Radio::PaintBackground)
                                        .Set(Ex_ClassSlot(62), &Ex_Radio::PaintContent)
                                        .Set(Ex_ClassSlot(63), &Ex_Radio::HookMessage)
                                        .Set(Ex_ClassSlot(64), &Ex_Radio::SetChecked)
                                        .Set(Ex_ClassSlot(65), &Ex_Radio::SetGroup)
                                        .Set(Ex_ClassSlot(66), &Ex_Radio::Select);
  return table;
}

void Ex_NewRadio(Ex_RadioFields*& variable) {
  variable = Ex_NewObject<Ex_RadioFields>(Ex_RadioSlots());
}

namespace Ex_Radio {

uint32_t __stdcall PaintBackground(ControlHandle, Ex_PaintContext*, int32_t) { return 1; }

uint32_t __stdcall PaintContent(ControlHandle control, Ex_PaintContext* context, int32_t state,
                                Ex_RectF* textRect, Ex_RectF* iconRect) {
  (void)iconRect;
  Ex_RadioFields* r = RadioOf(control);
  bool hot;
  if (r->clicked) {
    r->clicked = 0;
    hot = true;
  } else {
    hot = state == EX_BUTTON_HOVER || state == EX_BUTTON_PRESSED;
  }
  Ex_PaintGlyphAndCue(control, context, textRect, Ex_GetRadioGlyphs(),
                      static_cast<float>((r->checked ? 34 : 0) + (hot ? 17 : 0)));
  return 1;
}

uint32_t __stdcall HookMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                               uint32_t lParam) {
  Ex_RadioFields* r = RadioOf(control);
  if (!r) return EX_UNHANDLED;
  switch (message) {
    case WM_CREATE:
      Ex_SetField(control, EX_CONTROL_FIELD_TYPE, EXT_RADIO);
      LoadRadioGlyphs();
      return EX_UNHANDLED;
    case WM_DESTROY:
      r->checked = 0;
      return EX_UNHANDLED;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      return 1;  // no pressed or hover repaint on press and release
    case EXM_GROUPUNCHECK:
      if (r->checked && lParam != control && wParam == r->group) {
        r->checked = 0;
        if (r->button.base.visible) Ex_Control::Redraw(control);
      }
      return EX_UNHANDLED;
    case EXM_CLICK:
      Select(control);
      RadioOf(control)->clicked = 1;
      Ex_Control::Redraw(control);
      return EX_UNHANDLED;
    default:
      return EX_UNHANDLED;
  }
}

uint32_t __stdcall SetChecked(ControlHandle control, Ex_Opt checked, Ex_Opt groupOption) {
  Ex_RadioFields* r = RadioOf(control);
  if (!r) return 0;
  if (checked.given && checked.value != r->checked) {
    if (checked.value && groupOption.Or(1) != 0) Ex_RadioHooks::Select(control);
    r = RadioOf(control);
    r->checked = checked.value;
    Ex_Control::Redraw(control);
  }
  return RadioOf(control)->checked;
}

uint32_t __stdcall SetGroup(ControlHandle control, Ex_Opt group) {
  Ex_RadioFields* r = RadioOf(control);
  if (!r) return 0;
  if (group.given) r->group = group.value;
  return r->group;
}

uint32_t __stdcall Select(ControlHandle control) {
  Ex_RadioFields* r = RadioOf(control);
  if (!r || r->checked) return 0;
  for (ControlHandle k = Ex_FirstSibling(control); k != 0;) {
    Ex_ControlFields* sibling = Ex_ControlOf(k);
    if (!sibling) break;
    const ControlHandle next = sibling->nextSibling;
    if (k != control && sibling->type == EXT_RADIO) {
      Ex_DispatchControlMessage(k, EXM_GROUPUNCHECK, r->group, control);
    }
    k = next;
  }
  RadioOf(control)->checked = 1;
  return 1;
}

}  // namespace Ex_Radio
