// The list view: its model operations, worker threads, layout and painting
// (observed in its images and the window canvas) and the pointer.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "composite_fixture.h"
#include "ex_draw.h"
#include "ex_list.h"

namespace {

struct ListEvent {
  uint32_t kind;  // 'S' selection, 'C' click, 'R' right click, 'K' check
  int32_t row;
  uint32_t value;
};
std::vector<ListEvent> g_listEvents;
uint32_t __stdcall OnSelChange(ControlHandle, int32_t row, uint32_t, uint32_t) {
  g_listEvents.push_back({'S', row, 0});
  return 0;
}
uint32_t __stdcall OnClick(ControlHandle, int32_t row, uint32_t, uint32_t) {
  g_listEvents.push_back({'C', row, 0});
  return 0;
}
uint32_t __stdcall OnRightClick(ControlHandle, int32_t row, uint32_t, uint32_t) {
  g_listEvents.push_back({'R', row, 0});
  return 0;
}
uint32_t __stdcall OnCheck(ControlHandle, int32_t row, uint32_t flag, uint32_t) {
  g_listEvents.push_back({'K', row, flag});
  return 0;
}

std::string TextOf(char* text) {
  std::string s = text ? text : "";
  Ex_FreeText(text);
  return s;
}

std::vector<int32_t> SelectedRows(ControlHandle list) {
  ByteArray rows = Ex_List::GetSelectedRows(list);
  std::vector<int32_t> out(Ex_BytesLength(rows) / 4);
  if (!out.empty()) std::memcpy(out.data(), Ex_GetByteArrayData(rows), out.size() * 4);
  Ex_FreeBytes(rows);
  return out;
}

std::vector<std::string> FirstCells(ControlHandle list) {
  std::vector<std::string> out;
  for (uint32_t r = 1; r <= Ex_List::GetRowCount(list); ++r) {
    out.push_back(TextOf(Ex_List::GetCellText(list, r, EX_NONE)));
  }
  return out;
}

// Rows in the selected state (what the painter shows).
std::vector<int32_t> RowsInState(ControlHandle list, uint32_t state) {
  std::vector<int32_t> out;
  for (uint32_t r = 1; r <= Ex_List::GetRowCount(list); ++r) {
    if (Ex_List::RowState(list, r, EX_NONE) == state) out.push_back(static_cast<int32_t>(r));
  }
  return out;
}

constexpr int kListX = 10, kListY = 10;

class ListTest : public CompositeTest {
 protected:
  void SetUp() override {
    CompositeTest::SetUp();
    g_listEvents.clear();
  }
  // A report list at (kListX, kListY) with columns of the given widths.
  uint32_t Make(Owned<Ex_ListFields>& list, int w, int h, std::vector<int32_t> widths,
                Ex_ListArgs args = {}) {
    const uint32_t made = Ex_CreateList(list.handle(), win(), {kListX, kListY, w, h}, args);
    for (size_t i = 0; i < widths.size(); ++i) {
      const std::string title = "H" + std::to_string(i + 1);
      Ex_InsertListColumn(list.handle(), 0, title.c_str(), {.width = widths[i]});
    }
    Ex_List::SetSelChangeEvent(list.handle(), Ex_SubroutineOf(&OnSelChange));
    Ex_List::SetClickEvent(list.handle(), Ex_SubroutineOf(&OnClick));
    Ex_List::SetRightClickEvent(list.handle(), Ex_SubroutineOf(&OnRightClick));
    Ex_List::SetCheckEvent(list.handle(), Ex_SubroutineOf(&OnCheck));
    return made;
  }
  void Fill(Owned<Ex_ListFields>& list, int rows, const char* prefix = "row") {
    for (int i = 1; i <= rows; ++i) {
      const std::string text = prefix + std::to_string(i);
      Ex_InsertListRow(list.handle(), {.text = text.c_str()});
    }
  }
  // The window point in the middle of a row's first cell (no scrolling).
  POINT RowPoint(Owned<Ex_ListFields>& list, int row, int x = 40) {
    const Ex_ListFields* l = list.object;
    return POINT{
        kListX + static_cast<LONG>(l->viewport->x) + x,
        kListY + static_cast<LONG>(l->viewport->y) + (row - 1) * l->rowHeight + l->rowHeight / 2};
  }
  void Press(Owned<Ex_ListFields>& list, int row, UINT down = WM_LBUTTONDOWN, bool move = true) {
    const POINT p = RowPoint(list, row);
    if (move) Mouse(WM_MOUSEMOVE, p.x, p.y);
    Mouse(down, p.x, p.y);
    Mouse(down == WM_LBUTTONDOWN ? WM_LBUTTONUP : WM_RBUTTONUP, p.x, p.y);
  }
  // Holds Ctrl and/or Shift for the presses that follow (GetKeyState).
  static void Keys(bool ctrl, bool shift) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_CONTROL] = ctrl ? 0x80 : 0;
    state[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(state);
  }
  void TearDown() override {
    Keys(false, false);
    CompositeTest::TearDown();
  }
};

