// Window host: construction, attach and detach, size changes, caption layout
// and the simple setters.
#include "ex_host.h"

#include "ex_anim.h"
#include "ex_canvas.h"
#include "ex_caption_button.h"
#include "ex_control.h"
#include "ex_host_blocks.h"
#include "ex_host_caption.h"
#include "ex_queue.h"
#include "ex_repaint.h"
#include "ex_startup.h"
#include "ex_util.h"
#include "ex_winapi.h"

namespace {

// No constructor runs, so T must be a plain record. Callers set only what differs from the state
// in which Ex_Alloc returns the memory; the empty arrays below rely on it for their count.
template <class T>
T* NewRecord() {
  return static_cast<T*>(Ex_Alloc(sizeof(T)));
}

// A null source yields a fresh record, not null. The copy is flat: pointers inside it still refer
// to the source's data until the caller replaces them.
template <class T>
T* CopyRecord(const T* source) {
  T* copy = NewRecord<T>();
  if (source) *copy = *source;
  return copy;
}

TOOLINFOA* NewTooltipRecord() {
  auto* record = NewRecord<TOOLINFOA>();
  record->cbSize = EX_TOOLINFO_SIZE;
  record->uFlags = TTF_SUBCLASS;
  return record;
}

// The record owns its text, so the text is freed first. The pointer is taken by reference and
// cleared, which makes a repeated call harmless.
void FreeTooltipRecord(TOOLINFOA*& record) {
  if (!record) return;
  Ex_Free(record->lpszText);
  Ex_Free(record);
  record = nullptr;
}

Ex_HandleArray* EmptyHandleArray() { return NewRecord<Ex_HandleArray>(); }
Ex_HotkeyTable* EmptyHotkeyTable() { return NewRecord<Ex_HotkeyTable>(); }

// Deletes the buttons but keeps the array, with a count of 0, so that a later Attach can fill it
// again; Release frees the array itself.
void ReleaseCaptionButtons(Ex_HostFields* h) {
  if (!h->captionButtons) return;
  for (uint32_t i = 0; i < h->captionButtons->count; ++i) {
    // Ex_DeleteObject is given the address of the array element that holds the button, not the
    // button's own value.
    Ex_DeleteObject(reinterpret_cast<ControlHandle>(&h->captionButtons->items[i]));
  }
  h->captionButtons->count = 0;
}

int32_t OptInt(const Ex_Opt& opt, int32_t fallback) { return opt.OrInt(fallback); }

// Clears what ties a host to its window: the window and its procedure, the
// pointer state, the canvases and the picture, the control tree, the tooltip
// and the clip region. Settings and handlers stay.
void ForgetAttachment(Ex_HostFields* h) {
  h->window = nullptr;
  h->self = 0;
  h->previousProc = nullptr;
  h->procedure = 0;
  h->focused = h->hovered = h->pressed = 0;
  h->capture = h->busy = 0;
  h->windowDC = h->canvasDC = h->backDC = h->fadeDC = nullptr;
  h->canvasDib = h->backDib = h->fadeDib = nullptr;
  h->canvasPrevious = h->backPrevious = h->fadePrevious = nullptr;
  h->canvasGraphics = nullptr;
  h->picture = nullptr;
  h->firstControl = h->lastControl = 0;
  h->tooltip = nullptr;
  h->clipRegion = nullptr;
  h->focusCue = 0;
  h->fadeAlpha = 0;
  h->trackingLeave = 0;
}

// Copies of the caption buttons (each through its class's copy slot), in a
// new array of the same length.
Ex_HandleArray* CopyCaptionButtons(const Ex_HandleArray* source) {
  const uint32_t count = source ? source->count : 0;
  auto* copy =
      static_cast<Ex_HandleArray*>(Ex_Alloc(sizeof(Ex_HandleArray) + count * sizeof(uintptr_t)));
  for (uint32_t i = 0; i < count; ++i) {
    const ControlHandle button = reinterpret_cast<ControlHandle>(&source->items[i]);
    copy->items[i] = source->items[i] ? Ex_CallSlot(button, EX_SLOT_CLONE) : 0;
  }
  copy->count = count;
  return copy;
}

// Tooltips wrap at this width in pixels.
constexpr LPARAM EX_TOOLTIP_MAX_WIDTH = 1024;

// The settings of Attach's arguments, with their defaults.
void StoreSettings(Ex_HostFields* h, HWND window, Ex_Opt alpha, Ex_Opt layout, Ex_Opt frameStyle,
                   Ex_Opt keep, Ex_Opt resizable, Ex_Opt dragMove, Ex_Opt softEdges, Ex_Opt blur,
                   Ex_Opt nineGrid, Ex_Opt skinSource) {
  h->window = window;
  h->alpha = OptInt(alpha, -1);
  h->layout = OptInt(layout, 0);
  h->softEdges = softEdges.Or(1);
  h->frameStyle = OptInt(frameStyle, 7);
  h->resizable = resizable.Or(Ex_HasWindowStyle(window, WS_THICKFRAME, false) ? 1 : 0);
  h->dragMove = dragMove.Or(1);
  if (blur.IsGiven()) {
    // Blur behind only shows through a layered window.
    h->blur = h->alpha == -1 ? 0 : blur.value;
  } else {
    h->blur = Ex_GetOsMajorVersion() == 6 ? 1 : 0;
  }
  h->keepValue = keep.Or(1);
  // Only the record is read: a null pointer leaves the nine-grid empty.
  if (nineGrid.value) {
    *h->nineGrid = *reinterpret_cast<const RECT*>(static_cast<uintptr_t>(nineGrid.value));
  }
  if (skinSource.IsGiven()) h->skinSource = reinterpret_cast<HWND>(skinSource.value);
}

// The host's style bits. Missing bits, or bits with EX_HOST_COMPLETE, ask for
// the complete caption: icon, caption label, close button, and the maximise
// and minimise buttons the window's own boxes allow. EX_HOST_COMPLETE is a
// request, not a state, and is not kept; the soft frame is always on.
uint32_t StyleBits(HWND window, Ex_Opt style) {
  uint32_t bits = style.Or(EX_HOST_COMPLETE);
  if (!style.IsGiven() || style.value != 0) {
    Ex_SetWindowStyle(window, WS_SYSMENU, false);
    if (!style.IsGiven() || (bits & EX_HOST_COMPLETE)) {
      bits |= EX_HOST_ICON | EX_HOST_CAPTION | EX_HOST_CLOSE;
      if (Ex_HasWindowStyle(window, WS_MAXIMIZEBOX, false)) bits |= EX_HOST_MAXIMIZE;
      if (Ex_HasWindowStyle(window, WS_MINIMIZEBOX, false)) bits |= EX_HOST_MINIMIZE;
    }
  }
  bits &= ~EX_HOST_COMPLETE;
  return bits | EX_HOST_SOFT_FRAME;
}

// The window becomes a popup without a system frame that names its host in
// its property; it keeps only the minimise and maximise boxes the host shows
// buttons for.
void TakeOverFrame(ControlHandle host, Ex_HostFields* h, HWND window) {
  Ex_SetWindowStyle(window, WS_POPUP, false);
  h->self = host;
  Ex_SetWindowProp(window, EX_PROP_CONTROL, reinterpret_cast<HANDLE>(host));
  h->cursor = Ex_GetDefaultCursor();
  Ex_ClearWindowStyle(window, WS_THICKFRAME, false);
  Ex_ClearWindowStyle(window, WS_DLGFRAME, false);
  Ex_ClearWindowStyle(window, WS_BORDER, false);
  if (!(h->style & EX_HOST_MINIMIZE)) Ex_ClearWindowStyle(window, WS_MINIMIZEBOX, false);
  if (!(h->style & EX_HOST_MAXIMIZE)) Ex_ClearWindowStyle(window, WS_MAXIMIZEBOX, false);
}

// The window's size, its DC and the canvases at that size.
void BuildCanvases(ControlHandle host, Ex_HostFields* h, HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  h->size->width = rect.right - rect.left;
  h->size->height = rect.bottom - rect.top;
  h->windowDC = GetDC(window);
  Ex_BuildHostCanvases(host);
}

// The window's one tooltip window, kept above other windows; the record names
// the host window, and RefreshTooltip fills in the control's rectangle and text.
void CreateTooltip(Ex_HostFields* h, HWND window) {
  h->tooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, L"", WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0,
                               0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (h->tooltip) {
    SetWindowPos(h->tooltip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Ex_SendWindowMessage(h->tooltip, TTM_SETMAXTIPWIDTH, 0, EX_TOOLTIP_MAX_WIDTH);
  }
  h->tooltipRecord->cbSize = EX_TOOLINFO_SIZE;
  h->tooltipRecord->uFlags = TTF_SUBCLASS;
  h->tooltipRecord->hwnd = window;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and slots 0 and 1

const Ex_SlotTable& Ex_HostSlots() {
  static const Ex_SlotTable table =
      Ex_SlotTable(EX_HOST_SLOT_COUNT)
          .Set(EX_SLOT_RELEASE, &Ex_Host::Release)
          .Set(EX_SLOT_CLONE, &Ex_Host::Clone)
          .Set(EX_HOST_SLOT_WINDOWPROC, &Ex_Host::WindowProc)
          .Set(EX_HOST_SLOT_QUEUEREDRAW, &Ex_Host::QueueRedraw)
          .Set(EX_HOST_SLOT_REFRESHTOOLTIP, &Ex_Host::RefreshTooltip)
          .Set(EX_HOST_SLOT_FADEINTIMER, &Ex_Host::FadeInTimerProc)
          .Set(EX_HOST_SLOT_HOTKEY, &Ex_Host::HandleHotkey)
          .Set(EX_HOST_SLOT_KEYDOWN, &Ex_Host::HandleKeyDown)
          .Set(EX_HOST_SLOT_DETACH, &Ex_Host::Detach)
          .Set(EX_HOST_SLOT_SIZE, &Ex_Host::HandleSize)
          .Set(EX_HOST_SLOT_SETHOTKEY, &Ex_Host::SetHotkey)
          .Set(EX_HOST_SLOT_ROUTEMOUSE, &Ex_Host::RouteMouse)
          .Set(EX_HOST_SLOT_RESIZEBORDER, &Ex_Host::HandleResizeBorder)
          .Set(EX_HOST_SLOT_ATTACH, &Ex_Host::Attach)
          .Set(EX_HOST_SLOT_SETDRAGMOVE, &Ex_Host::SetDragMove)
          .Set(EX_HOST_SLOT_SETFRAMESTYLE, &Ex_Host::SetFrameStyle)
          .Set(EX_HOST_SLOT_REPAINT, &Ex_Host::Repaint)
          .Set(EX_HOST_SLOT_LAYOUTCAPTION, &Ex_Host::LayoutCaption)
          .Set(EX_HOST_SLOT_SETBORDERCOLOR, &Ex_Host::SetBorderColor)
          .Set(EX_HOST_SLOT_SETFOCUS, &Ex_Host::SetFocus)
          .Set(EX_HOST_SLOT_PRESENTRECT, &Ex_Host::PresentRect)
          .Set(EX_HOST_SLOT_SHOWANIMATED, &Ex_Host::ShowAnimated)
          .Set(EX_HOST_SLOT_SETCLOSEEFFECT, &Ex_Host::SetCloseEffect)
          .Set(EX_HOST_SLOT_SETCURSOR, &Ex_Host::SetCursor)
          .Set(EX_HOST_SLOT_SETONPAINT, &Ex_Host::SetOnPaint)
          .Set(EX_HOST_SLOT_SETONMESSAGE, &Ex_Host::SetOnMessage)
          .Set(EX_HOST_SLOT_SETONSIZECHANGED, &Ex_Host::SetOnSizeChanged)
          .Set(EX_HOST_SLOT_SETONMOUSEDOWN, &Ex_Host::SetOnMouseDown)
          .Set(EX_HOST_SLOT_SETONMOUSEUP, &Ex_Host::SetOnMouseUp)
          .Set(EX_HOST_SLOT_SETONCLICK, &Ex_Host::SetOnClick)
          .Set(EX_HOST_SLOT_SETONDOUBLECLICK, &Ex_Host::SetOnDoubleClick)
          .Set(EX_HOST_SLOT_SETONRIGHTDOWN, &Ex_Host::SetOnRightDown)
          .Set(EX_HOST_SLOT_SETONRIGHTUP, &Ex_Host::SetOnRightUp)
          .Set(EX_HOST_SLOT_SETONMOUSELEAVE, &Ex_Host::SetOnMouseLeave)
          .Set(EX_HOST_SLOT_SETONMOUSEENTER, &Ex_Host::SetOnMouseEnter)
          .Set(EX_HOST_SLOT_SETONFOCUSGAINED, &Ex_Host::SetOnFocusGained)
          .Set(EX_HOST_SLOT_SETONFOCUSLOST, &Ex_Host::SetOnFocusLost);
  return table;
}

// Creates the records the host owns up front, so Attach can write to the size, the nine-grid and
// the tooltip record without testing them. The variable is set last, when the host is complete.
void Ex_NewHost(Ex_HostFields*& variable) {
  Ex_HostFields* h = Ex_NewObject<Ex_HostFields>(Ex_HostSlots());
  h->size = NewRecord<Ex_SizeRecord>();
  h->nineGrid = NewRecord<RECT>();
  h->hotkeys = EmptyHotkeyTable();
  h->captionButtons = EmptyHandleArray();
  h->extra = NewRecord<Ex_HostPrivate>();
  Ex_HostNewCaptionMembers(h);
  Ex_NewRedrawQueue(h->queue);
  h->tooltipRecord = NewTooltipRecord();
  variable = h;
}

namespace Ex_Host {

// Frees the records made by Ex_NewHost or Clone. What belongs to a window, such as canvases,
// controls, picture and tooltip window, is released by Detach, so an attached host has to be
// detached first.
uint32_t __stdcall Release(ControlHandle host) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h) return 0;
  Ex_Free(h->size);
  h->size = nullptr;
  Ex_Free(h->nineGrid);
  h->nineGrid = nullptr;
  Ex_Free(h->hotkeys);
  h->hotkeys = nullptr;
  // The buttons go before the array, which holds the only handles used to delete them here.
  ReleaseCaptionButtons(h);
  Ex_Free(h->captionButtons);
  h->captionButtons = nullptr;
  Ex_HostReleaseCaptionMembers(h);
  Ex_DeleteObject(reinterpret_cast<ControlHandle>(&h->queue));
  FreeTooltipRecord(h->tooltipRecord);
  Ex_Free(h->extra);
  h->extra = nullptr;
  return 0;
}

uint32_t __stdcall Clone(ControlHandle host) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h) return 0;
  auto* copy = NewRecord<Ex_HostFields>();
  *copy = *h;
  // The window, its procedure, canvases, picture, tooltip and control tree
  // stay with the original: the copy starts unattached, and detaching or
  // releasing it never touches what the original holds.
  ForgetAttachment(copy);
  copy->size = CopyRecord(h->size);
  copy->nineGrid = CopyRecord(h->nineGrid);
  const uint32_t keys = h->hotkeys ? h->hotkeys->count : 0;
  copy->hotkeys = static_cast<Ex_HotkeyTable*>(
      Ex_Alloc(sizeof(Ex_HotkeyTable) + keys * sizeof(Ex_HotkeyRecord)));
  if (keys)
    std::memcpy(copy->hotkeys, h->hotkeys, sizeof(uint32_t) + keys * sizeof(Ex_HotkeyRecord));
  copy->captionButtons = CopyCaptionButtons(h->captionButtons);
  copy->extra = NewRecord<Ex_HostPrivate>();
  Ex_HostCloneCaptionMembers(h, copy);
  copy->queue = reinterpret_cast<Ex_RedrawQueueFields*>(
      Ex_RedrawQueue::Clone(reinterpret_cast<ControlHandle>(&h->queue)));
  const ControlHandle queue = reinterpret_cast<ControlHandle>(&copy->queue);
  Ex_RedrawQueue::Clear(queue);
  Ex_RedrawQueue::SetTarget(queue, nullptr, 0, nullptr);
  copy->tooltipRecord = CopyRecord(h->tooltipRecord);
  copy->tooltipRecord->hwnd = nullptr;
  copy->tooltipRecord->lpszText = h->tooltipRecord && h->tooltipRecord->lpszText
                                      ? Ex_NewText(h->tooltipRecord->lpszText)
                                      : nullptr;
  return reinterpret_cast<uint32_t>(copy);
}

