// The EPSG way of the WKT transformer: a given transformation code, the default tables, the search in
// either direction and the transformation without grid files that stands in outside a grid, checked
// against PROJ's pipelines of the same EPSG transformations.
#include "geo2/coordmgr/catalogues/geoid_model_catalogue.h"
#include "testsupport/Cct.h"
#include "transform/TransformCodeTables.h"
#include "transform/WktTransformer.h"
#include "transform/tests/TransformFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{
using transform_fixtures::ProjDataGrids;
using Vek::TestSupport::CctPoint;

// A row's transformation that the search chooses from the dataset, not one the row names.
constexpr int64_t kSearched = -1;

class WktTransformerEpsg : public transform_fixtures::ProjDatasetSuite
{
protected:
    // The dataset's transformations from one system to the other, whichever release of proj.db it was built
    // from; with the Helmert condition only those by a three- or seven-parameter Helmert shift.
    static std::vector<Vek::geo2::epsg_code> Transformations(Vek::geo2::epsg_code source,
                                                             Vek::geo2::epsg_code target, bool helmert)
    {
        std::vector<Vek::geo2::epsg_code> codes;
        EXPECT_TRUE(db->QueryCodes("SELECT coord_op_code FROM epsg_coordoperation WHERE "
                                   "coord_op_type='transformation' AND source_crs_code=" +
                                       std::to_string(source) +
                                       " AND target_crs_code=" + std::to_string(target) +
                                       (helmert ? " AND coord_op_method_code IN (9603,9606,9607)" : ""),
                                   codes));
        return codes;
    }

    static Vek::geo2::epsg_code AreaOfTransformation(int64_t code)
    {
        std::vector<Vek::geo2::epsg_code> areas;
        EXPECT_TRUE(db->QueryCodes("SELECT area_of_use_code FROM epsg_coordoperation WHERE coord_op_code=" +
                                       std::to_string(code),
                                   areas));
        return areas.size() == 1 ? areas[0] : 0;
    }

    ProjDataGrids grids;
};

// What the search must find for ED50 and WGS 84 in any release of proj.db: one of the dataset's Helmert
// shifts from ED50 to WGS 84 (the direction EPSG gives them in), used over as much of the area the set-up
// searches in as the best of them: over three quarters of it if one is, else over a quarter if one is.
void ExpectSearchedEd50Shift(const WktTransformer& transformer,
                             const std::vector<Vek::geo2::epsg_code>& shifts,
                             Vek::geo2::EpsgDatabase& dataset, Vek::geo2::epsg_code area, const char* label)
{
    const int64_t found = transformer.TransformationCode();
    EXPECT_NE(std::find(shifts.begin(), shifts.end(), found), shifts.end()) << label << ": " << found;
    double best = 0.0;
    for (const Vek::geo2::epsg_code shift : shifts)
    {
        std::vector<Vek::geo2::epsg_code> areas;
        ASSERT_TRUE(dataset.QueryCodes(
            "SELECT area_of_use_code FROM epsg_coordoperation WHERE coord_op_code=" + std::to_string(shift),
            areas));
        ASSERT_EQ(areas.size(), 1u) << shift;
        best = std::max(best, dataset.AreaOverlapFraction(transformer.AreaCode(), areas[0]));
    }
    const double floor = best > 0.75 ? 0.75 : best > 0.25 ? 0.25 : 0.0;
    EXPECT_GT(dataset.AreaOverlapFraction(transformer.AreaCode(), area), floor) << label << ": " << found;
}

// PROJ's pipeline of an EPSG transformation, in longitude, latitude order.
std::string ProjPipeline(Vek::geo2::epsg_code code)
{
    std::string pipeline = Vek::TestSupport::run_program(
        {"projinfo", "-o", "PROJ", "-q", "-k", "operation", "--single-line", "EPSG:" + std::to_string(code)});
    const std::string swap = "+step +proj=axisswap +order=2,1";
    for (size_t at = pipeline.find(swap); at != std::string::npos; at = pipeline.find(swap))
        pipeline.erase(at, swap.size());
    return pipeline;
}

