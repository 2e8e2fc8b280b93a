// The control base: creation on a host window, the control tree, bounds,
// flags, texts, the event table and the messages a control sends itself
// through its host window.
#include "ex_control.h"

#include <cmath>
#include <mutex>
#include <unordered_set>

#include "ex_host_blocks.h"
#include "ex_host_state.h"
#include "ex_paint.h"
#include "ex_util.h"
#include "ex_winapi.h"

namespace {

// Controls that are created now. Parents given to Create and SetParent are
// looked up here before they are read, so an arbitrary value is never
// dereferenced as a control.
std::mutex g_liveMutex;
// A function-local static is built on first use, so it does not depend on initialisation order
// between source files. It has no lock of its own: MarkLive and Ex_IsLiveControl hold g_liveMutex
// while they use it.
std::unordered_set<ControlHandle>& LiveControls() {
  static std::unordered_set<ControlHandle> live;
  return live;
}
void MarkLive(ControlHandle control, bool live) {
  std::lock_guard<std::mutex> lock(g_liveMutex);
  if (live) {
    LiveControls().insert(control);
  } else {
    LiveControls().erase(control);
  }
}

// Makes a heap copy that its holder owns and releases with Ex_Free; a control's bounds and
// prevBounds are such copies.
Ex_RectF* NewRect(const Ex_RectF& rect) {
  auto* copy = static_cast<Ex_RectF*>(Ex_Alloc(sizeof(Ex_RectF)));
  *copy = rect;
  return copy;
}

bool Differs(float a, float b) { return std::fabs(a - b) > EX_EPSILON; }

// Where a control's siblings are listed: the first and last of its parent's
// children, or for a top-level control the host's first and last.
using ListEnds = Ex_HostControlList;
// A parent equal to the window handle counts as top level too, although SetParent stores 0 for it.
bool IsTopLevel(const Ex_ControlFields* c) {
  return c->parent == 0 || c->parent == reinterpret_cast<uintptr_t>(c->window);
}
// Returns pointers to the list ends, not their values, so LinkInto and UnlinkSibling can write
// through them. The answer follows c->parent as it is now, so unlinking has to come before a
// parent change and linking after it. Both pointers are null when the parent cannot be resolved.
ListEnds ContainerOf(const Ex_ControlFields* c) {
  if (IsTopLevel(c)) {
    return Ex_HostTopLevelList(c->host);
  }
  Ex_ControlFields* parent = Ex_ControlOf(c->parent);
  if (!parent) return {nullptr, nullptr};
  return {&parent->firstChild, &parent->lastChild};
}

// Links the control at the end (or the start) of its container's list.
void LinkInto(ControlHandle control, ListEnds ends, bool atStart) {
  // The control must not be in a list at this point: its sibling links are overwritten without
  // repairing any neighbours.
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!ends.first) return;
  if (atStart) {
    ControlHandle oldFirst = *ends.first;
    c->prevSibling = 0;
    c->nextSibling = oldFirst;
    if (Ex_ControlFields* f = Ex_ControlOf(oldFirst)) f->prevSibling = control;
    *ends.first = control;
    // In an empty list the control becomes both first and last; otherwise the far end stays as it
    // is.
    if (*ends.last == 0) *ends.last = control;
  } else {
    // The end of the list is the top of the drawing order, so a newly linked control covers its
    // siblings.
    ControlHandle oldLast = *ends.last;
    c->nextSibling = 0;
    c->prevSibling = oldLast;
    if (Ex_ControlFields* l = Ex_ControlOf(oldLast)) l->nextSibling = control;
    *ends.last = control;
    if (*ends.first == 0) *ends.first = control;
  }
}

// The message a control's own operations send it, through its host window.
uint32_t SendSelf(ControlHandle control, uint32_t message, uint32_t wParam, uint32_t lParam) {
  return Ex_Control::SendControlMessage(control, message, wParam, lParam);
}

// Cuts towards zero, so 10.9 becomes 10 and -3.7 becomes -3.
int32_t Trunc(float v) { return static_cast<int32_t>(v); }

}  // namespace

bool Ex_IsLiveControl(ControlHandle control) {
  if (control == 0) return false;
  std::lock_guard<std::mutex> lock(g_liveMutex);
  return LiveControls().count(control) != 0;
}

// The live-control test comes first, so a control's handle is not passed on as a window. A parent
// that is a control, or is no window at all, gives 0.
uint32_t Ex_ParentFrameStyle(uintptr_t parent) {
  if (Ex_IsLiveControl(parent) || !IsWindow(reinterpret_cast<HWND>(parent))) return 0;
  return Ex_HostFrameStyle(Ex_GetWindowHost(reinterpret_cast<HWND>(parent)));
}

// The result can be the control itself, and is 0 when its container cannot be resolved.
ControlHandle Ex_FirstSibling(ControlHandle control) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c) return 0;
  ListEnds ends = ContainerOf(c);
  return ends.first ? *ends.first : 0;
}

