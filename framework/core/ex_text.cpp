// Text measuring helpers, the string-format wrapper, icon-and-text placement
// and background darkness.
#include "ex_text.h"

#include "ex_draw.h"
#include "ex_host_fields.h"
#include "ex_util.h"
#include "ex_scope.h"

// ---------------------------------------------------------------------------
// Ex_StringFormat

const Ex_SlotTable& Ex_StringFormat::Slots() {
  // Built on the first call and shared by all wrappers. Each Set names its slot, so the numbers in
  // the SLOT_ enum, not the order of these lines, decide where a method lands; a new method needs
  // its enum entry before SLOT_COUNT.
  static const Ex_SlotTable table = Ex_SlotTable(SLOT_COUNT)
                                        .Set(EX_SLOT_RELEASE, &Release)
                                        .Set(EX_SLOT_CLONE, &Clone)
                                        .Set(SLOT_DELETE, &Delete)
                                        .Set(SLOT_CREATE, &Create)
                                        .Set(SLOT_SETALIGN, &SetAlign)
                                        .Set(SLOT_SETTRIMMING, &SetTrimming)
                                        .Set(SLOT_SETHOTKEYPREFIX, &SetHotkeyPrefix)
                                        .Set(SLOT_SETFLAGS, &SetFlags)
                                        .Set(SLOT_GETHANDLE, &GetHandle);
  return table;
}

Ex_StringFormatFields* Ex_StringFormat::New() {
  return Ex_NewObject<Ex_StringFormatFields>(Slots());
}

uint32_t __stdcall Ex_StringFormat::Release(ControlHandle self) {
  // Gives up the format only; the memory of the wrapper object is not freed here.
  DeleteIfOwned(self);
  return 0;
}

uint32_t __stdcall Ex_StringFormat::Clone(ControlHandle self) {
  auto* o = Ex_ObjectOf<Ex_StringFormatFields>(self);
  if (!o) return 0;
  // The field-by-field copy includes the slot table pointer, which makes the raw memory a working
  // object. The clone's format stays usable only as long as the original has not deleted it.
  auto* copy = static_cast<Ex_StringFormatFields*>(Ex_Alloc(sizeof(Ex_StringFormatFields)));
  *copy = *o;
  // The copy shares the handle; only the original deletes it, so that
  // releasing both does not delete the format twice.
  copy->owned = 0;
  return reinterpret_cast<uintptr_t>(copy);
}

uint32_t __stdcall Ex_StringFormat::Delete(ControlHandle self) {
  auto* o = Ex_ObjectOf<Ex_StringFormatFields>(self);
  // Ownership is not looked at here, so calling this on a clone deletes the format the original
  // still holds. DeleteIfOwned is the variant that respects the flag.
  if (o && o->format) {
    GdipDeleteStringFormat(o->format);
    // Forget the handle: a later Release or Create would delete it again.
    o->format = nullptr;
  }
  return 0;
}

void Ex_StringFormat::DeleteIfOwned(ControlHandle self) {
  auto* o = Ex_ObjectOf<Ex_StringFormatFields>(self);
  if (o && o->owned) Delete(self);
}

uint32_t __stdcall Ex_StringFormat::Create(ControlHandle self, uint32_t flags, uint32_t language,
                                           Ex_Opt owned) {
  auto* o = Ex_ObjectOf<Ex_StringFormatFields>(self);
  if (!o) return 0;
  o->owned = owned.Or(1);
  if (o->owned) Delete(self);
  GpStringFormat* format = nullptr;
  if (GdipCreateStringFormat(static_cast<INT>(flags), static_cast<LANGID>(language), &format) !=
      Gdiplus::Ok) {
    // After a failed creation the wrapper holds no format: GetHandle gives 0 and Delete has
    // nothing to do.
    o->format = nullptr;
    return 0;
  }
  o->format = format;
  return 1;
}

uint32_t __stdcall Ex_StringFormat::SetAlign(ControlHandle self, Ex_Opt align) {
  auto* o = Ex_ObjectOf<Ex_StringFormatFields>(self);
  // A self that yields no object gives 0, which is also a valid alignment (near), so the result
  // alone does not tell the two apart.
  return o ? Ex_SetFormatAlign(o->format, align) : 0;
}

uint32_t __stdcall Ex_StringFormat::SetTrimming(ControlHandle self, Ex_Opt trimming) {
  auto* o = Ex_ObjectOf<Ex_StringFormatFields>(self);
  return o ? Ex_SetFormatTrimming(o->format, trimming) : 0;
}

uint32_t __stdcall Ex_StringFormat::SetHotkeyPrefix(ControlHandle self, Ex_Opt mode) {
  auto* o = Ex_ObjectOf<Ex_StringFormatFields>(self);
  return o ? Ex_SetFormatHotkeyPrefix(o->format, mode) : 0;
}

uint32_t __stdcall Ex_StringFormat::SetFlags(ControlHandle self, Ex_Opt flags) {
  auto* o = Ex_ObjectOf<Ex_StringFormatFields>(self);
  return o ? Ex_SetFormatFlags(o->format, flags) : 0;
}

