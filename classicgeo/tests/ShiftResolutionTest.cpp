// The set-up steps on "Datum Shift" records that consult the shift definitions.
#include "classicgeo/engine/ShiftResolution.h"
#include "classicgeo/core/DefaultSlots.h"
#include "classicgeo/engine/GeodeticSetup.h"
#include "classicgeo/shifts/DatumShiftFactory.h"
#include "classicgeo/shifts/SpheroidList.h"

#include "classicgeo/tests/ShiftCatalogueFixture.h"
#include "database/header/HdrList.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
sDatumShiftParams ResolvedShift(int id, int method)
{
    sDatumShiftParams shift{};
    shift.fromDatum = 2;
    shift.toDatum = 1;
    shift.shiftId = id;
    shift.shiftKind = method;
    shift.method = 1;
    shift.parameter28 = 7;
    return shift;
}

TEST(ResolveShiftMethod, TakesTheDefinitionsMethodForAShiftNamedByIdOnly)
{
    struct Case
    {
        int id;
        int method;
        int expectedMethod;
        bool epochCopied;
    };
    for (const Case& c : {Case{59, 0, 9, true}, Case{55, 0, 16, true}, Case{59, 4, 4, false},
                          Case{0, 0, 0, false}, Case{9999, 0, 0, false}})
    {
        sDatumShiftParams shift = ResolvedShift(c.id, c.method);
        ResolveShiftMethod(&shift);
        EXPECT_EQ(shift.shiftId, c.id);
        EXPECT_EQ(shift.shiftKind, c.expectedMethod) << c.id;

        shift = ResolvedShift(c.id, c.method);
        sDatumShiftParams epoch{};
        ResolveShiftMethod(&shift, &epoch);
        EXPECT_EQ(shift.shiftKind, c.expectedMethod) << c.id;
        if (c.epochCopied)
        {
            EXPECT_EQ(epoch.shiftId, c.id);
            EXPECT_EQ(epoch.shiftKind, c.expectedMethod);
            EXPECT_EQ(epoch.method, 1);
            EXPECT_EQ(epoch.parameter28, 7);
        }
        else
        {
            const sDatumShiftParams untouched{};
            EXPECT_EQ(std::memcmp(&epoch, &untouched, sizeof epoch), 0) << c.id;
        }
    }
    ResolveShiftMethod(nullptr);
    ResolveShiftMethod(nullptr, nullptr);
}

TEST(SetRdProjectionShift, CorrectionGridFollowsTheShiftsDefinition)
{
    struct Case
    {
        int shiftId;
        int16_t expectedId;
        int16_t expectedMethod;
    };
    // 59 (RDNAPTRANS 2018) has its grid correction 159; 53 (OSTN02) gets the default 158; 51 (RDNAPTRANS
    // 2000) names 151, which no definition has, so the method stays; an unknown shift changes nothing.
    for (const Case& c : {Case{59, 159, 19}, Case{53, 158, 15}, Case{51, 151, -5}, Case{9999, 0, -5}})
    {
        unsigned char record[80] = {};
        const int16_t before = -5;
        std::memcpy(record + 78, &before, sizeof before);
        const sDatumShiftParams shift = ResolvedShift(c.shiftId, 0);
        SetRdProjectionShift(&shift, record);
        int16_t id, method;
        std::memcpy(&id, record + 76, sizeof id);
        std::memcpy(&method, record + 78, sizeof method);
        EXPECT_EQ(id, c.expectedId) << c.shiftId;
        EXPECT_EQ(method, c.expectedMethod) << c.shiftId;
    }
}

sDatumEllipsoid Datum(const char* ellipsoidName, double a, double rf)
{
    sDatumEllipsoid entry{};
    std::strncpy(entry.ellipsoidName, ellipsoidName, 20);
    entry.semiMajorAxis = a;
    entry.axisUnitFactor = 1.0;
    entry.inverseFlattening = rf;
    return entry;
}

class MoveDatumGrid : public Catalogue
{
protected:
    void SetUp() override
    {
        m_previous = GetSpheroidFileName();
        SetSpheroidFileName(m_folder
                                .Write("SPHEROID.DAT", "V1\n24*GRS 1980*6378137*298.257222101*7019\n"
                                                       "5*Clarke 1866*6378206.4*294.9786982*7008\n")
                                .c_str());
        Vek::classicgeo::ShiftModelDescription harn;
        harn.code = 3002;
        harn.epsgMethodCode = 9613;
        harn.dataFileName = "flhpgn";
        harn.source = {"GRS 1980", 6378137.0, 1 / 298.257222101, 7019};
        models[3002] = harn;
        Vek::classicgeo::ShiftModelDescription nadcon = harn;
        nadcon.code = 3001;
        nadcon.dataFileName = "conus";
        models[3001] = nadcon;
    }
    void TearDown() override { SetSpheroidFileName(m_previous); }

private:
    Vek::TestSupport::TempFolder m_folder;
    CString m_previous;
};

