// Helpers of the main window's construction: colours, resource pictures and
// the kinds of control that several pages make alike (content edit boxes,
// character counters, radios, browse buttons, colour swatches).
#pragma once
#include <cstdint>

#include "ex_args.h"
#include "ex_gdiplus.h"

// The GDI+ colour of a BGR colour with the alpha (0 to 255), or with the alpha
// not given (254) for a negative one.
ARGB Main_Color(uint32_t bgr, int alpha);
// The bytes of a picture under the program folder; empty when it is missing.
ByteArray Main_ReadResource(const char* relative);
// The picture under the program folder as the button's icon.
void Main_SetButtonIcon(ControlHandle button, const char* relative);
// The parent argument of a top-level control of the main window.
uintptr_t Main_WindowParent();

// A content edit box: empty, the content colours, single line and hidden
// unless the arguments say otherwise (text, multi-line with a vertical bar,
// visible, input mode).
struct Main_EditOptions {
  const char* text = "";
  bool multiLine = false;
  bool visible = false;
  Ex_Arg<uint32_t> mode;
};
void Main_CreateContentEdit(ControlHandle box, Ex_Bounds at, const Main_EditOptions& o = {});
// The character counter at (406, 305) beside a text box, showing "0".
void Main_CreateCountLabel(ControlHandle label, bool visible);
// A hidden radio of the decode and beautify tabs in its group.
void Main_CreateRadio(ControlHandle radio, Ex_Bounds at, const char* caption, uint32_t group);
// The hidden ".." button inside the right end of its edit box.
void Main_CreateBrowseButton(ControlHandle button, ControlHandle edit, Ex_Bounds at);
// A hidden colour swatch of the start colour with its tooltip.
void Main_CreateSwatch(ControlHandle swatch, Ex_Bounds at, ARGB color, const char* tooltip);

// The ControlHandle of an object variable of the main window.
template <class T>
inline ControlHandle Main_H(T*& variable) {
  return Ex_AddressOf(variable);
}
