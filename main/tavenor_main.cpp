// The program Tavenor: the main window's library does the work.
#include <windows.h>

#include "main_startup.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return Main_Run(); }
