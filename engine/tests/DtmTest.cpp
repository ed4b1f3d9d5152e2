// DTMs of engine projects: heights against scipy's linear interpolation and contours against matplotlib's
// on the same triangles, profiles, the link cache and the contour layer that is replaced only when agreed.
#include "engine/api/tm.h"
#include "engine/project/CTMLayerListSink.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/tests/EngineTestSupport.h"

#include "platform/mfc/CComboBox.h"
#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using EngineTest::ScriptedNotifier;
using Vek::TestSupport::TempFolder;

constexpr double kNoValue = -9.99e29;

class LinkedNameSink : public CTMLayerListSink
{
public:
    void Reset() override { names.clear(); }
    void AddLayer(const CString& strName, int) override { names.push_back(strName.str()); }
    int GetCount() const override { return static_cast<int>(names.size()); }
    std::vector<std::string> names;
};

struct DtmReference
{
    std::vector<std::vector<double>> points, triangles, queries;
    std::map<double, std::vector<std::vector<double>>> contours; // level -> lines of x, y pairs
};

DtmReference Reference(int seed, int count, double size, double interval, double level)
{
    const std::string text =
        Vek::TestSupport::run_python(std::string(VEK_SOURCE_DIR) + "/engine/tests/scripts/dtm_reference.py",
                                     {std::to_string(seed), std::to_string(count), std::to_string(size),
                                      std::to_string(interval), std::to_string(level)});
    DtmReference reference;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        std::vector<double> values;
        const char* at = line.c_str() + 1;
        for (char* end = nullptr;; at = end)
        {
            const double v = std::strtod(at, &end);
            if (end == at)
                break;
            values.push_back(v);
        }
        switch (line[0])
        {
        case 'v':
            reference.points.push_back(values);
            break;
        case 't':
            reference.triangles.push_back(values);
            break;
        case 'q':
            reference.queries.push_back(values);
            break;
        default:
            reference.contours[values[0]].emplace_back(values.begin() + 1, values.end());
        }
    }
    return reference;
}

// The points of a line as keys that two computations of the same crossing share.
std::set<std::pair<long long, long long>> Keys(const std::vector<double>& xy)
{
    std::set<std::pair<long long, long long>> keys;
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2)
        keys.emplace(std::llround(xy[i] * 1e6), std::llround(xy[i + 1] * 1e6));
    return keys;
}

double Length(const std::vector<double>& xy)
{
    double length = 0.0;
    for (std::size_t i = 2; i + 1 < xy.size(); i += 2)
        length += std::hypot(xy[i] - xy[i - 2], xy[i + 1] - xy[i - 1]);
    return length;
}

class ProjectDtm : public ::testing::Test
{
protected:
    ProjectDtm() : project((folder / "dtm.pro").c_str(), FALSE, FALSE, FALSE)
    {
        EXPECT_EQ(project.m_nStatus, 0);
        surveyLayer = project.FindOrCreateLayer("SURVEY");
    }

    // The reference points on the layer; gives their point numbers in reference order.
    std::vector<int> PutReference(const DtmReference& reference, int layer)
    {
        std::vector<int> numbers;
        for (const auto& p : reference.points)
        {
            int number = 0, record = 0;
            EXPECT_EQ(TM_NewPtRec(project.m_hContext, p[0], p[1], p[2], layer, 0, 0, &number, &record),
                      TM_OK);
            numbers.push_back(number);
        }
        return numbers;
    }

    int PutPoint(double x, double y, double z, int layer)
    {
        int number = 0, record = 0;
        EXPECT_EQ(TM_NewPtRec(project.m_hContext, x, y, z, layer, 0, 0, &number, &record), TM_OK);
        return number;
    }

    // Lines on the layer: their elevation and x, y pairs.
    std::vector<std::pair<double, std::vector<double>>> LinesOn(int layer)
    {
        std::vector<std::pair<double, std::vector<double>>> lines;
        for (int record = 1; record <= project.GetObjectCount(); ++record)
        {
            int type = 0, on = 0, colour = 0, info4 = 0, link = 0, info6 = 0, info7 = 0, flags = 0, count = 0;
            if (TM_GetRecInfo(project.m_hContext, record, &type, &on, &colour, &info4, &link, &info6, &info7,
                              &flags, &count) != TM_OK ||
                type != 3 || on != layer)
                continue;
            int value = 0;
            double station = 0, elevation = 0;
            EXPECT_EQ(TM_PlineGetHeader(project.m_hContext, record, &value, &station, &elevation), TM_OK);
            std::vector<double> xy(2 * static_cast<std::size_t>(count));
            for (int i = 1; i <= count; ++i)
                EXPECT_EQ(TM_PlineGetCp(project.m_hContext, record, i, &xy[2 * i - 2], &xy[2 * i - 1]),
                          TM_OK);
            lines.emplace_back(elevation, xy);
        }
        return lines;
    }

    TempFolder folder;
    CTMProjectFile project;
    int surveyLayer = 0;
};

