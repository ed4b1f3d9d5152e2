/*
 * Checks how the system list ties header records to systems, how system records are assigned,
 * compared and partly copied, and how maintenance functions bring definitions up to date. Most
 * tests fill a SysList or a single record with Sys(), call one function and compare the fields.
 * Several use tables in which each row is a case of its own. The datum shift test instead installs
 * a fake behind a process-wide pointer and has to take it out again before the fake goes away.
 */
#include "database/lists/SysDefList.h"
#include "database/header/HdrList.h"
#include "database/maintenance/DefinitionMaintenance.h"
#include "database/maintenance/ShiftGridFiles.h"
#include "testsupport/ListBuilders.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace DbTest;

// Emptying the list in the destructor also frees the records when an ASSERT leaves a test early.
struct SysList : CSysDefList
{
    ~SysList() { DeleteAll(); }
};

// The entry points into the vector without copying it, so the vector must outlive the entry and
// must not be resized. The size is given in bytes, four for each value.
sHdrEntry Entry(int recordId, std::vector<int32_t>& data)
{
    return sHdrEntry{
        reinterpret_cast<BYTE*>(data.data()), recordId, static_cast<int32_t>(data.size() * 4), -1, -1, -1, 0};
}

TEST(SysDefList, HeaderRecordsFindTheirSystems)
{
    SysList systems;
    Add(systems, Sys(1, 12, 4, 5, 6));
    Add(systems, Sys(2, 35, 7, 8));
    Add(systems, Sys(3, 2, 1, 2));
    Add(systems, Sys(4, 45));
    Add(systems, Sys(5, 16, 9));
    // Keys 7 and 8 sit at offsets 4 and 8, where record 219 looks for them. Record 234 gets the
    // same data but finds nothing, because no system of the type it wants is in the list.
    std::vector<int32_t> keys = {0, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<int32_t> position = {4, 5, 6, 0};
    // Offset 4 holds 4, the id of a system that exists. Offset 8 holds 33 and offset 44 holds 42,
    // which no system has, so these two show that the id is returned without a lookup. With twelve
    // values, 48 bytes, offset 44 is the last field that fits.
    std::vector<int32_t> direct = {0, 4, 33, 0, 0, 0, 0, 0, 0, 0, 0, 42};
    std::vector<int32_t> shortData = {1};

    const struct
    {
        const char* label;
        sHdrEntry entry;
        int want;
    } rows[] = {
        {"record 219 finds a magnetometer", Entry(219, keys), 2},
        {"record 234 wants a singlebeam", Entry(234, keys), -1},
        {"record 73 by three keys", Entry(73, position), 1},
        {"record 262 checks the ADCP id", Entry(262, direct), 4},
        {"record 70 reads offset 8 unchecked", Entry(70, direct), 33},
        {"record 65 reads offset 44", Entry(65, direct), 42},
        {"unknown record", Entry(1, direct), -1},
        {"data shorter than the field", Entry(78, shortData), -1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(systems.GetHeaderSystemId(&row.entry), row.want) << row.label;
    EXPECT_EQ(systems.GetHeaderSystemId(nullptr), -1);

    const int32_t usbl[] = {1, 2};
    EXPECT_EQ(systems.FindUsblSystemId(reinterpret_cast<const BYTE*>(usbl)), 3);
    EXPECT_EQ(systems.FindAdcpSystemId(reinterpret_cast<const BYTE*>(direct.data())), 4);
    EXPECT_EQ(systems.FindOffsetSystem(9), systems.FindSystem(5));
    // Key 0 stands for "no key" and must not match a system.
    EXPECT_EQ(systems.FindOffsetSystem(0), nullptr);
    EXPECT_EQ(systems.FindTargetSystemId(3), -1);
    EXPECT_EQ(systems.GetFirstSystemIdOfType(35), 2);
    EXPECT_EQ(systems.FindSystemIdByName("system 2"), 2);
    EXPECT_EQ(systems.FindSystemIdByName("SYSTEM 2"), -1) << "names match exactly";
    // Systems that refer to 4 are moved to 40, so system 1 changes its first key.
    systems.RelinkPositionSystems(4, 40);
    EXPECT_EQ(systems.FindSystem(1)->key1, 40);
}

TEST(SysDefList, AssignAndFieldGroups)
{
    SysList source;
    SysList target;
    for (int i = 1; i <= 3; ++i)
        Add(source, Sys(i, 1));
    // The target starts with more records than the source and with other ids, so Assign has to
    // drop the surplus as well as replace the contents.
    for (int i = 11; i <= 15; ++i)
        Add(target, Sys(i, 2));
    ASSERT_TRUE(target.Assign(source));
    EXPECT_EQ(target.Compare(source), 0);

    sSysDef a = Sys(1, 1);
    sSysDef b = a;
    b.parameter20 = -1;
    a.parameter20 = 5;
    // A parameter20 of -1 in the second record counts as "not set" and gives no difference from 5.
    // With 6 the group bit 0x8 appears.
    EXPECT_EQ(DiffSysDefs(a, b), 0);
    b.parameter20 = 6;
    EXPECT_EQ(DiffSysDefs(a, b), 0x8);
    b.latency = NAN;
    a.latency = NAN;
    EXPECT_EQ(DiffSysDefs(a, b), 0x8 | 0x20) << "a NaN differs from everything";
    // The name is filled to its last byte, without a terminator. The copy must end it itself,
    // which leaves 75 characters.
    std::memset(b.name, 'n', sizeof b.name);
    b.driverCode = 7;
    CopySysDefFields(a, b, 0x80 | 0x2);
    EXPECT_EQ(std::string(a.name), std::string(75, 'n'));
    EXPECT_EQ(a.driverCode, 7);
    // The group of parameter20, bit 0x8, was not in the mask, so the old value stays.
    EXPECT_EQ(a.parameter20, 5);
}

TEST(DefinitionMaintenance, DriverCodeUpgrades)
{
    const struct
    {
        int format, code, type, wantCode, wantType;
        bool wantResult;
    } rows[] = {
        {0, 1097, 5, 310022, 31, false},  {0, 1234, 12, 120034, 12, false},
        {0, 100072, 7, 312001, 7, false}, {0, 100083, 7, 310006, 31, false},
        {0, 1072, 10, 100072, 10, false}, {0x0201, 1097, 5, 1097, 5, true},
        {0, -150, 3, -150, 3, false},     {0, -134744000, 3, -134744000, 3, false},
    };
    for (const auto& row : rows)
    {
        sSysDef r = Sys(1, row.type);
        r.format = static_cast<uint16_t>(row.format);
        r.driverCode = row.code;
        // The result does not tell whether the code changed: -150 is left alone and still gives
        // false. In these rows only format 0x0201 gives true, and that record is not touched.
        EXPECT_EQ(UpgradeSystemTypeCode(&r), row.wantResult) << row.code;
        EXPECT_EQ(r.driverCode, row.wantCode) << row.code;
        EXPECT_EQ(r.systemType, row.wantType) << row.code;
    }
    EXPECT_TRUE(UpgradeSystemTypeCode(nullptr));

    SysList systems;
    Add(systems, Sys(4, 1));
    Add(systems, Sys(9, 1));
    static_cast<sSysDef*>(systems.GetHead())->driverCode = 30181;
    static_cast<sSysDef*>(systems.GetTail())->driverCode = 30182;
    // The result tells whether a code was replaced. Only 30181 is, so a second run finds nothing
    // to do and returns false.
    EXPECT_TRUE(RemapSystemTypeCodes(systems));
    EXPECT_EQ(systems.FindSystem(4)->driverCode, 30169);
    EXPECT_EQ(systems.FindSystem(9)->driverCode, 30182);
    EXPECT_FALSE(RemapSystemTypeCodes(systems));

    int newId = -5;
    AddDefaultAsciiLogger(systems, newId);
    // The new id is one above the highest in use, 9 + 1, and does not fill the gaps below. An
    // empty list starts at 1.
    ASSERT_EQ(newId, 10);
    const sSysDef& logger = *systems.FindSystem(10);
    EXPECT_STREQ(logger.name, "ASCII Logger");
    EXPECT_EQ(logger.driverCode, 150133);
    EXPECT_EQ(logger.systemType, 15);
    EXPECT_EQ(logger.factor, 1.0f);
    EXPECT_EQ(logger.flag, 1);
    EXPECT_EQ(logger.format, 2);
    newId = -5;
    AddDefaultAsciiLogger(systems, newId);
    // A logger is already present, so nothing is added and the caller's variable keeps its value.
    EXPECT_EQ(newId, -5);
    EXPECT_EQ(systems.GetCount(), 3);
    SysList empty;
    AddDefaultAsciiLogger(empty, newId);
    EXPECT_EQ(newId, 1);
}

TEST(DefinitionMaintenance, UnitConversions)
{
    double v = 10.0;
    // Ten units of type 1 give 3.048 of type 0, which two decimals round to 3.05. With -1 for the
    // decimals the result is not rounded.
    ConvertUnitTypeDouble(v, 1, 0, 2);
    EXPECT_DOUBLE_EQ(v, 3.05);
    v = 10.0;
    ConvertUnitTypeDouble(v, 1, 0, -1);
    EXPECT_DOUBLE_EQ(v, 3.048);
    v = 1.23456;
    ConvertUnitTypeDouble(v, 25, 25, 1);
    EXPECT_EQ(v, 1.23456) << "equal types leave the value alone, unrounded";
    v = 1.23456;
    ConvertUnitTypeDouble(v, 0, 99, 1);
    EXPECT_EQ(v, 1.23456) << "a type without a factor";
    float f = 10.0f;
    ConvertUnitTypeFloat(f, 1, 0, -1);
    EXPECT_FLOAT_EQ(f, 3.048f);
    double p[3] = {45, 90, 10};
    // With false the first two values are angles, turned from degrees into radians. The third is a
    // length whose two unit types are equal here, so it stays 10.
    ConvertPositionUnits(p, false, 1, 1, 5, -1);
    EXPECT_DOUBLE_EQ(p[0], M_PI / 4);
    EXPECT_DOUBLE_EQ(p[1], M_PI / 2);
    EXPECT_EQ(p[2], 10);
    double q[3] = {10, 20, 30};
    // With true the coordinates are lengths and are converted as well: 20 x 0.3048 = 6.096, which
    // three decimals leave unchanged.
    ConvertPositionUnits(q, true, 1, 0, 5, 3);
    EXPECT_DOUBLE_EQ(q[1], 6.096);
}

struct FakeGeodesy : Vek::database::IShiftGridFiles
{
    int asked = 0;
    int GetShiftGridFiles(int, int& kind, CString& file1, CString& file2) override
    {
        ++asked;
        kind = 6;
        file1 = "OSTN02E.BIN";
        file2 = "OSTN02N.BIN";
        return 2;
    }
    int VerifyShiftGridFiles(int, int kind, CString file1, CString, Vek::project::ProjectFolders*,
                             CString& message, int) override
    {
        message = "found";
        // A result of 0 shows that the kind and the first file name given out above came back
        // unchanged. Otherwise it is 512, the same code as when nothing is installed.
        return kind == 6 && file1 == "OSTN02E.BIN" ? 0 : 512;
    }
};

TEST(DefinitionMaintenance, DatumShiftFilesGoThroughTheClassicGeodesy)
{
    EXPECT_EQ(CheckDatumShiftFiles(0, nullptr, 0), 0);
    // This relies on no implementation being installed when the test starts.
    EXPECT_EQ(CheckDatumShiftFiles(3, nullptr, 0), 512) << "nothing can verify the files yet";
    FakeGeodesy geodesy;
    Vek::database::SetShiftGridFiles(&geodesy);
    EXPECT_EQ(CheckDatumShiftFiles(0, nullptr, 0), 0);
    // Datum shift 0 needs no files, so the implementation is not even asked.
    EXPECT_EQ(geodesy.asked, 0);
    EXPECT_EQ(CheckDatumShiftFiles(3, nullptr, 0), 0);
    EXPECT_EQ(geodesy.asked, 1);
    // The fake is a local object, so the pointer must be cleared before it is destroyed, or later
    // calls would use a dead object. The checks above are EXPECTs, which do not leave the test
    // before this line.
    Vek::database::SetShiftGridFiles(nullptr);
}
} // namespace
