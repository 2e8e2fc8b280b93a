// The list view and its scroll bars on one window: a report list with header,
// grid lines, check boxes, 10,000 rows and both bars; a multi-selection list
// without header; an icon-mode list.
//
//   list_demo              interactive
//   list_demo --hold MS    closes itself after MS milliseconds (screenshots)
//   list_demo --selftest   scrolls, drags, clicks, Ctrl- and Shift-clicks through
//                          the lists, then closes; the exit code is the number
//                          of failed checks
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ex_control.h"
#include "ex_draw.h"
#include "ex_host.h"
#include "ex_list.h"
#include "ex_startup.h"
#include "ex_util.h"
#include "bmp_file.h"
#include "demo_support.h"

namespace {

// Builds one host window with three list views, fills them with generated rows and hands control
// to the message loop. Each control lives in a global pointer, and the address of that pointer is
// the handle passed to the library, so the Ex_New calls and Ex_Startup come before the window and
// the lists are made. In a self test, a timer fires inside the loop and sends synthetic mouse,
// wheel and key-state input, then compares the lists' own fields with the expected state. Failures
// add up in g_failures, which WinMain returns after the loop ends.
Ex_HostFields* g_host = nullptr;
Ex_ListFields* g_files = nullptr;
Ex_ListFields* g_kinds = nullptr;
Ex_ListFields* g_icons = nullptr;
HIMAGELIST g_images = nullptr;
HWND g_window = nullptr;
int g_failures = 0;
int g_checks = 0;

constexpr int kFileRows = 10000;
const char* const kKinds[] = {"文本",   "名片", "网址", "电话", "短信", "WiFi",
                              "动态码", "文件", "邮件", "位置", "日程", "其他"};
const uint32_t kTileColours[] = {0x3A7BD5, 0x2EAA62, 0xD9822B, 0xB03A8E};

// The handle is the address of the global pointer variable, not the pointer's value, so callers
// pass &g_files and never g_files itself.
ControlHandle H(void* variable) { return reinterpret_cast<ControlHandle>(variable); }

void Check(bool ok, const char* what) {
  if (ok) return;
  ++g_failures;
  std::fprintf(stderr, "list_demo: check failed: %s\n", what);
}

ByteArray MakeBackground(int w, int h) {
  return MakeBmp(w, h, [w, h](int x, int y, uint8_t* p) {
    // t runs from 0 at the first pixel to 254 at the last, so blue falls from 236 to 194, green
    // from 226 to 176 and red from 214 to 151; no channel wraps in the cast.
    const int t = (x * 255 / w + y * 255 / h) / 2;
    p[0] = static_cast<uint8_t>(236 - t / 6);  // blue
    p[1] = static_cast<uint8_t>(226 - t / 5);  // green
    p[2] = static_cast<uint8_t>(214 - t / 4);  // red
  });
}

// Four 32 x 32 rounded tiles in colours of their own.
HIMAGELIST MakeTileImages() {
  HIMAGELIST list = ImageList_Create(32, 32, ILC_COLOR32, 4, 0);
  for (uint32_t colour : kTileColours) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 32;
    // A negative height makes the DIB top-down, so pixels[y * 32 + x] counts rows from the top.
    info.bmiHeader.biHeight = -32;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        // Each corner is a 3 x 3 square (0 to 2 and 29 to 31) left fully transparent; the white
        // centre covers 10 to 21, 12 pixels each way.
        const bool corner = (x < 3 || x > 28) && (y < 3 || y > 28);
        const bool inner = x > 9 && x < 22 && y > 9 && y < 22;
        const uint32_t rgb = inner ? 0xFFFFFF : colour;
        pixels[y * 32 + x] = corner ? 0 : 0xFF000000u | rgb;
      }
    }
    ImageList_Add(list, bitmap, nullptr);
    // ImageList_Add copies the pixels, so the bitmap can go at once.
    DeleteObject(bitmap);
  }
  return list;
}

uint32_t __stdcall OnCheck(ControlHandle, int32_t, uint32_t, uint32_t) {
  ++g_checks;
  return 0;
}

