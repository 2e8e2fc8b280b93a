// The picture box: pictures from bytes or icons, draw modes, animated frames
// and picture transitions.
#include "ex_picture.h"

#include "ex_bind.h"
#include "ex_compose.h"
#include "ex_draw.h"
#include "ex_paint.h"
#include "ex_scope.h"

namespace {

// Shows a picture in a control, taken from encoded bytes or an icon, and plays its frames if it
// has several. The creators and SetImage fill the image, frame count and delays; Paint draws the
// current frame, steps to the next and arms a timer for the delay of the one just shown, and the
// tick comes back through HandleMessage to Paint. The frame field counts from 1, with 0 for no
// picture. While pendingEffect is not -1 a transition is under way and ticks are ignored, until
// the end message resets it. The functions at the end read frames and delays through GDI+ and turn
// icons into bitmaps that keep their transparency.
Ex_PictureFields* PictureOf(ControlHandle control) {
  return Ex_ObjectOf<Ex_PictureFields>(control);
}

// Frame counting and frame selection both use this dimension, so a count and an index refer to the
// same sequence.
const GUID kFrameDimensionTime = {
    0x6aedbd6d, 0x3fb5, 0x418a, {0x83, 0xa6, 0x7f, 0x45, 0x22, 0x9d, 0xc8, 0x72}};
constexpr PROPID kPropertyFrameDelay = 0x5100;

// Count and values share one block: 3 values take 4 + 12 = 16 bytes. A count of 0 still reserves
// one value. The caller fills the values in.
Ex_IntArray* NewIntArray(uint32_t count) {
  auto* array =
      static_cast<Ex_IntArray*>(Ex_Alloc(sizeof(uint32_t) + sizeof(int32_t) * (count ? count : 1)));
  array->count = count;
  return array;
}

// Clears the caller's pointer as well, because a null array is how the other functions see that
// there are no delays.
void FreeIntArray(Ex_IntArray*& array) {
  Ex_Free(array);
  array = nullptr;
}

// The delay (hundredths of a second) of a frame from 1; missing ones count as 10.
int32_t DelayOf(const Ex_PictureFields* p, uint32_t frame) {
  // With 3 delays, frame 3 reads values[2], while frame 4 falls back to 10, which Paint turns into
  // 100 ms.
  if (!p->delays || frame == 0 || frame > p->delays->count) return 10;
  return p->delays->values[frame - 1];
}

void ApplyZeroDelayFix(Ex_PictureFields* p) {
  // Works only if the creator asked for it. A delay of 0 left in place makes Paint request a timer
  // of 0 ms, which Windows raises to its minimum, so such a picture runs very fast.
  if (!p->zeroDelayFix || !p->delays) return;
  for (uint32_t i = 0; i < p->delays->count; ++i) {
    if (p->delays->values[i] == 0) p->delays->values[i] = 10;
  }
}

// Image, memory and stream go together: GDI+ may read from the stream for as long as the image
// lives, so the stream must not be released on its own earlier.
void DisposeImage(Ex_PictureFields* p) { Ex_DisposeImageStream(&p->image, &p->memory, &p->stream); }

// Replaces the picture with the bytes: source copy, image with its stream,
// frame count, current frame and delays.
void LoadPicture(Ex_PictureFields* p, ByteArray bytes) {
  ByteArray copy = Ex_CopyBytes(bytes);  // first: bytes may be the field itself
  Ex_FreeBytes(p->bytes);
  p->bytes = copy;
  DisposeImage(p);
  p->image = Ex_BitmapFromBytes(p->bytes, Ex_Given(0), &p->memory, &p->stream);
  p->frameCount = Ex_GetImageFrameCount(p->image);
  // An image that loaded but reports no time frames is a still picture and counts as one frame.
  if (p->frameCount == 0 && p->image) p->frameCount = 1;
  p->frame = p->frameCount > 0 ? 1 : 0;
  // This frees the old delays first, so after a picture without any the array is null and not left
  // over from the previous one.
  Ex_GetImageFrameDelays(p->image, p->delays);
  ApplyZeroDelayFix(p);
}

// Stores the same 10 that DelayOf falls back to, so a picture with several frames but no delays
// shows each of them for 100 ms.
void SetSingleDelay(Ex_PictureFields* p) {
  FreeIntArray(p->delays);
  p->delays = NewIntArray(1);
  p->delays->values[0] = 10;
}

// The timer's identifier is the handle itself, so a transition timer, which runs under the handle
// plus 1, is not touched. An interval of 0 records that no frame timer runs.
void KillFrameTimer(ControlHandle control) {
  Ex_PictureFields* p = PictureOf(control);
  if (!p) return;
  if (p->base.window) KillTimer(p->base.window, control);
  p->timerInterval = 0;
}

// Last step of both creators. The picture is already loaded by then, which is why a refused
// control has to give it back here. Visible defaults to 1, and the box can take the focus.
uint32_t FinishCreate(ControlHandle control, uintptr_t parent, int32_t x, int32_t y, int32_t width,
                      int32_t height, Ex_Opt visible) {
  const Ex_RectF bounds = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                           static_cast<float>(height)};
  const uint32_t result = Ex_CreateControl(control, parent, bounds, EXT_PICTURE,
                                           {.visible = visible.Or(1), .focusable = 1u});
  if (!result) {
    // Refused: the object stays not created and keeps nothing this create made.
    Ex_PictureFields* p = PictureOf(control);
    DisposeImage(p);
    Ex_FreeBytes(p->bytes);
    FreeIntArray(p->delays);
    Ex_Free(p->nineGrid);
    p->nineGrid = nullptr;
  }
  return result;
}

}  // namespace

