// The preview's inputs, saving and copying.
#include "main_actions.h"
#include "main_globals.h"

void Main_OnPreviewInputChanged(ControlHandle box) {
  // The logo path box reloads Main_LogoImage from its new text; every box
  // marks the preview dirty: built with the preview and saving code.
  (void)box;
}

void Main_OnLevelChanged(ControlHandle, uint32_t) {
  // Marks the preview dirty: built with the preview and saving code.
}

void Main_OnEncryptionChanged(ControlHandle, uint32_t) {}

void Main_OnWindowClosing() {
  // Stops the preview thread and releases the logo picture (separated from a
  // rebuild that may still draw it): built with the preview and saving code.
}

void Main_SaveAction() {
  // Asks for a path, renders at the chosen size and writes BMP or JPEG: built
  // with the preview and saving code.
}

void Main_CopyPreviewAction() {
  // Copies the preview picture to the clipboard: built with the preview and
  // saving code.
}

bool Main_OnBeautifyTabClick(ControlHandle control, uint32_t type) {
  // The logo border radios, the fill radios with their swatch or path, the
  // colour dialogs of the swatches and the three browse buttons: built with
  // the preview and saving code.
  (void)control;
  (void)type;
  return false;
}
