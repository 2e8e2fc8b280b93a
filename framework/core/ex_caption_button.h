// Ex_CaptionButton: the close, maximise/restore and minimise buttons of a
// host window's title area. Each draws its glyph cell from the framework's
// default image and acts on EXM_CLICK by posting the window message.
#pragma once

#include "ex_args.h"
#include "ex_control.h"

struct Ex_CaptionButtonFields {
  Ex_ControlFields base;  // 0..28
  uint32_t kind;          // 29 EX_CAPTION_*
  int32_t state;          // 30 the state last painted: 0 normal, 1 hover, 2 pressed
};
EX_PIN_CONTROL_BASE(Ex_CaptionButtonFields);
EX_PIN_FIELD(Ex_CaptionButtonFields, kind, 29);
EX_PIN_FIELD(Ex_CaptionButtonFields, state, 30);
EX_PIN_COUNT(Ex_CaptionButtonFields, 31);

// Kinds, the same bits as the host's style bits that ask for them. The spare
// kinds are drawn like the others but do nothing when clicked.
enum : uint32_t {
  EX_CAPTION_CLOSE = 4,
  EX_CAPTION_MAXIMIZE = 8,
  EX_CAPTION_MINIMIZE = 16,
  EX_CAPTION_SPARE_1 = 32,
  EX_CAPTION_SPARE_2 = 64,
  EX_CAPTION_SPARE_3 = 128,
  EX_CAPTION_SPARE_4 = 256,
};

// Caption-button kinds in the order a host places them from the right edge.
constexpr uint32_t EX_CAPTION_KINDS[] = {
    EX_CAPTION_CLOSE,   EX_CAPTION_MAXIMIZE, EX_CAPTION_MINIMIZE, EX_CAPTION_SPARE_1,
    EX_CAPTION_SPARE_2, EX_CAPTION_SPARE_3,  EX_CAPTION_SPARE_4};

// The geometry of a host window's caption, in window pixels. A host creates
// its caption buttons leftwards from width - createRight, each as wide as its
// kind; every whole-window repaint then places them for good (LayoutCaption):
// leftwards from width - layoutRight, closeGap further when there is a close
// button, one buttonWidth per button whatever its own width. The glyph cells
// of the default image have the buttons' sizes.
struct Ex_CaptionMetrics {
  int32_t buttonTop;
  int32_t buttonHeight;
  int32_t closeWidth;   // the close button
  int32_t buttonWidth;  // every other kind; the layout's step
  int32_t createRight;
  int32_t layoutRight;
  int32_t closeGap;
  int32_t labelLeft;            // the caption label's left edge without an icon
  int32_t labelLeftBesideIcon;  // and with one
  int32_t labelTop;
  int32_t labelHeight;
  int32_t iconLeft;
  int32_t iconTop;
  int32_t iconSize;
  int32_t createLabelTop;  // where the caption label is created, before the layout
  int32_t createLabelHeight;
  // The smallest window a user can drag a captioned host to: one pixel, one
  // buttonWidth per button, the close button's gap and the room of the
  // caption's left part across; minHeight down.
  int32_t minCloseGap;
  int32_t minCaptionRoom;
  int32_t minHeight;
};
constexpr Ex_CaptionMetrics EX_CAPTION_METRICS = {
    .buttonTop = 7,
    .buttonHeight = 19,
    .closeWidth = 39,
    .buttonWidth = 28,
    .createRight = 12,
    .layoutRight = 5,
    .closeGap = 12,
    .labelLeft = 11,
    .labelLeftBesideIcon = 28,
    .labelTop = 10,
    .labelHeight = 20,
    .iconLeft = 11,
    .iconTop = 11,
    .iconSize = 16,
    .createLabelTop = 9,
    .createLabelHeight = 18,
    .minCloseGap = 11,
    .minCaptionRoom = 35,
    .minHeight = 38,
};
// The width of a caption button of the kind.
constexpr int32_t Ex_CaptionButtonWidth(uint32_t kind) {
  return kind == EX_CAPTION_CLOSE ? EX_CAPTION_METRICS.closeWidth : EX_CAPTION_METRICS.buttonWidth;
}

enum : uint32_t {
  EX_CAPTION_SLOT_PAINT = Ex_ClassSlot(41),
  EX_CAPTION_SLOT_CREATE = Ex_ClassSlot(42),
  EX_CAPTION_SLOT_COUNT = Ex_ClassSlot(44),
};

const Ex_SlotTable& Ex_CaptionButtonSlots();
// Construction: a zeroed caption button object in the variable.
void Ex_NewCaptionButton(Ex_CaptionButtonFields*& variable);

namespace Ex_CaptionButton {
uint32_t __stdcall Release(ControlHandle control);  // 0
uint32_t __stdcall Clone(ControlHandle control);    // 1
uint32_t __stdcall HandleMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                                 uint32_t lParam);  // 40
uint32_t __stdcall Paint(ControlHandle control, int32_t state, uint32_t force,
                         uint32_t frames);  // 41
uint32_t __stdcall Create(ControlHandle control, uintptr_t parent, int32_t x, int32_t y,
                          int32_t width, int32_t height, uint32_t kind, Ex_Opt visible);  // 42
uint32_t __stdcall GetKind(ControlHandle control);                                        // 43
}  // namespace Ex_CaptionButton

// Named arguments of Ex_CaptionButton::Create, in its order.
struct Ex_CaptionButtonArgs {
  uint32_t kind = EX_CAPTION_CLOSE;
  Ex_Arg<uint32_t> visible;  // 1
};
inline uint32_t Ex_CreateCaptionButton(ControlHandle button, uintptr_t parent, Ex_Bounds at,
                                       const Ex_CaptionButtonArgs& a) {
  auto create = Ex_SlotFunction(button, EX_CAPTION_SLOT_CREATE, &Ex_CaptionButton::Create);
  if (!create) return 0;
  return create(button, parent, at.x, at.y, at.width, at.height, a.kind, a.visible);
}

// The glyph cell of a kind in a state in the default image; an empty
// rectangle for a state outside -1..3. maximised picks the restore cells.
Ex_RectF Ex_GetCaptionGlyphRect(uint32_t kind, int32_t state, bool maximised);
