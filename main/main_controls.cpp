// Shared pieces of the main window's construction.
#include "main_controls.h"

#include "ex_button_base.h"
#include "ex_control.h"
#include "ex_draw.h"
#include "ex_edit.h"
#include "ex_label.h"
#include "ex_radio.h"
#include "main_globals.h"
#include "main_startup.h"

namespace {
// The hand cursor (IDC_HAND) of the swatches, the preview frame and the help icon.
constexpr uint32_t kHandCursor = 32649;
}  // namespace

ARGB Main_Color(uint32_t bgr, int alpha) {
  // Only a negative alpha counts as not given; 0 is passed on as a real alpha. The colour has blue
  // in the high byte: 0xC06000 is blue 0xC0, green 0x60, red 0x00.
  return Ex_ArgbFromColor(bgr, alpha < 0 ? EX_NONE : Ex_Given(static_cast<uint32_t>(alpha)));
}

// The path text is freed here, while the returned bytes belong to the caller, who releases them
// with Ex_FreeBytes.
ByteArray Main_ReadResource(const char* relative) {
  char* path = Main_ResourcePath(relative);
  ByteArray bytes = Main_ReadFileBytes(path);
  Ex_FreeText(path);
  return bytes;
}

void Main_SetButtonIcon(ControlHandle button, const char* relative) {
  ByteArray bytes = Main_ReadResource(relative);
  // SetIcon hands back the earlier icon's bytes, which must be freed here along with the array
  // just read, or each change of icon would leak.
  ByteArray previous = Ex_ButtonBase::SetIcon(button, Ex_Given(bytes));
  Ex_FreeBytes(previous);
  Ex_FreeBytes(bytes);
}

// Reads the handle at the moment of the call, so the main window must exist before any control is
// built with it.
uintptr_t Main_WindowParent() { return reinterpret_cast<uintptr_t>(Main_WindowHandle); }

void Main_CreateContentEdit(ControlHandle box, Ex_Bounds at, const Main_EditOptions& o) {
  Ex_EditArgs a{.text = o.text,
                .textColor = Main_Color(0x000000, 153),
                .backColor = Main_Color(0xFFFFFF, 31),
                .borderColor = Main_Color(0x000000, 81),
                .visible = o.visible ? 1u : 0u};
  // Copied even when the caller left it out, so "not given" reaches the edit box unchanged. The
  // multi-line fields below, in contrast, are set only when wanted.
  a.mode = o.mode;
  if (o.multiLine) {
    a.multiLine = 1u;
    a.barStyle = 2u;  // a vertical bar only; lines wrap at the box's width
  }
  Ex_CreateEdit(box, Main_WindowParent(), at, a);
}

// The place is fixed, so all counters made here lie on top of each other; at most one should be
// visible at a time.
void Main_CreateCountLabel(ControlHandle label, bool visible) {
  Ex_CreateLabel(label, Main_WindowParent(), {406, 305, 28, 20},
                 {.text = "0",
                  .textColor = Main_Color(0xFFFFFF, 190),
                  .wrap = 0u,
                  .autoContrast = 1u,
                  .align = 1u,
                  .effect = EX_EFFECT_GLOW,
                  .visible = visible ? 1u : 0u});
}

void Main_CreateRadio(ControlHandle radio, Ex_Bounds at, const char* caption, uint32_t group) {
  Ex_CreateRadio(radio, Main_WindowParent(), at,
                 {.caption = caption,
                  .textColor = Main_Color(0x000000, 153),
                  .effect = EX_EFFECT_GLOW,
                  .effectColor = Main_Color(0xFFFFFF, 51),
                  .visible = 0u});
  Ex_Radio::SetGroup(radio, Ex_Given(group));
}

void Main_CreateBrowseButton(ControlHandle button, ControlHandle edit, Ex_Bounds at) {
  // The parent is the edit box and not the window. The edit box must therefore be created first,
  // and the position counts from its corner.
  Ex_CreateButton(button, static_cast<uintptr_t>(Ex_Control::GetHandle(edit)), at,
                  {.caption = "..",
                   .textColor = Main_Color(0xC06000, -1),
                   .effect = EX_EFFECT_GLOW,
                   .visible = 0u});
  Ex_Control::SetOpacity(button, Ex_Given(190), EX_NONE);
}

void Main_CreateSwatch(ControlHandle swatch, Ex_Bounds at, ARGB color, const char* tooltip) {
  Ex_CreateLabel(swatch, Main_WindowParent(), at,
                 {.text = "",
                  .gradientMode = 1,
                  .backColor = color,
                  .backColor2 = color,
                  .borderStyle = Main_Color(0x000000, 160),
                  .visible = 0u});
  Ex_Control::SetCursor(swatch, Ex_Given(kHandCursor), 0);
  Ex_Control::SetFocusable(swatch, Ex_Given(1));
  // Returns the earlier tooltip text, which is the caller's to free.
  char* previous = Ex_Control::SetTooltip(swatch, Ex_Given(tooltip), 0);
  Ex_FreeText(previous);
}
