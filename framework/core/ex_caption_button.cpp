// Caption buttons: glyph cells of the default image, hover fades, and the
// window commands they post.
#include "ex_caption_button.h"

#include "ex_draw.h"
#include "ex_paint.h"
#include "ex_startup.h"
#include "ex_winapi.h"

// Paints the buttons of a window's title area and turns clicks on them into window messages. The
// slot table routes control calls here: Create stores the kind and marks the button unpainted,
// then HandleMessage translates mouse and paint messages into a state for Paint. Paint skips a
// state that is already shown unless forced, picks the glyph cell from the default image and
// records the state once the painting has ended. That recorded state decides whether the next
// request does any work.
Ex_RectF Ex_GetCaptionGlyphRect(uint32_t kind, int32_t state, bool maximised) {
  if (state < -1 || state > 3) return {0, 0, 0, 0};
  // States -1 and 3 pass the range check but share the normal cell. A pressed close button takes
  // cell 2, so its x is (39 + 1) * 2 = 80.
  const int32_t cell = state == 1 || state == 2 ? state : 0;
  // Cells lie side by side with one pixel between them, from the top row 2.
  const auto& m = EX_CAPTION_METRICS;
  const float h = static_cast<float>(m.buttonHeight);
  if (kind == EX_CAPTION_CLOSE) {
    return {static_cast<float>((m.closeWidth + 1) * cell), 2, static_cast<float>(m.closeWidth), h};
  }
  int32_t base;
  switch (kind) {
    case EX_CAPTION_MAXIMIZE:
      // Each kind has three cells of 28 + 1 pixels, so the groups lie 87 apart: the maximise cells
      // start at 120, 149 and 178, and the restore cells follow at 207.
      base = maximised ? 207 : 120;
      break;
    case EX_CAPTION_MINIMIZE:
      base = 294;
      break;
    case EX_CAPTION_SPARE_1:
      base = 381;
      break;
    case EX_CAPTION_SPARE_2:
      base = 468;
      break;
    case EX_CAPTION_SPARE_3:
      base = 555;
      break;
    case EX_CAPTION_SPARE_4:
      base = 642;
      break;
    default:
      return {0, 0, 0, 0};
  }
  return {static_cast<float>(base + (m.buttonWidth + 1) * cell), 2,
          static_cast<float>(m.buttonWidth), h};
}

const Ex_SlotTable& Ex_CaptionButtonSlots() {
  static const Ex_SlotTable table = Ex_SlotTable(Ex_ControlSlots(), EX_CAPTION_SLOT_COUNT)
                                        .Set(0, &Ex_CaptionButton::Release)
                                        .Set(1, &Ex_CaptionButton::Clone)
                                        .Set(EX_SLOT_HANDLER, &Ex_CaptionButton::HandleMessage)
                                        .Set(Ex_ClassSlot(41), &Ex_CaptionButton::Paint)
                                        .Set(Ex_ClassSlot(42), &Ex_CaptionButton::Create)
                                        .Set(Ex_ClassSlot(43), &Ex_CaptionButton::GetKind);
  return table;
}

void Ex_NewCaptionButton(Ex_CaptionButtonFields*& variable) {
  variable = Ex_NewObject<Ex_CaptionButtonFields>(Ex_CaptionButtonSlots());
}