// ---------------------------------------------------------------------------
// Attach and detach

uint32_t __stdcall Attach(ControlHandle host, HWND window, Ex_Opt picture, Ex_Opt color,
                          Ex_Opt style, Ex_Opt alpha, Ex_Opt layout, Ex_Opt frameStyle, Ex_Opt keep,
                          Ex_Opt resizable, Ex_Opt dragMove, Ex_Opt softEdges, Ex_Opt blur,
                          Ex_Opt nineGrid, Ex_Opt skinSource) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h || !window || !IsWindow(window)) return 0;
  // A host serves one window at a time, and a window has one host.
  if (h->procedure) return 0;
  ControlHandle owner = Ex_GetWindowHost(window);
  if (owner && owner != host) return 0;

  StoreSettings(h, window, alpha, layout, frameStyle, keep, resizable, dragMove, softEdges, blur,
                nineGrid, skinSource);
  h->style = StyleBits(window, style);
  TakeOverFrame(host, h, window);
  SetDragMove(host, Ex_Given(h->dragMove));
  BuildCanvases(host, h, window);
  if (h->alpha != -1) Ex_SetWindowStyle(window, WS_EX_LAYERED, true);
  Ex_RedrawQueue::SetTarget(reinterpret_cast<ControlHandle>(&h->queue), window, host,
                            static_cast<GpGraphics*>(h->canvasGraphics));

  // The window's messages now enter the host.
  h->procedure = reinterpret_cast<uintptr_t>(&Ex_HostWindowEntry);
  h->previousProc = Ex_SetWindowProcedure(
      window, reinterpret_cast<WNDPROC>(static_cast<uintptr_t>(h->procedure)));

  // The caption elements are controls: their creation must not compose or
  // present a canvas that holds no background yet.
  h->busy = 1;
  if (h->style) Ex_HostCreateCaption(host);
  h->busy = 0;

  // The first look; a layered window shows nothing until it is presented.
  Ex_RepaintHost(host, {.picture = reinterpret_cast<ByteArray*>(picture.value),
                        .color = color.OrInt(-1),
                        .presentMode = EX_PRESENT_NONE});
  if (h->alpha != -1) {
    Ex_RectF whole = {0, 0, static_cast<float>(h->size->width),
                      static_cast<float>(h->size->height)};
    Ex_PresentCanvas(window, host, &whole, 255);
  }

  CreateTooltip(h, window);
  // The resize border was cleared with the system frame; a resizable window
  // gets it back (the host draws no system frame anyway).
  if (h->resizable) Ex_SetWindowStyle(window, WS_THICKFRAME, false);
  return 1;
}