bool Ex_IsSelfOrAncestor(ControlHandle ancestor, ControlHandle control) {
  // Bounded walk: a tree is never deeper than the number of live controls.
  for (int depth = 0; control != 0 && depth < 100000; ++depth) {
    // The test comes before the climb, so a control counts as its own ancestor. For C inside B
    // inside A, asking about A and C visits C, B, A and answers true; asking about C and A stops
    // at top-level A and answers false.
    if (control == ancestor) return true;
    Ex_ControlFields* c = Ex_ControlOf(control);
    if (!c || IsTopLevel(c)) return false;
    control = c->parent;
  }
  return false;
}

void Ex_CreateControlSurface(int32_t width, int32_t height, GpBitmap*& bitmap,
                             GpGraphics*& graphics) {
  bitmap = nullptr;
  graphics = nullptr;
  // A size below one pixel leaves both outputs null, so whoever uses a control's surface must be
  // ready for a control without one.
  if (width <= 0 || height <= 0) return;
  if (GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap) !=
      Gdiplus::Ok) {
    bitmap = nullptr;
    return;
  }
  // The bitmap is kept when only its Graphics fails, so a non-null bitmap does not imply a
  // non-null Graphics.
  if (GdipGetImageGraphicsContext(bitmap, &graphics) != Gdiplus::Ok) {
    graphics = nullptr;
    return;
  }
  GdipSetSmoothingMode(graphics, Gdiplus::SmoothingModeAntiAlias);
  GdipSetTextRenderingHint(graphics, Gdiplus::TextRenderingHintAntiAliasGridFit);
}

// The Graphics draws into the bitmap, so it goes first. Both references end up null, which makes a
// second call do nothing.
void Ex_DeleteControlSurface(GpBitmap*& bitmap, GpGraphics*& graphics) {
  if (graphics) GdipDeleteGraphics(graphics);
  if (bitmap) GdipDisposeImage(bitmap);
  graphics = nullptr;
  bitmap = nullptr;
}

// ---------------------------------------------------------------------------
// Slot table

namespace {

// The base's operations in slot order; the older form's table leaves out the
// ones marked, and the rest close up.
struct BaseOperation {
  uintptr_t address;
  bool inOlderForm;
};

// A template because the operations have different signatures; the table needs only the address.
template <class Fn>
BaseOperation Op(Fn fn, bool inOlderForm = true) {
  return {reinterpret_cast<uintptr_t>(fn), inOlderForm};
}

}  // namespace

// The order of this list is the slot layout: an operation's slot is EX_CONTROL_SLOT_CREATE plus
// its position, so inserting or moving an entry renumbers those after it. SetOpacity, at position
// 18, gets slot CREATE + 18; in the older form GetSelf before it drops out and it gets CREATE +
// 17.
const Ex_SlotTable& Ex_ControlSlots() {
  static const Ex_SlotTable table = [] {
    const BaseOperation operations[] = {
        Op(&Ex_Control::Create),
        Op(&Ex_Control::GetHandle),
        Op(&Ex_Control::GetHostWindow),
        Op(&Ex_Control::GetParent),
        Op(&Ex_Control::SetParent),
        Op(&Ex_Control::Destroy),
        Op(&Ex_Control::SetBounds),
        Op(&Ex_Control::SetVisible),
        Op(&Ex_Control::SetDisabled),
        Op(&Ex_Control::SetFocusable),
        Op(&Ex_Control::HasFocus),
        Op(&Ex_Control::Redraw),
        Op(&Ex_Control::Invalidate),
        Op(&Ex_Control::Move),
        Op(&Ex_Control::SetTooltip),
        Op(&Ex_Control::UpdateTooltip),
        Op(&Ex_Control::BindEvent),
        Op(&Ex_Control::GetSelf, false),
        Op(&Ex_Control::SetOpacity),
        Op(&Ex_Control::SetAnimFrames),
        Op(&Ex_Control::SetAnimInterval),
        Op(&Ex_Control::GetAnimFrame, false),
        Op(&Ex_Control::SetAnimEffect),
        Op(&Ex_Control::SendControlMessage),
        Op(&Ex_Control::PostControlMessage),
        Op(&Ex_Control::SetCursor),
        Op(&Ex_Control::SetTag),
        Op(&Ex_Control::SetLeft, false),
        Op(&Ex_Control::SetTop, false),
        Op(&Ex_Control::SetWidth),
        Op(&Ex_Control::SetHeight, false),
        Op(&Ex_Control::SetZOrder, false),
        Op(&Ex_Control::UnlinkSibling),
        Op(&Ex_Control::DisableRedraw, false),
        Op(&Ex_Control::EnableRedraw, false),
        Op(&Ex_Control::AnimTimerProc),
        Op(&Ex_Control::BeforePaint),
        Op(&Ex_Control::AfterPaint),
    };
    Ex_SlotTable slots(EX_CONTROL_SLOT_COUNT);
    slots.Set(EX_SLOT_RELEASE, &Ex_Control::Release).Set(EX_SLOT_CLONE, &Ex_Control::Clone);
    uint32_t n = EX_CONTROL_SLOT_CREATE;
    for (const BaseOperation& op : operations) {
#ifdef EX_OLDER_FORM
      if (!op.inOlderForm) continue;
#endif
      // n advances only for entries that are stored, which is what closes the gaps in the older
      // form.
      slots.SetAddress(n++, op.address);
    }
    return slots;
  }();
  // This compares the slot constants with each other, not with the length of the list above, so a
  // change to the list needs the constants changed with it.
  static_assert(EX_CONTROL_SLOT_AFTERPAINT + 1 == EX_SLOT_HANDLER,
                "the base's operations end right before the handler");
  return table;
}

