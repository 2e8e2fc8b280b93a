/*
 * A worker thread loops over taking the dirty mark, rebuilding and sleeping on the stop event.
 * Stop sets that event and waits in slices, so that messages sent by a running rebuild are still
 * answered.
 */
#include "qr_preview_thread.h"

Qr_PreviewThread::Qr_PreviewThread(std::atomic<int32_t>& dirty) : dirty_(dirty) {
  // Manual reset: once set, the event stays set until Start resets it.
  stop_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

Qr_PreviewThread::~Qr_PreviewThread() {
  Stop(2000);
  if (thread_) CloseHandle(thread_);  // still in a rebuild: left to end with the process
  if (stop_) CloseHandle(stop_);
}

bool Qr_PreviewThread::Start(Rebuild rebuild, void* context, DWORD pollInterval) {
  if (thread_ || !stop_ || !rebuild) return false;
  rebuild_ = rebuild;
  context_ = context;
  pollInterval_ = pollInterval;
  ResetEvent(stop_);
  thread_ = CreateThread(nullptr, 0, &Qr_PreviewThread::Run, this, 0, nullptr);
  return thread_ != nullptr;
}

DWORD WINAPI Qr_PreviewThread::Run(void* p) {
  auto* self = static_cast<Qr_PreviewThread*>(p);
  for (;;) {
    if (self->dirty_.exchange(0)) self->rebuild_(self->context_);
    // This wait is both the sleep between polls and the stop check; any result but a timeout ends
    // the thread.
    if (WaitForSingleObject(self->stop_, self->pollInterval_) != WAIT_TIMEOUT) return 0;
  }
}

bool Qr_PreviewThread::Ended() {
  CloseHandle(thread_);
  // A null handle lets Start run again.
  thread_ = nullptr;
  return true;
}

bool Qr_PreviewThread::Stop(DWORD timeout) {
  if (!thread_) return true;
  SetEvent(stop_);
  const DWORD start = GetTickCount();
  for (;;) {
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 0x20,
    // 32 ms.
    const DWORD spent = GetTickCount() - start;
    if (spent >= timeout) return WaitForSingleObject(thread_, 0) == WAIT_OBJECT_0 && Ended();

    const DWORD r = MsgWaitForMultipleObjects(1, &thread_, FALSE, timeout - spent, QS_SENDMESSAGE);
    if (r == WAIT_OBJECT_0) return Ended();
    if (r != WAIT_OBJECT_0 + 1) continue;
    // Peeking answers the messages sent to this thread; posted ones stay queued.
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}
