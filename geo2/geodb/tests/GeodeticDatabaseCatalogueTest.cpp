// The builder over the process's model catalogues loaded from a temporary data tree: what it reports when a
// catalogue is empty, and the geoid models that the chart datum's selection takes from the geoid catalogue.
#include "GeodeticDatabaseFixtures.h"
#include "epsg/EpsgDatabase.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include "geo2/coordmgr/catalogues/geoid_model_catalogue.h"
#include "geo2/coordmgr/catalogues/shift_model_catalogue.h"
#include "geo2/geodb/builder/init.h"
#include "geo2/items/settings/geodetic_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using namespace Vek::geo2;
using namespace Vek::geo2::db;
using namespace Vek::geo2::db::fixtures;

// The first piece uses the delimiter w because its text contains a parenthesis followed by a
// quote, after BETA2007, which would end a plain raw literal early. The transform carries two
// authorities, EPSG 15948 and VEK 42.
const std::string shift_definition =
    R"w(TRANSFORM["DHDN to ETRS89 (BETA2007)",GEOGCS["DHDN",AUTHORITY["EPSG","4314"]],)w"
    R"(GEOGCS["ETRS89",AUTHORITY["EPSG","4258"]],PARAM_MT["NTv2",)"
    R"(PARAMETER["latitude_and_longitude_difference_file","BETA2007.gsb"],AUTHORITY["EPSG","9615"]],)"
    R"(AUTHORITY["EPSG","15948"],AUTHORITY["VEK","42"]])";

// Only the file name and the VEK code vary. Both models written by load share the name "Model" and
// the same systems, so these two values are all that tells them apart. The file name goes in
// unescaped and must hold no quote.
std::string geoid_definition(const std::string& file, int32_t vek)
{
    return R"(TRANSFORM["Model",GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],)"
           R"(AUTHORITY["EPSG","4326"]],VERT_CS["Height",VERT_DATUM["Datum",2005],AUTHORITY["EPSG","5709"]],)"
           R"(PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_name","Model"],PARAMETER["geoid_model_file",")" +
           file +
           R"("],PARAMETER["file_format","gtx"],PARAMETER["interpolation_method","bilinear"],)"
           R"(UNIT["metre",1]],AUTHORITY["VEK",")" +
           std::to_string(vek) + R"("]])";
}

// The process's catalogues loaded from the data tree's shift and geoid folders, and left empty and
// unconfigured again afterwards so that no other test sees them.
class ProcessCatalogues : public ::testing::Test
{
protected:
    // Writes the wanted definitions, points the settings at the data tree and fills both
    // catalogues from it. It only adds files: definitions from an earlier call in the same test
    // stay on disk, so a caller that wants fewer must delete the data folder first.
    void load(bool with_shift, bool with_geoid)
    {
        if (with_shift)
            folder.Write("data/Shift/beta.wkt", shift_definition);
        if (with_geoid)
        {
            folder.Write("data/Geoid/northsea.wkt", geoid_definition("northsea.gtx", 105));
            folder.Write("data/Geoid/lake.wkt", geoid_definition("lake.gtx", 1101));
        }
        // The settings must be in place before the catalogues load, since they say where the Shift
        // and Geoid folders lie. The folder names have to match those in the Write calls above.
        settings::set_paths({{settings::path_role::public_data, (folder.path() / "data").u16string()}});
        settings::set_directories(
            {{settings::folder_kind::shift, u"Shift"}, {settings::folder_kind::geoid, u"Geoid"}});
        // Emptying both catalogues first makes a repeated call within one test start afresh,
        // without the models of the call before.
        reset();
        wkt::shift_model_catalogue::instance().load();
        wkt::geoid_model_catalogue::instance().load();
    }

    static void reset()
    {
        wkt::shift_model_catalogue::instance().reset();
        wkt::geoid_model_catalogue::instance().reset();
    }

    // GoogleTest runs this after a failed assertion too, so a test that stops early still leaves
    // the process-wide catalogues and settings empty.
    void TearDown() override
    {
        reset();
        settings::set_paths({});
        settings::set_directories({});
    }

