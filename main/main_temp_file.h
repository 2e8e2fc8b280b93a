// The temporary file a picture passes through on its way to the decoder: the
// folder of GetTempPathA + "NULLQR.TMP". It exists only while one decoding runs.
#pragma once

#include <string>

// The temporary file's path; empty when the system names no temporary folder.
std::string Main_DecodeTempPath();

// Copies the picture file to the temporary file (an existing one is replaced).
// 0, or the decoder's code for what went wrong with the source: -1 not found,
// -4 sharing violation, -2 any other failure.
int Main_CopyToTempFile(const std::string& source, const std::string& temp);

// Writes the bytes (possibly none) as the temporary file; 0 or -2.
int Main_WriteTempFile(const std::string& temp, const std::string& bytes);

// Deletes the temporary file when it exists.
void Main_DeleteTempFile(const std::string& temp);
