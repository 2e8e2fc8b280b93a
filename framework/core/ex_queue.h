// The redraw queue of a window host: rectangles that changed are re-composed
// in order and, for a layered window, presented once per drain.
#pragma once

#include "ex_gdiplus.h"
#include "ex_object.h"

// One queued rectangle and the mode it was added with.
struct Ex_RedrawEntry {
  Ex_RectF* rect;
  uint32_t mode;
};
// The entries in drawing order.
struct Ex_RedrawEntries {
  uint32_t count;
  uint32_t capacity;
  Ex_RedrawEntry** items;
};

struct Ex_RedrawQueueFields {
  const uintptr_t* vtable;    // 0
  HWND window;                // 1
  ControlHandle host;         // 2
  GpGraphics* graphics;       // 3
  Ex_RedrawEntries* entries;  // 4
  uint32_t draining;          // 5
};
// Slots of Ex_RedrawQueue.
enum : uint32_t {
  EX_QUEUE_SLOT_SETTARGET = 2,
  EX_QUEUE_SLOT_CLEAR = 3,
  EX_QUEUE_SLOT_ADDRECT = 4,
  EX_QUEUE_SLOT_ISIDLE = 5,
  EX_QUEUE_SLOT_DRAIN = 6,
  EX_QUEUE_SLOT_COUNT = 7,
};
EX_PIN_FIELD(Ex_RedrawQueueFields, window, 1);
EX_PIN_FIELD(Ex_RedrawQueueFields, host, 2);
EX_PIN_FIELD(Ex_RedrawQueueFields, graphics, 3);
EX_PIN_FIELD(Ex_RedrawQueueFields, entries, 4);
EX_PIN_FIELD(Ex_RedrawQueueFields, draining, 5);
EX_PIN_COUNT(Ex_RedrawQueueFields, 6);

const Ex_SlotTable& Ex_RedrawQueueSlots();
// Construction: a zeroed queue with an empty entry array.
void Ex_NewRedrawQueue(Ex_RedrawQueueFields*& variable);

namespace Ex_RedrawQueue {
uint32_t __stdcall Release(ControlHandle queue);
uint32_t __stdcall Clone(ControlHandle queue);
uint32_t __stdcall SetTarget(ControlHandle queue, HWND window, ControlHandle host,
                             GpGraphics* graphics);
uint32_t __stdcall Clear(ControlHandle queue);
uint32_t __stdcall AddRect(ControlHandle queue, const Ex_RectF* rect, uint32_t mode);
uint32_t __stdcall IsIdle(ControlHandle queue);
uint32_t __stdcall Drain(ControlHandle queue);
#ifdef EX_TEST_SEAMS
// Test builds only: how many rectangles wait.
uint32_t Pending(ControlHandle queue);
#endif
}  // namespace Ex_RedrawQueue
