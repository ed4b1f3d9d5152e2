// The Win32 point, rectangle and window-placement records, kept byte for byte as stored settings hold them.
#pragma once

#include "platform/win32/WinTypes.h"

#include <cstddef>

struct POINT
{
    LONG x;
    LONG y;
};
static_assert(sizeof(POINT) == 8);

struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
static_assert(sizeof(RECT) == 16);

// Where a frame window lies when shown normally, minimised and maximised; length is always 44.
struct WINDOWPLACEMENT
{
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};
static_assert(sizeof(WINDOWPLACEMENT) == 44);
static_assert(offsetof(WINDOWPLACEMENT, rcNormalPosition) == 28);
