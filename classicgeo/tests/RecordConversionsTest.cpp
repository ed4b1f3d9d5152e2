// Conversions of the stored position result, fixed-node and geographic point records through the engine.
#include "classicgeo/core/DefaultSlots.h"
#include "classicgeo/engine/DatumTrafo.h"
#include "classicgeo/engine/PositionRecords.h"
#include "classicgeo/tests/SurveyHeaderList.h"
#include "database/lists/NodeDef.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
using Vek::TestSupport::Header;

struct RecordConversions : ::testing::Test
{
    void TearDown() override
    {
        ClearDefaultEllipsoid();
        ClearDefaultProjection();
    }

    static void Survey(Header& header, bool wgs84)
    {
        if (wgs84)
            header.Datum(1, "WGS 84", "WGS 84", 6378137.0, 298.257223563);
        else
            header.Datum(1, "ED50", "International 1924", 6378388.0, 297.0);
        header.Utm(3.0);
    }

    static sPositionResult Result(double lat, double lon, double height)
    {
        sPositionResult record{};
        record.size = 496;
        record.type = 258;
        record.positionFlag = 1;
        record.latitude = lat;
        record.longitude = lon;
        record.ellipsoidalHeight = height;
        return record;
    }
};

TEST_F(RecordConversions, GeographicToGridAndBack)
{
    Header header;
    Survey(header, true);
    CDatumTrafo engine(&header, nullptr, 0, -2, 0);
    sPositionResult record = Result(52.5, 4.75, 12.0);
    EXPECT_EQ(engine.GeographicToGridResult(&record, nullptr, 0), 0.0);
    double p[3] = {52.5, 4.75, 12.0};
    engine.Transform(p, CDatumTrafo::kGeographic, CDatumTrafo::kGrid, 0, 0);
    EXPECT_NEAR(record.easting, p[0], 1e-6);
    EXPECT_NEAR(record.northing, p[1], 1e-6);
    EXPECT_EQ(record.gridHeight, 12.0);
    EXPECT_GT(record.convergence, 1.0f) << "east of the central meridian, in degrees";
    EXPECT_GT(record.scaleEast, 0.9996);

    sPositionResult copy = record;
    copy.latitude = copy.longitude = 0.0;
    engine.GridToGeographicResult(&copy, &record, 0);
    EXPECT_NEAR(copy.latitude, 52.5, 1e-8);
    EXPECT_NEAR(copy.longitude, 4.75, 1e-8);
    EXPECT_EQ(copy.convergence, record.convergence);

    CDatumTrafo::ClearResultPosition(&copy, CDatumTrafo::kGrid);
    EXPECT_EQ(copy.easting, 0.0);
    EXPECT_EQ(copy.scaleNorth, 1.0);
}

TEST_F(RecordConversions, Wgs84FieldsOnlyWithAWgs84Datum)
{
    for (bool wgs84 : {false, true})
    {
        Header header;
        Survey(header, wgs84);
        CDatumTrafo engine(&header, nullptr, 0, -2, 0);
        sPositionResult record = Result(52.5, 4.75, 12.0);
        record.wgsLatitude = record.wgsLongitude = record.wgsHeight = 7.0;
        engine.UpdateResultWgs84(&record, CDatumTrafo::kGeographic, 0);
        EXPECT_EQ(record.wgsLatitude, wgs84 ? 52.5 : 0.0) << wgs84;
        EXPECT_EQ(record.wgsLongitude, wgs84 ? 4.75 : 0.0) << wgs84;
        EXPECT_EQ(record.wgsHeight, wgs84 ? 12.0 : 0.0) << wgs84;
    }
}

TEST_F(RecordConversions, MoveAlongBearing)
{
    Header header;
    Survey(header, true);
    CDatumTrafo engine(&header, nullptr, 0, -2, 0);
    sPositionResult record = Result(52.5, 4.75, 12.0);
    engine.GeographicToGridResult(&record, nullptr, 0);

    struct Case
    {
        const char* label;
        float distance;
        double scale;
    };
    for (const Case& c : {Case{"no distance", 0.0f, 1.0}, Case{"no scale", 100.0f, 0.0}})
    {
        sPositionResult moved = record;
        moved.distance = c.distance;
        moved.bearing = 90.0f;
        const sPositionResult before = moved;
        EXPECT_FALSE(engine.MoveResultAlongBearing(&moved, c.scale)) << c.label;
        EXPECT_EQ(std::memcmp(&moved, &before, sizeof moved), 0) << c.label;
    }
    sPositionResult moved = record;
    moved.distance = 100.0f;
    moved.bearing = 90.0f;
    EXPECT_TRUE(engine.MoveResultAlongBearing(&moved, 2.0));
    EXPECT_NEAR(moved.easting, record.easting + 200.0, 1e-6);
    EXPECT_GT(moved.longitude, record.longitude);
    EXPECT_EQ(moved.wgsLongitude, moved.longitude);
}

