// Message blocks that travel to a host window. The host accepts the pointer of
// EXM_CALLCONTROL and EXM_INVALIDATE only when the framework made the block
// itself, and frees it; anything else goes to default processing.
#pragma once

#include "ex_gdiplus.h"
#include "ex_object.h"

// Takes a block off the register: true when the framework made it and nobody
// claimed it yet (the claimer then owns and frees it). control receives the
// control an EXM_CALLCONTROL block was made for (0 for other blocks).
bool Ex_ClaimMessageBlock(const void* block, ControlHandle* control = nullptr);
// Frees the blocks still on their way to a window (at detach: posted messages
// of a window that goes away are never delivered).
void Ex_DropMessageBlocks(HWND window);
// Registers a block made elsewhere (Ex_PackControlMessage) for the window.
void Ex_RegisterMessageBlock(void* block, HWND window, ControlHandle control);

// Packs the message and sends (waits) or posts EXM_CALLCONTROL to the control's
// host window; the window's thread runs it and frees the block. Send returns
// the handler's result.
uint32_t Ex_SendViaHost(ControlHandle control, uint32_t message, uint32_t wParam, uint32_t lParam);
void Ex_PostViaHost(ControlHandle control, uint32_t message, uint32_t wParam, uint32_t lParam);
// EXM_INVALIDATE with a copy of the rectangle that the host frees.
uint32_t Ex_SendInvalidate(HWND window, const Ex_RectF& rect, uint32_t mode);
void Ex_PostInvalidate(HWND window, const Ex_RectF& rect, uint32_t mode);
