// The list view: rows and columns, selection, layout, the cached images and
// their painting, the scroll bars, the pointer and the wheel.
#include "ex_list.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "ex_builtin_pictures.h"
#include "ex_compose.h"
#include "ex_control_text.h"
#include "ex_draw.h"
#include "ex_host_blocks.h"
#include "ex_host_fields.h"
#include "ex_imagelist.h"
#include "ex_paint.h"
#include "ex_picture.h"
#include "ex_scope.h"
#include "ex_text.h"
#include "ex_util.h"

namespace {

// The check picture is a strip of square cells, 17 pixels on a side. The offsets below are the
// left edges of the two cells used: 0 is the first cell and 34 is the third (2 * 17), so a change
// of the cell size has to move them too.
constexpr int32_t kCheckSize = 17;     // one cell of the check picture
constexpr float kCheckUncheckedX = 0;  // its cells: unchecked, checked
constexpr float kCheckCheckedX = 34;
// RecomputeContentWidth adds this only when the columns are wider than the view; narrower content
// takes the view's width instead.
constexpr int32_t kColumnAllowance = 12;  // added to wide content
constexpr int32_t kDefaultColumnWidth = 50;
constexpr int32_t kBarThickness = 10;

// Resolves a handle to the list's fields. Code that calls an event handler resolves the handle
// again afterwards and tests it for null, because a pointer fetched before the handler ran may no
// longer hold.
Ex_ListFields* ListOf(ControlHandle control) { return Ex_ObjectOf<Ex_ListFields>(control); }
// A bar's handle is the address of the field that holds the bar's pointer, not that pointer. It is
// therefore non-null even while the field is empty, so code that needs a bar has to test l->hbar
// or l->vbar, not the handle.
ControlHandle HBar(Ex_ListFields* l) { return reinterpret_cast<ControlHandle>(&l->hbar); }
ControlHandle VBar(Ex_ListFields* l) { return reinterpret_cast<ControlHandle>(&l->vbar); }
ARGB Black(uint32_t alpha) { return Ex_ArgbFromColor(0, Ex_Given(alpha)); }
ARGB White(uint32_t alpha) { return Ex_ArgbFromColor(0xFFFFFF, Ex_Given(alpha)); }
int32_t Trunc(double v) { return static_cast<int32_t>(v); }
// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. Trunc above drops the fraction instead,
// so the two are not interchangeable in layout code.
int32_t RoundNearest(double v) { return static_cast<int32_t>(std::lround(v)); }

// ---------------------------------------------------------------------------
// Counted arrays

uint32_t CountOf(const Ex_ListArray* a) { return a ? a->count : 0; }

// Inserts at a 0-based index and moves the later items up by one. The array is taken by reference
// because growing it may move it, so a copy of the old pointer must not be used afterwards. A null
// array is a valid empty one and gets its first block here.
void InsertAt(Ex_ListArray*& a, uint32_t index, uintptr_t value) {
  const uint32_t count = CountOf(a);
  // Room starts at 8 items and doubles when full, so the ninth insertion makes it 16. The struct's
  // own size already covers one item, hence the capacity - 1 in the byte count.
  if (!a || a->capacity == count) {
    const uint32_t capacity = count < 8 ? 8 : count * 2;
    a = static_cast<Ex_ListArray*>(
        Ex_Realloc(a, sizeof(Ex_ListArray) + (capacity - 1) * sizeof(uintptr_t)));
    a->capacity = capacity;
  }
  // An index past the end appends, which also keeps the length in the memmove below from wrapping
  // around.
  if (index > count) index = count;
  std::memmove(&a->items[index + 1], &a->items[index], (count - index) * sizeof(uintptr_t));
  a->items[index] = value;
  a->count = count + 1;
}

// Closes the gap left by one item: with 5 items and index 1, three items move down. What the item
// points to is not freed, so callers with record pointers free the record first. A null array or
// an index past the end changes nothing.
void RemoveAt(Ex_ListArray* a, uint32_t index) {
  if (!a || index >= a->count) return;
  std::memmove(&a->items[index], &a->items[index + 1], (a->count - index - 1) * sizeof(uintptr_t));
  --a->count;
}

// Returns a 0-based index, or -1 when the value is absent or the array is null. For the selection
// the values are 1-based row numbers, so the result is a place in the selection and not a row.
int32_t IndexOf(const Ex_ListArray* a, uintptr_t value) {
  for (uint32_t i = 0; i < CountOf(a); ++i) {
    if (a->items[i] == value) return static_cast<int32_t>(i);
  }
  return -1;
}

// Copies the block with its spare capacity, so the copy can grow like the source. Items are copied
// as raw values: for rows and columns they still point at the source's records until Clone puts
// new ones in their place.
Ex_ListArray* CopyArray(const Ex_ListArray* a) {
  if (!a) return nullptr;
  const size_t size = sizeof(Ex_ListArray) + (a->capacity - 1) * sizeof(uintptr_t);
  auto* copy = static_cast<Ex_ListArray*>(Ex_Alloc(size));
  std::memcpy(copy, a, size);
  return copy;
}

// ---------------------------------------------------------------------------
// Records

uint32_t RowCount(const Ex_ListFields* l) { return CountOf(l->rows); }
uint32_t ColumnCount(const Ex_ListFields* l) { return CountOf(l->columns); }
// Rows and columns are numbered from 1 towards the outside and stored from 0. Row 0 means "no row"
// in currentRow and hoverRow, and it fails this test, so RowAt returns null for it and callers can
// pass those fields without a check of their own.
bool ValidRow(const Ex_ListFields* l, int32_t row) {
  return row >= 1 && static_cast<uint32_t>(row) <= RowCount(l);
}
bool ValidColumn(const Ex_ListFields* l, int32_t column) {
  return column >= 1 && static_cast<uint32_t>(column) <= ColumnCount(l);
}
Ex_ListRow* RowAt(const Ex_ListFields* l, int32_t row) {
  return ValidRow(l, row) ? reinterpret_cast<Ex_ListRow*>(l->rows->items[row - 1]) : nullptr;
}
Ex_ListColumn* ColumnAt(const Ex_ListFields* l, int32_t column) {
  return ValidColumn(l, column) ? reinterpret_cast<Ex_ListColumn*>(l->columns->items[column - 1])
                                : nullptr;
}

// The column count must be the one the row's arrays hold at this moment, since it decides how many
// texts are freed. A null row is ignored, and a row without a text array skips the loop.
void FreeRow(Ex_ListRow* r, uint32_t columns) {
  if (!r) return;
  for (uint32_t i = 0; r->texts && i < columns; ++i) Ex_FreeText(r->texts[i]);
  Ex_Free(r->texts);
  Ex_Free(r->images);
  Ex_Free(r->checkAt);
  Ex_Free(r);
}

void FreeColumn(Ex_ListColumn* c) {
  if (!c) return;
  Ex_FreeText(c->text);
  Ex_Free(c);
}

// Rows go before columns, and the column count is read first, because freeing a row needs it. The
// three pointers end as null, so a second call finds nothing to free; that happens when Release
// follows Destroyed.
void FreeRecords(Ex_ListFields* l) {
  const uint32_t columns = ColumnCount(l);
  for (uint32_t i = 0; i < RowCount(l); ++i) {
    FreeRow(reinterpret_cast<Ex_ListRow*>(l->rows->items[i]), columns);
  }
  for (uint32_t i = 0; i < columns; ++i) {
    FreeColumn(reinterpret_cast<Ex_ListColumn*>(l->columns->items[i]));
  }
  Ex_Free(l->rows);
  Ex_Free(l->columns);
  Ex_Free(l->selection);
  l->rows = l->columns = l->selection = nullptr;
}

// The rectangle lives on the heap and belongs to whoever receives it; Release frees the four kept
// in the fields.
Ex_RectF* NewRect(const Ex_RectF& r) {
  auto* rect = static_cast<Ex_RectF*>(Ex_Alloc(sizeof(Ex_RectF)));
  *rect = r;
  return rect;
}

// ---------------------------------------------------------------------------
// Geometry

bool RowVisible(const Ex_ListFields* l, int32_t row) {
  // The test for row >= 1 matters after DeleteAllRows, which sets both ends of the visible range
  // to 0: without it row 0 would count as visible. The upper end is not limited by the row count,
  // so a number past the last row can pass.
  return row >= l->firstVisible && row <= l->lastVisible && row >= 1;
}

// Tiles that fit a width: at least one, so that a narrow list still lays out.
int32_t TilesFitting(float width, int32_t tileWidth) {
  if (tileWidth <= 0) return 1;
  // The quotient is rounded to the nearest whole number, not down: a width of 270 with tiles of
  // 100 gives 2.7 and so 3 tiles.
  const int32_t tiles = RoundNearest(width / tileWidth);
  return tiles < 1 ? 1 : tiles;
}

// Gives a row's rectangle in the coordinates of the rows image. Vertical scrolling is already
// included through offsetY, while horizontal scrolling is not; painting adds offsetX when it
// places the image. With a row height of 20 and offsetY at -30, row 3 starts at 2 * 20 - 30 = 10.
Ex_RectF RowRect(const Ex_ListFields* l, int32_t row) {
  if (l->mode == EX_LIST_ICONS) {
    const int32_t perLine = l->tilesPerLine < 1 ? 1 : l->tilesPerLine;
    // Tiles fill a line from left to right. With 3 per line, row 5 has index 4, which is 4 % 3 = 1
    // across and 4 / 3 = 1 down: the second tile of the second line.
    const int32_t i = row - 1;
    return {static_cast<float>(i % perLine * l->tileWidth),
            static_cast<float>(i / perLine * l->rowHeight + l->offsetY),
            static_cast<float>(l->tileWidth), static_cast<float>(l->rowHeight)};
  }
  const float width =
      l->mode == EX_LIST_REPORT ? static_cast<float>(l->contentWidth) : l->viewport->width;
  return {0, static_cast<float>((row - 1) * l->rowHeight + l->offsetY), width,
          static_cast<float>(l->rowHeight)};
}

// Works out how wide the rows and the header are drawn. In a report view 300 wide, columns adding
// up to 320 give 320 + 12 = 332, while columns adding up to 280 give 300, so the images still fill
// the view. The rectangles must exist, which is why InsertColumn, DeleteColumn and SetColumnWidth
// test the viewport before calling.
void RecomputeContentWidth(Ex_ListFields* l) {
  if (l->mode != EX_LIST_REPORT) {
    l->contentWidth = Trunc(l->viewport->width);
    return;
  }
  // The sum is kept in 64 bits so that adding up large column widths does not overflow on the way.
  int64_t sum = 0;
  for (uint32_t i = 1; i <= ColumnCount(l); ++i) sum += ColumnAt(l, i)->width;
  l->contentWidth = sum - l->view->width > EX_EPSILON ? static_cast<int32_t>(sum) + kColumnAllowance
                                                      : Trunc(l->view->width);
}

void RecomputeContentHeight(Ex_ListFields* l) {
  const int64_t rows = RowCount(l);
  if (l->mode == EX_LIST_ICONS) {
    const int64_t perLine = TilesFitting(l->inner->width, l->tileWidth);
    // Rounds up to whole lines: 7 rows with 3 per line give (7 + 2) / 3 = 3 lines, the last one
    // partly filled. No rows give a height of 0.
    l->contentHeight = static_cast<int32_t>((rows + perLine - 1) / perLine * l->rowHeight);
  } else {
    l->contentHeight = static_cast<int32_t>(rows * l->rowHeight);
  }
}

// Returns the most negative value offsetY should take. Offsets run from this up to 0, while the
// scroll bar holds the same distance as a positive number. Content of 500 in a viewport of 200
// gives -300; content that fits gives 0.
int32_t LowestOffset(const Ex_ListFields* l) {
  const int32_t range = Trunc(l->contentHeight - l->viewport->height);
  return range > 0 ? -range : 0;
}

// The rows image no longer shows the rows as they are: the next paint of the
// visible rows draws them all.
void RowsOutOfStep(Ex_ListFields* l) { l->flags &= ~EX_LISTF_ROWS_IN_STEP; }

// ---------------------------------------------------------------------------
// Images

GpBitmap* NewBitmap(float width, float height) {
  // GDI+ refuses a bitmap without width or height, so both are raised to at least 1. A collapsed
  // control still gets an image, and later code has one to draw on.
  const int32_t w = Trunc(width) < 1 ? 1 : Trunc(width);
  const int32_t h = Trunc(height) < 1 ? 1 : Trunc(height);
  GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromScan0(w, h, 0, PixelFormat32bppARGB, nullptr, &bitmap) != Gdiplus::Ok) {
    return nullptr;
  }
  return bitmap;
}

// Setting the pointer to null makes a repeated call harmless and makes BuildRows and BuildHeader
// see that there is no image to reuse.
void DisposeBitmap(GpBitmap*& bitmap) {
  if (bitmap) GdipDisposeImage(bitmap);
  bitmap = nullptr;
}

// A Graphics on an image, anti-aliased shapes and text.
GpGraphics* GraphicsOn(GpBitmap* bitmap) {
  // Returns null both for a missing bitmap and for a failed call, so callers need a single test
  // after wrapping the result. The Graphics belongs to the caller.
  GpGraphics* g = nullptr;
  if (!bitmap || GdipGetImageGraphicsContext(bitmap, &g) != Gdiplus::Ok) return nullptr;
  GdipSetSmoothingMode(g, Gdiplus::SmoothingModeAntiAlias);
  GdipSetTextRenderingHint(g, Gdiplus::TextRenderingHintAntiAliasGridFit);
  return g;
}

void DrawAt(GpGraphics* g, GpBitmap* image, float x, float y) {
  if (!image) return;
  // The size in pixels is passed explicitly. Drawing by position alone would let GDI+ scale the
  // image by its resolution and misplace the rows.
  GdipDrawImageRectI(g, image, Trunc(x), Trunc(y), static_cast<INT>(Ex_GetImageWidth(image)),
                     static_cast<INT>(Ex_GetImageHeight(image)));
}