TEST_F(WktTransformerEpsg, TheStepComesFromTheCodeTheTablesOrTheSearch)
{
    const struct
    {
        Vek::geo2::epsg_code source;
        Vek::geo2::epsg_code target;
        int32_t code;
        int32_t mode;
        bool initialised;
        int64_t transformation;
        const char* label;
    } rows[] = {
        // The search's answer depends on the release of proj.db: kSearched stands for the one checked below.
        {4267, 4326, 0, 0, true, 1241, "NAD27 in its own area takes the default 1241"},
        {4277, 4326, 0, 0, true, 7709, "OSGB36 takes the default 7709"},
        {4230, 4326, 0, 0, true, kSearched, "ED50 is found by the search"},
        {4326, 4230, 0, 0, true, kSearched, "the search finds ED50's the other way round"},
        {4314, 4258, 15948, 0, true, 15948, "a given code"},
        {4326, 4267, 0, 0, false, 0, "a default only the other way leaves the pair to the managers"},
        {4230, 4326, 0, 4, false, 0, "mode 4 wants the tables or a node"},
        {4314, 4258, 999999, 0, false, 0, "an unknown code"},
        {4258, 4314, -15948, 0, false, 0, "a grid given backwards"},
    };
    const auto ed50Shifts = Transformations(4230, 4326, true);
    ASSERT_FALSE(ed50Shifts.empty());
    std::vector<int64_t> searched;
    for (const auto& row : rows)
    {
        const auto source = System(row.source);
        const auto target = System(row.target);
        WktTransformer transformer(db, nullptr, source.get(), target.get(), row.code, true, row.mode);
        EXPECT_TRUE(transformer.IsValid()) << row.label;
        EXPECT_EQ(transformer.IsInitialised(), row.initialised) << row.label;
        if (row.transformation == kSearched)
        {
            ExpectSearchedEd50Shift(transformer, ed50Shifts, *db,
                                    AreaOfTransformation(transformer.TransformationCode()), row.label);
            searched.push_back(transformer.TransformationCode());
        }
        else
            EXPECT_EQ(transformer.TransformationCode(), row.transformation) << row.label;
        EXPECT_EQ(transformer.TransformationText().empty(), !row.initialised) << row.label;
    }
    // Either way round the search settles on the same transformation.
    ASSERT_EQ(searched.size(), 2u);
    EXPECT_EQ(searched[0], searched[1]);
}

TEST_F(WktTransformerEpsg, ASearchedTransformationAgreesWithProjBothWays)
{
    const auto ed50 = System(4230);
    const auto wgs84 = System(4326);
    const std::vector<CctPoint> points = {{10.0, 51.0, 0.0}, {-5.5, 40.25, 0.0}, {24.0, 70.0, 0.0}};
    for (const bool forward : {true, false})
    {
        WktTransformer transformer(db, nullptr, forward ? ed50.get() : wgs84.get(),
                                   forward ? wgs84.get() : ed50.get(), 0);
        ASSERT_TRUE(transformer.IsInitialised());
        // PROJ's pipeline of whichever transformation this release's dataset led the search to.
        ASSERT_GT(transformer.TransformationCode(), 0);
        const auto expected = Vek::TestSupport::RunCct(ProjPipeline(transformer.TransformationCode()), points,
                                                       {.inverse = !forward});
        ASSERT_EQ(expected.size(), points.size());
        for (size_t i = 0; i < points.size(); ++i)
        {
            double x = points[i][0];
            double y = points[i][1];
            transformer.TransformPoint(x, y);
            EXPECT_EQ(transformer.Status(), WktTransformer::kOk);
            EXPECT_NEAR(x, expected[i][0], 1e-9) << forward << " " << i;
            EXPECT_NEAR(y, expected[i][1], 1e-9) << forward << " " << i;
        }
    }
}

