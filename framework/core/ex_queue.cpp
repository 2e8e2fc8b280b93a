// Redraw queue. Rectangles are drawn as soon as they come; the queue only
// fills while a drain runs, so that rectangles raised while others are drawn
// are taken in the same drain instead of re-entering the composition.
#include "ex_queue.h"

#include "ex_canvas.h"
#include "ex_compose.h"
#include "ex_host_fields.h"

namespace {

// Keeps the changed rectangles of a window host in order and re-composes them through
// Ex_RedrawHostRect. AddRect puts a copy at the front or back of the entry array, or draws at
// once, and then starts Drain unless one is running. Drain takes entries from the front until none
// is left, so rectangles added by handlers meanwhile are reached by the same loop; the draining
// flag tells AddRect not to start another. SetTarget has to supply the window, host and graphics
// beforehand, because drawing uses the stored values.
Ex_RedrawQueueFields* QueueOf(ControlHandle queue) {
  return Ex_ObjectOf<Ex_RedrawQueueFields>(queue);
}

// The entry gets its own copy of the rectangle, so the caller's may disappear while the entry
// waits. FreeEntry releases both blocks.
Ex_RedrawEntry* NewEntry(const Ex_RectF& rect, uint32_t mode) {
  auto* entry = static_cast<Ex_RedrawEntry*>(Ex_Alloc(sizeof(Ex_RedrawEntry)));
  entry->rect = static_cast<Ex_RectF*>(Ex_Alloc(sizeof(Ex_RectF)));
  *entry->rect = rect;
  entry->mode = mode;
  return entry;
}

void FreeEntry(Ex_RedrawEntry* entry) {
  if (!entry) return;
  Ex_Free(entry->rect);
  Ex_Free(entry);
}

// Relies on Ex_Alloc returning zeroed memory: Insert reads count, capacity and items without
// anything here having set them.
Ex_RedrawEntries* NewEntries() {
  return static_cast<Ex_RedrawEntries*>(Ex_Alloc(sizeof(Ex_RedrawEntries)));
}

// at must not exceed count, or the unsigned subtraction below wraps. The array takes over the
// entry.
void Insert(Ex_RedrawEntries* entries, uint32_t at, Ex_RedrawEntry* entry) {
  if (entries->count == entries->capacity) {
    // Capacity goes 0, 8, 16, 32, so the array is reallocated only when a doubling is due.
    uint32_t capacity = entries->capacity ? entries->capacity * 2 : 8;
    entries->items = static_cast<Ex_RedrawEntry**>(
        Ex_Realloc(entries->items, capacity * sizeof(Ex_RedrawEntry*)));
    entries->capacity = capacity;
  }
  // The ranges overlap, hence memmove. Inserting at 0 with three entries shifts three pointers;
  // inserting at count moves nothing.
  std::memmove(entries->items + at + 1, entries->items + at,
               (entries->count - at) * sizeof(Ex_RedrawEntry*));
  entries->items[at] = entry;
  ++entries->count;
}

// Takes the first entry off the queue; the caller owns it.
Ex_RedrawEntry* TakeFirst(Ex_RedrawEntries* entries) {
  if (!entries || entries->count == 0) return nullptr;
  Ex_RedrawEntry* first = entries->items[0];
  // Count drops first so that it equals the number of pointers left to shift down.
  --entries->count;
  std::memmove(entries->items, entries->items + 1, entries->count * sizeof(Ex_RedrawEntry*));
  return first;
}

// Keeps the pointer array and its capacity for reuse; Release frees those separately.
void FreeAll(Ex_RedrawEntries* entries) {
  if (!entries) return;
  for (uint32_t i = 0; i < entries->count; ++i) FreeEntry(entries->items[i]);
  entries->count = 0;
}

}  // namespace

const Ex_SlotTable& Ex_RedrawQueueSlots() {
  static const Ex_SlotTable table = Ex_SlotTable(EX_QUEUE_SLOT_COUNT)
                                        .Set(EX_SLOT_RELEASE, &Ex_RedrawQueue::Release)
                                        .Set(EX_SLOT_CLONE, &Ex_RedrawQueue::Clone)
                                        .Set(EX_QUEUE_SLOT_SETTARGET, &Ex_RedrawQueue::SetTarget)
                                        .Set(EX_QUEUE_SLOT_CLEAR, &Ex_RedrawQueue::Clear)
                                        .Set(EX_QUEUE_SLOT_ADDRECT, &Ex_RedrawQueue::AddRect)
                                        .Set(EX_QUEUE_SLOT_ISIDLE, &Ex_RedrawQueue::IsIdle)
                                        .Set(EX_QUEUE_SLOT_DRAIN, &Ex_RedrawQueue::Drain);
  return table;
}