TEST_F(ProjectDtm, HeightsEqualScipysLinearInterpolationAndOutsideKeepTheNoValue)
{
    const DtmReference reference = Reference(5, 40, 100.0, 7.0, 1.0);
    const std::vector<int> numbers = PutReference(reference, surveyLayer);
    int start = 0;
    ASSERT_TRUE(project.DtmLink(surveyLayer, &start));
    EXPECT_EQ(start, *std::min_element(numbers.begin(), numbers.end()));

    // The same triangles: every point is linked to exactly its neighbours in Qhull's triangulation.
    std::map<int, std::set<int>> neighbours;
    for (const auto& t : reference.triangles)
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j)
                if (j != k)
                    neighbours[numbers[static_cast<std::size_t>(t[k])]].insert(
                        numbers[static_cast<std::size_t>(t[j])]);
    for (int number : numbers)
    {
        int count = 0;
        ASSERT_EQ(TM_NumLinksAtPnt(project.m_hContext, number, &count), TM_OK);
        std::set<int> linked;
        for (int i = 1; i <= count; ++i)
        {
            int other = 0;
            ASSERT_EQ(TM_LinkPnt(project.m_hContext, number, i, &other), TM_OK);
            linked.insert(other);
        }
        EXPECT_EQ(linked, neighbours[number]) << "point " << number;
        for (const int beyond : {0, -1, count + 1})
        {
            int other = -7;
            EXPECT_EQ(TM_LinkPnt(project.m_hContext, number, beyond, &other), TM_ERR_ARGUMENT) << beyond;
            EXPECT_EQ(other, -7);
        }
    }

    int inside = 0, outside = 0;
    for (const auto& q : reference.queries)
    {
        SCOPED_TRACE(testing::Message() << q[0] << " " << q[1]);
        double z = 1.0;
        int corners[3] = {};
        const BOOL found =
            project.GetDtmElevation(start, q[0], q[1], &z, &corners[0], &corners[1], &corners[2]);
        if (std::isnan(q[2]))
        {
            ++outside;
            EXPECT_FALSE(found);
            EXPECT_EQ(z, kNoValue);
            EXPECT_EQ(corners[0], 0);
        }
        else
        {
            ++inside;
            EXPECT_TRUE(found);
            EXPECT_NEAR(z, q[2], 1e-9);
            EXPECT_GT(corners[0], 0);
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_GT(outside, 20);
}

// At map coordinates a side's midpoint lies a few units in the last place off the side; across a narrow
// triangle of the hull that is more than an absolute tolerance on the weights allows.
TEST_F(ProjectDtm, HeightsOnTheDtmsEdgeAreFoundAtMapCoordinates)
{
    const double sliver[3][3] = {{500043.074492464, 6500099.905875548, -62.51377865773145},
                                 {500001.38189223176, 6500099.697964845, 2.263659398614214},
                                 {500024.62764524866, 6500099.775809199, -38.079655561641744}};
    std::vector<int> counts;
    for (const double east : {500000.0, 0.0})
    {
        SCOPED_TRACE(east);
        const int layer = project.FindOrCreateLayer(east == 0.0 ? "MAP" : "ORIGIN");
        for (const auto& p : sliver)
            PutPoint(p[0] - east, p[1] - (east == 0.0 ? 0.0 : 6500000.0), p[2], layer);
        int start = 0;
        ASSERT_TRUE(project.DtmLink(layer, &start));
        const double x = east == 0.0 ? 500022.22819234786 : (sliver[0][0] - east + sliver[1][0] - east) / 2;
        const double y = east == 0.0 ? 6500099.801920197 : (sliver[0][1] + sliver[1][1]) / 2 - 6500000.0;
        double z = 0.0;
        ASSERT_TRUE(project.GetDtmElevation(start, x, y, &z, nullptr, nullptr, nullptr));
        EXPECT_NEAR(z, (sliver[0][2] + sliver[1][2]) / 2, 1e-6);
    }

    // Every side's midpoint of a cloud at UTM coordinates, the hull's slivers among them.
    const int cloud = project.FindOrCreateLayer("CLOUD");
    uint64_t state = 12345;
    const auto next = [&state]
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    std::map<int, std::array<double, 3>> at;
    for (int i = 0; i < 400; ++i)
    {
        const double x = 500000.0 + 100.0 * next(), y = 6500000.0 + 100.0 * next(), z = -50.0 * next();
        at[PutPoint(x, y, z, cloud)] = {x, y, z};
    }
    int start = 0;
    ASSERT_TRUE(project.DtmLink(cloud, &start));
    int sides = 0, lost = 0;
    for (const auto& [number, a] : at)
    {
        int count = 0;
        ASSERT_EQ(TM_NumLinksAtPnt(project.m_hContext, number, &count), TM_OK);
        for (int i = 1; i <= count; ++i)
        {
            int other = 0;
            ASSERT_EQ(TM_LinkPnt(project.m_hContext, number, i, &other), TM_OK);
            if (other < number)
                continue;
            const std::array<double, 3>& b = at.at(other);
            ++sides;
            double z = 0.0;
            if (!project.GetDtmElevation(start, (a[0] + b[0]) / 2, (a[1] + b[1]) / 2, &z, nullptr, nullptr,
                                         nullptr))
                ++lost;
            else
                EXPECT_NEAR(z, (a[2] + b[2]) / 2, 1e-6);
        }
    }
    EXPECT_GT(sides, 1000);
    EXPECT_EQ(lost, 0);

    double z = 1.0;
    for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL})
        EXPECT_FALSE(project.GetDtmElevation(start, bad, 6500050.0, &z, nullptr, nullptr, nullptr)) << bad;
    EXPECT_FALSE(project.GetDtmElevation(start, 500050.0, 6500000.0 - 1e-3, &z, nullptr, nullptr, nullptr));
}

