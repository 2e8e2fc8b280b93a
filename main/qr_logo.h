// Where the logo and its frame go on a decorated symbol of a given size. The window
// draws them with GDI+ over the rendered modules; the frame takes the background
// colour.
#pragma once

struct Qr_Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Qr_Rect&) const = default;
};

struct Qr_LogoLayout {
  int scale = 0;  // t: whole pixels per preview pixel
  int limit = 0;  // largest logo side for the level
  Qr_Rect logo;   // the whole logo picture is drawn stretched into it, centred
  // The frame rectangle: the logo rectangle grown by 3t on every side.
  Qr_Rect frame;
  // Rounded frame: a round-rectangle path on `frame` with this corner diameter, filled
  // and outlined (1-unit pen); the logo is drawn clipped to a round-rectangle region on
  // `logoClip` (left, top, right - left, bottom - top) with this ellipse size.
  int cornerDiameter = 0;
  Qr_Rect logoClip;
  int clipEllipse = 0;
  // Rectangle frame: `frame` with its right and bottom edges moved out by t, filled as
  // Ex_FillRect fills (one unit less in width and height); the logo is drawn unclipped.
  Qr_Rect squareFrame;
};

// The logo scale t for a rendering of `size` pixels of a cropped symbol `symbolWidth`
// modules wide: the size over that symbol's preview size, truncated (1 for its preview).
int Qr_LogoScale(int size, int symbolWidth);

// The layout for a logo picture of logoWidth x logoHeight pixels at the level item
// (1 to 4, "最低" to "高") of the level combo box: the logo is enlarged by t and then
// shrunk, keeping its proportions, to the level's limit.
Qr_LogoLayout Qr_LayoutLogo(int size, int symbolWidth, int levelItem, int logoWidth,
                            int logoHeight);