void Ex_NewRedrawQueue(Ex_RedrawQueueFields*& variable) {
  variable = Ex_NewObject<Ex_RedrawQueueFields>(Ex_RedrawQueueSlots());
  variable->entries = NewEntries();
}

namespace Ex_RedrawQueue {

// Frees the entries but not the queue object. The null pointer left behind makes a second call
// return early.
uint32_t __stdcall Release(ControlHandle queue) {
  Ex_RedrawQueueFields* q = QueueOf(queue);
  if (!q || !q->entries) return 0;
  FreeAll(q->entries);
  Ex_Free(q->entries->items);
  Ex_Free(q->entries);
  q->entries = nullptr;
  return 0;
}

uint32_t __stdcall Clone(ControlHandle queue) {
  Ex_RedrawQueueFields* q = QueueOf(queue);
  if (!q) return 0;
  auto* copy = static_cast<Ex_RedrawQueueFields*>(Ex_Alloc(sizeof(Ex_RedrawQueueFields)));
  *copy = *q;
  // The structure copy above shares the entry array, so the copy gets its own before deep copies
  // of the entries go in.
  copy->entries = NewEntries();
  if (q->entries) {
    for (uint32_t i = 0; i < q->entries->count; ++i) {
      const Ex_RedrawEntry* e = q->entries->items[i];
      Insert(copy->entries, copy->entries->count, NewEntry(*e->rect, e->mode));
    }
  }
  return reinterpret_cast<uint32_t>(copy);
}

uint32_t __stdcall SetTarget(ControlHandle queue, HWND window, ControlHandle host,
                             GpGraphics* graphics) {
  Ex_RedrawQueueFields* q = QueueOf(queue);
  if (!q) return 0;
  q->window = window;
  q->host = host;
  q->graphics = graphics;
  return 1;
}

uint32_t __stdcall Clear(ControlHandle queue) {
  Ex_RedrawQueueFields* q = QueueOf(queue);
  if (!q) return 0;
  FreeAll(q->entries);
  q->draining = 0;
  return 1;
}

uint32_t __stdcall AddRect(ControlHandle queue, const Ex_RectF* rect, uint32_t mode) {
  Ex_RedrawQueueFields* q = QueueOf(queue);
  if (!q || !rect) return 0;
  if (!q->entries) q->entries = NewEntries();
  switch (mode) {
    case EX_REDRAW_APPEND:
      Insert(q->entries, q->entries->count, NewEntry(*rect, mode));
      break;
    case EX_REDRAW_PREPEND:
      Insert(q->entries, 0, NewEntry(*rect, mode));
      break;
    case EX_REDRAW_NOW: {
      // Drawn from a local copy without entering the array, even while a drain is running.
      Ex_RectF copy = *rect;
      Ex_RedrawHostRect(q->window, &copy, q->host, q->graphics, 1);
      break;
    }
    default:
      return 0;
  }
  // When idle, the new entry is drawn before AddRect returns. During a drain with B and C waiting,
  // a prepended P is taken next and an appended P after C.
  if (!q->draining) Drain(queue);
  return 1;
}

uint32_t __stdcall IsIdle(ControlHandle queue) {
  Ex_RedrawQueueFields* q = QueueOf(queue);
  return q && !q->draining ? 1 : 0;
}

uint32_t __stdcall Drain(ControlHandle queue) {
  Ex_RedrawQueueFields* q = QueueOf(queue);
  if (!q) return 0;
  q->draining = 1;
  Ex_HostFields* host = Ex_HostOf(q->host);
  const bool layered = host && host->alpha != -1;
  // Each entry is taken off the queue before it is composed: handlers that run
  // meanwhile may prepend, append or clear without touching the one in hand.
  while (Ex_RedrawEntry* entry = TakeFirst(q->entries)) {
    Ex_RedrawHostRect(q->window, entry->rect, q->host, q->graphics, layered ? 0 : 1);
    FreeEntry(entry);
  }
  // The host may have been detached by a handler during the drain.
  host = Ex_HostOf(q->host);
  if (layered && host && host->procedure && !host->busy && host->canvasDC) {
    Ex_PresentLayered(host->window, host->canvasDC, host->size);
  }
  q->draining = 0;
  return 1;
}

#ifdef EX_TEST_SEAMS
uint32_t Pending(ControlHandle queue) {
  Ex_RedrawQueueFields* q = QueueOf(queue);
  return q && q->entries ? q->entries->count : 0;
}
#endif

}  // namespace Ex_RedrawQueue