// Moves the image's pixels down by `delta` rows (up when negative).
bool ShiftImage(GpBitmap* image, int32_t delta) {
  const int32_t w = static_cast<int32_t>(Ex_GetImageWidth(image));
  const int32_t h = static_cast<int32_t>(Ex_GetImageHeight(image));
  const int32_t rows = delta > 0 ? delta : -delta;
  // A shift by the full height or more leaves no pixel worth keeping. The false result makes
  // BuildRows keep its full band and draw the visible rows again.
  if (rows >= h) return false;
  Gdiplus::Rect all(0, 0, w, h);
  Gdiplus::BitmapData data = {};
  // Both read and write are requested: the locked buffer has to hold the present pixels, and the
  // moved ones have to reach the bitmap on unlocking.
  if (GdipBitmapLockBits(image, &all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite,
                         PixelFormat32bppARGB, &data) != Gdiplus::Ok) {
    return false;
  }
  auto* bytes = static_cast<uint8_t*>(data.Scan0);
  const size_t stride = static_cast<size_t>(data.Stride < 0 ? -data.Stride : data.Stride);
  // Number of bytes that survive the move: an image 100 high shifted by 30 keeps 70 rows. The
  // strip that is uncovered still holds old pixels, so the caller must draw it again.
  const size_t kept = (h - rows) * stride;
  if (delta > 0) {
    // Source and target overlap whenever the shift is less than half the height, which is why this
    // has to be memmove.
    std::memmove(bytes + rows * stride, bytes, kept);
  } else {
    std::memmove(bytes, bytes + rows * stride, kept);
  }
  GdipBitmapUnlockBits(image, &data);
  return true;
}

// The part of an image that falls on `area` when the image's top-left corner
// lies at `origin` (whole pixels), drawn alone: a row repaint need not pass
// the whole image through GDI+.
void DrawPart(GpGraphics* g, GpBitmap* image, const Ex_RectF& area, float originX, float originY,
              bool copy) {
  if (!image) return;
  // The area is widened to whole pixels: x = 10.4 with a width of 5.2 covers 10 to 16, so 6 pixels
  // are copied. Source and target get the same size, which avoids scaling, and the source corner
  // is the target corner minus the image's origin.
  const INT x = Trunc(area.x), y = Trunc(area.y);
  const INT w = Trunc(std::ceil(area.x + area.width)) - x;
  const INT h = Trunc(std::ceil(area.y + area.height)) - y;
  // Copy mode replaces what is on the target, including its alpha, where blending would let old
  // pixels show through. The mode is set back below, because the caller goes on drawing with the
  // same Graphics.
  if (copy) GdipSetCompositingMode(g, Gdiplus::CompositingModeSourceCopy);
  GdipDrawImageRectRectI(g, image, x, y, w, h, x - Trunc(originX), y - Trunc(originY), w, h,
                         Gdiplus::UnitPixel, nullptr, nullptr, nullptr);
  if (copy) GdipSetCompositingMode(g, Gdiplus::CompositingModeSourceOver);
}

// The built-in check picture, decoded at the first painted check box and kept
// for the life of the process (only window threads paint).
GpImage* CheckPicture() {
  static GpImage* picture = nullptr;
  if (!picture) {
    ByteArray bytes = Ex_NewBytes(Ex_Picture_list_check, Ex_Picture_list_check_size);
    picture = Ex_BitmapFromBytes(bytes, Ex_Given(1), nullptr, nullptr);
    Ex_FreeBytes(bytes);
  }
  return picture;
}

// The icon of an image list as a bitmap (the caller disposes it); 0 for none.
GpBitmap* IconOf(HIMAGELIST list, int32_t index) {
  // A negative index stands for "no image"; new cells and columns start with -1. ImageList_GetIcon
  // creates an icon that the caller owns, so it is destroyed once the bitmap has been made from
  // it.
  if (!list || index < 0) return nullptr;
  HICON icon = ImageList_GetIcon(list, index, ILD_TRANSPARENT);
  if (!icon) return nullptr;
  GpBitmap* bitmap = Ex_BitmapFromIcon(icon);
  DestroyIcon(icon);
  return bitmap;
}

void IconSize(HIMAGELIST list, int* cx, int* cy) {
  *cx = *cy = 0;
  if (list) Ex_GetImageListIconSize(list, cx, cy);
}

// An icon and a text in a cell. Without an icon the text fills the cell with
// the given alignment; with one, the pair is laid out by `placement` and the
// text runs from its laid-out start to the cell's right edge. Either way the
// text stays inside the cell (ellipsis at its edge).
void DrawIconText(Ex_ListFields* l, GpGraphics* g, const Ex_RectF& cell, HIMAGELIST list,
                  int32_t image, const char* text, ARGB color, uint32_t align, int32_t placement,
                  int32_t offsetX, int32_t offsetY, int32_t gap, float textShift = 0) {
  // The icon bitmap is made for this one drawing and disposed when the function ends. A missing
  // list or a negative index leaves it empty, and the cell is then drawn as text alone.
  Ex_GdipOwned<GpBitmap> icon(IconOf(list, image));
  const bool hasText = text && *text;
  if (!icon && !hasText) return;
  ByteArray wide = hasText ? Ex_TextToWide(text) : nullptr;
  Ex_RectF textRect = cell;
  if (icon) {
    Ex_RectF measured = {0, 0, 0, 0};
    if (hasText) {
      // The text is measured only when there is an icon, because the layout needs both sizes to
      // place the pair. With an icon and no text the measured size stays zero and the icon is laid
      // out alone.
      Ex_RectF layout = {0, 0, 0, 0};
      Ex_MeasureString(g, wide, l->font, l->format, &layout, &measured);
    }
    Ex_RectF iconRect = {}, laid = {};
    Ex_LayoutIconText(icon.Get(), placement, &cell, &measured, offsetX, offsetY, gap, &laid,
                      &iconRect);
    Ex_DrawImageRect(g, icon.Get(), &iconRect);
    // textShift pulls the text to the left, but not beyond the cell. With the cell at 1, the
    // laid-out text at 20 and a shift of 2, the text starts at 18 and its width is taken from
    // there to the cell's right edge.
    const float left = laid.x - textShift < cell.x ? cell.x : laid.x - textShift;
    textRect = {left, laid.y, cell.x + cell.width - left, laid.height};
    if (placement == 4) textRect.width = cell.x + cell.width - left;
    // The layout has already placed the text, so the column's alignment is dropped; applying it
    // again would move the text away from its icon.
    align = 0;
  }
  if (hasText && textRect.width > 0) {
    // The string format is shared by the header and all the cells. Its alignment is set again
    // before each drawing here, because it still holds whatever the previous cell used.
    Ex_SetFormatAlign(l->format, Ex_Given(align));
    Ex_DrawString(g, &textRect, wide, l->font, color, l->format);
  }
  Ex_FreeBytes(wide);
}

// A configured fill of 0 means "not set" and falls back to the host's back colour, at alpha 51 (20
// percent) for hover and 102 (40 percent) for selected. A row in another state returns 0, which
// DrawRow takes as no fill, so the background image shows through.
ARGB RowFill(ControlHandle control, const Ex_ListFields* l, uint32_t state) {
  const uint32_t back = Ex_GetHostBackColor(control);
  if (state == EX_ROW_HOVER)
    return l->hoverFill ? l->hoverFill : Ex_ArgbFromColor(back, Ex_Given(51));
  if (state == EX_ROW_SELECTED) {
    return l->selectedFill ? l->selectedFill : Ex_ArgbFromColor(back, Ex_Given(102));
  }
  return 0;
}

// Draws one row into the rows image (its rectangle is cleared first).
void DrawRow(ControlHandle control, Ex_ListFields* l, GpGraphics* g, int32_t row) {
  Ex_RectF r = RowRect(l, row);
  // The clip must be set before the clear: GdipGraphicsClear fills the current clip region, and
  // without the clip it would wipe the whole rows image.
  GdipSetClipRect(g, r.x, r.y, r.width, r.height, Gdiplus::CombineModeReplace);
  GdipGraphicsClear(g, 0);
  Ex_ListRow* record = RowAt(l, row);
  // A number past the last row still has its rectangle cleared. BuildRows and RepaintRows count on
  // this to remove the old picture of rows that have been deleted.
  if (!record) {
    GdipResetClip(g);
    return;
  }
  const ARGB fill = RowFill(control, l, record->state);
  // The row's own colour is the default. Hover and selected colours replace it when they are not
  // 0.
  ARGB text = record->color;
  if (record->state == EX_ROW_HOVER && l->hoverText) text = l->hoverText;
  if (record->state == EX_ROW_SELECTED && l->selectedText) text = l->selectedText;
  const Ex_ListColumn* first = ColumnAt(l, 1);

  if (l->mode != EX_LIST_REPORT) {
    Ex_RectF cell = r;
    if (l->mode == EX_LIST_ICONS) cell = {r.x + 1, r.y + 1, r.width - 2, r.height - 2};
    if (fill) Ex_FillRect(g, &cell, fill);
    const uint32_t align = first ? first->align : 0;
    if (l->mode == EX_LIST_ICONS) {
      DrawIconText(l, g, cell, l->rowImageList, record->images[0], record->texts[0], text, align, 2,
                   0, 2, l->iconGap, 2);
    } else {
      DrawIconText(l, g, cell, l->rowImageList, record->images[0], record->texts[0], text, align, 4,
                   3, 0, l->iconGap, 2);
    }
  } else {
    if (fill) Ex_FillRect(g, &r, fill);
    int iconWidth = 0, iconHeight = 0;
    // The size comes from the row image list and stays 0 by 0 without one. One level of indent is
    // one icon width, so a row with indent 2 and icons 16 wide starts 32 pixels further in, and
    // without a list an indent has no effect.
    IconSize(l->rowImageList, &iconWidth, &iconHeight);
    float x = r.x;
    for (int32_t c = 1; c <= static_cast<int32_t>(ColumnCount(l)); ++c) {
      const Ex_ListColumn* column = ColumnAt(l, c);
      const float w = static_cast<float>(column->width);
      // A column of no width is skipped completely, with no divider and no advance of x.
      if (w <= EX_EPSILON) continue;
      Ex_RectF content = {x + 1, r.y + 1, w - 3, r.height - 2};
      // The clip is narrowed to the column, so an icon or a check box wider than its column cannot
      // run into the next one.
      GdipSetClipRect(g, x, r.y, w, r.height, Gdiplus::CombineModeReplace);
      if (c == 1) {
        const float indent = static_cast<float>(record->indent * iconWidth);
        content.x += indent;
        content.width -= indent;
        if (l->checkBoxes) {
          const Ex_RectF glyph = {content.x, content.y + Trunc((content.height - kCheckSize) / 2),
                                  kCheckSize, kCheckSize};
          Ex_RectF source = {record->checked ? kCheckCheckedX : kCheckUncheckedX, 0, kCheckSize,
                             kCheckSize};
          Ex_DrawImageRectRect(g, CheckPicture(), &glyph, &source, TRUE, nullptr);
          const Ex_RectF& b = *l->base.bounds;
          // The point is created on demand, because a cloned row has none when its source had
          // none.
          if (!record->checkAt) {
            record->checkAt = static_cast<Ex_ListPoint*>(Ex_Alloc(sizeof(Ex_ListPoint)));
          }
          record->checkAt->x = RoundNearest(glyph.x + b.x + l->viewport->x);
          record->checkAt->y = RoundNearest(glyph.y + b.y + l->viewport->y);
          // The check box and one pixel of gap are taken off the left of the cell, so the icon and
          // text that follow stay clear of it.
          content.x += kCheckSize + 1;
          content.width -= kCheckSize + 1;
        }
      }
      DrawIconText(l, g, content, l->rowImageList, record->images[c - 1], record->texts[c - 1],
                   text, column->align, 0, 0, 0, 4);
      x += w;
      // The clip goes back to the whole row before the divider is drawn and before the next column
      // sets its own.
      GdipSetClipRect(g, r.x, r.y, r.width, r.height, Gdiplus::CombineModeReplace);
      if ((l->grid & EX_GRID_COLUMNS) && w >= 1) {
        Ex_DrawLine(g, Black(51), x - 1, r.y, x - 1, r.y + r.height, EX_NONE);
      }
    }
    // From here the row is as wide as its visible columns together. The grid line and the focus
    // border therefore end at the last column and not at the edge of the content.
    r.width = x - r.x;
  }
  if ((l->grid & EX_GRID_ROWS) && l->mode != EX_LIST_ICONS) {
    Ex_DrawLine(g, Black(51), r.x, r.y + r.height - 1, r.x + r.width, r.y + r.height - 1, EX_NONE);
  }
  // The focus border needs three things at once: a focus cue on the control, the current row, and
  // the selected state. Drawing it also clears focusCue on the host.
  if (Ex_IsFocusCue(control) && row == l->currentRow && record->state == EX_ROW_SELECTED) {
    Ex_DrawBorder(g, &r, EX_BORDER_FOCUS);
    if (Ex_HostFields* h = Ex_HostOf(l->base.host)) h->focusCue = 0;
  }
  // DrawRow shares one Graphics between many rows when BuildRows calls it, so the clip of the last
  // row must not stay behind.
  GdipResetClip(g);
}

// ---------------------------------------------------------------------------
// Scroll bars

void PlaceBar(ControlHandle bar, float x, float y, float w, float h) {
  Ex_Control::Move(bar, Ex_Given(Trunc(x)), Ex_Given(Trunc(y)), Ex_Given(Trunc(w)),
                   Ex_Given(Trunc(h)), Ex_Given(1));
}

// A bar that has not been created counts as hidden, so the wheel and row changes need no separate
// test for null.
bool BarShown(Ex_ScrollBarFields* bar) { return bar && bar->base.visible; }