TEST_F(ProjectDtm, ContoursAgreeWithMatplotlibOnTheSameTriangles)
{
    for (const auto& [seed, interval, level] : {std::tuple{5, 7.0, 1.0}, std::tuple{11, 2.5, 0.0}})
    {
        SCOPED_TRACE(seed);
        const DtmReference reference = Reference(seed, 60, 250.0, interval, level);
        const int layer = project.FindOrCreateLayer(("SEED" + std::to_string(seed)).c_str());
        PutReference(reference, layer);
        ScriptedNotifier notifier{{true}};
        ASSERT_TRUE(project.GenerateContours(layer, 0.0, 0.0, interval, level));
        const int contours = project.FindLayer("CONT");
        ASSERT_GT(contours, 0);

        std::map<double, std::vector<std::vector<double>>> ours;
        for (const auto& [elevation, line] : LinesOn(contours))
            ours[elevation].push_back(line);
        ASSERT_EQ(ours.size(), reference.contours.size());
        for (const auto& [at, theirs] : reference.contours)
        {
            SCOPED_TRACE(at);
            const auto& mine = ours[at];
            ASSERT_EQ(mine.size(), theirs.size());
            std::set<std::pair<long long, long long>> a, b;
            double la = 0.0, lb = 0.0;
            for (const auto& line : theirs)
            {
                const auto keys = Keys(line);
                a.insert(keys.begin(), keys.end());
                la += Length(line);
            }
            for (const auto& line : mine)
            {
                const auto keys = Keys(line);
                b.insert(keys.begin(), keys.end());
                lb += Length(line);
            }
            EXPECT_EQ(a, b);
            EXPECT_NEAR(la, lb, 1e-6);
        }
    }
}

// Four points on the layer, heights 0, 10, 20 and 10, whose DTM is the triangles 1-2-4 and 2-3-4.
class SquareDtm : public ProjectDtm
{
protected:
    SquareDtm()
    {
        PutPoint(0, 0, 0, surveyLayer);
        PutPoint(100, 0, 10, surveyLayer);
        PutPoint(110, 110, 20, surveyLayer);
        PutPoint(0, 100, 10, surveyLayer);
    }
};

TEST_F(SquareDtm, AnExistingContourLayerIsReplacedOnlyWhenTheUserAgrees)
{
    for (const bool agree : {false, true})
    {
        SCOPED_TRACE(agree);
        const int old = project.FindOrCreateLayer("cont");
        const int mine = PutPoint(500, 500, 1, old);
        ScriptedNotifier notifier{{agree}};
        EXPECT_EQ(project.GenerateContours(surveyLayer, 0.0, 0.0, 5.0, 2.5), agree);
        ASSERT_EQ(notifier.messages.size(), 1u);
        EXPECT_EQ(notifier.messages[0], "Layer cont will be deleted, inclusive all objects");
        const int contours = project.FindLayer("CONT");
        if (!agree)
        {
            EXPECT_EQ(contours, old);
            EXPECT_TRUE(project.IsValidPoint(mine));
            continue;
        }
        EXPECT_EQ(project.GetLayerName(contours), "CONT");
        EXPECT_EQ(project.m_nCurrentLayer, contours);
        EXPECT_FALSE(project.IsValidPoint(mine));
        const auto lines = LinesOn(contours);
        std::set<double> levels;
        for (const auto& [level, xy] : lines)
            levels.insert(level);
        EXPECT_EQ(levels, (std::set<double>{2.5, 7.5, 12.5, 17.5}));
        EXPECT_EQ(lines.size(), 4u);
        EXPECT_TRUE(project.IsDtmLinked(surveyLayer));
    }
}