const Ex_SlotTable& Ex_PictureSlots() {
  // Starts from the plain control's table and replaces its release, clone and message handler;
  // slots 41 to 46 are the picture box's own.
  static const Ex_SlotTable table = Ex_SlotTable(Ex_ControlSlots(), EX_PICTURE_SLOT_COUNT)
                                        .Set(0, &Ex_Picture::Release)
                                        .Set(1, &Ex_Picture::Clone)
                                        .Set(EX_SLOT_HANDLER, &Ex_Picture::HandleMessage)
                                        .Set(Ex_ClassSlot(41), &Ex_Picture::Create)
                                        .Set(Ex_ClassSlot(42), &Ex_Picture::CreateFromIcon)
                                        .Set(Ex_ClassSlot(43), &Ex_Picture::SetAnimate)
                                        .Set(Ex_ClassSlot(44), &Ex_Picture::SetImage)
                                        .Set(Ex_ClassSlot(45), &Ex_Picture::SetBackColor)
                                        .Set(Ex_ClassSlot(46), &Ex_Picture::Paint);
  return table;
}

void Ex_NewPicture(Ex_PictureFields*& variable) {
  variable = Ex_NewObject<Ex_PictureFields>(Ex_PictureSlots());
  // -1 stands for no transition. Any other value, 0 included, would make the handler ignore the
  // frame timer.
  variable->pendingEffect = -1;
}

