// The glow button: its picture face, the glow that runs round the border
// while it has the focus, and the caption nudges of its placement cases.
#include "ex_glow_button.h"

#include "ex_bind.h"
#include "ex_builtin_pictures.h"
#include "ex_compose.h"
#include "ex_paint.h"
#include "ex_scope.h"
#include "ex_util.h"

namespace {

Ex_GlowButtonFields* GlowOf(ControlHandle control) {
  return Ex_ObjectOf<Ex_GlowButtonFields>(control);
}

GpBitmap* g_glowFace = nullptr;

void LoadGlowFace() {
  if (g_glowFace) return;
  ByteArray bytes = Ex_NewBytes(Ex_Picture_glow_face, Ex_Picture_glow_face_size);
  g_glowFace = static_cast<GpBitmap*>(Ex_BitmapFromBytes(bytes, Ex_Given(0), nullptr, nullptr));
  Ex_FreeBytes(bytes);
}

// The face cell of a state: normal, hover and focused, pressed.
float FaceCellX(int32_t state) {
  switch (state) {
    case EX_BUTTON_HOVER:
    case EX_BUTTON_FOCUSED:
      return 14;
    case EX_BUTTON_PRESSED:
      return 28;
    default:
      return 0;
  }
}

// A GDI+ region of the rounded rectangle in whole pixels (corners of 5).
GpRegion* RoundRegion(const Ex_RectF& r) {
  const int32_t left = static_cast<int32_t>(r.x), top = static_cast<int32_t>(r.y);
  const int32_t right = static_cast<int32_t>(r.x + r.width);
  const int32_t bottom = static_cast<int32_t>(r.y + r.height);
  Ex_GdiOwned<HRGN> region(CreateRoundRectRgn(left, top, right, bottom, 5, 5));
  return region ? Ex_RegionFromHrgn(region.Get()) : nullptr;
}

// The one-pixel rounded ring inside the face that the glow shows through.
void PaintGlowRing(GpGraphics* g, const Ex_RectF& client, const Ex_PointF& position) {
  const Ex_RectF outer = {client.x + 1, client.y, client.width - 1, client.height - 3};
  Ex_GdipOwned<GpRegion> a(RoundRegion(outer));
  Ex_GdipOwned<GpRegion> b(RoundRegion(Ex_InsetRectF(outer, 1)));
  if (!a || !b) return;
  GdipSetClipRegion(g, a.Get(), Gdiplus::CombineModeReplace);
  GdipSetClipRegion(g, b.Get(), Gdiplus::CombineModeExclude);
  Ex_FillGlow(g, &position);
  GdipResetClip(g);
}

void StopGlowTimer(ControlHandle control) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (c && c->window) KillTimer(c->window, control);
}

void StartGlowTimer(ControlHandle control) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (c && c->window) Ex_StartTimer(c->window, control, EX_GLOW_TICK_MS);
}

}  // namespace

GpBitmap* Ex_GetGlowFace() { return g_glowFace; }

GpStatus Ex_AddPathEllipse(GpPath* path, float x, float y, float width, float height) {
  return Ex_Bound_GdipAddPathEllipse(path, x, y, width, height);
}

void Ex_FillGlow(GpGraphics* graphics, const Ex_PointF* position) {
  const float x = position->x - 18, y = position->y - 18;
  Ex_GdipOwned<GpPath> path;
  if (GdipCreatePath(Gdiplus::FillModeAlternate, path.Out()) != Gdiplus::Ok) return;
  Ex_AddPathEllipse(path.Get(), x, y, 36, 36);
  Ex_GdipOwned<GpPathGradient> brush;
  if (GdipCreatePathGradientFromPath(path.Get(), brush.Out()) != Gdiplus::Ok) return;
  Ex_Bound_GdipSetPathGradientCenterColor(brush.Get(), Ex_ArgbFromColor(0xFFFFFF, Ex_Given(255)));
  const ARGB surround = Ex_ArgbFromColor(0xFFFFFF, Ex_Given(50));
  INT count = 1;
  Ex_Bound_GdipSetPathGradientSurroundColorsWithCount(brush.Get(), &surround, &count);
  GdipFillRectangle(graphics, brush.Get(), x, y, 36, 36);
}

