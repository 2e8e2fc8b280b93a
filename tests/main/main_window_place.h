// The main window's size and place as a user sees it: 680 x 475, centred on
// the work area.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

inline void ExpectMainWindowPlace(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  EXPECT_EQ(r.right - r.left, 680);
  EXPECT_EQ(r.bottom - r.top, 475);
  RECT area = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  EXPECT_NEAR(r.left - area.left, (area.right - area.left - 680) / 2, 1);
  EXPECT_NEAR(r.top - area.top, (area.bottom - area.top - 475) / 2, 1);
}
