/*
 * Serves a fixed block of bytes through the COM stream interface, with a position of its own for
 * each stream object. Reads and copies both ask Available how much is left, then move the position
 * on by that amount; Seek alone may put it past the end. Writing and resizing are refused, so the
 * bytes stay constant and clones can share them. The reference count governs the object's life,
 * and the shared pointer that of the bytes.
 */
#include "memory_stream.h"

#include <algorithm>
#include <cstring>
#include <new>

IStream* MemoryStream::Create(std::vector<uint8_t>&& bytes) {
  // make_shared reports lack of memory by throwing and the nothrow new by null; both reach the
  // caller as nullptr.
  try {
    auto shared = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    return new (std::nothrow) MemoryStream(std::move(shared), 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

HRESULT MemoryStream::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISequentialStream) ||
      IsEqualIID(iid, IID_IStream)) {
    *out = static_cast<IStream*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG MemoryStream::AddRef() { return ++refs_; }

ULONG MemoryStream::Release() {
  // The count is kept in a local because refs_ is gone once the object deletes itself.
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

uint64_t MemoryStream::Available(uint64_t count) const {
  const uint64_t size = bytes_->size();
  // The comparison comes first because the unsigned subtraction would wrap past the end. With 100
  // bytes and a count of 32, position 90 gives 10 and position 120 gives 0.
  return position_ < size ? std::min(count, size - position_) : 0;
}

HRESULT MemoryStream::Read(void* buffer, ULONG count, ULONG* done) {
  if (done) *done = 0;
  if (!buffer && count) return STG_E_INVALIDPOINTER;
  const ULONG n = static_cast<ULONG>(Available(count));
  if (n) memcpy(buffer, bytes_->data() + position_, n);
  position_ += n;
  if (done) *done = n;
  return S_OK;  // fewer bytes than asked for at the end, as a stream on memory reports it
}

HRESULT MemoryStream::Write(const void*, ULONG, ULONG* done) {
  if (done) *done = 0;
  return STG_E_ACCESSDENIED;
}

HRESULT MemoryStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* at) {
  int64_t base = 0;
  switch (origin) {
    case STREAM_SEEK_SET:
      break;
    case STREAM_SEEK_CUR:
      base = static_cast<int64_t>(position_);
      break;
    case STREAM_SEEK_END:
      base = static_cast<int64_t>(bytes_->size());
      break;
    default:
      return STG_E_INVALIDFUNCTION;
  }
  // Both lie far inside 64 bits: the position stems from the bytes' size and seeks
  // beyond int64_t are refused before they are added.
  const int64_t delta = move.QuadPart;
  // base is never negative, so neither -base nor INT64_MAX - base can overflow. With base 100, a
  // delta of -100 lands on 0, while -101 is refused and the position stays put.
  if (delta < -base || delta > INT64_MAX - base) return STG_E_INVALIDFUNCTION;
  position_ = static_cast<uint64_t>(base + delta);
  if (at) at->QuadPart = position_;
  return S_OK;
}

HRESULT MemoryStream::SetSize(ULARGE_INTEGER) { return STG_E_ACCESSDENIED; }

HRESULT MemoryStream::CopyTo(IStream* to, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                             ULARGE_INTEGER* written) {
  if (read) read->QuadPart = 0;
  if (written) written->QuadPart = 0;
  if (!to) return STG_E_INVALIDPOINTER;
  // The bytes come from a file of at most a few hundred megabytes: one write.
  const ULONG n = static_cast<ULONG>(Available(count.QuadPart));
  ULONG put = 0;
  const HRESULT hr = n ? to->Write(bytes_->data() + position_, n, &put) : S_OK;
  position_ += n;
  if (read) read->QuadPart = n;
  if (written) written->QuadPart = put;
  return hr;
}

// Writes are refused, so there is never a change to commit or revert, and both succeed.
HRESULT MemoryStream::Commit(DWORD) { return S_OK; }
HRESULT MemoryStream::Revert() { return S_OK; }
HRESULT MemoryStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
  return STG_E_INVALIDFUNCTION;
}
HRESULT MemoryStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) {
  return STG_E_INVALIDFUNCTION;
}

HRESULT MemoryStream::Stat(STATSTG* stat, DWORD) {
  if (!stat) return STG_E_INVALIDPOINTER;
  *stat = STATSTG{};
  stat->type = STGTY_STREAM;
  stat->cbSize.QuadPart = bytes_->size();
  stat->grfMode = STGM_READ | STGM_SHARE_DENY_WRITE;
  return S_OK;
}

// The clone starts at this stream's position with one reference, and then moves independently.
HRESULT MemoryStream::Clone(IStream** out) {
  if (!out) return STG_E_INVALIDPOINTER;
  *out = new (std::nothrow) MemoryStream(bytes_, position_);
  return *out ? S_OK : E_OUTOFMEMORY;
}
