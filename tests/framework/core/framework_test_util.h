// Shared fixtures of the framework tests: framework start-up once per test
// program, and an exit hook that turns a fatal exit into a C++ exception.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ex_object.h"
#include "ex_startup.h"

// What a fatal exit showed; thrown by the test exit hook.
struct FatalExitShown {
  std::string caption;
  std::string text;
};

inline void ThrowingExitHook(const char* caption, const char* text) {
  throw FatalExitShown{caption ? caption : "", text ? text : ""};
}

// Installs the throwing hook for the scope.
class ScopedThrowingExit {
 public:
  ScopedThrowingExit() : previous_(Ex_SetExitHook(&ThrowingExitHook)) {}
  ~ScopedThrowingExit() { Ex_SetExitHook(previous_); }

 private:
  Ex_ExitHook previous_;
};

// Runs Ex_Startup before the tests of the program.
class FrameworkEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { Ex_Startup(); }
};
