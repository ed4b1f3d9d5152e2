// View extents, the plot through the registered callbacks, grid and display settings, and undo.
#include "engine/tests/EngineTestSupport.h"

#include <string>
#include <vector>

namespace
{
using EngineTest::Context;
using Vek::TestSupport::TempFolder;

// The plot callbacks carry no context, so they log here as text, in call order. The log outlives a
// test, so it is cleared just before each plot that is checked.
std::vector<std::string> g_calls;
void pen(int colour)
{
    g_calls.push_back("pen " + std::to_string(colour));
}
void move_to(int x, int y)
{
    g_calls.push_back("move " + std::to_string(x) + "," + std::to_string(y));
}
void line_to(int x, int y)
{
    g_calls.push_back("line " + std::to_string(x) + "," + std::to_string(y));
}
void dot(int x, int y)
{
    g_calls.push_back("dot " + std::to_string(x) + "," + std::to_string(y));
}

// Gives each test a new project in its own folder. The context is declared after the folder and so
// is destroyed first, while the folder still exists.
class EngineView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        int lock = 0;
        ASSERT_EQ(TM_NewProject(c, (folder / "p.pro").c_str(), &lock), TM_OK);
    }
    TempFolder folder;
    Context c;
};

TEST_F(EngineView, ExtentsCoverTheRecordsOfTheView)
{
    // The outputs start at values an empty view must not give, so the zeros below show that the
    // call wrote them.
    double xmin = 1, ymin = 1, xmax = 1, ymax = 1, aspect = 0;
    int hasData = 1;
    ASSERT_EQ(TM_GetViewExtents(c, 0, &xmin, &ymin, &xmax, &ymax, &aspect, &hasData), TM_OK);
    EXPECT_EQ(hasData, 0);
    EXPECT_EQ(xmin + ymin + xmax + ymax, 0.0);
    int record = 0;
    ASSERT_EQ(TM_NewPtRec(c, 7, 8, 0, 0, 0, 0, nullptr, &record), TM_OK);
    ASSERT_EQ(TM_GetViewExtents(c, 0, &xmin, &ymin, &xmax, &ymax, &aspect, &hasData), TM_OK);
    EXPECT_EQ(hasData, 1);
    EXPECT_EQ(xmin, 7.0);
    EXPECT_EQ(xmax, 7.0);
    const double xy[] = {-5, 20, 30, -1};
    ASSERT_EQ(TM_NewPlineRec(c, 0, 0, 2, xy, &record), TM_OK);
    ASSERT_EQ(TM_NewPlineRec(c, 0, 3, 2, xy, &record), TM_OK);
    // This point is in view 2, so its 1000s must stay out of view 0, whose box comes from the
    // polylines: x from -5 to 30, y from -1 to 20, with (7, 8) inside.
    ASSERT_EQ(TM_NewPtRec(c, 1000, 1000, 0, 0, 2, 0, nullptr, &record), TM_OK);
    ASSERT_EQ(TM_GetViewExtents(c, 0, &xmin, &ymin, &xmax, &ymax, &aspect, &hasData), TM_OK);
    EXPECT_EQ(std::vector<double>({xmin, ymin, xmax, ymax}), std::vector<double>({-5, -1, 30, 20}));
    EXPECT_EQ(aspect, 1.0);
    EXPECT_EQ(TM_GetViewExtents(c, 5, &xmin, &ymin, &xmax, &ymax, &aspect, &hasData), TM_ERR_ARGUMENT);
}

