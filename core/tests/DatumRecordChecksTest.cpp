/*
 * Exercises graded checks that tell which well-known ellipsoid and datum a record describes, then
 * the axis unit repair, the comparison of ellipsoid descriptions and the degree-minute-second
 * records. Datum builds the records, which mostly differ from a good one in a single property.
 * CheckWgs84 and CheckGrs80 answer 2 when figures and names fit, 1 when only the figures fit, 0
 * when the figures do not, and -1 for a null record.
 */
#include "core/survey/DatumRecordChecks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
sDatumEllipsoid Datum(const char* datum, const char* ellipsoid, double a, double factor, double invF)
{
    sDatumEllipsoid d{};
    // Copying one byte less than the field keeps the final zero of d{}, so a long text is cut but
    // stays terminated.
    std::strncpy(d.datumName, datum, sizeof d.datumName - 1);
    std::strncpy(d.ellipsoidName, ellipsoid, sizeof d.ellipsoidName - 1);
    d.semiMajorAxis = a;
    d.axisUnitFactor = factor;
    d.inverseFlattening = invF;
    return d;
}

TEST(DatumRecordChecks, EllipsoidAndFamilyChecks)
{
    const sDatumEllipsoid wgs = Datum("WGS84", "WGS 1984", 6378137, 1, 298.257223563);
    const sDatumEllipsoid world = Datum("World", "WGS 1984", 6378137, 1, 298.257223563);
    const sDatumEllipsoid wgsGrsFlattening = Datum("WGS84", "WGS 1984", 6378137, 1, 298.257222101);
    // The axis is 251 m longer while both names still say WGS, so a matching name cannot rescue
    // wrong figures.
    const sDatumEllipsoid intl = Datum("WGS84", "WGS 1984", 6378388, 1, 298.257223563);
    // For this datum the text "8" matches as well as "2008" does, so a realization need not be
    // given as the full year.
    const sDatumEllipsoid itrf = Datum("ITRF2008", "GRS 1980", 6378137, 1, 298.257222101);
    // The axis is about 20925646.3 here; only axis times factor gives the metres to compare.
    const sDatumEllipsoid feet = Datum("WGS84", "WGS 1984", 6378137 / 0.3048, 0.3048, 298.257223563);
    struct Row
    {
        const char* label;
        int got;
        int want;
    } rows[] = {
        {"named WGS 84", CheckWgs84(&wgs), 2},
        {"WGS 84 ellipsoid, other datum name", CheckWgs84(&world), 1},
        {"GRS flattening still WGS", CheckWgs84(&wgsGrsFlattening), 2},
        {"GRS 80 under a WGS name", CheckGrs80(&wgsGrsFlattening), 1},
        {"other ellipsoid is not WGS", CheckWgs84(&intl), 0},
        {"other ellipsoid is not GRS", CheckGrs80(&intl), 0},
        {"axis in feet with its factor", CheckWgs84(&feet), 2},
        {"ITRF is not plain GRS 80", CheckGrs80(&itrf), 1},
        {"ITRF with GRS 80", CheckGrs80Itrf(&itrf), 2},
        {"realization 2008", CheckItrfRealization(&itrf, "2008"), 2},
        {"realization 2014", CheckItrfRealization(&itrf, "2014"), 1},
        {"short realization text", CheckItrfRealization(&itrf, "8"), 2},
        {"realization of a non-ITRF datum", CheckItrfRealization(&wgsGrsFlattening, "84"), 0},
        {"null record", CheckWgs84(nullptr), -1},
        {"null record ITRF", CheckItrfRealization(nullptr, "x"), -1},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.got, r.want) << r.label;

    EXPECT_TRUE(SameEllipsoid(&wgs, &feet));
    EXPECT_FALSE(SameDatumEllipsoid(&wgs, &world));
    EXPECT_TRUE(SameDatumEllipsoid(&wgs, &feet));
    EXPECT_FALSE(SameEllipsoid(&wgs, nullptr));
}

