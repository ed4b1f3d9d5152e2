// The published grid layouts on small files made by data/make_geoid_grids.py and on proj-data's
// egm96_15.gtx: imported, written as working files and loaded again, loaded directly, and read by GDAL.
#include "classicgeo/geoid/GeoidGrid.h"
#include "classicgeo/geoid/GeoidGridHeaders.h"
#include "classicgeo/geoid/GeoidModel.h"
#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
// What a missing node reads as, whichever mark its file uses, such as -88.8888 or 999900.
constexpr double kFormatNoValue = -999.0;
constexpr int kText = 16384;
constexpr int kBinary = 32768;
constexpr const char* kEgm96 = "/usr/share/proj/egm96_15.gtx";

// The grid every small file holds: latitudes 40 to 41 by 0.5, longitudes 10 to 13 by 1, node (1, 2)
// missing where the layout can mark it.
double Height(int r, int c)
{
    // Node (0, 0) is 20 + 1.25 = 21.25 and node (2, 3) is 20.5 + 1.625 = 22.125. The heights are
    // multiples of 0.125, which a float holds exactly, so a tolerance of 1e-6 is enough where the
    // layout does not round.
    return 0.5 * (40 + 0.5 * r) + 0.125 * (10 + c);
}

struct Layout
{
    const char* file;
    int option;
    int dataType;
    double mask;
    // Turns stored nodes into heights: with 0.001, a stored 21250 is 21.25.
    double factor;
    bool marksMissing;
    // Integer layouts hold rounded heights.
    double tolerance;
};

// The two gtx files share one description, so the reader has to work out the byte order from the
// file itself.
const Layout kLayouts[] = {
    {"grid.lllldd", 11, kText, kFormatNoValue, 1, false, 1e-6},
    {"grid.ife", 12, kBinary, kFormatNoValue, 0.001, false, 1e-6},
    {"grid.ngs", 13, kBinary, kFormatNoValue, 1, false, 1e-6},
    {"grid.byn", 17, kBinary, 999900, 1, true, 0.006},
    {"grid.grd", 19, kBinary, kFormatNoValue, 1, true, 1e-6},
    {"little.gtx", 28, kBinary, -88.8888, 1, true, 1e-6},
    {"big.gtx", 28, kBinary, -88.8888, 1, true, 1e-6},
};

class GeoidGridFormats : public ::testing::Test
{
protected:
    // Runs once for the suite, whose tests share the made files; a test that cuts a file short
    // works on a copy in its own folder.
    static void SetUpTestSuite()
    {
        m_made = new Vek::TestSupport::TempFolder;
        Vek::TestSupport::run_python(VEK_SOURCE_DIR "/classicgeo/tests/data/make_geoid_grids.py",
                                     {m_made->path().string(), kEgm96});
    }
    static void TearDownTestSuite()
    {
        delete m_made;
        m_made = nullptr;
    }
    static std::string Made(const std::string& name) { return m_made->Path(name); }

    // A model whose catalogue entry names the layout of the given source file.
    static void Describe(CGeoidModel& model, const std::string& path, int option, int dataType, double mask)
    {
        model.ModelPath = path.c_str();
        model.Info.DataOption = option;
        model.Info.DataType = dataType;
        model.Info.DataUnit = 0;
        model.Info.DataField = 3;
        model.Info.Mask = mask;
    }

    // Loads a working file with the model defaults (values already scaled).
    static bool Load(CGeoidModel& model, const std::string& path, int option)
    {
        model.ModelPath = path.c_str();
        model.ModelId = 2;
        model.CalcKind = 10;
        model.Factor = 1;
        model.Offset = 0;
        return model.LoadGridData(option);
    }

    static double Node(CGeoidGrid& grid, int r, int c)
    {
        // NodeIndex turns a row from the south and a column from the west into the place where the
        // node is stored, so the checks need not know the node order of a layout.
        return grid.GetScaledNodeValue(grid.NodeIndex(r, c));
    }

    Vek::TestSupport::TempFolder folder;

private:
    static inline Vek::TestSupport::TempFolder* m_made = nullptr;
};

