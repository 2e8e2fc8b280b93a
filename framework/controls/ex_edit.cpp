// The edit box: creation, painting, geometry, caret, keys, mouse, wheel,
// clipboard, input method and the context menu.
#include "ex_edit.h"

#include <imm.h>

#include <algorithm>
#include <string>

#include "ex_bind.h"
#include "ex_compose.h"
#include "ex_control_text.h"
#include "ex_draw.h"
#include "ex_edit_ime.h"
#include "ex_edit_text.h"
#include "ex_host.h"
#include "ex_menu.h"
#include "ex_paint.h"
#include "ex_scope.h"
#include "ex_scrollbar.h"
#include "ex_startup.h"
#include "ex_text.h"
#include "ex_util.h"
#include "ex_winapi.h"

namespace {

Ex_EditFields* BoxOf(ControlHandle box) { return Ex_ObjectOf<Ex_EditFields>(box); }

bool IsLeadByte(uint8_t byte) { return IsDBCSLeadByteEx(CP_ACP, byte) != FALSE; }

ControlHandle HBar(Ex_EditFields* e) { return e->hBar ? Ex_AddressOf(e->hBar) : 0; }
ControlHandle VBar(Ex_EditFields* e) { return e->vBar ? Ex_AddressOf(e->vBar) : 0; }

// The bar variables live with the box: their addresses are the bars' handles.
struct BarVariables {
  Ex_ScrollBarFields* h = nullptr;
  Ex_ScrollBarFields* v = nullptr;
};

ByteArray Wide(const std::string& text) { return Ex_WideFromText(text.c_str()); }

int32_t Trunc(float v) { return static_cast<int32_t>(v); }

bool HasFocus(ControlHandle box) { return Ex_Control::HasFocus(box) != 0; }

// The layout rectangle lines are measured and drawn in (document coordinates
// at the origin): wrapping at the view's width with style 2, else unbounded.
Ex_RectF Layout(const Ex_EditFields* e, float x, float y) {
  return Ex_RectF{x, y, e->barStyle == 2 ? e->view->width : 0.0f, 0.0f};
}

void MeasureDocument(Ex_EditFields* e, GpGraphics* g) {
  if (!g) return;
  Ex_RectF box = {};
  Ex_RectF layout = Layout(e, 0, 0);
  static const wchar_t kProbe[] = {0x6CC6, 0};  // a double-byte test character
  ByteArray probeText = Ex_WideStrToBytes(kProbe);
  Ex_MeasureString(g, probeText, e->font, e->format, &layout, &box);
  Ex_FreeBytes(probeText);
  e->document->Measure(
      box.width, box.height,
      [&](const std::string& display, float* w, float* h) {
        ByteArray text = Wide(display.empty() ? " " : display);
        Ex_RectF out = {};
        const BOOL ok = Ex_MeasureString(g, text, e->font, e->format, &layout, &out);
        Ex_FreeBytes(text);
        *w = out.width;
        *h = out.height;
        return ok != FALSE;
      },
      e->barStyle);
}

void Repaint(ControlHandle box, uint32_t measure = 1) { Ex_Edit::Paint(box, measure); }

int32_t LowestOffsetY(const Ex_EditFields* e) {
  return -std::max(0, e->document->GetTextHeight() - Trunc(e->view->height));
}
int32_t LowestOffsetX(const Ex_EditFields* e) {
  return -std::max(0, e->document->GetTextWidth() - Trunc(e->view->width));
}

void SetBarValues(Ex_EditFields* e) {
  if (HBar(e)) Ex_ScrollBar::SetValue(HBar(e), Ex_Given(-e->offsetX));
  if (VBar(e)) Ex_ScrollBar::SetValue(VBar(e), Ex_Given(-e->offsetY));
}

void UpdateScrollBars(ControlHandle box, bool layout, bool ranges) {
  Ex_EditFields* e = BoxOf(box);
  if (!e || !e->view) return;
  Ex_RectF& v = *e->view;
  const Ex_RectF& b = *e->base.bounds;
  const bool hShown = HBar(e) && (e->barStyle & 1);
  const bool vShown = VBar(e) && (e->barStyle & 2);
  if (layout) {
    const float fullHeight = v.height;
    if (vShown) {
      v.width -= 10;
      Ex_Control::Move(VBar(e), Ex_Given(Trunc(b.x + v.x + v.width)), Ex_Given(Trunc(b.y + v.y)),
                       Ex_Given(10), Ex_Given(Trunc(fullHeight - (hShown ? 10 : 0))), EX_NONE);
    }
    if (hShown) {
      v.height -= 10;
      Ex_Control::Move(HBar(e), Ex_Given(Trunc(b.x + v.x)), Ex_Given(Trunc(b.y + v.y + v.height)),
                       Ex_Given(Trunc(v.width)), Ex_Given(10), EX_NONE);
    }
  }
  if (ranges) {
    if (VBar(e)) {
      Ex_ScrollBar::SetMaximum(
          VBar(e), Ex_Given(std::max(0, e->document->GetTextHeight() - Trunc(v.height))));
      Ex_ScrollBar::SetLineStep(VBar(e), Ex_Given(std::max(1, e->document->GetLineHeight())));
    }
    if (HBar(e)) {
      Ex_ScrollBar::SetMaximum(HBar(e),
                               Ex_Given(std::max(0, e->document->GetTextWidth() - Trunc(v.width))));
    }
  }
}

// The caret rectangle (control coordinates) of a caret after column `column`
// of the line; with scroll the view follows it first.
Ex_RectF CaretRect(ControlHandle box, int32_t line, int32_t column, bool scroll, float extra) {
  Ex_EditFields* e = BoxOf(box);
  const Ex_EditText& doc = *e->document;
  GpGraphics* g = e->base.graphics;
  const Ex_RectF& v = *e->view;
  const Ex_EditLineRect lr = doc.GetLineRect(line);
  const std::string display = doc.GetLineText(line, true);
  ByteArray wide = Wide(display);
  const int32_t n = Ex_WideUnits(wide);
  int32_t c = column - 1;  // the character before the caret
  if (c == n) c = n - 1;
  Ex_RectF glyph = {0, lr.top, 1, lr.height};
  bool measured = false;
  if (c >= 0 && c < n && g) {
    const Ex_RectF layout = Layout(e, 0, lr.top);
    Ex_RectF out = {};
    if (Ex_MeasureCharRanges(g, wide, e->font, e->format, c, 1, &layout, &out, nullptr, FALSE)) {
      if (std::abs(out.width) < EX_EPSILON && std::abs(out.height) < EX_EPSILON) {
        ByteArray padded = Wide(display + " ");
        if (Ex_MeasureCharRanges(g, padded, e->font, e->format, c, 1, &layout, &out, nullptr,
                                 FALSE)) {
          out.x -= doc.GetCharWidth() / 2.0f;
          glyph = out;
          measured = true;
        }
        Ex_FreeBytes(padded);
      } else {
        glyph = out;
        measured = true;
      }
    }
  }
  Ex_FreeBytes(wide);
  if (!measured) glyph = Ex_RectF{0, lr.top, 1, lr.height};
  const float height = static_cast<float>(doc.GetLineHeight() + (e->multiLine ? 1 : 0));
  Ex_RectF caret = {glyph.x + glyph.width + v.x + e->offsetX, glyph.y + v.y - 2 + e->offsetY, 1,
                    height};
  if (!scroll) return caret;
  if (caret.y < v.y - 2 - EX_EPSILON) e->offsetY = Trunc(e->offsetY - caret.y + height);
  if (caret.y + height > v.y + v.height - 2) e->offsetY = Trunc(e->offsetY - height - extra);
  if (caret.x > v.x + v.width) e->offsetX = Trunc(e->offsetX - (caret.x - v.width));
  if (caret.x < v.x) e->offsetX = Trunc(e->offsetX + v.x - caret.x + v.width / 5);
  e->offsetY = std::min(0, std::max(e->offsetY, LowestOffsetY(e)));
  e->offsetX = std::min(0, std::max(e->offsetX, LowestOffsetX(e)));
  SetBarValues(e);
  return CaretRect(box, line, column, false, 0);
}

void PlaceCaret(ControlHandle box, bool scroll, float extra = 0) {
  Ex_EditFields* e = BoxOf(box);
  *e->caret = CaretRect(box, e->caretLine, e->caretColumn, scroll, extra);
  e = BoxOf(box);
  *e->prevCaret = *e->caret;
}

// The line that holds the document y, 0 above line 1, the count past the end.
int32_t LineFromY(const Ex_EditText& doc, float y) {
  const int32_t count = doc.GetLineCount();
  for (int32_t line = 1; line <= count; ++line) {
    const Ex_EditLineRect r = doc.GetLineRect(line);
    if (r.top - y <= EX_EPSILON && r.top + r.height - y >= -EX_EPSILON) return line;
  }
  return y > 0 ? count : 0;
}

// The line and column under a window point.
int32_t HitTest(ControlHandle box, int32_t x, int32_t y, int32_t* lineOut) {
  Ex_EditFields* e = BoxOf(box);
  const Ex_EditText& doc = *e->document;
  const Ex_RectF& b = *e->base.bounds;
  const Ex_RectF& v = *e->view;
  float px = x - b.x - v.x;
  float py = y - b.y - v.y;
  int32_t line = std::clamp(LineFromY(doc, py - e->offsetY), 1, doc.GetLineCount());
  *lineOut = line;
  px = std::max(px, 0.0f);
  py = std::clamp(py, static_cast<float>(e->offsetY),
                  static_cast<float>(doc.GetTextHeight() + e->offsetY));
  GpGraphics* g = e->base.graphics;
  const Ex_EditLineRect lr = doc.GetLineRect(line);
  ByteArray wide = Wide(doc.GetLineText(line, true));
  const int32_t n = Ex_WideUnits(wide);
  const Ex_RectF layout = Layout(e, static_cast<float>(e->offsetX), lr.top + e->offsetY);
  int32_t low = 0, high = n, tried = 0;
  int32_t column = -1;
  while (g && low <= high) {
    const int32_t mid = (low + high) / 2;
    tried = mid;
    Ex_RectF c = {};
    if (!Ex_MeasureCharRanges(g, wide, e->font, e->format, mid, 1, &layout, &c, nullptr, FALSE) ||
        mid >= n) {
      break;
    }
    c.y -= 6;
    c.height += 11;
    const bool onRow = py >= c.y && py < c.y + c.height;
    if (onRow && px >= c.x && px < c.x + c.width) {
      column = mid + (px > c.x + c.width / 2 ? 1 : 0);
      break;
    }
    if (c.y > py || (onRow && c.x > px)) {
      high = mid - 1;
    } else {
      low = mid + 1;
    }
  }
  Ex_FreeBytes(wide);
  if (column < 0) column = tried;
  return std::clamp(column, 0, doc.GetLineColumns(line));
}

void PaintLine(Ex_EditFields* e, GpGraphics* g, int32_t line) {
  const Ex_EditText& doc = *e->document;
  const Ex_RectF& v = *e->view;
  const Ex_EditLineRect lr = doc.GetLineRect(line);
  std::string display = doc.GetLineText(line, true);
  if (display.empty()) display = " ";
  ByteArray wide = Wide(display);
  Ex_RectF at = Layout(e, v.x + e->offsetX, v.y + e->offsetY + lr.top);
  Ex_RectF draw = at;
  Ex_DrawString(g, &draw, wide, e->font, e->textColor, e->format);
  // The selected columns of this line.
  int32_t l0 = e->anchorLine, c0 = e->anchorColumn, l1 = e->caretLine, c1 = e->caretColumn;
  if (l0 > l1 || (l0 == l1 && c0 > c1)) {
    std::swap(l0, l1);
    std::swap(c0, c1);
  }
  const int32_t columns = doc.GetLineColumns(line);
  int32_t from = 0, to = 0;
  if (line == l0 && line == l1) {
    from = c0, to = c1;
  } else if (line == l0) {
    from = c0, to = columns;
  } else if (line == l1) {
    from = 0, to = c1;
  } else if (line > l0 && line < l1) {
    from = 0, to = columns;
  }
  if (to > from && (l0 != l1 || c0 != c1)) {
    GpRegion* region = nullptr;
    Ex_RectF bounds = {};
    if (Ex_MeasureCharRanges(g, wide, e->font, e->format, from, to - from, &at, &bounds, &region,
                             TRUE) &&
        region) {
      Ex_GdipOwned<GpRegion> measured(region);
      Ex_GdipOwned<GpRegion> clip;
      GdipCreateRegion(clip.Out());
      GdipSetEmpty(clip.Get());
      Gdiplus::GpMatrix* matrix = nullptr;
      GdipCreateMatrix(&matrix);
      INT count = 0;
      GdipGetRegionScansCount(measured.Get(), reinterpret_cast<UINT*>(&count), matrix);
      std::vector<Gdiplus::RectF> rows(static_cast<size_t>(std::max(count, 0)));
      if (count > 0) GdipGetRegionScans(measured.Get(), rows.data(), &count, matrix);
      GdipDeleteMatrix(matrix);
      const bool wrapped = lr.height > doc.GetLineHeight() + 3;
      const ARGB blue = Ex_ArgbFromColor(0xFF9933, EX_NONE);
      for (INT i = 0; i < count; ++i) {
        Ex_RectF r = {rows[i].X, rows[i].Y - (e->multiLine ? 2 : 3), rows[i].Width,
                      rows[i].Height + (wrapped ? 3 : 4)};
        Ex_FillRect(g, &r, blue);
        Ex_DrawBorder(g, &r, blue);
        GdipCombineRegionRect(clip.Get(), Ex_GpRect(&r), Gdiplus::CombineModeUnion);
      }
      GdipSetClipRegion(g, clip.Get(), Gdiplus::CombineModeIntersect);
      draw = at;
      Ex_DrawString(g, &draw, wide, e->font, Ex_ArgbFromColor(0xFFFFFF, EX_NONE), e->format);
      Ex_SetClipRect(g, &v, Gdiplus::CombineModeReplace);
    }
  }
  Ex_FreeBytes(wide);
}

void PaintLines(Ex_EditFields* e, GpGraphics* g) {
  const Ex_EditText& doc = *e->document;
  const Ex_RectF& v = *e->view;
  Ex_SetClipRect(g, &v, Gdiplus::CombineModeReplace);
  e->firstLine = std::max(1, LineFromY(doc, static_cast<float>(-e->offsetY)));
  e->lastLine = e->firstLine;
  for (int32_t line = e->firstLine; line <= doc.GetLineCount(); ++line) {
    PaintLine(e, g, line);
    e->lastLine = line;
    const Ex_EditLineRect r = doc.GetLineRect(line);
    if (r.top + r.height - (v.height - e->offsetY) > EX_EPSILON) break;
  }
  Ex_ResetClip(g);
}

// The clipboard as CF_TEXT.
std::string ReadClipboard(HWND window) {
  std::string text;
  if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(window)) return text;
  HANDLE data = GetClipboardData(CF_TEXT);
  if (const char* p = data ? static_cast<const char*>(GlobalLock(data)) : nullptr) {
    text = p;
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

void WriteClipboard(HWND window, const std::string& text) {
  if (!OpenClipboard(window)) return;
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (char* p = memory ? static_cast<char*>(GlobalLock(memory)) : nullptr) {
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    if (!SetClipboardData(CF_TEXT, memory)) GlobalFree(memory);
  } else if (memory) {
    GlobalFree(memory);
  }
  CloseClipboard();
}

bool SelectionEmpty(const Ex_EditFields* e) {
  return e->anchorLine == e->caretLine && e->anchorColumn == e->caretColumn;
}

std::string SelectedText(const Ex_EditFields* e) {
  const Ex_EditText& doc = *e->document;
  return doc.GetRange(doc.PositionFromLineColumn(e->anchorLine, e->anchorColumn),
                      doc.PositionFromLineColumn(e->caretLine, e->caretColumn));
}

bool KeyHeld(int key) { return (GetKeyState(key) & 0x8000) != 0; }

void AfterNavigation(ControlHandle box) {
  PlaceCaret(box, true);
  UpdateScrollBars(box, false, true);
  Repaint(box, 0);
  Ex_Edit::UpdateCaret(box, HasFocus(box) ? 1 : 0, 1);
}

void ScrollToEnd(Ex_EditFields* e) { e->offsetY = LowestOffsetY(e); }

void SelectAll(ControlHandle box) {
  Ex_EditFields* e = BoxOf(box);
  e->anchorLine = 1;
  e->anchorColumn = 0;
  e->caretLine = e->document->GetLineCount();
  e->caretColumn = e->document->GetLineColumns(e->caretLine);
  ScrollToEnd(e);
  PlaceCaret(box, true);
  Repaint(box, 0);
}

void ShowContextMenu(ControlHandle box) {
  Ex_EditFields* e = BoxOf(box);
  const ControlHandle menu = Ex_GetEditMenu();
  if (!menu || e->mode == EX_EDIT_PASSWORD) return;
  const bool selected = !SelectionEmpty(e);
  Ex_Menu::SetItemState(menu, 1, Ex_Given(selected && e->mode != EX_EDIT_READONLY ? 0 : -1));
  Ex_Menu::SetItemState(menu, 2, Ex_Given(selected ? 0 : -1));
  const bool canPaste = e->mode != EX_EDIT_READONLY && IsClipboardFormatAvailable(CF_TEXT);
  Ex_Menu::SetItemState(menu, 3, Ex_Given(canPaste ? 0 : -1));
  Ex_Menu::SetItemState(menu, 5, Ex_Given(e->document->GetLength() > 0 ? 1 : -1));
  Ex_Menu::PopupAt(menu, Ex_Given(e->base.window));
}

bool Accepts(const Ex_EditFields* e, uint32_t c) {
  if (c < 28 || c > 126) return false;
  if (e->mode == EX_EDIT_INTEGER) return (c >= '0' && c <= '9') || c == '-';
  if (e->mode == EX_EDIT_DECIMAL) {
    if (c < 45 || c > 57) return false;
    return c != '.' || e->document->GetText().find('.') == std::string::npos;
  }
  return true;
}

void Press(ControlHandle box, uint32_t wParam, uint32_t lParam) {
  Ex_EditFields* e = BoxOf(box);
  if (wParam != EX_DOUBLECLICK_MARK) {
    // A press within 500 ms of a double click selects the line: test that
    // before this press clears the flag.
    const bool triple = e->doubleClicked && GetTickCount() - e->doubleClickTick <= 500 &&
                        e->mode != EX_EDIT_PASSWORD;
    const Ex_RectF& b = *e->base.bounds;
    const int32_t x = Ex_LoWord(lParam), y = Ex_HiWord(lParam);
    if (Ex_PointInRectF(e->view, Trunc(x - b.x), Trunc(y - b.y))) {
      int32_t line = 1;
      const int32_t column = HitTest(box, x, y, &line);
      e = BoxOf(box);
      e->anchorLine = e->caretLine = line;
      e->anchorColumn = e->caretColumn = column;
    }
    e->doubleClicked = 0;
    if (triple) {
      e->anchorLine = e->caretLine;
      e->anchorColumn = 0;
      e->caretColumn = e->document->GetLineColumns(e->caretLine);
    }
  } else if (e->mode != EX_EDIT_PASSWORD) {
    e->doubleClicked = 1;
    e->doubleClickTick = GetTickCount();
    // The word of ASCII letters and digits around the caret, else one character.
    ByteArray wide = Wide(e->document->GetLineText(e->caretLine, false));
    const wchar_t* w = Ex_WideChars(wide);
    const int32_t n = Ex_WideUnits(wide);
    auto word = [](wchar_t ch) { return ch < 128 && std::isalnum(static_cast<int>(ch)) != 0; };
    int32_t from = std::min(e->caretColumn, n), to = from;
    while (from > 0 && word(w[from - 1])) --from;
    while (to < n && word(w[to])) ++to;
    if (from == to) to = std::min(from + 1, n);
    Ex_FreeBytes(wide);
    e->anchorLine = e->caretLine;
    e->anchorColumn = from;
    e->caretColumn = to;
  }
  PlaceCaret(box, true);
  Repaint(box, 0);
  Ex_Edit::UpdateCaret(box, 1, 1);
}

void Drag(ControlHandle box, uint32_t lParam) {
  Ex_EditFields* e = BoxOf(box);
  const Ex_RectF& b = *e->base.bounds;
  const int32_t x = Ex_LoWord(lParam);
  int32_t y = Ex_HiWord(lParam);
  if (!e->multiLine) y = Trunc(b.y + e->view->y + 2);
  int32_t line = 1;
  const int32_t column = HitTest(box, x, y, &line);
  e = BoxOf(box);
  e->caretLine = line;
  e->caretColumn = column;
  if (x < b.x && e->offsetX < 0) e->offsetX = std::min(0, Trunc(e->offsetX + (b.x - x)));
  PlaceCaret(box, true);
  if (!SelectionEmpty(BoxOf(box))) Repaint(box, 0);
}

void Wheel(ControlHandle box, uint32_t wParam) {
  Ex_EditFields* e = BoxOf(box);
  if (!e->multiLine || !VBar(e) || e->vBar->maximum < 1) return;
  const int32_t step = 3 * e->document->GetLineHeight();
  const int32_t delta = Ex_HiWord(wParam);
  e->offsetY += delta < 1 ? -step : step;
  e->offsetY = std::min(0, std::max(e->offsetY, LowestOffsetY(e)));
  // The bar follows without firing, so that its next drag starts from here.
  Ex_ScrollBar::SetValue(VBar(e), Ex_Given(-e->offsetY));
  PlaceCaret(box, false);
  Repaint(box, 0);
}

void SetWholeText(ControlHandle box, const char* text, bool caretAtEnd) {
  Ex_EditFields* e = BoxOf(box);
  e->document->SetText(text ? text : "", e->multiLine != 0, e->mode, e->mask);
  e->offsetX = e->offsetY = 0;
  e->anchorColumn = e->caretColumn = 0;
  e->anchorLine = e->caretLine = 1;
  MeasureDocument(e, e->base.graphics);
  UpdateScrollBars(box, false, true);
  if (caretAtEnd) {
    e->caretLine = e->anchorLine = e->document->GetLineCount();
    e->caretColumn = e->anchorColumn = e->document->GetLineColumns(e->caretLine);
    ScrollToEnd(e);
    SetBarValues(e);
  }
  PlaceCaret(box, false);
  Repaint(box, 0);
  Ex_Edit::FireChangeEvent(box);
  if (!HasFocus(box)) KillTimer(BoxOf(box)->base.window, box);
}

void FocusGained(ControlHandle box) {
  Ex_EditFields* e = BoxOf(box);
  KillTimer(e->base.window, box);
  Ex_StartTimer(e->base.window, box, 500);
  Repaint(box, 0);
  e = BoxOf(box);
  if (e->mode >= 1 && e->mode <= 4 && !e->savedContext) {
    e->savedContext = ImmGetContext(e->base.window);
    if (e->savedContext) ImmReleaseContext(e->base.window, e->savedContext);
    ImmAssociateContext(e->base.window, nullptr);
  }
  Ex_Edit::UpdateCaret(box, 1, 1);
}

void FocusLost(ControlHandle box) {
  Ex_EditFields* e = BoxOf(box);
  if (e->savedContext) {
    ImmAssociateContext(e->base.window, e->savedContext);
    e->savedContext = nullptr;
  }
  KillTimer(e->base.window, box);
  e->anchorLine = e->caretLine;
  e->anchorColumn = e->caretColumn;
  Ex_Edit::UpdateCaret(box, 0, 0);
  Repaint(box, 0);
}

void CreateBars(ControlHandle box) {
  Ex_EditFields* e = BoxOf(box);
  if (!e->multiLine) return;
  // A box created again after being destroyed reuses its bar objects.
  auto* vars = reinterpret_cast<BarVariables*>(static_cast<uintptr_t>(e->reserved63));
  if (!vars) {
    vars = static_cast<BarVariables*>(Ex_Alloc(sizeof(BarVariables)));
    e->reserved63 = reinterpret_cast<uintptr_t>(vars);
    Ex_NewScrollBar(vars->v);
    Ex_NewScrollBar(vars->h);
  }
  const Ex_RectF& b = *e->base.bounds;
  Ex_ScrollBarArgs vArgs;
  vArgs.orientation = EX_SCROLL_VERTICAL;
  vArgs.maximum = 0;
  vArgs.visible = (e->barStyle & 2) ? 1u : 0u;
  Ex_CreateScrollBar(Ex_AddressOf(vars->v), box,
                     {Trunc(b.x + b.width - 12), Trunc(b.y + 2), 10, 10}, vArgs);
  Ex_ScrollBarArgs hArgs;
  hArgs.orientation = EX_SCROLL_HORIZONTAL;
  hArgs.maximum = 0;
  hArgs.visible = (e->barStyle & 1) ? 1u : 0u;
  Ex_CreateScrollBar(Ex_AddressOf(vars->h), box,
                     {Trunc(b.x + 2), Trunc(b.y + b.height - 12), 10, 10}, hArgs);
  e = BoxOf(box);
  e->vBar = vars->v;
  e->hBar = vars->h;
  Ex_ScrollBar::SetChangeEvent(Ex_AddressOf(vars->v), Ex_SubroutineOf(&Ex_Edit::ScrollToY));
  Ex_ScrollBar::SetChangeEvent(Ex_AddressOf(vars->h), Ex_SubroutineOf(&Ex_Edit::ScrollToX));
  Ex_Control::SetAnimInterval(Ex_AddressOf(vars->v), Ex_Given(0));
  Ex_Control::SetAnimInterval(Ex_AddressOf(vars->h), Ex_Given(0));
}

void ReleaseBars(Ex_EditFields* e) {
  auto* vars = reinterpret_cast<BarVariables*>(static_cast<uintptr_t>(e->reserved63));
  if (!vars) return;
  Ex_DeleteObject(Ex_AddressOf(vars->v));
  Ex_DeleteObject(Ex_AddressOf(vars->h));
  Ex_Free(vars);
  e->reserved63 = 0;
  e->vBar = e->hBar = nullptr;
}

}  // namespace

const Ex_SlotTable& Ex_EditSlots() {
  static const Ex_SlotTable table = Ex_SlotTable(Ex_ControlSlots(), Ex_ClassSlot(72))
                                        .Set(0, &Ex_Edit::Release)
                                        .Set(1, &Ex_Edit::Clone)
                                        .Set(EX_SLOT_HANDLER, &Ex_Edit::HandleMessage)
                                        .Set(Ex_ClassSlot(41), &Ex_Edit::ScrollToY)
                                        .Set(Ex_ClassSlot(42), &Ex_Edit::ScrollToX)
                                        .Set(Ex_ClassSlot(43), &Ex_Edit::Paint)
                                        .Set(Ex_ClassSlot(50), &Ex_Edit::HandleKey)
                                        .Set(Ex_ClassSlot(51), &Ex_Edit::InsertText)
                                        .Set(Ex_ClassSlot(52), &Ex_Edit::DeleteSelection)
                                        .Set(Ex_ClassSlot(53), &Ex_Edit::UpdateCaret)
                                        .Set(Ex_ClassSlot(54), &Ex_Edit::GetSelectedText)
                                        .Set(Ex_ClassSlot(56), &Ex_Edit::Create)
                                        .Set(Ex_ClassSlot(57), &Ex_Edit::SetText)
                                        .Set(Ex_ClassSlot(61), &Ex_Edit::SetTextColor)
                                        .Set(Ex_ClassSlot(62), &Ex_Edit::SetBackColor)
                                        .Set(Ex_ClassSlot(63), &Ex_Edit::SetInputMode)
                                        .Set(Ex_ClassSlot(68), &Ex_Edit::HookMessage)
                                        .Set(Ex_ClassSlot(69), &Ex_Edit::SetChangeEvent)
                                        .Set(Ex_ClassSlot(71), &Ex_Edit::FireChangeEvent);
  return table;
}

void Ex_NewEdit(Ex_EditFields*& variable) {
  Ex_EditFields* e = Ex_NewObject<Ex_EditFields>(Ex_EditSlots());
  e->document = new Ex_EditText(&IsLeadByte);
  e->textRect = static_cast<Ex_RectF*>(Ex_Alloc(sizeof(Ex_RectF)));
  e->view = static_cast<Ex_RectF*>(Ex_Alloc(sizeof(Ex_RectF)));
  e->caret = static_cast<Ex_RectF*>(Ex_Alloc(sizeof(Ex_RectF)));
  e->prevCaret = static_cast<Ex_RectF*>(Ex_Alloc(sizeof(Ex_RectF)));
  e->mask = Ex_NewText("*");
  variable = e;
}

namespace Ex_Edit {

uint32_t __stdcall Release(ControlHandle box) {
  Ex_EditFields* e = BoxOf(box);
  if (!e) return 0;
  ReleaseBars(e);
  delete e->document;
  e->document = nullptr;
  Ex_Free(e->textRect);
  Ex_Free(e->view);
  Ex_Free(e->caret);
  Ex_Free(e->prevCaret);
  e->textRect = e->view = e->caret = e->prevCaret = nullptr;
  Ex_FreeText(e->mask);
  return Ex_Control::Release(box);
}

uint32_t __stdcall Clone(ControlHandle box) {
  auto* copy = static_cast<Ex_EditFields*>(Ex_CloneControlObject(box, sizeof(Ex_EditFields)));
  if (!copy) return 0;
  const Ex_EditFields* e = BoxOf(box);
  copy->document = new Ex_EditText(*e->document);
  auto rect = [](const Ex_RectF* r) {
    auto* c = static_cast<Ex_RectF*>(Ex_Alloc(sizeof(Ex_RectF)));
    *c = *r;
    return c;
  };
  copy->textRect = rect(e->textRect);
  copy->view = rect(e->view);
  copy->caret = rect(e->caret);
  copy->prevCaret = rect(e->prevCaret);
  copy->mask = Ex_NewText(e->mask);
  copy->format = nullptr;
  copy->hBar = copy->vBar = nullptr;
  copy->reserved63 = 0;
  return reinterpret_cast<uintptr_t>(copy);
}

uint32_t __stdcall HandleMessage(ControlHandle box, uint32_t message, uint32_t wParam,
                                 uint32_t lParam) {
  const uint32_t hooked = HookMessage(box, message, wParam, lParam);
  if (hooked != EX_UNHANDLED) return hooked;
  Ex_EditFields* e = BoxOf(box);
  if (!e || !e->document) return EX_UNHANDLED;
  switch (message) {
    case WM_CREATE:
      e->anchorLine = e->caretLine = 1;
      e->firstLine = e->lastLine = 1;
      CreateBars(box);
      CreateCaret(BoxOf(box)->base.window, nullptr, 1,
                  Trunc(Ex_GetFontHeight(BoxOf(box)->base.graphics, BoxOf(box)->font)) + 3);
      break;
    case WM_DESTROY:
      KillTimer(e->base.window, box);
      e->document->SetText("", false, e->mode, e->mask);
      Ex_DeleteControlFormat(e->format);
      Ex_ReleaseControlFont(e->font);
      e->offsetX = e->offsetY = 0;
      e->anchorLine = e->caretLine = e->anchorColumn = e->caretColumn = 0;
      DestroyCaret();
      break;
    case WM_PAINT:
      Paint(box, 1);
      break;
    case EX_EDIT_MSG_SETTEXT:
      SetWholeText(box, reinterpret_cast<const char*>(static_cast<uintptr_t>(wParam)), lParam == 1);
      return 0;
    case EX_EDIT_MSG_GETTEXT:
      // A copy made here, on the window's thread, for the caller to own.
      return reinterpret_cast<uintptr_t>(Ex_NewText(e->document->GetText().c_str()));
    case WM_KEYDOWN:
      return HandleKey(box, wParam, lParam, 0);
    case WM_CHAR:
      if (Accepts(e, wParam)) {
        const char text[2] = {static_cast<char>(wParam), 0};
        InsertText(box, text);
      }
      break;
    case WM_IME_COMPOSITION:
      if (lParam & GCS_RESULTSTR) {
        const std::string result = Ex_ReadImeResult(e->base.window);
        const bool wide = std::any_of(result.begin(), result.end(),
                                      [](char c) { return static_cast<uint8_t>(c) > 128; });
        if (wide) {
          // Inserted whole here; the host then leaves default processing out,
          // which would type the result's ASCII a second time.
          InsertText(box, result.c_str());
          return 0;
        }
      }
      break;
    case WM_COMMAND:
      return HandleKey(box, wParam, lParam, 1);
    case WM_TIMER:
      UpdateCaret(box, (e->blink & 1) ? 1 : 0, 0);
      break;
    case WM_MOUSEMOVE:
      if (wParam == box && e->mode != EX_EDIT_PASSWORD) Drag(box, lParam);
      break;
    case WM_LBUTTONDOWN:
      Press(box, wParam, lParam);
      break;
    case WM_LBUTTONUP:
      UpdateCaret(box, 1, 1);
      break;
    case WM_RBUTTONUP:
      ShowContextMenu(box);
      break;
    case WM_MOUSEWHEEL:
      Wheel(box, wParam);
      break;
    case EXM_FOCUSGAINED:
      FocusGained(box);
      break;
    case EXM_FOCUSLOST:
      FocusLost(box);
      break;
    case EXM_RESIZED:
      Paint(box, 1);
      break;
    case EXM_OPACITYCHANGED:
      if (HBar(e)) Ex_Control::SetOpacity(HBar(e), Ex_Given(lParam), EX_NONE);
      if (VBar(e)) Ex_Control::SetOpacity(VBar(e), Ex_Given(lParam), EX_NONE);
      break;
    default:
      break;
  }
  return EX_UNHANDLED;
}

uint32_t __stdcall ScrollToY(ControlHandle box, int32_t value) {
  Ex_EditFields* e = BoxOf(box);
  if (!e) return 0;
  const int32_t old = e->offsetY;
  e->offsetY = -value;
  e->caret->y += e->offsetY - old;
  Repaint(box, 0);
  return 0;
}

uint32_t __stdcall ScrollToX(ControlHandle box, int32_t value) {
  Ex_EditFields* e = BoxOf(box);
  if (!e) return 0;
  const int32_t old = e->offsetX;
  e->offsetX = -value;
  e->caret->x += e->offsetX - old;
  Repaint(box, 0);
  return 0;
}

uint32_t __stdcall Paint(ControlHandle box, uint32_t measure) {
  Ex_EditFields* e = BoxOf(box);
  if (!e || !e->document || !e->format) return 0;
  Ex_PaintContext context = {};
  if (!Ex_BeginControlPaint(box, &context, nullptr, 1)) return 0;
  GpGraphics* g = context.graphics;
  const float W = context.clip.width, H = context.clip.height;
  const Ex_RectF whole = {0, 0, W, H};
  Ex_FillRect(g, &whole, e->backColor);
  Ex_DrawBorder(g, &whole, e->borderColor);
  Ex_RectF text = {2, 2, W - 4, H - 4};
  if (!e->multiLine) {
    const float lineHeight = static_cast<float>(Trunc(Ex_GetFontHeight(g, e->font) + 3));
    text.y += Trunc((text.height - lineHeight) / 2);
    text.height = lineHeight;
  }
  text.y += 1;
  if (e->multiLine) text.height -= 1;
  *e->textRect = text;
  *e->view = text;
  UpdateScrollBars(box, true, false);
  e = BoxOf(box);
  if (measure) {
    MeasureDocument(e, g);
    UpdateScrollBars(box, false, true);
    e = BoxOf(box);
  }
  PaintLines(e, g);
  if (Ex_IsFocusCue(box)) Ex_DrawBorder(g, e->textRect, EX_BORDER_FOCUS);
  return Ex_EndControlPaint(box, &context);
}

uint32_t __stdcall HandleKey(ControlHandle box, uint32_t key, uint32_t, uint32_t command) {
  Ex_EditFields* e = BoxOf(box);
  if (!e) return EX_UNHANDLED;
  const bool ctrl = KeyHeld(VK_CONTROL) || command == 1;
  Ex_EditText& doc = *e->document;
  if (ctrl) {
    if (e->mode == EX_EDIT_PASSWORD) return 0;
    switch (key) {
      case 'A':
        SelectAll(box);
        return 0;
      case 'C':
        if (!SelectionEmpty(e)) WriteClipboard(e->base.window, SelectedText(e));
        return 0;
      case 'V': {
        const std::string text = ReadClipboard(e->base.window);
        if (!text.empty()) InsertText(box, text.c_str());
        return 0;
      }
      case 'X':
        if (e->mode == EX_EDIT_READONLY) return EX_UNHANDLED;
        if (!SelectionEmpty(e)) {
          WriteClipboard(e->base.window, SelectedText(e));
          DeleteSelection(box, 0);
        }
        return 0;
      default:
        return EX_UNHANDLED;
    }
  }
  const int32_t lines = doc.GetLineCount();
  switch (key) {
    case VK_BACK:
      if (DeleteSelection(box, 0) == 0) {
        e = BoxOf(box);
        e->anchorLine = e->caretLine;
        e->anchorColumn = e->caretColumn;
        if (e->caretColumn > 0) {
          --e->caretColumn;
        } else if (e->caretLine > 1) {
          --e->caretLine;
          e->caretColumn = doc.GetLineColumns(e->caretLine);
        }
        DeleteSelection(box, 0);
      }
      return 0;
    case VK_RETURN:
      if (e->multiLine) InsertText(box, "\r\n");
      return 0;
    case VK_DELETE:
      DeleteSelection(box, 0);
      return 0;
    case VK_SPACE:
      return 0;
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      break;
    default:
      return EX_UNHANDLED;
  }
  if ((key == VK_UP || key == VK_DOWN) && !e->multiLine) return 0;
  int32_t& line = e->caretLine;
  int32_t& column = e->caretColumn;
  switch (key) {
    case VK_END:
      column = doc.GetLineColumns(line);
      break;
    case VK_HOME:
      column = 0;
      break;
    case VK_LEFT:
      if (column > 0) {
        --column;
      } else if (e->multiLine && line > 1) {
        --line;
        column = doc.GetLineColumns(line);
      }
      break;
    case VK_UP:
      line = std::max(1, line - 1);
      column = std::min(column, doc.GetLineColumns(line));
      break;
    case VK_RIGHT:
      if (column < doc.GetLineColumns(line)) {
        ++column;
      } else if (e->multiLine && line < lines) {
        ++line;
        column = 0;
      }
      break;
    case VK_DOWN:
      line = std::min(lines, line + 1);
      column = std::min(column, doc.GetLineColumns(line));
      break;
    default:
      break;
  }
  if (!KeyHeld(VK_SHIFT) || e->mode == EX_EDIT_PASSWORD) {
    e->anchorLine = line;
    e->anchorColumn = column;
  }
  AfterNavigation(box);
  return 0;
}

uint32_t __stdcall InsertText(ControlHandle box, const char* text) {
  Ex_EditFields* e = BoxOf(box);
  if (!e || !text || !*text || e->mode == EX_EDIT_READONLY) return 0;
  std::string t = text;
  // A single line takes the inserted text up to its first line break; the
  // rest of the line behind the caret stays.
  if (!e->multiLine) t = t.substr(0, t.find("\r\n"));
  if (t.empty()) return 0;
  DeleteSelection(box, 1);
  e = BoxOf(box);
  Ex_EditText& doc = *e->document;
  doc.InsertText(doc.PositionFromLineColumn(e->caretLine, e->caretColumn), t, e->multiLine != 0);
  float extra = 0;
  if (e->multiLine) {
    size_t breaks = 0;
    for (size_t at = t.find("\r\n"); at != std::string::npos; at = t.find("\r\n", at + 2)) {
      ++breaks;
    }
    extra = static_cast<float>(doc.GetLineHeight()) * (breaks + 1);
    if (breaks == 0) {
      e->caretColumn =
          std::min(e->caretColumn + doc.CountChars(t), doc.GetLineColumns(e->caretLine));
    } else if (t == "\r\n") {
      ++e->caretLine;
      e->caretColumn = 0;
    } else {
      e->caretLine += static_cast<int32_t>(breaks);
      e->caretColumn = doc.CountChars(t.substr(t.rfind("\r\n") + 2));
    }
  } else {
    e->caretLine = 1;
    e->caretColumn = std::min(e->caretColumn + doc.CountChars(t), doc.GetLineColumns(1));
  }
  e->anchorLine = e->caretLine;
  e->anchorColumn = e->caretColumn;
  MeasureDocument(e, e->base.graphics);
  if (e->caretLine == doc.GetLineCount()) ScrollToEnd(e);
  UpdateScrollBars(box, false, true);
  PlaceCaret(box, true, extra);
  Repaint(box, 0);
  UpdateCaret(box, HasFocus(box) ? 1 : 0, 1);
  FireChangeEvent(box);
  return 1;
}

uint32_t __stdcall DeleteSelection(ControlHandle box, uint32_t quiet) {
  Ex_EditFields* e = BoxOf(box);
  if (!e) return 0;
  if (e->mode == EX_EDIT_READONLY) return 1;
  if (SelectionEmpty(e)) return 0;
  Ex_EditText& doc = *e->document;
  const int32_t a = doc.PositionFromLineColumn(e->anchorLine, e->anchorColumn);
  const int32_t c = doc.PositionFromLineColumn(e->caretLine, e->caretColumn);
  if (a < c) {
    e->caretLine = e->anchorLine;
    e->caretColumn = e->anchorColumn;
  } else {
    e->anchorLine = e->caretLine;
    e->anchorColumn = e->caretColumn;
  }
  doc.DeleteRange(a, c, e->multiLine != 0);
  MeasureDocument(e, e->base.graphics);
  UpdateScrollBars(box, false, true);
  PlaceCaret(box, true);
  e = BoxOf(box);
  if (!doc.IsValidLine(e->firstLine)) e->firstLine = 0;
  if (!doc.IsValidLine(e->lastLine)) e->lastLine = 0;
  Repaint(box, 0);
  UpdateCaret(box, HasFocus(box) ? 1 : 0, 1);
  if (!quiet) FireChangeEvent(box);
  return 1;
}

uint32_t __stdcall UpdateCaret(ControlHandle box, uint32_t show, uint32_t restart) {
  Ex_EditFields* e = BoxOf(box);
  if (!e || !e->base.host) return 0;
  Ex_HostFields* h = Ex_HostOf(e->base.host);
  if (!h || h->busy) return 0;
  const Ex_RectF& c = *e->caret;
  const Ex_RectF& v = *e->view;
  if (c.y + 2 < v.y || c.y + 2 >= v.y + v.height || c.y + c.height > v.y + v.height + 2) return 0;
  const Ex_RectF& b = *e->base.bounds;
  const float x = b.x + c.x, top = b.y + c.y;
  if (show && restart) {
    SetCaretPos(Trunc(x), Trunc(top));
    e->blink = 1;
  }
  e->blink += show ? 1 : -1;
  const Ex_RectF rect = {x, top, 1, c.height};
  if (show) {
    GpGraphics* canvas = Ex_GetHostGraphics(e->base.host);
    if (!canvas) return 0;
    Ex_DrawLine(canvas, Ex_ArgbFromColor(0, Ex_Given(230)), x, top + 1, x, top + c.height - 1,
                EX_NONE);
    if (h->alpha == -1) {
      Ex_Host::PresentRect(e->base.host, Ex_Given(&rect));
    } else {
      Ex_SendWindowMessage(e->base.window, EXM_PRESENT, 0, 0);
    }
  } else {
    Ex_RedrawHostRect(e->base.window, &rect, e->base.host, Ex_GetHostGraphics(e->base.host), 1);
  }
  return 1;
}

char* __stdcall GetSelectedText(ControlHandle box) {
  Ex_EditFields* e = BoxOf(box);
  return Ex_NewText(e ? SelectedText(e).c_str() : "");
}

uint32_t __stdcall Create(ControlHandle box, uintptr_t parent, int32_t x, int32_t y, int32_t width,
                          int32_t height, Ex_Opt text, Ex_Opt textColor, Ex_Opt backColor,
                          Ex_Opt fontName, Ex_Opt fontSize, Ex_Opt fontStyle, Ex_Opt,
                          Ex_Opt multiLine, Ex_Opt mode, Ex_Opt mask, Ex_Opt barStyle,
                          Ex_Opt borderColor, Ex_Opt visible) {
  Ex_EditFields* e = BoxOf(box);
  if (!e) return 0;
  if (e->base.self == box) return box;
  e->textColor = textColor.Or(Ex_ArgbFromColor(0, Ex_Given(230)));
  e->backColor = backColor.Or(Ex_ArgbFromColor(0xFFFFFF, Ex_Given(160)));
  e->borderColor = e->borderCopy = borderColor.Or(Ex_ArgbFromColor(0, Ex_Given(80)));
  e->font = Ex_MakeControlFont(fontName, fontSize, fontStyle);
  e->multiLine = multiLine.Or(0) ? 1 : 0;
  e->mode = mode.Or(EX_EDIT_FREE);
  Ex_SetText(e->mask, mask.OrPtr<const char>("*"));
  e->barStyle = e->multiLine ? barStyle.Or(3) : 0;
  if (e->multiLine && e->barStyle == 0) e->barStyle = 3;
  uint32_t flags = EX_SF_NOFONTFALLBACK | EX_SF_MEASURETRAILINGSPACES | EX_SF_NOCLIP;
  if (e->barStyle == 2) flags |= EX_SF_LINELIMIT;
  e->format = Ex_NewControlFormat(flags, 0, 0, 0);
  const float tabStop = 8.0f;
  Ex_Bound_GdipSetStringFormatTabStops(e->format, 1.0f, 1, &tabStop);
  e->document->SetText(text.OrPtr<const char>(""), e->multiLine != 0, e->mode, e->mask);
  const Ex_RectF bounds = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                           static_cast<float>(height)};
  const uint32_t result =
      Ex_Control::Create(box, parent, &bounds, EXT_EDIT, visible.Or(1), Ex_Given(1),
                         Ex_Given(reinterpret_cast<uintptr_t>(IDC_IBEAM)), 0, 0, 0);
  e = BoxOf(box);
  if (!result) {
    Ex_DeleteControlFormat(e->format);
    Ex_ReleaseControlFont(e->font);
    return 0;
  }
  // Where a tab measures as nothing (GDI+ without tab stops), spaces stay spaces.
  if (GpGraphics* g = e->base.graphics) {
    Ex_RectF layout = {0, 0, 0, 0}, tab = {}, none = {};
    static const wchar_t kTab[] = L"a\tb", kNone[] = L"ab";
    ByteArray a = Ex_WideStrToBytes(kTab), b = Ex_WideStrToBytes(kNone);
    Ex_MeasureString(g, a, e->font, e->format, &layout, &tab);
    Ex_MeasureString(g, b, e->font, e->format, &layout, &none);
    Ex_FreeBytes(a);
    Ex_FreeBytes(b);
    e->tabsMeasure = tab.width > none.width + 1 ? 1 : 0;
    e->document->SetSpacesAsTabs(e->tabsMeasure != 0);
    Paint(box, 1);
    PlaceCaret(box, false);
  }
  return result;
}

char* __stdcall SetText(ControlHandle box, Ex_Opt text, uint32_t caretAtEnd) {
  if (!BoxOf(box)) return Ex_NewText("");
  if (text.given) {
    const char* t = text.OrPtr<const char>("");
    Ex_Control::SendControlMessage(box, EX_EDIT_MSG_SETTEXT,
                                   static_cast<uint32_t>(reinterpret_cast<uintptr_t>(t)),
                                   caretAtEnd ? 1 : 0);
    return Ex_NewText(t);
  }
  char* copy = reinterpret_cast<char*>(
      static_cast<uintptr_t>(Ex_Control::SendControlMessage(box, EX_EDIT_MSG_GETTEXT, 0, 0)));
  return copy ? copy : Ex_NewText("");
}

uint32_t __stdcall SetTextColor(ControlHandle box, ARGB color) {
  Ex_EditFields* e = BoxOf(box);
  if (!e) return 0;
  e->textColor = color;
  Ex_Control::Redraw(box);
  return 1;
}

uint32_t __stdcall SetBackColor(ControlHandle box, Ex_Opt color) {
  return Ex_StoreAndRedraw(box, &Ex_EditFields::backColor, color);
}

uint32_t __stdcall SetInputMode(ControlHandle box, Ex_Opt mode) {
  Ex_EditFields* e = BoxOf(box);
  if (!e) return 0;
  if (mode.given) {
    return Ex_RunOnWindowThread(box, [box, mode]() -> uint32_t {
      Ex_EditFields* b = BoxOf(box);
      b->mode = mode.value;
      // The display follows at once: a password box never shows its text.
      b->document->SetMode(b->mode, b->mask);
      Repaint(box, 1);
      PlaceCaret(box, false);
      return BoxOf(box)->mode;
    });
  }
  return e->mode;
}

uint32_t __stdcall HookMessage(ControlHandle, uint32_t, uint32_t, uint32_t) { return EX_UNHANDLED; }

uint32_t __stdcall SetChangeEvent(ControlHandle box, SubroutinePtr handler) {
  Ex_EditFields* e = BoxOf(box);
  if (!e) return 0;
  e->changeEvent = handler;
  return 1;
}

uint32_t __stdcall FireChangeEvent(ControlHandle box) {
  Ex_EditFields* e = BoxOf(box);
  if (!e || !e->changeEvent) return 0;
  const ControlHandle parent = e->base.parent;
  if (parent && parent != reinterpret_cast<ControlHandle>(e->base.window)) {
    return Ex_CallSubroutine(e->changeEvent, parent, box);
  }
  return Ex_CallSubroutine(e->changeEvent, box);
}

}  // namespace Ex_Edit
