/*
 * Checks the queries that turn header records into project settings: version, metadata version,
 * survey unit, line name, projection, datums, shifts and the datum of a position system. Each test
 * fills a header with just the records a query looks at, then compares the answer, including the
 * fallback when a record is absent or unusable. Output buffers and numbers are preset to odd
 * values, so that a failed query has to overwrite them to pass. Setting up the survey unit changes
 * a global conversion factor, so the tests that do it switch back to unit 1 at the end.
 */
#include "core/survey/DatumRecordChecks.h"
#include "core/survey/GeoidModelSelection.h"
#include "database/header/HdrList.h"
#include "database/lists/SysDef.h"
#include "database/tests/HeaderBuilders.h"
#include "platform/unit/Unit.h"
#include "testsupport/ListBuilders.h"
#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace DbTest;

// Every datum gets the same semi-major axis, so only number, names and inverse flattening tell the
// datums apart in these tests. snprintf cuts an overlong name and keeps its terminator.
BYTE* AddDatum(TestHeader& header, int number, const char* datum, const char* ellipsoid, double invF)
{
    sDatumEllipsoid d{};
    d.datumNumber = number;
    std::snprintf(d.datumName, sizeof d.datumName, "%s", datum);
    std::snprintf(d.ellipsoidName, sizeof d.ellipsoidName, "%s", ellipsoid);
    d.semiMajorAxis = 6378137.0;
    d.axisUnitFactor = 1.0;
    d.inverseFlattening = invF;
    return header.AddRecord(13, sizeof d, &d, -1);
}

// The two inverse flattenings differ by only about 0.0000015, so a comparison with a loose
// tolerance would mix up the ellipsoids.
constexpr double kWgs84 = 298.257223563;
constexpr double kGrs80 = 298.257222101;

TEST(HdrProjectRecords, VersionForms)
{
    // An empty header reports the current version, while one with records but no 151 counts as
    // older than 6.20. Record 151 has two forms: 650 and 3 are version and build as they stand,
    // whereas 6 and 5 are major and minor, giving 6 * 100 + 5 = 605 with build 2.
    const struct
    {
        bool empty;
        bool hasRecord;
        uint32_t a;
        uint32_t b;
        int version;
        int build;
        const char* text;
    } rows[] = {
        {true, false, 0, 0, 700, 18, "7.00.0018"},  {false, false, 0, 0, 0, 0, "< 6.20.0000"},
        {false, true, 650, 3, 650, 3, "6.50.0003"}, {false, true, 6, 5, 605, 2, "6.05.0002"},
        {false, true, 6, 20, 620, 2, "6.20.0002"},  {false, true, 700, 18, 700, 18, "7.00.0018"},
    };
    for (const auto& row : rows)
    {
        TestHeader header;
        if (!row.empty)
            header.Add(2);
        if (row.hasRecord)
            header.Add(151, {{0, static_cast<int32_t>(row.a)}, {4, static_cast<int32_t>(row.b)}});
        EXPECT_EQ(header.GetVersionNumber(), row.version) << row.text;
        EXPECT_EQ(header.GetBuildNumber(), row.build) << row.text;
        EXPECT_STREQ(header.GetVersionText().GetString(), row.text);
    }
}

TEST(HdrProjectRecords, SettingTheVersion)
{
    TestHeader header;
    header.Add(151, {{0, 6}, {4, 20}});
    // Without the flag an existing version record is left alone, though a header that has none
    // still gets one, as with fresh below. The result says whether something was written, so
    // setting the same version twice returns false.
    EXPECT_FALSE(header.SetCurrentVersion(false));
    EXPECT_EQ(header.GetVersionNumber(), 620);
    EXPECT_TRUE(header.SetCurrentVersion(true));
    EXPECT_EQ(header.GetVersionNumber(), 700);
    EXPECT_FALSE(header.SetCurrentVersion(true));
    EXPECT_FALSE(header.SetVersion(700, 18));
    EXPECT_TRUE(header.SetVersion(701, 2));
    EXPECT_EQ(header.GetRecordCount(151), 1);

    TestHeader fresh;
    EXPECT_TRUE(fresh.SetCurrentVersion(false));
    ASSERT_EQ(fresh.GetRecordCount(151), 1);
    EXPECT_EQ(fresh.GetEntry(151, 1)->linkId, -1);
    EXPECT_EQ(fresh.GetBuildNumber(), 18);
}

