// The message box: building the box, its loop, the button layout and clicks.
#include "ex_msgbox.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "ex_anim.h"
#include "ex_button.h"
#include "ex_glow_button.h"
#include "ex_host.h"
#include "ex_imagelist.h"
#include "ex_label.h"
#include "ex_startup.h"
#include "ex_text.h"
#include "ex_util.h"
#include "ex_winapi.h"

namespace {

const Ex_MsgBoxButton kOk[] = {{"确认", EX_MSGBOX_RESULT_OK}};
const Ex_MsgBoxButton kOkCancel[] = {{"取消", EX_MSGBOX_RESULT_CANCEL},
                                     {"确认", EX_MSGBOX_RESULT_OK}};
const Ex_MsgBoxButton kAbortRetryIgnore[] = {{"忽略", EX_MSGBOX_RESULT_IGNORE},
                                             {"重试", EX_MSGBOX_RESULT_RETRY},
                                             {"放弃", EX_MSGBOX_RESULT_ABORT}};
const Ex_MsgBoxButton kYesNoCancel[] = {{"取消", EX_MSGBOX_RESULT_CANCEL},
                                        {"否(&N)", EX_MSGBOX_RESULT_NO},
                                        {"是(&Y)", EX_MSGBOX_RESULT_YES}};
const Ex_MsgBoxButton kYesNo[] = {{"否(&N)", EX_MSGBOX_RESULT_NO},
                                  {"是(&Y)", EX_MSGBOX_RESULT_YES}};
const Ex_MsgBoxButton kRetryCancel[] = {{"取消", EX_MSGBOX_RESULT_CANCEL},
                                        {"重试", EX_MSGBOX_RESULT_RETRY}};

constexpr uint32_t kMaxButtons = 3;

// The geometry of a box before it grows.
constexpr int32_t kBoxWidth = 320;
constexpr int32_t kBoxHeight = 150;
constexpr int32_t kButtonWidth = 70;
constexpr int32_t kButtonHeight = 26;
constexpr int32_t kButtonStep = 75;

// The result variable of every box that is open, by box window: a button's
// tag may only write there. Boxes of several threads share it.
std::mutex g_openMutex;
std::map<HWND, uint32_t*>& OpenBoxes() {
  static std::map<HWND, uint32_t*> boxes;
  return boxes;
}
void RegisterBox(HWND box, uint32_t* result) {
  std::lock_guard<std::mutex> lock(g_openMutex);
  if (result) {
    OpenBoxes()[box] = result;
  } else {
    OpenBoxes().erase(box);
  }
}
uint32_t* ResultOf(HWND box) {
  std::lock_guard<std::mutex> lock(g_openMutex);
  const auto open = OpenBoxes().find(box);
  return open == OpenBoxes().end() ? nullptr : open->second;
}

bool IsMsgBoxButton(uint32_t type) { return type == EXT_BUTTON || type == EXT_GLOWBUTTON; }

// Where a box of the given size is centred on the reference rectangle.
struct Reference {
  int32_t left, top, width, height;
};
int32_t Centre(int32_t start, int32_t length, int32_t size) { return start + (length - size) / 2; }

// The box's rectangle, the rectangle it is centred on and its text rectangle.
struct BoxGeometry {
  Reference ref;
  int32_t x, y, width, height;
  Ex_RectF text;
};

// A box of 320 x 150 centred on the owner's window rectangle (when asked
// and there is one) or on the work area.
BoxGeometry InitialGeometry(HWND owner, bool centreOnOwner, bool withIcon) {
  BoxGeometry g = {};
  RECT r = {};
  if (centreOnOwner && owner && IsWindow(owner) && GetWindowRect(owner, &r)) {
    g.ref = {r.left, r.top, r.right - r.left, r.bottom - r.top};
  } else {
    Ex_WorkArea area = {};
    Ex_GetWorkArea(&area);
    g.ref = {area.left, area.top, area.width, area.height};
  }
  g.width = kBoxWidth;
  g.height = kBoxHeight;
  g.x = Centre(g.ref.left, g.ref.width, g.width);
  g.y = Centre(g.ref.top, g.ref.height, g.height);
  g.text = {withIcon ? 85.0f : 30.0f, 43, static_cast<float>(g.width - (withIcon ? 120 : 60)),
            static_cast<float>(g.height - 100)};
  return g;
}

// The box grows to fit its text, keeping its margins, and stays centred; a
// single line moves down 4 pixels.
void FitText(BoxGeometry& g, HWND box, ControlHandle host, const char* text) {
  const float marginX = static_cast<float>(g.width) - g.text.width;
  const float marginY = static_cast<float>(g.height) - g.text.height;
  ByteArray wide = Ex_TextToWide(text);
  Ex_RectF measured = {0, 0, 0, 0};
  const Ex_RectF unbounded = {0, 0, 0, 0};
  if (Ex_HostFields* h = Ex_HostOf(host)) {
    Ex_MeasureString(static_cast<GpGraphics*>(h->canvasGraphics), wide, Ex_GetDefaultFont(),
                     nullptr, &unbounded, &measured);
  }
  Ex_FreeBytes(wide);
  bool moved = false;
  if (measured.width - g.text.width > EX_EPSILON) {
    g.width = static_cast<int32_t>(measured.width + marginX);
    g.x = Centre(g.ref.left, g.ref.width, g.width);
    g.text.width = measured.width + 10;
    moved = true;
  }
  if (measured.height - g.text.height > EX_EPSILON) {
    g.height = static_cast<int32_t>(measured.height + marginY);
    g.y = Centre(g.ref.top, g.ref.height, g.height);
    g.text.height = measured.height + 5;
    moved = true;
  }
  if (moved) MoveWindow(box, g.x, g.y, g.width, g.height, FALSE);
  if (30 - measured.height > EX_EPSILON) g.text.y += 4;
}

// The skin of the box: the explicit one, the owner's look, or the default.
void AttachSkin(ControlHandle host, HWND box, HWND owner, uint32_t style, Ex_Opt explicitSkin,
                Ex_Opt picture, Ex_Opt backColor, Ex_Opt alpha, Ex_Opt layout, Ex_Opt frameStyle,
                Ex_Opt softEdges, Ex_Opt blur, Ex_Opt nineGrid) {
  if (explicitSkin.value) {
    ByteArray bytes = picture.OrPtr<Ex_ByteBlock>(nullptr);
    const bool alphaGiven = alpha.IsGiven();
    uint32_t blurValue = blur.value;
    if (!blur.IsGiven() && alphaGiven && Ex_GetOsMajorVersion() >= 6) blurValue = 1;
    Ex_Host::Attach(host, box, Ex_GivenIf(picture.IsGiven(), &bytes), Ex_Given(backColor.OrInt(-1)),
                    Ex_Given(style), Ex_Given(alpha.OrInt(-1)), Ex_Given(layout.value),
                    Ex_Given(frameStyle.value), EX_NONE, Ex_Given(0), EX_NONE,
                    Ex_Given(softEdges.Or(1)), Ex_Given(blurValue),
                    Ex_GivenIf(nineGrid.value != 0, nineGrid.value), EX_NONE);
    return;
  }
  if (const Ex_HostFields* o = Ex_HostOf(Ex_GetWindowHost(owner))) {
    Ex_AttachHost(host, box,
                  {.style = style,
                   .alpha = o->alpha,
                   .layout = o->layout,
                   .frameStyle = o->frameStyle == 1 ? 7 : o->frameStyle,
                   .keep = o->keepValue ? 1u : 0u,
                   .resizable = 0u,
                   .dragMove = 1u,
                   .softEdges = 1u,
                   .blur = o->blur,
                   .nineGrid = static_cast<const RECT*>(o->nineGrid),
                   .skinSource = owner});
    return;
  }
  Ex_AttachHost(host, box, {.color = 0xFF8800, .style = style, .alpha = 210});
}

}  // namespace

