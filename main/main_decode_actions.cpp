// The decode tab: picture source, browsing and decoding.
#include "main_actions.h"
#include "main_globals.h"

void Main_DecodeAction() {
  // Decodes the local file, the downloaded picture or the preview into the
  // result box: built with the decoding code.
}

bool Main_OnDecodeTabClick(ControlHandle control, uint32_t type) {
  // The three source radios (clear the path, browse button, path box state)
  // and the browse button's open dialog: built with the decoding code.
  (void)control;
  (void)type;
  return false;
}
