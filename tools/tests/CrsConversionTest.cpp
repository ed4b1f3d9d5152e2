// A caller of the transform library converts points between two systems of the EPSG dataset and gets PROJ's
// answers (pyproj on the same codes): within 1e-8 degrees, or 1 mm on a grid, wherever it converts, a refusal
// with its reason only where PROJ has no answer or no more than its ballpark, and on its messages what PROJ's
// way at the points bears out: its ballpark said where PROJ takes it and not said where PROJ takes a
// transformation; nothing at all where the datum step is exact, and a missing grid named with what stands in.
#include "transform/CrsConversion.h"
#include "epsg/EpsgDatabase.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include "geo2/coordmgr/initialisation/library_initialisation.h"
#include "geo2/items/models/grid_settings.h"
#include "testsupport/Programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace CrsConversionCases
{
// Where Debian's proj-data installs PROJ's grids; the program is given it too.
constexpr const char* kGrids = "/usr/share/proj";

struct Case
{
    const char* label;
    int64_t source;
    int64_t target;
    const char* points;
    // What standard error must hold, which tells the case from the others; empty where nothing is said.
    const char* told;
    // Whether a point is refused.
    bool refused;
    // How far an answer may lie from PROJ's, in the target's unit.
    double tolerance;
};

const Case kCases[] = {
    {"WGS 84 to its UTM zone, exact", 4326, 32631, "3 51 10\n0 0\n", "", false, 1e-3},
    {"ED50 to WGS 84 by the Helmert shift whose area holds each point", 4230, 4326, "3 51\n15 60 5\n", "",
     false, 1e-8},
    {"NAD83(PA11) to WGS 84: no shift known, PROJ's ballpark", 6322, 4326, "-157 21\n-155 19.5\n",
     "is known: the points are converted as if they were one datum", false, 1e-8},
    {"ATS77 to WGS 84: its grid missing, PROJ's ballpark stands in", 4122, 4326, "-66 46.5\n",
     "PROJ's ballpark stands in for it", false, 1e-8},
    {"OSGB36 to WGS 84: its grid missing, the next transformation stands in, said once", 4277, 4326,
     "-1 52\n-2 53\n", "instead, as PROJ does without the grid", false, 1e-8},
    {"ED50 to WGS 84 outside every transformation's area, refused", 4230, 4326, "3 51\n150 -30\n",
     "outside the area of use of every transformation", true, 1e-8},
    {"NTF to RGF93 / Lambert-93 outside the grid, refused", 4275, 2154, "2 47\n7 40\n", "outside the grid of",
     true, 1e-3},
    {"ETRS89 to WGS 84: one datum to PROJ, nothing said", 4258, 4326, "10 50\n-5 40\n", "", false, 1e-8},
    {"NAD27 to WGS 84 exactly on the edge of its Aleutian transformation's area", 4267, 4326, "172.42 51.3\n",
     "converting with EPSG:1250 NAD27 to WGS 84 (22)", false, 1e-8},
};

void PrintTo(const Case& given, std::ostream* out)
{
    *out << given.label;
}

// The answers and messages of a run, as a user reads them, and each point's answer (none where refused).
struct Answers
{
    int status = 0;
    std::string out;
    std::string err;
    std::vector<std::optional<std::pair<double, double>>> points;
};

// PROJ's answer at a point, and whether it took its ballpark there; no answer where it gives none.
struct ProjAnswer
{
    std::optional<std::pair<double, double>> point;
    bool ballpark = false;
};

std::string Fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

class CrsConversionTest : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        // The program's data folders: geo2's own, then the folder of grids.
        Vek::geo2::geo2_initialize();
        auto& roots = Vek::geo2::current_grid_settings().data_roots;
        savedRoots = roots;
        if (std::find(roots.begin(), roots.end(), std::filesystem::path(kGrids)) == roots.end())
            roots.emplace_back(kGrids);
    }
    void TearDown() override { Vek::geo2::current_grid_settings().data_roots = savedRoots; }

    static std::string Text(int64_t code)
    {
        std::string errors;
        const std::string text = dataset().GetCrsWkt(code, false, 0, errors);
        EXPECT_FALSE(text.empty()) << code << ": " << errors;
        return text;
    }

    static Vek::geo2::EpsgDatabase& dataset()
    {
        static Vek::geo2::EpsgDatabase opened(Vek::geo2::fixtures::ProjDataset());
        return opened;
    }

    // The lines through the library, written as the program writes them; every point's refusal must name
    // its reason.
    static Answers ThroughLibrary(const std::string& source, const std::string& target,
                                  const std::string& points)
    {
        Answers run;
        const Vek::transform::CrsConversion::Tell tell = [&run](const std::string& line)
        { run.err += "vek_wkt_convert: " + line + "\n"; };
        Vek::transform::CrsConversion conversion;
        if (!conversion.SetUp(&dataset(), source, target, false, tell))
        {
            run.status = 1;
            return run;
        }
        std::istringstream lines(points);
        long number = 0;
        for (std::string line; std::getline(lines, line);)
        {
            ++number;
            std::istringstream words(line);
            double x = 0.0;
            double y = 0.0;
            double height = 0.0;
            words >> x >> y;
            if (!(words >> height))
                height = 0.0;
            std::string reason;
            const TransformStatus status = conversion.Convert(x, y, height, reason, tell);
            if (status == WktTransformer::kOk)
            {
                run.out += Fixed(x, 10) + " " + Fixed(y, 10) + " " + Fixed(height, 4) + "\n";
                run.points.emplace_back(std::pair{x, y});
                continue;
            }
            run.points.emplace_back();
            EXPECT_FALSE(reason.empty()) << line << ": refused without a reason";
            const std::string text = WktTransformer::StatusText(status);
            run.out += text + "\n";
            run.err += "vek_wkt_convert: line " + std::to_string(number) + ": " + line + ": " + text + ": " +
                       reason + "\n";
            run.status = 1;
        }
        return run;
    }

    // PROJ's answers and ways at the points, by the systems' codes.
    static std::vector<ProjAnswer> ThroughProj(int64_t source, int64_t target, const std::string& points)
    {
        std::vector<std::string> arguments = {std::to_string(source), std::to_string(target)};
        std::istringstream lines(points);
        for (std::string line; std::getline(lines, line);)
            arguments.push_back(line);
        std::istringstream printed(Vek::TestSupport::run_python(
            std::string(VEK_SOURCE_DIR) + "/tools/tests/proj_points.py", arguments));
        std::vector<ProjAnswer> answers;
        for (std::string line; std::getline(printed, line);)
        {
            std::istringstream words(line);
            ProjAnswer answer;
            double x = 0.0;
            double y = 0.0;
            std::string way;
            if (words >> x >> y >> way)
                answer = {std::pair{x, y}, way == "ballpark"};
            answers.push_back(answer);
        }
        return answers;
    }

    std::vector<std::filesystem::path> savedRoots;
};