namespace Ex_Picture {

// The box's own blocks go first, because the base's release comes last and the object must not be
// used after it. The cleared pointers keep a later clean-up from freeing delays or grid twice.
uint32_t __stdcall Release(ControlHandle control) {
  Ex_PictureFields* p = PictureOf(control);
  if (!p) return 0;
  Ex_FreeBytes(p->bytes);
  FreeIntArray(p->delays);
  Ex_Free(p->nineGrid);
  p->nineGrid = nullptr;
  return Ex_Control::Release(control);
}

// Bytes, delays and grid are duplicated so that each object owns its blocks; with shared ones,
// releasing either box would leave the other with freed memory.
uint32_t __stdcall Clone(ControlHandle control) {
  auto* copy =
      static_cast<Ex_PictureFields*>(Ex_CloneControlObject(control, sizeof(Ex_PictureFields)));
  if (!copy) return 0;
  const Ex_PictureFields* p = PictureOf(control);
  copy->bytes = Ex_CopyBytes(p->bytes);
  if (p->delays) {
    copy->delays = NewIntArray(p->delays->count);
    std::memcpy(copy->delays->values, p->delays->values, sizeof(int32_t) * p->delays->count);
  }
  if (p->nineGrid) {
    copy->nineGrid = static_cast<RECT*>(Ex_Alloc(sizeof(RECT)));
    *copy->nineGrid = *p->nineGrid;
  }
  return reinterpret_cast<uintptr_t>(copy);
}

// Returns EX_UNHANDLED for every message, so what is done here adds to the handling elsewhere and
// does not replace it.
uint32_t __stdcall HandleMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                                 uint32_t) {
  Ex_PictureFields* p = PictureOf(control);
  if (!p) return EX_UNHANDLED;
  switch (message) {
    case WM_PAINT:
    case EXM_SHOW:
      Paint(control);
      break;
    case EXM_FOCUSGAINED:
    case EXM_FOCUSLOST:
      // The focus cue comes and goes with the focus. An animated picture
      // shows it at its next frame: an extra paint would step the frames.
      if (p->frameCount < 2) Paint(control);
      break;
    case WM_TIMER:
      // A full paint finishes a running transition at once, so a frame tick during one would cut
      // it short. The timer repeats, so the frames go on with the first tick after the end
      // message.
      if (wParam != control || p->pendingEffect != -1) break;
      // This is where playing stops after SetAnimate turned it off: Paint still arms the timer
      // once, and the next tick removes it.
      if (p->animate == 0 || p->frameCount == 0) {
        KillFrameTimer(control);
      } else {
        Paint(control);
      }
      break;
    case WM_DESTROY:
      // The frame timer always dies with the control, animated or not.
      KillFrameTimer(control);
      p->frame = p->frameCount = p->animate = p->timerInterval = p->zeroDelayFix = 0;
      DisposeImage(p);
      FreeIntArray(p->delays);
      Ex_FreeBytes(p->bytes);
      break;
    case EXM_ANIMATIONEND:
      // With 0 frames later repaints show at once instead of replaying the effect. It also makes
      // the transition timer compose the finished look once more, except for a crossfade.
      Ex_Control::SetAnimFrames(control, Ex_Given(0), EX_NONE);
      p->pendingEffect = -1;
      break;
    default:
      break;
  }
  return EX_UNHANDLED;
}

// A box that already exists returns its handle and ignores the arguments. The bytes and the grid
// rectangle are copied, so the caller keeps its own.
uint32_t __stdcall Create(ControlHandle control, uintptr_t parent, int32_t x, int32_t y,
                          int32_t width, int32_t height, ByteArray bytes, uint32_t animate,
                          ARGB backColor, uint32_t zeroDelayFix, Ex_Opt drawMode,
                          const RECT* nineGrid, uint32_t borderStyle, Ex_Opt visible) {
  Ex_PictureFields* p = PictureOf(control);
  if (!p) return 0;
  if (p->base.self == control) return control;
  // Must be set before the picture is loaded, since loading applies it to the delays.
  p->zeroDelayFix = zeroDelayFix;
  LoadPicture(p, bytes);
  p->animate = animate;
  p->borderStyle = borderStyle;
  p->drawMode = drawMode.Or(EX_PICTURE_STRETCH);
  p->backColor = backColor;
  if (!p->delays && p->image) SetSingleDelay(p);
  Ex_Free(p->nineGrid);
  p->nineGrid = static_cast<RECT*>(Ex_Alloc(sizeof(RECT)));
  if (nineGrid) *p->nineGrid = *nineGrid;
  p->pendingEffect = -1;
  return FinishCreate(control, parent, x, y, width, height, visible);
}