namespace Ex_Control {

// Frees only the memory blocks the object owns. The surface, the tree links, the host's references
// and the live mark are Destroy's work.
uint32_t __stdcall Release(ControlHandle control) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c) return 0;
  Ex_Free(c->bounds);
  Ex_Free(c->prevBounds);
  c->bounds = c->prevBounds = nullptr;
  Ex_FreeText(c->tooltip);
  Ex_FreeText(c->tag);
  Ex_FreeBlock(c->events);
  c->events = nullptr;
  return 0;
}

// Copies exactly the base fields; a control type with a larger object has to pass its own size to
// Ex_CloneControlObject.
uint32_t __stdcall Clone(ControlHandle control) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c) return 0;
  return reinterpret_cast<uintptr_t>(Ex_CloneControlObject(control, sizeof(Ex_ControlFields)));
}

// Parent and host are checked before any field changes, so a refused call returns 0 and leaves the
// object as it was. On success the order is fields, live mark, tree link, surface, then WM_CREATE
// and WM_PAINT.
uint32_t __stdcall Create(ControlHandle control, uintptr_t parent, const Ex_RectF* bounds,
                          uint32_t type, uint32_t visible, Ex_Opt focusable, Ex_Opt cursor,
                          uint32_t interval, uint32_t frames, uint32_t effect) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c || !bounds) return 0;
  // Creating twice returns the existing handle and ignores the new arguments. A copy gets past
  // this test, because its self still names the original.
  if (c->self == control) return control;  // the control exists

  // The parent: a live control, or a window that a host has taken over.
  HWND window = nullptr;
  ControlHandle host = 0;
  ControlHandle parentControl = 0;
  if (Ex_IsLiveControl(parent)) {
    Ex_ControlFields* p = Ex_ControlOf(parent);
    window = p->window;
    host = p->host;
    // The parent's stored host must still be the one its window has now.
    if (host == 0 || host != Ex_GetWindowHost(window)) return 0;  // not on a live host
    parentControl = parent;
  } else {
    window = reinterpret_cast<HWND>(parent);
    if (!window || !IsWindow(window)) return 0;
    host = Ex_GetWindowHost(window);
    if (host == 0) return 0;
  }

  if (c->self != 0) {
    // A copy of another control (slot 1): its links, bitmaps and flags belong
    // to the original, so start from a clean slate without touching them.
    Ex_Free(c->bounds);
    // These blocks can be freed because Ex_CloneControlObject gave the copy its own; the bitmaps
    // and links are merely forgotten.
    Ex_Free(c->prevBounds);
    Ex_FreeText(c->tooltip);
    Ex_FreeText(c->tag);
    Ex_FreeBlock(c->events);
    // The first four bytes stay as they are and the rest becomes zero, so the Ex_Free and
    // Ex_SetText below do not meet pointers to blocks that were just released.
    std::memset(reinterpret_cast<uint32_t*>(c) + 1, 0, sizeof(Ex_ControlFields) - 4);
  }

  // self equal to the control's own handle is the mark of a created control. SetParent, Move and
  // Destroy refuse without it, so it has to be set before SetParent is called below.
  c->self = control;
  c->window = window;
  Ex_Free(c->bounds);
  c->bounds = NewRect(*bounds);
  Ex_SetText(c->tooltip, "");
  // Stays 0 until the link is made. If the real parent were stored here, SetParent would find
  // nothing to change, return early and leave the control out of its parent's list.
  c->parent = 0;
  c->opacity = 255;
  c->type = type;
  // A non-zero id is loaded as a system cursor. Otherwise the value is stored directly, so 0 means
  // a null cursor.
  if (cursor.value != 0 && cursor.given) {
    c->cursor = Ex_LoadSystemCursor(cursor.value);
  } else {
    c->cursor = reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(cursor.value));
  }
  c->visible = visible;
  c->focusable = focusable.Or(1);
  c->disabled = 0;
  c->redraw = 1;
  c->prevSibling = c->nextSibling = 0;
  c->firstChild = c->lastChild = 0;
  c->host = host;
  // Marked live before WM_CREATE goes out, so a create handler can already pass this control as
  // the parent of new ones.
  MarkLive(control, true);

  // Linked directly, because SetParent with 0 would see the parent unchanged and return without
  // linking.
  if (parentControl == 0) {
    LinkInto(control, Ex_HostTopLevelList(host), false);
  } else {
    Ex_Control::SetParent(control, parentControl);
  }

  // A control without a canvas gets a 1 x 1 surface whatever its bounds are, and Move does not
  // rebuild it.
  if (type == EXT_NOCANVAS) {
    Ex_CreateControlSurface(1, 1, c->bitmap, c->graphics);
  } else {
    // Fractions are cut: bounds of 120.9 x 30.5 give a 120 x 30 bitmap.
    Ex_CreateControlSurface(Trunc(bounds->width), Trunc(bounds->height), c->bitmap, c->graphics);
  }
  c->animInterval = interval;
  c->animFrames = frames;
  c->animFrame = 0;
  c->animEffect = effect;

  uint32_t bitmap = reinterpret_cast<uintptr_t>(c->bitmap);
  uint32_t graphics = reinterpret_cast<uintptr_t>(c->graphics);
  SendSelf(control, WM_CREATE, bitmap, graphics);
  // The handler runs before SendSelf returns and may call Destroy, which zeroes self; the fields
  // have to be checked again before use.
  c = Ex_ControlOf(control);
  if (!c || c->self != control) return 0;  // the create handler destroyed it
  // The surface is read anew rather than taken from the locals above, because a create handler
  // that resized the control has replaced it.
  SendSelf(control, WM_PAINT, reinterpret_cast<uintptr_t>(c->bitmap),
           reinterpret_cast<uintptr_t>(c->graphics));
  // Reading the field instead of returning the argument gives 0 when the paint handler destroyed
  // the control.
  return Ex_GetField(control, EX_CONTROL_FIELD_SELF);
}

