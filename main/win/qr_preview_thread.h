// The preview thread: every poll interval (500 ms) it rebuilds the preview when a
// handler of the window has marked it dirty (a flag the thread is given, which the
// handlers set and clear). Taking the mark is an atomic exchange, so
// a change made during a rebuild causes one more rebuild after it. Stop wakes the
// thread out of its sleep and waits for it while serving messages sent to the waiting
// thread: a rebuild reads the edit boxes and shows its picture through messages the
// window's thread must answer.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

class Qr_PreviewThread {
 public:
  using Rebuild = void (*)(void* context);
  static constexpr DWORD kPollInterval = 500;

  explicit Qr_PreviewThread(std::atomic<int32_t>& dirty);
  // Stops the thread (bounded wait) and closes its handles.
  ~Qr_PreviewThread();
  Qr_PreviewThread(const Qr_PreviewThread&) = delete;
  Qr_PreviewThread& operator=(const Qr_PreviewThread&) = delete;

  // Starts the thread; false when it cannot be created or is running already.
  bool Start(Rebuild rebuild, void* context, DWORD pollInterval = kPollInterval);
  // Asks the thread to end and waits up to `timeout` ms, answering sent messages
  // meanwhile. True when the thread has ended (or never ran); after false it may
  // still be inside a rebuild.
  bool Stop(DWORD timeout);
  bool Running() const { return thread_ != nullptr; }

 private:
  static DWORD WINAPI Run(void* self);
  // Closes the handle of the ended thread; true.
  bool Ended();

  Rebuild rebuild_ = nullptr;
  void* context_ = nullptr;
  DWORD pollInterval_ = kPollInterval;
  std::atomic<int32_t>& dirty_;
  HANDLE stop_ = nullptr;
  HANDLE thread_ = nullptr;
};