TEST_F(GeoidGridFormats, EveryLayoutImportedComesBackEqualFromItsWorkingFile)
{
    for (const Layout& layout : kLayouts)
    {
        SCOPED_TRACE(layout.file);
        CGeoidModel model;
        Describe(model, Made(layout.file), layout.option, layout.dataType, layout.mask);
        model.Factor = layout.factor;
        ASSERT_TRUE(model.ImportGridFile(nullptr));
        CGeoidGrid& imported = *model.GridData;
        EXPECT_FALSE(imported.IsOpen());
        ASSERT_EQ(imported.Rows, 3);
        ASSERT_EQ(imported.Columns, 4);
        EXPECT_DOUBLE_EQ(imported.Min1, 40);
        EXPECT_DOUBLE_EQ(imported.Max1, 41);
        EXPECT_DOUBLE_EQ(imported.Min2, 10);
        EXPECT_DOUBLE_EQ(imported.Max2, 13);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
            {
                const bool missing = layout.marksMissing && r == 1 && c == 2;
                EXPECT_NEAR(Node(imported, r, c), missing ? kFormatNoValue : Height(r, c), layout.tolerance)
                    << r << "," << c;
            }

        const std::string working = folder / (std::string(layout.file) + ".wrk");
        // From here on ModelPath is the output. Left as it was, the write would go to the source
        // file that the other tests share.
        model.ModelPath = working.c_str();
        EXPECT_EQ(model.WriteGridData(nullptr, 10, nullptr), 24 + 4 * 12);
        EXPECT_EQ(std::filesystem::file_size(working), 24u + 4 * 12);

        CGeoidModel loaded;
        ASSERT_TRUE(Load(loaded, working, 10));
        CGeoidGrid& grid = *loaded.GridData;
        ASSERT_EQ(grid.NodeCount, 12);
        EXPECT_DOUBLE_EQ(grid.Max1, 41);
        EXPECT_DOUBLE_EQ(grid.Step2, 1);
        // Equality is exact although the two grids scale differently: for grid.ife the imported
        // nodes are multiplied by 0.001 when read and the loaded ones by 1, so the writer must
        // have stored finished heights.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(Node(grid, r, c), Node(imported, r, c)) << r << "," << c;
        // The point is the middle of the cell between nodes (0, 0) and (1, 1). The heights form a
        // plane, so the bilinear result is the mean of two opposite corners: (21.25 + 21.625) / 2
        // = 21.4375. The missing node (1, 2) is not part of this cell.
        EXPECT_NEAR(loaded.GetGeoidHeight(40.25, 10.5, 0), (Height(0, 0) + Height(1, 1)) / 2, 0.006);
    }
}

TEST_F(GeoidGridFormats, AHeaderPromisingMoreNodesThanItsFileHoldsIsRefused)
{
    const std::string cut = folder / "cut.ngs";
    std::filesystem::copy_file(Made("grid.ngs"), cut);
    // Keeps the 44-byte header, which still promises 12 nodes, and only 11 of them: 88 bytes
    // instead of 92.
    std::filesystem::resize_file(cut, 44 + 4 * 11);
    CGeoidModel model;
    Describe(model, cut, 13, kBinary, kFormatNoValue);
    EXPECT_FALSE(model.ImportGridFile(nullptr));
}

TEST_F(GeoidGridFormats, DirectLoadsReadTheNodesFromTheFile)
{
    for (const Layout& layout : kLayouts)
    {
        if (layout.option == 11 || layout.option == 12)
            continue;
        SCOPED_TRACE(layout.file);
        CGeoidModel model;
        ASSERT_TRUE(Load(model, Made(layout.file), layout.option));
        CGeoidGrid& grid = *model.GridData;
        // No values are held in memory, so the nodes come from the file, which has to stay in
        // place while the grid is used.
        EXPECT_TRUE(grid.Values.empty());
        ASSERT_EQ(grid.NodeCount, 12);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
            {
                // Load gives no mask, so the layout's own mark has to be recognised and reported
                // as -999.
                const bool missing = layout.marksMissing && r == 1 && c == 2;
                EXPECT_NEAR(Node(grid, r, c), missing ? kFormatNoValue : Height(r, c), layout.tolerance)
                    << r << "," << c;
            }
    }
}

