// The register of message blocks on their way to host windows. A pointer in
// EXM_CALLCONTROL or EXM_INVALIDATE is taken only when it is on the register,
// so a message that another process (or a stale post) sends with an arbitrary
// address is never dereferenced. Blocks are made and claimed on any thread:
// the register has its own lock.
#include "ex_host.h"

#include <vector>

namespace {

struct Entry {
  const void* block;
  HWND window;
  ControlHandle control;  // the control an EXM_CALLCONTROL block was made for
};

struct Register {
  CRITICAL_SECTION lock;
  std::vector<Entry> entries;
  Register() { InitializeCriticalSection(&lock); }
};

Register& TheRegister() {
  static Register r;
  return r;
}

struct Locked {
  Register& r;
  explicit Locked(Register& reg) : r(reg) { EnterCriticalSection(&r.lock); }
  ~Locked() { LeaveCriticalSection(&r.lock); }
};

}  // namespace

void Ex_RegisterMessageBlock(void* block, HWND window, ControlHandle control) {
  if (!block) return;
  Register& r = TheRegister();
  Locked hold(r);
  r.entries.push_back(Entry{block, window, control});
}

Ex_PackedMessage* Ex_NewCallBlock(HWND window, ControlHandle control, uint32_t message,
                                  uint32_t wParam, uint32_t lParam) {
  Ex_PackedMessage* block = Ex_PackControlMessage(message, wParam, lParam);
  Ex_RegisterMessageBlock(block, window, control);
  return block;
}

Ex_RectF* Ex_NewRectBlock(HWND window, const Ex_RectF& rect) {
  auto* block = static_cast<Ex_RectF*>(Ex_AllocBlock(sizeof(Ex_RectF)));
  *block = rect;
  Ex_RegisterMessageBlock(block, window, 0);
  return block;
}

bool Ex_ClaimMessageBlock(const void* block, ControlHandle* control) {
  if (control) *control = 0;
  if (!block) return false;
  Register& r = TheRegister();
  Locked hold(r);
  for (size_t i = r.entries.size(); i-- > 0;) {
    if (r.entries[i].block == block) {
      if (control) *control = r.entries[i].control;
      r.entries.erase(r.entries.begin() + i);
      return true;
    }
  }
  return false;
}

void Ex_DropMessageBlock(void* block) {
  if (Ex_ClaimMessageBlock(block)) Ex_FreeBlock(block);
}

void Ex_DropMessageBlocks(HWND window) {
  std::vector<const void*> dropped;
  {
    Register& r = TheRegister();
    Locked hold(r);
    for (size_t i = r.entries.size(); i-- > 0;) {
      if (r.entries[i].window == window) {
        dropped.push_back(r.entries[i].block);
        r.entries.erase(r.entries.begin() + i);
      }
    }
  }
  for (const void* block : dropped) Ex_FreeBlock(const_cast<void*>(block));
}

uint32_t Ex_SendViaHost(ControlHandle control, uint32_t message, uint32_t wParam,
                        uint32_t lParam) {
  HWND window = reinterpret_cast<HWND>(Ex_GetField(control, EX_CONTROL_FIELD_WINDOW));
  if (!window) return 0;
  Ex_PackedMessage* block = Ex_NewCallBlock(window, control, message, wParam, lParam);
  DWORD_PTR result = 0;
  // The receiving window procedure owns the block once it claimed it; a block
  // that was never claimed (no such window) is dropped here.
  result = SendMessageW(window, EXM_CALLCONTROL, control, reinterpret_cast<LPARAM>(block));
  Ex_DropMessageBlock(block);
  return static_cast<uint32_t>(result);
}

void Ex_PostViaHost(ControlHandle control, uint32_t message, uint32_t wParam, uint32_t lParam) {
  HWND window = reinterpret_cast<HWND>(Ex_GetField(control, EX_CONTROL_FIELD_WINDOW));
  if (!window) return;
  Ex_PackedMessage* block = Ex_NewCallBlock(window, control, message, wParam, lParam);
  if (!PostMessageW(window, EXM_CALLCONTROL, control, reinterpret_cast<LPARAM>(block))) {
    Ex_DropMessageBlock(block);
  }
}

uint32_t Ex_SendInvalidate(HWND window, const Ex_RectF& rect, uint32_t mode) {
  if (!window) return 0;
  Ex_RectF* block = Ex_NewRectBlock(window, rect);
  const LRESULT result =
      SendMessageW(window, EXM_INVALIDATE, mode, reinterpret_cast<LPARAM>(block));
  Ex_DropMessageBlock(block);
  return static_cast<uint32_t>(result);
}

void Ex_PostInvalidate(HWND window, const Ex_RectF& rect, uint32_t mode) {
  if (!window) return;
  Ex_RectF* block = Ex_NewRectBlock(window, rect);
  if (!PostMessageW(window, EXM_INVALIDATE, mode, reinterpret_cast<LPARAM>(block))) {
    Ex_DropMessageBlock(block);
  }
}