uint32_t __stdcall GetHandle(ControlHandle control) {
  return Ex_GetField(control, EX_CONTROL_FIELD_SELF);
}
uint32_t __stdcall GetHostWindow(ControlHandle control) {
  return Ex_GetField(control, EX_CONTROL_FIELD_WINDOW);
}
uint32_t __stdcall GetParent(ControlHandle control) {
  return Ex_GetField(control, EX_CONTROL_FIELD_PARENT);
}

// Moves the control, with its subtree, to the top of another container in the same host. Bounds
// are not converted, so it keeps its place in the window.
uint32_t __stdcall SetParent(ControlHandle control, uintptr_t parent) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c || c->self != control) return 0;
  // Top level is always stored as 0, never as the window handle.
  if (parent == reinterpret_cast<uintptr_t>(c->window)) parent = 0;
  // Already there counts as success, and the control keeps its place among its siblings.
  if (parent == c->parent) return 1;
  if (parent != 0) {
    // Only a live control of the same host, and never the control itself or
    // one of its descendants (that would cut the subtree off the tree).
    if (!Ex_IsLiveControl(parent)) return 0;
    if (Ex_ControlOf(parent)->host != c->host) return 0;
    if (Ex_IsSelfOrAncestor(control, parent)) return 0;
  }
  // UnlinkSibling finds the old list through c->parent, so it must run before the new parent is
  // stored; ContainerOf then finds the new list for LinkInto.
  UnlinkSibling(control);
  c->parent = parent;
  LinkInto(control, ContainerOf(c), false);
  Invalidate(control);
  return 1;
}

uint32_t __stdcall Destroy(ControlHandle control) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  // Not created, or a copy (slot 1) that holds another control's handle, links
  // and bitmap: destroying it would destroy the original's children and bitmap.
  if (!c || c->self != control || c->host == 0) return 0;
  // Hidden first, so that re-composing its rectangle leaves it out. The request is made now
  // because it needs the bounds, which are freed further down.
  c->visible = 0;
  Invalidate(control);
  // Children go before the control's own WM_DESTROY, so its handler runs when they are already
  // gone.
  Ex_DestroyControlChain(c->firstChild);
  Ex_ControlHooks::HandleMessage(control, WM_DESTROY, 0, 0);
  // The WM_DESTROY handler may itself have destroyed the control; self is then 0 and everything
  // below has been done.
  c = Ex_ControlOf(control);
  if (!c || c->self == 0) return 0;
  // The control's timer on the host window has the handle plus 1 as its id.
  if (c->window) KillTimer(c->window, control + 1);

  // The host has to drop its references while the handle still names a control.
  Ex_HostForgetControl(c->host, control, EX_HOST_FORGET_ALL);

  // Needs the parent and sibling links, so it must come before the fields are cleared.
  UnlinkSibling(control);
  Ex_FreeText(c->tooltip);
  Ex_FreeText(c->tag);
  Ex_DeleteControlSurface(c->bitmap, c->graphics);
  if (c->snapshot) GdipDisposeImage(c->snapshot);
  c->snapshot = nullptr;
  Ex_FreeBlock(c->events);
  Ex_Free(c->bounds);
  Ex_Free(c->prevBounds);
  MarkLive(control, false);
  // The object's memory remains with its owner. With self at 0, a second Destroy returns 0 and
  // Create can set the object up again.
  std::memset(reinterpret_cast<uint32_t*>(c) + 1, 0, sizeof(Ex_ControlFields) - 4);
  return 1;
}