// Another process cutting the grid file short while it is mapped must not kill the driver reading it: the
// nodes it lost are no heights. In a child, so that a SIGBUS ends only the child.
TEST_F(GeoidGridFormats, AGridFileCutShortWhileMappedGivesNoHeightsInsteadOfACrash)
{
    if (!std::filesystem::exists(kEgm96))
        GTEST_SKIP() << "proj-data is not installed";
    const std::string egm96 = folder / "egm96_15.gtx";
    std::filesystem::copy_file(kEgm96, egm96);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // The child reports through its exit status: 2 for a failed load, 3 for no height at the
        // last node before the cut, 4 for a height that is still given afterwards. _exit ends it
        // at once, so it neither runs the parent's remaining tests nor removes the temporary
        // folders that the parent still uses.
        CGeoidModel direct;
        if (!Load(direct, egm96, 28))
            _exit(2);
        CGeoidGrid& grid = *direct.GridData;
        if (Node(grid, 720, 1439) == kFormatNoValue)
            _exit(3);
        std::filesystem::resize_file(egm96, 4096);
        // One of the two corners lies past the cut, whichever the node order.
        for (const auto& [r, c] : {std::pair{0, 0}, {720, 1439}})
            Node(grid, r, c);
        // Both corners must have lost their heights, even the one still inside the first 4096
        // bytes: after one failed read the whole grid counts as lost. The loop reads both first,
        // so the failed read has happened before either is judged here.
        _exit(Node(grid, 720, 1439) == kFormatNoValue && Node(grid, 0, 0) == kFormatNoValue ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(GeoidGridFormats, Egm96InBothByteOrdersGivesEqualNodesAfterAWorkingFile)
{
    if (!std::filesystem::exists(kEgm96))
        GTEST_SKIP() << "proj-data is not installed";
    // Importing opens the source exclusively, as the original did, and other test processes read the
    // system grid at the same time: a private copy keeps both sides from failing each other.
    const std::string egm96 = folder / "egm96_15.gtx";
    std::filesystem::copy_file(kEgm96, egm96);
    CGeoidModel big, little;
    Describe(big, egm96, 28, kBinary, -88.8888);
    Describe(little, Made("swapped.gtx"), 28, kBinary, -88.8888);
    ASSERT_TRUE(big.ImportGridFile(nullptr));
    ASSERT_TRUE(little.ImportGridFile(nullptr));
    ASSERT_EQ(big.GridData->Rows, 721);
    ASSERT_EQ(big.GridData->Columns, 1440);
    // The two files need opposite handling of their bytes, yet the values in memory must be the
    // same.
    EXPECT_NE(big.GridData->ByteOrder, little.GridData->ByteOrder);
    EXPECT_EQ(big.GridData->Values, little.GridData->Values);

    const std::string working = folder / "egm96.wrk";
    // The working file is written from the grid of the swapped source and compared with the other
    // grid below, so its content must not depend on the byte order of the source.
    little.ModelPath = working.c_str();
    ASSERT_EQ(little.WriteGridData(nullptr, 10, nullptr), 24 + 4 * 721 * 1440);
    CGeoidModel loaded, direct;
    ASSERT_TRUE(Load(loaded, working, 10));
    ASSERT_TRUE(Load(direct, egm96, 28));
    for (int r = 0; r < 721; r += 7)
        for (int c = 0; c < 1440; c += 11)
        {
            const double v = Node(*big.GridData, r, c);
            ASSERT_EQ(Node(*loaded.GridData, r, c), v) << r << "," << c;
            ASSERT_EQ(static_cast<float>(Node(*direct.GridData, r, c)), static_cast<float>(v))
                << r << "," << c;
        }
}

TEST_F(GeoidGridFormats, GdalReadsTheSameExtentAndValues)
{
    if (!std::filesystem::exists("/usr/bin/gdal_translate"))
        GTEST_SKIP() << "gdal_translate is not installed (Debian gdal-bin)";
    struct Case
    {
        std::string path;
        int option;
        double mask;
        double tolerance;
    };
    // A tolerance of 1e-6 suffices for the byn file here, against 0.006 for the formula, because
    // both readers decode the same rounded numbers.
    std::vector<Case> cases = {{Made("grid.byn"), 17, 999900, 1e-6},
                               {Made("grid.grd"), 19, kFormatNoValue, 1e-6},
                               {Made("big.gtx"), 28, -88.8888, 1e-6}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.path);
        CGeoidModel model;
        Describe(model, test.path, test.option, kBinary, test.mask);
        ASSERT_TRUE(model.ImportGridFile(nullptr));
        CGeoidGrid& grid = *model.GridData;
        // GDAL gives one line per node: longitude, latitude, height (its no-data value where missing).
        std::istringstream lines(Vek::TestSupport::run_program(
            {"gdal_translate", "-q", "-unscale", "-ot", "Float64", "-of", "XYZ", test.path, "/vsistdout/"}));
        double lon = 0, lat = 0, z = 0;
        int count = 0;
        while (lines >> lon >> lat >> z)
        {
            ++count;
            const int index = grid.NodeIndexAt(lat, lon);
            ASSERT_GE(index, 0) << lat << " " << lon;
            // Row and column have to come out whole, as (40.5 - 40) / 0.5 = 1 does; a fraction
            // would mean that GDAL places the nodes elsewhere, for example half a cell away.
            const double r = (lat - grid.Min1) / grid.Step1, c = (lon - grid.Min2) / grid.Step2;
            EXPECT_NEAR(r, std::round(r), 1e-9);
            EXPECT_NEAR(c, std::round(c), 1e-9);
            const double ours = grid.GetNodeValue(index);
            // The heights in these files lie around 21 to 22, so a size above 88 can only be a
            // no-data mark.
            if (ours == kFormatNoValue)
                EXPECT_GT(std::fabs(z), 88) << "GDAL's no-data value at " << lat << " " << lon;
            else
                EXPECT_NEAR(ours, z, test.tolerance) << lat << " " << lon;
        }
        // The loop ends at the first text that is not a number, so the count reveals output that
        // stopped early.
        EXPECT_EQ(count, grid.NodeCount);
    }
}

TEST_F(GeoidGridFormats, GdalAgreesOnEgm96)
{
    if (!std::filesystem::exists(kEgm96) || !std::filesystem::exists("/usr/bin/gdallocationinfo"))
        GTEST_SKIP() << "proj-data or gdal-bin is not installed";
    CGeoidModel model;
    ASSERT_TRUE(Load(model, kEgm96, 28));
    // Node positions across the grid, the first and last columns and rows among them.
    const char* script = R"(
import subprocess, sys
points = [(-90, 0), (90, 0), (0, -180), (28, 87), (-45.25, 179.75), (5, 80), (64.5, -21.75), (-33.75, 151.25)]
text = ''.join('%r %r\n' % (lon, lat) for lat, lon in points)
out = subprocess.run(['gdallocationinfo', '-valonly', '-geoloc', sys.argv[1]], input=text, capture_output=True,
                     text=True, check=True).stdout.split()
for (lat, lon), v in zip(points, out):
    print(lat, lon, v)
)";
    // The script swaps each pair, since gdallocationinfo expects longitude first, and prints
    // latitude first again. Its zip stops at the shorter list, so a lost answer shows as a count
    // below 8.
    std::istringstream lines(Vek::TestSupport::run_program({"/usr/bin/python3", "-c", script, kEgm96}));
    double lat = 0, lon = 0, z = 0;
    int count = 0;
    while (lines >> lat >> lon >> z)
    {
        ++count;
        // The points are multiples of the grid's 0.25 degree step, so they fall on nodes and
        // interpolation does not blur the comparison.
        EXPECT_NEAR(model.GetGeoidHeight(lat, lon, 0), z, 1e-6) << lat << " " << lon;
    }
    EXPECT_EQ(count, 8);
}
} // namespace