// Shows or hides the horizontal bar for content `width` wide (report mode).
void DecideHorizontalBar(ControlHandle control, Ex_ListFields* l, float width) {
  if (!l->hbar) return;
  const ControlHandle bar = HBar(l);
  if (l->mode == EX_LIST_REPORT && width - l->view->width > EX_EPSILON) {
    // The bar takes its 10 pixels from the bottom of the viewport, while the view keeps its full
    // height. The range is what does not fit: content of 412 in a viewport 300 wide gives a
    // maximum of 412 - 300 - 2 = 110.
    l->viewport->height = l->view->height - kBarThickness;
    Ex_ScrollBar::SetMaximum(bar, Ex_Given(Trunc(width - l->viewport->width - 2)));
    Ex_Control::SetVisible(bar, Ex_Given(1));
  } else {
    l->viewport->height = l->view->height;
    Ex_Control::SetVisible(bar, Ex_Given(0));
    // Nothing to scroll to any more: the content returns to its start.
    if (l->offsetX != 0) {
      l->offsetX = 0;
      Ex_ScrollBar::SetValue(bar, Ex_Given(0));
    }
  }
  (void)control;
}

// Brings the vertical bar, the viewport's width and the horizontal bar into agreement with the
// content height. It runs after row changes and resizing, either sent directly or posted once
// through PostVerticalBarUpdate.
void UpdateVerticalBar(ControlHandle control) {
  Ex_ListFields* l = ListOf(control);
  if (!l || !l->vbar || !l->viewport) return;
  l->flags &= ~EX_LISTF_VBAR_PENDING;  // the posted update has arrived
  const ControlHandle vbar = VBar(l), hbar = HBar(l);
  const float oldWidth = l->viewport->width;
  if (l->contentHeight - l->viewport->height > EX_EPSILON) {
    const int32_t maximum = Trunc(l->contentHeight - l->viewport->height);
    if (l->vbar->maximum != maximum) Ex_ScrollBar::SetMaximum(vbar, Ex_Given(maximum));
    // A scroll made before the range was known keeps the bar in step.
    if (l->vbar->value != -l->offsetY) Ex_ScrollBar::SetValue(vbar, Ex_Given(-l->offsetY));
    if (!BarShown(l->vbar)) Ex_Control::SetVisible(vbar, Ex_Given(1));
    // Showing the bar narrows the viewport by the bar's thickness. The horizontal bar is shortened
    // with it below, so that the two do not meet in the corner.
    if (std::fabs(l->viewport->width - (l->view->width - kBarThickness)) > EX_EPSILON) {
      l->viewport->width = l->view->width - kBarThickness;
    }
    Ex_Control::SetWidth(hbar, Ex_Given(Trunc(l->viewport->width - 2)));
  } else {
    // The content fits again, so the list returns to the top. BuildRows is called without painting
    // because only the visible range is needed yet; the pixels follow below if the width has
    // changed.
    if (l->offsetY != 0) {
      l->offsetY = 0;
      Ex_List::BuildRows(control, 0, 0);
      Ex_ScrollBar::SetValue(vbar, Ex_Given(0));
    }
    if (BarShown(l->vbar)) Ex_Control::SetVisible(vbar, Ex_Given(0));
    l->viewport->width = l->view->width;
    Ex_Control::SetWidth(hbar, Ex_Given(Trunc(l->view->width - 2)));
  }
  // Only a change of the viewport's width needs new rows here. When the bar merely gets another
  // range, the caller's own repaint is enough.
  if (std::fabs(oldWidth - l->viewport->width) > EX_EPSILON) {
    // The horizontal range follows the narrower or wider viewport.
    if (BarShown(l->hbar) && l->headerImage) {
      DecideHorizontalBar(control, l, static_cast<float>(Ex_GetImageWidth(l->headerImage)));
    }
    Ex_List::BuildRows(control, 0, 1);
    Ex_List::Paint(control);
  }
}

void PostVerticalBarUpdate(ControlHandle control, Ex_ListFields* l) {
  // One pending update covers any number of row changes.
  if (l->flags & EX_LISTF_VBAR_PENDING) return;
  // The flag is set before posting and is cleared by UpdateVerticalBar. Inserting 1000 rows in a
  // loop thus leaves one message in the queue, not 1000.
  l->flags |= EX_LISTF_VBAR_PENDING;
  Ex_Control::PostControlMessage(control, EXM_LIST_UPDATEVBAR, 0, 0);
}

// ---------------------------------------------------------------------------
// Repaints and selection bookkeeping (window thread)

void Repaint(ControlHandle control, int32_t row) { Ex_List::RepaintRow(control, row); }

// Sets a row's state and redraws it when it lies in the visible range. Row 0 and numbers out of
// range are ignored, so callers may pass currentRow or hoverRow without testing them. A row out of
// view is drawn with its new state when it scrolls in.
void SetState(ControlHandle control, int32_t row, uint32_t state) {
  if (Ex_ListRow* r = RowAt(ListOf(control), row)) {
    r->state = state;
    Repaint(control, row);
  }
}

void ClearSelectionArray(ControlHandle control) {
  Ex_ListFields* l = ListOf(control);
  // Works from the end, so nothing has to be moved. The entry is removed before the row is
  // repainted, and the fields are fetched again afterwards, since painting takes place in between.
  while (CountOf(l->selection) > 0) {
    const int32_t row = static_cast<int32_t>(l->selection->items[l->selection->count - 1]);
    RemoveAt(l->selection, l->selection->count - 1);
    SetState(control, row, EX_ROW_NORMAL);
    l = ListOf(control);
  }
}

// Row numbers at or after `from` move by `delta` (insertions and deletions).
void ShiftRowNumber(int32_t& row, int32_t from, int32_t delta) {
  // Row 0 means "none" and must stay 0. Inserting at 3 turns a current row 5 into 6 (from 3, delta
  // 1); deleting row 3 turns it into 4 (from 4, delta -1).
  if (row >= from && row != 0) row += delta;
}

// Runs the call on the window's thread, where painting and input also work on these fields. The
// lambdas capture locals by reference, and functions such as GetCellText read their result right
// after this returns, so the call must have finished by then.
uint32_t OnUiThread(ControlHandle control, const std::function<uint32_t()>& call) {
  return Ex_RunOnWindowThread(control, call);
}

// The high bit of GetKeyState tells whether the key is down; the low bit is the toggle state and
// must not count.
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// ---------------------------------------------------------------------------
// Input

void Tooltip(ControlHandle control, const char* text) { Ex_Control::UpdateTooltip(control, text); }

// Follows the pointer in one of two ways. With hoverSelect the row under the pointer becomes the
// current, selected one; otherwise it gets the hover state and its cell text becomes the tooltip.
// Both act only on a change of row or cell, so moving inside a cell repaints nothing.
void PointerMoved(ControlHandle control, uint32_t lParam) {
  Ex_ListFields* l = ListOf(control);
  int32_t row = 0, column = 1;
  const bool onRow =
      Ex_List::HitTest(control, Ex_LoWord(lParam), Ex_HiWord(lParam), &row, 0, &column, 1) != 0;
  if (onRow && l->hoverSelect) {
    if (row != l->currentRow) {
      // The handler runs before the selection changes and may alter or destroy the list, so the
      // fields are fetched again before they are used.
      Ex_List::FireEvent(control, l->onSelChange, row, 0, 0);
      l = ListOf(control);
      if (!l) return;
      if (l->currentRow) SetState(control, l->currentRow, EX_ROW_NORMAL);
      SetState(control, row, EX_ROW_SELECTED);
      l->currentRow = row;
    }
    return;
  }
  if (onRow) {
    Ex_ListRow* record = RowAt(l, row);
    if (row != l->hoverRow) {
      Tooltip(control, record->texts[column - 1]);
      // A selected row keeps its state when the pointer enters or leaves it: hover is neither
      // written over it nor taken back from it.
      if (Ex_ListRow* old = RowAt(l, l->hoverRow); old && old->state != EX_ROW_SELECTED) {
        SetState(control, l->hoverRow, EX_ROW_NORMAL);
      }
      if (record->state != EX_ROW_SELECTED) SetState(control, row, EX_ROW_HOVER);
    } else if (column != l->hoverColumn) {
      Tooltip(control, record->texts[column - 1]);
    }
    l->hoverColumn = column;
    l->hoverRow = row;
    return;
  }
  Tooltip(control, "");
  if (Ex_ListRow* old = RowAt(l, l->hoverRow); old && old->state != EX_ROW_SELECTED) {
    SetState(control, l->hoverRow, EX_ROW_NORMAL);
    l->hoverRow = 0;
  } else if (!old) {
    l->hoverRow = 0;
  }
}

void Pressed(ControlHandle control, uint32_t message, uint32_t lParam) {
  Ex_ListFields* l = ListOf(control);
  const int32_t x = Ex_LoWord(lParam), y = Ex_HiWord(lParam);
  int32_t row = 0, column = 1;
  if (!Ex_List::HitTest(control, x, y, &row, 0, &column, 0)) return;
  Ex_ListRow* record = RowAt(l, row);
  // The check box is tested before anything else. A hit toggles the mark, reports it through
  // onCheck and returns, so ticking a row does not change the selection.
  if (l->checkBoxes && record->checkAt) {
    const int32_t left = record->checkAt->x + l->offsetX, top = record->checkAt->y;
    if (x >= left && x < left + kCheckSize && y >= top && y < top + kCheckSize) {
      record->checked = record->checked ? 0 : 1;
      Repaint(control, row);
      Ex_List::FireEvent(control, l->onCheck, row, record->checked, 0);
      return;
    }
  }
  Ex_List::FireEvent(control, l->onSelChange, row, 0, 0);
  l = ListOf(control);
  // The selection handler has just run and may have removed the row. The record is looked up
  // again, because the earlier pointer could refer to freed memory.
  if (!l || !(record = RowAt(l, row))) return;
  if (l->singleSelect) {
    if (row == l->hoverRow) {
      if (l->currentRow != 0 && l->currentRow != row) {
        SetState(control, l->currentRow, EX_ROW_NORMAL);
        l->currentRow = 0;
      }
      SetState(control, row, EX_ROW_SELECTED);
    }
  } else if (KeyDown(VK_CONTROL)) {
    // With Ctrl the pressed row is toggled and the others stay as they are. The row's state and
    // its entry in the selection array are changed together, since painting reads the former and
    // GetSelectedRows the latter.
    const int32_t at = IndexOf(l->selection, row);
    if (record->state == EX_ROW_SELECTED) {
      record->state = EX_ROW_NORMAL;
      if (at >= 0) RemoveAt(l->selection, at);
    } else {
      record->state = EX_ROW_SELECTED;
      if (at < 0) InsertAt(l->selection, CountOf(l->selection), row);
    }
    Repaint(control, row);
  } else if (KeyDown(VK_SHIFT)) {
    // With Shift the old selection is dropped without repainting row by row. The states are
    // written directly, the rows image is marked as outdated, and one BuildRows below draws the
    // result.
    for (uint32_t i = 0; i < CountOf(l->selection); ++i) {
      if (Ex_ListRow* r = RowAt(l, static_cast<int32_t>(l->selection->items[i]))) {
        r->state = EX_ROW_NORMAL;
      }
    }
    if (l->selection) l->selection->count = 0;
    RowsOutOfStep(l);
    // Without a current row the range starts at the first row.
    const int32_t anchor = l->currentRow ? l->currentRow : 1;
    // The range is walked from the anchor towards the pressed row, in either direction. With the
    // anchor at 5 and a press on row 2, the selection array receives 5, 4, 3, 2 in that order.
    const int32_t step = row >= anchor ? 1 : -1;
    for (int32_t r = anchor;; r += step) {
      if (Ex_ListRow* rec = RowAt(l, r)) {
        rec->state = EX_ROW_SELECTED;
        InsertAt(l->selection, CountOf(l->selection), r);
      }
      if (r == row) break;
    }
    Ex_List::BuildRows(control, 0, 1);
    Ex_List::Paint(control);
    // Returning here leaves currentRow unchanged, so a further Shift press measures its range from
    // the same anchor.
    return;
  } else {
    const bool left = message == WM_LBUTTONDOWN;
    const bool wasSelected = IndexOf(l->selection, row) >= 0;
    // A right press on a row that is already in the selection leaves the whole selection standing.
    // A left press, or a press on a row outside it, reduces the selection to that row.
    if (left || !wasSelected) {
      for (uint32_t i = CountOf(l->selection); i-- > 0;) {
        const int32_t other = static_cast<int32_t>(l->selection->items[i]);
        // The pressed row is left out so that it is not drawn as normal and then as selected
        // again.
        if (other != row) SetState(control, other, EX_ROW_NORMAL);
      }
      if (l->selection) l->selection->count = 0;
      if (l->currentRow != 0 && l->currentRow != row) {
        SetState(control, l->currentRow, EX_ROW_NORMAL);
        l->currentRow = 0;
      }
      InsertAt(l->selection, 0, row);
      if (!wasSelected) SetState(control, row, EX_ROW_SELECTED);
    }
  }
  l->currentRow = row;
}

void Released(ControlHandle control, SubroutinePtr event, uint32_t lParam) {
  // The hit result is not tested: a release outside the rows still fires the event, with row 0.
  int32_t row = 0, column = 1;
  Ex_List::HitTest(control, Ex_LoWord(lParam), Ex_HiWord(lParam), &row, 0, &column, 1);
  Ex_List::FireEvent(control, event, row, 0, 0);
}