// ---------------------------------------------------------------------------
// Model

TEST_F(ListTest, ColumnsAndRowsAsTheOperationsLeaveThem) {
  Owned<Ex_ListFields> list(&Ex_NewList);
  ASSERT_NE(Make(list, 300, 200, {}, {.singleSelect = 0u}), 0u);
  const ControlHandle h = list.handle();
  // The first column of an empty list is near-aligned; later ones keep theirs.
  EXPECT_EQ(Ex_List::InsertColumn(h, 0, "A", Ex_Given(80), Ex_Given(2), EX_NONE), 1u);
  EXPECT_EQ(Ex_List::InsertColumn(h, 0, "B", Ex_Given(80), Ex_Given(2), EX_NONE), 2u);
  EXPECT_EQ(Ex_InsertListColumn(h, 0, "C"), 3u);
  EXPECT_EQ(list.object->columns->count, 3u);
  EXPECT_EQ(reinterpret_cast<Ex_ListColumn*>(list.object->columns->items[0])->align, 0u);
  EXPECT_EQ(reinterpret_cast<Ex_ListColumn*>(list.object->columns->items[1])->align, 2u);
  EXPECT_EQ(Ex_List::GetColumnWidth(h, 3), 50);
  EXPECT_EQ(Ex_InsertListColumn(h, 5, "X"), 0u);

  Fill(list, 3);
  Ex_List::SelectRow(h, 2);
  Ex_List::SelectRow(h, 3);
  EXPECT_EQ(Ex_InsertListRow(h, {.position = 2, .text = "new"}), 2u);
  EXPECT_EQ(FirstCells(h), (std::vector<std::string>{"row1", "new", "row2", "row3"}));
  EXPECT_EQ(SelectedRows(h), (std::vector<int32_t>{3, 4}));
  struct Refused {
    int32_t position;
  } refused[] = {{0}, {7}, {-1}};
  for (const Refused& r : refused) {
    EXPECT_EQ(Ex_InsertListRow(h, {.position = r.position, .text = "x"}), 0u) << r.position;
  }
  EXPECT_EQ(Ex_List::GetRowCount(h), 4u);

  // Deleting a selected row renumbers the later entries.
  Ex_List::SetCellText(h, 4, Ex_Given(3), "needle", EX_NONE);
  EXPECT_EQ(Ex_List::DeleteRow(h, 3), 1u);
  EXPECT_EQ(SelectedRows(h), (std::vector<int32_t>{3}));
  EXPECT_EQ(FirstCells(h), (std::vector<std::string>{"row1", "new", "row3"}));
  EXPECT_EQ(Ex_List::DeleteRow(h, 9), 0u);

  // Finding: whole texts, parts, every column.
  EXPECT_EQ(Ex_FindListRow(h, "needle", {.column = -1}), 3);
  EXPECT_EQ(Ex_FindListRow(h, "needle"), 0);
  EXPECT_EQ(Ex_List::FindRowByText(h, "ow", EX_NONE, Ex_Given(0), EX_NONE), 1);
  EXPECT_EQ(Ex_List::FindRowByText(h, "ow", Ex_Given(2), Ex_Given(0), EX_NONE), 3);
  Ex_List::SetRowData(h, 2, 77);
  EXPECT_EQ(Ex_List::FindRowByData(h, EX_NONE, 77), 2);

  // An inserted column gives the existing rows empty cells without an image.
  EXPECT_EQ(Ex_InsertListColumn(h, 1, "Z"), 1u);
  EXPECT_EQ(Ex_List::GetCellImage(h, 2, 1), -1);
  EXPECT_EQ(TextOf(Ex_List::GetCellText(h, 2, Ex_Given(1))), "");
  EXPECT_EQ(TextOf(Ex_List::GetCellText(h, 2, Ex_Given(2))), "new");

  // Three rows of four columns: ((4 - 1) x 8 + 36) x 3 zero bytes.
  ByteArray buffer = Ex_List::MakeRowBuffer(h, EX_NONE);
  EXPECT_EQ(Ex_BytesLength(buffer), 180u);
  Ex_FreeBytes(buffer);

  // Selecting row 0 clears every selection and leaves no current row.
  Ex_List::SetSelectedIndex(h, Ex_Given(0));
  EXPECT_TRUE(SelectedRows(h).empty());
  EXPECT_TRUE(RowsInState(h, EX_ROW_SELECTED).empty());
  EXPECT_EQ(list.object->currentRow, 0);
}

