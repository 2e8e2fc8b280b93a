// Object model: fields, slots, calls of application handlers, dispatch of
// control messages, the allocator and the fatal-error exits.
#include "ex_object.h"

#include <cstdio>

// ---------------------------------------------------------------------------
// Fields and slots

namespace {
// A handle is the address of the variable that holds the object pointer, not the object's own
// address. After Ex_DeleteObject that variable is null, so using the handle yields null here for
// as long as the variable itself exists.
uint32_t* FieldsOf(ControlHandle handle) {
  if (handle == 0) return nullptr;
  return *reinterpret_cast<uint32_t**>(handle);
}
}  // namespace

// Reads field n as raw 32 bits; memcpy makes that valid for floats and pointers too. The number is
// not checked, so it must lie within the object. A missing object reads as 0.
uint32_t Ex_GetField(ControlHandle handle, uint32_t n) {
  uint32_t* fields = FieldsOf(handle);
  if (!fields) return 0;
  uint32_t value;
  std::memcpy(&value, fields + n, sizeof value);
  return value;
}

void Ex_SetField(ControlHandle handle, uint32_t n, uint32_t value) {
  uint32_t* fields = FieldsOf(handle);
  // Writing to a deleted object is silently ignored. A pointer that was in the field before is
  // overwritten, not freed.
  if (!fields) return;
  std::memcpy(fields + n, &value, sizeof value);
}

Ex_SlotTable& Ex_SlotTable::SetAddress(uint32_t n, uintptr_t address) {
  if (n >= Count()) Ex_InternalError(EX_ERR_INDEX, "slot number outside the slot table");
  words_[n + 1] = address;
  return *this;
}

uintptr_t Ex_GetSlot(ControlHandle handle, uint32_t n) {
  uint32_t* fields = FieldsOf(handle);
  if (!fields) return 0;
  const uintptr_t* vtable = reinterpret_cast<const uintptr_t*>(static_cast<uintptr_t>(fields[0]));
  if (!vtable || n >= vtable[-1]) return 0;  // the word before the slots is their count
  return vtable[n];
}

uint32_t Ex_CallSlotWords(ControlHandle handle, uint32_t n, const uint32_t* values,
                          uint32_t count) {
  uintptr_t slot = Ex_GetSlot(handle, n);
  // An empty slot gives 0, which the caller cannot tell from a slot that returned 0.
  if (slot == 0) return 0;
  // The handle, then nine values; slots that declare fewer simply leave the
  // rest on the stack for the trampoline to drop.
  uint32_t words[10] = {static_cast<uint32_t>(handle)};
  // Values past the ninth are dropped and unused words stay 0: with three values, words 1 to 3 are
  // filled and 4 to 9 are zero.
  for (uint32_t i = 0; i < count && i < 9; ++i) words[i + 1] = values[i];
  return Ex_InvokeAddress(slot, words, 10);
}

// Works like Ex_CallSlotWords but puts no handle in front, so all ten words are free for values.
uint32_t Ex_CallSubroutineWords(SubroutinePtr address, const uint32_t* values, uint32_t count) {
  if (address == 0) return 0;
  uint32_t words[10] = {};
  for (uint32_t i = 0; i < count && i < 10; ++i) words[i] = values[i];
  return Ex_InvokeAddress(address, words, 10);
}

void Ex_DeleteObject(ControlHandle handle) {
  if (handle == 0) return;
  void*& variable = *reinterpret_cast<void**>(handle);
  if (!variable) return;
  Ex_ReleaseObject(handle);
  Ex_Free(variable);
  variable = nullptr;
}

// ---------------------------------------------------------------------------
// Dispatch

uint32_t Ex_DispatchControlMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                                   uint32_t lParam) {
  if (control == 0) return 0;
  uintptr_t handler = Ex_GetSlot(control, EX_SLOT_HANDLER);
  if (handler == 0) return 0;
  const uint32_t args[3] = {message, wParam, lParam};
  // This result is what the dispatch returns; whatever a bound subroutine returns is discarded.
  uint32_t result = Ex_CallSlotWords(control, EX_SLOT_HANDLER, args, 3);

  // The handler may have destroyed the control or changed its table: read it now.
  auto* table = reinterpret_cast<const Ex_EventTable*>(
      static_cast<uintptr_t>(Ex_GetField(control, EX_CONTROL_FIELD_EVENTS)));
  if (!table) return result;
  for (uint32_t i = 0; i < table->count; ++i) {
    const Ex_EventBinding& binding = table->bindings[i];
    bool matches;
    // A binding for WM_LBUTTONDOWN also matches the marked press, so if both are bound, the one
    // earlier in the table gets it.
    if (binding.message == WM_LBUTTONDBLCLK) {
      // The host re-sends a double click as a marked press.
      matches = message == WM_LBUTTONDOWN && wParam == EX_DOUBLECLICK_MARK;
    } else {
      matches = binding.message == message;
    }
    if (!matches) continue;
    // A top-level control's parent field holds 0 or its host window; only a
    // parent control comes first in the subroutine's arguments.
    ControlHandle parent = Ex_GetField(control, EX_CONTROL_FIELD_PARENT);
    if (parent != 0 && parent != Ex_GetField(control, EX_CONTROL_FIELD_WINDOW)) {
      Ex_CallSubroutine(binding.handler, parent, control, message, wParam, lParam);
    } else {
      Ex_CallSubroutine(binding.handler, control, message, wParam, lParam);
    }
    // Only the first matching binding runs. Leaving here also avoids reading the table again after
    // a subroutine that may have destroyed the control.
    break;
  }
  return result;
}

