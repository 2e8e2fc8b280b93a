// Ex_ShowMsgBox: the framework's skinned modal message box. It builds a
// window of the framework class with a host of its own, the banded skin and
// an optional icon, a wrapping text, one to three buttons of a fixed set
// (plain push buttons or glow buttons), runs its own loop until the window
// is gone and returns the pressed button's result. While it is open the
// program's other windows keep painting and running timers but take no input.
#pragma once

#include <string>
#include <vector>

#include "ex_args.h"
#include "ex_child_controls.h"
#include "ex_skin_frame.h"

// Button sets (pair 3) and the results of their buttons.
enum : uint32_t {
  EX_MSGBOX_OK = 0,                // "确认"
  EX_MSGBOX_OKCANCEL = 1,          // "取消", "确认"
  EX_MSGBOX_ABORTRETRYIGNORE = 2,  // "忽略", "重试", "放弃"
  EX_MSGBOX_YESNOCANCEL = 3,       // "取消", "否(&N)", "是(&Y)"
  EX_MSGBOX_YESNO = 4,             // "否(&N)", "是(&Y)"
  EX_MSGBOX_RETRYCANCEL = 5,       // "取消", "重试"
};
enum : uint32_t {
  EX_MSGBOX_RESULT_OK = 0,
  EX_MSGBOX_RESULT_CANCEL = 1,  // also a box closed without a button
  EX_MSGBOX_RESULT_ABORT = 2,
  EX_MSGBOX_RESULT_RETRY = 3,
  EX_MSGBOX_RESULT_IGNORE = 4,
  EX_MSGBOX_RESULT_YES = 5,
  EX_MSGBOX_RESULT_NO = 6,
};

// One button of a set: its caption and the result it returns.
struct Ex_MsgBoxButton {
  const char* caption;
  uint32_t result;
};
// The buttons of a set in creation order (the first is placed rightmost); an
// unknown set is set 0. Returns the count.
uint32_t Ex_GetMsgBoxButtons(uint32_t set, const Ex_MsgBoxButton** buttons);

// The caption list of pair 10: code-page texts.
using Ex_MsgBoxCaptions = std::vector<std::string>;

// The 44 arguments: the owner (0 = none), the text, then the 21 optional
// pairs in their order (see Ex_MsgBoxArgs). Returns the pressed button's
// result, 1 when the box was closed otherwise or could not be made.
uint32_t __stdcall Ex_ShowMsgBox(HWND owner, const char* text, Ex_Opt buttonSet, Ex_Opt title,
                                 Ex_Opt iconStyle, Ex_Opt onCreate, Ex_Opt beep,
                                 Ex_Opt centreOnOwner, Ex_Opt style, Ex_Opt captions,
                                 Ex_Opt focusIndex, Ex_Opt explicitSkin, Ex_Opt picture,
                                 Ex_Opt backColor, Ex_Opt alpha, Ex_Opt layout, Ex_Opt frameStyle,
                                 Ex_Opt softEdges, Ex_Opt blur, Ex_Opt nineGrid, Ex_Opt showEffect,
                                 Ex_Opt closeEffect, Ex_Opt glow);

// Named arguments of Ex_ShowMsgBox, in its order; not given unless set.
struct Ex_MsgBoxArgs {
  Ex_Arg<uint32_t> buttonSet;  // EX_MSGBOX_*; 0
  Ex_Arg<const char*> title;   // "提示："
  Ex_Arg<uint32_t> iconStyle;  // EX_MSGBOX_ICON_*; 0 = no icon
  // Called with (box window, box width, box height) once the controls exist,
  // before the box shows.
  Ex_Arg<SubroutinePtr> onCreate;
  Ex_Arg<uint32_t> beep;           // MessageBeep(icon style) for an icon; 1
  Ex_Arg<uint32_t> centreOnOwner;  // else on the work area
  Ex_Arg<uint32_t> style;          // host style bits; EX_HOST_CAPTION | EX_HOST_CLOSE
  // Given: the captions of the buttons (at most the set's count; each takes
  // the result of the set's button in its place). Not given but non-null:
  // receives the set's captions.
  Ex_Arg<Ex_MsgBoxCaptions*> captions;
  Ex_Arg<uint32_t> focusIndex;  // 1-based; 1
  // The explicit skin: explicitSkin 1 and the settings below, in place of
  // the owner's look or the default skin.
  Ex_Arg<uint32_t> explicitSkin;
  Ex_Arg<ByteArray> picture;
  Ex_Arg<int32_t> backColor;  // BGR; -1
  Ex_Arg<int32_t> alpha;      // -1: not layered
  Ex_Arg<int32_t> layout;
  Ex_Arg<int32_t> frameStyle;  // 0 square, 1 plain, other rounded
  Ex_Arg<uint32_t> softEdges;  // 1
  Ex_Arg<uint32_t> blur;       // on for Windows 6 and later when an alpha is given
  Ex_Arg<const RECT*> nineGrid;
  Ex_Arg<uint32_t> showEffect;   // EX_ANIM_*; 0 shows at once
  Ex_Arg<uint32_t> closeEffect;  // EX_ANIM_*; not set
  Ex_Arg<uint32_t> glow;         // 1: glow buttons
};
inline uint32_t Ex_ShowMsgBox(HWND owner, const char* text, const Ex_MsgBoxArgs& a = {}) {
  return Ex_ShowMsgBox(owner, text, a.buttonSet, a.title, a.iconStyle, a.onCreate, a.beep,
                       a.centreOnOwner, a.style, a.captions, a.focusIndex, a.explicitSkin,
                       a.picture, a.backColor, a.alpha, a.layout, a.frameStyle, a.softEdges, a.blur,
                       a.nineGrid, a.showEffect, a.closeEffect, a.glow);
}

// The box's loop: gets and dispatches the thread's messages while the box
// exists, dropping keyboard, raw-input and mouse messages for other windows.
// A WM_QUIT closes the box and is posted again with its exit code for the
// caller's own loop; returns false then.
bool Ex_RunMsgBoxLoop(HWND box);
// Whether the loop drops the message: input for a window other than the box.
bool Ex_MsgBoxDropsMessage(HWND box, const MSG& message);

// OnSizeChanged: re-places the box's push buttons (x = width - 75 x index - 10,
// y = height - 35).
uint32_t Ex_LayoutMsgBoxButtons(HWND window, int32_t width, int32_t height);
uint32_t __stdcall Ex_MsgBoxLayoutThunk(HWND window, int32_t width, int32_t height);
// OnClick: a box button stores its result and closes the box.
uint32_t Ex_OnMsgBoxButtonClick(HWND window, ControlHandle control, uint32_t wParam,
                                uint32_t lParam, uint32_t type);
uint32_t __stdcall Ex_MsgBoxClickThunk(HWND window, ControlHandle control, uint32_t wParam,
                                       uint32_t lParam, uint32_t type);

// A box button's tag: the address of the result variable, the button's result
// and its 1-based index, joined by "|". Parse is false unless the tag splits
// into exactly three numbers.
std::string Ex_MakeMsgBoxTag(uintptr_t resultAddress, uint32_t result, uint32_t index);
struct Ex_MsgBoxTag {
  uintptr_t resultAddress;
  uint32_t result;
  uint32_t index;
};
bool Ex_ParseMsgBoxTag(const char* tag, Ex_MsgBoxTag* out);