uint32_t __stdcall Ex_StringFormat::GetHandle(ControlHandle self) {
  auto* o = Ex_ObjectOf<Ex_StringFormatFields>(self);
  return o ? reinterpret_cast<uintptr_t>(o->format) : 0;
}

// ---------------------------------------------------------------------------
// Measuring and font properties

BOOL Ex_MeasureString(GpGraphics* graphics, ByteArray text, GpFont* font, GpStringFormat* format,
                      const Ex_RectF* layout, Ex_RectF* out) {
  // Both rectangles are required and are checked before GDI+ sees them; out is then left
  // untouched.
  if (!layout || !out) return FALSE;
  // Length -1 makes GDI+ read up to the terminator. The two null arguments decline the counts of
  // fitted characters and lines.
  return GdipMeasureString(graphics, Ex_WideChars(text), -1, font, Ex_GpRect(layout), format,
                           Ex_GpRect(out), nullptr, nullptr) == Gdiplus::Ok;
}

float Ex_GetFontHeight(GpGraphics* graphics, GpFont* font) {
  // Zero is the answer when GDI+ cannot supply the height; size and style below work the same way.
  float height = 0;
  GdipGetFontHeight(font, graphics, &height);
  return height;
}

float Ex_GetFontSize(GpFont* font) {
  // The size comes in the unit the font was created with, which is pixels for fonts from
  // Ex_CreateFont.
  float size = 0;
  GdipGetFontSize(font, &size);
  return size;
}

int32_t Ex_GetFontStyle(GpFont* font) {
  // A bit set: 1 bold, 2 italic, 4 underline, 8 strikeout, so 3 means bold italic.
  INT style = 0;
  GdipGetFontStyle(font, &style);
  return style;
}

namespace {
// The string-format accessors: given = set and return the value, not given =
// return the current setting unchanged.
template <class T>
uint32_t SetOrGetFormat(GpStringFormat* format, Ex_Opt value,
                        GpStatus(WINAPI* set)(GpStringFormat*, T),
                        GpStatus(WINAPI* get)(const GpStringFormat*, T*)) {
  // The value returned is the one asked for, not one read back from the format.
  if (value.given) {
    set(format, static_cast<T>(value.value));
    return value.value;
  }
  // Starts at zero so that a getter that fails without writing gives 0. The template lets the enum
  // and the integer properties share this code, T being deduced from the GDI+ functions passed in.
  T current = static_cast<T>(0);
  get(format, &current);
  return static_cast<uint32_t>(current);
}
}  // namespace

uint32_t Ex_SetFormatAlign(GpStringFormat* format, Ex_Opt align) {
  return SetOrGetFormat(format, align, GdipSetStringFormatAlign, GdipGetStringFormatAlign);
}

uint32_t Ex_SetFormatTrimming(GpStringFormat* format, Ex_Opt trimming) {
  return SetOrGetFormat(format, trimming, GdipSetStringFormatTrimming, GdipGetStringFormatTrimming);
}

uint32_t Ex_SetFormatFlags(GpStringFormat* format, Ex_Opt flags) {
  return SetOrGetFormat(format, flags, GdipSetStringFormatFlags, GdipGetStringFormatFlags);
}

uint32_t Ex_SetFormatHotkeyPrefix(GpStringFormat* format, Ex_Opt mode) {
  return SetOrGetFormat(format, mode, GdipSetStringFormatHotkeyPrefix,
                        GdipGetStringFormatHotkeyPrefix);
}

void Ex_SetClipPath(GpGraphics* graphics, GpPath* path, int32_t combineMode) {
  // The number is taken as a GDI+ combine mode unchecked: 0 replaces the current clip, 1
  // intersects with it.
  GdipSetClipPath(graphics, path, static_cast<Gdiplus::CombineMode>(combineMode));
}

void Ex_FillRoundRect(GpGraphics* graphics, const Ex_RectF* rect, float cornerSize, ARGB color) {
  Ex_GdipOwned<GpPath> path(
      Ex_CreateRoundRectPath(rect, static_cast<int32_t>(cornerSize), Gdiplus::FillModeAlternate));
  if (path) Ex_FillPath(graphics, path.Get(), color);
}

int32_t Ex_GetWideLength(const char* text) {
  if (!text) return 0;
  // With length -1 the count includes the terminator, so "ab" gives 3 units and the function
  // returns 2. A failed conversion gives 0 and must not become -1.
  const int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  return units > 0 ? units - 1 : 0;
}

BOOL Ex_MeasureCharRanges(GpGraphics* graphics, ByteArray text, GpFont* font,
                          GpStringFormat* format, int32_t first, int32_t count,
                          const Ex_RectF* layout, Ex_RectF* out, GpRegion** region,
                          BOOL keepRegion) {
  if (region) *region = nullptr;
  if (!layout || !out || !format) return FALSE;
  const Gdiplus::CharacterRange range(first, count);
  if (GdipSetStringFormatMeasurableCharacterRanges(format, 1, &range) != Gdiplus::Ok) {
    return FALSE;
  }
  Ex_GdipOwned<GpRegion> measured;
  if (GdipCreateRegion(measured.Out()) != Gdiplus::Ok) return FALSE;
  GpRegion* regions = measured.Get();
  bool ok = GdipMeasureCharacterRanges(graphics, Ex_WideChars(text), -1, font, *Ex_GpRect(layout),
                                       format, 1, &regions) == Gdiplus::Ok &&
            GdipGetRegionBounds(measured.Get(), graphics, Ex_GpRect(out)) == Gdiplus::Ok;
  if (keepRegion && region) *region = measured.Release();
  return ok;
}