TEST_F(ListTest, RowBufferOfTenRowsOfThreeColumns) {
  Owned<Ex_ListFields> list(&Ex_NewList);
  ASSERT_NE(Make(list, 300, 200, {50, 50, 50}), 0u);
  Fill(list, 10);
  ByteArray buffer = Ex_List::MakeRowBuffer(list.handle(), EX_NONE);
  ASSERT_EQ(Ex_BytesLength(buffer), 520u);
  for (uint32_t i = 0; i < 520; ++i) ASSERT_EQ(buffer->data[i], 0) << i;
  Ex_FreeBytes(buffer);
  EXPECT_EQ(Ex_List::MakeRowBuffer(list.handle(), Ex_Given(1)), nullptr);
}

TEST_F(ListTest, InsertionsAndDeletionsKeepTheCurrentAndHoverRows) {
  Owned<Ex_ListFields> list(&Ex_NewList);
  ASSERT_NE(Make(list, 300, 250, {120}), 0u);
  const ControlHandle h = list.handle();
  Fill(list, 6);
  Ex_List::SetSelectedIndex(h, Ex_Given(3));
  // The pointer rests on row 5.
  const POINT p = RowPoint(list, 5);
  Mouse(WM_MOUSEMOVE, p.x, p.y);
  ASSERT_EQ(list.object->hoverRow, 5);

  struct Step {
    bool insert;
    int32_t row;
    const char* current;  // the text of the current row afterwards, "" for none
    const char* hover;
  } steps[] = {
      {true, 1, "row3", "row5"},   // above both: both move down
      {true, 5, "row3", "row5"},   // between them
      {false, 1, "row3", "row5"},  // above both: both move up
      {false, 4, "row3", "row5"},  // the inserted row between them
      {false, 3, "", "row5"},      // the current row itself
  };
  for (const Step& s : steps) {
    if (s.insert) {
      Ex_InsertListRow(h, {.position = s.row, .text = "ins"});
    } else {
      Ex_List::DeleteRow(h, s.row);
    }
    const int32_t current = list.object->currentRow, hover = list.object->hoverRow;
    EXPECT_EQ(current ? TextOf(Ex_List::GetCellText(h, current, EX_NONE)) : "", s.current)
        << s.insert << s.row;
    EXPECT_EQ(TextOf(Ex_List::GetCellText(h, hover, EX_NONE)), s.hover) << s.insert << s.row;
  }
  // In single selection the next selection leaves exactly one row selected.
  Ex_List::SetSelectedIndex(h, Ex_Given(1));
  Ex_InsertListRow(h, {.position = 1, .text = "top"});
  Ex_List::SetSelectedIndex(h, Ex_Given(4));
  EXPECT_EQ(RowsInState(h, EX_ROW_SELECTED), (std::vector<int32_t>{4}));
}

TEST_F(ListTest, WorkerThreadsFillAndRewriteWhileTheWindowPaints) {
  Owned<Ex_ListFields> list(&Ex_NewList);
  ASSERT_NE(Make(list, 300, 250, {120, 60, 60}, {.singleSelect = 0u}), 0u);
  const ControlHandle h = list.handle();
  constexpr int kRows = 2000;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 1; i <= kRows; ++i) {
      const std::string name = "file" + std::to_string(i);
      Ex_InsertListRow(h, {.text = name.c_str()});
      Ex_List::SetCellText(h, i, Ex_Given(2), "0%", EX_NONE);
      if (i % 50 == 0) {
        Ex_List::SetSelectedIndex(h, Ex_Given(i));
        Ex_List::EnsureRowVisible(h, i);
        // Progress ticks rewrite earlier rows' cells.
        for (int j = i - 49; j <= i; ++j) {
          const std::string progress = std::to_string(j % 100) + "%";
          Ex_List::SetCellText(h, j, Ex_Given(2), progress.c_str(), EX_NONE);
          Ex_List::SetCellText(h, j, Ex_Given(3), name.c_str(), EX_NONE);
        }
      }
    }
    done = true;
  });
  DWORD lastPaint = GetTickCount();
  while (!done) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    if (GetTickCount() - lastPaint >= 30) {  // the window keeps painting the same rows
      Ex_Control::Redraw(h);
      lastPaint = GetTickCount();
    }
  }
  worker.join();
  Pump();
  ASSERT_EQ(Ex_List::GetRowCount(h), static_cast<uint32_t>(kRows));
  for (int i = 1; i <= kRows; ++i) {
    ASSERT_EQ(TextOf(Ex_List::GetCellText(h, i, EX_NONE)), "file" + std::to_string(i));
    ASSERT_EQ(TextOf(Ex_List::GetCellText(h, i, Ex_Given(2))), std::to_string(i % 100) + "%");
    const int last = (i + 49) / 50 * 50;
    ASSERT_EQ(TextOf(Ex_List::GetCellText(h, i, Ex_Given(3))), "file" + std::to_string(last));
  }
  EXPECT_EQ(list.object->contentHeight, kRows * list.object->rowHeight);
  EXPECT_EQ(list.object->vbar->base.visible, 1u);
}

