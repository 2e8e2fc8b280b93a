// The updater's one network operation: a blocking GET or POST through
// WinINet on a worker thread of its own, while the calling thread keeps
// dispatching its window messages.
#pragma once

#include <windows.h>

#include <string>

#include "ex_object.h"

// Called on the worker thread as (bytes received so far, total from
// Content-Length or 0), at most every 200 ms; 0 means none.
extern SubroutinePtr Update_ProgressCallback;

// Ends every request under way, and every later one at once, as a time-out
// would: set when the program leaves while a worker may still wait.
void Update_StopRequests();
bool Update_RequestsStopped();

// The response body, whatever the status (a 404 page comes back as the page);
// empty on every failure and when the time-out (seconds; 0 means 90) passes.
// An https address is sent over TLS with the certificate checked.
std::string Update_HttpRequest(const std::string& url, const std::string& method = "",
                               const std::string& proxy = "", const std::string& user = "",
                               const std::string& password = "",
                               const std::string& extraHeaders = "",
                               const std::string& postData = "", int timeoutSeconds = 0,
                               std::string* responseHeaders = nullptr);

// Waits up to the time for the thread to end while handling the messages that
// other threads send to this one (a worker that repaints a control waits for
// this thread); posted messages stay queued. True when the thread ended.
bool Update_WaitForThread(HANDLE thread, DWORD timeoutMs);