uint32_t __stdcall Detach(ControlHandle host, HWND window) {
  Ex_HostFields* h = Ex_HostOf(host);
  // Only an attached host: the installed procedure marks it.
  if (!h || !h->procedure) return 0;
  if (!window) window = h->window;
  h->busy = 1;
  // A fade-in under way ends here: its ticks blend from canvases that Detach
  // releases below.
  KillTimer(window, host);

  // The tooltip first: removing a subclassing tool restores the procedure it
  // saw, which must still be ours when that happens.
  if (h->tooltip) {
    Ex_SendWindowMessage(h->tooltip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(h->tooltipRecord));
    DestroyWindow(h->tooltip);
    h->tooltip = nullptr;
  }
  Ex_SetWindowProcedure(window, h->previousProc);

  Ex_RedrawQueue::Clear(reinterpret_cast<ControlHandle>(&h->queue));
  Ex_DestroyControlChain(h->firstControl);
  if (h->clipRegion) GdipDeleteRegion(static_cast<GpRegion*>(h->clipRegion));
  h->clipRegion = nullptr;
  // A borrowed picture belongs to the skin-source window's host.
  const bool borrowed = h->extra && h->extra->borrowed;
  if (!borrowed && h->picture) GdipDisposeImage(static_cast<GpImage*>(h->picture));
  h->picture = nullptr;
  if (h->extra) h->extra->borrowed = 0;

  if (h->capture || h->trackingLeave) {
    h->capture = 0;
    h->trackingLeave = 0;
    ReleaseCapture();
  }
  h->pressed = 0;
  h->focused = 0;
  h->hovered = 0;
  h->focusCue = 0;
  h->lastControl = 0;
  h->firstControl = 0;
  h->style = 0;

  Ex_ReleaseCanvasBitmap(window, h->fadeDC, h->fadeDib, h->fadePrevious);
  Ex_ReleaseHostCanvases(host);
  if (h->windowDC) ReleaseDC(window, h->windowDC);
  h->windowDC = nullptr;

  if (h->hotkeys) h->hotkeys->count = 0;
  ReleaseCaptionButtons(h);

  RemovePropW(window, EX_PROP_CONTROL);
  Ex_DropMessageBlocks(window);
  h->procedure = 0;
  if (h->extra) h->extra->closing = h->extra->showing = 0;
  h->busy = 0;
  return 1;
}