// ---------------------------------------------------------------------------
// Layout and painting

TEST_F(ListTest, RowHeightsFollowTheFontAndTheRowIcons) {
  struct Case {
    int icon;          // row image list icon size, 0 for none
    int32_t fontSize;  // 0: the default font (14.07 pixels high under Wine: t = 17)
    int32_t rowHeight;
  } cases[] = {{24, 0, 30}, {16, 15, 23}, {0, 0, 20}, {16, 0, 20}};
  for (const Case& c : cases) {
    Owned<Ex_ListFields> list(&Ex_NewList);
    Ex_ListArgs args;
    if (c.fontSize) args.fontSize = c.fontSize;
    ASSERT_NE(Make(list, 300, 200, {100}, args), 0u);
    HIMAGELIST images = c.icon ? ImageList_Create(c.icon, c.icon, ILC_COLOR32, 1, 1) : nullptr;
    if (images) Ex_SetListImageLists(list.handle(), {.rows = images});
    Fill(list, 3);
    EXPECT_EQ(list.object->rowHeight, c.rowHeight) << c.icon << "/" << c.fontSize;
    EXPECT_EQ(list.object->contentHeight, 3 * c.rowHeight);
    Ex_SetListImageLists(list.handle(), {.rows = nullptr});
    if (images) ImageList_Destroy(images);
  }
}

TEST_F(ListTest, WideColumnsShowTheHorizontalBar) {
  // A 250-pixel view: three columns of 100 need 300 + 12.
  Owned<Ex_ListFields> list(&Ex_NewList);
  ASSERT_NE(Make(list, 254, 200, {100, 100, 100}), 0u);
  const Ex_ListFields* l = list.object;
  EXPECT_EQ(l->view->width, 250.0f);
  EXPECT_EQ(l->contentWidth, 312);
  ASSERT_NE(l->headerImage, nullptr);
  EXPECT_EQ(Ex_GetImageWidth(l->headerImage), 312u);
  EXPECT_EQ(l->hbar->base.visible, 1u);
  EXPECT_EQ(l->hbar->maximum, 312 - 250 - 2);
  EXPECT_EQ(l->viewport->height, l->view->height - 10);
  // The vertical bar narrows the viewport: the horizontal range grows with it.
  Fill(list, 30);
  Pump();
  ASSERT_EQ(l->vbar->base.visible, 1u);
  EXPECT_EQ(l->viewport->width, 240.0f);
  EXPECT_EQ(l->hbar->maximum, 312 - 240 - 2);
  // Columns that fit again hide it, and the content returns to its start.
  Ex_ScrollBar::SetValue(reinterpret_cast<ControlHandle>(&list.object->hbar), Ex_Given(40));
  Ex_List::ScrollToX(list.handle(), 40);
  ASSERT_EQ(l->offsetX, -40);
  Ex_List::DeleteColumn(list.handle(), 3);
  EXPECT_EQ(l->contentWidth, 250);
  EXPECT_EQ(l->hbar->base.visible, 0u);
  EXPECT_EQ(l->offsetX, 0);
}

TEST_F(ListTest, HiddenHeaderTakesNoRoomAndStillDecidesTheBar) {
  Owned<Ex_ListFields> list(&Ex_NewList);
  ASSERT_NE(Make(list, 254, 200, {100, 100, 100}, {.headerHidden = 1u}), 0u);
  const Ex_ListFields* l = list.object;
  EXPECT_EQ(l->header->height, 0.0f);
  EXPECT_EQ(l->view->y, 2.0f);
  EXPECT_EQ(l->headerImage, nullptr);
  EXPECT_EQ(l->hbar->base.visible, 1u);
  Fill(list, 2);
  Pump();
  // The first row starts right under the top margin.
  int32_t row = 0, column = 0;
  EXPECT_EQ(Ex_List::HitTest(list.handle(), kListX + 40, kListY + 2, &row, 0, &column, 1), 1u);
  EXPECT_EQ(row, 1);
  EXPECT_GT(Alpha(ImagePixel(l->rowsImage, 50, l->rowHeight - 1)), 0u);  // its grid line
}

