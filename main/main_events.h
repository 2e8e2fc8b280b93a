// The main window's handlers: the entries that the framework calls (each
// forwards its arguments unchanged), the page switching and the dispatch of
// clicks. The actions behind the save, copy, decode and decoration controls
// are in their own modules (main_actions.h).
#pragma once
#include <windows.h>

#include <cstdint>

#include "ex_object.h"

// The level help's tooltip, shown again when the icon is clicked.
extern const char Main_LevelHelpText[];

uint32_t __stdcall Main_OnWindowMessageThunk(HWND window, uint32_t message, uint32_t wParam,
                                             uint32_t lParam);
uint32_t __stdcall Main_OnClickThunk(HWND window, ControlHandle control, uint32_t wParam,
                                     uint32_t lParam, uint32_t type);
uint32_t __stdcall Main_OnKindSelectedThunk(ControlHandle list, uint32_t row);
uint32_t __stdcall Main_OnContentChangedThunk(ControlHandle box);
uint32_t __stdcall Main_OnEncryptionChangedThunk(ControlHandle combo, uint32_t item);
uint32_t __stdcall Main_OnLevelChangedThunk(ControlHandle combo, uint32_t item);

// Always -1: the framework goes on handling every message.
uint32_t Main_OnWindowMessage(HWND window, uint32_t message, uint32_t wParam, uint32_t lParam);
void Main_OnClick(HWND window, ControlHandle control, uint32_t wParam, uint32_t lParam,
                  uint32_t type);
void Main_OnKindSelected(ControlHandle list, uint32_t row);
void Main_OnContentChanged(ControlHandle box);

// Shows or hides the controls of a content kind together.
void Main_ShowKindControls(int32_t kind, bool show);
// Shows or hides the page of a tab button; false for any other control.
bool Main_ShowTabPage(ControlHandle tabButton, bool show);