    const Vek::TestSupport::TempFolder folder;
};

// Both texts are compared with the whole captured output, so wording and line ends count. Where
// both are expected, the shift message comes first.
const std::string empty_shift = "Vek::geo2::db::init: Encountered empty shift_model_list object.\n";
const std::string empty_geoid = "Vek::geo2::db::init: Encountered empty geoid_model_list object.\n";

// Each combination of loaded and empty catalogues is run once with a null manager and once with a
// real one, and both runs must print the same text.
TEST_F(ProcessCatalogues, InitReportsEachEmptyCatalogueEvenWithoutAManager)
{
    struct row
    {
        bool shift;
        bool geoid;
        std::string expected;
    };
    const row rows[] = {
        {false, false, empty_shift + empty_geoid},
        {true, false, empty_geoid},
        {false, true, empty_shift},
        {true, true, ""},
    };
    for (const row& r : rows)
    {
        const std::string label = std::string("shift ") + (r.shift ? "loaded" : "empty") + ", geoid " +
                                  (r.geoid ? "loaded" : "empty");
        // Without this, the third row would still find the beta.wkt written for the second row,
        // and its shift catalogue would not be empty. Removing a folder that does not exist is no
        // error, which covers the first row.
        std::filesystem::remove_all(folder.path() / "data");
        // Loading happens before the capture starts, so the captured text holds only what init
        // itself prints.
        load(r.shift, r.geoid);
        coordinate_manager manager;
        ::testing::internal::CaptureStderr();
        init({}, nullptr, false);
        const std::string without_manager = ::testing::internal::GetCapturedStderr();
        ::testing::internal::CaptureStderr();
        // A capture of its own shows that init reports on every call: a message given only once
        // per process would be missing here.
        init({}, &manager, false);
        const std::string with_manager = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(without_manager, r.expected) << label;
        EXPECT_EQ(with_manager, r.expected) << label;
    }
}

// The chart datum names models 105 and 1101, which load registers from northsea.wkt and lake.wkt.
// They must arrive in that order, as kind 11 and kind 12.
TEST_F(ProcessCatalogues, ChartDatumTakesItsGeoidModelsFromTheGeoidCatalogue)
{
    load(false, true);
    coordinate_manager manager = parsed("catalogue_geoid_models", false);
    vertical_datum* vertical = manager.system_vertical_datum();
    ASSERT_NE(vertical, nullptr);
    struct expected_model
    {
        int32_t kind;
        const char* file;
        double semi_major_axis;
        double inverse_flattening;
    };
    // Both definitions state the WGS 84 spheroid, yet the second model is expected on the GRS 1980
    // flattening. A level model's ellipsoid is therefore not the one written in its definition.
    const expected_model expected[] = {
        {11, "northsea.gtx", 6378137.0, 298.257223563},
        {12, "lake.gtx", 6378137.0, 298.257222101},
    };
    // This has to stop the test on a mismatch, because the loop indexes models() up to the
    // expected count.
    ASSERT_EQ(vertical->models().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        const vertical_model& model = *vertical->models()[i];
        EXPECT_EQ(model.model_type(), expected[i].kind) << i;
        EXPECT_EQ(model.file_name(), expected[i].file) << i;
        EXPECT_DOUBLE_EQ(model.source_ellipsoid().semi_major_axis, expected[i].semi_major_axis) << i;
        // The two expected flattenings differ by only about 1.5e-6, so the tolerance must stay far
        // below that to tell the ellipsoids apart.
        EXPECT_NEAR(model.source_ellipsoid().inverse_flattening(), expected[i].inverse_flattening, 1e-9) << i;
    }
    EXPECT_EQ(vertical->geodetic_datum_name, "ED50");
    EXPECT_EQ(manager.geodetic_datums().size(), 3u);
}

