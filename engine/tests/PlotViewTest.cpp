// The project's view: its rectangle and stack, plots through the drawing callbacks onto an in-memory
// picture, point symbols, grid settings and undo.
#include "engine/api/tm.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/project/CTMRaster.h"
#include "engine/project/TMColourMap.h"
#include "engine/tests/EngineTestSupport.h"

#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using Vek::TestSupport::TempFolder;

// The background of the test pictures. Pixels of any other colour are counted as drawn.
constexpr COLORREF kWhite = 0xFFFFFF;

// Gives each test an empty project and short ways to add coloured points and polylines. The pen
// colours are not part of the project but a table reached through PenColours(), so the constructor
// resets them in case an earlier test changed them.
class PlotView : public ::testing::Test
{
protected:
    PlotView() : project((folder / "view.pro").c_str(), FALSE, FALSE, FALSE) { ResetPenColours(); }

    // Returns the record and not the point number, since TM_SetRecInfo takes records. The new
    // point lies at height 0 on layer 0.
    int Point(double x, double y, int colour)
    {
        int n = 0, record = 0;
        EXPECT_EQ(TM_NewPtRec(project.m_hContext, x, y, 0, 0, 0, 0, &n, &record), TM_OK);
        EXPECT_EQ(TM_SetRecInfo(project.m_hContext, record, TM_ITEM_COLOUR, colour), TM_OK);
        return record;
    }
    // Takes a flat x, y list, so the number of vertices passed on is half its size. The list is a
    // copy, which gives the engine a buffer that belongs to this call.
    int Line(std::vector<double> xy, int colour)
    {
        int record = 0;
        EXPECT_EQ(
            TM_NewPlineRec(project.m_hContext, 0, 0, static_cast<int>(xy.size() / 2), xy.data(), &record),
            TM_OK);
        EXPECT_EQ(TM_SetRecInfo(project.m_hContext, record, TM_ITEM_COLOUR, colour), TM_OK);
        return record;
    }

    // Declared before the project, which is opened inside it and has to be destroyed first.
    TempFolder folder;
    CTMProjectFile project;
};