TEST_F(WktTransformerEpsg, OutsideTheGridTheTransformationWithoutGridFilesStandsIn)
{
    if (!std::filesystem::exists(ProjDataGrids::folder / "BETA2007.gsb"))
        GTEST_SKIP() << "proj-data is not installed";
    const auto dhdn = System(4314);
    const auto etrs89 = System(4258);
    WktTransformer transformer(db, nullptr, dhdn.get(), etrs89.get(), 15948, true, 0);
    ASSERT_TRUE(transformer.IsInitialised());
    ASSERT_NE(transformer.SecondCode(), 0);

    // Inside the grid, then east and west of it.
    const std::vector<CctPoint> points = {{10.0, 51.0, 0.0}, {20.0, 52.0, 0.0}, {2.0, 48.0, 0.0}};
    const auto grid = Vek::TestSupport::RunCct(
        "+proj=hgridshift +grids=" + (ProjDataGrids::folder / "BETA2007.gsb").string(), points);
    const auto helmert = Vek::TestSupport::RunCct(ProjPipeline(transformer.SecondCode()), points);
    ASSERT_EQ(grid.size(), points.size());
    ASSERT_EQ(helmert.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i)
    {
        const CctPoint& expected = i == 0 ? grid[i] : helmert[i];
        // A tenth of a millimetre on the grid, a millimetre for the seven-parameter Helmert.
        const double tolerance = i == 0 ? 1e-9 : 1e-8;
        double x = points[i][0];
        double y = points[i][1];
        transformer.TransformPoint(x, y);
        EXPECT_EQ(transformer.Status(), WktTransformer::kOk) << i;
        EXPECT_NEAR(x, expected[0], tolerance) << i;
        EXPECT_NEAR(y, expected[1], tolerance) << i;
    }
    EXPECT_EQ(transformer.GridStatus(), WktTransformer::kOk);

    // Built again, the transformer keeps the code it was given.
    ASSERT_TRUE(transformer.Reinitialise());
    EXPECT_EQ(transformer.TransformationCode(), 15948);
    double x = 10.0;
    double y = 51.0;
    transformer.TransformPoint(x, y);
    EXPECT_NEAR(x, grid[0][0], 1e-9);

    // Height mode 2 leaves the grid aside: the stand-in converts inside the grid too.
    transformer.SetHeightMode(2);
    x = 10.0;
    y = 51.0;
    transformer.TransformPoint(x, y);
    EXPECT_EQ(transformer.Status(), WktTransformer::kOk);
    EXPECT_NEAR(x, helmert[0][0], 1e-8);
    EXPECT_NEAR(y, helmert[0][1], 1e-8);
}

// The EPSG codes of the endpoint's top-level TRANSFORM objects, in order.
std::vector<int64_t> TransformCodes(const WktCrs& crs)
{
    std::vector<int64_t> codes;
    for (const Vek::geo2::wkt::wkt_object& child : crs.Tree()->children())
        if (child.is_keyword("TRANSFORM"))
            if (const auto* authority = child.child("AUTHORITY"))
                codes.push_back(std::stoll(authority->value(1)));
    return codes;
}

TEST_F(WktTransformerEpsg, EndpointsAreLedToWgs84ByTheDefaultTablesOrThroughEtrs89)
{
    const struct
    {
        Vek::geo2::epsg_code code;
        std::vector<int64_t> transformations;
    } rows[] = {
        {4277, {7709, 1149}},
        {4267, {1241, 1188}},
        // DB_REF has a transformation to ETRS89 only (5826 in proj-data 9.1), which 1149 leads on to WGS 84.
        {5681, {kSearched, 1149}},
    };
    const auto dbRefToEtrs89 = Transformations(5681, 4258, false);
    // Geographic systems are completed in the dataset's user area: Germany, where DB_REF is used.
    db->SetUserDefinedArea(5.86, 15.04, 47.27, 55.09);
    for (const auto& row : rows)
    {
        const auto definition = System(row.code);
        TransformEndpoint endpoint(definition.get(), true);
        ASSERT_TRUE(endpoint.CompleteToWgs84(nullptr)) << row.code;
        std::vector<int64_t> expected = row.transformations;
        const std::vector<int64_t> codes = TransformCodes(endpoint);
        // The searched step is whichever of the dataset's transformations to ETRS89 the search chose.
        if (expected.front() == kSearched && !codes.empty() &&
            std::find(dbRefToEtrs89.begin(), dbRefToEtrs89.end(), codes.front()) != dbRefToEtrs89.end())
            expected.front() = codes.front();
        EXPECT_EQ(codes, expected) << row.code;
        EXPECT_EQ(endpoint.ReferenceDatumName(), Wgs84DatumName(endpoint.Manager())) << row.code;
        EXPECT_NE(endpoint.Manager()->geodetic_datum_index(endpoint.ReferenceDatumName()), -1) << row.code;
        // Once it carries its TRANSFORM objects, the endpoint is not completed again.
        EXPECT_TRUE(endpoint.CompleteToWgs84(nullptr)) << row.code;
        EXPECT_EQ(TransformCodes(endpoint), expected) << row.code;
    }
}