// Levels are the reference's multiples of the interval wherever the reference lies, counted with an
// integer: a reference beyond 2^53 still gives the levels within the heights, and an interval that gives
// more levels than a drawing holds, or levels the heights cannot tell apart, is refused and draws nothing.
TEST_F(SquareDtm, ContourLevelsFromAnyReferenceAndTooManyLevelsRefused)
{
    const int c = project.m_hContext;
    const int flat = project.FindOrCreateLayer("FLAT");
    for (const double x : {0.0, 10.0, 20.0})
        PutPoint(x, x == 10.0 ? 10.0 : 0.0, -20.0, flat);
    const int drawn = project.FindOrCreateLayer("DRAWN");
    ASSERT_EQ(TM_DtmLink(c, surveyLayer, nullptr), TM_OK);
    ASSERT_EQ(TM_DtmLink(c, flat, nullptr), TM_OK);
    struct Case
    {
        int layer;
        double interval, reference;
        int status;
        std::set<double> levels;
    };
    const std::set<double> fives{5.0, 10.0, 15.0};
    for (const Case& k :
         {Case{surveyLayer, 5.0, 0.0, TM_OK, fives}, Case{surveyLayer, 5.0, 1e16, TM_OK, fives},
          Case{surveyLayer, 5.0, 1e17, TM_OK, fives}, Case{surveyLayer, 5.0, -1e17, TM_OK, fives},
          Case{surveyLayer, 5.0, 1e16 + 2.0, TM_OK, {2.0, 7.0, 12.0, 17.0}},
          Case{surveyLayer, 5.0, 2.5, TM_OK, {2.5, 7.5, 12.5, 17.5}},
          Case{surveyLayer, 1e-6, 0.0, TM_ERR_LIMIT, {}}, Case{surveyLayer, 1e-15, 1e16, TM_ERR_LIMIT, {}},
          Case{flat, 1e-13, 0.0, TM_OK, {}}, Case{flat, 1e-15, 0.0, TM_ERR_LIMIT, {}},
          Case{flat, 1e-300, 0.0, TM_ERR_LIMIT, {}}})
    {
        SCOPED_TRACE(std::to_string(k.layer) + " every " + std::to_string(k.interval) + " from " +
                     std::to_string(k.reference));
        ASSERT_EQ(TM_SetContourSettings(c, k.interval, 0.0, k.reference, nullptr, nullptr), TM_OK);
        const int before = project.GetObjectCount();
        EXPECT_EQ(TM_GenerateContours(c, 0, k.layer, drawn, 0), k.status);
        std::set<double> levels;
        for (const auto& [level, xy] : LinesOn(drawn))
            levels.insert(level);
        EXPECT_EQ(levels, k.levels);
        if (k.status != TM_OK)
        {
            EXPECT_EQ(project.GetObjectCount(), before);
        }
        for (int record = project.GetObjectCount(); record > before; --record)
            ASSERT_EQ(TM_DeleteRecs(c, record), TM_OK);
    }
}

// A square at 0 (south) and 20 (north) around a centre at 10: the contour at 10 runs through the centre,
// which it holds once, and the one at 0 along the south side, which it draws once.
TEST_F(ProjectDtm, AContourThroughAPointAtItsLevelHoldsThatPointOnce)
{
    for (const auto& p :
         {std::array{-10.0, -10.0, 0.0}, std::array{10.0, -10.0, 0.0}, std::array{10.0, 10.0, 20.0},
          std::array{-10.0, 10.0, 20.0}, std::array{0.0, 0.0, 10.0}})
        PutPoint(p[0], p[1], p[2], surveyLayer);
    ScriptedNotifier notifier{{true}};
    ASSERT_TRUE(project.GenerateContours(surveyLayer, 0.0, 0.0, 10.0, 0.0));
    std::map<double, std::vector<std::vector<double>>> lines;
    for (auto& [level, xy] : LinesOn(project.FindLayer("CONT")))
    {
        // One direction for the comparison: west to east.
        if (xy.size() >= 2 && xy[0] > xy[xy.size() - 2])
            for (std::size_t i = 0, j = xy.size() - 2; i < j; i += 2, j -= 2)
            {
                std::swap(xy[i], xy[j]);
                std::swap(xy[i + 1], xy[j + 1]);
            }
        lines[level].push_back(xy);
    }
    EXPECT_EQ(lines, (std::map<double, std::vector<std::vector<double>>>{
                         {0.0, {{-10, -10, 10, -10}}},
                         {10.0, {{-10, 0, 0, 0, 10, 0}}},
                     }));
}

TEST_F(SquareDtm, TheLinkStateIsAskedOncePerLayerUntilTheLayersAreReset)
{
    const int other = project.FindOrCreateLayer("OTHER");
    EXPECT_FALSE(project.IsDtmLinked(surveyLayer));
    int start = 0;
    ASSERT_EQ(TM_DtmLink(project.m_hContext, surveyLayer, &start), TM_OK);
    EXPECT_FALSE(project.IsDtmLinked(surveyLayer));
    EXPECT_TRUE(project.CheckDtm(surveyLayer, nullptr));
    project.ResetLayerState(other);
    EXPECT_TRUE(project.IsDtmLinked(surveyLayer));
    EXPECT_FALSE(project.IsDtmLinked(-1)); // the current layer, "OTHER", has no points
    EXPECT_TRUE(project.m_setNoDtmLayers.count(-1));
}

