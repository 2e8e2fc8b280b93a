#include "update_http.h"

#include <windows.h>
#include <wininet.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "update_url.h"

SubroutinePtr Update_ProgressCallback = 0;

namespace {

constexpr DWORD kDefaultTimeoutSeconds = 90;
// After a time-out the caller closes the worker's handles, which ends its
// blocking call, and waits this long for the thread before leaving it alone.
constexpr DWORD kCancelWaitMs = 5000;
constexpr DWORD kHeaderBufferSize = 1024;
// How often a waiting request looks at the stop flag.
constexpr DWORD kStopCheckMs = 50;

std::atomic<bool> g_stopped{false};

// What caller and worker share. Both hold a reference, so a worker that
// outlives its caller's time-out still writes into a live record.
struct HttpExchange {
  std::string marker;
  std::string url, method, proxy, user, password, headers, postData;

  std::mutex lock;
  bool cancelled = false;
  HINTERNET internet = nullptr;
  HINTERNET connection = nullptr;
  HINTERNET request = nullptr;

  std::string responseHeaders;
  std::string body;

  // Closes the open handles once, from whichever side comes first.
  void CloseHandles() {
    std::lock_guard<std::mutex> guard(lock);
    if (request) InternetCloseHandle(request);
    if (connection) InternetCloseHandle(connection);
    if (internet) InternetCloseHandle(internet);
    request = connection = internet = nullptr;
  }
  bool Cancelled() {
    std::lock_guard<std::mutex> guard(lock);
    return cancelled;
  }
  // Hands a newly opened handle to the record, where a time-out can close
  // it; a handle opened after the time-out is closed at once. False then,
  // and when the handle did not open.
  bool Keep(HINTERNET handle, HINTERNET HttpExchange::*slot) {
    if (!handle) {
      CloseHandles();
      return false;
    }
    std::lock_guard<std::mutex> guard(lock);
    if (cancelled) {
      InternetCloseHandle(handle);
      return false;
    }
    this->*slot = handle;
    return true;
  }
};

bool RunWorker(HttpExchange& exchange) {
  if (exchange.marker != "Brastik") return false;
  exchange.marker.clear();
  const std::string url = exchange.url;
  // Methods are sent upper-cased: the server compares them exactly.
  std::string method = exchange.method.empty() ? "GET" : exchange.method;
  for (char& c : method) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  const std::string host = Update_UrlHost(url, false);
  const std::string path = Update_UrlPath(url);
  const unsigned port = Update_UrlPort(url);
  const bool secure = Update_UrlIsSecure(url);
  if (host.empty() || port == 0) return false;
  std::optional<std::string> headers =
      Update_CompleteHeaders(exchange.headers, url, method, exchange.postData);
  if (!headers) return false;

  const std::string proxyText = "http=" + exchange.proxy;
  HINTERNET internet =
      InternetOpenA("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)",
                    exchange.proxy.empty() ? INTERNET_OPEN_TYPE_DIRECT : INTERNET_OPEN_TYPE_PROXY,
                    exchange.proxy.empty() ? nullptr : proxyText.c_str(), nullptr, 0);
  if (!exchange.Keep(internet, &HttpExchange::internet)) return false;
  HINTERNET connection = InternetConnectA(
      internet, host.c_str(), static_cast<INTERNET_PORT>(port),
      exchange.user.empty() ? nullptr : exchange.user.c_str(),
      exchange.password.empty() ? nullptr : exchange.password.c_str(), INTERNET_SERVICE_HTTP, 0, 0);
  if (!exchange.Keep(connection, &HttpExchange::connection)) return false;
  // Certificate errors are never ignored: no INTERNET_FLAG_IGNORE_CERT_* flag.
  DWORD flags = INTERNET_FLAG_RELOAD | (secure ? INTERNET_FLAG_SECURE : 0);
  HINTERNET request = HttpOpenRequestA(connection, method.c_str(), path.c_str(), "HTTP/1.1",
                                       nullptr, nullptr, flags, 0);
  if (!exchange.Keep(request, &HttpExchange::request)) return false;
  const std::string& postData = exchange.postData;
  HttpSendRequestA(request, headers->c_str(), static_cast<DWORD>(headers->size()),
                   postData.empty() ? nullptr : const_cast<char*>(postData.data()),
                   static_cast<DWORD>(postData.size()));

  DWORD total = 0, size = sizeof total;
  if (!HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &total, &size,
                      nullptr)) {
    total = 0;
  }
  std::string body;
  DWORD lastReport = 0;
  bool reported = false;
  for (;;) {
    if (exchange.Cancelled()) return false;
    char buffer[512];
    DWORD read = 0;
    if (!InternetReadFile(request, buffer, sizeof buffer, &read) || read == 0) break;
    body.append(buffer, read);
    SubroutinePtr callback = Update_ProgressCallback;
    DWORD now = GetTickCount();
    if (callback && (!reported || now - lastReport >= 200)) {
      reported = true;
      lastReport = now;
      Ex_CallSubroutine(callback, static_cast<uint32_t>(body.size()), static_cast<uint32_t>(total));
    }
  }
  char raw[kHeaderBufferSize];
  DWORD rawSize = sizeof raw;
  std::string responseHeaders;
  if (HttpQueryInfoA(request, HTTP_QUERY_RAW_HEADERS_CRLF, raw, &rawSize, nullptr)) {
    responseHeaders.assign(raw, rawSize);
  }
  exchange.CloseHandles();
  {
    std::lock_guard<std::mutex> guard(exchange.lock);
    if (exchange.cancelled) return false;
    exchange.marker = "Brastik_OK";
    exchange.responseHeaders = responseHeaders;
    exchange.body = std::move(body);
  }
  const std::string cookieUrl = (secure ? "https://" : "http://") + host;
  for (const auto& [name, data] : Update_CookiesFromHeaders(responseHeaders)) {
    InternetSetCookieA(cookieUrl.c_str(), name.c_str(), data.c_str());
  }
  return true;
}