TEST(DatumRecordChecks, UnterminatedNamesAreReadWithinTheirFields)
{
    sDatumEllipsoid d = Datum("", "", 6378137, 1, 298.257223563);
    // With no terminator in either field, a read that waited for one would run on past the array.
    // The figures still fit, so the grade is 1 and not 0.
    std::memset(d.datumName, 'W', sizeof d.datumName);
    std::memset(d.ellipsoidName, 'W', sizeof d.ellipsoidName);
    EXPECT_EQ(CheckWgs84(&d), 1);

    // A name of 21 characters on an entry with a datum grid, whose id (here 13368, the bytes "84") shares
    // the array's last two bytes: the name ends before them.
    sDatumEllipsoid gridded = Datum("WGS84", "WGS World Geodetic 19", 6378137, 1, 298.257223563);
    const uint16_t gridId = 13368;
    // Copied as bytes because offset 21 need not be aligned for a uint16_t. Read as text, the id
    // would complete the name to "WGS World Geodetic 1984".
    std::memcpy(gridded.ellipsoidName + 21, &gridId, sizeof gridId);
    EXPECT_EQ(CheckWgs84(&gridded), 1);
    sDatumEllipsoid other = gridded;
    const uint16_t otherGrid = 7;
    std::memcpy(other.ellipsoidName + 21, &otherGrid, sizeof otherGrid);
    EXPECT_TRUE(SameDatumEllipsoid(&gridded, &other)) << "the grid id is no part of the name";
}

TEST(DatumRecordChecks, AxisUnitRepair)
{
    // 6378137 * 0.3048 is about 1944056 m, far too small for the Earth, so the axis is already in
    // metres and the factor becomes 1.
    sDatumEllipsoid metres = Datum("D", "E", 6378137, 0.3048, 298.257223563);
    EXPECT_TRUE(FixEllipsoidAxisUnit(&metres));
    EXPECT_EQ(metres.axisUnitFactor, 1.0);
    // 20925646.3 * 0.3048 is about 6378137 m, so the factor stays; true does not mean that
    // something changed.
    sDatumEllipsoid feet = Datum("D", "E", 20925646.3, 0.3048, 298.257223563);
    EXPECT_TRUE(FixEllipsoidAxisUnit(&feet));
    EXPECT_EQ(feet.axisUnitFactor, 0.3048);
    EXPECT_FALSE(FixEllipsoidAxisUnit(nullptr));
    EXPECT_TRUE(IsEarthSemiMajorAxis(&metres, true));
    sDatumEllipsoid wide = Datum("D", "E", 6390000, 1, 300);
    EXPECT_FALSE(IsEarthSemiMajorAxis(&wide, true));
    EXPECT_TRUE(IsEarthSemiMajorAxis(&wide, false));
}

TEST(DatumRecordChecks, EllipsoidDescriptions)
{
    const sEllipsoidDef grs{6378137, 298.257222101, "GRS 1980", "GRS80 (IUGG)"};
    EXPECT_EQ(CompareEllipsoidDefs(grs, {6378137, 298.257222101, "GRS", "IUGG"}), 2);
    EXPECT_EQ(CompareEllipsoidDefs(grs, {6378137, 298.257222101, "WGS", "IUGG"}), 1);
    EXPECT_EQ(CompareEllipsoidDefs(grs, {6378388, 297, "GRS", ""}), 0);
    EXPECT_EQ(CompareEllipsoidDefs(grs, {6378137, 0, "GRS", ""}), -1);
}

TEST(DmsRecords, ConversionBothWays)
{
    struct Row
    {
        const char* label;
        double value;
        bool longitude;
        sDmsAngle want;
    } rows[] = {
        {"half a degree south", -0.5, false, {0, 30, 0.0f, 'S', {}}},
        {"seconds round up into a degree", 10.9999999999, true, {11, 0, 0.0f, 'E', {}}},
        {"west", -4.25, true, {4, 15, 0.0f, 'W', {}}},
        {"negative zero is north", -0.0, false, {0, 0, 0.0f, 'N', {}}},
    };
    for (const auto& r : rows)
    {
        // 10.9999999999 leaves 59.99999964 seconds, which a float rounds to 60, so the carry has
        // to take that rounding into account to reach 11 0 0.
        const sDmsAngle got = DegreesToDmsRecord(r.value, r.longitude);
        EXPECT_EQ(got.degrees, r.want.degrees) << r.label;
        EXPECT_EQ(got.minutes, r.want.minutes) << r.label;
        EXPECT_FLOAT_EQ(got.seconds, r.want.seconds) << r.label;
        EXPECT_EQ(got.hemisphere, r.want.hemisphere) << r.label;
        EXPECT_EQ(std::memcmp(got.reserved, "\0\0\0", 3), 0) << r.label;
    }
    EXPECT_DOUBLE_EQ(DmsToDegrees({52, 30, 0.0f, 's', {}}), -52.5);
    EXPECT_DOUBLE_EQ(DmsToDegrees({52, 30, 0.0f, 'S', {}}), -52.5);
    EXPECT_NEAR(DmsToDegrees({5, 7, 30.0f, 'E', {}}), 5.125, 1e-12);
}
} // namespace
