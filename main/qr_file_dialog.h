// Texts of the file dialogs: the filters (written with "|" between description and
// pattern), the form the system's dialogs take them in, and the name a save ends in.
#pragma once

#include <string>
#include <vector>

// Filters of the program's dialogs (ANSI code page).
extern const char Qr_SaveFilter[];
extern const char Qr_OpenPictureFilter[];

// The parts of a filter, split at "|".
std::vector<std::string> Qr_SplitFilter(const std::string& filter);
// The filter as the common dialogs take it: the parts, each ended by a NUL, and one
// more NUL at the end (the result's size counts both).
std::string Qr_DialogFilter(const std::string& filter);
// The extension of the pattern of filter `index` (1-based, as the dialog reports the
// chosen filter): from the pattern's last "." to its end, ".bmp" for "*.bmp". Empty
// for an index outside the filter or a pattern without ".".
std::string Qr_FilterExtension(const std::string& filter, int index);
// The name to save to: the chosen name with the extension appended, unless it already
// ends with it (compared without regard to case).
std::string Qr_SaveFileName(const std::string& chosen, const std::string& extension);
// Whether a save path is written as BMP (it ends in ".bmp", in any case); every other
// path is written as JPEG.
bool Qr_IsBmpPath(const std::string& path);