TEST(HdrProjectRecords, MetaDataVersionNeverThrows)
{
    // The text needs a dot, so "10" gives 0, and reading stops at the second one, so "9.5.5" gives
    // 9.5. Text that does not start with a number, or a number too large for a double, gives 0
    // instead of an exception.
    const struct
    {
        const char* text;
        double version;
    } rows[] = {
        {"9.5.5", 9.5}, {"10", 0.0}, {"10.2", 10.2},   {"", 0.0},       {"x.5", 0.0},
        {"9.x", 9.0},   {".5", 0.5}, {"1e999.1", 0.0}, {" 3.25", 3.25},
    };
    for (const auto& row : rows)
    {
        TestHeader header;
        BYTE* record = header.Add(233);
        std::strcpy(reinterpret_cast<char*>(record) + 608, row.text);
        EXPECT_EQ(header.GetMetaDataVersion(), row.version) << row.text;
    }
    TestHeader header;
    EXPECT_EQ(header.GetMetaDataVersion(), 0.0);
    EXPECT_EQ(header.SetMetaDataFlag(), nullptr);
    BYTE* record = header.Add(233);
    // A version text that runs to the end of the record is read no further.
    std::memset(record + 608, '7', 1280 - 608);
    EXPECT_EQ(header.GetMetaDataVersion(), 0.0);
    // The flag byte lies inside the area just filled with '7', so it reads as that character until
    // SetMetaDataFlag stores 1.
    EXPECT_EQ(header.GetMetaDataFlag(), '7');
    EXPECT_EQ(header.SetMetaDataFlag(), record);
    EXPECT_EQ(header.GetMetaDataFlag(), 1);
}

TEST(HdrProjectRecords, SurveyUnitAndLineName)
{
    TestHeader header;
    EXPECT_EQ(header.GetLineNameNumber(), -1);
    EXPECT_STREQ(header.GetLineName().GetString(), "");
    BYTE unit[48];
    // The 0xFF filling shows that a failed GetSurveyUnit clears the buffer through to its last
    // byte.
    std::memset(unit, 0xFF, sizeof unit);
    EXPECT_FALSE(header.GetSurveyUnit(unit));
    EXPECT_EQ(unit[47], 0);
    EXPECT_FALSE(header.SetupSurveyUnit());
    EXPECT_STREQ(header.GetSurveyUnitName().GetString(), GetUnitName(1));

    BYTE* record = header.Add(153);
    std::strcpy(reinterpret_cast<char*>(record), "US Survey Feet");
    // Offset 40 holds the length of one unit in metres, here about 0.3048006 for the US survey
    // foot.
    PutAt(record, 40, 1200.0 / 3937.0);
    EXPECT_TRUE(header.SetupSurveyUnit());
    EXPECT_NEAR(GetConvToMeters(), 1200.0 / 3937.0, 1e-15);
    EXPECT_STREQ(header.GetSurveyUnitName().GetString(), "US Survey Feet");
    EXPECT_TRUE(header.GetSurveyUnit(unit));
    EXPECT_EQ(std::memcmp(unit, record, 48), 0);
    // SetupSurveyUnit changed the global factor, which would otherwise carry over into later
    // tests.
    SetUnit(1);

    BYTE* line = header.Add(176, {{84, 12}});
    std::strcpy(reinterpret_cast<char*>(line), "Line 12");
    EXPECT_STREQ(header.GetLineName().GetString(), "Line 12");
    EXPECT_EQ(header.GetLineNameNumber(), 12);
}

// A project opened after one in feet must not keep feet because its own unit has no usable length: it is
// set up in metres and says it found no unit.
TEST(HdrProjectRecords, SurveyUnitWithoutAUsableLengthFallsBackToMetres)
{
    // Zero, negative, not-a-number and infinite lengths are each unusable as a factor.
    const double lengths[] = {0.0, -0.3048, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()};
    for (const double metres : lengths)
    {
        TestHeader header;
        BYTE* record = header.Add(153);
        std::strcpy(reinterpret_cast<char*>(record), "Broken");
        PutAt(record, 40, metres);
        // Starting from another unit makes the check for 1.0 meaningful: a factor that was merely
        // left as it was would fail it.
        SetUnit(2);
        VLog::Configure(2, VLog::OutputSignal, 0, nullptr, false, -1, true, false);
        Vek::TestSupport::LogCapture log;
        EXPECT_FALSE(header.SetupSurveyUnit()) << metres;
        EXPECT_EQ(GetConvToMeters(), 1.0) << metres;
        // The logger marks the severity itself.
        const std::vector<std::string> lines = log.Texts(VLog::Warning);
        ASSERT_EQ(lines.size(), 1u) << metres;
        // rfind with start position 0 can match only at the beginning, so this tests the prefix
        // and leaves the rest of the message open.
        EXPECT_EQ(lines[0].rfind("survey unit 'Broken' has no usable length", 0), 0u) << lines[0];
        VLog::Stop();
    }
    SetUnit(1);
}