TEST_F(ProcessCatalogues, AModelTheCatalogueDoesNotHoldAddsNothingAndIsReported)
{
    load(false, false);
    ::testing::internal::CaptureStderr();
    coordinate_manager manager = parsed("catalogue_geoid_models", false);
    const std::string reported = ::testing::internal::GetCapturedStderr();
    vertical_datum* vertical = manager.system_vertical_datum();
    ASSERT_NE(vertical, nullptr);
    EXPECT_TRUE(vertical->models().empty());
    // The messages on the empty catalogues come before those on the models, and each model left
    // out gets a line of its own. The chart datum itself is still built.
    EXPECT_EQ(reported,
              empty_shift + empty_geoid +
                  "Vek::geo2::db::vertical_reference: geoid model 105 is left out: the geoid model "
                  "catalogue holds no such model.\n"
                  "Vek::geo2::db::vertical_reference: level model 1101 of file 'lake.gtx' is left out: "
                  "the geoid model catalogue holds no such model.\n");
}

TEST_F(ProcessCatalogues, ChartDatumMakesLocalModelsOfItsFileNames)
{
    // The local models stand between systems of the process's dataset.
    std::filesystem::create_directories(folder.path() / "data/Setup");
    std::filesystem::copy_file(Vek::geo2::fixtures::ProjDataset(),
                               folder.path() / "data/Setup/EPSGGeodeticDataset.db");
    // This call sets only the shift and geoid folders, so the set-up folder has to be named after
    // it. The list below repeats all three because a new list replaces the old one.
    load(false, false);
    settings::set_directories({{settings::folder_kind::shift, u"Shift"},
                               {settings::folder_kind::geoid, u"Geoid"},
                               {settings::folder_kind::setup, u"Setup"}});
    coordinate_manager manager = parsed("local_geoid_models", false);
    vertical_datum* vertical = manager.system_vertical_datum();
    ASSERT_NE(vertical, nullptr);
    struct expected_model
    {
        int32_t kind;
        int32_t code;
        const char* file;
        double inverse_flattening;
    };
    // Kinds and ellipsoids follow the same pattern as for catalogue models: 11 with WGS 84, 12
    // with GRS 1980.
    const expected_model expected[] = {
        {11, 900, "harbour.vgfvom", 298.257223563},
        {12, 1900, "lake.vgfvom", 298.257222101},
    };
    ASSERT_EQ(vertical->models().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        const vertical_model& model = *vertical->models()[i];
        EXPECT_EQ(model.model_type(), expected[i].kind) << i;
        EXPECT_EQ(model.code(), expected[i].code) << i;
        EXPECT_EQ(model.file_name(), expected[i].file) << "the bare name of the engine project's model file";
        EXPECT_NEAR(model.source_ellipsoid().inverse_flattening(), expected[i].inverse_flattening, 1e-9) << i;
    }
    EXPECT_TRUE(wkt::geoid_model_catalogue::instance().all().empty()) << "the local models join no catalogue";
}

// Without the dataset in the set-up folder the local models have no systems to stand between: each one left
// out says so, with its file.
TEST_F(ProcessCatalogues, LocalModelsWithoutTheirSystemsAreReported)
{
    // No set-up folder is configured here, which leaves the parser without a dataset to open.
    load(false, false);
    // Another test may have left the process's dataset open; closed, it gives no system.
    Vek::geo2::EpsgDatabase::instance().Close();
    ::testing::internal::CaptureStderr();
    coordinate_manager manager = parsed("local_geoid_models", false);
    const std::string reported = ::testing::internal::GetCapturedStderr();
    vertical_datum* vertical = manager.system_vertical_datum();
    ASSERT_NE(vertical, nullptr);
    EXPECT_TRUE(vertical->models().empty());
    // Both missing systems are named in one message per model, so two models give two lines rather
    // than four.
    EXPECT_EQ(reported,
              empty_shift + empty_geoid +
                  "Vek::geo2::db::vertical_reference: geoid model 900 of file 'harbour.vgfvom' is left "
                  "out: the EPSG dataset of the set-up folder gives no system 4326, 5714.\n"
                  "Vek::geo2::db::vertical_reference: level model 1900 of file 'lake.vgfvom' is left "
                  "out: the EPSG dataset of the set-up folder gives no system 4326, 5714.\n");
}
} // namespace