// Bundles the three values into one heap block that a single pointer can carry.
// Ex_RunPackedControlMessage frees it, so each block may be run only once.
Ex_PackedMessage* Ex_PackControlMessage(uint32_t message, uint32_t wParam, uint32_t lParam) {
  auto* block = static_cast<Ex_PackedMessage*>(Ex_AllocBlock(sizeof(Ex_PackedMessage)));
  block->message = message;
  block->wParam = wParam;
  block->lParam = lParam;
  return block;
}

uint32_t Ex_RunPackedControlMessage(ControlHandle control, Ex_PackedMessage* block) {
  if (!block) return 0;
  // Copied and freed before the dispatch, so the block does not leak if a handler throws.
  Ex_PackedMessage packed = *block;
  Ex_FreeBlock(block);
  return Ex_DispatchControlMessage(control, packed.message, packed.wParam, packed.lParam);
}

// ---------------------------------------------------------------------------
// Memory

namespace {
#ifdef EX_TEST_SEAMS
volatile LONG g_liveAllocations = 0;
void CountAllocation() { InterlockedIncrement(&g_liveAllocations); }
void CountRelease() { InterlockedDecrement(&g_liveAllocations); }
#else
void CountAllocation() {}
void CountRelease() {}
#endif
}  // namespace

void* Ex_Alloc(size_t size) {
  void* block = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size ? size : 1);
  if (!block) Ex_OutOfMemory();
  CountAllocation();
  return block;
}

#ifdef EX_TEST_SEAMS
uint32_t Ex_LiveAllocations() { return static_cast<uint32_t>(g_liveAllocations); }
#endif

void* Ex_Realloc(void* block, size_t size) {
  if (!block) return Ex_Alloc(size);
  // Any added part is zeroed as well. The live count stays the same because one block takes the
  // place of another.
  void* grown = HeapReAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, block, size ? size : 1);
  if (!grown) Ex_OutOfMemory();
  return grown;
}

void Ex_Free(void* block) {
  if (!block) return;
  HeapFree(GetProcessHeap(), 0, block);
  CountRelease();
}

void* Ex_AllocBlock(size_t size) { return Ex_Alloc(size); }
void Ex_FreeBlock(void* block) { Ex_Free(block); }

// An empty array is represented by null, not by a block of length 0. With null data the contents
// stay zero.
ByteArray Ex_NewBytes(const void* data, uint32_t length) {
  if (length == 0) return nullptr;
  // The header and the data must fit in the address space; a wrapped size
  // would hand out a tiny block that claims to hold length bytes.
  if (length > SIZE_MAX - offsetof(Ex_ByteBlock, data)) Ex_OutOfMemory();
  auto* array = static_cast<ByteArray>(Ex_Alloc(offsetof(Ex_ByteBlock, data) + length));
  array->dims = 1;
  array->length = length;
  if (data) std::memcpy(array->data, data, length);
  return array;
}

ByteArray Ex_CopyBytes(ByteArray source) {
  return Ex_NewBytes(Ex_GetByteArrayData(source), Ex_BytesLength(source));
}

void Ex_FreeBytes(ByteArray& array) {
  Ex_Free(array);
  array = nullptr;
}

char* Ex_NewTextN(const char* text, size_t length) {
  // The extra byte is already zero from Ex_Alloc and serves as the terminator: 5 characters take 6
  // bytes.
  char* copy = static_cast<char*>(Ex_Alloc(length + 1));
  if (text && length) std::memcpy(copy, text, length);
  return copy;
}

// A null text becomes a newly allocated empty one, which the caller frees like any other.
char* Ex_NewText(const char* text) { return Ex_NewTextN(text, text ? std::strlen(text) : 0); }

void Ex_FreeText(char*& text) {
  Ex_Free(text);
  text = nullptr;
}

void Ex_SetText(char*& variable, const char* text) {
  char* copy = Ex_NewText(text);  // copy first: text may be the variable's own
  Ex_Free(variable);
  variable = copy;
}

// ---------------------------------------------------------------------------
// Fatal errors

namespace {
void DefaultExit(const char* caption, const char* text) {
  MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONERROR | MB_TOPMOST);
}
#ifdef EX_TEST_SEAMS
Ex_ExitHook g_exitHook = nullptr;
#endif
}  // namespace

#ifdef EX_TEST_SEAMS
Ex_ExitHook Ex_SetExitHook(Ex_ExitHook hook) {
  Ex_ExitHook previous = g_exitHook;
  g_exitHook = hook;
  return previous;
}
#endif

void Ex_FatalExit(const char* caption, const char* text) {
#ifdef EX_TEST_SEAMS
  if (g_exitHook) {
    g_exitHook(caption, text);
    ExitProcess(1);
  }
#endif
  DefaultExit(caption, text);
  ExitProcess(1);
}

void Ex_OutOfMemory() { Ex_FatalExit("Error", "内存不足"); }

void Ex_InternalError(int number, const char* explanation) {
  // A fixed buffer needs no heap in a failing process; snprintf cuts a longer explanation to fit,
  // terminator included.
  char text[512];
  std::snprintf(text, sizeof text, "program internal error number is %d.\r\n%s", number,
                explanation ? explanation : "");
  Ex_FatalExit("Error", text);
}
