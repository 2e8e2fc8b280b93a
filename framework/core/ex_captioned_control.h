// What every text-bearing control (label, buttons, group box, and the edit
// box, list view and combo box to come) does alike with its caption, font and
// string format: storing a new caption, the font and format accessors, and
// giving back what a refused create made.
//
// A class describes where it keeps the three parts and what follows a change:
//
//     struct ButtonText {
//       using Fields = Ex_ButtonBaseFields;
//       static constexpr auto kCaption = &Fields::caption;
//       static constexpr auto kFont = &Fields::font;
//       static constexpr auto kFormat = &Fields::format;
//       static void ReleaseFont(ControlHandle c);     // the class's release hook
//       static void CaptionChanged(ControlHandle c);  // e.g. access key, repaint
//       static void LookChanged(ControlHandle c);     // font or format: measure, repaint
//     };
//     using Text = Ex_CaptionedControl<ButtonText>;
#pragma once

#include "ex_control.h"
#include "ex_control_text.h"
#include "ex_util.h"

template <class Parts>
struct Ex_CaptionedControl {
  using Fields = typename Parts::Fields;

  static Fields* Of(ControlHandle control) { return Ex_ObjectOf<Fields>(control); }

  // Takes `wide` as the new caption unless it equals the current one (and the
  // change is not forced), then tells the class. Runs on the caller's thread.
  static void StoreCaption(ControlHandle control, ByteArray wide, bool force = false) {
    Fields* f = Of(control);
    if (!force && Ex_WideEqual(f->*Parts::kCaption, wide)) {
      Ex_FreeBytes(wide);
      return;
    }
    Ex_FreeBytes(f->*Parts::kCaption);
    f->*Parts::kCaption = wide;
    Parts::CaptionChanged(control);
  }

  // The caption accessors: set when given (on the window's thread), the
  // current caption returned as a new code-page text or a UTF-16 copy.
  static char* SetCaption(ControlHandle control, Ex_Opt caption) {
    if (!Of(control)) return Ex_NewText("");
    if (caption.given)
      StoreOnWindowThread(control, Ex_WideFromText(caption.OrPtr<const char>(nullptr)));
    return Ex_WideToText(Of(control)->*Parts::kCaption);
  }
  static ByteArray SetCaptionBytes(ControlHandle control, Ex_Opt caption) {
    if (!Of(control)) return nullptr;
    if (caption.given) {
      StoreOnWindowThread(control, Ex_WideFromBytes(caption.OrPtr<Ex_ByteBlock>(nullptr)));
    }
    return Ex_WideFromBytes(Of(control)->*Parts::kCaption);
  }

  // Releases the old font through the class's hook, stores the new one.
  static void ReplaceFont(ControlHandle control, GpFont* font) {
    Parts::ReleaseFont(control);
    Of(control)->*Parts::kFont = font;
    Parts::LookChanged(control);
  }

  static char* SetFontName(ControlHandle control, Ex_Opt face) {
    Fields* f = Of(control);
    return f ? Ex_FontNameAccessor(control, &(f->*Parts::kFont), face, &ReplaceFont)
             : Ex_NewText("");
  }
  static uint32_t SetFontStyle(ControlHandle control, Ex_Opt style) {
    Fields* f = Of(control);
    return f ? Ex_FontStyleAccessor(control, &(f->*Parts::kFont), style, &ReplaceFont) : 0;
  }
  static uint32_t SetFontSize(ControlHandle control, Ex_Opt size) {
    Fields* f = Of(control);
    return f ? Ex_FontSizeAccessor(control, &(f->*Parts::kFont), size, &ReplaceFont) : 0;
  }
  static uint32_t SetFont(ControlHandle control, Ex_Opt font) {
    Fields* f = Of(control);
    return f ? Ex_FontHandleAccessor(control, &(f->*Parts::kFont), font, &ReplaceFont) : 0;
  }

  // A format handle the control takes over (the old one deleted), on the
  // window's thread; the current handle returned.
  static uint32_t SetFormatHandle(ControlHandle control, Ex_Opt format) {
    if (!Of(control)) return 0;
    GpStringFormat* given = format.OrPtr<GpStringFormat>(nullptr);
    if (format.given && given != Of(control)->*Parts::kFormat) {
      Ex_RunOnWindowThread(control, [&]() -> uint32_t {
        Fields* f = Of(control);
        Ex_DeleteControlFormat(f->*Parts::kFormat);
        f->*Parts::kFormat = given;
        Parts::LookChanged(control);
        return 0;
      });
    }
    return reinterpret_cast<uintptr_t>(Of(control)->*Parts::kFormat);
  }

  // A refused create gives back the font, format and caption it made: the
  // object stays not created.
  static void UndoCreate(ControlHandle control) {
    Fields* f = Of(control);
    Ex_ReleaseControlFont(f->*Parts::kFont);
    Ex_DeleteControlFormat(f->*Parts::kFormat);
    Ex_FreeBytes(f->*Parts::kCaption);
  }

 private:
  static void StoreOnWindowThread(ControlHandle control, ByteArray wide) {
    Ex_RunOnWindowThread(control, [&]() -> uint32_t {
      StoreCaption(control, wide);
      return 0;
    });
  }
};