TEST_F(SquareDtm, LayerStatesAndListsShowTheLinkedLayers)
{
    ASSERT_TRUE(project.DtmLink(surveyLayer, nullptr));
    int sides = 0;
    ASSERT_TRUE(project.DtmEdge(surveyLayer, 0, &sides));
    EXPECT_EQ(sides, 4); // the diagonal is shared
    EXPECT_FALSE(project.DtmEdge(0, 0, nullptr));
    int linked = -1;
    ASSERT_TRUE(
        project.GetLayerState(surveyLayer, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &linked));
    EXPECT_EQ(linked, 1);
    ASSERT_TRUE(project.GetLayerState(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &linked));
    EXPECT_EQ(linked, 0);

    LinkedNameSink sink;
    EXPECT_EQ(project.FillLayerListBox(sink, FALSE), 2);
    EXPECT_EQ(sink.names, (std::vector<std::string>{"0", "SURVEY (linked)"}));
    CComboBox box;
    EXPECT_EQ(project.FillLayerComboBox(box, TRUE), 1);
    CString name;
    box.GetLBText(0, name);
    EXPECT_EQ(name, "SURVEY");

    project.SetDtmLayer(surveyLayer, TRUE);
    int values[10] = {};
    ASSERT_EQ(TM_GetLinkSettings(project.m_hContext, nullptr, nullptr, nullptr, values, nullptr), TM_OK);
    EXPECT_EQ(values[3], 1);
    EXPECT_TRUE(project.IsDtmLayer(surveyLayer));
}

TEST_F(SquareDtm, ALayerThatCannotBeLinkedIsReported)
{
    const int sparse = project.FindOrCreateLayer("SPARSE");
    PutPoint(0, 0, 1, sparse);
    PutPoint(1, 1, 1, sparse);
    ScriptedNotifier notifier;
    EXPECT_FALSE(project.LinkDtmLayer(sparse));
    EXPECT_EQ(notifier.messages, std::vector<std::string>{"Could not link DTM layer SPARSE"});
    EXPECT_TRUE(project.LinkDtmLayer(surveyLayer));
    EXPECT_TRUE(project.m_setDtmLayers.count(surveyLayer));
}