TEST_F(RecordConversions, FixedNodeForms)
{
    Header header;
    Survey(header, true);
    CDatumTrafo engine(&header, nullptr, 0, -2, 0);

    // Seconds at or above 59.999996 are written as 0 of the next minute, carrying into the degrees.
    sFixedNodeDef node{};
    const double point[3] = {10.0 + 59.0 / 60 + 59.999997 / 3600, 3.5, 4.0};
    ASSERT_TRUE(CDatumTrafo::PointToFixedNode(point, &node, CDatumTrafo::kGeographic, false));
    EXPECT_EQ(node.latitude.degrees, 11);
    EXPECT_EQ(node.latitude.minutes, 0);
    EXPECT_EQ(node.latitude.seconds, 0.0f);
    EXPECT_FALSE(CDatumTrafo::PointToFixedNode(point, &node, 2, false)) << "other kinds do nothing";

    node.kind = 0;
    node.height = 4.0;
    ASSERT_TRUE(engine.ConvertFixedNode(&node));
    double grid[3] = {11.0, 3.5, 4.0};
    engine.Transform(grid, CDatumTrafo::kGeographic, CDatumTrafo::kGrid, 0, 0);
    EXPECT_NEAR(node.easting, grid[0], 1e-3);
    EXPECT_NEAR(node.northing, grid[1], 1e-3);

    sFixedNodeDef gridNode{};
    gridNode.kind = 1;
    gridNode.easting = grid[0];
    gridNode.northing = grid[1];
    gridNode.height = 4.0;
    ASSERT_TRUE(engine.ConvertFixedNode(&gridNode));
    double back[3];
    ASSERT_TRUE(CDatumTrafo::FixedNodeToPoint(back, &gridNode, CDatumTrafo::kGeographic, false));
    EXPECT_NEAR(back[0], 11.0, 1e-6);
    EXPECT_NEAR(back[1], 3.5, 1e-6);
    EXPECT_EQ(gridNode.height, 4.0);

    sGeographicPointDef definition{};
    ASSERT_TRUE(CDatumTrafo::PointToGeographicPoint(back, &definition, 0, false));
    double again[3];
    ASSERT_TRUE(CDatumTrafo::GeographicPointToPoint(again, &definition, 0, false));
    EXPECT_NEAR(again[0], back[0], 1e-6);
    EXPECT_FALSE(CDatumTrafo::GeographicPointToPoint(again, &definition, 1, false));
}

