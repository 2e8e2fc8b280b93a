// Saving the decorated symbol: rendered for the chosen size, encoded as BMP (a path
// ending in ".bmp" in any case) or JPEG, and written through a temporary file beside
// the target, which replaces the target only when it is complete. A failed save leaves
// an existing file as it was and says why.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qr_encoder_library.h"
#include "qr_render.h"

// Writes the bytes to a new temporary file in the target's folder and moves it over the
// target. False, with the target unchanged and no temporary file left, on any failure.
bool Qr_WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes);

enum class Qr_SaveResult { Saved, TooLong, RenderFailed, WriteFailed };

struct Qr_SaveRequest {
  std::string path;     // as the save dialog gave it
  int size = 0;         // exactly this many pixels wide and high
  std::string payload;  // UTF-8
  int level = 3;        // 0 to 3
  Qr_Decoration decoration;
  GpImage* logo = nullptr;  // the rendering's own copy; null for none
};

Qr_SaveResult Qr_SavePicture(Qr_EncoderLibrary& encoder, const Qr_SaveRequest& request);

// What the save button's tooltip says after a save that failed; empty for Saved.
const char* Qr_SaveResultText(Qr_SaveResult result);
