/*
 * Owns one picture behind a critical section: changes go through a single swap that frees the old
 * picture, and readers get a new bitmap built from copied pixels.
 */
#include "qr_logo_store.h"

#include "qr_picture.h"

Qr_LogoStore::Qr_LogoStore() { InitializeCriticalSection(&lock_); }

Qr_LogoStore::~Qr_LogoStore() {
  Clear();
  DeleteCriticalSection(&lock_);
}

void Qr_LogoStore::Replace(GpImage* image) {
  EnterCriticalSection(&lock_);
  GpImage* old = image_;
  image_ = image;
  if (old) GdipDisposeImage(old);
  LeaveCriticalSection(&lock_);
}

void Qr_LogoStore::Load(const std::string& path) { Replace(Qr_BitmapFromFile(path)); }

void Qr_LogoStore::Clear() { Replace(nullptr); }

bool Qr_LogoStore::Has() const {
  EnterCriticalSection(&lock_);
  const bool has = image_ != nullptr;
  LeaveCriticalSection(&lock_);
  return has;
}

GpImage* Qr_LogoStore::Copy() const {
  // The pixels are copied, not the image object: a clone may share its pixels with the
  // original.
  EnterCriticalSection(&lock_);
  // Without a logo the null pointer cannot be locked in Qr_PixelsOf, so the image is empty and the
  // result null.
  const Qr_Image pixels = Qr_PixelsOf(static_cast<GpBitmap*>(image_));
  LeaveCriticalSection(&lock_);
  return pixels.Empty() ? nullptr : Qr_BitmapOf(pixels);
}