TEST_F(EngineView, APlotDrawsTheVisibleRecordsOfTheWindowInPixels)
{
    int hidden = 0, record = 0;
    ASSERT_EQ(TM_NewLayer(c, 2, 2, 0, 0, 0, 0, 0, "hidden", &hidden), TM_OK);
    const double xy[] = {0, 0, 100, 50};
    ASSERT_EQ(TM_NewPlineRec(c, 0, 0, 2, xy, &record), TM_OK);
    ASSERT_EQ(TM_SetRecInfo(c, record, TM_ITEM_COLOUR, 4), TM_OK);
    ASSERT_EQ(TM_NewPtRec(c, 50, 50, 0, 0, 0, 0, nullptr, &record), TM_OK);
    ASSERT_EQ(TM_NewPtRec(c, 60, 10, 0, hidden, 0, 0, nullptr, &record), TM_OK);
    ASSERT_EQ(TM_NewPtRec(c, 500, 500, 0, 0, 0, 0, nullptr, &record), TM_OK);
    ASSERT_EQ(P3RegisterCallbacksGraphic(pen, move_to, line_to, dot, 0), TM_OK);
    // A world of 100 by 50 upside down onto 200 by 100 pixels.
    ASSERT_EQ(TM_SetClip(c, -1, -1, 201, 101), TM_OK);
    ASSERT_EQ(TM_SetViewport(c, 0, 0, 200, 100), TM_OK);
    // x doubles and y becomes (50 - y) * 2, so world (0, 0) lands on pixel (0, 100) and (100, 50)
    // on (200, 0).
    ASSERT_EQ(TM_SetWorld(c, 0, 50, 100, 0), TM_OK);
    g_calls.clear();
    ASSERT_EQ(TM_PlotWindow(c, 0, 0, 100, 50, 0, 0, 0, 0, -1, 4, 0, 0, 0, 1, 0), TM_OK);
    // The point at (50, 50) becomes pixel (100, 0). The hidden layer's point and the one at (500,
    // 500), outside the window, leave no call, not even a pen.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"pen 4", "move 0,100", "line 200,0", "pen 14", "dot 100,0"}));

    // Isolation overrides the layer's hidden state and shuts out the other records: (60, 10) is
    // left, at 60 * 2 = 120 and (50 - 10) * 2 = 80.
    ASSERT_EQ(TM_SetLayerIsolate(c, 1, hidden), TM_OK);
    g_calls.clear();
    ASSERT_EQ(TM_PlotWindow(c, 0, 0, 100, 50, 0, 0, 0, 0, -1, 4, 0, 0, 0, 1, 0), TM_OK);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"pen 2", "dot 120,80"})) << "only the isolated layer";
    // The registration names no context, so it would outlast this test's project if it were not
    // taken back.
    P3RegisterCallbacksGraphic(nullptr, nullptr, nullptr, nullptr, 0);
}

TEST_F(EngineView, GridAndDisplaySettingsPerProject)
{
    double dx = 0;
    int size = 0;
    ASSERT_EQ(TM_GetDisplaySettings(c, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, &size, nullptr, nullptr, nullptr, nullptr),
              TM_OK);
    EXPECT_EQ(size, 1) << "the eleventh value, the point-symbol size";
    ASSERT_EQ(TM_SetGridSettings(c, 4, 2.5, 5, 1, 1, 1, 0, 0), TM_OK);
    ASSERT_EQ(TM_GetGridSettings(c, 4, &dx, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), TM_OK);
    EXPECT_EQ(dx, 2.5);
    EXPECT_EQ(TM_SetGridSettings(c, 4, 0, 5, 1, 1, 1, 0, 0), TM_ERR_ARGUMENT);
}

TEST_F(EngineView, UndoReturnsToTheStartOfTheLastStep)
{
    int count = -1, record = 0;
    ASSERT_EQ(TM_SelectUndoRecs(c, 0, &count), TM_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(TM_UndoCommand(c, 0), TM_ERR_NO_UNDO);
    // Made before any step begins, so no undo below removes this point; the first step only moves
    // it from 1, 1, 1 to 9, 9, 9.
    ASSERT_EQ(TM_NewPtRec(c, 1, 1, 1, 0, 0, 0, nullptr, &record), TM_OK);
    ASSERT_EQ(TM_UndoInit(c, 2), TM_OK);
    ASSERT_EQ(TM_SetUndoCmd(c, 0, "move"), TM_OK);
    ASSERT_EQ(TM_PutPtXyz(c, 1, 9, 9, 9), TM_OK);
    ASSERT_EQ(TM_SetUndoCmd(c, 0, "add"), TM_OK);
    int added = 0;
    ASSERT_EQ(TM_NewPtRec(c, 2, 2, 2, 0, 0, 0, nullptr, &added), TM_OK);
    // Only the last step is counted: the added point, not the one moved in the step before.
    ASSERT_EQ(TM_SelectUndoRecs(c, 0, &count), TM_OK);
    EXPECT_EQ(count, 1);
    int found = 0;
    ASSERT_EQ(TM_Search4SelectRec(c, 0, 0, 1, 1, &found), TM_OK);
    EXPECT_EQ(found, added);
    // Steps come off last first: this undo removes the added point, the next restores the moved
    // one, and a third has nothing left.
    ASSERT_EQ(TM_UndoCommand(c, 0), TM_OK);
    EXPECT_EQ(TM_ValidRec(c, added, 0), TM_ERR_RECORD);
    ASSERT_EQ(TM_UndoCommand(c, 0), TM_OK);
    double x = 0;
    ASSERT_EQ(TM_GetPtXyz(c, 1, &x, nullptr, nullptr), TM_OK);
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(TM_UndoCommand(c, 0), TM_ERR_NO_UNDO);

    ASSERT_EQ(TM_UndoInit(c, 1), TM_OK);
    ASSERT_EQ(TM_SetUndoCmd(c, 0, "layer"), TM_OK);
    int layer = 0;
    ASSERT_EQ(TM_NewLayer(c, 1, 1, 0, 1, 0, 0, 0, "new", &layer), TM_OK);
    ASSERT_EQ(TM_SelectUndoRecs(c, 0, &count), TM_OK);
    EXPECT_EQ(count, 1) << "a step that changed only a layer still counts";
}
} // namespace
