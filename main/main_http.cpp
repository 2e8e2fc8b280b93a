#include "main_http.h"

#include <windows.h>
#include <oleauto.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// At its deadline the worker aborts the request; the caller gives it this much
// longer to say so before it leaves the thread to end by itself. (The object
// takes in what the server has sent inside one of its messages, so a worker can
// be busy past its deadline; the caller is not.)
constexpr DWORD kWorkerGraceMs = 500;
// How often the worker looks at the request between the messages it serves.
constexpr DWORD kPollMs = 20;

enum ReadyState { kUninitialized = 0, kHeadersReceived = 2, kComplete = 4 };

// What the caller and the worker share; each holds a reference, so a worker that
// outlives its caller's wait still writes into a live record.
struct HttpJob {
  std::string address;
  Main_HttpOptions options;
  HANDLE finished = nullptr;
  std::atomic<bool> succeeded{false};
  std::string body;  // written by the worker before `finished` is set

  ~HttpJob() {
    if (finished) CloseHandle(finished);
  }
};

std::wstring Wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int n =
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
  return wide;
}

// A VARIANT cleared at the end of its scope.
class Variant {
 public:
  Variant() { VariantInit(&v_); }
  ~Variant() { VariantClear(&v_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  VARIANT* Get() { return &v_; }
  const VARIANT& operator*() const { return v_; }

  static void Text(VARIANT* v, const std::string& text) {
    VariantInit(v);
    V_VT(v) = VT_BSTR;
    const std::wstring wide = Wide(text);
    V_BSTR(v) = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  }

 private:
  VARIANT v_;
};

// The automation object, driven by method and property names.
class Automation {
 public:
  explicit Automation(IDispatch* object) : object_(object) {}
  ~Automation() {
    if (object_) object_->Release();
  }
  Automation(const Automation&) = delete;
  Automation& operator=(const Automation&) = delete;

  // Calls a method or reads a property. Arguments in their natural order (the
  // call passes them reversed, as IDispatch takes them); each is cleared after.
  HRESULT Invoke(const wchar_t* name, WORD kind, std::vector<VARIANT>& args, VARIANT* result) {
    DISPID id = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    HRESULT hr = object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (SUCCEEDED(hr)) {
      std::vector<VARIANT> reversed(args.rbegin(), args.rend());
      DISPPARAMS params = {reversed.empty() ? nullptr : reversed.data(), nullptr,
                           static_cast<UINT>(reversed.size()), 0};
      hr = object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, kind, &params, result, nullptr,
                           nullptr);
    }
    for (VARIANT& v : args) VariantClear(&v);
    return hr;
  }
  HRESULT Call(const wchar_t* name, std::vector<VARIANT> args) {
    Variant ignored;
    return Invoke(name, DISPATCH_METHOD, args, ignored.Get());
  }
  HRESULT Read(const wchar_t* name, VARIANT* result, std::vector<VARIANT> args = {}) {
    return Invoke(name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, args, result);
  }
  // A numeric property; false when it cannot be read yet.
  bool ReadNumber(const wchar_t* name, long* value) {
    Variant v;
    if (FAILED(Read(name, v.Get())) || FAILED(VariantChangeType(v.Get(), v.Get(), 0, VT_I4)))
      return false;
    *value = V_I4(&*v);
    return true;
  }

 private:
  IDispatch* object_;
};

VARIANT BoolArg(bool value) {
  VARIANT v;
  VariantInit(&v);
  V_VT(&v) = VT_BOOL;
  V_BOOL(&v) = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

VARIANT TextArg(const std::string& text) {
  VARIANT v;
  Variant::Text(&v, text);
  return v;
}

// The body as a one-dimensional byte array (empty when there is none).
VARIANT BytesArg(const std::string& bytes) {
  VARIANT v;
  VariantInit(&v);
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  if (!array) return v;
  if (!bytes.empty()) {
    void* data = nullptr;
    if (SUCCEEDED(SafeArrayAccessData(array, &data))) {
      memcpy(data, bytes.data(), bytes.size());
      SafeArrayUnaccessData(array);
    }
  }
  V_VT(&v) = VT_ARRAY | VT_UI1;
  V_ARRAY(&v) = array;
  return v;
}

bool IsSuccess(long status) { return status >= 200 && status <= 299; }

// The body of the finished request, when it is a byte array within the bound.
bool TakeBody(Automation& request, size_t maxBytes, std::string* body) {
  Variant v;
  if (FAILED(request.Read(L"responseBody", v.Get()))) return false;
  if (V_VT(&*v) == VT_EMPTY || V_VT(&*v) == VT_NULL) return true;
  if (V_VT(&*v) != (VT_ARRAY | VT_UI1) || !V_ARRAY(&*v)) return false;
  SAFEARRAY* array = V_ARRAY(&*v);
  if (SafeArrayGetDim(array) != 1) return false;
  LONG low = 0, high = -1;
  SafeArrayGetLBound(array, 1, &low);
  SafeArrayGetUBound(array, 1, &high);
  const long long count = static_cast<long long>(high) - low + 1;
  if (count <= 0) return true;
  if (static_cast<unsigned long long>(count) > maxBytes) return false;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(array, &data))) return false;
  body->assign(static_cast<const char*>(data), static_cast<size_t>(count));
  SafeArrayUnaccessData(array);
  return true;
}

