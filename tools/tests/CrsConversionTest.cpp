// A caller of the transform library converts points between two systems of the EPSG dataset and gets what
// vek_wkt_convert gives a user for the same systems and lines: the same answers, the same lines on standard
// error in the same order, the same exit code; where the datum step is exact, where PROJ's ballpark stands in
// for a shift that is not known or for a missing grid, where the next transformation stands in for a missing
// grid, and where a point is refused with its reason.
#include "transform/CrsConversion.h"
#include "epsg/EpsgDatabase.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include "geo2/coordmgr/initialisation/library_initialisation.h"
#include "geo2/items/models/grid_settings.h"
#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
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
};

const Case kCases[] = {
    {"WGS 84 to its UTM zone, exact", 4326, 32631, "3 51 10\n0 0\n", "", false},
    {"ED50 to WGS 84 by the Helmert shift whose area holds each point", 4230, 4326, "3 51\n15 60 5\n", "",
     false},
    {"NAD83(PA11) to WGS 84: no shift known, PROJ's ballpark", 6322, 4326, "-157 21\n-155 19.5\n",
     "is known: the points are converted as if they were one datum", false},
    {"ATS77 to WGS 84: its grid missing, PROJ's ballpark stands in", 4122, 4326, "-66 46.5\n",
     "PROJ's ballpark stands in for it", false},
    {"OSGB36 to WGS 84: its grid missing, the next transformation stands in, said once", 4277, 4326,
     "-1 52\n-2 53\n", "instead, as PROJ does without the grid", false},
    {"ED50 to WGS 84 outside every transformation's area, refused", 4230, 4326, "3 51\n150 -30\n",
     "outside the area of use of every transformation", true},
    {"NTF to RGF93 / Lambert-93 outside the grid, refused", 4275, 2154, "2 47\n7 40\n", "outside the grid of",
     true},
};

void PrintTo(const Case& given, std::ostream* out)
{
    *out << given.label;
}

// The answers and messages of a run, as a user reads them.
struct Answers
{
    int status = 0;
    std::string out;
    std::string err;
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
        for (std::string line; std::getline(lines, line);)
        {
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
                continue;
            }
            EXPECT_FALSE(reason.empty()) << line << ": refused without a reason";
            const std::string text = WktTransformer::StatusText(status);
            run.out += text + "\n";
            run.err += "vek_wkt_convert: " + line + ": " + text + ": " + reason + "\n";
            run.status = 1;
        }
        return run;
    }

    std::vector<std::filesystem::path> savedRoots;
};

TEST_P(CrsConversionTest, GivesWhatTheProgramGives)
{
    const Case& given = GetParam();
    const Vek::TestSupport::TempFolder folder;
    const std::string source = Text(given.source);
    const std::string target = Text(given.target);
    const Vek::TestSupport::ProgramRun program = Vek::TestSupport::run_program_streams(
        {VEK_WKT_CONVERT_PROGRAM, "--epsg", Vek::geo2::fixtures::ProjDataset(), "--grids", kGrids,
         "@" + folder.Write("source.wkt", source), "@" + folder.Write("target.wkt", target)},
        given.points);
    const Answers library = ThroughLibrary(source, target, given.points);

    EXPECT_EQ(library.out, program.out);
    EXPECT_EQ(library.err, program.err);
    EXPECT_EQ(library.status, program.status);
    // Each case is the kind it is meant to be, not two runs that agree on nothing said.
    EXPECT_EQ(program.status, given.refused ? 1 : 0) << program.err;
    if (*given.told == '\0')
        EXPECT_EQ(program.err, "");
    else
        EXPECT_NE(program.err.find(given.told), std::string::npos) << program.err;
}

INSTANTIATE_TEST_SUITE_P(EpsgPairs, CrsConversionTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info)
                         { return "case" + std::to_string(info.index); });
} // namespace CrsConversionCases
