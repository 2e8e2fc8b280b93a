// The nine icons of the common-site buttons, compiled into the program.
#pragma once
#include "ex_object.h"

// A new byte array with the whole PNG file of site `index` (0 to 8).
ByteArray Main_SiteIcon(int index);