TEST_F(PlotView, AFreshViewIsZeroPopsNothingAndMapsEveryPixelToTheOrigin)
{
    EXPECT_TRUE(project.IsViewSizeUnset());
    EXPECT_FALSE(project.PopView());
    EXPECT_EQ(project.GetView().xmax, 0.0);
    // The values start away from 0, so the checks show that the call really writes them. With a
    // rectangle and client area of size 0 there is no scale, and both directions answer with 0.
    double x = 1, y = 1;
    project.ClientToWorld(10, 20, x, y);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    POINT p{5, 5};
    project.WorldToClient(3, 4, p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

TEST_F(PlotView, ASinglePointGetsAViewSixUnitsSquareAroundIt)
{
    // One point has no extent of its own, so the view reaches 3 units to each side of it.
    Point(100, 200, 1);
    project.ComputeViewExtents(0);
    const TMViewPort& v = project.GetView();
    EXPECT_DOUBLE_EQ(v.xmin, 97);
    EXPECT_DOUBLE_EQ(v.xmax, 103);
    EXPECT_DOUBLE_EQ(v.ymin, 197);
    EXPECT_DOUBLE_EQ(v.ymax, 203);
    EXPECT_EQ(v.hasData, 1);

    // A wide drawing is made square on its longer side before it is widened.
    Point(120, 200, 1);
    // The points now span 20 by 0. Squared that is 20 by 20, and widening by a fifth gives 24 by
    // 24.
    project.ComputeViewExtents(0);
    EXPECT_DOUBLE_EQ(project.GetView().xmax - project.GetView().xmin, 24);
    EXPECT_DOUBLE_EQ(project.GetView().ymax - project.GetView().ymin, 24);
    // The argument scales the result: 0.5 gives half of 24, while 0 leaves the size as it is.
    project.ComputeViewExtents(0.5);
    EXPECT_DOUBLE_EQ(project.GetView().xmax - project.GetView().xmin, 12);
}

TEST_F(PlotView, PanCentreStackAndRatioMoveTheRectangle)
{
    struct Row
    {
        const char* label;
        int direction;
        double xmin, ymin, xmax, ymax;
    };
    const Row rows[] = {
        {"up", 0, 0, 5, 10, 25},        {"down", 1, 0, -5, 10, 15}, {"left", 2, -2.5, 0, 7.5, 20},
        {"right", 3, 2.5, 0, 12.5, 20}, {"other", 4, 0, 0, 10, 20},
    };
    for (const Row& row : rows)
    {
        // The corners are passed in reverse, and the expected values show that they are put in
        // order. Setting them in each turn keeps one row's pan from adding to the next.
        project.SetViewExtents(10, 20, 0, 0);
        // The step is a share of the view's own size: 0.25 of the height 20 moves it by 5, and
        // 0.25 of the width 10 by 2.5. Direction 4 is unknown and moves nothing.
        project.PanView(row.direction, 0.25);
        const TMViewPort& v = project.GetView();
        EXPECT_EQ(v.xmin, row.xmin) << row.label;
        EXPECT_EQ(v.ymin, row.ymin) << row.label;
        EXPECT_EQ(v.xmax, row.xmax) << row.label;
        EXPECT_EQ(v.ymax, row.ymax) << row.label;
    }
    project.SetViewExtents(0, 0, 10, 20);
    // The ratio is width over height, here 10 / 20.
    EXPECT_DOUBLE_EQ(project.GetViewRatio(), 0.5);
    project.PushView();
    // Centring keeps the size of 10 by 20, so the rectangle becomes 95..105 by 90..110.
    project.CentreView(100, 100);
    EXPECT_EQ(project.GetView().xmin, 95);
    EXPECT_EQ(project.GetView().ymax, 110);
    EXPECT_TRUE(project.PopView());
    EXPECT_EQ(project.GetView().xmin, 0);
    // Only one view was pushed, so a second pop finds the stack empty and reports it.
    EXPECT_FALSE(project.PopView());
    // A view without height has no ratio. It gives 0 instead of a division by zero.
    project.SetViewExtents(0, 3, 10, 3);
    EXPECT_EQ(project.GetViewRatio(), 0.0);
}

// Compares the encoded file byte for byte, so a change in the PNG encoding fails this test just as
// a change in the drawing does.
TEST_F(PlotView, APlotEqualsTheGoldenPicture)
{
    Line({0, 0, 40, 0, 40, 30, 0, 30, 0, 0}, 4);
    Line({0, 0, 40, 30}, 2);
    Point(10, 20, 1);
    Point(30, 10, 14);
    CTMRaster raster(64, 48, kWhite);
    project.Plot(raster, nullptr, TRUE);
    EXPECT_EQ(project.m_nStatus, TM_OK);

    const std::vector<uint8_t> png = raster.EncodePng();
    // Written before the comparison, so that the picture can be looked at when the test fails.
    if (const char* out = std::getenv("VEK_PLOT_PNG"))
        raster.WritePng(out);
    std::ifstream golden(std::string(VEK_TEST_DATA_DIR) + "/plot_golden.png", std::ios::binary);
    ASSERT_TRUE(golden) << "no golden picture";
    const std::vector<uint8_t> expected{std::istreambuf_iterator<char>(golden), {}};
    // Compared with == inside EXPECT_TRUE so that a mismatch does not print the bytes of both
    // files.
    EXPECT_TRUE(png == expected) << "set VEK_PLOT_PNG to a file name to look at the plot";

    // Python's zlib reads the picture back: a real PNG of those pixels.
    const std::string path = folder / "plot.png";
    ASSERT_TRUE(raster.WritePng(path));
    // The script prints the width, the height and a count that must equal this number of pixels
    // that are not white.
    const int inked = 64 * 48 - raster.Count(kWhite);
    EXPECT_EQ(
        Vek::TestSupport::run_python(std::string(VEK_SOURCE_DIR) + "/engine/tests/png_pixels.py", {path}),
        "64 48 " + std::to_string(inked) + "\n");
    // Guards against a nearly blank picture that happens to agree with a nearly blank golden file.
    EXPECT_GT(inked, 100);
}

TEST_F(PlotView, KeepingTheAspectNarrowsTheDrawingAreaAndMapsPixelsBothWays)
{
    Point(0, 0, 1);
    Point(10, 10, 1);
    CTMRaster raster(100, 50, kWhite);
    // The points span 10 by 10, so the view is a 12 unit square from -1 to 11. Keeping its shape
    // in a raster of 100 by 50 leaves a drawing area of 50 by 50 pixels, whose middle is world (5,
    // 5).
    project.Plot(raster, nullptr, TRUE);
    const TMViewPort& v = project.GetView();
    EXPECT_EQ(v.width, 50);
    EXPECT_EQ(v.height, 50);
    double x = 0, y = 0;
    project.ClientToWorld(25, 25, x, y);
    EXPECT_DOUBLE_EQ(x, 5);
    EXPECT_DOUBLE_EQ(y, 5);
    POINT p{};
    project.WorldToClient(v.xmin, v.ymin, p);
    // Pixel rows count downwards, so the lowest world y lands on the bottom edge, at 50.
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 50);
    project.WorldToClient(1e300, -1e300, p); // far off stays within the int range
    EXPECT_EQ(p.x, INT_MAX);
    EXPECT_EQ(p.y, INT_MAX);

    // Without keeping the aspect, the drawing takes the raster's full width.
    project.Plot(raster, nullptr, FALSE);
    EXPECT_EQ(project.GetView().width, 100);
}

TEST_F(PlotView, ThePointSymbolSizeIsClampedAndPicksADotOrACross)
{
    struct Row
    {
        int asked, stored, pixels;
    };
    // Sizes are limited to 1..3: 0 becomes 1 and 7 becomes 3. Size 1 draws a dot of 2 pixels,
    // sizes 2 and 3 the same cross of 7.
    for (const Row& row : {Row{1, 1, 2}, Row{7, 3, 7}, Row{0, 1, 2}, Row{2, 2, 7}})
    {
        project.SetPointSymbolSize(row.asked);
        EXPECT_EQ(project.GetPointSymbolSize(), row.stored) << row.asked;
        // The project lives through all rows, so the point is added in the first turn only.
        // Otherwise later pictures would hold more than one symbol.
        if (project.GetRecordCount() == 0)
            Point(50, 50, 1);
        CTMRaster raster(41, 41, kWhite);
        project.Plot(raster, nullptr, TRUE);
        EXPECT_EQ(41 * 41 - raster.Count(kWhite), row.pixels) << row.asked;
        // Every drawn pixel has the colour of pen 1, which is the colour the point was given.
        EXPECT_EQ(raster.Count(PenColours()[1]), row.pixels) << row.asked;
    }
}

TEST_F(PlotView, CallbacksDrawOnlyDuringAPlotAndPenIndexesAreCutTo64)
{
    CTMRaster raster(8, 8, kWhite);
    // The callbacks are static and take no raster, so they need a running plot to tell them where
    // to draw. Outside of one they do nothing, and all 8 x 8 pixels stay white.
    CTMProjectFile::MoveTo(0, 0);
    CTMProjectFile::LineTo(7, 7);
    CTMProjectFile::DrawCross(3, 3);
    EXPECT_EQ(raster.Count(kWhite), 64);
    // Gives the last pen a colour of its own, so that the rows limited to entry 63 can be
    // recognised.
    PenColours()[63] = 0x123456;
    struct Row
    {
        int index, entry;
    };
    // The index is cut to 16 bits before it is limited to 63: 65536 + 3 becomes 3, while -1
    // becomes 65535 and then 63. Limiting first would give other entries for both.
    for (const Row& row : {Row{0, 0}, Row{5, 5}, Row{63, 63}, Row{64, 63}, Row{-1, 63}, Row{65536 + 3, 3}})
        EXPECT_EQ(CTMProjectFile::GetPenColour(row.index), PenColours()[row.entry]) << row.index;
    // The table is shared, so the changed entry must not stay behind for later tests.
    ResetPenColours();
}

TEST_F(PlotView, GridSettingsKeepTheOriginAndUndoRestoresTheLastStep)
{
    // The origin (7, 8) is set through the engine's call because the project's own SetGridSettings
    // has no argument for it and must leave it alone.
    ASSERT_EQ(TM_SetGridSettings(project.m_hContext, 0, 1, 1, 7, 8, 0, 0, 0), TM_OK);
    EXPECT_EQ(project.SetGridSettings(TRUE, 5, 6, 2, 3), TM_OK);
    BOOL on = FALSE;
    double dx = 0, dy = 0, x0 = 0, y0 = 0;
    int i1 = 0, i2 = 0, engineOn = 0;
    EXPECT_EQ(project.GetGridSettings(on, dx, dy, i1, i2), TM_OK);
    EXPECT_TRUE(on);
    EXPECT_EQ(dx, 5);
    EXPECT_EQ(dy, 6);
    EXPECT_EQ(i1, 2);
    EXPECT_EQ(i2, 3);
    TM_GetGridSettings(project.m_hContext, 0, &dx, &dy, &x0, &y0, &engineOn, &i1, &i2);
    EXPECT_EQ(x0, 7);
    EXPECT_EQ(y0, 8);
    EXPECT_EQ(engineOn, 1);

    EXPECT_EQ(project.UndoInit(5), TM_OK);
    // No step has been marked yet, so there is nothing to undo.
    EXPECT_FALSE(project.Undo());
    // Marks the start of a step. The point added afterwards belongs to it and goes when the step
    // is undone.
    EXPECT_EQ(project.SetUndoCommand(), TM_OK);
    EXPECT_TRUE(project.IsUndoAvailable());
    Point(1, 2, 1);
    EXPECT_EQ(project.GetRecordCount(), 1);
    // FALSE does not mean that the undo failed: the checks below find no live record and no point
    // 1. No further step is left, as IsUndoAvailable confirms.
    EXPECT_FALSE(project.Undo());
    EXPECT_FALSE(project.IsUndoAvailable());
    int live = 0;
    TM_SelectUndoRecs(project.m_hContext, 0, &live);
    EXPECT_EQ(live, 0);
    double ex = 0, ey = 0, ez = 0;
    EXPECT_NE(TM_GetPtXyz(project.m_hContext, 1, &ex, &ey, &ez), TM_OK);
}
} // namespace
