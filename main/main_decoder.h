// The decoder library PsyQrDcd.dll and the decode tab's report. The library is
// loaded by its full path in the program's folder (never through the DLL search
// path) at the first call of any of its functions; each function is bound by name
// at its first call and kept. A missing library or function shows "DLL ERROR" and
// ends the program.
#pragma once

#include <string>

// The DecodeReport of the picture file, or the result text when no symbol is read.
// The data texts are shown in the ANSI code page, each character it cannot
// represent as "?".
std::string Qr_DecodeToText(const std::string& path);

// UTF-8 to the ANSI code page (936) through UTF-16. Damaged UTF-8 arrives as
// U+FFFD; every character the code page lacks becomes "?" and the rest is kept.
std::string Qr_Utf8ToAnsi(const std::string& utf8);
// UTF-8 bytes to UTF-16, no terminator.
std::wstring Qr_Utf8ToWide(const std::string& utf8);
// UTF-16 to code page 936; a character (a surrogate pair is one) that it cannot
// represent becomes "?".
std::string Qr_WideToAnsi(const std::wstring& wide);
