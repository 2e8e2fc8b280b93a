// The picture download of the decode tab: one request through the automation
// object "Microsoft.XMLHTTP", made on a worker thread of its own and bounded in
// time and size. The calling (window) thread waits for it, serving only messages
// sent to it by other threads, so that no input runs in the middle of a request.
#pragma once

#include <cstddef>
#include <string>

// The optional parts of a request; texts in the ANSI code page.
struct Main_HttpOptions {
  std::string method = "get";  // sent as the object sends it (GET)
  std::string body;            // bytes
  std::string headerName, headerValue;
  std::string user, password;
  unsigned timeoutMs = 30000;           // the whole request, from its start
  size_t maxBytes = 32u * 1024 * 1024;  // the largest body taken
};

// The response body. Empty bytes when the object cannot be created, the request
// fails, the status is not 2xx, the time runs out or the body is larger than the
// bound.
std::string Main_HttpRequest(const std::string& address, const Main_HttpOptions& options = {});