void Wheel(ControlHandle control, uint32_t wParam) {
  Ex_ListFields* l = ListOf(control);
  if (!BarShown(l->vbar)) return;
  // One notch moves three rows in report mode and one row or line of tiles in the others.
  const int32_t step = l->mode == EX_LIST_REPORT ? 3 * l->rowHeight : l->rowHeight;
  int32_t offset = Ex_HiWord(wParam) > 0 ? l->offsetY + step : l->offsetY - step;
  const int32_t lowest = LowestOffset(l);
  // The offset is held between the lowest offset and 0. At -10 with rows of 20 in report mode, a
  // notch upwards gives -10 + 60 = 50, which becomes 0.
  if (offset < lowest) offset = lowest;
  if (offset > 0) offset = 0;
  l->offsetY = offset;
  // The bar counts downwards from 0 in positive numbers, so it receives the negated offset.
  Ex_ScrollBar::SetValue(VBar(l), Ex_Given(-offset));
  Ex_List::BuildRows(control, 0, 1);
  Ex_List::Paint(control);
}

void MouseLeft(ControlHandle control) {
  Ex_ListFields* l = ListOf(control);
  if (Ex_ListRow* r = RowAt(l, l->hoverRow); r && r->state != EX_ROW_SELECTED) {
    SetState(control, l->hoverRow, EX_ROW_NORMAL);
  }
  l->hoverRow = 0;
}

// Decides how much a change of rows has to redraw. A changed row affects itself alone; an inserted
// or deleted row also moves those after it, so everything from it to the end of the view is
// redrawn.
void RowsChanged(ControlHandle control, uint32_t kind, int32_t row) {
  if (kind == EX_ROW_CHANGED) {
    Ex_List::RepaintRow(control, row);
    return;
  }
  if (Ex_List::RepaintRows(control, row)) return;
  Ex_ListFields* l = ListOf(control);
  // A change above the view moves the visible rows although the row itself cannot be seen, so the
  // image is rebuilt. A change below the view needs no drawing here.
  if (row < l->firstVisible && BarShown(l->vbar)) {
    // Deleting rows can leave the offset beyond the end of the shorter content; it is pulled back
    // to the new limit first.
    if (kind == EX_ROW_DELETED && l->offsetY < LowestOffset(l)) l->offsetY = LowestOffset(l);
    Ex_List::BuildRows(control, 0, 1);
    Ex_List::Paint(control);
  }
}

// Runs at WM_DESTROY and gives up the images, records, font and string format. The rectangles and
// the bar objects stay until Release. The positions are zeroed so that no row number refers to a
// freed record.
void Destroyed(Ex_ListFields* l) {
  DisposeBitmap(l->backImage);
  DisposeBitmap(l->headerImage);
  DisposeBitmap(l->rowsImage);
  FreeRecords(l);
  Ex_ReleaseControlFont(l->font);
  Ex_DeleteControlFormat(l->format);
  l->firstVisible = l->lastVisible = l->hoverRow = l->currentRow = 0;
  l->offsetX = l->offsetY = 0;
  l->contentHeight = 0;
}

}  // namespace

// Two steps: the control's host handle is read from its fields, and the back colour is then read
// from that host.
uint32_t Ex_GetHostBackColor(ControlHandle control) {
  return Ex_GetField(Ex_GetField(control, EX_FIELD_NO(Ex_ControlFields, host)),
                     EX_HOST_FIELD_BACKCOLOR);
}

// The table is built once, on first use, from the common control slots. Slots 0, 1 and the message
// handler are replaced; the rest are the list's own. HookMessage, HookLayout and the two scroll
// functions are reached through the table, so a table that replaces those slots changes what the
// list calls.
const Ex_SlotTable& Ex_ListSlots() {
  static const Ex_SlotTable table =
      Ex_SlotTable(Ex_ControlSlots(), EX_LIST_SLOT_COUNT)
          .Set(0, &Ex_List::Release)
          .Set(1, &Ex_List::Clone)
          .Set(EX_SLOT_HANDLER, &Ex_List::HandleMessage)
          .Set(Ex_ListSlot(41), &Ex_List::ScrollToX)
          .Set(Ex_ListSlot(42), &Ex_List::ScrollToY)
          .Set(Ex_ListSlot(43), &Ex_List::Layout)
          .Set(Ex_ListSlot(44), &Ex_List::LayoutScrollBars)
          .Set(Ex_ListSlot(45), &Ex_List::CreateScrollBars)
          .Set(Ex_ListSlot(46), &Ex_List::BuildBackground)
          .Set(Ex_ListSlot(47), &Ex_List::BuildHeader)
          .Set(Ex_ListSlot(48), &Ex_List::BuildRows)
#ifdef EX_OLDER_FORM
          .Set(EX_LIST_SLOT_SYNCSCROLLBARS, &Ex_List::SyncScrollBarsLegacy)
#endif
          .Set(Ex_ListSlot(49), &Ex_List::Paint)
          .Set(Ex_ListSlot(50), &Ex_List::PaintRow)
          .Set(Ex_ListSlot(51), &Ex_List::RowState)
          .Set(Ex_ListSlot(52), &Ex_List::RowFromOffset)
          .Set(Ex_ListSlot(53), &Ex_List::GetRowRect)
          .Set(Ex_ListSlot(54), &Ex_List::HitTest)
          .Set(Ex_ListSlot(55), &Ex_List::KeyHook)
          .Set(Ex_ListSlot(56), &Ex_List::HookMessage)
          .Set(Ex_ListSlot(57), &Ex_List::HookLayout)
          .Set(Ex_ListSlot(58), &Ex_List::Create)
          .Set(Ex_ListSlot(62), &Ex_List::SetImageLists)
          .Set(Ex_ListSlot(63), &Ex_List::ReleaseFont)
          .Set(Ex_ListSlot(64), &Ex_List::InsertColumn)
          .Set(Ex_ListSlot(65), &Ex_List::DeleteColumn)
          .Set(Ex_ListSlot(66), &Ex_List::GetColumnText)
          .Set(Ex_ListSlot(67), &Ex_List::SetColumnText)
          .Set(Ex_ListSlot(68), &Ex_List::GetColumnWidth)
          .Set(Ex_ListSlot(69), &Ex_List::SetColumnWidth)
          .Set(Ex_ListSlot(70), &Ex_List::GetColumnImage)
          .Set(Ex_ListSlot(71), &Ex_List::SetColumnImage)
          .Set(Ex_ListSlot(72), &Ex_List::GetColumnCount)
          .Set(Ex_ListSlot(73), &Ex_List::MakeRowBuffer)
          .Set(Ex_ListSlot(74), &Ex_List::GetRowCount)
          .Set(Ex_ListSlot(75), &Ex_List::InsertRow)
          .Set(Ex_ListSlot(76), &Ex_List::DeleteRow)
          .Set(Ex_ListSlot(77), &Ex_List::DeleteAllRows)
          .Set(Ex_ListSlot(78), &Ex_List::SetCellText)
          .Set(Ex_ListSlot(79), &Ex_List::GetCellText)
          .Set(Ex_ListSlot(80), &Ex_List::SetRowData)
          .Set(Ex_ListSlot(81), &Ex_List::GetRowData)
          .Set(Ex_ListSlot(82), &Ex_List::SetRowTextColor)
          .Set(Ex_ListSlot(83), &Ex_List::SetSelectedIndex)
          .Set(Ex_ListSlot(84), &Ex_List::FindRowByText)
          .Set(Ex_ListSlot(85), &Ex_List::FindRowByData)
          .Set(Ex_ListSlot(86), &Ex_List::EnsureRowVisible)
          .Set(Ex_ListSlot(87), &Ex_List::SetCellImage)
          .Set(Ex_ListSlot(88), &Ex_List::GetCellImage)
          .Set(Ex_ListSlot(89), &Ex_List::SetSingleSelect)
          .Set(Ex_ListSlot(90), &Ex_List::SelectRow)
          .Set(Ex_ListSlot(91), &Ex_List::GetSelectedRows)
          .Set(Ex_ListSlot(92), &Ex_List::UnselectRow)
          .Set(Ex_ListSlot(93), &Ex_List::GetSelectedCount)
          .Set(Ex_ListSlot(94), &Ex_List::IsRowSelected)
          .Set(Ex_ListSlot(95), &Ex_List::SetHoverSelect)
          .Set(Ex_ListSlot(96), &Ex_List::GetRowChecked)
          .Set(Ex_ListSlot(97), &Ex_List::SetRowChecked)
          .Set(Ex_ListSlot(98), &Ex_List::SetClickEvent)
          .Set(Ex_ListSlot(99), &Ex_List::SetRightClickEvent)
          .Set(Ex_ListSlot(100), &Ex_List::SetSelChangeEvent)
          .Set(Ex_ListSlot(101), &Ex_List::SetCheckEvent)
          .Set(Ex_ListSlot(102), &Ex_List::FireEvent)
          .Set(Ex_ListSlot(103), &Ex_List::RepaintRows)
          .Set(Ex_ListSlot(104), &Ex_List::RepaintRow)
          .Set(Ex_ListSlot(105), &Ex_List::IsValidCell)
          .Set(Ex_ListSlot(106), &Ex_List::FindInSelection);
  return table;
}

void Ex_NewList(Ex_ListFields*& variable) {
  variable = Ex_NewObject<Ex_ListFields>(Ex_ListSlots());
}

