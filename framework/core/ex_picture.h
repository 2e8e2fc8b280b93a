// Ex_Picture: one picture in a rectangle, loaded from bytes (any format GDI+
// reads, animated GIF included) or made from an icon, over an optional
// background colour and border, at its own size, stretched, centred or as a
// nine-grid. Animated pictures play on a timer with their own frame delays;
// SetImage can show the change as a transition.
#pragma once

#include "ex_args.h"
#include "ex_control.h"

// An owned array of 32-bit integers (frame delays in hundredths of a second).
struct Ex_IntArray {
  uint32_t count;
  int32_t values[1];
};

struct Ex_PictureFields {
  Ex_ControlFields base;   // 0..28
  ByteArray bytes;         // 29 the picture's source bytes (empty for an icon)
  GpImage* image;          // 30
  uint32_t animate;        // 31
  uint32_t borderStyle;    // 32
  uint32_t frame;          // 33 current frame from 1 (0 without frames)
  uint32_t frameCount;     // 34 1 for a still image
  uint32_t timerInterval;  // 35 ms of the armed frame timer, 0 when none
  ARGB backColor;          // 36 0 = no fill
  Ex_IntArray* delays;     // 37
  uint32_t drawMode;       // 38 EX_PICTURE_*
  uint32_t zeroDelayFix;   // 39 delays of 0 become 10
  uint32_t unused40;       // 40
  RECT* nineGrid;          // 41 centre rectangle in image pixels
  IStream* stream;         // 42
  HGLOBAL memory;          // 43
  int32_t pendingEffect;   // 44 -1 = no picture transition pending
};
EX_PIN_CONTROL_BASE(Ex_PictureFields);
EX_PIN_FIELD(Ex_PictureFields, bytes, 29);
EX_PIN_FIELD(Ex_PictureFields, image, 30);
EX_PIN_FIELD(Ex_PictureFields, animate, 31);
EX_PIN_FIELD(Ex_PictureFields, borderStyle, 32);
EX_PIN_FIELD(Ex_PictureFields, frame, 33);
EX_PIN_FIELD(Ex_PictureFields, frameCount, 34);
EX_PIN_FIELD(Ex_PictureFields, timerInterval, 35);
EX_PIN_FIELD(Ex_PictureFields, backColor, 36);
EX_PIN_FIELD(Ex_PictureFields, delays, 37);
EX_PIN_FIELD(Ex_PictureFields, drawMode, 38);
EX_PIN_FIELD(Ex_PictureFields, zeroDelayFix, 39);
EX_PIN_FIELD(Ex_PictureFields, nineGrid, 41);
EX_PIN_FIELD(Ex_PictureFields, stream, 42);
EX_PIN_FIELD(Ex_PictureFields, memory, 43);
EX_PIN_FIELD(Ex_PictureFields, pendingEffect, 44);
EX_PIN_COUNT(Ex_PictureFields, 45);

enum : uint32_t {
  EX_PICTURE_SLOT_CREATE = Ex_ClassSlot(41),
  EX_PICTURE_SLOT_CREATEFROMICON = Ex_ClassSlot(42),
  EX_PICTURE_SLOT_PAINT = Ex_ClassSlot(46),
  EX_PICTURE_SLOT_COUNT = Ex_ClassSlot(47),
};

// Draw modes (field 38); any other value draws as EX_PICTURE_OWNSIZE.
enum : uint32_t {
  EX_PICTURE_OWNSIZE = 0,
  EX_PICTURE_STRETCH = 1,
  EX_PICTURE_CENTRE = 2,
  EX_PICTURE_NINEGRID = 3,
};

const Ex_SlotTable& Ex_PictureSlots();
// Construction: a zeroed picture box object in the variable.
void Ex_NewPicture(Ex_PictureFields*& variable);

namespace Ex_Picture {
uint32_t __stdcall Release(ControlHandle control);  // 0
uint32_t __stdcall Clone(ControlHandle control);    // 1
uint32_t __stdcall HandleMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                                 uint32_t lParam);  // 40
// bytes: the picture (copied); nineGrid may be null.
uint32_t __stdcall Create(ControlHandle control, uintptr_t parent, int32_t x, int32_t y,
                          int32_t width, int32_t height, ByteArray bytes, uint32_t animate,
                          ARGB backColor, uint32_t zeroDelayFix, Ex_Opt drawMode,
                          const RECT* nineGrid, uint32_t borderStyle, Ex_Opt visible);  // 41
uint32_t __stdcall CreateFromIcon(ControlHandle control, uintptr_t parent, int32_t x, int32_t y,
                                  int32_t width, int32_t height, HICON icon, ARGB backColor,
                                  Ex_Opt drawMode, uint32_t borderStyle, Ex_Opt visible);  // 42
