// The preview thread: it polls the dirty flag every 500 ms while the program
// runs and rebuilds the preview when a handler has set it.
#pragma once
#include <windows.h>

#include <cstdint>

// Builds the preview from the current content and settings and shows it in
// the preview picture.
void Qr_RebuildPreview();
// Body of the preview thread.
void Main_PreviewLoop();
// The thread procedure handed to Ex_StartThread (no parameter is used).
DWORD WINAPI Main_PreviewThreadThunk(void* unused);