// A length the server announced beyond the bound; false while no length is known.
bool AnnouncedTooLong(Automation& request, size_t maxBytes) {
  Variant v;
  if (FAILED(request.Read(L"getResponseHeader", v.Get(), {TextArg("Content-Length")})) ||
      V_VT(&*v) != VT_BSTR || !V_BSTR(&*v))
    return false;
  const wchar_t* text = V_BSTR(&*v);
  while (*text == L' ') ++text;
  if (*text < L'0' || *text > L'9') return false;
  unsigned long long length = 0;
  for (; *text >= L'0' && *text <= L'9'; ++text) {
    length = length * 10 + static_cast<unsigned>(*text - L'0');
    if (length > maxBytes) return true;
  }
  return false;
}

// Serves the worker's own messages (the object's apartment needs them) for up
// to the given time.
void ServeWorkerMessages(DWORD ms) {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// The request itself, asynchronous inside the worker so that the worker can
// watch the announced length and the deadline between the object's messages,
// and abort.
bool RunRequest(HttpJob& job) {
  const DWORD start = GetTickCount();
  const Main_HttpOptions& o = job.options;
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(L"Microsoft.XMLHTTP", &clsid))) return false;
  IDispatch* object = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&object))) ||
      !object)
    return false;
  Automation request(object);

  std::vector<VARIANT> open = {TextArg(o.method), TextArg(job.address), BoolArg(true)};
  if (!o.user.empty() || !o.password.empty()) {
    open.push_back(TextArg(o.user));
    open.push_back(TextArg(o.password));
  }
  if (FAILED(request.Call(L"open", std::move(open)))) return false;
  if (!o.headerName.empty()) {
    request.Call(L"setRequestHeader", {TextArg(o.headerName), TextArg(o.headerValue)});
  } else if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, o.method.c_str(), -1, "post", -1) ==
             CSTR_EQUAL) {
    request.Call(L"setRequestHeader",
                 {TextArg("Content-Type"), TextArg("application/x-www-form-urlencoded")});
  }
  if (FAILED(request.Call(L"send", {BytesArg(o.body)}))) return false;

  for (;;) {
    long state = kUninitialized;
    request.ReadNumber(L"readyState", &state);
    if (state >= kHeadersReceived) {
      long status = 0;
      if (request.ReadNumber(L"status", &status) && status != 0 && !IsSuccess(status)) break;
      if (state < kComplete && AnnouncedTooLong(request, o.maxBytes)) break;
    }
    if (state >= kComplete) {
      long status = 0;
      if (!request.ReadNumber(L"status", &status) || !IsSuccess(status)) return false;
      std::string body;
      if (!TakeBody(request, o.maxBytes, &body)) return false;
      job.body = std::move(body);
      return true;
    }
    const DWORD spent = GetTickCount() - start;
    if (spent >= o.timeoutMs) break;
    ServeWorkerMessages(std::min<DWORD>(kPollMs, o.timeoutMs - spent));
  }
  request.Call(L"abort", {});
  return false;
}

DWORD WINAPI HttpWorker(LPVOID parameter) {
  std::unique_ptr<std::shared_ptr<HttpJob>> held(static_cast<std::shared_ptr<HttpJob>*>(parameter));
  HttpJob& job = **held;
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  job.succeeded = RunRequest(job);
  if (SUCCEEDED(com)) CoUninitialize();
  SetEvent(job.finished);
  return 0;
}

// Waits for the event, serving only messages that other threads send to this
// one (posted messages and input stay queued); false when the time ran out.
bool WaitServingSentMessages(HANDLE event, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD spent = GetTickCount() - start;
    if (spent >= timeoutMs) return WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
    const DWORD wait =
        MsgWaitForMultipleObjects(1, &event, FALSE, timeoutMs - spent, QS_SENDMESSAGE);
    if (wait == WAIT_OBJECT_0) return true;
    if (wait != WAIT_OBJECT_0 + 1) return WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

}  // namespace

std::string Main_HttpRequest(const std::string& address, const Main_HttpOptions& options) {
  auto job = std::make_shared<HttpJob>();
  job->address = address;
  job->options = options;
  job->finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!job->finished) return std::string();
  auto* reference = new std::shared_ptr<HttpJob>(job);
  HANDLE thread = CreateThread(nullptr, 0, &HttpWorker, reference, 0, nullptr);
  if (!thread) {
    delete reference;
    return std::string();
  }
  CloseHandle(thread);
  if (!WaitServingSentMessages(job->finished, options.timeoutMs + kWorkerGraceMs))
    return std::string();
  return job->succeeded ? std::move(job->body) : std::string();
}