// The icon is only read and stays the caller's. If it gives no bitmap, the frame count is 0 and
// the box is still created, showing just its background and border.
uint32_t __stdcall CreateFromIcon(ControlHandle control, uintptr_t parent, int32_t x, int32_t y,
                                  int32_t width, int32_t height, HICON icon, ARGB backColor,
                                  Ex_Opt drawMode, uint32_t borderStyle, Ex_Opt visible) {
  Ex_PictureFields* p = PictureOf(control);
  if (!p) return 0;
  if (p->base.self == control) return control;
  Ex_FreeBytes(p->bytes);
  DisposeImage(p);
  p->image = Ex_BitmapFromIcon(icon);
  p->frameCount = p->image ? 1 : 0;
  p->frame = p->frameCount ? 1 : 0;
  p->animate = 0;
  p->borderStyle = borderStyle;
  p->drawMode = drawMode.Or(EX_PICTURE_STRETCH);
  p->backColor = backColor;
  SetSingleDelay(p);
  p->zeroDelayFix = 0;
  Ex_Free(p->nineGrid);
  p->nineGrid = static_cast<RECT*>(Ex_Alloc(sizeof(RECT)));
  p->pendingEffect = -1;
  return FinishCreate(control, parent, x, y, width, height, visible);
}

uint32_t __stdcall SetAnimate(ControlHandle control, Ex_Opt animate) {
  Ex_PictureFields* p = PictureOf(control);
  if (!p) return 0;
  if (animate.given) {
    // The work runs on the window's thread, where painting and the frame timer use the same
    // fields. The lambda holds the arguments by reference, so it has to finish before this
    // function returns.
    Ex_RunOnWindowThread(control, [&]() -> uint32_t {
      Ex_PictureFields* q = PictureOf(control);
      // Switching either way goes back to the first frame; an empty box keeps frame 0 here. The
      // redraw that follows arms the timer if there is more than one frame.
      if (q->frameCount > 0) q->frame = 1;
      q->animate = animate.value;
      // the frame timer, if any, dies at its next tick
      Ex_Control::Redraw(control);
      return 0;
    });
  }
  return PictureOf(control)->animate;
}

// Without bytes this only reads. The result is a separate copy of the bytes now held, so after a
// replacement it holds the new picture and not the old one.
ByteArray __stdcall SetImage(ControlHandle control, Ex_Opt bytes, Ex_Opt effect, Ex_Opt frames,
                             Ex_Opt interval, Ex_Opt repaint) {
  if (!PictureOf(control)) return nullptr;
  if (bytes.given) {
    // The window's thread paints the picture: replace and dispose it there.
    Ex_RunOnWindowThread(control, [&]() -> uint32_t {
      Ex_PictureFields* p = PictureOf(control);
      const int32_t chosen = effect.given ? static_cast<int32_t>(effect.value) : -1;
      // Set before the redraw, so that frame ticks are already held off when the transition
      // begins.
      p->pendingEffect = chosen;
      Ex_Control::SetAnimEffect(control, Ex_Given(chosen));
      LoadPicture(p, bytes.OrPtr<Ex_ByteBlock>(nullptr));
      if (p->frameCount < 2) KillFrameTimer(control);  // a still picture needs no frame timer
      const bool paint = repaint.Or(1) != 0;
      if (paint) {
        if (chosen != -1) {
          // The defaults give 5 steps of 60 ms, about 300 ms in all. This must come before the
          // redraw, because the paint looks at the frame count and interval to decide whether to
          // run a transition.
          Ex_Control::SetAnimFrames(control, Ex_Given(frames.Or(5)), Ex_Given(interval.Or(60)));
        }
        Ex_Control::Redraw(control);
      }
      // No transition started (none asked for, not repainted, hidden, redraw
      // off, disabled: a disabled box does not paint): nothing will end it, a
      // pending one would stop the frames, and the box would be composed as
      // the first, transparent frame of a crossfade once enabled.
      p = PictureOf(control);
      const bool started = paint && !p->base.disabled && Ex_TransitionStarted(control);
      if (p->pendingEffect != -1 && !started) {
        p->pendingEffect = -1;
        Ex_Control::SetAnimFrames(control, Ex_Given(0), EX_NONE);
      }
      return 0;
    });
  }
  return Ex_CopyBytes(PictureOf(control)->bytes);
}

