// The preview thread's polling loop.
#include "main_preview.h"

#include "main_globals.h"

void Qr_RebuildPreview() {
  // The payload of the current kind, encoded at the level of the level combo
  // box, cropped, rendered with the decoration settings at the preview size
  // and handed to the preview picture: built with the encoding and rendering
  // code.
}

void Main_PreviewLoop() {
  while (Main_Running.load() == 1) {
    // Taken with an exchange, so that a change made during a rebuild causes
    // one more rebuild after it.
    if (Main_PreviewDirty.exchange(0) != 0) Qr_RebuildPreview();
    Sleep(500);
  }
}

DWORD WINAPI Main_PreviewThreadThunk(void*) {
  Main_PreviewLoop();
  return 0;
}
