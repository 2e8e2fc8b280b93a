// The decorated symbol: a SymbolBmp loaded and cut to its one-module border, every
// module a block of whole pixels in colours or taken from pictures, the logo with its
// frame in the middle; at the preview size or, for saving, scaled to exactly the size
// chosen. Each rendering reads its settings from a Qr_Decoration taken from the window
// and draws its own copy of the logo, so that the preview thread and the window's
// thread may render at the same time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qr_image.h"
#include "qr_picture.h"
#include "qr_styled.h"

enum class Qr_LogoFrame { None, Rectangle, Rounded };

struct Qr_Decoration {
  uint32_t foreColor = Qr_DefaultForeColor;
  uint32_t backColor = Qr_DefaultBackColor;  // also the colour of the logo's frame
  // Picture files of the dark and the light modules; empty for the colour. A file that
  // cannot be read or loaded leaves the colour in use.
  std::string forePicture;
  std::string backPicture;
  Qr_LogoFrame frame = Qr_LogoFrame::Rectangle;
  int levelItem = 4;  // 1 to 4, item of the level combo box: how large the logo may be
};

// The cropped symbol of a SymbolBmp, loaded through GDI+: one pixel per module and one
// light module on every side. Nothing when the bytes are no picture or hold no symbol.
std::optional<Qr_Image> Qr_SymbolFromBmp(const std::vector<uint8_t>& symbolBmp);

// The decorated symbol at size x size pixels (a whole multiple of the symbol's width),
// as a 32-bit ARGB bitmap the caller frees; the logo (may be null: none) is drawn
// stretched into its place. Null when the size is no such multiple.
GpBitmap* Qr_RenderStyled(const Qr_Image& symbol, int size, const Qr_Decoration& decoration,
                          GpImage* logo);

// The rendering for a save: at the first multiple of the symbol's width above the
// target, scaled to exactly target x target.
GpBitmap* Qr_RenderForSave(const Qr_Image& symbol, int target, const Qr_Decoration& decoration,
                           GpImage* logo);

// The preview of a SymbolBmp as BMP file bytes, at the first multiple of the symbol's
// width above 200 pixels (stored in *size when given); empty when the bytes hold no
// symbol.
std::vector<uint8_t> Qr_RenderPreview(const std::vector<uint8_t>& symbolBmp,
                                      const Qr_Decoration& decoration, GpImage* logo,
                                      int* size = nullptr);