TEST_F(WktTransformerEpsg, ThroughTheManagersTheSystemsMeetAtWgs84AsProjDoes)
{
    // Mode 4 leaves a pair without a default or a node to the managers.
    const auto ed50 = System(4230);
    const auto etrs89 = System(4258);
    WktTransformer transformer(db, nullptr, ed50.get(), etrs89.get(), 0, true, 4);
    ASSERT_TRUE(transformer.IsValid());
    ASSERT_FALSE(transformer.IsInitialised());
    const std::vector<int64_t> there = TransformCodes(*transformer.Source());
    const std::vector<int64_t> back = TransformCodes(*transformer.Target());
    ASSERT_FALSE(there.empty());

    std::vector<CctPoint> expected = {{10.0, 51.0, 0.0}, {-3.5, 40.25, 0.0}};
    const std::vector<CctPoint> points = expected;
    for (const int64_t code : there)
        expected = Vek::TestSupport::RunCct(ProjPipeline(code), expected);
    for (auto code = back.rbegin(); code != back.rend(); ++code)
        expected = Vek::TestSupport::RunCct(ProjPipeline(*code), expected, {.inverse = true});
    ASSERT_EQ(expected.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i)
    {
        double x = points[i][0];
        double y = points[i][1];
        transformer.TransformPoint(x, y);
        EXPECT_EQ(transformer.Status(), WktTransformer::kOk) << i;
        EXPECT_NEAR(x, expected[i][0], 1e-8) << i;
        EXPECT_NEAR(y, expected[i][1], 1e-8) << i;
    }
}

TEST_F(WktTransformerEpsg, AGridThatFailsOnTheManagersWayFailsThePoint)
{
    // OSGB36 reaches WGS 84 through the OSTN15 grid, which proj-data ships in another format.
    if (std::filesystem::exists(ProjDataGrids::folder / "OSTN15_NTv2_OSGBtoETRS.gsb"))
        GTEST_SKIP() << "the OSTN15 grid is installed";
    const auto ed50 = System(4230);
    const auto osgb36 = System(4277);
    WktTransformer transformer(db, nullptr, ed50.get(), osgb36.get(), 0, true, 4);
    ASSERT_TRUE(transformer.IsValid());
    ASSERT_FALSE(transformer.IsInitialised());
    double x = -1.5;
    double y = 52.5;
    double h = 10.0;
    transformer.TransformPoint(x, y, h);
    EXPECT_EQ(transformer.Status(), WktTransformer::kTransformationFailed);
    EXPECT_EQ(transformer.GridStatus(), WktTransformer::kGridFailed);
    EXPECT_EQ(x, -1.5);
    EXPECT_EQ(y, 52.5);
    EXPECT_EQ(h, 10.0);
}
TEST_F(WktTransformerEpsg, ATransformationIsFoundForTheBoxItCovers)
{
    const auto dhdn = System(4314);
    const auto wgs84 = System(4326);
    const WktTransformer transformer(db, nullptr, dhdn.get(), wgs84.get(), 0);
    // Over Germany DHDN has a transformation to WGS 84; over Australia it has none.
    const int64_t found = transformer.FindTransformationInBox(6.0, 14.0, 47.5, 55.0, 4314, 4326);
    EXPECT_NE(found, 0);
    db->LoadAreas();
    Vek::geo2::area_of_use_degrees area;
    ASSERT_TRUE(db->GetAreaOfUse(Vek::geo2::EpsgDatabase::kUserDefinedAreaCode, area));
    EXPECT_EQ(area.west.value(), 6.0);
    EXPECT_EQ(area.east.value(), 14.0);
    EXPECT_EQ(area.south.value(), 47.5);
    EXPECT_EQ(area.north.value(), 55.0);
    EXPECT_EQ(transformer.FindTransformationInBox(115.0, 150.0, -40.0, -12.0, 4314, 4326), 0);
}
// A catalogue of one geoid model under the identifier the default table gives EGM2008 heights. proj-data
// ships the EGM96 grid only, which stands in for EGM2008's here.
class GeoidStandIn
{
public:
    GeoidStandIn()
        : files(
              []
              {
                  return std::vector{std::make_shared<Vek::geo2::wkt::geoid_model_info>(
                      R"(TRANSFORM["EGM",GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],)"
                      R"(AUTHORITY["EPSG","4326"]],VERT_CS["EGM2008 height",VERT_DATUM["EGM2008 geoid",2005],)"
                      R"(AUTHORITY["EPSG","3855"]],PARAM_MT["Geoid_Height_Model",PARAMETER["geoid_model_name","EGM"],)"
                      R"(PARAMETER["interpolation_method","bilinear"],PARAMETER["geoid_model_file","egm96_15.gtx"],)"
                      R"(PARAMETER["file_format","gtx"],UNIT["metre",1]],)"
                      R"(AUTHORITY["VEK","15"]])")};
              }),
          listed([] { return std::vector<std::shared_ptr<Vek::geo2::wkt::geoid_model_info>>(); }),
          catalogue(files, listed, [](const std::string&, double, double) { return true; })
    {
        catalogue.load();
    }

