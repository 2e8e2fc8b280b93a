// The actions that the main window's handlers start and the handlers of the
// decoration and decoding controls: the preview's inputs, saving, copying,
// the decode tab and the beautify tab. main_events.cpp calls them.
#pragma once
#include <windows.h>

#include <cstdint>

#include "ex_object.h"

// A content, logo or picture path box changed (after the counters).
void Main_OnPreviewInputChanged(ControlHandle box);
// The level combo box's selection changed.
void Main_OnLevelChanged(ControlHandle combo, uint32_t item);
// The WiFi encryption or the save size changed.
void Main_OnEncryptionChanged(ControlHandle combo, uint32_t item);
// WM_CLOSE: the program stops running.
void Main_OnWindowClosing();

// "保存[&S]" and the toolbar's save button.
void Main_SaveAction();
// The toolbar's copy button.
void Main_CopyPreviewAction();
// "解码[&E]". Runs on the window's thread; while it runs (a download may take a
// while) a second decoding is refused.
void Main_DecodeAction();
// Whether a decoding is running.
bool Main_DecodeInProgress();
// A close that came in the middle of a decoding: the window closes when it ends.
void Main_CloseAfterDecoding();

// A click on a radio, button or swatch of the decode tab (true when taken).
bool Main_OnDecodeTabClick(ControlHandle control, uint32_t type);
// A click on a radio, button or swatch of the beautify tab (true when taken).
bool Main_OnBeautifyTabClick(ControlHandle control, uint32_t type);