// Returns a new copy of the bounds in force after the call, which the caller must free. Without a
// rectangle, or with a null one, it only reads.
Ex_RectF* __stdcall SetBounds(ControlHandle control, Ex_Opt rect) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c || !c->bounds) return nullptr;
  if (rect.given && rect.value) {
    // Taken by value first, since Move rewrites the control's own rectangle. The parts are then
    // cut to whole pixels, so an x of 10.7 is applied as 10.
    const Ex_RectF r = *rect.OrPtr<const Ex_RectF>(nullptr);
    Move(control, Ex_Given(Trunc(r.x)), Ex_Given(Trunc(r.y)), Ex_Given(Trunc(r.width)),
         Ex_Given(Trunc(r.height)), Ex_Given(1));
  }
  return NewRect(*c->bounds);
}

uint32_t __stdcall SetVisible(ControlHandle control, Ex_Opt visible) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c) return 0;
  // The raw values are compared, so going from 1 to 2 also counts as a change and sends EXM_SHOW
  // again.
  if (visible.given && visible.value != c->visible) {
    c->visible = visible.value;
    SendSelf(control, visible.value ? EXM_SHOW : EXM_HIDE, 0, 0);
    Invalidate(control);
  }
  return Ex_GetField(control, EX_FIELD_NO(Ex_ControlFields, visible));
}

uint32_t __stdcall SetDisabled(ControlHandle control, Ex_Opt disabled) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c) return 0;
  if (disabled.given && disabled.value != c->disabled) {
    c->disabled = disabled.value;
    // Disabling takes the focus away. The host forgets it at once, while the control hears of it
    // by a posted message, after this call has gone on.
    if (HasFocus(control)) {
      Ex_HostForgetControl(c->host, control, EX_HOST_FORGET_FOCUS);
      PostControlMessage(control, EXM_FOCUSLOST, 0, 0);
    }
    // Posted for both directions of the change, so hover state does not outlast it.
    PostControlMessage(control, EXM_MOUSELEAVE, 0, 0);
    Invalidate(control);
  }
  return c->disabled;
}

// Only the flag changes; a control that has the focus now keeps it.
uint32_t __stdcall SetFocusable(ControlHandle control, Ex_Opt focusable) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c) return 0;
  if (focusable.given) c->focusable = focusable.value;
  return c->focusable;
}

uint32_t __stdcall HasFocus(ControlHandle control) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c || c->self == 0) return 0;
  // The control's handler can answer for itself: 1 means focused and any other handled value means
  // not. Only EX_UNHANDLED falls through to the host's record.
  uint32_t answer = SendSelf(control, EXM_FOCUSQUERY, 0, 0);
  if (answer != EX_UNHANDLED) return answer == 1 ? 1 : 0;
  return c->host && Ex_HostFocusedControl(c->host) == control ? 1 : 0;
}

// Sends WM_PAINT to the control and waits for it, whereas Invalidate only posts a request to
// re-compose the control's rectangle.
uint32_t __stdcall Redraw(ControlHandle control) { return SendSelf(control, WM_PAINT, 0, 0); }

uint32_t __stdcall Invalidate(ControlHandle control) {
  Ex_PostControlRedraw(control, EX_REDRAW_NOW);
  return 0;
}

// Returns 1 when the bounds changed and 0 when there was nothing to do. Coordinates left out keep
// their old value cut to whole pixels, so an old x of 10.6 becomes 10 even if only the width is
// given.
uint32_t __stdcall Move(ControlHandle control, Ex_Opt x, Ex_Opt y, Ex_Opt width, Ex_Opt height,
                        Ex_Opt redraw) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  // Never created, or a copy whose bitmap is the original's: nothing to move.
  if (!c || c->self != control || !c->bounds) return 0;
  const Ex_RectF old = *c->bounds;
  const Ex_RectF now = {static_cast<float>(x.OrInt(Trunc(old.x))),
                        static_cast<float>(y.OrInt(Trunc(old.y))),
                        static_cast<float>(width.OrInt(Trunc(old.width))),
                        static_cast<float>(height.OrInt(Trunc(old.height)))};
  if (!Differs(now.x, old.x) && !Differs(now.y, old.y) && !Differs(now.width, old.width) &&
      !Differs(now.height, old.height)) {
    return 0;
  }
  // The old rectangle is kept so that the place the control leaves can be re-composed as well.
  Ex_Free(c->prevBounds);
  c->prevBounds = NewRect(old);
  *c->bounds = now;
  // Children's bounds are in window coordinates, not relative to the parent, so they have to shift
  // along: x going from 10 to 25 moves the whole subtree by 15.
  Ex_OffsetChildren(control, Trunc(now.x - old.x), Trunc(now.y - old.y));

  // A plain move keeps the surface. A new size needs a new bitmap, which starts empty, so
  // EXM_RESIZED comes first for the layout and WM_PAINT then fills it.
  if ((Differs(now.width, old.width) || Differs(now.height, old.height)) &&
      c->type != EXT_NOCANVAS) {
    Ex_DeleteControlSurface(c->bitmap, c->graphics);
    Ex_CreateControlSurface(Trunc(now.width), Trunc(now.height), c->bitmap, c->graphics);
    const uint32_t w = static_cast<uint32_t>(Trunc(now.width));
    const uint32_t h = static_cast<uint32_t>(Trunc(now.height));
    SendSelf(control, EXM_RESIZED, w, h);
    SendSelf(control, WM_PAINT, w, h);
    // Either handler may have destroyed the control. The answer is still 1, because the bounds had
    // already changed.
    c = Ex_ControlOf(control);
    if (!c || c->self != control) return 1;
  }

  // The host re-composes the old and the new bounds; it answers 0 while a
  // window animation runs. On the window's own thread that animation cannot
  // finish while we wait, so one answer is enough there (the animation's end
  // brings the window up to date); elsewhere wait, but not for a window that
  // has gone.
  const uint32_t lParam = redraw.Or(1) && c->visible ? 1 : 0;
  // Kept in a local because the loop must not touch the control's fields: handling EXM_MOVED may
  // end the control.
  HWND window = c->window;
  const bool ownThread = GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
  // Bounded, so a host that keeps answering 0 holds the caller for 10000 tries about a millisecond
  // or more apart, not for ever.
  for (int tries = 0; tries < 10000; ++tries) {
    if (Ex_SendWindowMessage(window, EXM_MOVED, control, lParam) == 1) break;
    if (ownThread || !IsWindow(window)) break;
    Sleep(1);
  }
  return 1;
}