uint32_t __stdcall SetBackColor(ControlHandle control, Ex_Opt color) {
  Ex_PictureFields* p = PictureOf(control);
  if (!p) return 0;
  if (color.given) {
    p->backColor = color.value;
    Ex_Control::Redraw(control);
  }
  return PictureOf(control)->backColor;
}

// Draws the whole box as one full paint and then moves on by one frame, so each call advances an
// animated picture, whatever caused the paint.
uint32_t __stdcall Paint(ControlHandle control) {
  Ex_PictureFields* p = PictureOf(control);
  if (!p) return 0;
  if (p->base.disabled) {
    p->frame += 1;  // a disabled picture box keeps the bitmap it has
    return 0;
  }
  // Wraps a frame past the end back to 1 and holds a picture that is not playing on its first
  // frame. Frame 0 is left as it is.
  if (p->frame != 0 && (p->animate == 0 || p->frame > p->frameCount)) p->frame = 1;
  Ex_PaintContext context = {};
  // Without a host nothing is drawn and the frame does not advance.
  if (!Ex_BeginControlPaint(control, &context, nullptr, 1)) return 0;
  GpGraphics* g = context.graphics;
  const Ex_RectF c = context.clip;
  // Colour 0 means no fill: the bitmap was cleared to transparent, so the window shows through
  // around the picture.
  if (p->backColor) Ex_FillRect(g, &c, p->backColor);
  if (p->image) {
    // GDI+ counts frames from 0, so in an animated picture frame 3 selects index 2.
    Ex_SelectImageFrame(p->image, p->frameCount > 1 ? p->frame - 1 : p->frame);
    // Nine-grid drawing needs a rectangle with an area. With an empty one the mode falls through
    // to the last branch, like any unknown mode.
    const bool grid =
        p->drawMode == EX_PICTURE_NINEGRID && p->nineGrid && !IsRectEmpty(p->nineGrid);
    if (p->drawMode == EX_PICTURE_STRETCH) {
      Ex_DrawImageRect(g, p->image, &c);
    } else if (p->drawMode == EX_PICTURE_CENTRE) {
      Ex_DrawImageInRect(g, p->image, &c, 0, 1, 0);
    } else if (grid) {
      // The rectangle's edges become a position and a size: 10, 10, 30, 25 turns into x 10, y 10,
      // width 20, height 15.
      const Ex_RectF centre = {static_cast<float>(p->nineGrid->left),
                               static_cast<float>(p->nineGrid->top),
                               static_cast<float>(p->nineGrid->right - p->nineGrid->left),
                               static_cast<float>(p->nineGrid->bottom - p->nineGrid->top)};
      Ex_DrawImageGrid(g, p->image, &c, &centre, EX_NONE);
    } else {
      Ex_DrawImageInRect(g, p->image, &c, 0, 0, 0);
    }
  }
  if (p->borderStyle) Ex_DrawBorder(g, &c, p->borderStyle);
  // Drawn after the border, so that the cue lies on top of it.
  if (Ex_IsFocusCue(control)) Ex_DrawBorder(g, &c, EX_BORDER_FOCUS);
  const uint32_t result = Ex_EndControlPaint(control, &context);

  // Frame stepping: each frame stays up for its own delay.
  p = PictureOf(control);
  // Ending the paint sends messages whose handlers may destroy the control; the frame and timer
  // must not be touched then.
  if (!p || p->base.self != control) return result;
  const uint32_t shown = p->frame;
  p->frame += 1;
  if (p->frameCount >= 2) {
    // The old timer is replaced because each frame has its own delay. With 3 frames and delays 5,
    // 10 and 20, showing frame 3 moves frame to 4, which wraps to 1, and the timer is set to 20 *
    // 10 = 200 ms.
    KillFrameTimer(control);
    if (p->frame > p->frameCount || p->animate == 0) p->frame = 1;
    p->timerInterval = static_cast<uint32_t>(DelayOf(p, shown)) * 10;
    Ex_StartTimer(p->base.window, control, p->timerInterval);
  } else {
    KillFrameTimer(control);
  }
  return result;
}

}  // namespace Ex_Picture

