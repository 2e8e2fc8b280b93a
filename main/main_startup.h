// The life of the program from its entry to its exit: the global objects, the
// framework, the silent update check, the early end while an update is
// pending, the main window, the preview thread and the message loop.
#pragma once
#include <windows.h>

#include <string>

#include "ex_object.h"

// The whole program: globals, their exit hook, the framework and
// Main_Startup. Returns the exit code.
int Main_Run();

// Starts the updater, ends early while an update is pending, opens the main
// window and runs the message loop. Returns the exit code (0).
uint32_t Main_Startup();

// The folder of the running program's file, without a trailing backslash.
std::string Main_ProgramFolder();
// A new text (Ex_FreeText): the program folder + "\" + the relative path.
char* Main_ResourcePath(const char* relative);
// The whole file as a byte array; empty when it cannot be read.
ByteArray Main_ReadFileBytes(const char* path);

// Starts "<program folder>\Vendra.exe -h" without waiting; true when the
// updater process was started.
bool Main_StartUpdater();
// Whether the pending-update list "Updata\Vendralist.dat" exists.
bool Main_UpdatePending();

// Creates the main window, marks the program running, starts the preview
// thread and builds the window's contents (shown when this returns). Null
// when the window cannot be created.
HWND Main_OpenWindow();