// ---------------------------------------------------------------------------
// Size and caption layout

uint32_t __stdcall HandleSize(ControlHandle host, HWND window, uint32_t wParam, uint32_t) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h || wParam == SIZE_MINIMIZED) return 0;
  RECT rect = {};
  GetWindowRect(window, &rect);
  const int32_t w = rect.right - rect.left, ht = rect.bottom - rect.top;
  if (w == h->size->width && ht == h->size->height) return 0;
  h->size->width = w;
  h->size->height = ht;
  Ex_CallSubroutine(h->onSizeChanged, window, w, ht);
  h = Ex_HostOf(host);
  if (!h || !h->procedure) return 0;  // the handler closed the window
  Ex_BuildHostCanvases(host);
  Ex_RepaintHost(host, {.color = static_cast<int32_t>(h->backColor),
                        .presentMode = EX_PRESENT_NOW,
                        .keepBitmaps = 1});
  return 1;
}

uint32_t __stdcall LayoutCaption(ControlHandle host) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h || !h->style) return 0;
  const auto& m = EX_CAPTION_METRICS;
  int32_t x = h->size->width - m.layoutRight;
  if (h->style & EX_HOST_CLOSE) x -= m.closeGap;
  for (uint32_t i = 0; h->captionButtons && i < h->captionButtons->count; ++i) {
    x -= m.buttonWidth;
    Ex_MoveControl(reinterpret_cast<ControlHandle>(&h->captionButtons->items[i]),
                   {.x = x, .y = m.buttonTop});
  }
  if (h->style & EX_HOST_CAPTION) {
    const int32_t left = (h->style & EX_HOST_ICON) ? m.labelLeftBesideIcon : m.labelLeft;
    Ex_MoveControl(Ex_HostCaptionLabel(host),
                   {.x = left, .y = m.labelTop, .width = x - left, .height = m.labelHeight});
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Setters

uint32_t __stdcall SetDragMove(ControlHandle host, Ex_Opt value) {
  // Without a value this only reads the setting. Attach passes the value it has just stored, which
  // leaves it unchanged.
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h) return 0;
  if (value.IsGiven()) h->dragMove = value.value;
  return h->dragMove;
}