TEST_P(CrsConversionTest, GivesWhatProjGives)
{
    const Case& given = GetParam();
    const Answers library = ThroughLibrary(Text(given.source), Text(given.target), given.points);
    const std::vector<ProjAnswer> proj = ThroughProj(given.source, given.target, given.points);
    ASSERT_EQ(library.points.size(), proj.size()) << library.out;
    bool ballpark = false;
    for (size_t i = 0; i < proj.size(); ++i)
    {
        const auto& ours = library.points[i];
        if (!ours)
        {
            // A refusal where PROJ runs a transformation is ours to mend, whatever its reason.
            EXPECT_TRUE(!proj[i].point || proj[i].ballpark) << given.label << ": point " << i << " refused";
            continue;
        }
        ASSERT_TRUE(proj[i].point) << given.label << ": point " << i << " converted, PROJ gives none";
        EXPECT_NEAR(ours->first, proj[i].point->first, given.tolerance) << given.label << ": point " << i;
        EXPECT_NEAR(ours->second, proj[i].point->second, given.tolerance) << given.label << ": point " << i;
        ballpark = ballpark || proj[i].ballpark;
    }
    // PROJ's ballpark is said where PROJ takes it at a point converted, and only there.
    EXPECT_EQ(library.err.find("PROJ's ballpark") != std::string::npos, ballpark) << library.err;
    // Each case is the kind it is meant to be, and says what it must; where the datum step is exact or a
    // stated transformation, nothing.
    EXPECT_EQ(library.status, given.refused ? 1 : 0) << library.err;
    if (*given.told == '\0')
        EXPECT_EQ(library.err, "");
    else
        EXPECT_NE(library.err.find(given.told), std::string::npos) << library.err;
}

INSTANTIATE_TEST_SUITE_P(EpsgPairs, CrsConversionTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info)
                         { return "case" + std::to_string(info.index); });
} // namespace CrsConversionCases