// ---------------------------------------------------------------------------

uint32_t Ex_GetImageFrameCount(GpImage* image) {
  if (!image) return 0;
  UINT count = 0;
  // A failure gives 0, which LoadPicture turns into 1 if there is an image.
  if (GdipImageGetFrameCount(image, &kFrameDimensionTime, &count) != Gdiplus::Ok) return 0;
  return count;
}

uint32_t Ex_GetImageFrameDelays(GpImage* image, Ex_IntArray*& delays) {
  // Freed first, so that a return of 0 leaves the caller with a null array and no outdated delays.
  FreeIntArray(delays);
  if (!image) return 0;
  UINT size = 0;
  if (GdipGetPropertyItemSize(image, kPropertyFrameDelay, &size) != Gdiplus::Ok || size == 0) {
    return 0;
  }
  auto* item = static_cast<Gdiplus::PropertyItem*>(Ex_Alloc(size));
  uint32_t result = 0;
  // Only 32-bit integers are accepted, at least one of them; other types would be misread by the
  // copy below.
  if (GdipGetPropertyItem(image, kPropertyFrameDelay, size, item) == Gdiplus::Ok &&
      item->length >= 4 && item->value &&
      (item->type == PropertyTagTypeLong || item->type == PropertyTagTypeSLONG)) {
    // The length is in bytes: 12 bytes hold 3 delays.
    const uint32_t count = item->length / 4;
    delays = NewIntArray(count);
    std::memcpy(delays->values, item->value, count * 4);
    result = 1;
  }
  // The value pointer belongs to this block, so it may be freed only after the delays have been
  // copied out.
  Ex_Free(item);
  return result;
}

// The index counts from 0. The chosen frame stays active in the image until another is selected,
// so drawing must follow the selection.
uint32_t Ex_SelectImageFrame(GpImage* image, uint32_t index) {
  if (!image) return 0;
  return GdipImageSelectActiveFrame(image, &kFrameDimensionTime, index) == Gdiplus::Ok ? 1 : 0;
}

// Returns the same handle if the bitmap already is a DIB section, otherwise a new one that the
// caller must delete. The caller has to compare the two handles to know which it got; null means
// failure.
HBITMAP Ex_DibFromBitmap(HBITMAP bitmap) {
  BITMAP info = {};
  if (!bitmap || GetObjectW(bitmap, sizeof info, &info) == 0) return nullptr;
  if (info.bmBits) return bitmap;
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = info.bmWidth;
  bmi.bmiHeader.biHeight = -info.bmHeight;  // top-down rows
  bmi.bmiHeader.biPlanes = 1;
  // Fewer than 24 bits would need a colour table, so 1, 4, 8 and 16 bits are raised to 24. A
  // 32-bit bitmap stays at 32, which keeps room for its alpha.
  bmi.bmiHeader.biBitCount = info.bmBitsPixel < 24 ? 24 : info.bmBitsPixel;
  bmi.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  // GDI converts the pixels to the new format while copying. The screen DC serves only as a
  // reference and is released afterwards.
  if (dib) GetDIBits(screen, bitmap, 0, info.bmHeight, bits, &bmi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return dib;
}

// One pixel with a nonzero alpha is enough, and the scan stops there. A 32-bit bitmap with alpha 0
// throughout counts as having none, since used as it is it would be invisible.
uint32_t Ex_BitmapHasAlpha(HBITMAP dib) {
  DIBSECTION section = {};
  if (!dib || GetObjectW(dib, sizeof section, &section) != sizeof section) return 0;
  if (section.dsBm.bmBitsPixel != 32 || !section.dsBm.bmBits) return 0;
  GdiFlush();
  const int32_t rows = section.dsBm.bmHeight < 0 ? -section.dsBm.bmHeight : section.dsBm.bmHeight;
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* row =
        static_cast<const uint8_t*>(section.dsBm.bmBits) + y * section.dsBm.bmWidthBytes;
    for (int32_t x = 0; x < section.dsBm.bmWidth; ++x) {
      // The bytes are stored as blue, green, red, alpha, so alpha ends up on top of the
      // little-endian word: 0x80FF0000 >> 24 is 0x80.
      if (Ex_ReadDibWord(row + x * 4) >> 24 != 0) return 1;  // the alpha byte
    }
  }
  return 0;
}