uint32_t Ex_GetMsgBoxButtons(uint32_t set, const Ex_MsgBoxButton** buttons) {
  struct Set {
    const Ex_MsgBoxButton* buttons;
    uint32_t count;
  };
  static const Set kSets[] = {{kOk, 1},          {kOkCancel, 2}, {kAbortRetryIgnore, 3},
                              {kYesNoCancel, 3}, {kYesNo, 2},    {kRetryCancel, 2}};
  const Set& s = set < sizeof kSets / sizeof kSets[0] ? kSets[set] : kSets[0];
  if (buttons) *buttons = s.buttons;
  return s.count;
}

std::string Ex_MakeMsgBoxTag(uintptr_t resultAddress, uint32_t result, uint32_t index) {
  char tag[48];
  std::snprintf(tag, sizeof tag, "%lu|%lu|%lu", static_cast<unsigned long>(resultAddress),
                static_cast<unsigned long>(result), static_cast<unsigned long>(index));
  return tag;
}

bool Ex_ParseMsgBoxTag(const char* tag, Ex_MsgBoxTag* out) {
  if (!tag || !*tag) return false;
  unsigned long parts[3] = {};
  const char* p = tag;
  for (int i = 0; i < 3; ++i) {
    char* end = nullptr;
    parts[i] = std::strtoul(p, &end, 10);
    if (end == p) return false;
    if (i < 2) {
      if (*end != '|') return false;
      p = end + 1;
    } else if (*end != '\0') {
      return false;
    }
  }
  if (out)
    *out = {static_cast<uintptr_t>(parts[0]), static_cast<uint32_t>(parts[1]),
            static_cast<uint32_t>(parts[2])};
  return true;
}

