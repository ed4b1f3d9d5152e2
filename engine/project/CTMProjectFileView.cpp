/*
 * Draws a project's view on a plot surface and keeps that view's state: the world rectangle, its
 * size in pixels and a stack of saved views. A plot runs in a fixed order: BeginPlot publishes the
 * surface in g_hPlotDC and sets pen, clip and pixel size, TM_PlotWindow draws, and EndPlot undoes
 * the first step. The registered callbacks take no object, so g_hPlotDC is their way to the
 * surface. Plot, ClientToWorld and WorldToClient share one mapping, in which ymax lies on pixel
 * row 0. The grid, display and undo methods pass values to and from the engine.
 */
#include "engine/api/tm.h"
#include "engine/project/CTMPlotSurface.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/project/TMColourMap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace
{
// The surface of the plot that runs; null between plots, so that the callbacks then draw nothing.
CTMPlotSurface* g_hPlotDC = nullptr;

constexpr COLORREF kBlack = 0;
constexpr int kPointSizeValue = 9; // the eleventh display value, after the double

// The engine's display settings: one double and fourteen ints.
struct DisplaySettings
{
    double value = 0.0;
    int ints[14] = {};

    // Read and Write pass the ints in the same index order, so reading, changing one value and
    // writing back leaves the other settings as they were.
    int Read(int context)
    {
        int* i = ints;
        return TM_GetDisplaySettings(context, &value, &i[0], &i[1], &i[2], &i[3], &i[4], &i[5], &i[6], &i[7],
                                     &i[8], &i[9], &i[10], &i[11], &i[12], &i[13]);
    }
    int Write(int context) const
    {
        const int* i = ints;
        return TM_SetDisplaySettings(context, value, i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7], i[8],
                                     i[9], i[10], i[11], i[12], i[13]);
    }
};

// Truncated towards zero as a pixel, held within the int range so that a far world value cannot overflow.
int Truncate(double value)
{
    // The negated test also catches NaN, which compares false with everything: NaN becomes 0,
    // while -3e9 becomes INT_MIN.
    if (!(value > INT_MIN))
        return value == value ? INT_MIN : 0;
    return value < INT_MAX ? static_cast<int>(value) : INT_MAX;
}

// Scales an interval about its centre. A span below 5 counts as 5, so a flat interval still gets a
// size: 10 to 10 with factor 1.2 becomes 7 to 13.
void Widen(double& lo, double& hi, double factor)
{
    const double centre = (lo + hi) / 2.0;
    const double half = std::max(hi - lo, 5.0) * factor / 2.0;
    lo = centre - half;
    hi = centre + half;
}
} // namespace

void CTMProjectFile::Plot(CTMPlotSurface& dc, const RECT* pRect, BOOL bKeepAspect)
{
    // A view with no pixel size takes its extents from the engine first, which also fills hasData
    // for the test below.
    if (IsViewSizeUnset())
        ComputeViewExtents(0.0);
    // Leaving before BeginPlot means there is no pen or surface to restore.
    if (m_view.hasData == 0)
        return;
    COLORREF oldPen = kBlack;
    const RECT r = BeginPlot(dc, pRect, bKeepAspect, oldPen);
    m_view.spare1 = m_view.spare2 = 0;
    // An empty drawing area has no pixels to map the world onto.
    if (m_view.width != 0 && m_view.height != 0)
    {
        const double w = m_view.width, h = m_view.height;
        TM_SetViewport(m_hContext, 0, 0, m_view.width, m_view.height);
        // ymax is passed before ymin because pixel rows grow downwards while world y grows
        // upwards.
        TM_SetWorld(m_hContext, m_view.xmin, m_view.ymax, m_view.xmax, m_view.ymin);
        // Pixel to world by linear interpolation. The rectangle can be wider than the fitted view:
        // with w 100, xmin 0 and xmax 100, a right edge at 200 gives world 200, so the window
        // covers the whole rectangle.
        const auto column = [&](double c) { return ((w - c) * m_view.xmin + c * m_view.xmax) / w; };
        const auto row = [&](double r) { return ((h - r) * m_view.ymax + r * m_view.ymin) / h; };
        m_nStatus = TM_PlotWindow(m_hContext, column(r.left), row(r.bottom), column(r.right), row(r.top), 0,
                                  m_nView, 0, 0, -1, 4, 0, 0, 0, 1, 0);
    }
    EndPlot(dc, oldPen);
}

