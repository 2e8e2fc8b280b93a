// The preview: what a rendering reads from the window (the payload of the current kind,
// the level, the decoration settings, the logo), the rebuild that shows it in the
// preview picture, and the preview thread that rebuilds it every 500 ms after a change.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "ex_gdiplus.h"
#include "qr_encoder_library.h"
#include "qr_render.h"

// The encoder library of the program folder.
Qr_EncoderLibrary& Main_Encoder();
// The payload of the current kind in UTF-8, read from that kind's boxes.
std::string Main_ReadPayload();
// The level (0 to 3) of the level combo box's item.
int Main_ReadLevel();
// The settings of the beautify tab.
Qr_Decoration Main_ReadDecoration();
// A copy of the logo for one rendering (the caller frees it); null when the logo path
// names no existing file or no logo is loaded.
GpImage* Main_LogoForRendering();

// Builds the preview from the current content and settings and shows it in the
// preview picture.
void Qr_RebuildPreview();

// Starts the preview thread (at window creation).
bool Main_StartPreviewThread();
// Marks the preview for rebuilding at the thread's next poll.
void Main_MarkPreviewDirty();
// Stops the preview thread, waiting up to `timeout` ms while answering the messages it
// sends; true when it has ended.
bool Main_StopPreviewThread(DWORD timeout);