namespace Ex_List {

// The records, rectangles and bars are given up while the fields can still be read, so the common
// Release has to come last.
uint32_t __stdcall Release(ControlHandle control) {
  Ex_ListFields* l = ListOf(control);
  if (!l) return 0;
  FreeRecords(l);
  for (Ex_RectF** rect : {&l->inner, &l->view, &l->viewport, &l->header}) {
    Ex_Free(*rect);
    *rect = nullptr;
  }
  if (l->hbar) Ex_DeleteObject(HBar(l));
  if (l->vbar) Ex_DeleteObject(VBar(l));
  return Ex_Control::Release(control);
}

// The base copy starts with the same pointer values as the source. Records, selection, rectangles
// and bars are therefore replaced by copies of their own; otherwise two lists would free the same
// memory.
uint32_t __stdcall Clone(ControlHandle control) {
  auto* copy = static_cast<Ex_ListFields*>(Ex_CloneControlObject(control, sizeof(Ex_ListFields)));
  if (!copy) return 0;
  const Ex_ListFields* l = ListOf(control);
  const uint32_t columns = ColumnCount(l);
  copy->columns = CopyArray(l->columns);
  for (uint32_t i = 0; i < columns; ++i) {
    auto* c = static_cast<Ex_ListColumn*>(Ex_Alloc(sizeof(Ex_ListColumn)));
    *c = *reinterpret_cast<Ex_ListColumn*>(l->columns->items[i]);
    // The struct copy above still shares the source's text pointer, so the text is duplicated
    // before the column is stored.
    c->text = Ex_NewText(c->text);
    copy->columns->items[i] = reinterpret_cast<uintptr_t>(c);
  }
  copy->rows = CopyArray(l->rows);
  for (uint32_t i = 0; i < RowCount(l); ++i) {
    const auto* from = reinterpret_cast<Ex_ListRow*>(l->rows->items[i]);
    auto* r = static_cast<Ex_ListRow*>(Ex_Alloc(sizeof(Ex_ListRow)));
    *r = *from;
    // The extra byte keeps the request above zero for a row in a list without columns.
    r->texts = static_cast<char**>(Ex_Alloc(columns * sizeof(char*) + 1));
    r->images = static_cast<int32_t*>(Ex_Alloc(columns * sizeof(int32_t) + 1));
    for (uint32_t c = 0; c < columns; ++c) {
      // Cells without a text stay null, which the rest of the code treats as empty.
      r->texts[c] = from->texts[c] ? Ex_NewText(from->texts[c]) : nullptr;
      r->images[c] = from->images[c];
    }
    r->checkAt = nullptr;
    if (from->checkAt) {
      r->checkAt = static_cast<Ex_ListPoint*>(Ex_Alloc(sizeof(Ex_ListPoint)));
      *r->checkAt = *from->checkAt;
    }
    copy->rows->items[i] = reinterpret_cast<uintptr_t>(r);
  }
  copy->selection = CopyArray(l->selection);
  copy->inner = l->inner ? NewRect(*l->inner) : nullptr;
  copy->view = l->view ? NewRect(*l->view) : nullptr;
  copy->viewport = l->viewport ? NewRect(*l->viewport) : nullptr;
  copy->header = l->header ? NewRect(*l->header) : nullptr;
  // The bars are controls themselves, so they are cloned through their own slot and not copied as
  // memory.
  copy->hbar = l->hbar ? reinterpret_cast<Ex_ScrollBarFields*>(
                             Ex_CallSlot(HBar(const_cast<Ex_ListFields*>(l)), EX_SLOT_CLONE))
                       : nullptr;
  copy->vbar = l->vbar ? reinterpret_cast<Ex_ScrollBarFields*>(
                             Ex_CallSlot(VBar(const_cast<Ex_ListFields*>(l)), EX_SLOT_CLONE))
                       : nullptr;
  return reinterpret_cast<uintptr_t>(copy);
}

uint32_t __stdcall HandleMessage(ControlHandle control, uint32_t message, uint32_t wParam,
                                 uint32_t lParam) {
  Ex_ListFields* l = ListOf(control);
  if (!l) return EX_UNHANDLED;
  // The hook sees the message first. A result other than EX_UNHANDLED ends the handling here, so
  // an override can suppress the list's own reaction.
  const uint32_t hooked = Ex_CallSlot(control, EX_LIST_SLOT_HOOKMESSAGE, message, wParam, lParam);
  if (hooked != EX_UNHANDLED) return hooked;
  switch (message) {
    case WM_CREATE:
      // The order matters. Layout sets the rectangles and the row height that the images are built
      // from, and the bars must exist before BuildHeader, because that call decides whether the
      // horizontal one is shown.
      Layout(control);
      CreateScrollBars(control);
      BuildBackground(control);
      BuildHeader(control, 0);
      BuildRows(control, 1, 1);
      LayoutScrollBars(control);
      break;
    case WM_DESTROY:
      Destroyed(l);
      break;
    case WM_PAINT:
      BuildRows(control, 0, 1);
      Paint(control);
      break;
    case WM_MOUSEMOVE:
      PointerMoved(control, lParam);
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      Pressed(control, message, lParam);
      break;
    case WM_LBUTTONUP:
      Released(control, l->onClick, lParam);
      break;
    case WM_RBUTTONUP:
      Released(control, l->onRightClick, lParam);
      break;
    case EXM_MOUSELEAVE:
      MouseLeft(control);
      break;
    case EXM_FOCUSGAINED:
    case EXM_FOCUSLOST:
      PaintRow(control, l->currentRow, 1);
      break;
    case WM_MOUSEWHEEL:
      Wheel(control, wParam);
      break;
    case WM_KEYDOWN:
      KeyHook(control, wParam, lParam);
      break;
    case EXM_RESIZED:
      Layout(control);
      // Layout has just set new rectangles and reset the viewport to the full view. The content
      // width is therefore worked out again before the images are made, and the bar update at the
      // end takes the vertical bar's space off once more.
      RecomputeContentWidth(l);
      BuildBackground(control);
      BuildHeader(control, 1);
      BuildRows(control, 1, 1);
      LayoutScrollBars(control);
      Ex_Control::SendControlMessage(control, EXM_LIST_UPDATEVBAR, 0, 0);
      break;
    case EXM_OPACITYCHANGED: {
      const uint32_t opacity = Ex_GetOpacity(control);
      Ex_Control::SetOpacity(HBar(l), Ex_Given(opacity), EX_NONE);
      Ex_Control::SetOpacity(VBar(l), Ex_Given(opacity), EX_NONE);
      break;
    }
    case EXM_REFRESH:
      // In single selection only the current row is redrawn; with several rows selected the
      // visible rows are brought up to date and the control is painted whole.
      if (l->singleSelect) {
        PaintRow(control, l->currentRow, 1);
      } else {
        BuildRows(control, 0, 1);
        Paint(control);
      }
      break;
    case EXM_LIST_ROWCHANGED:
      RowsChanged(control, wParam, static_cast<int32_t>(lParam));
      break;
    case EXM_LIST_RESET:
      Ex_ScrollBar::SetValue(HBar(l), Ex_Given(0));
      Ex_Control::SendControlMessage(control, EXM_LIST_UPDATEVBAR, 0, 0);
      BuildRows(control, 0, 1);
      Paint(control);
      break;
    case EXM_LIST_SCROLLTO:
      // The list scrolls first and the bar is set to the same value afterwards. The fields are
      // fetched again for the bar because painting has taken place in between.
      ScrollToY(control, static_cast<int32_t>(lParam));
      Ex_ScrollBar::SetValue(VBar(ListOf(control)), Ex_Given(static_cast<int32_t>(lParam)));
      break;
    case EXM_LIST_UPDATEVBAR:
      UpdateVerticalBar(control);
      break;
    case EXM_LIST_RELAYOUT:
      // Forced: a changed header text or icon keeps the image's width.
      BuildHeader(control, 1);
      // An lParam of 1 means the columns have changed and the rows image may need another width.
      // With 0 only the header differs, so the rows image is kept.
      if (lParam == 1) BuildRows(control, 1, 1);
      Paint(control);
      break;
    default:
      break;
  }
  return EX_UNHANDLED;
}

// The rows and header images hold the full content width, so horizontal scrolling only changes
// where they are placed and needs a paint, not new rows.
uint32_t __stdcall ScrollToX(ControlHandle control, int32_t value) {
  Ex_ListFields* l = ListOf(control);
  if (!l) return 0;
  l->offsetX = -value;
  return Paint(control);
}

// The rows image is only as high as the view, so vertical scrolling has to update its rows before
// painting. The bar's positive value becomes a negative offset.
uint32_t __stdcall ScrollToY(ControlHandle control, int32_t value) {
  Ex_ListFields* l = ListOf(control);
  if (!l) return 0;
  l->offsetY = -value;
  BuildRows(control, 0, 1);
  return Paint(control);
}

// Splits the control into the inner area (2 pixels in from each edge), the header, the view below
// it, and the viewport, which is the view less the space of the bars. It also sets the row and
// tile sizes. Create must have allocated the four rectangles, since they are written through their
// pointers.
uint32_t __stdcall Layout(ControlHandle control) {
  Ex_ListFields* l = ListOf(control);
  if (!l || !l->base.bounds) return 0;
  const float w = l->base.bounds->width, h = l->base.bounds->height;
  *l->inner = {2, 2, w - 4, h - 4};
  *l->header = *l->view = *l->viewport = *l->inner;
  const int32_t t = Trunc(Ex_GetFontHeight(l->base.graphics, l->font) + 3);
  int headerWidth = 0, headerHeight = 0;
  IconSize(l->headerImageList, &headerWidth, &headerHeight);
  // The header takes the taller of text line and icon plus 6: a line of 18 and icons of 16 give
  // 24. A hidden header has height 0, and the view then fills the inner area.
  const float hh =
      l->headerHidden ? 0.0f : static_cast<float>((t > headerHeight ? t : headerHeight) + 6);
  l->header->height = hh;
  l->view->y += hh;
  l->view->height -= hh;
  *l->viewport = *l->view;
  int cx = 0, cy = 0;
  IconSize(l->rowImageList, &cx, &cy);
  if (l->mode == EX_LIST_ICONS) {
    // A tile holds the icon with a text line and 8 pixels of space: a line of 18 and icons of 32
    // give 58 high and 78 wide.
    l->rowHeight = t + cy + 8;
    l->tileWidth = l->rowHeight + 20;
    l->tilesPerLine = TilesFitting(l->viewport->width, l->tileWidth);
  } else {
    // Icons decide the height only when they are at least as tall as the text line. With a line of
    // 18, icons of 32 give 38, while icons of 16 give 18 + 3 = 21.
    l->rowHeight = cy != 0 && cy >= t ? cy + 6 : t + 3;
  }
  // The hook runs last and receives the live rectangles after the viewport and the row sizes have
  // been derived from them.
  Ex_CallSlot(control, EX_LIST_SLOT_HOOKLAYOUT, l->inner, l->header, l->view);
  return 1;
}

uint32_t __stdcall LayoutScrollBars(ControlHandle control) {
  Ex_ListFields* l = ListOf(control);
  if (!l || !l->hbar || !l->vbar || !l->base.bounds) return 0;
  const Ex_RectF& b = *l->base.bounds;
  const Ex_RectF v = *l->view;
  float width = v.width - 2;
  // The horizontal bar gives up the vertical bar's thickness when the content is higher than the
  // view, so they do not overlap in the corner. Positions add the control's bounds, because the
  // bars are placed next to the list and not in its own coordinates.
  if (l->contentHeight - v.height > EX_EPSILON) width -= kBarThickness;
  PlaceBar(HBar(l), b.x + v.x + 1, b.y + v.y + v.height - kBarThickness, width, kBarThickness);
  PlaceBar(VBar(l), b.x + v.x + v.width - kBarThickness, b.y + v.y + 1, kBarThickness,
           v.height - 2);
  return 1;
}

uint32_t __stdcall CreateScrollBars(ControlHandle control) {
  Ex_ListFields* l = ListOf(control);
  if (!l || !l->base.bounds) return 0;
  // A bar object that exists already is kept, as in a cloned list, which brings its own bars.
  if (!l->hbar) Ex_NewScrollBar(l->hbar);
  if (!l->vbar) Ex_NewScrollBar(l->vbar);
  // Position and size are provisional: both bars start hidden in the corner, and LayoutScrollBars
  // places them later.
  const Ex_Bounds corner = {Trunc(l->base.bounds->x), Trunc(l->base.bounds->y), kBarThickness,
                            kBarThickness};
  Ex_CreateScrollBar(HBar(l), control, corner,
                     {.orientation = EX_SCROLL_HORIZONTAL, .visible = 0u});
  Ex_CreateScrollBar(VBar(l), control, corner, {.orientation = EX_SCROLL_VERTICAL, .visible = 0u});
  Ex_ScrollBar::SetLineStep(HBar(l), Ex_Given(5));
  // The handlers are read from the list's slot table, so a replaced ScrollToX or ScrollToY slot is
  // the one the bar calls.
  Ex_ScrollBar::SetChangeEvent(HBar(l), Ex_GetSlot(control, EX_LIST_SLOT_SCROLLTOX));
  Ex_ScrollBar::SetChangeEvent(VBar(l), Ex_GetSlot(control, EX_LIST_SLOT_SCROLLTOY));
  l->firstVisible = l->lastVisible = 1;
  return 1;
}

uint32_t __stdcall BuildBackground(ControlHandle control) {
  Ex_ListFields* l = ListOf(control);
  if (!l || !l->base.bounds) return 0;
  DisposeBitmap(l->backImage);
  l->backImage = NewBitmap(l->base.bounds->width, l->base.bounds->height);
  Ex_GdipOwned<GpGraphics> g(GraphicsOn(l->backImage));
  if (!g) return 0;
  GdipGraphicsClear(g.Get(), l->backColor);
  if (l->border != 0) {
    const Ex_RectF all = Ex_ControlClientRect(control);
    Ex_DrawBorder(g.Get(), &all, l->border);
    // A border value above EX_BORDER_FOCUS also gets a translucent white line one pixel further
    // in.
    if (l->border > EX_BORDER_FOCUS) {
      const Ex_RectF inside = {1, 1, all.width - 2, all.height - 2};
      Ex_DrawBorder(g.Get(), &inside, White(51));
    }
  }
  return 1;
}

// Builds the header image and decides on the horizontal bar. Without force, an image of the right
// width is reused, so callers that change a text, an icon or a column must pass 1.
uint32_t __stdcall BuildHeader(ControlHandle control, uint32_t force) {
  Ex_ListFields* l = ListOf(control);
  if (!l || !l->header) return 0;
  // The image covers at least the header's own width, so the gradient reaches the right edge even
  // when the columns are narrow.
  const float width =
      l->header->width > l->contentWidth ? l->header->width : static_cast<float>(l->contentWidth);
  const float hh = l->header->height;
  if (l->headerHidden || hh < 1) {
    // No header picture to build (GDI+ makes no 0-high bitmap): the bar
    // follows the content width.
    DisposeBitmap(l->headerImage);
    DecideHorizontalBar(control, l, width);
    return 1;
  }
  if (!force && l->headerImage &&
      std::fabs(static_cast<float>(Ex_GetImageWidth(l->headerImage)) - width) <= EX_EPSILON) {
    return 1;
  }
  DisposeBitmap(l->headerImage);
  l->headerImage = NewBitmap(width, hh);
  // The bar is decided before drawing starts, so it is correct even if no Graphics can be made for
  // the image.
  DecideHorizontalBar(control, l, width);
  Ex_GdipOwned<GpGraphics> g(GraphicsOn(l->headerImage));
  if (!g) return 0;
  GdipGraphicsClear(g.Get(), 0);
  const Ex_RectF all = {0, 0, width, hh};
  Ex_FillGradientRect(g.Get(), &all, White(204), White(153), Ex_Given(1));
  const ARGB textColor = l->headerText ? l->headerText : Black(210);
  float x = 0;
  for (uint32_t c = 1; c <= ColumnCount(l); ++c) {
    const Ex_ListColumn* column = ColumnAt(l, c);
    const float w = static_cast<float>(column->width);
    if (w <= EX_EPSILON) continue;
    const Ex_RectF content = {x + 1, 1, w - 1, hh - 3};
    // The clip keeps text and icons inside their column and off the bottom two pixels, where the
    // closing line is drawn.
    GdipSetClipRect(g.Get(), x, 0, w, hh - 2, Gdiplus::CombineModeReplace);
    DrawIconText(l, g.Get(), content, l->headerImageList, column->image, column->text, textColor,
                 column->align, 0, 0, 0, 4);
    GdipResetClip(g.Get());
    const float right = content.x + content.width;
    Ex_DrawLine(g.Get(), Black(51), right - 1, content.y + 2, right - 1,
                content.y + content.height - 3, EX_NONE);
    x += w;
  }
  if (ColumnCount(l) > 0) Ex_DrawLine(g.Get(), Black(51), 0, hh - 2, width, hh - 2, EX_NONE);
  return 1;
}

// Updates the visible range and, when asked to paint, the rows image. `recreate` makes a new
// image, needed when the size changes; `paint` at 0 stops after the range. It does not put
// anything on the control, so callers follow it with Paint.
uint32_t __stdcall BuildRows(ControlHandle control, uint32_t recreate, uint32_t paint) {
  Ex_ListFields* l = ListOf(control);
  if (!l || !l->view) return 0;
  if (recreate || !l->rowsImage) {
    DisposeBitmap(l->rowsImage);
    const float width = l->mode == EX_LIST_ICONS || l->view->width > l->contentWidth
                            ? l->view->width
                            : static_cast<float>(l->contentWidth);
    l->rowsImage = NewBitmap(width, l->view->height);
    // A new image is empty, so the scrolling shortcut below must not be taken.
    RowsOutOfStep(l);
  }
  const double viewport = l->viewport->height;
  l->firstVisible = RowFromOffset(control, -l->offsetX, -l->offsetY);
  l->lastVisible = l->firstVisible;
  if (l->mode == EX_LIST_ICONS) {
    // The range grows by whole lines while a line starts above the viewport's bottom. With 3 tiles
    // per line, lines of 60 and a viewport of 100, lines at 0 and 60 count and the one at 120 does
    // not, so the last visible row is 6.
    const int32_t perLine = l->tilesPerLine < 1 ? 1 : l->tilesPerLine;
    while (static_cast<double>((l->lastVisible - 1) / perLine) * l->rowHeight + l->offsetY <
           viewport) {
      l->lastVisible += perLine;
    }
  } else if (l->rowHeight > 0) {
    // The loop ends on the first row that starts at or below the bottom, and the decrement after
    // it steps back. With rows of 20, offset -30 and a viewport of 100, the range starts at 30 /
    // 20 + 1 = 2 and ends at 7, which starts at 90. The row count is not considered.
    while (static_cast<double>(l->lastVisible - 1) * l->rowHeight + l->offsetY - viewport <
           -EX_EPSILON) {
      ++l->lastVisible;
    }
  }
  --l->lastVisible;
  if (!paint) return 1;

  // A pure scroll moves the pixels of the rows image and draws only the rows
  // that came into view; anything else draws every visible row.
  const float imageHeight = static_cast<float>(Ex_GetImageHeight(l->rowsImage));
  // The band is the strip of the image that has to be drawn. It starts as the full height and
  // shrinks only when the old pixels can be reused.
  float bandTop = 0, bandBottom = imageHeight;
  if (l->flags & EX_LISTF_ROWS_IN_STEP) {
    // Scrolling from -40 to -60 gives -20: the picture moves up by 20, and with a viewport of 100
    // the band starts at 80. Scrolling back gives +20 and the band is 0 to 20. No change gives an
    // empty band and nothing is drawn.
    const int32_t delta = l->offsetY - l->paintedOffset;
    if (delta == 0) {
      bandBottom = 0;
    } else if (ShiftImage(l->rowsImage, delta)) {
      if (delta > 0) {
        bandBottom = static_cast<float>(delta);
      } else {
        bandTop = static_cast<float>(std::floor(viewport)) + delta;
      }
    }
  }
  if (bandBottom > bandTop) {
    Ex_GdipOwned<GpGraphics> g(GraphicsOn(l->rowsImage));
    if (!g) return 0;
    // Drawing goes one row, or one line of tiles, beyond the visible range. Numbers without a
    // record are cleared by DrawRow, so old pictures below the last row disappear.
    const int32_t last =
        l->mode == EX_LIST_ICONS ? l->lastVisible + l->tilesPerLine : l->lastVisible + 1;
    for (int32_t row = l->firstVisible; row <= last; ++row) {
      const Ex_RectF r = RowRect(l, row);
      if (r.y >= imageHeight || r.y + r.height <= 0) continue;
      // A row that touches the band is drawn whole, which completes rows that were cut off at the
      // edge before the scroll.
      if (r.y < bandBottom && r.y + r.height > bandTop) DrawRow(control, l, g.Get(), row);
    }
  }
  // The image now matches this offset. The next call measures its shift from here, so both values
  // must change together with the pixels.
  l->paintedOffset = l->offsetY;
  l->flags |= EX_LISTF_ROWS_IN_STEP;
  return 1;
}

// Puts the prepared images on the control and draws no rows itself. Rows changed since the last
// BuildRows do not show until that has run.
uint32_t __stdcall Paint(ControlHandle control) {
  Ex_ListFields* l = ListOf(control);
  if (!l || !l->view) return 0;
  Ex_PaintContext context = {};
  if (!Ex_BeginControlPaint(control, &context, nullptr, 1)) return 0;
  GpGraphics* g = context.graphics;
  const Ex_RectF all = context.clip;
  if (!l->headerHidden && l->headerImage) {
    const Ex_RectF& h = *l->header;
    // The header is drawn first, and its rectangle is then taken out of the clip. The background
    // below is copied and would otherwise overwrite it.
    GdipSetClipRect(g, h.x, h.y, h.width - 1, h.height - 1, Gdiplus::CombineModeReplace);
    DrawAt(g, l->headerImage, h.x + l->offsetX, h.y);
    GdipSetClipRect(g, all.x, all.y, all.width, all.height, Gdiplus::CombineModeReplace);
    GdipSetClipRect(g, h.x, h.y, h.width, h.height, Gdiplus::CombineModeExclude);
  }
  // The control was cleared: the background is copied, not blended.
  GdipSetCompositingMode(g, Gdiplus::CompositingModeSourceCopy);
  Ex_DrawImageInRect(g, l->backImage, &all, 0, 0, 0);
  GdipSetCompositingMode(g, Gdiplus::CompositingModeSourceOver);
  const Ex_RectF& v = *l->viewport;
  GdipSetClipRect(g, v.x, v.y, v.width, v.height, Gdiplus::CombineModeReplace);
  // Only offsetX is added: the vertical offset is already part of the rows image. The viewport
  // clip keeps the rows off the header and the bars.
  DrawAt(g, l->rowsImage, l->view->x + l->offsetX, l->view->y);
  GdipResetClip(g);
  return Ex_EndControlPaint(control, &context);
}

// Redraws one visible row in the rows image and, when `present` is set, brings that part to the
// control and the window. This spares a full Paint for changes of hover, selection or a cell.
uint32_t __stdcall PaintRow(ControlHandle control, int32_t row, uint32_t present) {
  Ex_ListFields* l = ListOf(control);
  if (!l || !l->rowsImage || !RowVisible(l, row)) return 0;
  // The image is brought up to the current offset first. Otherwise the row would be drawn at its
  // new place among rows that are still at the old one.
  if (!(l->flags & EX_LISTF_ROWS_IN_STEP) || l->paintedOffset != l->offsetY) {
    BuildRows(control, 0, 1);
  }
  Ex_GdipOwned<GpGraphics> g(GraphicsOn(l->rowsImage));
  if (!g) return 0;
  DrawRow(control, l, g.Get(), row);
  if (!present) return 1;
  // The row's rectangle on the control, inside the viewport.
  const Ex_RectF r = RowRect(l, row);
  const Ex_RectF& v = *l->viewport;
  // The row's rectangle is cut to the viewport on all four sides, so a row half under the header
  // or partly scrolled away paints only what can be seen.
  const float left = std::fmax(r.x + l->view->x + l->offsetX, v.x);
  const float top = std::fmax(r.y + l->view->y, v.y);
  const float right = std::fmin(r.x + r.width + l->view->x + l->offsetX, v.x + v.width);
  const float bottom = std::fmin(r.y + r.height + l->view->y, v.y + v.height);
  if (right - left <= EX_EPSILON || bottom - top <= EX_EPSILON) return 1;
  const Ex_RectF area = {left, top, right - left, bottom - top};
  Ex_PaintContext context = {};
  if (!Ex_BeginControlPaint(control, &context, &area, 0)) return 1;
  GpGraphics* cg = context.graphics;
  GdipSetClipRect(cg, area.x, area.y, area.width, area.height, Gdiplus::CombineModeReplace);
  // The background is copied over the old row before the new one is blended on top. Row fills are
  // often translucent and would otherwise add to what was there.
  DrawPart(cg, l->backImage, area, 0, 0, true);
  DrawPart(cg, l->rowsImage, area, l->view->x + l->offsetX, l->view->y, false);
  GdipResetClip(cg);
  Ex_EndControlPaint(control, &context);
  // A partial paint reaches the window only through its own invalidation.
  l = ListOf(control);
  if (l && l->base.visible && l->base.redraw && l->base.bounds) {
    // The area is relative to the control, while the window expects its own coordinates, so the
    // control's position is added.
    const Ex_RectF onWindow = {l->base.bounds->x + area.x, l->base.bounds->y + area.y, area.width,
                               area.height};
    Ex_SendInvalidate(l->base.window, onWindow, EX_REDRAW_NOW);
  }
  return 1;
}

// Reads the state, or sets it when one is given. Setting does not repaint; it marks the rows image
// as outdated, and the change appears with the next drawing of the rows. A row that does not exist
// gives 0.
uint32_t __stdcall RowState(ControlHandle control, int32_t row, Ex_Opt state) {
  return OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    Ex_ListRow* r = l ? RowAt(l, row) : nullptr;
    if (!r) return 0;
    if (state.given) {
      r->state = state.value;
      RowsOutOfStep(l);
    }
    return r->state;
  });
}