// Without a value this only reads the style. A negative style comes back as its unsigned bit
// pattern.
uint32_t __stdcall SetFrameStyle(ControlHandle host, Ex_Opt value) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h) return 0;
  if (value.IsGiven()) h->frameStyle = static_cast<int32_t>(value.value);
  return static_cast<uint32_t>(h->frameStyle);
}

// Only stores the colour; no redraw is requested here. A returned 0 can mean either black or an
// invalid host.
uint32_t __stdcall SetBorderColor(ControlHandle host, uint32_t color) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h) return 0;
  h->borderColor = static_cast<int32_t>(color);
  return color;
}

uint32_t __stdcall SetCloseEffect(ControlHandle host, uint32_t effect) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h) return 0;
  h->closeEffect = effect;
  return effect;
}

uint32_t __stdcall SetCursor(ControlHandle host, uint32_t cursor, uint32_t isHandle) {
  Ex_HostFields* h = Ex_HostOf(host);
  if (!h) return 0;
  h->cursor = isHandle ? reinterpret_cast<HCURSOR>(cursor) : Ex_LoadSystemCursor(cursor);
  return reinterpret_cast<uint32_t>(h->cursor);
}

#define EX_HOST_EVENT_SETTER(Name, member)                             \
  uint32_t __stdcall Name(ControlHandle host, SubroutinePtr handler) { \
    Ex_HostFields* h = Ex_HostOf(host);                                \
    if (!h) return 0;                                                  \
    h->member = handler;                                               \
    return handler;                                                    \
  }
