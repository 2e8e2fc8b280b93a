// The input method's result string, read for an edit box: kept apart so that
// a test program can link its own reader (Xvfb has no input method).
#pragma once

#include <windows.h>

#include <string>

// The result string of the window's input-method context in the code page
// ("" when there is none).
std::string Ex_ReadImeResult(HWND window);