// Turns a positive scroll distance into the first row that shows. With rows of 20, a distance of
// 45 gives 45 / 20 + 1 = 3. With 3 tiles per line and lines of 60, 130 gives 2 * 3 + 1 = 7, the
// first tile of the third line. The result is not limited to the row count.
int32_t __stdcall RowFromOffset(ControlHandle control, int32_t, int32_t y) {
  Ex_ListFields* l = ListOf(control);
  if (!l || y <= 0 || l->rowHeight <= 0) return 1;
  if (l->mode == EX_LIST_ICONS) {
    const int32_t perLine = l->tilesPerLine < 1 ? 1 : l->tilesPerLine;
    const int32_t row = y / l->rowHeight * perLine + 1;
    return row < 1 ? 1 : row;
  }
  return y / l->rowHeight + 1;
}

// The caller owns the returned rectangle. The row number is not checked, so a number past the end
// gives the place such a row would have.
Ex_RectF* __stdcall GetRowRect(ControlHandle control, int32_t row) {
  Ex_ListFields* l = ListOf(control);
  if (!l || !l->viewport) return NewRect({0, 0, 0, 0});
  return NewRect(RowRect(l, row));
}

// Takes a point in the coordinates of the control's bounds. The outputs are preset to row 0 and
// column 1, so they are defined even on a miss. Only points inside the viewport count, which
// leaves out the header and the space of the bars.
uint32_t __stdcall HitTest(ControlHandle control, int32_t x, int32_t y, int32_t* row, uint32_t,
                           int32_t* column, uint32_t wantColumn) {
  Ex_ListFields* l = ListOf(control);
  if (row) *row = 0;
  if (column) *column = 1;
  if (!l || !l->viewport || !l->base.bounds) return 0;
  const float px = x - l->base.bounds->x, py = y - l->base.bounds->y;
  const Ex_RectF& v = *l->viewport;
  if (px < v.x || py < v.y || px >= v.x + v.width || py >= v.y + v.height) return 0;
  const float rx = px - v.x, ry = py - v.y;
  int32_t found = 0;
  // The visible range can extend past the last row, so the loop also ends at the first number
  // without a record.
  for (int32_t r = l->firstVisible; r <= l->lastVisible && ValidRow(l, r); ++r) {
    const Ex_RectF rect = RowRect(l, r);
    if (rx >= rect.x && ry >= rect.y && rx < rect.x + rect.width && ry < rect.y + rect.height) {
      found = r;
      break;
    }
  }
  if (!found) return 0;
  if (row) *row = found;
  if (wantColumn && column && l->mode == EX_LIST_REPORT) {
    // Columns are laid out without horizontal scrolling, so the offset is taken out again: 50
    // pixels into the viewport with offsetX at -100 is 150 into the columns.
    const float cx = rx - l->offsetX;
    float sum = 0;
    for (uint32_t c = 1; c <= ColumnCount(l); ++c) {
      const float start = sum;
      sum += ColumnAt(l, c)->width;
      // Columns of no width are passed over by sum > start. A point to the right of the last
      // column finds none and leaves the column at 1.
      if (cx >= start && cx - sum < EX_EPSILON && sum > start) {
        *column = static_cast<int32_t>(c);
        break;
      }
    }
  }
  return 1;
}

uint32_t __stdcall KeyHook(ControlHandle, uint32_t key, uint32_t) {
  // The codes of the four arrow keys are consecutive from VK_LEFT to VK_DOWN, so one range test
  // covers them.
  return KeyDown(VK_CONTROL) || (key >= VK_LEFT && key <= VK_DOWN) ? 1 : 0;
}

uint32_t __stdcall HookMessage(ControlHandle, uint32_t, uint32_t, uint32_t) { return EX_UNHANDLED; }

uint32_t __stdcall HookLayout(ControlHandle, const Ex_RectF*, const Ex_RectF*, const Ex_RectF*) {
  return 0;
}

uint32_t __stdcall Create(ControlHandle control, uintptr_t parent, int32_t x, int32_t y,
                          int32_t width, int32_t height, Ex_Opt mode, Ex_Opt, Ex_Opt headerHidden,
                          Ex_Opt grid, Ex_Opt singleSelect, Ex_Opt, Ex_Opt checkBoxes,
                          Ex_Opt textColor, Ex_Opt hoverTextColor, Ex_Opt selectedTextColor,
                          Ex_Opt hoverFill, Ex_Opt selectedFill, Ex_Opt backColor,
                          Ex_Opt headerTextColor, Ex_Opt fontName, Ex_Opt fontSize,
                          Ex_Opt fontStyle, Ex_Opt border, Ex_Opt visible) {
  Ex_ListFields* l = ListOf(control);
  if (!l) return 0;
  // A list that has been created already returns its own handle and ignores the arguments.
  if (l->base.self == control) return control;
  l->mode = mode.Or(EX_LIST_REPORT);
  // An unknown mode falls back to the report view. The header and the check boxes exist only
  // there, so the other modes force them off whatever the caller passes.
  if (l->mode > EX_LIST_LINES) l->mode = EX_LIST_REPORT;
  const bool report = l->mode == EX_LIST_REPORT;
  l->iconGap = l->mode == EX_LIST_ICONS ? 6 : 4;
  l->headerHidden = report ? headerHidden.Or(0) : 1;
  l->grid = grid.Or(report ? EX_GRID_ROWS | EX_GRID_COLUMNS : 0);
  l->singleSelect = singleSelect.Or(1);
  l->checkBoxes = report ? checkBoxes.Or(0) : 0;
  l->textColor = textColor.Or(Black(210));
  l->hoverText = hoverTextColor.Or(0);
  l->selectedText = selectedTextColor.Or(0);
  l->hoverFill = hoverFill.Or(0);
  l->selectedFill = selectedFill.Or(0);
  l->backColor = backColor.Or(White(210));
  l->headerText = headerTextColor.Or(0);
  l->border = border.Or(Black(80));
  l->font = Ex_MakeControlFont(fontName, fontSize, fontStyle);
  l->format = Ex_NewControlFormat(EX_SF_NOWRAP | EX_SF_MEASURETRAILINGSPACES, 0,
                                  Gdiplus::StringTrimmingEllipsisCharacter, 0);
  // Texts sit in the middle of their rows.
  if (l->format) GdipSetStringFormatLineAlign(l->format, Gdiplus::StringAlignmentCenter);
  // These must exist before the control is created, because the creation message leads to Layout,
  // which writes through them.
  for (Ex_RectF** rect : {&l->inner, &l->view, &l->viewport, &l->header}) {
    if (!*rect) *rect = NewRect({0, 0, 0, 0});
  }
  const Ex_RectF bounds = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                           static_cast<float>(height)};
  const uint32_t result = Ex_Control::Create(control, parent, &bounds, EXT_LIST, visible.Or(1),
                                             Ex_Given(1), EX_NONE, 0, 0, 0);
  if (!result) {
    // When creation fails, the font and the format made above are given back here. The fields are
    // fetched again, as the failed call lies in between.
    l = ListOf(control);
    Ex_ReleaseControlFont(l->font);
    Ex_DeleteControlFormat(l->format);
  }
  return result;
}