    Vek::geo2::wkt::geoid_model_info_list files;
    Vek::geo2::wkt::geoid_model_info_list listed;
    Vek::geo2::wkt::geoid_model_catalogue catalogue;
};

TEST_F(WktTransformerEpsg, AHeightSystemIsLedToTheEllipsoidByItsDefaultGeoidModel)
{
    if (!std::filesystem::exists(ProjDataGrids::folder / "egm96_15.gtx"))
        GTEST_SKIP() << "proj-data is not installed";
    const GeoidStandIn geoids;
    ASSERT_NE(geoids.catalogue.find_by_id(Vek::geo2::model_id{15, 0}), nullptr);
    // World Mercator with EGM2008 heights, and World Mercator alone with ellipsoidal heights.
    const auto compound = System(6893);
    const auto mercator = System(3395);
    const std::vector<CctPoint> places = {{10.0, 51.0, 100.0}, {-70.5, -33.25, 20.0}, {179.5, 10.0, 0.0}};
    const auto grid = Vek::TestSupport::RunCct("+proj=merc +ellps=WGS84", places);
    const auto ellipsoidal = Vek::TestSupport::RunCct(
        "+proj=vgridshift +multiplier=1 +grids=" + (ProjDataGrids::folder / "egm96_15.gtx").string(), places);
    ASSERT_EQ(grid.size(), places.size());
    ASSERT_EQ(ellipsoidal.size(), places.size());
    for (const bool forward : {true, false})
    {
        WktTransformer transformer(db, &geoids.catalogue, forward ? compound.get() : mercator.get(),
                                   forward ? mercator.get() : compound.get(), 0);
        ASSERT_TRUE(transformer.IsValid());
        EXPECT_FALSE(transformer.IsInitialised());
        for (size_t i = 0; i < places.size(); ++i)
        {
            double x = grid[i][0];
            double y = grid[i][1];
            double h = forward ? places[i][2] : ellipsoidal[i][2];
            transformer.TransformPoint(x, y, h);
            EXPECT_EQ(transformer.Status(), WktTransformer::kOk) << forward << " " << i;
            EXPECT_NEAR(x, grid[i][0], 1e-3) << forward << " " << i;
            EXPECT_NEAR(y, grid[i][1], 1e-3) << forward << " " << i;
            EXPECT_NEAR(h, forward ? ellipsoidal[i][2] : places[i][2], 1e-3) << forward << " " << i;
        }
    }

    // Without the catalogue the height system has no way to the ellipsoid.
    WktTransformer without(db, nullptr, compound.get(), mercator.get(), 0);
    double x = grid[0][0];
    double y = grid[0][1];
    double h = 100.0;
    without.TransformPoint(x, y, h);
    EXPECT_NE(h, ellipsoidal[0][2]);
}
} // namespace
