// Painting routines of the older form of the framework: the redraw notice
// that its painters give after painting, and its render walk over a sibling
// chain and the children of each control.
#pragma once

#include "ex_compose.h"
#include "ex_control.h"

// Asks the host window to recompose the control (EXM_INVALIDATE with its
// bounds, sent and so waited for) and, when the control has an animation
// interval, starts its timer on the host window (identifier: the control's
// handle). Nothing for a hidden control (0). Returns SetTimer's result when a
// timer was set, else the send's result. host: the control's Ex_Host, or 0
// for the one the control names.
uint32_t __stdcall Ex_NotifyControlRedraw(ControlHandle control, ControlHandle host);

// Draws every visible control of the chain that overlaps the clip rectangle
// into the target, then its children clipped to its bounds. A disabled
// control is drawn at its opacity; any other is first offered EXM_COMPOSE
// and, when it does not take it, drawn as a crossfade of its previous look
// (at its opacity less the transition alpha of field 18) under its current
// look (at that transition alpha), both alphas held to 0..255. Tests no mouse
// position.
void Ex_RenderControlChainLegacy(ControlHandle first, const Ex_RectF* clip, GpGraphics* target);

// The two alphas of that crossfade: the previous look at opacity less the
// transition alpha, the current look at the transition alpha, each held to
// 0..255 (a transition alpha past the opacity leaves no previous look).
struct Ex_CrossfadeAlphas {
  uint32_t previous;
  uint32_t current;
};
Ex_CrossfadeAlphas Ex_LegacyCrossfadeAlphas(uint32_t opacity, uint32_t transitionAlpha);
