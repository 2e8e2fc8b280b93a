// The wizard's three steps, each run on a worker thread of its own and each
// ending with WIZM_STEPDONE: the server's version, the comparison of the
// installed files with the file list, and the download of those that differ.
#pragma once

#include <cstdint>

// Step 1 after a delay (ms): the version document.
void Update_QueryVersionStep(uint32_t delayMs);
uint32_t __stdcall Update_QueryVersionThunk(uint32_t delayMs);
// Step 2: the rows of the differing files.
void Update_CompareFilesStep();
uint32_t __stdcall Update_CompareFilesThunk(uint32_t unused);
// Step 3: the downloads into the update cache and the pending list.
void Update_DownloadStep();
uint32_t __stdcall Update_DownloadThunk(uint32_t unused);

// The download's progress (on the HTTP worker thread): the size and
// per-cent cells of the row being downloaded.
void Update_ShowProgress(uint32_t received, uint32_t total);
uint32_t __stdcall Update_ShowProgressThunk(uint32_t received, uint32_t total);
