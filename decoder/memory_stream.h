// A read-only IStream over bytes in memory, for GDI+ to load a picture from. A read
// never goes past the bytes: after a seek beyond the end it returns nothing, so a
// reader that seeks wherever a hostile header says gets a short read, not memory
// that lies behind the file.
#pragma once
#include <windows.h>
#include <objidl.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class MemoryStream final : public IStream {
 public:
  // The stream takes the bytes and starts with one reference; nullptr when out of
  // memory.
  static IStream* Create(std::vector<uint8_t>&& bytes);

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // ISequentialStream
  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* done) override;
  HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG count, ULONG* done) override;
  // IStream
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* at) override;
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
  HRESULT STDMETHODCALLTYPE CopyTo(IStream* to, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                   ULARGE_INTEGER* written) override;
  HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override;
  HRESULT STDMETHODCALLTYPE Revert() override;
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count,
                                       DWORD type) override;
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count,
                                         DWORD type) override;
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE Clone(IStream** out) override;

 private:
  using Bytes = std::shared_ptr<const std::vector<uint8_t>>;  // shared with clones
  MemoryStream(Bytes bytes, uint64_t position) : bytes_(std::move(bytes)), position_(position) {}
  ~MemoryStream() = default;
  // Bytes from the position to the end, at most `count`.
  uint64_t Available(uint64_t count) const;

  std::atomic<ULONG> refs_{1};
  Bytes bytes_;
  uint64_t position_;  // may lie beyond the end
};