// The returned text is a new copy for the caller to free, also when the handle is no control.
char* __stdcall SetTooltip(ControlHandle control, Ex_Opt text, uint32_t refreshNow) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c) return Ex_NewText("");
  if (text.given) {
    Ex_SetText(c->tooltip, text.OrPtr<const char>(nullptr));
    if (refreshNow) UpdateTooltip(control, c->tooltip);
  }
  return Ex_NewText(c->tooltip);
}

// Passes the given text to the host without storing it, so a later SetTooltip read still returns
// the stored one.
uint32_t __stdcall UpdateTooltip(ControlHandle control, const char* text) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c || c->host == 0) return 0;
  return Ex_HostRefreshTooltip(c->host, control, text);
}

uint32_t __stdcall BindEvent(ControlHandle control, uint32_t message, SubroutinePtr handler) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c) return 0;
  Ex_EventTable* old = c->events;
  const uint32_t count = old ? old->count : 0;
  for (uint32_t i = 0; i < count; ++i) {
    // One handler per message: binding again replaces it in place. A handler of 0 is stored like
    // any other value and does not shorten the table.
    if (old->bindings[i].message == message) {
      old->bindings[i].handler = handler;
      return 1;
    }
  }
  // The table is exactly as long as its count, so a third binding means a new block for three,
  // with the two old ones copied over. The old block is freed only after that copy.
  auto* table = static_cast<Ex_EventTable*>(
      Ex_AllocBlock(sizeof(uint32_t) + sizeof(Ex_EventBinding) * (count + 1)));
  table->count = count + 1;
  for (uint32_t i = 0; i < count; ++i) table->bindings[i] = old->bindings[i];
  table->bindings[count] = {message, handler};
  Ex_FreeBlock(old);
  c->events = table;
  return 1;
}

// Returns the argument without reading the object. GetHandle reads self instead, which is 0 before
// creation and the original's handle in a copy.
uint32_t __stdcall GetSelf(ControlHandle control) { return control; }

uint32_t __stdcall SetOpacity(ControlHandle control, Ex_Opt opacity, Ex_Opt redraw) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c) return 0;
  if (opacity.given) {
    c->opacity = opacity.value;
    // Sent for each value given, even an unchanged one, and the value is passed on without
    // limiting it to 255.
    SendSelf(control, EXM_OPACITYCHANGED, 0, opacity.value);
    if (redraw.Or(1)) Invalidate(control);
  }
  return Ex_GetField(control, EX_FIELD_NO(Ex_ControlFields, opacity));
}

uint32_t __stdcall SetAnimFrames(ControlHandle control, Ex_Opt frames, Ex_Opt interval) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c) return 0;
  if (frames.given) c->animFrames = frames.value;
  if (interval.given) c->animInterval = interval.value;
  return c->animFrames;
}

uint32_t __stdcall SetAnimInterval(ControlHandle control, Ex_Opt interval) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c) return 0;
  if (interval.given) c->animInterval = interval.value;
  return c->animInterval;
}

uint32_t __stdcall GetAnimFrame(ControlHandle control) {
  return Ex_GetField(control, EX_FIELD_NO(Ex_ControlFields, animFrame));
}

uint32_t __stdcall SetAnimEffect(ControlHandle control, Ex_Opt effect) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c) return 0;
  if (effect.given) c->animEffect = effect.value;
  return c->animEffect;
}

