// TM_ calls of the views, the plot through the registered drawing callbacks, the grid and display
// settings, and the undo.
#pragma once

#include "engine/api/tm_results.h"

extern "C"
{
    typedef void (*TM_PenCallback)(int colour);
    typedef void (*TM_PointCallback)(int x, int y);

    // The drawing callbacks of every plot of the process: pen colour, move to, line to and point.
    int P3RegisterCallbacksGraphic(TM_PenCallback pen, TM_PointCallback moveTo, TM_PointCallback lineTo,
                                   TM_PointCallback point, int reserved);

    // The extents of the records of a view; hasData is 0 for a view without records, whose extents are 0.
    int TM_GetViewExtents(int context, int view, double* xmin, double* ymin, double* xmax, double* ymax,
                          double* aspect, int* hasData);
    int TM_SetClip(int context, int left, int top, int right, int bottom);
    int TM_SetViewport(int context, int left, int top, int right, int bottom);
    // The world rectangle that the viewport shows: left, top, right, bottom.
    int TM_SetWorld(int context, double left, double top, double right, double bottom);
    // Draws the records of the view that meet the window (x1, y1, x2, y2), on visible layers, through the
    // callbacks, in viewport pixels clipped to the clip rectangle.
    int TM_PlotWindow(int context, double x1, double y1, double x2, double y2, int reserved, int view,
                      int value1, int value2, int value3, int value4, int value5, int value6, int value7,
                      int value8, int value9);
    int TM_GetGridSettings(int context, int view, double* dx, double* dy, double* x0, double* y0, int* on,
                           int* value1, int* value2);
    int TM_SetGridSettings(int context, int view, double dx, double dy, double x0, double y0, int on,
                           int value1, int value2);
    // One double and fourteen ints; the eleventh value is the point-symbol size.
    int TM_GetDisplaySettings(int context, double* value, int* i1, int* i2, int* i3, int* i4, int* i5,
                              int* i6, int* i7, int* i8, int* i9, int* i10, int* i11, int* i12, int* i13,
                              int* i14);
    int TM_SetDisplaySettings(int context, double value, int i1, int i2, int i3, int i4, int i5, int i6,
                              int i7, int i8, int i9, int i10, int i11, int i12, int i13, int i14);

    // Undo keeps up to depth steps; TM_SetUndoCmd starts a step under a name, and TM_UndoCommand returns the
    // project to the state at the start of the last step.
    int TM_UndoInit(int context, int depth);
    int TM_SetUndoCmd(int context, int reserved, const char* name);
    // Selects the records the last step would restore and gives their number, 1 for a step that changed only
    // settings or layers, 0 when there is no step or nothing changed since it began.
    int TM_SelectUndoRecs(int context, int reserved, int* count);
    int TM_UndoCommand(int context, int reserved);
}