DWORD WINAPI Update_HttpWorkerThunk(LPVOID parameter) {
  std::unique_ptr<std::shared_ptr<HttpExchange>> held(
      static_cast<std::shared_ptr<HttpExchange>*>(parameter));
  return RunWorker(**held) ? 1 : 0;
}

}  // namespace

void Update_StopRequests() { g_stopped = true; }
bool Update_RequestsStopped() { return g_stopped; }

std::string Update_HttpRequest(const std::string& url, const std::string& method,
                               const std::string& proxy, const std::string& user,
                               const std::string& password, const std::string& extraHeaders,
                               const std::string& postData, int timeoutSeconds,
                               std::string* responseHeaders) {
  if (responseHeaders) responseHeaders->clear();
  auto exchange = std::make_shared<HttpExchange>();
  exchange->marker = "Brastik";
  exchange->url = url;
  exchange->method = method;
  exchange->proxy = proxy;
  exchange->user = user;
  exchange->password = password;
  exchange->headers = extraHeaders;
  exchange->postData = postData;

  auto* workerReference = new std::shared_ptr<HttpExchange>(exchange);
  HANDLE thread = CreateThread(nullptr, 0, &Update_HttpWorkerThunk, workerReference, 0, nullptr);
  if (!thread) {
    delete workerReference;
    return std::string();
  }
  const DWORD timeoutMs =
      (timeoutSeconds > 0 ? static_cast<DWORD>(timeoutSeconds) : kDefaultTimeoutSeconds) * 1000;
  const DWORD started = GetTickCount();
  DWORD wait;
  for (;;) {
    // Waits in short slices so that a stop ends the request as its time-out would.
    const DWORD waited = GetTickCount() - started;
    if (Update_RequestsStopped() || waited >= timeoutMs) {
      wait = WAIT_TIMEOUT;
      break;
    }
    const DWORD slice = timeoutMs - waited < kStopCheckMs ? timeoutMs - waited : kStopCheckMs;
    wait = MsgWaitForMultipleObjects(1, &thread, FALSE, slice, QS_ALLEVENTS);
    if (wait == WAIT_TIMEOUT) continue;
    if (wait != WAIT_OBJECT_0 + 1) break;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE) && message.message != WM_QUIT) {
      if (GetMessageA(&message, nullptr, 0, 0) <= 0) break;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  if (wait != WAIT_OBJECT_0) {
    // Cancel instead of killing the thread: closing its handles ends its
    // blocking WinINet call, and what it still writes goes into its own record.
    {
      std::lock_guard<std::mutex> guard(exchange->lock);
      exchange->cancelled = true;
    }
    exchange->CloseHandles();
    Update_WaitForThread(thread, kCancelWaitMs);
    CloseHandle(thread);
    return std::string();
  }
  CloseHandle(thread);
  std::lock_guard<std::mutex> guard(exchange->lock);
  if (exchange->marker != "Brastik_OK") return std::string();
  if (responseHeaders) *responseHeaders = exchange->responseHeaders;
  return exchange->body;
}

bool Update_WaitForThread(HANDLE thread, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD waited = GetTickCount() - start;
    const DWORD left = waited >= timeoutMs ? 0 : timeoutMs - waited;
    const DWORD wait = MsgWaitForMultipleObjects(1, &thread, FALSE, left, QS_SENDMESSAGE);
    if (wait == WAIT_OBJECT_0) return true;
    if (wait != WAIT_OBJECT_0 + 1) return false;
    // Peeking delivers the sent messages; nothing is taken off the queue.
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}