// Sent mouse messages leave the thread's key table alone, so the modifiers are set there first.
// They stay down until the next call, hence the closing Keys(false, false).
void Keys(bool ctrl, bool shift) {
  BYTE state[256] = {};
  GetKeyboardState(state);
  state[VK_CONTROL] = ctrl ? 0x80 : 0;
  state[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(state);
}

// The window point in a row's first cell of an unscrolled list.
POINT RowPoint(Ex_ListFields* l, int row) {
  const Ex_RectF& b = *l->base.bounds;
  return POINT{static_cast<LONG>(b.x + l->viewport->x + 30),
               static_cast<LONG>(b.y + l->viewport->y + (row - 1) * l->rowHeight +
                                 l->rowHeight / 2 - l->offsetY)};
}

// Takes the pointer variable by reference because its address is the handle; a by-value parameter
// would yield the address of a local copy. The result holds one 32-bit row number per four bytes
// and is freed after copying.
std::vector<int32_t> Selected(Ex_ListFields*& list) {
  ByteArray rows = Ex_List::GetSelectedRows(H(&list));
  std::vector<int32_t> out(Ex_BytesLength(rows) / 4);
  if (!out.empty()) std::memcpy(out.data(), Ex_GetByteArrayData(rows), out.size() * 4);
  Ex_FreeBytes(rows);
  return out;
}

void SendMouse(UINT message, POINT p) {
  // SendMessageW returns only after the window has handled the message, so a check can follow
  // directly. Only the press carries MK_LBUTTON; moves in mid-drag do not.
  SendMessageW(g_window, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(p.x, p.y));
}

void CALLBACK SelfTest(HWND window, UINT, UINT_PTR id, DWORD) {
  // A window timer repeats until killed, and the test must run once.
  KillTimer(window, id);
  Ex_ListFields* f = g_files;
  Check(Ex_List::GetRowCount(H(&g_files)) == kFileRows, "the report list holds 10,000 rows");
  Check(f->vbar->base.visible && f->hbar->base.visible, "the report list shows both bars");

  // A click gives the list the focus; the wheel then scrolls three rows a notch.
  demo::Click(window, RowPoint(f, 2));
  Check(Ex_List::IsRowSelected(H(&g_files), 2) != 0, "a click selects the row");
  for (int i = 0; i < 2; ++i) SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  // The offset is the negated bar value: with rows 20 high, six rows give an offset of -120 and a
  // bar value of 120.
  Check(f->offsetY == -6 * f->rowHeight, "two wheel notches scroll six rows");
  Check(f->vbar->value == 6 * f->rowHeight, "the bar follows the wheel");

  // Dragging the thumb scrolls the rows with it.
  const Ex_RectF bar = *f->vbar->base.bounds;
  // The thumb's y counts from the top of the bar, so the bar's own position is added; half the
  // thumb's length then puts the press at its middle.
  const POINT thumb = {static_cast<LONG>(bar.x + 5),
                       static_cast<LONG>(bar.y + f->vbar->thumb->y + f->vbar->thumbLength / 2)};
  SendMouse(WM_MOUSEMOVE, thumb);
  SendMouse(WM_LBUTTONDOWN, thumb);
  const POINT lower = {thumb.x, thumb.y + 120};
  SendMouse(WM_MOUSEMOVE, lower);
  SendMouse(WM_LBUTTONUP, lower);
  Check(f->vbar->value > 6 * f->rowHeight && f->offsetY == -f->vbar->value,
        "dragging the thumb scrolls the list");
  Check(f->firstVisible > 1000, "the drag went far down the 10,000 rows");

  // The check box of the first visible row.
  Ex_ListRow* top = reinterpret_cast<Ex_ListRow*>(f->rows->items[f->firstVisible]);
  demo::Click(window, POINT{top->checkAt->x + 8 + f->offsetX, top->checkAt->y + 8});
  Check(g_checks == 1 && top->checked == 1, "a click on a check box checks it");

  // Multi-selection: a click, a Ctrl-click, a Shift-click.
  demo::Click(window, RowPoint(g_kinds, 1));
  Keys(true, false);
  demo::Click(window, RowPoint(g_kinds, 3));
  Keys(false, true);
  demo::Click(window, RowPoint(g_kinds, 6));
  Keys(false, false);
  // Row 1 drops out: the Ctrl-click on 3 moves the anchor there, and the Shift-click on 6 replaces
  // the selection with the range. The comparison also demands ascending order.
  Check(Selected(g_kinds) == std::vector<int32_t>({3, 4, 5, 6}), "Shift extends from the Ctrl row");

  // Icon mode: the second tile of the first line.
  const Ex_ListFields* i = g_icons;
  // One and a half tile widths is the middle of the second tile: with tiles 80 wide, x is 120,
  // between 80 and 160.
  const POINT tile = {static_cast<LONG>(i->base.bounds->x + i->viewport->x + i->tileWidth * 1.5),
                      static_cast<LONG>(i->base.bounds->y + i->viewport->y + i->rowHeight / 2)};
  demo::Click(window, tile);
  Check(Ex_List::IsRowSelected(H(&g_icons), 2) != 0, "a click selects a tile");

  demo::ClickCloseButton(g_window, g_host);
}

void CreateLists(uintptr_t parent) {
  Ex_CreateList(H(&g_files), parent, {20, 44, 440, 420}, {.checkBoxes = 1u});
  Ex_InsertListColumn(H(&g_files), 0, "文件名", {.width = 200});
  Ex_List::InsertColumn(H(&g_files), 0, "尺寸", Ex_Given(90), Ex_Given(2), EX_NONE);
  Ex_List::InsertColumn(H(&g_files), 0, "进度", Ex_Given(180), Ex_Given(1), EX_NONE);
  // The list starts empty, so the row just added has number r, which the two SetCellText calls
  // rely on. Row 1 reads pic00001.png, 49 KB and 1%; sizes stay within 12 to 911 and progress
  // within 0 to 100.
  for (int r = 1; r <= kFileRows; ++r) {
    char name[32], size[32], progress[16];
    std::snprintf(name, sizeof name, "Resource\\pic%05d.png", r);
    std::snprintf(size, sizeof size, "%d KB", (r * 37) % 900 + 12);
    std::snprintf(progress, sizeof progress, "%d%%", r % 101);
    Ex_InsertListRow(H(&g_files), {.text = name, .repaintNow = 0});
    Ex_List::SetCellText(H(&g_files), r, Ex_Given(2), size, Ex_Given(0));
    Ex_List::SetCellText(H(&g_files), r, Ex_Given(3), progress, Ex_Given(0));
  }
  Ex_List::SetCheckEvent(H(&g_files), Ex_SubroutineOf(&OnCheck));

  Ex_CreateList(H(&g_kinds), parent, {480, 44, 260, 200},
                {.headerHidden = 1u, .grid = 0u, .singleSelect = 0u});
  Ex_InsertListColumn(H(&g_kinds), 0, "", {.width = 240});
  for (const char* kind : kKinds) Ex_InsertListRow(H(&g_kinds), {.text = kind});

  g_images = MakeTileImages();
  Ex_CreateList(H(&g_icons), parent, {480, 264, 260, 200}, {.mode = EX_LIST_ICONS});
  Ex_SetListImageLists(H(&g_icons), {.rows = g_images});
  Ex_InsertListColumn(H(&g_icons), 0, "");
  for (int r = 0; r < 10; ++r) {
    const std::string name = "样式 " + std::to_string(r + 1);
    // The image number cycles through the four tiles while the caption counts from 1: r = 4 gives
    // caption number 5 with image 0.
    Ex_InsertListRow(H(&g_icons), {.text = name.c_str(), .image = r % 4});
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const demo::Options options = demo::ParseOptions();
  Ex_NewHost(g_host);
  Ex_NewList(g_files);
  Ex_NewList(g_kinds);
  Ex_NewList(g_icons);
  Ex_Startup();

  g_window =
      demo::OpenWindow(H(&g_host), "Tavenor 列表演示", 760, 484, MakeBackground(750, 474), 0);
  CreateLists(reinterpret_cast<uintptr_t>(g_window));
  Ex_Host::ShowAnimated(H(&g_host), 7, EX_NONE);

  // The timer is only delivered once the message loop below runs, by which time the lists are
  // filled.
  if (options.selftest) SetTimer(g_window, 1, 600, &SelfTest);
  if (options.hold > 0) SetTimer(g_window, 2, static_cast<UINT>(options.hold), &demo::CloseLater);
  Ex_RunMessageLoop();

  Check(!IsWindow(g_window), "the close button closed the window");
  // Destroyed only after the loop, since the icon list was given this handle to draw from.
  ImageList_Destroy(g_images);
  if (options.selftest) std::printf("list_demo: %d failed checks\n", g_failures);
  // Outside a self test the exit code is 0, even if the window check above failed.
  return options.selftest ? g_failures : 0;
}