// A control without a window, so not created or already destroyed, gives 0 and not EX_UNHANDLED;
// callers that tell the two apart see a handled 0.
uint32_t __stdcall SendControlMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                                      uint32_t lParam) {
  if (Ex_GetField(control, EX_CONTROL_FIELD_WINDOW) == 0) return 0;
  return Ex_SendViaHost(control, message, wParam, lParam);
}

uint32_t __stdcall PostControlMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                                      uint32_t lParam) {
  if (Ex_GetField(control, EX_CONTROL_FIELD_WINDOW) == 0) return 0;
  Ex_PostViaHost(control, message, wParam, lParam);
  return 0;
}

// isHandle decides how the value is read: as a ready cursor handle or as a system cursor id to
// load.
uint32_t __stdcall SetCursor(ControlHandle control, Ex_Opt cursor, uint32_t isHandle) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c) return 0;
  if (cursor.given) {
    c->cursor = isHandle ? reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(cursor.value))
                         : Ex_LoadSystemCursor(cursor.value);
  }
  return reinterpret_cast<uintptr_t>(c->cursor);
}

char* __stdcall SetTag(ControlHandle control, Ex_Opt text) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c) return Ex_NewText("");
  if (text.given) Ex_SetText(c->tag, text.OrPtr<const char>(nullptr));
  return Ex_NewText(c->tag);
}

namespace {
// SetLeft/SetTop/SetWidth/SetHeight: Move with one coordinate when it changes.
uint32_t SetCoordinate(ControlHandle control, Ex_Opt value, int which) {
  // which follows the order of Move's arguments: 0 x, 1 y, 2 width, 3 height.
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c || !c->bounds) return 0;
  const float current[4] = {c->bounds->x, c->bounds->y, c->bounds->width, c->bounds->height};
  // The value is read as signed, so 0xFFFFFFF6 means -10.
  if (value.given &&
      Differs(static_cast<float>(static_cast<int32_t>(value.value)), current[which])) {
    Ex_Opt args[4] = {};  // none given but the one that changes
    args[which] = value;
    Move(control, args[0], args[1], args[2], args[3], EX_NONE);
  }
  // Move may have run resize and paint handlers that destroyed the control, so the bounds are
  // looked up again.
  c = Ex_ControlOf(control);
  if (!c || !c->bounds) return 0;
  const float now[4] = {c->bounds->x, c->bounds->y, c->bounds->width, c->bounds->height};
  return static_cast<uint32_t>(Trunc(now[which]));
}
}  // namespace

uint32_t __stdcall SetLeft(ControlHandle control, Ex_Opt x) { return SetCoordinate(control, x, 0); }
uint32_t __stdcall SetTop(ControlHandle control, Ex_Opt y) { return SetCoordinate(control, y, 1); }
uint32_t __stdcall SetWidth(ControlHandle control, Ex_Opt width) {
  return SetCoordinate(control, width, 2);
}
uint32_t __stdcall SetHeight(ControlHandle control, Ex_Opt height) {
  return SetCoordinate(control, height, 3);
}

uint32_t __stdcall SetZOrder(ControlHandle control, Ex_Opt position, Ex_Opt redraw) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c || c->self != control) return 0;
  // Only position 2 sends the control to the start of the list, the bottom; any other value, or
  // none, puts it at the end, on top.
  UnlinkSibling(control);
  LinkInto(control, ContainerOf(c), position.Or(1) == 2);
  if (redraw.Or(1)) Invalidate(control);
  return 1;
}

uint32_t __stdcall UnlinkSibling(ControlHandle control) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c) return 0;
  ListEnds ends = ContainerOf(c);
  bool listed = false;
  if (ends.first) {
    // Membership is proved by walking the list, not taken from the links: a copy carries the
    // original's links, and using those would cut the original out.
    for (ControlHandle k = *ends.first; k != 0; k = Ex_ControlOf(k)->nextSibling) {
      if (k == control) {
        listed = true;
        break;
      }
    }
  }
  // Removing B from A, B, C joins A and C and leaves both ends alone; removing the only control
  // sets both ends to 0.
  if (listed) {
    if (*ends.first == control) *ends.first = c->nextSibling;
    if (*ends.last == control) *ends.last = c->prevSibling;
    if (Ex_ControlFields* p = Ex_ControlOf(c->prevSibling)) p->nextSibling = c->nextSibling;
    if (Ex_ControlFields* n = Ex_ControlOf(c->nextSibling)) n->prevSibling = c->prevSibling;
  }
  c->prevSibling = c->nextSibling = 0;
  return listed ? 1 : 0;
}

uint32_t __stdcall DisableRedraw(ControlHandle control) {
  Ex_SetField(control, EX_FIELD_NO(Ex_ControlFields, redraw), 0);
  return 0;
}
uint32_t __stdcall EnableRedraw(ControlHandle control) {
  Ex_SetField(control, EX_FIELD_NO(Ex_ControlFields, redraw), 1);
  return 0;
}