EX_HOST_EVENT_SETTER(SetOnPaint, onPaint)
EX_HOST_EVENT_SETTER(SetOnMessage, onMessage)
EX_HOST_EVENT_SETTER(SetOnSizeChanged, onSizeChanged)
EX_HOST_EVENT_SETTER(SetOnMouseDown, onMouseDown)
EX_HOST_EVENT_SETTER(SetOnMouseUp, onMouseUp)
EX_HOST_EVENT_SETTER(SetOnClick, onClick)
EX_HOST_EVENT_SETTER(SetOnDoubleClick, onDoubleClick)
EX_HOST_EVENT_SETTER(SetOnRightDown, onRightDown)
EX_HOST_EVENT_SETTER(SetOnRightUp, onRightUp)
EX_HOST_EVENT_SETTER(SetOnMouseLeave, onMouseLeave)
EX_HOST_EVENT_SETTER(SetOnMouseEnter, onMouseEnter)
EX_HOST_EVENT_SETTER(SetOnFocusGained, onFocusGained)
EX_HOST_EVENT_SETTER(SetOnFocusLost, onFocusLost)
#undef EX_HOST_EVENT_SETTER

uint32_t __stdcall QueueRedraw(ControlHandle host, const Ex_RectF* rect, uint32_t mode) {
  Ex_HostFields* h = Ex_HostOf(host);
  // A detached host has no canvas to compose into.
  if (!h || !rect || !h->procedure) return 0;
  // The area is only handed to the queue here. A return of 0 from the test above means nothing was
  // queued.
  return Ex_RedrawQueue::AddRect(reinterpret_cast<ControlHandle>(&h->queue), rect, mode);
}

}  // namespace Ex_Host