TEST_F(RecordConversions, ResultsBuiltFromNodesAndObservations)
{
    Header header;
    Survey(header, true);
    CDatumTrafo engine(&header, nullptr, 0, -2, 0);
    double xyz[3] = {52.5, 4.75, 12.0};
    engine.Transform(xyz, CDatumTrafo::kGeographic, CDatumTrafo::kCartesian, 0, 0);

    sNodeDef node{};
    node.id = 42;
    node.type = 2;
    node.coordinateKind = CDatumTrafo::kCartesian;
    node.x = xyz[0], node.y = xyz[1], node.z = xyz[2];
    sPositionResult record;
    std::memset(&record, 0x55, sizeof record);
    ASSERT_EQ(engine.BuildPositionResultFromNode(&node, &record, 0), 1);
    EXPECT_EQ(record.size, 496);
    EXPECT_EQ(record.type, 258);
    EXPECT_EQ(record.id, 42);
    EXPECT_NEAR(record.latitude, 52.5, 1e-9);
    EXPECT_EQ(record.builtLatitude, record.latitude);
    EXPECT_EQ(record.builtEasting, record.easting);
    EXPECT_NEAR(record.ellipsoidalHeight, 12.0, 1e-6);
    EXPECT_EQ(record.gridHeightCopy, record.gridHeight);
    EXPECT_EQ(record.chartHeight, record.gridHeight);
    EXPECT_EQ(record.wgsLatitude, record.latitude);
    EXPECT_GT(record.convergence, 1.0f);
    EXPECT_EQ(record.distance, 0.0f) << "the rest is zeroed";

    sGnssObservation observation{};
    observation.quality = 2;
    EXPECT_EQ(engine.BuildPositionResultFromGnss(&observation, &record, 0), 0);
    observation.quality = 4;
    observation.values[0] = 7;
    observation.values1[0] = 0xABCD;
    observation.x = xyz[0], observation.y = xyz[1], observation.z = xyz[2];
    const double covariance[10] = {4, 0.5, 9, -0.25, 0.75, 16, 0, 0, 0, 1};
    std::memcpy(observation.covariance, covariance, sizeof covariance);
    ASSERT_EQ(engine.BuildPositionResultFromGnss(&observation, &record, 0), 1);
    EXPECT_EQ(record.id, 7);
    EXPECT_EQ(record.gnssValues1[0], 0xABCDu);
    EXPECT_NEAR(record.latitude, 52.5, 1e-9);
    const double* local = record.localCovariance;
    EXPECT_NEAR(local[0] + local[2] + local[5], 4 + 9 + 16, 1e-9);
    EXPECT_EQ(local[9], 1.0);
    const double* grid = record.gridCovariance;
    EXPECT_NEAR(grid[0] + grid[2], local[0] + local[2], 1e-9) << "a rotation about the vertical";
    EXPECT_NEAR(grid[5], local[5], 1e-12);
}

TEST_F(RecordConversions, NodesFromDefinitions)
{
    Header header;
    Survey(header, true);
    CDatumTrafo engine(&header, nullptr, 0, -2, 0);

    sFixedNodeDef fixed{};
    fixed.id = 3;
    std::strcpy(fixed.name, "Pier");
    const double geographic[3] = {52.25, 4.5, 3.0};
    CDatumTrafo::PointToFixedNode(geographic, &fixed, CDatumTrafo::kGeographic, false);
    sNodeDef node;
    engine.FixedNodeToNode(&fixed, &node);
    EXPECT_EQ(node.type, 2);
    EXPECT_EQ(node.display, 1);
    EXPECT_EQ(node.objectId, -2);
    EXPECT_STREQ(node.name, "Pier");
    EXPECT_EQ(node.coordinateKind, CDatumTrafo::kCartesian);
    EXPECT_TRUE(engine.ConvertNode(&node, CDatumTrafo::kGeographic));
    EXPECT_NEAR(node.x, 52.25, 1e-6);
    EXPECT_NEAR(node.y, 4.5, 1e-6);
    EXPECT_NEAR(node.z, 3.0, 1e-3);
    EXPECT_FALSE(engine.ConvertNode(&node, CDatumTrafo::kGeographic)) << "already in that kind";

    CDatumTrafo::FixedNodeToNodeRaw(&fixed, &node);
    EXPECT_NEAR(node.x, 52.25, 1e-6);
    EXPECT_EQ(node.coordinateKind, 0);

    sPolarOffsetDef offset{};
    offset.range = 100.0f;
    offset.bearing = 90.0f;
    offset.rangeStdDev = 0.1f;
    offset.bearingStdDev = 0.5f;
    offset.objectId = 9;
    CDatumTrafo::OffsetToNode(&offset, &node, true);
    EXPECT_EQ(node.type, 4);
    EXPECT_EQ(node.reference, -1);
    EXPECT_EQ(node.objectId, 9);
    EXPECT_NEAR(node.x, 100.0, 1e-9);
    EXPECT_NEAR(node.y, 0.0, 1e-9);
    EXPECT_NEAR(node.accuracyX, 0.1, 1e-6);
    EXPECT_NEAR(node.accuracyY, 100.0 * 0.5 * std::numbers::pi / 180, 1e-5);
    CDatumTrafo::OffsetToNode(&offset, &node, false);
    EXPECT_EQ(node.y, 90.0);

    sNodeDef nodes[2] = {node, node};
    EXPECT_EQ(engine.ConvertNodes(nodes, CDatumTrafo::kGeographic), 0) << "offsets are not converted";
    nodes[1].type = 1;
    nodes[1].coordinateKind = CDatumTrafo::kGeographic;
    EXPECT_EQ(engine.ConvertNodes(nodes, CDatumTrafo::kGeographic), 1);
}
} // namespace