uint32_t __stdcall BeforePaint(ControlHandle, Ex_PaintContext*) { return 0; }
uint32_t __stdcall AfterPaint(ControlHandle, Ex_PaintContext*) { return 0; }

}  // namespace Ex_Control

// ---------------------------------------------------------------------------

void* Ex_CloneControlObject(ControlHandle control, size_t size) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c) return nullptr;
  auto* copy = static_cast<Ex_ControlFields*>(Ex_Alloc(size));
  // A flat copy first: self, links, bitmap and Graphics still name the original's. Only the blocks
  // the copy will free itself are duplicated afterwards, so the two objects do not release the
  // same memory.
  std::memcpy(copy, c, size);
  copy->bounds = c->bounds ? NewRect(*c->bounds) : nullptr;
  copy->prevBounds = c->prevBounds ? NewRect(*c->prevBounds) : nullptr;
  copy->tooltip = c->tooltip ? Ex_NewText(c->tooltip) : nullptr;
  copy->tag = c->tag ? Ex_NewText(c->tag) : nullptr;
  if (c->events) {
    const size_t bytes = sizeof(uint32_t) + sizeof(Ex_EventBinding) * c->events->count;
    copy->events = static_cast<Ex_EventTable*>(Ex_AllocBlock(bytes));
    std::memcpy(copy->events, c->events, bytes);
  }
  return copy;
}

void Ex_DestroyControlChain(ControlHandle first) {
  for (ControlHandle k = first; k != 0;) {
    Ex_ControlFields* c = Ex_ControlOf(k);
    if (!c) break;
    Ex_DestroyControlChain(c->firstChild);
    // Read before the control is destroyed, because Destroy clears its links.
    ControlHandle next = c->nextSibling;
    Ex_ControlHooks::Destroy(k);
    k = next;
  }
}

// Does not look at the visible flag: hiding and destroying a control both rely on its rectangle
// being re-composed after the flag is 0.
void Ex_PostControlRedraw(ControlHandle control, uint32_t mode) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c || !c->window || !c->bounds) return;
  Ex_PostInvalidate(c->window, *c->bounds, mode);
}

// Shifts every descendant but not the control itself, whose bounds Move has already set. No
// messages are sent and no surfaces change.
void Ex_OffsetChildren(ControlHandle control, int32_t dx, int32_t dy) {
  Ex_ControlFields* c = Ex_ControlOf(control);
  if (!c) return;
  for (ControlHandle k = c->firstChild; k != 0;) {
    Ex_ControlFields* child = Ex_ControlOf(k);
    if (!child) break;
    if (child->bounds) {
      child->bounds->x += static_cast<float>(dx);
      child->bounds->y += static_cast<float>(dy);
    }
    Ex_OffsetChildren(k, dx, dy);
    k = child->nextSibling;
  }
}

// ---------------------------------------------------------------------------
// Setters on the window's thread

bool Ex_OnForeignThread(ControlHandle control) {
  HWND window =
      reinterpret_cast<HWND>(static_cast<uintptr_t>(Ex_GetField(control, EX_CONTROL_FIELD_WINDOW)));
  if (!window) return false;
  DWORD owner = GetWindowThreadProcessId(window, nullptr);
  // The owner is 0 for a window that no longer exists; that counts as not foreign, so the call is
  // run directly.
  return owner != 0 && owner != GetCurrentThreadId();
}

namespace {
// A stand-in control whose handler runs the call that EXM_CALLCONTROL carries
// (lParam). It lives on the caller's stack while the caller waits.
constexpr uint32_t kRunCall = WM_USER + 0x7000;
// lParam is the address of the caller's std::function, valid because sender and window are in one
// process and the sender is waiting.
uint32_t __stdcall RunCallHandler(ControlHandle, uint32_t message, uint32_t, uint32_t lParam) {
  if (message != kRunCall || lParam == 0) return EX_UNHANDLED;
  return (*reinterpret_cast<const std::function<uint32_t()>*>(static_cast<uintptr_t>(lParam)))();
}
const Ex_SlotTable& RunnerSlots() {
  static const Ex_SlotTable table =
      Ex_SlotTable(EX_CONTROL_SLOT_COUNT).Set(EX_SLOT_HANDLER, &RunCallHandler);
  return table;
}
}  // namespace

// Runs the call directly when already on the window's thread, or when there is no window.
// Otherwise it is sent, not posted: the runner and the call live on this stack, so the function
// may not return before the handler has finished.
uint32_t Ex_RunOnWindowThread(ControlHandle control, const std::function<uint32_t()>& call) {
  if (!Ex_OnForeignThread(control)) return call();
  Ex_ControlFields runner = {};
  runner.vtable = RunnerSlots().Table();
  // The real control's window makes the message arrive on the right thread. The runner is neither
  // marked live nor linked into the tree, so nothing has to be undone afterwards.
  runner.window = Ex_ControlOf(control)->window;
  Ex_ControlFields* variable = &runner;
  ControlHandle handle = Ex_AddressOf(variable);
  runner.self = handle;
  return Ex_SendViaHost(handle, kRunCall, 0,
                        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&call)));
}
