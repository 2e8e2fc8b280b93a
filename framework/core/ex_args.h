// Named optional arguments for creating and configuring controls.
//
// The framework's slots take optional arguments as positional Ex_Opt pairs,
// because bound events and hooks reach them by number with a fixed stack
// layout. C++ callers do not count positions: each class has an argument
// struct whose members are Ex_Arg<T> (not given unless set) and a named
// creation function that forwards the struct to the unchanged slot:
//
//     Ex_CreateLabel(label, window, {0, 9, 0, 18},
//                    {.text = "Tavenor", .fontSize = 22, .effect = 3});
//
// Members keep the slot's argument order, so a designated initialiser lists
// them in that order too.
#pragma once

#include "ex_object.h"

// One optional argument of type T: not given by default, given once set.
template <class T>
struct Ex_Arg {
  Ex_Opt opt = EX_NONE;

  constexpr Ex_Arg() = default;
  Ex_Arg(T v) : opt(Ex_Given(v)) {}  // NOLINT: implicit by design

  // An optional argument passed on as it came, given or not.
  static Ex_Arg From(Ex_Opt forwarded) {
    Ex_Arg a;
    a.opt = forwarded;
    return a;
  }

  operator Ex_Opt() const { return opt; }
  bool IsGiven() const { return opt.IsGiven(); }
};

// A control's position and size in its parent's client coordinates.
struct Ex_Bounds {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// The function in slot n of the object's class, typed as `like` (the class's
// own slot function), for calls with more argument words than Ex_CallSlot
// carries; null when the object has no such slot.
template <class Fn>
Fn Ex_SlotFunction(ControlHandle handle, uint32_t n, Fn like) {
  static_assert(std::is_pointer_v<Fn> && std::is_function_v<std::remove_pointer_t<Fn>>,
                "a slot holds a function");
  (void)like;
  return reinterpret_cast<Fn>(Ex_GetSlot(handle, n));
}
