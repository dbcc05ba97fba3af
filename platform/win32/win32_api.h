// The Win32 headers, after the window-system layer's own: that layer names some values as
// Windows does (NIM_ADD, WM_MOUSEMOVE), which <windows.h> defines as macros.
#pragma once

#include "platform/desktop.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
