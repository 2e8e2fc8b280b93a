// The real main window built in-process, as Tavenor.exe builds it, and the
// means of the tests: real clicks and keys through the window procedure, the
// controls' fields and the canvas's pixels.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ex_control.h"
#include "ex_object.h"

// Processes the thread's messages for about ms milliseconds.
void PumpFor(int ms);
// A left click at the centre of a control, or at a window point.
void ClickControl(ControlHandle control);
void ClickPoint(int x, int y);
// Text put on the clipboard and pasted with Ctrl+V into the focused box.
void PasteText(const wchar_t* text);
// The pointer moved to a window point.
void MoveTo(int x, int y);
// Chooses a row of the kind list by a click on it.
void ClickKindRow(int row);

// Every control of the main window with its name.
struct NamedControl {
  const char* name;
  ControlHandle handle;
};
const std::vector<NamedControl>& AllControls();
// The names of the controls that a user sees: visible, and every parent too.
std::set<std::string> VisibleSet();
bool Shown(ControlHandle control);

// Canvas pixels in a window rectangle: how many are darker than the
// luminance, and how many lighter.
int DarkPixels(int x, int y, int w, int h, int below);
int LightPixels(int x, int y, int w, int h, int above);
// Saves the canvas as build/win/screenshots/main/<name>.png.
void SaveScreenshot(const char* name);

// The text of an edit box, a label or a combo box.
std::string EditText(ControlHandle box);
std::string LabelText(ControlHandle label);
std::string ComboText(ControlHandle combo);
// The program folder (the test program's folder).
std::string Folder();