// ---------------------------------------------------------------------------
// Window helpers

char* Ex_GetWindowText(HWND window) {
  // The buffer holds 255 characters and the terminating zero, so a longer title is cut. A window
  // without text gives an empty string.
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return Ex_WideStrToText(text);
}

namespace {
int StyleIndex(bool extended) { return extended ? GWL_EXSTYLE : GWL_STYLE; }
}  // namespace

void Ex_SetWindowStyle(HWND window, uint32_t bit, bool extended) {
  const LONG style = GetWindowLongW(window, StyleIndex(extended));
  // The mask may hold several bits, and one missing bit is enough to write. WS_CAPTION, for
  // example, is two bits, so a window with only WS_BORDER is still changed. When nothing is
  // missing the write is skipped, along with the style messages it would send.
  if ((static_cast<uint32_t>(style) & bit) != bit) {
    SetWindowLongW(window, StyleIndex(extended), static_cast<LONG>(style | bit));
  }
}

uint32_t Ex_ClearWindowStyle(HWND window, uint32_t bit, bool extended) {
  const LONG style = GetWindowLongW(window, StyleIndex(extended));
  // Here a single bit of the mask is enough, and all of its bits are cleared together. The result
  // is the style from before the change, or 0 when there was nothing to clear.
  if (static_cast<uint32_t>(style) & bit) {
    return static_cast<uint32_t>(
        SetWindowLongW(window, StyleIndex(extended), static_cast<LONG>(style & ~bit)));
  }
  return 0;
}

bool Ex_HasWindowStyle(HWND window, uint32_t bit, bool extended) {
  // True only if the whole mask is present: WS_CAPTION is not found on a window that has just
  // WS_BORDER.
  return (static_cast<uint32_t>(GetWindowLongW(window, StyleIndex(extended))) & bit) == bit;
}

namespace {
// Searches depth first: a control, then everything below it, then its next sibling. Only the depth
// uses recursion; siblings are walked in the loop.
bool ChainHolds(ControlHandle first, ControlHandle control, int depth) {
  // Trees are shallow; the bound only guards against a corrupted chain.
  if (depth > 64) return false;
  uint32_t steps = 0;
  // The step limit ends the walk if the siblings form a ring.
  for (ControlHandle c = first; c && steps < 100000; ++steps) {
    // The handle searched for is only compared and not looked up itself, so a stale one can be
    // asked about.
    if (c == control) return true;
    const Ex_ControlFields* f = Ex_ControlOf(c);
    // Without its record the next sibling cannot be reached, so this branch ends as not found.
    if (!f) return false;
    if (f->firstChild && ChainHolds(f->firstChild, control, depth + 1)) return true;
    c = f->nextSibling;
  }
  return false;
}
}  // namespace

bool Ex_HostOwnsControl(ControlHandle host, ControlHandle control) {
  Ex_HostFields* h = Ex_HostOf(host);
  // A null control belongs to no host. A detached host has an empty chain, so the answer is false
  // for it too.
  if (!h || !control) return false;
  return ChainHolds(h->firstControl, control, 0);
}