// Unlike Plot, this maps a world of 3n by 4n instead of the view's extents, which here supply the
// viewport. The limits of 99999 replace a window worked out from the rectangle.
void CTMProjectFile::PlotFixedWorld(CTMPlotSurface& dc, const RECT* pRect, BOOL bKeepAspect, int n)
{
    COLORREF oldPen = kBlack;
    BeginPlot(dc, pRect, bKeepAspect, oldPen);
    TM_SetViewport(m_hContext, -Truncate(m_view.xmin), Truncate(m_view.ymin), -Truncate(m_view.xmax),
                   Truncate(m_view.ymax));
    TM_SetWorld(m_hContext, 3.0 * n, 4.0 * n, 0.0, 0.0);
    m_nStatus = TM_PlotWindow(m_hContext, -99999.0, -99999.0, 99999.0, 99999.0, 0, m_nView, 0, 0, -1, 4, 0, 0,
                              0, 1, 0);
    EndPlot(dc, oldPen);
}

// Returns the whole drawing rectangle, while m_view.width and m_view.height may come out smaller
// to keep the aspect. Each call needs an EndPlot with the oldPen it hands back.
RECT CTMProjectFile::BeginPlot(CTMPlotSurface& dc, const RECT* pRect, BOOL bKeepAspect, COLORREF& oldPen)
{
    const RECT r = pRect ? *pRect : dc.GetPaintRect();
    g_hPlotDC = &dc;
    oldPen = dc.SelectPen(kBlack);
    TM_SetClip(m_hContext, r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
    m_view.width = r.right - r.left;
    m_view.height = r.bottom - r.top;
    const double dx = m_view.xmax - m_view.xmin, dy = m_view.ymax - m_view.ymin;
    // A flat rectangle or a zero aspect gives no ratio to keep.
    if (bKeepAspect && dx > 0.0 && dy > 0.0 && m_view.aspect > 0.0)
    {
        const double w = m_view.width, h = m_view.height;
        // Shrinks the side that has room to spare. With dx 100, dy 50 and aspect 1, a 400 by 100
        // rectangle gives 10000 <= 20000, so the width becomes 200; a 100 by 100 one gives 10000 >
        // 5000, so the height becomes 50.
        if (h * dx <= dy * m_view.aspect * w)
            m_view.width =
                static_cast<uint16_t>(static_cast<int64_t>(std::ceil(dx / dy / m_view.aspect * h)));
        else
            m_view.height =
                static_cast<uint16_t>(static_cast<int64_t>(std::ceil(dy / dx * m_view.aspect * w)));
    }
    return r;
}

void CTMProjectFile::EndPlot(CTMPlotSurface& dc, COLORREF oldPen)
{
    dc.SelectPen(oldPen);
    // The surface belongs to the caller, so the pointer must not outlive the plot.
    g_hPlotDC = nullptr;
}

// Factor 0 fits the view to the engine's extents; another factor scales the current rectangle
// about its centre, so 2 shows twice the span. Fitting x 0 to 100 and y 0 to 40 first makes a
// square, y -30 to 70, and then adds the 1.2 margin: x -10 to 110, y -40 to 80.
void CTMProjectFile::ComputeViewExtents(double dFactor)
{
    if (dFactor == 0.0)
    {
        TM_GetViewExtents(m_hContext, m_nView, &m_view.xmin, &m_view.ymin, &m_view.xmax, &m_view.ymax,
                          &m_view.aspect, &m_view.hasData);
        const double cx = (m_view.xmin + m_view.xmax) / 2.0, cy = (m_view.ymin + m_view.ymax) / 2.0;
        const double half = std::max(m_view.xmax - m_view.xmin, m_view.ymax - m_view.ymin) / 2.0;
        m_view.xmin = cx - half;
        m_view.xmax = cx + half;
        m_view.ymin = cy - half;
        m_view.ymax = cy + half;
        dFactor = 1.2;
    }
    Widen(m_view.xmin, m_view.xmax, dFactor);
    Widen(m_view.ymin, m_view.ymax, dFactor);
}

// Shifts the rectangle by a fraction of its own size without resizing it: x 0 to 200 with
// direction 3 and fraction 0.25 becomes 50 to 250. An unknown direction changes nothing.
void CTMProjectFile::PanView(int nDirection, double dFraction)
{
    const double dx = (m_view.xmax - m_view.xmin) * dFraction, dy = (m_view.ymax - m_view.ymin) * dFraction;
    switch (nDirection)
    {
    case 0:
        m_view.ymin += dy;
        m_view.ymax += dy;
        break;
    case 1:
        m_view.ymin -= dy;
        m_view.ymax -= dy;
        break;
    case 2:
        m_view.xmin -= dx;
        m_view.xmax -= dx;
        break;
    case 3:
        m_view.xmin += dx;
        m_view.xmax += dx;
        break;
    default:
        break;
    }
}

void CTMProjectFile::CentreView(double x, double y)
{
    // Both halves are taken before the limits are overwritten, or the later ones would use a
    // changed span.
    const double halfWidth = (m_view.xmax - m_view.xmin) / 2.0,
                 halfHeight = (m_view.ymax - m_view.ymin) / 2.0;
    m_view.xmin = x - halfWidth;
    m_view.xmax = x + halfWidth;
    m_view.ymin = y - halfHeight;
    m_view.ymax = y + halfHeight;
}

// Takes two opposite corners in either order, keeping min below max as the aspect fitting in
// BeginPlot needs.
void CTMProjectFile::SetViewExtents(double x1, double y1, double x2, double y2)
{
    m_view.xmin = std::min(x1, x2);
    m_view.xmax = std::max(x1, x2);
    m_view.ymin = std::min(y1, y2);
    m_view.ymax = std::max(y1, y2);
}

void CTMProjectFile::PushView()
{
    m_viewStack.Add(m_view);
}

// The last view pushed comes back first, with its pixel size and hasData as well as its extents.
// FALSE means the stack was empty and the current view stays.
BOOL CTMProjectFile::PopView()
{
    const INT_PTR n = m_viewStack.GetSize();
    if (n == 0)
        return FALSE;
    m_view = m_viewStack[n - 1];
    m_viewStack.RemoveAt(n - 1);
    return TRUE;
}

BOOL CTMProjectFile::IsViewSizeUnset() const
{
    return m_view.width == 0 || m_view.height == 0;
}

double CTMProjectFile::GetViewRatio() const
{
    if (m_view.ymax == m_view.ymin)
        return 0.0;
    return (m_view.xmax - m_view.xmin) / (m_view.ymax - m_view.ymin);
}

void CTMProjectFile::ClientToWorld(int px, int py, double& x, double& y) const
{
    x = y = 0.0;
    if (IsViewSizeUnset())
        return;
    x = m_view.xmin + (m_view.xmax - m_view.xmin) * px / m_view.width;
    // Row 0 is ymax: with y 0 to 50 and height 100, row 20 gives 40.
    y = m_view.ymax - py * (m_view.ymax - m_view.ymin) / m_view.height;
}

// The inverse of ClientToWorld, cut to whole pixels. A view without pixel size or with a flat side
// gives 0, 0, which is also a valid pixel.
void CTMProjectFile::WorldToClient(double x, double y, POINT& point) const
{
    point = POINT{0, 0};
    if (IsViewSizeUnset() || m_view.xmax == m_view.xmin || m_view.ymax == m_view.ymin)
        return;
    point.x = Truncate((x - m_view.xmin) * m_view.width / (m_view.xmax - m_view.xmin));
    point.y = Truncate((m_view.ymax - y) * m_view.height / (m_view.ymax - m_view.ymin));
}

int CTMProjectFile::GetGridSettings(BOOL& bOn, double& dx, double& dy, int& i1, int& i2)
{
    double x0 = 0.0, y0 = 0.0;
    int on = 0;
    const int status = TM_GetGridSettings(m_hContext, m_nView, &dx, &dy, &x0, &y0, &on, &i1, &i2);
    bOn = on == 1;
    return status;
}

int CTMProjectFile::SetGridSettings(BOOL bOn, double dx, double dy, int i1, int i2)
{
    double oldDx = 0.0, oldDy = 0.0, x0 = 0.0, y0 = 0.0;
    int on = 0, value1 = 0, value2 = 0;
    // The engine sets all grid values together, so x0 and y0 are read first to be written back
    // unchanged.
    TM_GetGridSettings(m_hContext, m_nView, &oldDx, &oldDy, &x0, &y0, &on, &value1, &value2);
    return TM_SetGridSettings(m_hContext, m_nView, dx, dy, x0, y0, bOn ? 1 : 0, i1, i2);
}

int CTMProjectFile::GetPointSymbolSize()
{
    DisplaySettings settings;
    if (settings.Read(m_hContext) != TM_OK)
        return 1;
    return settings.ints[kPointSizeValue];
}

// Sizes outside 1 to 3 are clamped. The point callback is chosen by size when it is registered, so
// a new size must register the callbacks again.
void CTMProjectFile::SetPointSymbolSize(int n)
{
    n = std::clamp(n, 1, 3);
    DisplaySettings settings;
    if (settings.Read(m_hContext) != TM_OK || settings.ints[kPointSizeValue] == n)
        return;
    settings.ints[kPointSizeValue] = n;
    if (settings.Write(m_hContext) == TM_OK)
        RegisterGraphicCallbacks();
}

int CTMProjectFile::UndoInit(int n)
{
    return TM_UndoInit(m_hContext, n);
}

int CTMProjectFile::SetUndoCommand()
{
    const int status = TM_SetUndoCmd(m_hContext, 0, m_strUndoCommand.GetString());
    m_bUndoAvailable = TRUE;
    return status;
}

// The result tells whether anything is left to undo after this call, so FALSE can also follow an
// undo that ran.
BOOL CTMProjectFile::Undo()
{
    int n = 0;
    TM_SelectUndoRecs(m_hContext, 0, &n);
    if (n > 0)
        TM_UndoCommand(m_hContext, 0);
    n = 0;
    TM_SelectUndoRecs(m_hContext, 0, &n);
    m_bUndoAvailable = n > 0;
    return m_bUndoAvailable;
}

void CTMProjectFile::RegisterGraphicCallbacks()
{
    const TM_PointCallback point = GetPointSymbolSize() == 1 ? &DrawDot : &DrawCross;
    P3RegisterCallbacksGraphic(&SetPenColour, &MoveTo, &LineTo, point, 0);
}

COLORREF CTMProjectFile::GetPenColour(int nIndex)
{
    // The cast keeps the low 16 bits before the cap, so -1 becomes 65535 and then 63, while 65536
    // becomes 0.
    const int index = std::min<int>(static_cast<uint16_t>(nIndex), kPenColourCount - 1);
    return PenColours()[static_cast<size_t>(index)];
}

void CTMProjectFile::SetPenColour(int nIndex)
{
    if (g_hPlotDC)
        g_hPlotDC->SelectPen(GetPenColour(nIndex));
}

void CTMProjectFile::MoveTo(int x, int y)
{
    if (g_hPlotDC)
        g_hPlotDC->MoveTo(x, y);
}

void CTMProjectFile::LineTo(int x, int y)
{
    if (g_hPlotDC)
        g_hPlotDC->LineTo(x, y);
}

void CTMProjectFile::DrawDot(int x, int y)
{
    if (!g_hPlotDC)
        return;
    g_hPlotDC->MoveTo(x, y);
    // A line of no length draws nothing on a surface that, like GDI, leaves out the end pixel.
    // CTMRaster draws both ends, so there a dot is two pixels wide.
    g_hPlotDC->LineTo(x + 1, y);
}

void CTMProjectFile::DrawCross(int x, int y)
{
    if (!g_hPlotDC)
        return;
    g_hPlotDC->MoveTo(x - 1, y);
    // The end lies at +2 for the same reason: without its end pixel the arm covers x - 1 to x + 1.
    g_hPlotDC->LineTo(x + 2, y);
    g_hPlotDC->MoveTo(x, y - 1);
    g_hPlotDC->LineTo(x, y + 2);
}