// ---------------------------------------------------------------------------
// Layout and background

namespace {
Ex_RectF Truncated(double x, double y, double width, double height) {
  // Casting drops the fraction towards zero, so 10.9 becomes 10 and -3.7 becomes -3. Whole
  // coordinates keep icons and text on pixel boundaries.
  return Ex_RectF{static_cast<float>(static_cast<int32_t>(x)),
                  static_cast<float>(static_cast<int32_t>(y)),
                  static_cast<float>(static_cast<int32_t>(width)),
                  static_cast<float>(static_cast<int32_t>(height))};
}
}  // namespace

void Ex_LayoutIconText(GpImage* image, int32_t placement, const Ex_RectF* container,
                       const Ex_RectF* textSize, int32_t offsetX, int32_t offsetY, int32_t gap,
                       Ex_RectF* textOut, Ex_RectF* iconOut) {
  if (!container || !textSize || placement < 0 || placement > 6) return;
  const double rx = container->x, ry = container->y, rw = container->width, rh = container->height;
  const double iw = Ex_GetImageWidth(image), ih = Ex_GetImageHeight(image);
  const double tw = textSize->width, th = textSize->height;
  const double ox = offsetX, oy = offsetY, g = gap;
  const double iconMiddleY = oy + ry + (rh - ih) / 2;
  const double textMiddleY = oy + ry + (rh - th) / 2;
  Ex_RectF icon = {}, text = {};
  switch (placement) {
    case 0:
      icon = Truncated(ox + rx + (rw - (iw + g + tw)) / 2, iconMiddleY, iw, ih);
      text = Truncated(icon.x + iw + g, textMiddleY, tw + 2, th + 2);
      break;
    case 1:
      text = Truncated(ox + rx + (rw - (iw + g + tw)) / 2, textMiddleY, tw + 2, th + 2);
      icon = Truncated(text.x + tw + g, iconMiddleY, iw, ih);
      break;
    case 2:
      icon = Truncated(ox + rx + (rw - iw) / 2, oy + ry + (rh - ih - g - th) / 2, iw, ih);
      text = Truncated(ox + rx + (rw - tw) / 2, icon.y + ih + g, tw + 2, th + 2);
      break;
    case 3:
      icon = Truncated(ox + rx + (rw - iw) / 2, iconMiddleY, iw, ih);
      text = Truncated(ox + rx + (rw - tw) / 2, textMiddleY, tw + 2, th + 2);
      break;
    case 4:
      icon = Truncated(ox + rx, iconMiddleY, iw, ih);
      text = Truncated(icon.x + iw + g, textMiddleY, rw - iw - g - ox, th + 2);
      break;
    case 5:
      text = Truncated(ox + rx, textMiddleY, rw - iw - g - ox, th + 2);
      icon = Truncated(text.x + text.width + g, iconMiddleY, iw, ih);
      break;
    case 6:
      icon = Truncated(ox + rx + (rw - iw) / 2, oy + ry, iw, ih);
      text = Truncated(ox + rx + (rw - tw) / 2, icon.y + ih + g, tw + 5, th + 2);
      break;
  }
  if (textOut) *textOut = text;
  if (iconOut) *iconOut = icon;
}

BOOL Ex_IsBackgroundDark(HWND window, const Ex_RectF* bounds) {
  const ControlHandle host = Ex_GetWindowHost(window);
  if (host == 0) return FALSE;
  auto* picture = reinterpret_cast<GpBitmap*>(
      static_cast<uintptr_t>(Ex_GetField(host, EX_HOST_FIELD_BACKIMAGE)));
  if (picture && bounds) {
    const int32_t width = static_cast<int32_t>(Ex_GetImageWidth(picture));
    const int32_t height = static_cast<int32_t>(Ex_GetImageHeight(picture));
    static const double kSamples[3] = {0.2, 0.5, 0.8};
    int dark = 0;
    for (double fy : kSamples) {
      for (double fx : kSamples) {
        const int32_t x = static_cast<int32_t>(bounds->x + bounds->width * fx);
        const int32_t y = static_cast<int32_t>(bounds->y + bounds->height * fy);
        // A point off the picture has no pixel to judge (a failed read would
        // otherwise count as black).
        if (x < 0 || y < 0 || x >= width || y >= height) continue;
        if (Ex_IsDarkColor(Ex_GetPixel(picture, x, y))) ++dark;
      }
    }
    return dark > 4;
  }
  return Ex_IsDarkColor(Ex_ArgbFromColor(Ex_GetField(host, EX_HOST_FIELD_BACKCOLOR), EX_NONE));
}