uint32_t __stdcall SetAnimate(ControlHandle control, Ex_Opt animate);                      // 43
// bytes: ByteArray. Returns a new copy of the source bytes (Ex_FreeBytes).
ByteArray __stdcall SetImage(ControlHandle control, Ex_Opt bytes, Ex_Opt effect, Ex_Opt frames,
                             Ex_Opt interval, Ex_Opt repaint);         // 44
uint32_t __stdcall SetBackColor(ControlHandle control, Ex_Opt color);  // 45
uint32_t __stdcall Paint(ControlHandle control);                       // 46
}  // namespace Ex_Picture

// Named arguments of Ex_Picture::Create, in its order; the plain members are
// arguments without a "given" flag, 0 unless set.
struct Ex_PictureArgs {
  ByteArray bytes = nullptr;  // copied
  uint32_t animate = 0;
  ARGB backColor = 0;  // 0 = no fill
  uint32_t zeroDelayFix = 0;
  Ex_Arg<uint32_t> drawMode;  // EX_PICTURE_STRETCH
  const RECT* nineGrid = nullptr;
  uint32_t borderStyle = 0;
  Ex_Arg<uint32_t> visible;  // 1
};
inline uint32_t Ex_CreatePicture(ControlHandle picture, uintptr_t parent, Ex_Bounds at,
                                 const Ex_PictureArgs& a) {
  auto create = Ex_SlotFunction(picture, EX_PICTURE_SLOT_CREATE, &Ex_Picture::Create);
  if (!create) return 0;
  return create(picture, parent, at.x, at.y, at.width, at.height, a.bytes, a.animate, a.backColor,
                a.zeroDelayFix, a.drawMode, a.nineGrid, a.borderStyle, a.visible);
}

// Named arguments of Ex_Picture::CreateFromIcon, in its order.
struct Ex_PictureIconArgs {
  HICON icon = nullptr;
  ARGB backColor = 0;
  Ex_Arg<uint32_t> drawMode;  // EX_PICTURE_STRETCH
  uint32_t borderStyle = 0;
  Ex_Arg<uint32_t> visible;  // 1
};
inline uint32_t Ex_CreatePictureFromIcon(ControlHandle picture, uintptr_t parent, Ex_Bounds at,
                                         const Ex_PictureIconArgs& a) {
  auto create =
      Ex_SlotFunction(picture, EX_PICTURE_SLOT_CREATEFROMICON, &Ex_Picture::CreateFromIcon);
  if (!create) return 0;
  return create(picture, parent, at.x, at.y, at.width, at.height, a.icon, a.backColor, a.drawMode,
                a.borderStyle, a.visible);
}

// Named arguments of a picture change: its transition (none unless an effect
// is given; 5 frames of 60 ms by default) and whether to repaint (1).
struct Ex_ImageChangeArgs {
  Ex_Arg<uint32_t> effect;
  Ex_Arg<uint32_t> frames;
  Ex_Arg<uint32_t> interval;
  Ex_Arg<uint32_t> repaint;
};
// Ex_Picture::SetImage with the bytes given; returns a new copy of the source
// bytes (Ex_FreeBytes).
inline ByteArray Ex_SetPictureImage(ControlHandle picture, ByteArray bytes,
                                    const Ex_ImageChangeArgs& a = {}) {
  return Ex_Picture::SetImage(picture, Ex_Given(bytes), a.effect, a.frames, a.interval, a.repaint);
}

// Frames in the time dimension; 0 for a still image.
uint32_t Ex_GetImageFrameCount(GpImage* image);
// The frame delays (property 0x5100 of type LONG or SLONG) into a new array
// (the old one is freed); 1 when there were any, else the array is left empty (null).
uint32_t Ex_GetImageFrameDelays(GpImage* image, Ex_IntArray*& delays);
uint32_t Ex_SelectImageFrame(GpImage* image, uint32_t index);
// A 32-bit ARGB bitmap of the icon keeping its per-pixel alpha (its mask
// when it has none); 0 when the icon's colour bitmap cannot be read.
GpBitmap* Ex_BitmapFromIcon(HICON icon);
// A DIB section copy of a device-dependent bitmap; the bitmap itself when it
// is a DIB section already; 0 when the handle is no bitmap.
HBITMAP Ex_DibFromBitmap(HBITMAP bitmap);
// 32 bits per pixel and any alpha byte non-zero.
uint32_t Ex_BitmapHasAlpha(HBITMAP dib);
// The 32-bit value at the address (a pixel of a DIB's bits; any alignment);
// 0 for a null address.
uint32_t Ex_ReadDibWord(const void* address);
