// Ex_GlowButton: a push button of the updater and the uninstaller whose face
// is a picture of three state cells stretched on a nine-grid, and which shows
// the keyboard focus by a small white glow that runs round its rounded
// border: 6 pixels every 100 ms, right along the top, down the right edge,
// back along the bottom and up the left edge.
#pragma once

#include "ex_button_base.h"
#include "ex_draw.h"

struct Ex_GlowButtonFields {
  Ex_ButtonBaseFields button;  // 0..42
  uint32_t reserved[28];       // 43..70, never read
  uint32_t glowOn;             // 71
  uint32_t direction;          // 72 EX_GLOW_*
  Ex_PointF* position;         // 73 owned: the glow's centre in the control's coordinates
};
EX_PIN_FIELD(Ex_GlowButtonFields, glowOn, 71);
EX_PIN_FIELD(Ex_GlowButtonFields, direction, 72);
EX_PIN_FIELD(Ex_GlowButtonFields, position, 73);
EX_PIN_COUNT(Ex_GlowButtonFields, 74);

// Directions of the glow (field 72): the edge it runs along.
enum : uint32_t {
  EX_GLOW_RIGHT = 1,  // top edge
  EX_GLOW_DOWN = 2,   // right edge
  EX_GLOW_LEFT = 3,   // bottom edge
  EX_GLOW_UP = 4,     // left edge
};

enum : uint32_t {
  EX_GLOW_SLOT_STEP = Ex_ClassSlot(64),
  EX_GLOW_SLOT_COUNT = Ex_ClassSlot(65),
};

// The glow's timer period and its step along an edge.
constexpr UINT EX_GLOW_TICK_MS = 100;
constexpr float EX_GLOW_STEP = 6;

const Ex_SlotTable& Ex_GlowButtonSlots();
// Construction: a zeroed glow button object with its position block.
void Ex_NewGlowButton(Ex_GlowButtonFields*& variable);

namespace Ex_GlowButton {
uint32_t __stdcall Release(ControlHandle control);  // 0
uint32_t __stdcall Clone(ControlHandle control);    // 1
uint32_t __stdcall PaintBackground(ControlHandle control, Ex_PaintContext* context,
                                   int32_t state);  // 61: the face cell and the glow ring; 1
uint32_t __stdcall PaintContent(ControlHandle control, Ex_PaintContext* context, int32_t state,
                                Ex_RectF* textRect, Ex_RectF* iconRect);  // 62: 1, no focus cue
uint32_t __stdcall HookMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                               uint32_t lParam);     // 63
uint32_t __stdcall StepGlow(ControlHandle control);  // 64
}  // namespace Ex_GlowButton

namespace Ex_GlowButtonHooks {
inline uint32_t StepGlow(ControlHandle c) { return Ex_CallSlot(c, EX_GLOW_SLOT_STEP); }
}  // namespace Ex_GlowButtonHooks

// The face picture (55 x 28: cells of 13 x 28 at x 0 normal, 14 hover and
// focused, 28 pressed), loaded at the first glow button's create.
GpBitmap* Ex_GetGlowFace();

// Paints the glow (a 36-pixel disc, white at its centre fading to alpha 50)
// centred on the position.
void Ex_FillGlow(GpGraphics* graphics, const Ex_PointF* position);
// Adds an ellipse to a GDI+ path (GdipAddPathEllipse, bound by name).
GpStatus Ex_AddPathEllipse(GpPath* path, float x, float y, float width, float height);

// The glow button takes the button base's creation arguments.
using Ex_GlowButtonArgs = Ex_ButtonArgs;
inline uint32_t Ex_CreateGlowButton(ControlHandle button, uintptr_t parent, Ex_Bounds at,
                                    const Ex_GlowButtonArgs& a) {
  return Ex_CreateButton(button, parent, at, a);
}
