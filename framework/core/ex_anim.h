// Window animations: show effects, close effects and the fade-in of a repaint,
// drawn with GdiAlphaBlend into a scratch canvas presented with
// UpdateLayeredWindow. Between frames the thread's pending messages are
// processed; the host's busy flag keeps input and partial redraws away.
#pragma once

#include "ex_host_fields.h"

// Show and close effects. The slides reveal the window from one side when it
// shows and let that side vanish first when it closes; an unknown effect
// slides as EX_ANIM_BOTTOM.
enum : uint32_t {
  EX_ANIM_NONE = 0,
  EX_ANIM_FADE = 1,
  EX_ANIM_ZOOM_OUT = 2,  // closing: grows while it fades; showing: as EX_ANIM_BOTTOM
  EX_ANIM_LEFT = 3,
  EX_ANIM_RIGHT = 4,
  EX_ANIM_TOP = 5,
  EX_ANIM_BOTTOM = 6,
  EX_ANIM_CENTRE = 7,  // showing: zooms in from the centre; closing: shrinks to it
};

// Processes the thread's pending messages (removing each). A WM_QUIT found
// here is put back with its exit code for the program's own loop, and ends
// the processing; returns false then.
bool Ex_ProcessPendingMessages();

// The blocking loop of a modal popup (menu, drop-down, message box): gets and
// dispatches the thread's messages while the window exists. A WM_QUIT or a
// failing GetMessageW ends it with the window destroyed, so that its host
// can be released safely; a quit is posted again with its exit code for the
// program's own loop. Returns false when the loop ended that way.
bool Ex_RunModalLoop(HWND window);

void Ex_AnimateShow(HWND window, HDC canvasDC, int32_t alpha, uint32_t effect, uint32_t blur,
                    int32_t frameStyle, uint32_t duration);
void Ex_AnimateClose(HWND window, HDC canvasDC, int32_t alpha, uint32_t effect, uint32_t blur,
                     int32_t frameStyle);
// One frame of a reveal (show effects 2 to 6) / of a vanishing slide (close
// effects 3 to 6, presented).
void Ex_DrawShowFrame(HWND window, HDC canvasDC, HDC scratchDC, const Ex_SizeRecord* size,
                      uint32_t alpha, int32_t extent, uint32_t effect);
void Ex_DrawCloseFrame(HWND window, HDC canvasDC, HDC scratchDC, const Ex_SizeRecord* size,
                       uint32_t alpha, int32_t extent, uint32_t effect);

// The fade-in of a repaint: a timer tick every 50 ms raises the new look's
// alpha by 51, so five ticks reach it fully.
constexpr UINT EX_FADE_TICK_MS = 50;
constexpr int32_t EX_FADE_STEP = 51;

// Whether a show or close animation of the host runs now.
bool Ex_HostAnimating(ControlHandle host);

// The blend every animation frame goes through (GdiAlphaBlend, bound by name).
typedef BOOL (*Ex_AlphaBlendFn)(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy,
                                int sw, int sh, BLENDFUNCTION blend);
#ifdef EX_TEST_SEAMS
// Test builds only: replaces the blend to watch the frames (0 restores it);
// returns the previous function.
Ex_AlphaBlendFn Ex_SetAnimationBlend(Ex_AlphaBlendFn blend);
#endif