TEST_F(ListTest, SelectedRowsAreFilledWithTheHostColour) {
  Close();
  Open(420, 320, {.color = 0xFF0000, .style = 0});  // blue (BGR)
  Owned<Ex_ListFields> list(&Ex_NewList);
  ASSERT_NE(Make(list, 300, 200, {80, 80}), 0u);
  Fill(list, 4);
  Ex_List::SetSelectedIndex(list.handle(), Ex_Given(2));
  const Ex_ListFields* l = list.object;
  const int y = l->rowHeight + l->rowHeight / 2;  // the middle of row 2
  EXPECT_EQ(ImagePixel(l->rowsImage, 120, y), Ex_ArgbFromColor(0xFF0000, Ex_Given(102)));
  EXPECT_EQ(Alpha(ImagePixel(l->rowsImage, 120, y + l->rowHeight)), 0u);  // row 3: no fill
}

TEST_F(ListTest, ZeroWidthColumnsDrawNothing) {
  Owned<Ex_ListFields> with(&Ex_NewList), without(&Ex_NewList);
  ASSERT_NE(Make(with, 300, 200, {90, 0, 90}), 0u);
  ASSERT_NE(Make(without, 300, 200, {90, 90}), 0u);
  for (Owned<Ex_ListFields>* list : {&with, &without}) {
    Fill(*list, 3);
    Ex_List::SetCellText(list->handle(), 2, Ex_Given(list == &with ? 3 : 2), "last", EX_NONE);
  }
  Ex_List::SetCellText(with.handle(), 2, Ex_Given(2), "hidden", EX_NONE);
  Ex_List::SetColumnText(without.handle(), 2, "H3");
  const Ex_ListFields *a = with.object, *b = without.object;
  int differing = 0;
  for (int y = 0; y < 3 * a->rowHeight; ++y) {
    for (int x = 0; x < 296; ++x)
      differing += ImagePixel(a->rowsImage, x, y) != ImagePixel(b->rowsImage, x, y);
  }
  for (int y = 0; y < static_cast<int>(a->header->height); ++y) {
    for (int x = 0; x < 296; ++x) {
      differing += ImagePixel(a->headerImage, x, y) != ImagePixel(b->headerImage, x, y);
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(ListTest, RowsPastTheCountStayTransparent) {
  Owned<Ex_ListFields> list(&Ex_NewList);
  ASSERT_NE(Make(list, 300, 250, {100}), 0u);
  Fill(list, 3);
  const Ex_ListFields* l = list.object;
  const int y = 4 * l->rowHeight + l->rowHeight / 2;  // row 5
  GdipBitmapSetPixel(l->rowsImage, 20, y, 0xFF00FF00);
  EXPECT_EQ(Ex_List::PaintRow(list.handle(), 5, 0), 1u);
  for (int x = 0; x < 290; x += 7) ASSERT_EQ(ImagePixel(l->rowsImage, x, y), 0u) << x;
}

TEST_F(ListTest, ChangingACellRepaintsOnlyItsRow) {
  Owned<Ex_ListFields> list(&Ex_NewList);
  ASSERT_NE(Make(list, 300, 200, {100, 100}), 0u);
  Fill(list, 6);
  Pump();
  const Ex_ListFields* l = list.object;
  const int w = 300, h = 200;
  std::vector<uint32_t> before(w * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) before[y * w + x] = CanvasPixel(host(), kListX + x, kListY + y);
  }
  Ex_List::SetCellText(list.handle(), 3, Ex_Given(2), "WWWWWW", EX_NONE);
  const int top = static_cast<int>(l->view->y) + 2 * l->rowHeight, bottom = top + l->rowHeight;
  int inside = 0, outside = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (CanvasPixel(host(), kListX + x, kListY + y) == before[y * w + x]) continue;
      (y >= top && y < bottom ? inside : outside) += 1;
    }
  }
  EXPECT_GT(inside, 20);
  EXPECT_EQ(outside, 0);
}

TEST_F(ListTest, NarrowIconModeKeepsOneTilePerLine) {
  Owned<Ex_ListFields> list(&Ex_NewList);
  ASSERT_NE(Make(list, 20, 200, {100}, {.mode = EX_LIST_ICONS}), 0u);
  const Ex_ListFields* l = list.object;
  EXPECT_EQ(l->tilesPerLine, 1);
  Fill(list, 5);
  EXPECT_EQ(l->contentHeight, 5 * l->rowHeight);
  Ex_RectF* third = Ex_List::GetRowRect(list.handle(), 3);
  EXPECT_EQ(third->x, 0.0f);
  EXPECT_EQ(third->y, static_cast<float>(2 * l->rowHeight));
  Ex_Free(third);
  Ex_List::BuildRows(list.handle(), 1, 1);
  EXPECT_GE(l->lastVisible, l->firstVisible);
}

