// The system's common dialogs as the main program uses them: texts in the ANSI code
// page, filters written with "|" between the parts (qr_file_dialog.h).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// The save dialog (title null: "保存到:"). The chosen filter's extension becomes the
// dialog's default extension, so that its overwrite prompt asks about the name that
// is written; the name gets the extension unless it already ends with it (any case).
// False when cancelled, `path` then unchanged.
bool Main_ShowSaveDialog(HWND owner, const char* title, const char* filter, std::string& path);
// The open dialog (title null: "请选择图片文件"): the path as chosen.
bool Main_ShowOpenDialog(HWND owner, const char* title, const char* filter, std::string& path);
// The colour dialog, full, starting at `start` (BGR), 16 white custom colours: the
// chosen colour (BGR) or -1 when cancelled.
int32_t Main_ShowColorDialog(HWND owner, uint32_t start = 0);
