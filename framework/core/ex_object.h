// The framework's object model and shared vocabulary.
//
// A framework object is a block of 32-bit fields with the address of its
// class's slot table (vtable) in field 0. Programs hold every object in a
// 32-bit variable; a ControlHandle is the address of that variable, and every
// framework operation takes one as its first argument.
//
// Classes declare their fields as a struct of named 32-bit members in field
// order and pin every member to its number with EX_PIN_FIELD, so that field
// numbers appear in code only through names:
//
//     struct Ex_StringFormatFields {
//       const uintptr_t* vtable;   // 0
//       GpStringFormat* format;    // 1
//       uint32_t owned;            // 2
//     };
//     EX_PIN_FIELD(Ex_StringFormatFields, format, 1);
//     EX_PIN_COUNT(Ex_StringFormatFields, 3);
//
// Slots are ordinary __stdcall functions whose first argument is the
// ControlHandle. A class's slot table is an Ex_SlotTable that a subclass copies
// and overrides; C++ code calls operations by their names and goes through a
// slot number only where the design itself does (hooks, bound events).
//
// Re-read an object after application code ran. A call that can run code of
// the application or of a derived class (a dispatched message, an event or
// host handler, a hook or any slot, a repaint, a call run on the window's
// thread) may destroy the object, give its variable another one or grow its
// blocks. A field pointer taken from a handle before such a call is stale
// after it: read the object again from the handle (Ex_ObjectOf, Ex_ControlOf,
// Ex_HostOf) and check it before use, as in
//
//     Ex_Control::Redraw(control);   // may run handlers
//     object = Ex_ObjectOf<Fields>(control);
//     if (!object) return 0;
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

static_assert(sizeof(void*) == 4, "the framework's objects are blocks of 32-bit fields");

// ---------------------------------------------------------------------------
// Basic value types

// The address of the variable that holds a framework object.
typedef uintptr_t ControlHandle;
// The address of an application handler: 32-bit arguments, 32-bit result.
typedef uintptr_t SubroutinePtr;

// An optional argument: a 32-bit value and a flag that says whether the caller
// supplied it. Passed by value, it occupies two stack words like the pair it
// stands for.
struct Ex_Opt {
  uint32_t value;
  uint32_t given;

  constexpr bool IsGiven() const { return given != 0; }
  // The value when given, else the default.
  constexpr uint32_t Or(uint32_t fallback) const { return given ? value : fallback; }
  constexpr int32_t OrInt(int32_t fallback) const {
    return given ? static_cast<int32_t>(value) : fallback;
  }
  float OrFloat(float fallback) const {
    if (!given) return fallback;
    float f;
    std::memcpy(&f, &value, sizeof f);
    return f;
  }
  template <class T>
  T* OrPtr(T* fallback) const {
    return given ? reinterpret_cast<T*>(static_cast<uintptr_t>(value)) : fallback;
  }
};
static_assert(sizeof(Ex_Opt) == 8, "an optional argument is two stack words");

// Not supplied: the operation uses its stated default.
constexpr Ex_Opt EX_NONE = {0, 0};

namespace ex_detail {
template <class T>
uint32_t ToWord(T v) {
  static_assert(sizeof(T) <= 4, "framework arguments are 32-bit");
  if constexpr (std::is_same_v<T, float>) {
    uint32_t w;
    std::memcpy(&w, &v, sizeof w);
    return w;
  } else if constexpr (std::is_pointer_v<T>) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(v));
  } else if constexpr (std::is_enum_v<T>) {
    return static_cast<uint32_t>(v);
  } else {
    static_assert(std::is_integral_v<T>, "integer, float, enum or pointer expected");
    return static_cast<uint32_t>(v);
  }
}
}  // namespace ex_detail

// A supplied optional argument: Ex_Given(5), Ex_Given(1.5f), Ex_Given(&rect).
template <class T>
Ex_Opt Ex_Given(T v) {
  return Ex_Opt{ex_detail::ToWord(v), 1};
}
// Given only when the condition holds (forwarding an optional argument).
template <class T>
Ex_Opt Ex_GivenIf(bool given, T v) {
  return given ? Ex_Given(v) : EX_NONE;
}

// ---------------------------------------------------------------------------
// Fields