TEST_F(ListTest, EnsureVisibleRightAfterFillingUsesTheContent) {
  Owned<Ex_ListFields> list(&Ex_NewList);
  ASSERT_NE(Make(list, 200, 204, {150}, {.headerHidden = 1u}), 0u);
  const Ex_ListFields* l = list.object;
  ASSERT_EQ(l->viewport->height, 200.0f);
  Fill(list, 300);  // the bar updates are still on their way
  Ex_List::EnsureRowVisible(list.handle(), 250);
  EXPECT_EQ(l->offsetY, -(250 * l->rowHeight - 200));
  Pump();
  EXPECT_EQ(l->vbar->maximum, 300 * l->rowHeight - 200);
  EXPECT_EQ(l->vbar->value, -l->offsetY);
  // Scrolled far down, a row near the top brings the list back to its start.
  Ex_List::EnsureRowVisible(list.handle(), 2);
  EXPECT_EQ(l->offsetY, 0);
  EXPECT_EQ(l->vbar->value, 0);
}

// ---------------------------------------------------------------------------
// Pointer and wheel

TEST_F(ListTest, PressesSelectAsTheModifiersSay) {
  struct Step {
    int row;
    bool ctrl = false, shift = false, right = false;
  };
  struct Case {
    const char* what;
    uint32_t single;
    std::vector<Step> presses;
    std::vector<int32_t> selected;  // selection array (multi) or rows in state 4 (single)
    int32_t current;
    std::vector<int32_t> selChanges;
  } cases[] = {
      {"shift range down", 0, {{2}, {5, false, true}}, {2, 3, 4, 5}, 2, {2, 5}},
      {"shift range up", 0, {{2}, {5, false, true}, {1, false, true}}, {2, 1}, 2, {2, 5, 1}},
      {"shift without current", 0, {{3, false, true}}, {1, 2, 3}, 0, {3}},
      {"ctrl toggles", 0, {{2}, {4, true}, {2, true}}, {4}, 2, {2, 4, 2}},
      {"right keeps",
       0,
       {{1}, {2, true}, {3, true}, {2, false, false, true}},
       {1, 2, 3},
       2,
       {1, 2, 3, 2}},
      {"left narrows", 0, {{1}, {2, true}, {3, true}, {2}}, {2}, 2, {1, 2, 3, 2}},
      {"single", 1, {{2}, {4}}, {4}, 4, {2, 4}},
  };
  for (const Case& c : cases) {
    g_listEvents.clear();
    Owned<Ex_ListFields> list(&Ex_NewList);
    ASSERT_NE(Make(list, 300, 250, {150}, {.singleSelect = c.single}), 0u);
    Fill(list, 6);
    for (const Step& p : c.presses) {
      Keys(p.ctrl, p.shift);
      Press(list, p.row, p.right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN);
      Keys(false, false);
    }
    if (c.single) {
      EXPECT_EQ(RowsInState(list.handle(), EX_ROW_SELECTED), c.selected) << c.what;
    } else {
      EXPECT_EQ(SelectedRows(list.handle()), c.selected) << c.what;
      std::vector<int32_t> sorted = c.selected;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(RowsInState(list.handle(), EX_ROW_SELECTED), sorted) << c.what;
    }
    EXPECT_EQ(list.object->currentRow, c.current) << c.what;
    std::vector<int32_t> changes;
    for (const ListEvent& e : g_listEvents) {
      if (e.kind == 'S') changes.push_back(e.row);
    }
    EXPECT_EQ(changes, c.selChanges) << c.what;
  }
}

TEST_F(ListTest, SinglePressWithoutHoverSelectsNothing) {
  Owned<Ex_ListFields> list(&Ex_NewList);
  ASSERT_NE(Make(list, 300, 250, {150}), 0u);
  Fill(list, 4);
  const POINT p = RowPoint(list, 3);
  Mouse(WM_LBUTTONDOWN, p.x, p.y);  // no move before: row 3 is not the hover row
  Mouse(WM_LBUTTONUP, p.x, p.y);
  ASSERT_FALSE(g_listEvents.empty());
  EXPECT_EQ(g_listEvents.front().kind, static_cast<uint32_t>('S'));
  EXPECT_EQ(g_listEvents.front().row, 3);
  EXPECT_TRUE(RowsInState(list.handle(), EX_ROW_SELECTED).empty());
}

