#include "database/geodesy/Geo2Guards.h"
#include "database/geodesy/LinkSearchOptions.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Vek::database::Geo2Library;
using Vek::database::Geo2StartedHere;
using Vek::database::SetGeo2Library;

// A library that records the calls; Initialize makes an initializer that is active unless told otherwise.
class RecordingLibrary : public Geo2Library
{
public:
    bool InitializerExists() const override { return exists; }
    bool IsActive() const override { return active; }
    void Initialize() override
    {
        calls += "start ";
        if (!exists)
            exists = active = activates;
    }
    void Shutdown() override
    {
        calls += "stop ";
        active = false;
    }
    void RefreshProjectPaths() override { calls += "paths "; }
    void ReloadModelCatalogues() override { calls += "catalogues "; }
    bool HasGeoidModels() const override { return geoids; }
    bool HasShiftModels() const override { return false; }

    bool exists = false;
    bool active = false;
    bool activates = true;
    bool geoids = false;
    std::string calls;
};

// Installs the library for one test and stops what the test left started.
struct Installed
{
    explicit Installed(RecordingLibrary& library) : library(library) { SetGeo2Library(&library); }
    ~Installed()
    {
        library.exists = library.active = true;
        Geo2StopIfStarted();
        SetGeo2Library(nullptr);
    }
    RecordingLibrary& library;
};

TEST(Geo2Guards, StartOnceStopOnlyWhatWasStarted)
{
    RecordingLibrary library;
    Installed installed(library);
    Geo2StartIfNeeded();
    Geo2StartIfNeeded();
    EXPECT_EQ(library.calls, "start ");
    EXPECT_TRUE(Geo2StartedHere());
    Geo2Refresh();
    EXPECT_EQ(library.calls, "start paths catalogues ");
    EXPECT_TRUE(Geo2StartedHere());
    Geo2StopIfStarted();
    EXPECT_EQ(library.calls, "start paths catalogues stop ");
    EXPECT_FALSE(Geo2StartedHere());
}

TEST(Geo2Guards, LeaveALibraryStartedElsewhere)
{
    RecordingLibrary library;
    library.exists = library.active = true;
    Installed installed(library);
    Geo2StartIfNeeded();
    Geo2Refresh();
    Geo2StopIfStarted();
    EXPECT_EQ(library.calls, "");
    EXPECT_TRUE(library.active);
}

TEST(Geo2Guards, RefreshStartsAndAnInactiveInitializerIsNeverStopped)
{
    RecordingLibrary library;
    Installed installed(library);
    Geo2Refresh();
    EXPECT_EQ(library.calls, "start ");
    Geo2StopIfStarted();

    RecordingLibrary inactive;
    inactive.exists = true;
    inactive.activates = false;
    SetGeo2Library(&inactive);
    Geo2StopIfStarted();
    Geo2StartIfNeeded();
    EXPECT_TRUE(Geo2StartedHere()) << "started, though it stays inactive";
    Geo2StopIfStarted();
    EXPECT_EQ(inactive.calls, "start ");
    SetGeo2Library(&library);
}

TEST(Geo2Guards, WithoutALibraryTheCatalogueQuestionsAnswerNo)
{
    EXPECT_FALSE(HasGeo2GeoidModels());
    EXPECT_FALSE(HasGeo2ShiftModels());
    RecordingLibrary library;
    library.geoids = true;
    Installed installed(library);
    EXPECT_TRUE(HasGeo2GeoidModels());
}

TEST(LinkSearchOptions, CopiesAndBits)
{
    sLinkSearchOptions options{7, 3, 0, 9};
    const sLinkSearchOptions deeper = options.WithSources(2);
    EXPECT_EQ(deeper.sources, 2u);
    EXPECT_EQ(deeper.directions, 3u);
    EXPECT_EQ(deeper.spare, 9u);
    EXPECT_EQ(options.sources, 7u);
    EXPECT_TRUE(deeper.UsesObservationLinks());
    EXPECT_FALSE(deeper.UsesLinkRecords());
    EXPECT_TRUE(sLinkSearchOptions{}.HasSources(0));
    EXPECT_TRUE(sLinkSearchOptions{}.AllowsDirections(0));
    EXPECT_FALSE(options.AllowsDirections(4));
    options.SetFurther(0);
    EXPECT_FALSE(options.SearchesFurther());
    options.SetAnyType(5);
    EXPECT_TRUE(options.TakesAnyType());
    EXPECT_EQ(options.WithTypeFlags(0).typeFlags, 0u);
}
} // namespace