uint32_t __stdcall SetImageLists(ControlHandle control, Ex_Opt first, Ex_Opt header, Ex_Opt rows) {
  return OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    if (!l) return 0;
    // Only the lists that are given are replaced; passing 0 explicitly removes one.
    if (first.given) l->firstImageList = first.value;
    if (header.given) l->headerImageList = reinterpret_cast<HIMAGELIST>(header.value);
    if (rows.given) l->rowImageList = reinterpret_cast<HIMAGELIST>(rows.value);
    // Before creation the lists are just stored, and Layout picks them up later. Afterwards icon
    // sizes can change the header and row heights, so layout, content height, bars and images are
    // all redone in that order.
    if (l->base.self != control) return 1;
    Layout(control);
    RecomputeContentHeight(l);
    LayoutScrollBars(control);
    BuildHeader(control, 1);
    BuildRows(control, 1, 1);
    Paint(control);
    return 1;
  });
}

uint32_t __stdcall ReleaseFont(ControlHandle control) {
  Ex_ListFields* l = ListOf(control);
  if (!l) return 0;
  Ex_ReleaseControlFont(l->font);
  return 1;
}

// Inserts a column before `position`, or at the end for 0, and returns its 1-based number. A
// position outside 1 to count + 1 returns 0 and changes nothing.
uint32_t __stdcall InsertColumn(ControlHandle control, int32_t position, const char* text,
                                Ex_Opt width, Ex_Opt align, Ex_Opt image) {
  return OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    if (!l) return 0;
    const int32_t count = static_cast<int32_t>(ColumnCount(l));
    const int32_t at = position == 0 ? count + 1 : position;
    if (at < 1 || at > count + 1) return 0;
    auto* c = static_cast<Ex_ListColumn*>(Ex_Alloc(sizeof(Ex_ListColumn)));
    c->text = Ex_NewText(text);
    c->width = width.OrInt(kDefaultColumnWidth);
    // The first column of an empty list gets alignment 0, whatever was passed.
    c->align = count > 0 ? align.Or(0) : 0;
    c->image = image.OrInt(-1);
    InsertAt(l->columns, at - 1, reinterpret_cast<uintptr_t>(c));
    // Every row gets an empty cell there (no text, no image).
    for (uint32_t i = 0; i < RowCount(l); ++i) {
      auto* r = reinterpret_cast<Ex_ListRow*>(l->rows->items[i]);
      r->texts = static_cast<char**>(Ex_Realloc(r->texts, (count + 1) * sizeof(char*)));
      r->images = static_cast<int32_t*>(Ex_Realloc(r->images, (count + 1) * sizeof(int32_t)));
      // Cells from the new position onwards move up by one. With 3 columns and an insertion at 2,
      // the 2 cells at index 1 and 2 move to 2 and 3.
      std::memmove(&r->texts[at], &r->texts[at - 1], (count - at + 1) * sizeof(char*));
      std::memmove(&r->images[at], &r->images[at - 1], (count - at + 1) * sizeof(int32_t));
      r->texts[at - 1] = nullptr;
      r->images[at - 1] = -1;
    }
    // The rectangles do not exist before Create, and the width is left alone until they do.
    if (l->viewport) RecomputeContentWidth(l);
    Ex_Control::SendControlMessage(control, EXM_LIST_RELAYOUT, 0, 1);
    return static_cast<uint32_t>(at);
  });
}

uint32_t __stdcall DeleteColumn(ControlHandle control, int32_t column) {
  return OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    if (!l || !ValidColumn(l, column)) return 0;
    const uint32_t count = ColumnCount(l);
    FreeColumn(ColumnAt(l, column));
    RemoveAt(l->columns, column - 1);
    for (uint32_t i = 0; i < RowCount(l); ++i) {
      auto* r = reinterpret_cast<Ex_ListRow*>(l->rows->items[i]);
      // The cell's text is freed before the later cells move over it: with 4 columns and column 2
      // deleted, 2 cells move down. The arrays keep their size, and InsertColumn sets it again
      // when it reallocates them.
      Ex_FreeText(r->texts[column - 1]);
      std::memmove(&r->texts[column - 1], &r->texts[column], (count - column) * sizeof(char*));
      std::memmove(&r->images[column - 1], &r->images[column], (count - column) * sizeof(int32_t));
    }
    if (l->viewport) RecomputeContentWidth(l);
    Ex_Control::SendControlMessage(control, EXM_LIST_RELAYOUT, 0, 1);
    return 1;
  });
}

char* __stdcall GetColumnText(ControlHandle control, int32_t column) {
  char* text = nullptr;
  OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    const Ex_ListColumn* c = l ? ColumnAt(l, column) : nullptr;
    // The caller receives a new text that it has to free, also for a column that does not exist,
    // where the text is empty.
    text = Ex_NewText(c ? c->text : "");
    return 0;
  });
  return text;
}

uint32_t __stdcall SetColumnText(ControlHandle control, int32_t column, const char* text) {
  return OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    Ex_ListColumn* c = l ? ColumnAt(l, column) : nullptr;
    if (!c) return 0;
    Ex_SetText(c->text, text);
    Ex_Control::SendControlMessage(control, EXM_LIST_RELAYOUT, 0, 0);
    return 1;
  });
}

int32_t __stdcall GetColumnWidth(ControlHandle control, int32_t column) {
  return static_cast<int32_t>(OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    const Ex_ListColumn* c = l ? ColumnAt(l, column) : nullptr;
    return c ? static_cast<uint32_t>(c->width) : 0;
  }));
}

uint32_t __stdcall SetColumnWidth(ControlHandle control, int32_t column, int32_t width) {
  return OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    Ex_ListColumn* c = l ? ColumnAt(l, column) : nullptr;
    if (!c) return 0;
    c->width = width;
    if (l->viewport) RecomputeContentWidth(l);
    // The relayout is posted and not sent, so this returns before the images are rebuilt. The
    // content width is already the new one at that point.
    Ex_Control::PostControlMessage(control, EXM_LIST_RELAYOUT, 0, 1);
    return 1;
  });
}

int32_t __stdcall GetColumnImage(ControlHandle control, int32_t column) {
  return static_cast<int32_t>(OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    const Ex_ListColumn* c = l ? ColumnAt(l, column) : nullptr;
    return c ? static_cast<uint32_t>(c->image) : 0;
  }));
}

uint32_t __stdcall SetColumnImage(ControlHandle control, int32_t column, int32_t index) {
  return OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    Ex_ListColumn* c = l ? ColumnAt(l, column) : nullptr;
    if (!c) return 0;
    c->image = index;
    Ex_Control::SendControlMessage(control, EXM_LIST_RELAYOUT, 0, 0);
    return 1;
  });
}

uint32_t __stdcall GetColumnCount(ControlHandle control) {
  return OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    return l ? ColumnCount(l) : 0;
  });
}

// Returns a byte array sized for the rows, without writing row data into it. It is null when the
// flag is given, outside report mode, or without columns or rows.
ByteArray __stdcall MakeRowBuffer(ControlHandle control, Ex_Opt flag) {
  ByteArray buffer = nullptr;
  OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    if (!l || flag.given || l->mode != EX_LIST_REPORT || ColumnCount(l) == 0) return 0;
    // With 3 columns and 10 rows this gives (2 * 8 + 36) * 10 = 520 bytes.
    const uint32_t size = ((ColumnCount(l) - 1) * 8 + 36) * RowCount(l);
    if (size == 0) return 0;
    buffer = static_cast<ByteArray>(Ex_Alloc(8 + size));
    buffer->dims = 1;
    buffer->length = size;
    return 0;
  });
  return buffer;
}

uint32_t __stdcall GetRowCount(ControlHandle control) {
  return OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    return l ? RowCount(l) : 0;
  });
}

// Inserts a row and returns its 1-based number, or 0 when refused. At least one column is
// required, because the text and image go into the first cell. Without a position the row is
// appended.
uint32_t __stdcall InsertRow(ControlHandle control, Ex_Opt position, const char* text, Ex_Opt image,
                             uint32_t value, int32_t indent, Ex_Opt color, uint32_t repaintNow) {
  return OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    if (!l || ColumnCount(l) == 0) return 0;
    const int32_t count = static_cast<int32_t>(RowCount(l));
    int32_t at = count + 1;
    if (position.given) {
      at = static_cast<int32_t>(position.value);
      if (at < 1 || at > count + 1) return 0;
    }
    const uint32_t columns = ColumnCount(l);
    auto* r = static_cast<Ex_ListRow*>(Ex_Alloc(sizeof(Ex_ListRow)));
    // Only the first text is set below. The other cells, the state and the check mark are not
    // written here, so the code relies on Ex_Alloc returning zeroed memory.
    r->texts = static_cast<char**>(Ex_Alloc(columns * sizeof(char*)));
    r->images = static_cast<int32_t*>(Ex_Alloc(columns * sizeof(int32_t)));
    for (uint32_t c = 0; c < columns; ++c) r->images[c] = -1;
    r->texts[0] = Ex_NewText(text);
    r->images[0] = image.OrInt(-1);
    r->value = value;
    r->indent = indent;
    r->color = color.Or(l->textColor);
    r->checkAt = static_cast<Ex_ListPoint*>(Ex_Alloc(sizeof(Ex_ListPoint)));
    InsertAt(l->rows, at - 1, reinterpret_cast<uintptr_t>(r));
    if (l->viewport) RecomputeContentHeight(l);
    // The selection holds row numbers, so those at or after the new row go up by one: inserting at
    // 3 turns a selection of 2, 3, 5 into 2, 4, 6.
    for (uint32_t i = 0; i < CountOf(l->selection); ++i) {
      if (static_cast<int32_t>(l->selection->items[i]) >= at) ++l->selection->items[i];
    }
    // The current and hover rows keep naming the same rows.
    ShiftRowNumber(l->currentRow, at, 1);
    ShiftRowNumber(l->hoverRow, at, 1);
    RowsOutOfStep(l);
    // The bar update is posted, so the bar's range lags behind the content for a moment during a
    // series of insertions. EnsureRowVisible works from the content for that reason.
    PostVerticalBarUpdate(control, l);
    if (repaintNow && RowVisible(l, at)) {
      Ex_Control::SendControlMessage(control, EXM_LIST_ROWCHANGED, EX_ROW_INSERTED, at);
    }
    return static_cast<uint32_t>(at);
  });
}

uint32_t __stdcall DeleteRow(ControlHandle control, int32_t row) {
  return OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    if (!l || !ValidRow(l, row)) return 0;
    // The row's own entry is removed before the later ones are lowered. Deleting row 3 from a
    // selection of 3, 4, 6 leaves 3, 5, which are the former rows 4 and 6.
    const int32_t at = IndexOf(l->selection, row);
    if (at >= 0) RemoveAt(l->selection, at);
    for (uint32_t i = 0; i < CountOf(l->selection); ++i) {
      if (static_cast<int32_t>(l->selection->items[i]) > row) --l->selection->items[i];
    }
    // The record is freed while its number still leads to it; after RemoveAt the same number names
    // the next row.
    FreeRow(RowAt(l, row), ColumnCount(l));
    RemoveAt(l->rows, row - 1);
    if (l->viewport) RecomputeContentHeight(l);
    // A current or hover row that was this row is gone; later ones move up.
    if (l->currentRow == row) l->currentRow = 0;
    if (l->hoverRow == row) l->hoverRow = 0;
    ShiftRowNumber(l->currentRow, row + 1, -1);
    ShiftRowNumber(l->hoverRow, row + 1, -1);
    RowsOutOfStep(l);
    // The bar update is sent first because it can return the list to the top. The repaint that
    // follows then works with the final offset.
    Ex_Control::SendControlMessage(control, EXM_LIST_UPDATEVBAR, 0, 0);
    Ex_Control::SendControlMessage(control, EXM_LIST_ROWCHANGED, EX_ROW_DELETED, row);
    return 1;
  });
}

// Frees the rows but keeps the columns and the arrays' memory for the rows to come. Offsets, the
// visible range, and the hover and current rows all go to 0 before the reset message redraws, so
// nothing refers to a freed row.
uint32_t __stdcall DeleteAllRows(ControlHandle control) {
  return OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    if (!l) return 0;
    const uint32_t columns = ColumnCount(l);
    for (uint32_t i = 0; i < RowCount(l); ++i) {
      FreeRow(reinterpret_cast<Ex_ListRow*>(l->rows->items[i]), columns);
    }
    if (l->rows) l->rows->count = 0;
    if (l->selection) l->selection->count = 0;
    l->offsetX = l->offsetY = 0;
    l->firstVisible = l->lastVisible = l->hoverRow = l->currentRow = 0;
    l->contentHeight = 0;
    RowsOutOfStep(l);
    Ex_Control::SendControlMessage(control, EXM_LIST_RESET, 0, 0);
    return 1;
  });
}