TEST_F(ListTest, HoverSelectionFollowsThePointer) {
  Owned<Ex_ListFields> list(&Ex_NewList);
  ASSERT_NE(Make(list, 300, 250, {150}), 0u);
  Ex_List::SetHoverSelect(list.handle(), Ex_Given(1));
  Fill(list, 5);
  for (int row : {1, 2, 3}) {
    const POINT p = RowPoint(list, row);
    Mouse(WM_MOUSEMOVE, p.x, p.y);
  }
  const POINT p = RowPoint(list, 3, 60);
  Mouse(WM_MOUSEMOVE, p.x, p.y);
  ASSERT_EQ(g_listEvents.size(), 3u);
  EXPECT_EQ(g_listEvents.back().row, 3);
  EXPECT_EQ(RowsInState(list.handle(), EX_ROW_SELECTED), (std::vector<int32_t>{3}));
  EXPECT_TRUE(RowsInState(list.handle(), EX_ROW_HOVER).empty());
}

TEST_F(ListTest, HoverHighlightAndLeaving) {
  Owned<Ex_ListFields> list(&Ex_NewList);
  ASSERT_NE(Make(list, 300, 250, {150}), 0u);
  Fill(list, 5);
  Ex_List::SetSelectedIndex(list.handle(), Ex_Given(4));
  for (int row : {2, 4}) {
    const POINT p = RowPoint(list, row);
    Mouse(WM_MOUSEMOVE, p.x, p.y);
    EXPECT_EQ(list.object->hoverRow, row);
  }
  // The selected hover row keeps its state; row 2 lost its highlight.
  EXPECT_EQ(RowsInState(list.handle(), EX_ROW_HOVER), std::vector<int32_t>{});
  EXPECT_EQ(Ex_List::RowState(list.handle(), 4, EX_NONE), EX_ROW_SELECTED);
  const POINT p = RowPoint(list, 1);
  Mouse(WM_MOUSEMOVE, p.x, p.y);
  EXPECT_EQ(RowsInState(list.handle(), EX_ROW_HOVER), std::vector<int32_t>{1});
  Mouse(WM_MOUSEMOVE, 400, 300);  // off the list
  EXPECT_EQ(list.object->hoverRow, 0);
  EXPECT_TRUE(RowsInState(list.handle(), EX_ROW_HOVER).empty());
}

TEST_F(ListTest, CheckBoxPressTogglesAndFiresOnlyItsEvent) {
  Owned<Ex_ListFields> list(&Ex_NewList);
  ASSERT_NE(Make(list, 300, 250, {150, 80}, {.checkBoxes = 1u}), 0u);
  Fill(list, 4);
  Pump();
  const Ex_ListRow* row2 = reinterpret_cast<Ex_ListRow*>(list.object->rows->items[1]);
  const POINT box = {row2->checkAt->x + 8, row2->checkAt->y + 8};
  Mouse(WM_MOUSEMOVE, box.x, box.y);  // the row under the pointer is highlighted
  const ARGB unchecked = BitmapPixel(list.handle(), box.x - kListX, box.y - kListY);
  for (uint32_t flag : {1u, 0u}) {
    g_listEvents.clear();
    Click(box.x, box.y);
    EXPECT_EQ(Ex_List::GetRowChecked(list.handle(), 2), flag);
    ASSERT_GE(g_listEvents.size(), 1u);
    EXPECT_EQ(g_listEvents[0].kind, static_cast<uint32_t>('K'));
    EXPECT_EQ(g_listEvents[0].row, 2);
    EXPECT_EQ(g_listEvents[0].value, flag);
    for (const ListEvent& e : g_listEvents) EXPECT_NE(e.kind, static_cast<uint32_t>('S'));
    const ARGB now = BitmapPixel(list.handle(), box.x - kListX, box.y - kListY);
    EXPECT_EQ(now == unchecked, flag == 0) << flag;
  }
  EXPECT_TRUE(RowsInState(list.handle(), EX_ROW_SELECTED).empty());
}

TEST_F(ListTest, ReleasesFireTheClickEvents) {
  Owned<Ex_ListFields> list(&Ex_NewList);
  ASSERT_NE(Make(list, 300, 250, {150}), 0u);
  Fill(list, 3);
  Press(list, 2);
  Press(list, 3, WM_RBUTTONDOWN);
  Press(list, 8);  // beside the rows
  std::vector<std::pair<uint32_t, int32_t>> clicks;
  for (const ListEvent& e : g_listEvents) {
    if (e.kind != 'S') clicks.push_back({e.kind, e.row});
  }
  EXPECT_EQ(clicks, (std::vector<std::pair<uint32_t, int32_t>>{{'C', 2}, {'R', 3}, {'C', 0}}));
}

