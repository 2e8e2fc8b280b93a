// The construction of the main window: host, tab strip, kind list, the pages'
// controls and the area the tabs share, the handlers, and the show.
#pragma once

// Builds the window's contents on Main_WindowHandle and shows it.
void Main_BuildWindow();

// The rows of the kind list on each tab.
extern const char* const Main_KindRows[6];

// The controls of the tabs' pages, in their creation order.
void Main_BuildCreateTab();
void Main_BuildDecodeTab();
void Main_BuildBeautifyTab();
