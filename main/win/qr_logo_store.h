// The logo picture, shared by the window's thread (which replaces it when the logo path
// changes and frees it at close) and every rendering (the preview thread's and a
// save's). A rendering takes its own copy under a short lock and draws that, so the
// logo is never drawn by two threads at once nor freed while drawn; the lock is never
// held across a call that waits for another thread.
#pragma once

#include <windows.h>

#include <string>

#include "ex_gdiplus.h"

class Qr_LogoStore {
 public:
  Qr_LogoStore();
  ~Qr_LogoStore();
  Qr_LogoStore(const Qr_LogoStore&) = delete;
  Qr_LogoStore& operator=(const Qr_LogoStore&) = delete;

  // Loads the picture file as the new logo (none when it cannot be read or loaded); the
  // old one is freed. The file is read before the lock is taken.
  void Load(const std::string& path);
  // Frees the logo.
  void Clear();
  bool Has() const;
  // A copy of the logo for one rendering, which frees it (GdipDisposeImage); null when
  // there is none.
  GpImage* Copy() const;

 private:
  void Replace(GpImage* image);

  mutable CRITICAL_SECTION lock_;
  GpImage* image_ = nullptr;
};