namespace Ex_CaptionButton {

uint32_t __stdcall Release(ControlHandle control) { return Ex_Control::Release(control); }

uint32_t __stdcall Clone(ControlHandle control) {
  return reinterpret_cast<uintptr_t>(
      Ex_CloneControlObject(control, sizeof(Ex_CaptionButtonFields)));
}

uint32_t __stdcall Paint(ControlHandle control, int32_t state, uint32_t force, uint32_t frames) {
  auto* b = Ex_ObjectOf<Ex_CaptionButtonFields>(control);
  if (!b || b->base.self == 0) return 0;
  if (state == b->state && !force) return 0;
  // Set before the painting begins: 3 frames on entering, 4 on leaving, and 0 for a press, a
  // release or a forced repaint, which therefore change the look at once.
  Ex_Control::SetAnimFrames(control, Ex_Given(frames), EX_NONE);
  Ex_PaintContext context = {};
  // A refused begin leaves the recorded state alone, so the next request for this state is not
  // skipped as already painted.
  if (!Ex_BeginControlPaint(control, &context, nullptr, 1)) return 0;
  GpBitmap* image = Ex_GetDefaultImage();
  Ex_RectF cell = Ex_GetCaptionGlyphRect(b->kind, state, IsZoomed(b->base.window) != 0);
  if (image && cell.width > 0) {
    // The strip may be shorter than the cells: never read below its last row.
    const float imageHeight = static_cast<float>(Ex_GetImageHeight(image));
    // With y 2 and height 19 a cell ends at 21; an image 15 pixels high cuts it to 13. An image of
    // 2 rows or fewer leaves nothing, which the next check catches.
    if (cell.y + cell.height > imageHeight) cell.height = imageHeight - cell.y;
    const Ex_RectF dest = context.clip;
    if (cell.height > 0) Ex_DrawImageRectRect(context.graphics, image, &dest, &cell, TRUE, nullptr);
  }
  const uint32_t result = Ex_EndControlPaint(control, &context);
  // The handle is resolved again after the painting calls, and the state is stored only if the
  // object is still there.
  b = Ex_ObjectOf<Ex_CaptionButtonFields>(control);
  if (b) b->state = state;
  return result;
}

uint32_t __stdcall HandleMessage(ControlHandle control, uint32_t message, uint32_t, uint32_t) {
  auto* b = Ex_ObjectOf<Ex_CaptionButtonFields>(control);
  if (!b) return EX_UNHANDLED;
  switch (message) {
    case WM_DESTROY:
      b->kind = 0;
      b->state = 0;
      break;
    case WM_PAINT:
      // Forced, because the normal state may be the one already recorded and would otherwise be
      // skipped.
      Paint(control, 0, 1, 0);
      break;
    case WM_LBUTTONDOWN:
      Paint(control, 2, 0, 0);
      break;
    case WM_LBUTTONUP:
      Paint(control, 1, 0, 0);
      break;
    case EXM_MOUSEENTER:
      Paint(control, 1, 0, 3);
      break;
    case EXM_MOUSELEAVE:
      Paint(control, 0, 0, 4);
      break;
    case EXM_ANIMATIONEND:
      // One-shot: without this the button would go on composing as frame 0
      // of a finished fade, that is invisible.
      Ex_Control::SetAnimFrames(control, Ex_Given(0), EX_NONE);
      break;
    case EXM_CLICK: {
      if (b->base.disabled) break;
      HWND window = b->base.window;
      if (b->kind == EX_CAPTION_CLOSE) {
        Ex_PostWindowMessage(window, WM_CLOSE, 0, 0);
      } else if (b->kind == EX_CAPTION_MAXIMIZE) {
        // The zoom state is read at the click, so one button serves both maximise and restore.
        Ex_PostWindowMessage(window, WM_SYSCOMMAND, IsZoomed(window) ? SC_RESTORE : SC_MAXIMIZE, 0);
      } else if (b->kind == EX_CAPTION_MINIMIZE && !IsIconic(window)) {
        Ex_PostWindowMessage(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
      }
      break;
    }
    case EXM_PRESSQUERY:
      return 0;  // takes the press although it is not focusable
    case EXM_MOVED:
      // The glyph depends on whether the window is maximised, not on the button's state, so a move
      // has to force the repaint.
      if (b->kind == EX_CAPTION_MAXIMIZE) Paint(control, 0, 1, 0);
      break;
    default:
      break;
  }
  return EX_UNHANDLED;
}

uint32_t __stdcall Create(ControlHandle control, uintptr_t parent, int32_t x, int32_t y,
                          int32_t width, int32_t height, uint32_t kind, Ex_Opt visible) {
  auto* b = Ex_ObjectOf<Ex_CaptionButtonFields>(control);
  if (!b) return 0;
  if (b->base.self == control) return control;  // the button exists: keep its kind and state
  const uint32_t oldKind = b->kind;
  // Kind and state are in place before the control is created, so a message handled during
  // creation already finds them.
  b->kind = kind;
  b->state = -2;  // nothing painted yet
  const Ex_RectF bounds = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                           static_cast<float>(height)};
  uint32_t result = Ex_CreateControl(control, parent, bounds, EXT_CAPTIONBUTTON,
                                     {.visible = visible.Or(1), .focusable = 0u, .interval = 60});
  // The old kind returns only if creation failed and left no handle in the object.
  if (!result && b->base.self == 0) b->kind = oldKind;
  return result;
}

uint32_t __stdcall GetKind(ControlHandle control) {
  auto* b = Ex_ObjectOf<Ex_CaptionButtonFields>(control);
  return b ? b->kind : 0;
}

}  // namespace Ex_CaptionButton