// Pins a member of a field struct to its field number (offset = 4 x number).
#define EX_PIN_FIELD(Type, member, number)                                \
  static_assert(offsetof(Type, member) == 4 * (number) &&                 \
                    sizeof(static_cast<Type*>(nullptr)->member) % 4 == 0, \
                #Type "::" #member " must be field " #number)
// Pins the field count of a class.
#define EX_PIN_COUNT(Type, count) \
  static_assert(sizeof(Type) == 4 * (count), #Type " must have " #count " fields")
// The field number of a member, for Ex_GetField/Ex_SetField.
#define EX_FIELD_NO(Type, member) (static_cast<uint32_t>(offsetof(Type, member) / 4))

// The object that a handle's variable holds, seen through its field struct;
// nullptr when the handle or the variable is 0.
template <class T>
T* Ex_ObjectOf(ControlHandle handle) {
  if (handle == 0) return nullptr;
  return *reinterpret_cast<T**>(handle);
}

// Field n of the object; 0 when the handle (or its variable) is 0.
uint32_t Ex_GetField(ControlHandle handle, uint32_t n);
// Stores the value in field n; nothing when the handle (or its variable) is 0.
void Ex_SetField(ControlHandle handle, uint32_t n, uint32_t value);

// The base fields of every control that the object model itself reads; the
// whole control layout is declared with the control base.
enum : uint32_t {
  EX_CONTROL_FIELD_WINDOW = 1,  // host window (HWND)
  EX_CONTROL_FIELD_SELF = 2,    // the control's own ControlHandle
  EX_CONTROL_FIELD_PARENT = 3,  // parent ControlHandle; 0 or the host window (field 1): top level
  EX_CONTROL_FIELD_EVENTS = 9,  // Ex_EventTable* or 0
  EX_CONTROL_FIELD_TYPE = 13,   // EXT_* type code
};

// ---------------------------------------------------------------------------
// Slots

// A class's table of virtual operations. Tables live as function-local statics
// of their class module, so that a subclass can copy its base's table safely
// at first use:
//
//     const Ex_SlotTable& PictureSlots() {
//       static const Ex_SlotTable table =
//           Ex_SlotTable(ControlSlots(), 47).Set(0, &Ex_Picture::Release).Set(40, ...);
//       return table;
//     }
class Ex_SlotTable {
 public:
  // count slots, all empty.
  explicit Ex_SlotTable(uint32_t count) : words_(count + 1, 0) { words_[0] = count; }
  // A copy of the base's slots, grown (with empty slots) to count.
  Ex_SlotTable(const Ex_SlotTable& base, uint32_t count) : words_(base.words_) {
    if (Count() < count) {
      words_.resize(count + 1, 0);
      words_[0] = count;
    }
  }

  // Stores the address of a stdcall slot function (or any other function).
  template <class Fn>
  Ex_SlotTable& Set(uint32_t n, Fn fn) {
    static_assert(std::is_pointer_v<Fn> && std::is_function_v<std::remove_pointer_t<Fn>>,
                  "a slot holds a function");
    return SetAddress(n, reinterpret_cast<uintptr_t>(fn));
  }
  Ex_SlotTable& SetAddress(uint32_t n, uintptr_t address);

  uintptr_t Get(uint32_t n) const { return n < Count() ? words_[n + 1] : 0; }
  uint32_t Count() const { return static_cast<uint32_t>(words_[0]); }
  // What field 0 of an object of the class holds: the first slot, with the
  // slot count in the word before it, so that a slot number read from an
  // object can be checked against its table (Ex_GetSlot).
  const uintptr_t* Table() const { return words_.data() + 1; }

 private:
  std::vector<uintptr_t> words_;  // the count, then the slots
};

// The slots every class has: release (frees what the object owns) and clone.
constexpr uint32_t EX_SLOT_RELEASE = 0;
constexpr uint32_t EX_SLOT_CLONE = 1;

// The address in slot n of the object's vtable; 0 when the handle is 0, the
// object has no table or n lies past the end of its table.
uintptr_t Ex_GetSlot(ControlHandle handle, uint32_t n);

// Calls the code address with up to ten 32-bit arguments, restoring the
// caller's stack whatever the callee removes (assembly trampoline); missing
// arguments are not pushed. Returns the callee's EAX.
extern "C" uint32_t Ex_InvokeAddress(uintptr_t address, const uint32_t* args, uint32_t count);

// Calls slot n with the handle followed by nine 32-bit values (missing ones 0).
// Returns 0 without calling when the handle is 0 or the slot is empty.
uint32_t Ex_CallSlotWords(ControlHandle handle, uint32_t n, const uint32_t* values, uint32_t count);

// Calls the handler with ten 32-bit arguments (missing ones 0); 0 without
// calling when the address is 0. The handler may declare fewer arguments.
uint32_t Ex_CallSubroutineWords(SubroutinePtr address, const uint32_t* values, uint32_t count);

namespace ex_detail {
// Collects call arguments as stack words. An Ex_Opt is two words for a slot
// (value, given) and only its value for a subroutine.
template <bool kPairs>
struct WordList {
  uint32_t words[10] = {};
  uint32_t count = 0;
  void Add(const Ex_Opt& opt) {
    Push(opt.value);
    if (kPairs) Push(opt.given);
  }
  template <class T>
  void Add(T v) {
    Push(ToWord(v));
  }
  void Push(uint32_t w) {
    if (count < 10) words[count] = w;
    ++count;
  }
};
}  // namespace ex_detail

namespace ex_detail {
template <class T>
constexpr uint32_t SlotWords() {
  return std::is_same_v<T, Ex_Opt> ? 2 : 1;
}
}  // namespace ex_detail

// Ex_CallSlot(handle, n, args...): at most nine argument words after the
// handle (an Ex_Opt takes two).
template <class... Args>
uint32_t Ex_CallSlot(ControlHandle handle, uint32_t n, Args... args) {
  static_assert((0 + ... + ex_detail::SlotWords<Args>()) <= 9,
                "a slot takes at most nine argument words after the handle");
  ex_detail::WordList<true> list;
  (list.Add(args), ...);
  return Ex_CallSlotWords(handle, n, list.words, list.count);
}

// Slot 0 of the object: frees the blocks the object owns (not the object).
inline uint32_t Ex_ReleaseObject(ControlHandle handle) {
  return Ex_CallSlot(handle, EX_SLOT_RELEASE);
}
// Slot 1 of the object: the address of a deep copy, or 0.
inline uintptr_t Ex_CloneObject(ControlHandle handle) { return Ex_CallSlot(handle, EX_SLOT_CLONE); }

// Ex_CallSubroutine(address, args...): at most ten arguments.
template <class... Args>
uint32_t Ex_CallSubroutine(SubroutinePtr address, Args... args) {
  static_assert(sizeof...(Args) <= 10, "a handler takes at most ten arguments");
  ex_detail::WordList<false> list;
  (list.Add(args), ...);
  return Ex_CallSubroutineWords(address, list.words, list.count);
}

// A function as a SubroutinePtr (handlers, bound slots).
template <class Fn>
SubroutinePtr Ex_SubroutineOf(Fn fn) {
  static_assert(std::is_pointer_v<Fn> && std::is_function_v<std::remove_pointer_t<Fn>>,
                "a subroutine is a function");
  return reinterpret_cast<SubroutinePtr>(fn);
}

// ---------------------------------------------------------------------------
// Object lifetime

// The ControlHandle of an object variable.
template <class T>
ControlHandle Ex_AddressOf(T*& variable) {
  return reinterpret_cast<ControlHandle>(&variable);
}

// Allocates a zeroed block of the class's field struct with the class's slot
// table in field 0. The owner later calls Ex_DeleteObject.
template <class T>
T* Ex_NewObject(const Ex_SlotTable& slots);

// Slot 0 (Release), then frees the block and sets the variable to 0.
void Ex_DeleteObject(ControlHandle handle);

// ---------------------------------------------------------------------------
// Memory: one process-heap allocator for objects, texts, byte arrays and
// scratch records. An allocation failure shows "内存不足" and ends the program.

void* Ex_Alloc(size_t size);                 // zeroed
void* Ex_Realloc(void* block, size_t size);  // grows keep the content; new bytes zeroed
void Ex_Free(void* block);                   // null is ignored
#ifdef EX_TEST_SEAMS
// Test builds only: blocks from Ex_Alloc not yet freed (leak checks).
uint32_t Ex_LiveAllocations();
#endif

// Scratch records for Windows calls and packed message blocks: plain
// read-write memory (executable code has its own allocator, Ex_AllocCode).
void* Ex_AllocBlock(size_t size);
void Ex_FreeBlock(void* block);

template <class T>
T* Ex_NewObject(const Ex_SlotTable& slots) {
  static_assert(std::is_trivially_copyable_v<T>, "fields are plain 32-bit values");
  T* object = static_cast<T*>(Ex_Alloc(sizeof(T)));
  *reinterpret_cast<const uintptr_t**>(object) = slots.Table();
  return object;
}

// Byte array: a 32-bit dimension count (1), a 32-bit length n, n data bytes.
// A null pointer is the empty array.
struct Ex_ByteBlock {
  uint32_t dims;
  uint32_t length;
  uint8_t data[1];
};
typedef Ex_ByteBlock* ByteArray;

ByteArray Ex_NewBytes(const void* data, uint32_t length);  // length 0 gives null
ByteArray Ex_CopyBytes(ByteArray source);
void Ex_FreeBytes(ByteArray& array);  // sets the variable to null
inline uint32_t Ex_BytesLength(ByteArray array) { return array ? array->length : 0; }
// The address of its first data byte; 0 for an empty array.
inline uint8_t* Ex_GetByteArrayData(ByteArray array) {
  return array && array->length ? array->data : nullptr;
}

// Text: a NUL-terminated code-page string owned by the allocator.
char* Ex_NewText(const char* text);  // a copy; null gives ""
char* Ex_NewTextN(const char* text, size_t length);
void Ex_FreeText(char*& text);                       // sets the variable to null
void Ex_SetText(char*& variable, const char* text);  // replaces with a copy

// ---------------------------------------------------------------------------
// Fatal errors. Every fatal path ends in Ex_FatalExit, which shows the message
// and ends the program. Test builds can replace the message box with a hook
// (tests install one that records the texts and throws; a hook that returns
// still ends the process).

#ifdef EX_TEST_SEAMS
typedef void (*Ex_ExitHook)(const char* caption, const char* text);
// Installs the hook (0 restores the message box and ExitProcess); returns the previous one.
Ex_ExitHook Ex_SetExitHook(Ex_ExitHook hook);
#endif
[[noreturn]] void Ex_FatalExit(const char* caption, const char* text);
// "内存不足"
[[noreturn]] void Ex_OutOfMemory();

// Internal error numbers.
enum : int {
  EX_ERR_INDEX = 1,      // an index outside an array
  EX_ERR_DIMENSION = 2,  // a wrong dimension
  EX_ERR_ARGUMENT = 3,   // an argument outside its stated range
};
// "program internal error number is %d." followed by the explanation.
[[noreturn]] void Ex_InternalError(int number, const char* explanation);

// ---------------------------------------------------------------------------
// Messages to controls

// The event table of a control (control field 9): a count, then that many
// (message, subroutine) pairs.
struct Ex_EventBinding {
  uint32_t message;
  SubroutinePtr handler;
};
struct Ex_EventTable {
  uint32_t count;
  Ex_EventBinding bindings[1];
};

// Marks a double click that the host re-sends as WM_LBUTTONDOWN.
constexpr uint32_t EX_DOUBLECLICK_MARK = 10086;
// What a message handler returns when it did not handle a message.
constexpr uint32_t EX_UNHANDLED = static_cast<uint32_t>(-1);

// The first slot of a control class's own operations, its message handler:
// slot 40, after the control base's 38 operations in slots 2 to 39. The
// older form of the framework (EX_OLDER_FORM) has a base of 30 operations in
// slots 2 to 31, and its classes' own operations start at 32.
#ifdef EX_OLDER_FORM
constexpr uint32_t EX_SLOT_HANDLER = 32;
#else
constexpr uint32_t EX_SLOT_HANDLER = 40;
#endif
// A control class's own slot, counted as in the framework's form with the
// 38-operation base (handler 40): the same slot in either form.
constexpr uint32_t Ex_ClassSlot(uint32_t slot) { return slot - 40 + EX_SLOT_HANDLER; }

// Delivers one message to one control: its slot-40 handler, then the first
// matching event-table subroutine; returns the handler's result.
uint32_t Ex_DispatchControlMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                                   uint32_t lParam);

// EXM_CALLCONTROL: a 12-byte block holding message, wParam and lParam.
struct Ex_PackedMessage {
  uint32_t message;
  uint32_t wParam;
  uint32_t lParam;
};
Ex_PackedMessage* Ex_PackControlMessage(uint32_t message, uint32_t wParam, uint32_t lParam);
// The host window's side of EXM_CALLCONTROL: dispatches the packed message to
// the control, frees the block (whatever the handler answers) and returns the
// handler's result.
uint32_t Ex_RunPackedControlMessage(ControlHandle control, Ex_PackedMessage* block);

// ---------------------------------------------------------------------------
// Framework window messages (private range 10240 to 10264)

enum : uint32_t {
  EXM_FOCUSGAINED = 10240,
  EXM_FOCUSLOST = 10241,
  EXM_MOUSEENTER = 10242,
  EXM_MOUSELEAVE = 10243,
  EXM_CLICK = 10244,
  EXM_RESIZED = 10245,
  EXM_HIDE = 10246,
  EXM_SHOW = 10247,
  EXM_COMPOSE = 10248,
  EXM_GROUPUNCHECK = 10249,
  EXM_PRESSQUERY = 10250,
  EXM_SETHOTKEY = 10251,
  EXM_PRESENT = 10253,
  EXM_DIMQUERY = 10254,
  EXM_INVALIDATE = 10256,
  EXM_MOVED = 10257,
  EXM_CALLCONTROL = 10258,
  EXM_FOCUSQUERY = 10260,
  EXM_OPACITYCHANGED = 10261,
  EXM_REFRESH = 10262,
  EXM_ANIMATIONSTART = 10263,
  EXM_ANIMATIONEND = 10264,
  EXM_FIRST = 10240,
  EXM_LAST = 10264,
};
#ifdef EX_OLDER_FORM
// The two further messages of the older form. A control posts
// EXM_PAINTREQUEST (wParam = the control) to its host window, which answers by
// sending WM_PAINT to the control on the window's thread. The older list
// posts EXM_SYNCSCROLLBARS (wParam = the list) to its host window when its
// content or size changed, and the host runs the list's scroll-bar
// synchronisation there, so that a list filled from a worker thread shows,
// hides and ranges its bars on the thread of its window.
enum : uint32_t {
  EXM_PAINTREQUEST = 10255,
  EXM_SYNCSCROLLBARS = 10259,
};
#endif

// Redraw modes of EXM_INVALIDATE.
enum : uint32_t { EX_REDRAW_APPEND = 0, EX_REDRAW_NOW = 1, EX_REDRAW_PREPEND = 2 };

// Control type codes (control field 13).
enum : uint32_t {
  EXT_CAPTIONBUTTON = 1,
  EXT_BUTTON = 2,
  EXT_LABEL = 3,
  EXT_PICTURE = 4,
  EXT_LINKLABEL = 5,
  EXT_OPTIONBUTTON = 7,
  EXT_LIST = 8,
  EXT_EDIT = 9,
  EXT_CHECKBOX = 10,
  EXT_RADIO = 11,
  EXT_PROGRESSBAR = 12,
  EXT_COMBOX = 15,
  EXT_GROUPBOX = 16,
  EXT_SCROLLBAR = 19,
  EXT_MENUWINDOW = 20,
  EXT_NOCANVAS = 21,
  EXT_GLOWBUTTON = 23,
};

// Values of the window property "Ex_Wnd_Flags".
enum : uint32_t { EXF_MENU = 1, EXF_DROPDOWN = 2, EXF_MSGBOX = 3 };

// Window properties.
#define EX_PROP_CONTROL L"Ex_Wnd_Control"
#define EX_PROP_FLAGS L"Ex_Wnd_Flags"
#define EX_PROP_HOST L"Ex_DirectUI_Host"
#define EX_PROP_SUB L"Ex_DirectUI_Sub"
#define EX_PROP_ACT L"Ex_DirectUI_Act"
#define EX_PROP_EVENT L"Ex_DirectUI_Event"
#define EX_PROP_PWND L"Ex_DirectUI_pWnd"
#define EX_PROP_MSGBOX L"Ex_DirectUI_MsgBox"

// The framework's window class.
#define EX_WINDOW_CLASS "Ex_DirectUI"
#define EX_WINDOW_CLASS_W L"Ex_DirectUI"