uint32_t __stdcall SetCellText(ControlHandle control, int32_t row, Ex_Opt column, const char* text,
                               Ex_Opt repaint) {
  return OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    const int32_t c = column.OrInt(1);
    if (!l || !ValidRow(l, row) || !ValidColumn(l, c)) return 0;
    Ex_SetText(RowAt(l, row)->texts[c - 1], text);
    // By default a visible row is redrawn at once. Otherwise the rows image is marked as outdated,
    // which makes the next BuildRows draw the visible rows again and not reuse old pixels.
    if (repaint.Or(1) && RowVisible(l, row)) {
      Ex_Control::SendControlMessage(control, EXM_LIST_ROWCHANGED, EX_ROW_CHANGED, row);
    } else {
      RowsOutOfStep(l);
    }
    return 1;
  });
}

char* __stdcall GetCellText(ControlHandle control, int32_t row, Ex_Opt column) {
  char* text = nullptr;
  OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    const int32_t c = column.OrInt(1);
    const bool valid = l && ValidRow(l, row) && ValidColumn(l, c);
    // As with column texts, the result is a new text owned by the caller, and an invalid cell
    // gives an empty one.
    text = Ex_NewText(valid ? RowAt(l, row)->texts[c - 1] : "");
    return 0;
  });
  return text;
}

uint32_t __stdcall SetRowData(ControlHandle control, int32_t row, uint32_t value) {
  return OnUiThread(control, [&]() -> uint32_t {
    Ex_ListRow* r = ListOf(control) ? RowAt(ListOf(control), row) : nullptr;
    if (!r) return 0;
    r->value = value;
    return 1;
  });
}

uint32_t __stdcall GetRowData(ControlHandle control, int32_t row) {
  return OnUiThread(control, [&]() -> uint32_t {
    Ex_ListRow* r = ListOf(control) ? RowAt(ListOf(control), row) : nullptr;
    return r ? r->value : 0;
  });
}

uint32_t __stdcall SetRowTextColor(ControlHandle control, int32_t row, ARGB color, Ex_Opt repaint) {
  return OnUiThread(control, [&]() -> uint32_t {
    Ex_ListRow* r = ListOf(control) ? RowAt(ListOf(control), row) : nullptr;
    if (!r) return 0;
    r->color = color;
    if (repaint.Or(1)) {
      RepaintRow(control, row);
    } else {
      RowsOutOfStep(ListOf(control));
    }
    return 1;
  });
}

// Without a value this reads the current row. With one it clears the selection array and the old
// current row, then selects the new one; a number out of range leaves nothing selected and returns
// 0. No selection event is fired, and the row is not entered in the selection array.
int32_t __stdcall SetSelectedIndex(ControlHandle control, Ex_Opt row) {
  return static_cast<int32_t>(OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    if (!l) return 0;
    if (row.given) {
      ClearSelectionArray(control);
      SetState(control, l->currentRow, EX_ROW_NORMAL);
      const int32_t wanted = static_cast<int32_t>(row.value);
      l->currentRow = ValidRow(l, wanted) ? wanted : 0;
      if (l->currentRow) SetState(control, l->currentRow, EX_ROW_SELECTED);
    }
    return static_cast<uint32_t>(l->currentRow);
  }));
}

// Searches from `start`, or row 1 for smaller values, and returns the first matching row or 0. The
// comparison is byte by byte and case sensitive. It takes whole cells by default, and part of a
// cell when `whole` is 0.
int32_t __stdcall FindRowByText(ControlHandle control, const char* text, Ex_Opt start, Ex_Opt whole,
                                Ex_Opt column) {
  return static_cast<int32_t>(OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    if (!l || !text) return 0;
    const bool exact = whole.Or(1) != 0;
    int32_t c = column.OrInt(1);
    // Column -1 searches the columns of a row from left to right in report mode; in the other
    // modes it stands for the first column.
    if (c == -1 && l->mode != EX_LIST_REPORT) c = 1;
    auto matches = [&](const char* cell) {
      if (!cell) cell = "";
      return exact ? std::strcmp(cell, text) == 0 : std::strstr(cell, text) != nullptr;
    };
    for (int32_t r = start.OrInt(1) < 1 ? 1 : start.OrInt(1); ValidRow(l, r); ++r) {
      const Ex_ListRow* record = RowAt(l, r);
      if (c == -1) {
        for (uint32_t i = 0; i < ColumnCount(l); ++i) {
          if (matches(record->texts[i])) return static_cast<uint32_t>(r);
        }
      } else if (ValidColumn(l, c) && matches(record->texts[c - 1])) {
        return static_cast<uint32_t>(r);
      }
    }
    return 0;
  }));
}

int32_t __stdcall FindRowByData(ControlHandle control, Ex_Opt start, uint32_t value) {
  return static_cast<int32_t>(OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    if (!l) return 0;
    for (int32_t r = start.OrInt(1) < 1 ? 1 : start.OrInt(1); ValidRow(l, r); ++r) {
      if (RowAt(l, r)->value == value) return static_cast<uint32_t>(r);
    }
    return 0;
  }));
}

// Scrolls so that the row's bottom edge meets the bottom of the viewport. With rows of 20 and a
// viewport of 100, row 12 gives 240 - 100 = 140. A row in the visible range does not cause
// scrolling, even if it shows only in part.
uint32_t __stdcall EnsureRowVisible(ControlHandle control, int32_t row) {
  return OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    if (!l || !l->viewport) return 0;
    if (RowVisible(l, row)) return 1;
    int64_t target;
    if (l->mode == EX_LIST_ICONS) {
      const int32_t perLine = l->tilesPerLine < 1 ? 1 : l->tilesPerLine;
      target = static_cast<int64_t>((row - 1) / perLine + 1) * l->rowHeight;
    } else {
      target = static_cast<int64_t>(row) * l->rowHeight;
    }
    target -= Trunc(l->viewport->height);
    // The content decides the range: the bar's maximum may not be updated yet
    // (insertions post that update).
    const int32_t range = -LowestOffset(l);
    // The upper limit is applied before the lower one. Rows near the top give a negative target,
    // which ends at 0.
    if (target > range) target = range;
    if (target < 0) target = 0;
    Ex_Control::SendControlMessage(control, EXM_LIST_SCROLLTO, 0, static_cast<uint32_t>(target));
    return 1;
  });
}

uint32_t __stdcall SetCellImage(ControlHandle control, int32_t row, int32_t column, int32_t index,
                                Ex_Opt repaint) {
  return OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    if (!l || !ValidRow(l, row) || !ValidColumn(l, column)) return 0;
    RowAt(l, row)->images[column - 1] = index;
    // Unlike SetCellText, the repaint has to be asked for here; by default the image is only
    // marked as outdated, so setting many cells costs no drawing.
    if (repaint.given && repaint.value) {
      RepaintRow(control, row);
    } else {
      RowsOutOfStep(l);
    }
    return 1;
  });
}

int32_t __stdcall GetCellImage(ControlHandle control, int32_t row, int32_t column) {
  return static_cast<int32_t>(OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    if (!l || !ValidRow(l, row) || !ValidColumn(l, column)) return 0;
    return static_cast<uint32_t>(RowAt(l, row)->images[column - 1]);
  }));
}

uint32_t __stdcall SetSingleSelect(ControlHandle control, Ex_Opt flag) {
  return OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    if (!l) return 0;
    // Rows that are already selected are not touched by a change of mode.
    if (flag.given) l->singleSelect = flag.value;
    return l->singleSelect;
  });
}

uint32_t __stdcall SelectRow(ControlHandle control, int32_t row) {
  return OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    // Works only when several rows may be selected. A row already in the selection counts as
    // success and is not entered twice, so one removal is enough to take it out. The current row
    // does not change.
    if (!l || l->singleSelect || !ValidRow(l, row)) return 0;
    if (IndexOf(l->selection, row) >= 0) return 1;
    InsertAt(l->selection, CountOf(l->selection), row);
    SetState(control, row, EX_ROW_SELECTED);
    return 1;
  });
}

// Returns the row numbers as 32-bit integers, 4 bytes each, so 3 rows give 12 bytes. They come in
// the order of the selection array, which is not sorted. The vector holds the numbers only until
// they are copied into the new byte array.
ByteArray __stdcall GetSelectedRows(ControlHandle control) {
  ByteArray rows = nullptr;
  OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    const uint32_t count = l ? CountOf(l->selection) : 0;
    std::vector<int32_t> numbers(count);
    for (uint32_t i = 0; i < count; ++i) numbers[i] = static_cast<int32_t>(l->selection->items[i]);
    rows = Ex_NewBytes(numbers.data(), count * sizeof(int32_t));
    return 0;
  });
  return rows;
}

uint32_t __stdcall UnselectRow(ControlHandle control, int32_t row) {
  return OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    if (!l || !ValidRow(l, row)) return 0;
    const int32_t at = IndexOf(l->selection, row);
    // A row that is not in the selection array counts as done, and its state is left as it is.
    if (at < 0) return 1;
    RemoveAt(l->selection, at);
    SetState(control, row, EX_ROW_NORMAL);
    return 1;
  });
}

uint32_t __stdcall GetSelectedCount(ControlHandle control) {
  return OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    return l ? CountOf(l->selection) : 0;
  });
}

uint32_t __stdcall IsRowSelected(ControlHandle control, int32_t row) {
  return OnUiThread(control, [&]() -> uint32_t {
    Ex_ListRow* r = ListOf(control) ? RowAt(ListOf(control), row) : nullptr;
    // Reads the row's state and not the selection array, because the current row in single
    // selection and in hover selection is not entered there.
    return r && r->state == EX_ROW_SELECTED ? 1 : 0;
  });
}

uint32_t __stdcall SetHoverSelect(ControlHandle control, Ex_Opt flag) {
  Ex_ListFields* l = ListOf(control);
  if (!l) return 0;
  if (flag.given) l->hoverSelect = flag.value;
  return l->hoverSelect;
}

uint32_t __stdcall GetRowChecked(ControlHandle control, int32_t row) {
  return OnUiThread(control, [&]() -> uint32_t {
    Ex_ListRow* r = ListOf(control) ? RowAt(ListOf(control), row) : nullptr;
    return r ? r->checked : 0;
  });
}

uint32_t __stdcall SetRowChecked(ControlHandle control, int32_t row, uint32_t flag) {
  return OnUiThread(control, [&]() -> uint32_t {
    Ex_ListRow* r = ListOf(control) ? RowAt(ListOf(control), row) : nullptr;
    if (!r) return 0;
    // Repaints only on a real change. Setting the mark from code does not fire onCheck, as a press
    // on the box does.
    if (r->checked != flag) {
      r->checked = flag;
      RepaintRow(control, row);
    }
    return r->checked;
  });
}

SubroutinePtr __stdcall SetClickEvent(ControlHandle control, SubroutinePtr handler) {
  if (Ex_ListFields* l = ListOf(control)) l->onClick = handler;
  return handler;
}
SubroutinePtr __stdcall SetRightClickEvent(ControlHandle control, SubroutinePtr handler) {
  if (Ex_ListFields* l = ListOf(control)) l->onRightClick = handler;
  return handler;
}
SubroutinePtr __stdcall SetSelChangeEvent(ControlHandle control, SubroutinePtr handler) {
  if (Ex_ListFields* l = ListOf(control)) l->onSelChange = handler;
  return handler;
}
SubroutinePtr __stdcall SetCheckEvent(ControlHandle control, SubroutinePtr handler) {
  if (Ex_ListFields* l = ListOf(control)) l->onCheck = handler;
  return handler;
}

// Calls a handler and returns its result, or 0 when none is set. The handler may change or destroy
// the list, so callers must fetch the fields again before using them.
uint32_t __stdcall FireEvent(ControlHandle control, SubroutinePtr handler, uint32_t row, uint32_t a,
                             uint32_t b) {
  Ex_ListFields* l = ListOf(control);
  if (!l || !handler) return 0;
  const ControlHandle parent = l->base.parent;
  // When the parent is a control and not the window itself, its handle is passed as an extra first
  // argument, so the handler's parameters depend on where the list sits.
  if (parent != 0 && parent != reinterpret_cast<ControlHandle>(l->base.window)) {
    return Ex_CallSubroutine(handler, parent, control, row, a, b);
  }
  return Ex_CallSubroutine(handler, control, row, a, b);
}

uint32_t __stdcall RepaintRows(ControlHandle control, int32_t first) {
  Ex_ListFields* l = ListOf(control);
  if (!l || !RowVisible(l, first)) return 0;
  // Goes to the end of the visible range, even past the last row. PaintRow clears rectangles
  // without a record, which removes the picture of the last row after a deletion.
  for (int32_t r = first; r <= l->lastVisible; ++r) PaintRow(control, r, 1);
  return 1;
}

uint32_t __stdcall RepaintRow(ControlHandle control, int32_t row) {
  Ex_ListFields* l = ListOf(control);
  if (!l || !RowVisible(l, row)) return 0;
  PaintRow(control, row, 1);
  return 1;
}

// Tests only the parts whose flag is set, so with both flags at 0 any existing list returns 1.
uint32_t __stdcall IsValidCell(ControlHandle control, int32_t row, uint32_t checkRow,
                               int32_t column, uint32_t checkColumn) {
  Ex_ListFields* l = ListOf(control);
  if (!l) return 0;
  if (checkRow && !ValidRow(l, row)) return 0;
  if (checkColumn && !ValidColumn(l, column)) return 0;
  return 1;
}

uint32_t __stdcall FindInSelection(ControlHandle control, int32_t row, int32_t* position) {
  return OnUiThread(control, [&]() -> uint32_t {
    Ex_ListFields* l = ListOf(control);
    const int32_t at = l ? IndexOf(l->selection, row) : -1;
    if (at < 0) return 0;
    // The position is counted from 1, like row numbers. When the row is not selected the result is
    // 0 and the output is left unchanged.
    if (position) *position = at + 1;
    return 1;
  });
}

}  // namespace Ex_List