TEST(HdrProjectRecords, ProjectionDefinition)
{
    TestHeader header;
    BYTE projection[80];
    BYTE grid[176];
    BYTE parameters[64];
    EXPECT_FALSE(header.GetProjectionDefinition(projection, grid, parameters));
    EXPECT_EQ(header.GetProjectionType(), -1);

    header.Add(16, {{0, 4}});
    header.Add(236, {{0, 9}});
    BYTE* lambert = header.Add(19);
    BYTE* mercator = header.Add(18);
    // Counting bytes from 1 shows which source byte ends up where, while the 0xEE filling of the
    // Lambert record would betray a wrong choice.
    for (int i = 0; i < 56; ++i)
        mercator[i] = static_cast<BYTE>(i + 1);
    std::memset(lambert, 0xEE, 88);
    EXPECT_TRUE(header.GetProjectionDefinition(projection, grid, parameters));
    EXPECT_EQ(header.GetProjectionType(), 4);
    EXPECT_EQ(header.GetLocalGridType(), 9);
    EXPECT_EQ(GetAt<int32_t>(grid, 0), 9);
    // Mercator comes before Lambert whatever the list order.
    EXPECT_EQ(GetAt<int32_t>(parameters, 0), 0);
    // The parameter buffer holds a 4-byte number, 32 bytes from the start of the record, 4 zero
    // bytes and another 24 bytes: 4 + 32 + 4 + 24 = 64, its full size.
    EXPECT_EQ(std::memcmp(parameters + 4, mercator, 32), 0);
    EXPECT_EQ(std::memcmp(parameters + 36, "\0\0\0\0", 4), 0);
    EXPECT_EQ(std::memcmp(parameters + 40, mercator + 32, 24), 0);

    TestHeader oblique;
    oblique.Add(16);
    BYTE* record = oblique.Add(20);
    for (int i = 0; i < 104; ++i)
        record[i] = static_cast<BYTE>(i);
    EXPECT_TRUE(oblique.GetProjectionDefinition(projection, grid, parameters));
    EXPECT_EQ(std::memcmp(parameters + 4, record, 32), 0);
    // For record 20 the second part comes from offset 80, so bytes 32 to 79 are left out.
    EXPECT_EQ(std::memcmp(parameters + 40, record + 80, 24), 0);
    TestHeader typeOnly;
    typeOnly.Add(16);
    // A projection type without a record of parameters does not make a definition.
    EXPECT_FALSE(typeOnly.GetProjectionDefinition(projection, grid, parameters));
}

TEST(HdrProjectRecords, DatumChoices)
{
    TestHeader header;
    // The odd starting value proves that a failed search sets the number to 0.
    int number = -7;
    EXPECT_FALSE(header.FindWgs84Datum(number, true));
    EXPECT_EQ(number, 0);
    EXPECT_EQ(header.GetWgs84DatumIndex(true), -1);
    EXPECT_EQ(header.GetSurveyDatumState(), -1);
    EXPECT_STREQ(header.GetDatumName(1).GetString(), "Survey Datum");

    // The trailing blanks are there to be trimmed when the name is read back.
    AddDatum(header, 1, "ED50  ", "International 1924", 297.0);
    AddDatum(header, 4, "ITRF2014", "GRS 1980", kGrs80);
    AddDatum(header, 6, "ETRS89", "GRS 1980", kGrs80);
    EXPECT_TRUE(header.HasSurveyDatum());
    EXPECT_STREQ(header.GetDatumName(1).GetString(), "ED50");
    // An index is the datum number less one, so index 3 finds number 4, although that datum is the
    // second in the list.
    EXPECT_STREQ(header.GetDatumNameByIndex(3).GetString(), "ITRF2014");
    EXPECT_STREQ(header.GetDatumNameByIndex(-1).GetString(), "Survey Datum");
    EXPECT_FALSE(header.FindWgs84Datum(number, false));
    // Without a WGS 84 datum an ITRF datum on GRS 1980 stands in.
    EXPECT_TRUE(header.FindWgs84Datum(number, true));
    EXPECT_EQ(number, 4);
    // Datums 4 and 6 share the ellipsoid; with false the ITRF one is passed over and 6 is found.
    EXPECT_TRUE(header.FindGrs80Datum(number, false));
    EXPECT_EQ(number, 6);
    EXPECT_TRUE(header.FindItrfDatum(number, "ITRF2014"));
    EXPECT_EQ(number, 4);
    EXPECT_FALSE(header.FindItrfDatum(number, "ITRF2008"));

    AddDatum(header, 3, "WGS 84", "WGS 84", kWgs84);
    AddDatum(header, 2, "WGS84", "WGS84", kWgs84);
    EXPECT_TRUE(header.FindWgs84Datum(number, true));
    EXPECT_EQ(number, 2);
    EXPECT_EQ(header.GetWgs84DatumIndex(false), 1);
}

