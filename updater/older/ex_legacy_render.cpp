#include "ex_legacy_render.h"

#include "ex_host.h"
#include "ex_host_blocks.h"
#include "ex_host_fields.h"
#include "ex_scope.h"
#include "ex_util.h"

namespace {

uint32_t ClampAlpha(int64_t alpha) {
  return static_cast<uint32_t>(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
}

uint32_t Handle32(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

void DrawAtAlpha(GpGraphics* target, GpBitmap* image, const Ex_RectF* bounds, uint32_t alpha) {
  if (image && alpha > 0) Ex_DrawImageAlpha(target, image, bounds, alpha);
}

}  // namespace

Ex_CrossfadeAlphas Ex_LegacyCrossfadeAlphas(uint32_t opacity, uint32_t transitionAlpha) {
  // Past the control's own opacity the previous look is gone rather than
  // drawn at an alpha below 0.
  return {ClampAlpha(int64_t{opacity} - int64_t{transitionAlpha}), ClampAlpha(transitionAlpha)};
}

uint32_t __stdcall Ex_NotifyControlRedraw(ControlHandle control, ControlHandle host) {
  const Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c || c->visible == 0 || !c->bounds) return 0;
  const Ex_HostFields* h = Ex_HostOf(host ? host : c->host);
  HWND window = h && h->window ? h->window : c->window;
  if (!window) return 0;
  const Ex_RectF bounds = *c->bounds;
  const uint32_t interval = c->animInterval;
  const uint32_t sent = Ex_SendInvalidate(window, bounds, EX_REDRAW_APPEND);
  if (interval == 0) return sent;
  return static_cast<uint32_t>(SetTimer(window, control, interval, nullptr));
}

void Ex_RenderControlChainLegacy(ControlHandle first, const Ex_RectF* clip, GpGraphics* target) {
  if (!clip || !target) return;
  for (ControlHandle k = first; k != 0;) {
    Ex_ControlFields* c = Ex_ControlOf(k);
    if (!c) break;
    const ControlHandle next = c->nextSibling;
    if (c->visible != 1 || !c->bounds) {
      k = next;
      continue;
    }
    const Ex_RectF bounds = *c->bounds;
    if (Ex_IntersectRect(&bounds, clip)) {
      if (c->disabled) {
        DrawAtAlpha(target, c->bitmap, &bounds, ClampAlpha(c->opacity));
      } else {
        Ex_ComposeMessage record = {};
        record.handles[1] = Handle32(target);
        record.handles[4] = Handle32(c->bitmap);
        record.handles[5] = Handle32(c->snapshot);
        record.bounds = bounds;
        const Ex_RectF visible = Ex_GetVisibleClipBounds(target);
        record.clipX = visible.x;
        record.clipY = visible.y;
        const int32_t answer =
            static_cast<int32_t>(Ex_DispatchControlMessage(k, EXM_COMPOSE, 0, Handle32(&record)));
        c = Ex_ControlOf(k);
        if (!c) break;
        if (answer <= 0) {
          const Ex_CrossfadeAlphas alphas = Ex_LegacyCrossfadeAlphas(c->opacity, c->animFrame);
          if (c->snapshot) DrawAtAlpha(target, c->snapshot, &bounds, alphas.previous);
          DrawAtAlpha(target, c->bitmap, &bounds, alphas.current);
        }
      }
    }
    c = Ex_ControlOf(k);
    if (c && c->firstChild) {
      Ex_SavedClip kept(target);
      GdipSetClipRect(target, bounds.x, bounds.y, bounds.width, bounds.height,
                      Gdiplus::CombineModeIntersect);
      Ex_RenderControlChainLegacy(c->firstChild, clip, target);
    }
    k = next;
  }
}
