/*
 * Checks how a coordinate system's description is turned into AXIS elements and a unit code, and
 * how common unit names map to codes. Axis names and orientations are paired by position and the
 * unit is read separately, so one can fail while the other succeeds. What cannot be read gives an
 * empty text or unit 0, without a message.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/tests/EpsgTestDatasets.h"
#include <gtest/gtest.h>

namespace
{
using Vek::geo2::epsg_code;
using Vek::geo2::EpsgDatabase;

using EpsgAxisTexts = Vek::geo2::fixtures::EdgeCaseDatasetTest;

TEST_F(EpsgAxisTexts, AxesAndUnitOfDescriptions)
{
    struct Row
    {
        const char* description;
        const char* axes;
        epsg_code unit;
    };
    // Pairing stops at the shorter list, so one axis with three orientations gives one element.
    // Abbreviations in brackets are dropped and "ellipsoidal height" is cut to its first word. A
    // second colon in the axis part loses the axes but not the unit, lower-case "axes:" is not
    // recognised, and "Orientations:" wins over an earlier "Orientation:".
    const Row rows[] = {
        {"Cartesian 2D CS. Axes: easting, northing (E,N). Orientations: east, north. UoM: m.",
         "AXIS[\"easting\",EAST],AXIS[\"northing\",NORTH],", 9001},
        {"Ellipsoidal 2D CS. Axes: latitude, longitude (Lat,Lon). Orientations: north, east. UoM: degree.",
         "AXIS[\"latitude\",NORTH],AXIS[\"longitude\",EAST],", 9102},
        {"Vertical 1D CS. Axis: height (H). Orientation: up. UoM: metre.", "AXIS[\"height\",UP],", 9001},
        {"Ellipsoidal 3D CS. Axes: latitude, longitude, ellipsoidal height. Orientations: north, east, up. "
         "UoM: deg",
         "AXIS[\"latitude\",NORTH],AXIS[\"longitude\",EAST],AXIS[\"ellipsoidal\",UP],", 9102},
        {"Vertical CS. Axis: depth. Orientation: down. UoM: ftUS.", "AXIS[\"depth\",DOWN],", 9003},
        {"Vertical CS. Axis: depth. Orientation: down. UoM: radians.", "AXIS[\"depth\",DOWN],", 9101},
        {"Vertical CS. Axis: depth. Orientation: down. UoM: furlongs.", "AXIS[\"depth\",DOWN],", 0},
        {"Vertical CS. Axis: depth. Orientation: down. UoM: .", "AXIS[\"depth\",DOWN],", 0},
        {"Vertical CS. Axis: depth: deep. Orientation: down. UoM: m.", "", 9001},
        {"Cartesian CS. axes: x, y. Orientations: east, north.", "", 0},
        {"Cartesian CS. Axes: x. Orientations: east, north, up.", "AXIS[\"x\",EAST],", 0},
        {"Cartesian CS. Axes: x, y. Orientation: east. Orientations: west, south.",
         "AXIS[\"x\",WEST],AXIS[\"y\",SOUTH],", 0},
        {"", "", 0},
    };
    for (const Row& row : rows)
    {
        // No row expects 42, so a call that left the unit unwritten would fail, also where 0 is
        // expected.
        epsg_code unit = 42;
        std::string errors = "kept";
        EXPECT_EQ(db.GetAxesWkt(row.description, unit, errors), row.axes) << row.description;
        EXPECT_EQ(unit, row.unit) << row.description;
        EXPECT_EQ(errors, "kept");
    }
}

TEST(EpsgUnitCommonNames, FixedNamesFirst)
{
    struct Row
    {
        const char* name;
        epsg_code unit;
    };
    // The match is exact and case-sensitive: "meters" is known, "Meter" is not. "metre" gives 0
    // here although a description's UoM accepts it.
    const Row rows[] = {{"meters", 9001},   {"m", 9001},    {"foot", 9002}, {"us survey foot", 9003},
                        {"ftus", 9003},     {"feet", 9002}, {"deg", 9102},  {"grads", 9105},
                        {"footgrad", 9105}, {"metre", 0},   {"Meter", 0},   {"", 0}};
    for (const Row& row : rows)
        EXPECT_EQ(EpsgDatabase::GetUnitCodeByCommonName(row.name), row.unit) << row.name;
}
} // namespace
