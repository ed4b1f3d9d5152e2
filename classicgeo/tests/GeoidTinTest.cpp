// TIN geoid data: file options by extension, loading through the installed TIN model loader, plane
// heights scaled and offset, and the release of the network.
#include "classicgeo/geoid/GeoidTin.h"
#include "classicgeo/geoid/GeoidModel.h"
#include "core/system/InstallSlot.h"
#include "testsupport/LogCapture.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>

namespace
{
// One triangle (0,0) (10,0) (0,10) whose plane is 2 + 0.5 x + 0.25 y; the triangle count is the number
// the file's text names, so an empty network can be had too.
class PlaneSurface : public Vek::classicgeo::TinSurface
{
public:
    explicit PlaneSurface(int triangles) : m_triangles(triangles) {}
    int TriangleCount() const override { return m_triangles; }
    // Asks TriangleAt first, so both methods agree on where the surface ends. The point (4, 2)
    // used by the tests gives 2 + 2 + 0.5 = 4.5.
    std::optional<double> HeightAt(double x, double y) override
    {
        if (TriangleAt(x, y) < 0)
            return std::nullopt;
        return 2.0 + 0.5 * x + 0.25 * y;
    }
    // The edges belong to the triangle: a sum of exactly 10 is still inside. The answer does not
    // depend on m_triangles.
    int TriangleAt(double x, double y) override { return x >= 0 && y >= 0 && x + y <= 10 ? 0 : -1; }

private:
    int m_triangles;
};

// Stands in for a real TIN reader: it parses nothing, returns a PlaneSurface and notes which path
// was asked for under which format.
struct PlaneLoader : Vek::classicgeo::TinSurfaceLoader
{
    std::unique_ptr<Vek::classicgeo::TinSurface> Load(const std::string& path,
                                                      const std::string& format) const override
    {
        loads[format] = path;
        // Only the file name without its extension decides the outcome: "empty" gives a network of
        // no triangles, every other name gives one.
        const std::string name = std::filesystem::path(path).stem().string();
        return std::make_unique<PlaneSurface>(name == "empty" ? 0 : 1);
    }
    // Mutable because Load is const. A second load with the same format replaces the path noted
    // before.
    mutable std::map<std::string, std::string> loads;
};

// The logger's error lines, with the logger writing to its signal alone while it lives.
class LoggedErrors
{
public:
    // The member m_capture is constructed before this body runs, so capturing is in place by the
    // time the logger is configured.
    LoggedErrors() { VLog::Configure(2, VLog::OutputSignal, 0, nullptr, false, -1, true, false); }
    ~LoggedErrors() { VLog::Stop(); }
    // Stops the capture before reading it, so lines logged after the first call are not seen. Call
    // it once, at the end.
    std::vector<std::string> Texts()
    {
        m_capture.Stop();
        return m_capture.Texts(VLog::Error);
    }

private:
    Vek::TestSupport::LogCapture m_capture;
};

TEST(GeoidTin, FileOptionsComeFromTheLowerCasedExtensionOfTheFileName)
{
    // Rows with a dot in a folder name check that the extension is sought only after the last
    // separator, of either kind. Letter case does not matter, and an unknown or absent extension
    // gives -1.
    const struct
    {
        const char* name;
        int option;
    } rows[] = {
        {"model.tin", 40},      {"model.PRO", 41},         {"model.VGF", 42}, {"a/model.vgfvom", 42},
        {"C:\\a.b\\model", -1}, {"/data/a.vgf/model", -1}, {"model", -1},     {"", -1},
        {"model.txt", -1},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(CGeoidTIN::TinOptionFromName(row.name), row.option) << row.name;
        EXPECT_EQ(CGeoidTIN(row.name).FileOption, row.option) << row.name;
    }
}

TEST(GeoidTin, OpenedByItsOptionItAnswersPlaneHeightsScaledAndOffset)
{
    const Vek::TestSupport::TempFolder folder;
    // Declared before the install so that it outlives it: locals are destroyed in reverse order,
    // and the installed pointer must not refer to a loader already gone.
    PlaneLoader loader;
    const Vek::ScopedInstall install(Vek::classicgeo::SetTinSurfaceLoader, &loader);
    for (const char* name : {"model.vgf", "model.pro"})
    {
        SCOPED_TRACE(name);
        const std::string path = folder.Write(name);
        CGeoidTIN tin(path.c_str());
        ASSERT_TRUE(tin.OpenShared(nullptr, 0));
        EXPECT_TRUE(tin.IsOpen());
        EXPECT_EQ(tin.TriangleCount, 1);
        // The option picks the format name handed to the loader: 42 gives "vgf" and 41 gives
        // "pro".
        EXPECT_EQ(loader.loads.at(tin.FileOption == 42 ? "vgf" : "pro"), path);

        EXPECT_DOUBLE_EQ(tin.GetValue(4, 2, 0), 4.5) << "the plane itself";
        tin.Factor = 2.0;
        tin.Offset = 1.0;
        // Offset plus factor times plane minus z: 1 + 2 * 4.5 - 3 = 7. With factor 0 below, the
        // plane value counts once: 1 + 4.5 - 3 = 2.5.
        EXPECT_DOUBLE_EQ(tin.GetValue(4, 2, 3), 1.0 + 9.0 - 3.0);
        tin.Factor = 0.0;
        EXPECT_DOUBLE_EQ(tin.GetValue(4, 2, 3), 1.0 + 4.5 - 3.0) << "a factor of 0 takes the value as it is";
        EXPECT_EQ(tin.GetValue(9, 9, 0), -999.0) << "outside the triangle";
        EXPECT_EQ(tin.TriangleAt(1, 1), 0);
        EXPECT_EQ(tin.TriangleAt(9, 9), -1);

        tin.Close();
        EXPECT_FALSE(tin.IsOpen());
        // Closing also forgets the option, so the reopening below has to find it again from the
        // file name.
        EXPECT_EQ(tin.FileOption, -1);
        EXPECT_EQ(tin.GetValue(4, 2, 0), -999.0);
        EXPECT_EQ(tin.TriangleAt(1, 1), -1);
        EXPECT_TRUE(tin.OpenShared(nullptr, 0)) << "a closed TIN opens again by its name";
    }
}

TEST(GeoidTin, LoadFailuresLeaveItReleasedAndAreReportedOnlyWhenAsked)
{
    const Vek::TestSupport::TempFolder folder;
    PlaneLoader loader;
    const Vek::ScopedInstall install(Vek::classicgeo::SetTinSurfaceLoader, &loader);
    const std::string missing = folder.Path("missing.vgf");
    const std::string empty = folder.Write("empty.vgf");
    // The message is the expected start of the log line, which ends in the path. An empty path
    // logs nothing even when reporting is asked for.
    const struct
    {
        const char* label;
        std::string path;
        bool report;
        const char* message; // null: nothing logged
    } rows[] = {
        {"no path", "", true, nullptr},
        {"missing file, quiet", missing, false, nullptr},
        {"missing file", missing, true, "Could not read file "},
        {"no triangles, quiet", empty, false, nullptr},
        {"no triangles", empty, true, "TIN link error in file "},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        const std::string loaded = folder.Write("model.vgf");
        CGeoidTIN tin(loaded.c_str());
        // Each row starts from a TIN that is loaded, so the checks below show that a failed load
        // releases the earlier network instead of keeping it.
        ASSERT_TRUE(tin.Load());
        // Created after the successful load, so that only the failing call can contribute lines.
        LoggedErrors log;
        EXPECT_FALSE(tin.LoadVgf(row.path.c_str(), row.report));
        EXPECT_EQ(tin.TriangleCount, 0);
        EXPECT_FALSE(tin.IsOpen());
        const std::vector<std::string> expected =
            row.message ? std::vector<std::string>{row.message + row.path} : std::vector<std::string>{};
        EXPECT_EQ(log.Texts(), expected);
    }

    // The extension "tin" gives option 40, which is recognised but has no loading path through
    // OpenShared, even with a loader installed.
    CGeoidTIN grid(folder.Write("model.tin").c_str());
    EXPECT_FALSE(grid.OpenShared(nullptr, 0)) << "an east-north-height TIN is not loaded here";
    // Takes effect inside the scope of the first install and ends before it, again by the reverse
    // order of destruction.
    const Vek::ScopedInstall none(Vek::classicgeo::SetTinSurfaceLoader, nullptr);
    CGeoidTIN unloaded(folder.Write("model.vgf").c_str());
    EXPECT_FALSE(unloaded.OpenShared(nullptr, 0)) << "no loader installed";
}

// The model of a TIN: its data loaded with the model's scaling, heights on and off the network with their
// messages, closing and reloading; a TIN is never imported or written here.
TEST(GeoidTin, TheModelLoadsItsTinAndAnswersHeights)
{
    const Vek::TestSupport::TempFolder folder;
    PlaneLoader loader;
    const Vek::ScopedInstall install(Vek::classicgeo::SetTinSurfaceLoader, &loader);
    CGeoidModel model;
    // The model is set up by hand, without a catalogue entry: kind 32 selects the TIN path, and
    // LoadTinData(-1) then takes the option from Info.
    model.ModelId = 1;
    model.CalcKind = 32;
    model.Verbose = 1;
    model.Factor = 2.0;
    model.Offset = 0.5;
    model.ModelPath = folder.Write("model.vgf").c_str();
    model.Info.FileOption = 42;
    ASSERT_TRUE(model.LoadTinData(-1));
    EXPECT_TRUE(model.IsReady());
    EXPECT_EQ(model.GetDataFileName(), "model.vgf");
    EXPECT_EQ(model.TinData->FileOption, 42) << "the entry's option";

    {
        // The inner block ends the logger's life before the reloads that follow, so their messages
        // are not part of this check.
        LoggedErrors log;
        EXPECT_DOUBLE_EQ(model.GetGeoidHeight(4, 2, 1), 0.5 + 2 * 4.5 - 1);
        EXPECT_EQ(model.GetGeoidHeight(9, 9, 0), -999.0);
        model.CloseTin();
        EXPECT_FALSE(model.IsReady());
        EXPECT_TRUE(model.IsValid()) << "closing keeps the object";
        EXPECT_EQ(model.GetGeoidHeight(4, 2, 1), -999.0);
        // Both lines belong to the point (9, 9), whose coordinate sum of 18 lies beyond the edge
        // at 10. The query after CloseTin fails without a message although Verbose is 1.
        EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Position (9.000000,9.000000) not on DTM",
                                                         "Unable to interpolate geoid height"}));
    }

    // An option given here wins over the 42 in Info, and over the extension as well: the same .vgf
    // file is now loaded as 41.
    ASSERT_TRUE(model.LoadTinData(41));
    EXPECT_EQ(model.TinData->FileOption, 41);
    EXPECT_DOUBLE_EQ(model.GetGeoidHeight(4, 2, 1), 0.5 + 2 * 4.5 - 1) << "reloaded after closing";

    model.ModelPath = folder.Path("missing.vgf").c_str();
    EXPECT_FALSE(model.LoadTinData(-1));
    // A failed load drops the TIN object itself, while CloseTin above kept it.
    EXPECT_EQ(model.TinData, nullptr);

    std::vector<std::array<int, 3>> reports;
    const Vek::classicgeo::GridProgress progress{[&](int position, int rangeMax, int rangeMin) {
                                                     reports.push_back({position, rangeMax, rangeMin});
                                                 },
                                                 {}};
    EXPECT_FALSE(model.ImportTin(&progress));
    EXPECT_EQ(model.WriteTinData(0, 0, &progress), 0);
    // Import and write refuse the work but still report a start (-1, 100, 0) and an end (0, -1, 0)
    // each, so a progress display that was opened is also closed.
    EXPECT_EQ(reports, (std::vector<std::array<int, 3>>{{-1, 100, 0}, {0, -1, 0}, {-1, 100, 0}, {0, -1, 0}}));
}
} // namespace