TEST(HdrProjectRecords, ShiftsAndEpochsMatchEitherOrder)
{
    TestHeader header;
    // Each record stores its two datum numbers at offsets 0 and 4. The pairs are deliberately
    // stored in mixed order, and a lookup must succeed whichever number comes first.
    BYTE* shift = header.Add(206, {{0, 1}, {4, 2}});
    BYTE* ext = header.Add(188, {{0, 3}, {4, 1}});
    BYTE* epoch = header.Add(246, {{0, 2}, {4, 1}});
    BYTE* epochExt = header.Add(247, {{0, 1}, {4, 2}});
    EXPECT_TRUE(header.HasDatumShift(2, 1));
    EXPECT_TRUE(header.HasDatumShift(1, 2));
    EXPECT_FALSE(header.HasDatumShift(1, 3));
    EXPECT_TRUE(header.HasDatumShiftExt(1, 3));
    EXPECT_EQ(header.FindDatumShift(2, 1), shift);
    EXPECT_EQ(header.FindDatumShiftExt(3, 1), ext);
    EXPECT_EQ(header.FindDatumEpoch(1, 2), epoch);
    EXPECT_EQ(header.FindDatumEpochExt(2, 1), epochExt);
    // An entry shorter than its record is never taken for one.
    TestHeader damaged;
    // Four bytes hold only the first number; the second would have to be read past the end of the
    // data.
    damaged.AddRecord(206, 4, nullptr, -1);
    EXPECT_EQ(damaged.FindDatumShift(0, 0), nullptr);
}

TEST(HdrProjectRecords, ChartDatumSelection)
{
    TestHeader header;
    sGeoidModelSelection selection;
    // The 0xFF filling shows that the selection is cleared when no 228 record exists.
    std::memset(&selection, 0xFF, sizeof selection);
    EXPECT_FALSE(header.GetChartDatumSelection(selection, false));
    EXPECT_EQ(selection.levelModelId, 0);
    // Record 228 holds two selections, at offsets 16 and 592, each with its geoid model id 8 bytes
    // in. The flag picks the second, so false gives 12 and true gives 34.
    header.Add(228, {{16 + 8, 12}, {592 + 8, 34}});
    EXPECT_TRUE(header.GetChartDatumSelection(selection, false));
    EXPECT_EQ(selection.geoidModelId, 12);
    EXPECT_TRUE(header.GetChartDatumSelection(selection, true));
    EXPECT_EQ(selection.geoidModelId, 34);
}

TEST(HdrProjectRecords, DatumOfAPositionSystem)
{
    TestHeader header;
    AddDatum(header, 3, "ETRS89", "GRS 1980", kGrs80);
    // The last three values of a system definition are matched against three neighbouring fields
    // of record 205 or 258. The first of them, 50 or 60, is the position id that comes back.
    header.Add(205, {{0, 50}, {4, 7}, {8, 0}});
    header.Add(258, {{8, 60}, {12, 8}, {16, 1}});
    // Ties position system 60 to datum 3, which gives number 3 and index 2. System 50 has no such
    // record, so its datum number is -1 while its index is still 0.
    header.Add(71, {{0, 60}, {16, 3}});
    const sSysDef old = Sys(1, 12, 50, 7, 0);
    const sSysDef current = Sys(2, 12, 60, 8, 1);
    const sSysDef unknown = Sys(3, 12, 61, 8, 1);
    // Differs from current in its own number and in having 5 instead of 12. That is enough to get
    // -1, although the position fields match.
    const sSysDef gyro = Sys(4, 5, 60, 8, 1);
    EXPECT_EQ(header.GetSystemPositionId(&old), 50);
    EXPECT_EQ(header.GetSystemDatumNumber(&old), -1);
    EXPECT_EQ(header.GetSystemDatumIndex(&old), 0);
    EXPECT_EQ(header.GetSystemPositionId(&current), 60);
    EXPECT_EQ(header.GetSystemDatumNumber(&current), 3);
    EXPECT_EQ(header.GetSystemDatumIndex(&current), 2);
    EXPECT_EQ(header.FindSystemDatumEllipsoid(&current), header.FindDatumEllipsoid(3));
    EXPECT_EQ(header.GetSystemPositionId(&unknown), -1);
    EXPECT_EQ(header.GetSystemPositionId(&gyro), -1);
    EXPECT_EQ(header.GetSystemPositionId(nullptr), -1);
    EXPECT_EQ(header.FindSystemDatumEllipsoid(nullptr), nullptr);
}

TEST(HdrProjectRecords, CoordinateTypeTexts)
{
    EXPECT_STREQ(GetCoordinateTypeText(2, true).GetString(), "ECEF X,Y,Z Coordinates");
    EXPECT_STREQ(GetCoordinateTypeText(0, false).GetString(), "Geographic");
}
} // namespace