const Ex_SlotTable& Ex_GlowButtonSlots() {
  static const Ex_SlotTable table = Ex_SlotTable(Ex_ButtonBaseSlots(), EX_GLOW_SLOT_COUNT)
                                        .Set(0, &Ex_GlowButton::Release)
                                        .Set(1, &Ex_GlowButton::Clone)
                                        .Set(Ex_ClassSlot(61), &Ex_GlowButton::PaintBackground)
                                        .Set(Ex_ClassSlot(62), &Ex_GlowButton::PaintContent)
                                        .Set(Ex_ClassSlot(63), &Ex_GlowButton::HookMessage)
                                        .Set(Ex_ClassSlot(64), &Ex_GlowButton::StepGlow);
  return table;
}

void Ex_NewGlowButton(Ex_GlowButtonFields*& variable) {
  variable = Ex_NewObject<Ex_GlowButtonFields>(Ex_GlowButtonSlots());
  variable->position = static_cast<Ex_PointF*>(Ex_Alloc(sizeof(Ex_PointF)));
}

namespace Ex_GlowButton {

uint32_t __stdcall Release(ControlHandle control) {
  Ex_GlowButtonFields* g = GlowOf(control);
  if (!g) return 0;
  Ex_Free(g->position);
  g->position = nullptr;
  return Ex_ButtonBase::Release(control);
}

uint32_t __stdcall Clone(ControlHandle control) {
  auto* copy = reinterpret_cast<Ex_GlowButtonFields*>(
      static_cast<uintptr_t>(Ex_CloneButtonObject(control, sizeof(Ex_GlowButtonFields))));
  if (!copy) return 0;
  copy->position = static_cast<Ex_PointF*>(Ex_Alloc(sizeof(Ex_PointF)));
  if (const Ex_PointF* own = GlowOf(control)->position) *copy->position = *own;
  return reinterpret_cast<uintptr_t>(copy);
}

uint32_t __stdcall PaintBackground(ControlHandle control, Ex_PaintContext* context, int32_t state) {
  GpGraphics* g = context->graphics;
  const Ex_RectF client = context->clip;
  if (GpBitmap* face = Ex_GetGlowFace()) {
    const Ex_RectF cellArea = {FaceCellX(state), 0, 13, 28};
    Ex_GdipOwned<GpBitmap> cell(Ex_CloneBitmapArea(face, &cellArea));
    // Corners of 5 pixels left, right and top and 8 at the bottom keep their size.
    const Ex_RectF centre = {5, 5, 3, 15};
    if (cell) Ex_DrawImageGrid(g, cell.Get(), &client, &centre, EX_NONE);
  }
  const Ex_GlowButtonFields* b = GlowOf(control);
  if (b->glowOn && b->position) PaintGlowRing(g, client, *b->position);
  return 1;
}

uint32_t __stdcall PaintContent(ControlHandle control, Ex_PaintContext*, int32_t,
                                Ex_RectF* textRect, Ex_RectF* iconRect) {
  // Per placement case: (icon dx, dy), (caption dx, dy).
  struct Nudge {
    float iconX, iconY, textX, textY;
  };
  Nudge n = {0, 0, 0, 0};
  switch (GlowOf(control)->button.iconAlign) {
    case 0:
      n = {-2, -2, -2, -2};
      break;
    case 2:
      n = {0, -4, -1, -2};
      break;
    case 4:
      n = {4, -2, 4, -2};
      break;
    case 6:
      n = {0, 2, -1, 4};
      break;
    default:
      break;
  }
  iconRect->x += n.iconX;
  iconRect->y += n.iconY;
  textRect->x += n.textX;
  textRect->y += n.textY;
  return 1;
}

uint32_t __stdcall HookMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                               uint32_t lParam) {
  (void)lParam;
  Ex_GlowButtonFields* b = GlowOf(control);
  if (!b) return EX_UNHANDLED;
  switch (message) {
    case WM_CREATE:
      LoadGlowFace();
      Ex_SetField(control, EX_CONTROL_FIELD_TYPE, EXT_GLOWBUTTON);
      b->direction = EX_GLOW_RIGHT;
      return EX_UNHANDLED;
    case WM_TIMER:
      if (wParam != control) return EX_UNHANDLED;
      if (!b->glowOn) {
        StopGlowTimer(control);  // a tick that outlived the focus
        return EX_UNHANDLED;
      }
      Ex_GlowButtonHooks::StepGlow(control);
      Ex_Control::Redraw(control);
      return EX_UNHANDLED;
    case EXM_FOCUSGAINED:
      b->glowOn = 1;
      StartGlowTimer(control);
      b->direction = EX_GLOW_RIGHT;
      if (!b->position) b->position = static_cast<Ex_PointF*>(Ex_Alloc(sizeof(Ex_PointF)));
      *b->position = {EX_GLOW_STEP, 0};
      return 0;  // the base keeps its state: no focused face
    case EXM_FOCUSLOST:
      b->glowOn = 0;
      StopGlowTimer(control);
      Ex_Control::Redraw(control);
      return 0;
    case EXM_COMPOSE:
      // Every frame of a transition still moves the glow: the new look is
      // painted again with the glow one step on before it is composed.
      if (b->glowOn && b->button.base.graphics) {
        GdipGraphicsClear(b->button.base.graphics, 0);
        Ex_GlowButtonHooks::StepGlow(control);
        Ex_ButtonHooks::Paint(control, EX_NONE, Ex_Given(0));
      }
      return EX_UNHANDLED;
    case EXM_ANIMATIONSTART:
      if (b->glowOn) StopGlowTimer(control);  // no ticks while a transition runs
      return EX_UNHANDLED;
    case EXM_ANIMATIONEND:
      if (b->glowOn) StartGlowTimer(control);
      return EX_UNHANDLED;
    default:
      return EX_UNHANDLED;
  }
}