TEST_F(SquareDtm, LinkLimitsKeepOrClearTheirFourthAndTwelfthValuesAndLimitTheTriangles)
{
    int values[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_EQ(TM_SetLinkSettings(project.m_hContext, 0, 0, 3.5, values, nullptr), TM_OK);
    for (const bool keep : {true, false})
    {
        project.SetLinkLimits(0.25, 60.0, keep);
        double angle = 0, distance = 0, third = 0;
        int read[10] = {};
        ASSERT_EQ(TM_GetLinkSettings(project.m_hContext, &angle, &distance, &third, read, nullptr), TM_OK);
        EXPECT_EQ(angle, 0.25);
        EXPECT_EQ(distance, 60.0);
        EXPECT_EQ(third, 3.5);
        EXPECT_EQ(read[0], keep ? 1 : 0);
        EXPECT_EQ(read[8], keep ? 9 : 0);
        EXPECT_EQ(read[1], 2);
    }
    // Both triangles have a side of 141 m: a distance limit of 120 m leaves none.
    project.SetLinkLimits(0.0, 120.0, TRUE);
    EXPECT_FALSE(project.DtmLink(surveyLayer, nullptr));
    project.SetLinkLimits(0.0, 150.0, TRUE);
    EXPECT_TRUE(project.DtmLink(surveyLayer, nullptr));
    EXPECT_EQ(project.SetContourSettings(2.0, 0.5), TM_OK);
    double first = 0, third = 0;
    EXPECT_EQ(project.GetContourSettings(first, third), TM_OK);
    EXPECT_EQ(first, 2.0);
    EXPECT_EQ(third, 0.5);
}

TEST_F(SquareDtm, LinkLimitsThatAreNotFiniteOrNegativeAreRefusedAndTheOldOnesKept)
{
    ASSERT_EQ(TM_SetLinkSettings(project.m_hContext, 0.5, 150.0, 3.5, nullptr, nullptr), TM_OK);
    for (const auto& [angle, distance, third] :
         {std::array{std::nan(""), 1.0, 0.0}, std::array{1.0, HUGE_VAL, 0.0}, std::array{-HUGE_VAL, 1.0, 0.0},
          std::array{1.0, 1.0, std::nan("")}, std::array{-0.1, 1.0, 0.0}, std::array{1.0, -5.0, 0.0}})
    {
        SCOPED_TRACE(std::to_string(angle) + " " + std::to_string(distance) + " " + std::to_string(third));
        EXPECT_EQ(TM_SetLinkSettings(project.m_hContext, angle, distance, third, nullptr, nullptr),
                  TM_ERR_ARGUMENT);
        double a = 0, d = 0, t = 0;
        ASSERT_EQ(TM_GetLinkSettings(project.m_hContext, &a, &d, &t, nullptr, nullptr), TM_OK);
        EXPECT_EQ((std::array{a, d, t}), (std::array{0.5, 150.0, 3.5}));
    }
    EXPECT_EQ(TM_SetContourSettings(project.m_hContext, HUGE_VAL, 0.0, 0.0, nullptr, nullptr),
              TM_ERR_ARGUMENT);
}

// A corner a hair above a level, at map coordinates: both crossings next to it round to the corner, and
// the line holds it once. The same shape near the origin, and the level a whole metre lower, agree.
TEST_F(ProjectDtm, AContourNextToACornerHoldsNoVertexTwiceAtMapCoordinates)
{
    std::vector<int> counts;
    for (const double east : {500000.0, 0.0})
    {
        SCOPED_TRACE(east);
        const int layer = project.FindOrCreateLayer(east ? "UTM" : "LOCAL");
        for (const auto& p :
             {std::array{70.0, 6500050.0, -15.999999999999993}, std::array{60.0, 6500040.0, -20.0},
              std::array{80.0, 6500040.0, -20.0}, std::array{70.0, 6500060.0, -10.0}})
            PutPoint(east + p[0], east ? p[1] : p[1] - 6500000.0, p[2], layer);
        ScriptedNotifier notifier{{true}};
        ASSERT_TRUE(project.GenerateContours(layer, 0.0, 0.0, 1.0, 0.0));
        int lines = 0;
        for (const auto& [level, xy] : LinesOn(project.FindLayer("CONT")))
        {
            ++lines;
            ASSERT_GE(xy.size(), 4u) << level;
            for (std::size_t i = 2; i + 1 < xy.size(); i += 2)
                EXPECT_FALSE(xy[i] == xy[i - 2] && xy[i + 1] == xy[i - 1])
                    << "level " << level << " repeats " << xy[i] << " " << xy[i + 1];
        }
        counts.push_back(lines);
    }
    EXPECT_EQ(counts[0], counts[1]);
    EXPECT_GT(counts[0], 5);
}

TEST_F(SquareDtm, QuickProfilesFollowTheSurfaceAndTakeOnlyTheNewestProfileLines)
{
    const int second = project.FindOrCreateLayer("SECOND");
    PutPoint(0, 0, 100, second);
    PutPoint(100, 0, 100, second);
    PutPoint(50, 100, 100, second);
    ASSERT_TRUE(project.DtmLink(surveyLayer, nullptr));
    ASSERT_TRUE(project.DtmLink(second, nullptr));
    // An older profile line that the profile must leave alone.
    const double xy[] = {0, 0, 1, 1};
    int older = 0;
    ASSERT_EQ(TM_NewPlineRec(project.m_hContext, 0, 0, 2, xy, &older), TM_OK);
    ASSERT_EQ(TM_SetRecInfo(project.m_hContext, older, TM_ITEM_FLAGS, TM_FLAG_PROFILE), TM_OK);
    const int before = project.GetObjectCount();

    sTMProfile profile;
    profile.x1 = -10;
    profile.y1 = 50;
    profile.x2 = 110;
    profile.y2 = 50;
    ASSERT_TRUE(project.QuickProfile(profile));
    std::set<int> records;
    int onSquare = 0;
    for (INT_PTR i = 0; i < profile.points.GetSize(); ++i)
    {
        const sProfileAttr& p = profile.points[i];
        records.insert(p.record);
        EXPECT_GT(p.record, before);
        EXPECT_FALSE(project.IsValidRecord(p.record));
        if (p.y == 100.0)
            continue;
        // On the square the height is that of the DTM at the distance along the section.
        ++onSquare;
        double z = 0;
        int start = 0;
        ASSERT_TRUE(project.CheckDtm(surveyLayer, &start));
        ASSERT_TRUE(project.GetDtmElevation(start, -10 + p.x, 50, &z, nullptr, nullptr, nullptr));
        EXPECT_NEAR(p.y, z, 1e-9);
    }
    EXPECT_EQ(records.size(), 2u);
    EXPECT_GE(onSquare, 3); // both edges and the diagonal
    EXPECT_TRUE(project.IsValidRecord(older));

    ASSERT_EQ(TM_DeleteRecs(project.m_hContext, older), TM_OK);
    using Operation = BOOL (CTMProjectFile::*)(sTMProfile&);
    for (const Operation operation :
         {&CTMProjectFile::QuickProfileSelected, &CTMProjectFile::QuickProfilePoints})
    {
        sTMProfile again;
        again.x1 = profile.x1;
        again.y1 = profile.y1;
        again.x2 = profile.x2;
        again.y2 = profile.y2;
        EXPECT_TRUE((project.*operation)(again));
        EXPECT_EQ(again.points.GetSize(), profile.points.GetSize());
        EXPECT_FALSE(project.IsValidRecord(project.GetObjectCount()));
        EXPECT_FALSE(project.IsValidRecord(project.GetObjectCount() - 1));
    }

    const auto profiles = project.QuickProfiles(-10, 50, 110, 50);
    EXPECT_EQ(profiles.size(), 2u);
    EXPECT_TRUE(project.QuickProfiles(500, 500, 600, 600).empty());
    sTMProfile nowhere;
    nowhere.x1 = 500;
    nowhere.x2 = 600;
    EXPECT_FALSE(project.QuickProfile(nowhere));
    EXPECT_TRUE(project.QuickProfileSelected(nowhere));
}

TEST_F(SquareDtm, TheTriangleSetsNeedAllThreeCornersInSets)
{
    ASSERT_TRUE(project.LoadAttributeDefinitions(CString(EngineTest::definitions_file())));
    const int sets[] = {7, 8, 0, 9};
    for (int number = 1; number <= 4; ++number)
    {
        int record = 0;
        ASSERT_EQ(TM_PtNum2PtRec(project.m_hContext, number, &record), TM_OK);
        sTMPointAttr attr{};
        attr.setrec = sets[number - 1];
        ASSERT_TRUE(project.SetPointAttributes(record, attr));
    }
    EXPECT_EQ(project.GetPointSet(1), 7);
    EXPECT_EQ(project.GetPointSet(3), -1);
    EXPECT_EQ(project.GetPointSet(99), -1);
    int found[3] = {};
    double z = 0;
    EXPECT_TRUE(project.GetDtmTriangleSets(10, 10, &z, surveyLayer, found));
    EXPECT_EQ(std::set<int>(found, found + 3), (std::set<int>{7, 8, 9}));
    EXPECT_DOUBLE_EQ(z, 2.0);
    EXPECT_FALSE(project.GetDtmTriangleSets(90, 90, &z, surveyLayer, found));
    EXPECT_FALSE(project.GetDtmTriangleSets(500, 500, &z, surveyLayer, found));
    EXPECT_EQ(z, kNoValue);
    EXPECT_TRUE(project.GetDtmTriangleSets(500, 500, &z, surveyLayer, nullptr));
    EXPECT_FALSE(project.GetRecordArea(1, 0, 0));
    EXPECT_TRUE(project.GetRecordArea(
        project.NewPolylineN(std::vector<double>{0, 0, 5, 0, 5, 5, 0, 0}.data(), 4, "area", surveyLayer), 0,
        0));
}
// Heights, links and profiles read once the DTM is linked follow the points edited afterwards through the
// engine's calls: a corner moved out beyond the DTM carries its triangles with it, and a deleted corner
// takes its triangles away.
TEST_F(SquareDtm, QueriesFollowPointsEditedAfterTheyWereRead)
{
    int start = 0;
    ASSERT_TRUE(project.DtmLink(surveyLayer, &start));
    double z = 0;
    ASSERT_TRUE(project.GetDtmElevation(start, 50, 50, &z, nullptr, nullptr, nullptr));
    EXPECT_DOUBLE_EQ(z, 10.0); // on the side 2-4
    EXPECT_FALSE(project.GetDtmElevation(start, 200, 200, &z, nullptr, nullptr, nullptr));

    // Point 3 from (110, 110) to (300, 300): the triangle 2-3-4 now holds (200, 200).
    ASSERT_EQ(TM_PutPtXyz(project.m_hContext, 3, 300, 300, 20), TM_OK);
    int corners[3] = {};
    ASSERT_TRUE(project.GetDtmElevation(start, 200, 200, &z, &corners[0], &corners[1], &corners[2]));
    EXPECT_EQ(std::set<int>(corners, corners + 3), (std::set<int>{2, 3, 4}));
    // Weights of (200, 200) in (100, 0), (300, 300), (0, 100): 1/5, 3/5, 1/5.
    EXPECT_NEAR(z, 0.2 * 10 + 0.6 * 20 + 0.2 * 10, 1e-9);
    EXPECT_EQ(project.QuickProfiles(150, 150, 250, 250).size(), 1u);

    // Point 1 deleted: the triangle 1-2-4 holds nothing, while its neighbour still does.
    int record = 0;
    ASSERT_EQ(TM_PtNum2PtRec(project.m_hContext, 1, &record), TM_OK);
    ASSERT_EQ(TM_DeleteRecs(project.m_hContext, record), TM_OK);
    EXPECT_FALSE(project.GetDtmElevation(start, 10, 10, &z, nullptr, nullptr, nullptr));
    EXPECT_TRUE(project.GetDtmElevation(start, 200, 200, &z, nullptr, nullptr, nullptr));
    // A new point elsewhere that gets the number 1 is not the point the DTM was linked with: the triangle
    // stays a hole, also where the new point would stretch it, until the layer is linked again.
    int number = 0;
    ASSERT_EQ(TM_NewPtRec(project.m_hContext, -100, -100, 0, surveyLayer, 0, 0, &number, &record), TM_OK);
    ASSERT_EQ(number, 1);
    EXPECT_FALSE(project.GetDtmElevation(start, -50, -10, &z, nullptr, nullptr, nullptr));
    EXPECT_FALSE(project.GetDtmElevation(start, 10, 10, &z, nullptr, nullptr, nullptr));
    ASSERT_TRUE(project.DtmLink(surveyLayer, &start));
    ASSERT_TRUE(project.GetDtmElevation(start, -50, -10, &z, &corners[0], &corners[1], &corners[2]));
    EXPECT_EQ(std::set<int>(corners, corners + 3), (std::set<int>{1, 2, 4}));
}

// Deleting a linked layer below another leaves the other's DTM answering from its new place, and the
// deleted one's no more.
TEST_F(SquareDtm, ALinkedLayerBelowAnotherIsDeletedAndTheOtherDtmStillAnswers)
{
    const int upper = project.FindOrCreateLayer("UPPER");
    ASSERT_GT(upper, surveyLayer);
    PutPoint(1000, 1000, 5, upper);
    PutPoint(1100, 1000, 5, upper);
    PutPoint(1000, 1100, 5, upper);
    int lower_start = 0, upper_start = 0;
    ASSERT_TRUE(project.DtmLink(surveyLayer, &lower_start));
    ASSERT_TRUE(project.DtmLink(upper, &upper_start));
    double z = 0;
    ASSERT_TRUE(project.GetDtmElevation(lower_start, 50, 50, &z, nullptr, nullptr, nullptr));
    ASSERT_TRUE(project.GetDtmElevation(upper_start, 1010, 1010, &z, nullptr, nullptr, nullptr));

    ASSERT_EQ(TM_DeleteLayer(project.m_hContext, surveyLayer), TM_OK);
    z = 0;
    EXPECT_TRUE(project.GetDtmElevation(upper_start, 1010, 1010, &z, nullptr, nullptr, nullptr));
    EXPECT_DOUBLE_EQ(z, 5.0);
    EXPECT_FALSE(project.GetDtmElevation(lower_start, 50, 50, &z, nullptr, nullptr, nullptr));
    EXPECT_EQ(project.QuickProfiles(1010, 1010, 1020, 1020).size(), 1u);
    int points = 0, start = 0, triangles = 0, linked = 0;
    ASSERT_EQ(TM_CheckDtm(project.m_hContext, upper - 1, &points, &start, &triangles, &linked), TM_OK);
    EXPECT_EQ(points, 3);
    EXPECT_EQ(start, upper_start);
}

// A point at a position no survey holds, by itself or beside the other points, is left out of the link and
// counted; the layer links without it, with all its other triangles. A point far out that a survey may
// still hold stays in.
TEST_F(ProjectDtm, APointAtAnAbsurdPositionIsLeftOutAndTheLayerStillLinks)
{
    struct FarCase
    {
        const char* label;
        double x, y;
        bool kept;
        double x0 = 500000.0, y0 = 6500000.0, step = 25.0; // the other points, a grid
    };
    // Points a millimetre apart in degrees, where a stray point still within the coordinates a survey
    // holds lies some 1e17 spacings away: the triangulation lost triangles of the others beside it, or
    // failed, and the layer did not link.
    constexpr double kDegrees = 1.0, kMillimetre = 1e-8;
    const FarCase cases[] = {
        {"x = 1e300", 1e300, 6500050.0, false},
        {"y = -1e300", 500050.0, -1e300, false},
        {"both at the largest double", std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
         false},
        {"both at 1e155, where squares overflow", 1e155, 1e155, false},
        {"x = 1e20, where the triangulation loses triangles", 1e20, 6500050.0, false},
        {"x = -2e10", -2e10, 6500050.0, false},
        {"x = 1e9, far but a coordinate", 1e9, 6500050.0, true},
        {"9e9 north of points a millimetre apart", -89998499.007499516, 8999550005.4499874, false, kDegrees,
         1.7 * kDegrees, kMillimetre},
        {"9e9 south-east of points a millimetre apart", 8348940986.1670647, -3360830911.3626633, false,
         kDegrees, 1.7 * kDegrees, kMillimetre},
        {"a kilometre from points a millimetre apart", 1.01, 1.7, true, kDegrees, 1.7 * kDegrees,
         kMillimetre},
    };
    int index = 0;
    for (const FarCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        const int layer = project.FindOrCreateLayer(("FAR" + std::to_string(index++)).c_str());
        int points = 0;
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j, ++points)
                PutPoint(c.x0 + c.step * (i + 0.02 * j), c.y0 + c.step * (j + 0.012 * i), -20.0 + i, layer);
        const int far = PutPoint(c.x, c.y, -20.0, layer);
        int start = 0;
        ASSERT_TRUE(project.DtmLink(layer, &start));
        int linked_points = 0, triangles = 0, linked = 0;
        ASSERT_EQ(TM_CheckDtm(project.m_hContext, layer, &linked_points, &start, &triangles, &linked), TM_OK);
        EXPECT_EQ(linked_points, points + (c.kept ? 1 : 0));
        EXPECT_GE(triangles, 32);
        double z = 0;
        EXPECT_TRUE(project.GetDtmElevation(start, c.x0 + 1.6 * c.step, c.y0 + 1.6 * c.step, &z, nullptr,
                                            nullptr, nullptr));
        EXPECT_GT(z, -20.0);
        int count = -1;
        ASSERT_EQ(TM_NumLinksAtPnt(project.m_hContext, far, &count), TM_OK);
        EXPECT_EQ(count > 0, c.kept);
        EXPECT_FALSE(project.GetDtmElevation(start, 1e300, 1e300, &z, nullptr, nullptr, nullptr));
    }
}
} // namespace