uint32_t Ex_ReadDibWord(const void* address) {
  if (!address) return 0;
  uint32_t word;
  // Copying the bytes avoids any demand on the alignment or type of the address.
  std::memcpy(&word, address, sizeof word);
  return word;
}

// Returns a bitmap that the caller owns, or null. An icon without a colour bitmap, as monochrome
// ones are, gives null.
GpBitmap* Ex_BitmapFromIcon(HICON icon) {
  ICONINFO info = {};
  if (!icon || !GetIconInfo(icon, &info)) return nullptr;
  // The icon's own bitmaps go when this returns; the DIB copy too, declared
  // after them so that it goes first, and only when it is a copy.
  Ex_GdiOwned<HBITMAP> mask(info.hbmMask);
  Ex_GdiOwned<HBITMAP> color(info.hbmColor);
  HBITMAP dib = Ex_DibFromBitmap(info.hbmColor);
  // Owning the handle only when it differs keeps the colour bitmap from being deleted twice.
  Ex_GdiOwned<HBITMAP> dibCopy(dib != info.hbmColor ? dib : nullptr);
  DIBSECTION section = {};
  if (!dib || GetObjectW(dib, sizeof section, &section) != sizeof section) return nullptr;
  const int32_t width = section.dsBm.bmWidth;
  const int32_t height = section.dsBm.bmHeight < 0 ? -section.dsBm.bmHeight : section.dsBm.bmHeight;
  // The temporary bitmap may read the DIB's bits: it goes before the DIB.
  Ex_GdipOwned<GpBitmap> temporary;
  if (Ex_BitmapHasAlpha(dib)) {
    // Over the icon's own bits: its per-pixel alpha stays.
    auto* scan0 = static_cast<BYTE*>(section.dsBm.bmBits);
    INT stride = section.dsBm.bmWidthBytes;
    // GDI+ wants the address of the top row, which is stored last here, and a negative stride to
    // walk back. For 32 x 32 pixels with a stride of 128 the start moves by 31 * 128 = 3968 bytes
    // and the stride becomes -128.
    if (section.dsBmih.biHeight > 0) {  // bottom-up rows
      scan0 += static_cast<size_t>(height - 1) * stride;
      stride = -stride;
    }
    GdipCreateBitmapFromScan0(width, height, stride, PixelFormat32bppARGB, scan0, temporary.Out());
  } else {
    GdipCreateBitmapFromHICON(icon, temporary.Out());  // the mask gives the transparency
  }
  GpBitmap* result = nullptr;
  // The result gets memory of its own, as null bits and stride 0 request. The temporary one may
  // borrow the DIB's bits, which are gone after the return.
  if (temporary && GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr,
                                             &result) == Gdiplus::Ok) {
    Ex_GdipOwned<GpGraphics> g;
    if (GdipGetImageGraphicsContext(result, g.Out()) == Gdiplus::Ok) {
      GdipSetInterpolationMode(g.Get(), Gdiplus::InterpolationModeHighQualityBilinear);
      // Source and target have the same size in pixels, so the image is copied without scaling,
      // whatever resolution the bitmaps carry.
      GdipDrawImageRectRectI(g.Get(), temporary.Get(), 0, 0, width, height, 0, 0, width, height,
                             Gdiplus::UnitPixel, nullptr, nullptr, nullptr);
    }
  }
  return result;
}