TEST_F(MoveDatumGrid, HarnGridMovesToTheDatumOfItsEllipsoid)
{
    const sDatumEllipsoid grs80 = Datum("GRS 1980", 6378137.0, 298.257222101);
    const sDatumEllipsoid grs80ByAxes = Datum("Unnamed", 6378137.0, 298.257222101);
    const sDatumEllipsoid clarke = Datum("Clarke 1866", 6378206.4, 294.9786982);
    struct Case
    {
        const char* what;
        int shiftId;
        sDatumEllipsoid from;
        sDatumEllipsoid to;
        bool fromTakes;
        bool toTakes;
    };
    for (const Case& c : {Case{"from-datum by name", 3002, grs80, clarke, true, false},
                          Case{"from-datum by axes", 3002, grs80ByAxes, clarke, true, false},
                          Case{"to-datum", 3002, clarke, grs80, false, true},
                          Case{"neither", 3002, clarke, clarke, false, false},
                          Case{"not a HARN or meridian method", 3001, grs80, clarke, false, false}})
    {
        sDatumShiftParams shift = ResolvedShift(c.shiftId, c.shiftId == 3002 ? 3 : 2);
        const sDatumShiftParams before = shift;
        sDatumEllipsoid from = c.from, to = c.to;
        MoveDatumGridToEllipsoid(&shift, &from, &to);
        const bool moved = c.fromTakes || c.toTakes;
        EXPECT_EQ(shift.shiftId, moved ? 0 : before.shiftId) << c.what;
        EXPECT_EQ(shift.shiftKind, moved ? 0 : before.shiftKind) << c.what;
        EXPECT_EQ(Vek::classicgeo::DatumGridId(from), c.fromTakes ? 3002 : 0) << c.what;
        EXPECT_EQ(Vek::classicgeo::DatumGridMethod(from), c.fromTakes ? 3 : 0) << c.what;
        EXPECT_EQ(Vek::classicgeo::DatumGridId(to), c.toTakes ? 3002 : 0) << c.what;
        EXPECT_EQ(Vek::classicgeo::DatumGridMethod(to), c.toTakes ? 3 : 0) << c.what;
    }

    sDatumShiftParams shift = ResolvedShift(3002, 3);
    sDatumEllipsoid only = grs80;
    MoveDatumGridToEllipsoid(&shift, &only);
    EXPECT_EQ(Vek::classicgeo::DatumGridId(only), 3002) << "the one-datum form";
    EXPECT_EQ(shift.shiftId, 0);
}

TEST_F(MoveDatumGrid, SetUpMovesTheHarnGridOfAShiftRecordOntoItsDatum)
{
    struct Header : CHdrList
    {
        ~Header() { DeleteAll(); }
        void Add(int recordId, const void* data, int size) { AddRecord(recordId, size, data, -1); }
    } header;
    sDatumEllipsoid survey = Datum("GRS 1980", 6378137.0, 298.257222101);
    survey.datumNumber = 1;
    sDatumEllipsoid other = Datum("Clarke 1866", 6378206.4, 294.9786982);
    other.datumNumber = 2;
    header.Add(13, &survey, sizeof survey);
    header.Add(13, &other, sizeof other);
    const sDatumShiftParams shift = ResolvedShift(3002, 3);
    header.Add(206, &shift, sizeof shift);
    unsigned char projection[80] = {};
    projection[0] = 3;
    header.Add(16, projection, sizeof projection);
    unsigned char tm[FixedRecordSize(17)] = {};
    header.Add(17, tm, sizeof tm);

    sGeodeticSetup setup;
    ASSERT_EQ(BuildGeodeticSetup(&setup, &header, nullptr, 0), 1);
    ClearDefaultEllipsoid();
    ClearDefaultProjection();
    EXPECT_EQ(Vek::classicgeo::DatumGridId(setup.datums[0]), 3002);
    EXPECT_EQ(Vek::classicgeo::DatumGridMethod(setup.datums[0]), 3);
    EXPECT_EQ(Vek::classicgeo::DatumGridId(setup.datums[1]), 0);
    EXPECT_EQ(setup.shifts[0].shiftId, 0);
    EXPECT_EQ(setup.shifts[0].shiftKind, 0);
    sDatumShiftParams stored;
    std::memcpy(&stored, header.GetRecord(206, 1), sizeof stored);
    EXPECT_EQ(stored.shiftKind, 0) << "the header list's record changed in place";
}
} // namespace
