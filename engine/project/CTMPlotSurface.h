// What a plot draws on: the paint rectangle of a window or picture, a pen colour and straight lines.
#pragma once

#include "platform/win32/WinGeometry.h"
#include "platform/win32/WinTypes.h"

class CTMPlotSurface
{
public:
    virtual ~CTMPlotSurface() = default;

    // The pixels a plot is asked to fill: left, top, right, bottom (right and bottom outside).
    virtual RECT GetPaintRect() const = 0;
    // Gives the colour of the pen it replaces, so that a plot can put it back.
    virtual COLORREF SelectPen(COLORREF colour) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
};