bool Ex_MsgBoxDropsMessage(HWND box, const MSG& message) {
  if (message.hwnd == box) return false;
  const UINT m = message.message;
  return (m >= WM_INPUT && m <= WM_SYSDEADCHAR) || (m >= WM_MOUSEFIRST && m <= WM_MOUSEHWHEEL);
}

bool Ex_RunMsgBoxLoop(HWND box) {
  MSG msg;
  while (IsWindow(box)) {
    const BOOL got = Ex_GetWindowMessage(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      // The program is ending: close the box the way its buttons do, so that
      // its host lets go of the window, and leave the quit to the caller's loop.
      if (IsWindow(box)) Ex_SendWindowMessage(box, WM_CLOSE, 0, 0);
      if (IsWindow(box)) DestroyWindow(box);
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    if (Ex_MsgBoxDropsMessage(box, msg)) continue;
    TranslateMessage(&msg);
    Ex_DispatchWindowMessage(&msg);
  }
  return true;
}

uint32_t Ex_OnMsgBoxButtonClick(HWND window, ControlHandle control, uint32_t, uint32_t,
                                uint32_t type) {
  if (!IsMsgBoxButton(type)) return 0;
  Ex_MsgBoxTag tag = {};
  const Ex_ControlFields* c = Ex_ControlOf(control);
  if (c && Ex_ParseMsgBoxTag(c->tag, &tag)) {
    uint32_t* own = ResultOf(window);
    if (own && reinterpret_cast<uintptr_t>(own) == tag.resultAddress) *own = tag.result;
  }
  Ex_PostWindowMessage(window, WM_CLOSE, 0, 0);
  return 0;
}

uint32_t __stdcall Ex_MsgBoxClickThunk(HWND window, ControlHandle control, uint32_t wParam,
                                       uint32_t lParam, uint32_t type) {
  return Ex_OnMsgBoxButtonClick(window, control, wParam, lParam, type);
}

uint32_t Ex_LayoutMsgBoxButtons(HWND window, int32_t width, int32_t height) {
  for (ControlHandle k = Ex_FindChildControl(window, 0, 0, EXT_BUTTON, 1); k;
       k = Ex_FindChildControl(window, 0, k, EXT_BUTTON, 1)) {
    Ex_MsgBoxTag tag = {};
    if (!Ex_ParseMsgBoxTag(Ex_ControlOf(k)->tag, &tag)) continue;
    Ex_MoveControl(
        k, {.x = width - kButtonStep * static_cast<int32_t>(tag.index) - 10, .y = height - 35});
  }
  return 0;
}

uint32_t __stdcall Ex_MsgBoxLayoutThunk(HWND window, int32_t width, int32_t height) {
  return Ex_LayoutMsgBoxButtons(window, width, height);
}

uint32_t __stdcall Ex_ShowMsgBox(HWND owner, const char* text, Ex_Opt buttonSet, Ex_Opt title,
                                 Ex_Opt iconStyle, Ex_Opt onCreate, Ex_Opt beep,
                                 Ex_Opt centreOnOwner, Ex_Opt style, Ex_Opt captions,
                                 Ex_Opt focusIndex, Ex_Opt explicitSkin, Ex_Opt picture,
                                 Ex_Opt backColor, Ex_Opt alpha, Ex_Opt layout, Ex_Opt frameStyle,
                                 Ex_Opt softEdges, Ex_Opt blur, Ex_Opt nineGrid, Ex_Opt showEffect,
                                 Ex_Opt closeEffect, Ex_Opt glow) {
  const uint32_t icon = iconStyle.value;
  BoxGeometry g = InitialGeometry(owner, centreOnOwner.value != 0, icon != 0);
  HWND box = Ex_CreateHostWindow({.parent = owner,
                                  .caption = title.OrPtr<const char>("提示："),
                                  .x = g.x,
                                  .y = g.y,
                                  .width = g.width,
                                  .height = g.height});
  if (!box) return EX_MSGBOX_RESULT_CANCEL;
  Ex_SetWindowProp(box, EX_PROP_FLAGS,
                   reinterpret_cast<HANDLE>(static_cast<uintptr_t>(EXF_MSGBOX)));
  Ex_SetWindowProp(box, EX_PROP_MSGBOX, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(icon)));

  Ex_HostFields* hostVar = nullptr;
  Ex_NewHost(hostVar);
  const ControlHandle host = Ex_AddressOf(hostVar);
  Ex_Host::SetOnPaint(host, Ex_SubroutineOf(&Ex_MsgBoxPaintThunk));
  AttachSkin(host, box, owner, style.Or(EX_HOST_CAPTION | EX_HOST_CLOSE), explicitSkin, picture,
             backColor, alpha, layout, frameStyle, softEdges, blur, nineGrid);
  Ex_Host::SetOnMessage(host, Ex_SubroutineOf(&Ex_ForwardPopupMessage));
  Ex_Host::SetOnSizeChanged(host, Ex_SubroutineOf(&Ex_MsgBoxLayoutThunk));
  Ex_Host::SetOnClick(host, Ex_SubroutineOf(&Ex_MsgBoxClickThunk));
  FitText(g, box, host, text);

  // The buttons: the caller's captions (no more than the set has buttons)
  // with the set's results in their places.
  const Ex_MsgBoxButton* set = nullptr;
  const uint32_t setCount = Ex_GetMsgBoxButtons(buttonSet.value, &set);
  auto* list = reinterpret_cast<Ex_MsgBoxCaptions*>(static_cast<uintptr_t>(captions.value));
  Ex_MsgBoxCaptions own;
  if (!captions.IsGiven() || !list || list->empty()) {
    if (!list) list = &own;
    list->clear();
    for (uint32_t i = 0; i < setCount; ++i) list->push_back(set[i].caption);
  }
  const uint32_t count = list->size() < setCount ? static_cast<uint32_t>(list->size()) : setCount;
  const int32_t boxW = g.width, boxH = g.height;
  const Ex_RectF textRect = g.text;

  uint32_t result = EX_MSGBOX_RESULT_CANCEL;
  RegisterBox(box, &result);
  Ex_ButtonBaseFields* plain[kMaxButtons] = {};
  Ex_GlowButtonFields* glowing[kMaxButtons] = {};
  ControlHandle buttons[kMaxButtons] = {};
  for (uint32_t i = 0; i < count; ++i) {
    if (glow.value) {
      Ex_NewGlowButton(glowing[i]);
      buttons[i] = Ex_AddressOf(glowing[i]);
    } else {
      Ex_NewButton(plain[i]);
      buttons[i] = Ex_AddressOf(plain[i]);
    }
    const int32_t index = static_cast<int32_t>(i) + 1;
    Ex_CreateButton(buttons[i], reinterpret_cast<uintptr_t>(box),
                    {boxW - kButtonStep * index - 8, boxH - 35, kButtonWidth, kButtonHeight},
                    {.caption = (*list)[i].c_str(), .visible = 0u});
    const std::string tag =
        Ex_MakeMsgBoxTag(reinterpret_cast<uintptr_t>(&result), set[i].result, i + 1);
    char* copy = Ex_Control::SetTag(buttons[i], Ex_Given(tag.c_str()));
    Ex_FreeText(copy);
    Ex_Control::SetVisible(buttons[i], Ex_Given(1));
  }
  uint32_t focus = focusIndex.Or(1);
  if (focus < 1 || focus > count) focus = 1;
  if (count) Ex_Host::SetFocus(host, buttons[focus - 1], 0);

  Ex_LabelFields* label = nullptr;
  Ex_NewLabel(label);
  Ex_CreateLabel(Ex_AddressOf(label), reinterpret_cast<uintptr_t>(box),
                 {static_cast<int32_t>(textRect.x), static_cast<int32_t>(textRect.y),
                  static_cast<int32_t>(textRect.width), static_cast<int32_t>(textRect.height)},
                 {.text = text, .wrap = 1u});

  if (onCreate.value && IsWindow(box)) {
    Ex_CallSubroutine(static_cast<SubroutinePtr>(onCreate.value), box, boxW, boxH);
  }
  if (icon && beep.Or(1)) MessageBeep(icon);
  if (IsWindow(box)) {
    if (closeEffect.IsGiven()) Ex_Host::SetCloseEffect(host, closeEffect.value);
    Ex_Host::ShowAnimated(host, showEffect.value, EX_NONE);
    SetForegroundWindow(box);
    Ex_SetTopmost(box);
  }
  if (!Ex_RunMsgBoxLoop(box)) result = EX_MSGBOX_RESULT_CANCEL;
  RegisterBox(box, nullptr);

  // The window is gone: nothing of the box reaches its host any more.
  for (ControlHandle b : buttons) {
    if (b) Ex_DeleteObject(b);
  }
  Ex_DeleteObject(Ex_AddressOf(label));
  Ex_DeleteObject(host);
  return result;
}
