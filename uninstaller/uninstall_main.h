// The uninstaller's start-up: the first stage copies the program to the
// temporary folder and starts the copy; the copy (the second stage, "-uninst")
// holds the named event, shows the window and schedules its own file for
// deletion at the next restart.
#pragma once

#include <string>

void Uninstall_Startup();
void Uninstall_Main();

// The message box of the first stage when the uninstall list is missing.
void Uninstall_ReportMissingList();
