// Scope guards for GDI and GDI+ temporaries: a path, region, brush or GDI
// object made for one drawing step is freed on every way out of the scope,
// so early returns need no hand-written clean-up.
//
//     Ex_GdipOwned<GpPath> path;
//     if (GdipCreatePath(Gdiplus::FillModeAlternate, path.Out()) != Gdiplus::Ok) return;
//     GdipFillPath(graphics, brush, path.Get());
#pragma once

#include <utility>

#include "ex_gdiplus.h"

// Runs a callable when the scope ends, unless dismissed.
template <class F>
class Ex_ScopeExit {
 public:
  explicit Ex_ScopeExit(F f) : f_(std::move(f)) {}
  Ex_ScopeExit(const Ex_ScopeExit&) = delete;
  Ex_ScopeExit& operator=(const Ex_ScopeExit&) = delete;
  ~Ex_ScopeExit() {
    if (active_) f_();
  }
  void Dismiss() { active_ = false; }

 private:
  F f_;
  bool active_ = true;
};

// The GDI+ delete function of each temporary handle type.
inline void Ex_GdipFree(GpPath* p) { GdipDeletePath(p); }
inline void Ex_GdipFree(GpRegion* p) { GdipDeleteRegion(p); }
inline void Ex_GdipFree(GpBrush* p) { GdipDeleteBrush(p); }
inline void Ex_GdipFree(GpSolidFill* p) { GdipDeleteBrush(p); }
inline void Ex_GdipFree(GpLineGradient* p) { GdipDeleteBrush(p); }
inline void Ex_GdipFree(GpPathGradient* p) { GdipDeleteBrush(p); }
inline void Ex_GdipFree(GpPen* p) { GdipDeletePen(p); }
inline void Ex_GdipFree(GpImageAttributes* p) { GdipDisposeImageAttributes(p); }
inline void Ex_GdipFree(GpStringFormat* p) { GdipDeleteStringFormat(p); }
inline void Ex_GdipFree(GpFont* p) { GdipDeleteFont(p); }
inline void Ex_GdipFree(GpFontFamily* p) { GdipDeleteFontFamily(p); }
inline void Ex_GdipFree(GpGraphics* p) { GdipDeleteGraphics(p); }
inline void Ex_GdipFree(GpBitmap* p) { GdipDisposeImage(p); }
inline void Ex_GdipFree(GpImage* p) { GdipDisposeImage(p); }

// Owns one GDI+ handle; frees it at the end of the scope.
template <class T>
class Ex_GdipOwned {
 public:
  Ex_GdipOwned() = default;
  explicit Ex_GdipOwned(T* p) : p_(p) {}
  Ex_GdipOwned(const Ex_GdipOwned&) = delete;
  Ex_GdipOwned& operator=(const Ex_GdipOwned&) = delete;
  ~Ex_GdipOwned() { Reset(); }

  T* Get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For the GDI+ creation functions' out-parameter; frees what was held.
  T** Out() {
    Reset();
    return &p_;
  }
  // Hands the handle over to the caller, who frees it.
  T* Release() { return std::exchange(p_, nullptr); }
  void Reset(T* p = nullptr) {
    if (p_) Ex_GdipFree(p_);
    p_ = p;
  }

 private:
  T* p_ = nullptr;
};

// Owns one GDI object (region, bitmap, brush, pen, font) and deletes it at the
// end of the scope. Select it out of any DC before the scope ends.
template <class H>
class Ex_GdiOwned {
 public:
  Ex_GdiOwned() = default;
  explicit Ex_GdiOwned(H h) : h_(h) {}
  Ex_GdiOwned(const Ex_GdiOwned&) = delete;
  Ex_GdiOwned& operator=(const Ex_GdiOwned&) = delete;
  ~Ex_GdiOwned() { Reset(); }

  H Get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  H Release() { return std::exchange(h_, nullptr); }
  void Reset(H h = nullptr) {
    if (h_) DeleteObject(h_);
    h_ = h;
  }

 private:
  H h_ = nullptr;
};

// Owns a memory DC made by CreateCompatibleDC.
class Ex_MemoryDC {
 public:
  explicit Ex_MemoryDC(HDC like) : dc_(CreateCompatibleDC(like)) {}
  Ex_MemoryDC(const Ex_MemoryDC&) = delete;
  Ex_MemoryDC& operator=(const Ex_MemoryDC&) = delete;
  ~Ex_MemoryDC() {
    if (dc_) DeleteDC(dc_);
  }
  HDC Get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HDC dc_;
};

// Keeps a Graphics' clip as a region and restores it at the end of the scope
// (children drawn clipped to their parent).
class Ex_SavedClip {
 public:
  explicit Ex_SavedClip(GpGraphics* graphics) : graphics_(graphics) {
    if (GdipCreateRegion(&region_) != Gdiplus::Ok) region_ = nullptr;
    if (region_) GdipGetClip(graphics_, region_);
  }
  Ex_SavedClip(const Ex_SavedClip&) = delete;
  Ex_SavedClip& operator=(const Ex_SavedClip&) = delete;
  ~Ex_SavedClip() {
    if (region_) {
      GdipSetClipRegion(graphics_, region_, Gdiplus::CombineModeReplace);
      GdipDeleteRegion(region_);
    }
  }

 private:
  GpGraphics* graphics_;
  GpRegion* region_ = nullptr;
};
