// The register of message blocks on their way to host windows. A pointer in
// EXM_CALLCONTROL or EXM_INVALIDATE is taken only when it is on the register,
// so a message that another process (or a stale post) sends with an arbitrary
// address is never dereferenced. Blocks are made and claimed on any thread:
// the register has its own lock.
#include "ex_host_blocks.h"
#include "ex_winapi.h"

#include <vector>

namespace {

struct Entry {
  const void* block;
  HWND window;
  ControlHandle control;  // the control an EXM_CALLCONTROL block was made for
  uint32_t serial;        // tells a block from a later one at the same address
};

struct Register {
  CRITICAL_SECTION lock;
  std::vector<Entry> entries;
  uint32_t nextSerial = 1;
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

uint32_t Enrol(void* block, HWND window, ControlHandle control) {
  if (!block) return 0;
  Register& r = TheRegister();
  Locked hold(r);
  const uint32_t serial = r.nextSerial++;
  r.entries.push_back(Entry{block, window, control, serial});
  return serial;
}

// The sender's clean-up after a send or a failed post: frees the block only
// when it is still this very registration. Once the receiver claimed and freed
// it, the same address may already carry a newer block on its way, which must
// not be taken.
void DropIfUnclaimed(void* block, uint32_t serial) {
  if (!block) return;
  bool found = false;
  {
    Register& r = TheRegister();
    Locked hold(r);
    for (size_t i = r.entries.size(); i-- > 0;) {
      if (r.entries[i].block == block && r.entries[i].serial == serial) {
        r.entries.erase(r.entries.begin() + i);
        found = true;
        break;
      }
    }
  }
  if (found) Ex_FreeBlock(block);
}

}  // namespace

void Ex_RegisterMessageBlock(void* block, HWND window, ControlHandle control) {
  Enrol(block, window, control);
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

uint32_t Ex_SendViaHost(ControlHandle control, uint32_t message, uint32_t wParam, uint32_t lParam) {
  HWND window = reinterpret_cast<HWND>(Ex_GetField(control, EX_CONTROL_FIELD_WINDOW));
  if (!window) return 0;
  Ex_PackedMessage* block = Ex_PackControlMessage(message, wParam, lParam);
  const uint32_t serial = Enrol(block, window, control);
  // The receiving window procedure owns the block once it claimed it; a block
  // that was never claimed (no such window) is dropped here.
  const LRESULT result =
      Ex_SendWindowMessage(window, EXM_CALLCONTROL, control, reinterpret_cast<LPARAM>(block));
  DropIfUnclaimed(block, serial);
  return static_cast<uint32_t>(result);
}

void Ex_PostViaHost(ControlHandle control, uint32_t message, uint32_t wParam, uint32_t lParam) {
  HWND window = reinterpret_cast<HWND>(Ex_GetField(control, EX_CONTROL_FIELD_WINDOW));
  if (!window) return;
  Ex_PackedMessage* block = Ex_PackControlMessage(message, wParam, lParam);
  const uint32_t serial = Enrol(block, window, control);
  if (!Ex_PostWindowMessage(window, EXM_CALLCONTROL, control, reinterpret_cast<LPARAM>(block))) {
    DropIfUnclaimed(block, serial);
  }
}

uint32_t Ex_SendInvalidate(HWND window, const Ex_RectF& rect, uint32_t mode) {
  if (!window) return 0;
  auto* block = static_cast<Ex_RectF*>(Ex_AllocBlock(sizeof(Ex_RectF)));
  *block = rect;
  const uint32_t serial = Enrol(block, window, 0);
  const LRESULT result =
      Ex_SendWindowMessage(window, EXM_INVALIDATE, mode, reinterpret_cast<LPARAM>(block));
  DropIfUnclaimed(block, serial);
  return static_cast<uint32_t>(result);
}

void Ex_PostInvalidate(HWND window, const Ex_RectF& rect, uint32_t mode) {
  if (!window) return;
  auto* block = static_cast<Ex_RectF*>(Ex_AllocBlock(sizeof(Ex_RectF)));
  *block = rect;
  const uint32_t serial = Enrol(block, window, 0);
  if (!Ex_PostWindowMessage(window, EXM_INVALIDATE, mode, reinterpret_cast<LPARAM>(block))) {
    DropIfUnclaimed(block, serial);
  }
}
