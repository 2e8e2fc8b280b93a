// The updater's start-up: one instance at a time, the command line, the
// write test with its elevated relaunch, and the silent update.
#pragma once

// Returns when the program is to end.
void Update_Startup();
void Update_Main();
bool Update_IsServerNewer();
void Update_RunSilent();
