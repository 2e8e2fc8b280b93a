// The combo box of the framework, as the main window uses it.
#pragma once
#if __has_include("ex_combox.h")
#include "ex_combox.h"
#define MAIN_HAS_COMBOX 1
inline void Main_NewCombox(Ex_ComboxFields*& v) { Ex_NewCombox(v); }
#else
struct Ex_ComboxFields;
inline void Main_NewCombox(Ex_ComboxFields*&) {}
#endif