uint32_t __stdcall StepGlow(ControlHandle control) {
  Ex_GlowButtonFields* b = GlowOf(control);
  if (!b || !b->position || !b->button.base.bounds) return 0;
  Ex_PointF& p = *b->position;
  const Ex_RectF& bounds = *b->button.base.bounds;
  const float across = static_cast<float>(static_cast<int32_t>(bounds.width - 2));
  const float down = static_cast<float>(static_cast<int32_t>(bounds.height - 4));
  switch (b->direction) {
    case EX_GLOW_RIGHT:
      p.x += EX_GLOW_STEP;
      if (p.x - across >= -EX_EPSILON) {
        p.x = across;
        b->direction = EX_GLOW_DOWN;
      }
      break;
    case EX_GLOW_DOWN:
      p.y += EX_GLOW_STEP;
      if (p.y - down >= -EX_EPSILON) {
        p.y = down;
        b->direction = EX_GLOW_LEFT;
      }
      break;
    case EX_GLOW_LEFT:
      p.x -= EX_GLOW_STEP;
      if (p.x <= EX_EPSILON) {
        p.x = 0;
        b->direction = EX_GLOW_UP;
      }
      break;
    case EX_GLOW_UP:
      p.y -= EX_GLOW_STEP;
      if (p.y <= EX_EPSILON) {
        p.y = 0;
        b->direction = EX_GLOW_RIGHT;
      }
      break;
    default:
      b->direction = EX_GLOW_RIGHT;
      break;
  }
  return 0;
}

}  // namespace Ex_GlowButton