TEST_F(ListTest, WheelScrollsThreeRowsANotchWithinTheContent) {
  Owned<Ex_ListFields> list(&Ex_NewList);
  ASSERT_NE(Make(list, 200, 204, {150}, {.headerHidden = 1u}), 0u);
  Fill(list, 100);
  Pump();
  const Ex_ListFields* l = list.object;
  ASSERT_EQ(l->rowHeight, 20);
  ASSERT_EQ(l->vbar->base.visible, 1u);
  Press(list, 1);  // the wheel goes to the focused control
  auto notch = [&](int delta) { Send(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(50, 50)); };
  for (int i = 0; i < 3; ++i) notch(-WHEEL_DELTA);
  EXPECT_EQ(l->offsetY, -180);
  EXPECT_EQ(l->vbar->value, 180);
  EXPECT_EQ(l->firstVisible, 10);
  for (int i = 0; i < 40; ++i) notch(-WHEEL_DELTA);
  EXPECT_EQ(l->offsetY, -1800);
  notch(WHEEL_DELTA);
  EXPECT_EQ(l->offsetY, -1740);
  // Row 88 is now at the top of the viewport, under the pointer.
  g_listEvents.clear();
  const POINT p = {kListX + 40, kListY + 2 + 1};
  Mouse(WM_MOUSEMOVE, p.x, p.y);
  Mouse(WM_LBUTTONDOWN, p.x, p.y);
  Mouse(WM_LBUTTONUP, p.x, p.y);
  ASSERT_FALSE(g_listEvents.empty());
  EXPECT_EQ(g_listEvents.front().row, 88);
}

TEST_F(ListTest, ScrolledRowsMatchAFullRepaint) {
  Owned<Ex_ListFields> list(&Ex_NewList);
  ASSERT_NE(Make(list, 260, 204, {120, 110}, {.headerHidden = 1u}), 0u);
  Fill(list, 100);
  Pump();
  Ex_ListFields* l = list.object;
  Press(list, 2);  // focus, and a selected row to scroll past
  auto notch = [&](int delta) { Send(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), MAKELPARAM(50, 50)); };
  auto pixels = [&] {
    std::vector<ARGB> out;
    for (int y = 0; y < static_cast<int>(l->viewport->height); ++y) {
      for (int x = 0; x < static_cast<int>(l->viewport->width); x += 2) {
        out.push_back(ImagePixel(l->rowsImage, x, y));
      }
    }
    return out;
  };
  struct Case {
    const char* what;
    std::vector<int> notches;  // -1 down, +1 up
    bool quietChange;          // a visible cell changed without a repaint first
  } cases[] = {
      {"down", {-1, -1, -1}, false},
      {"back up", {1}, false},
      {"to the end and back", std::vector<int>(40, -1), false},
      {"up two", {1, 1}, false},
      {"after a quiet change", {-1}, true},
  };
  for (const Case& c : cases) {
    if (c.quietChange) {
      Ex_List::SetCellText(list.handle(), l->firstVisible + 2, Ex_Given(2), "quiet", Ex_Given(0));
    }
    for (int n : c.notches) notch(n * WHEEL_DELTA);
    const std::vector<ARGB> scrolled = pixels();
    Ex_List::BuildRows(list.handle(), 1, 1);
    EXPECT_TRUE(scrolled == pixels()) << c.what;
  }
}

TEST_F(ListTest, DraggingTheVerticalBarScrollsTheRows) {
  Owned<Ex_ListFields> list(&Ex_NewList);
  ASSERT_NE(Make(list, 200, 204, {150}, {.headerHidden = 1u}), 0u);
  Fill(list, 100);
  Pump();
  const Ex_ListFields* l = list.object;
  const Ex_RectF bar = *l->vbar->base.bounds;
  const int x = static_cast<int>(bar.x) + 5, y = static_cast<int>(bar.y) + 20;
  Mouse(WM_MOUSEMOVE, x, y);
  Mouse(WM_LBUTTONDOWN, x, y);
  ASSERT_EQ(l->vbar->pressed, EX_PART_THUMB);
  Mouse(WM_MOUSEMOVE, x, y + 500);
  EXPECT_EQ(l->vbar->value, 1800);
  EXPECT_EQ(l->offsetY, -1800);
  EXPECT_EQ(l->lastVisible, 100);
  Mouse(WM_LBUTTONUP, x, y + 500);
}

}  // namespace
