/*
 * Builds the engine's geodetic setup from the records of a project header and holds the tests on
 * vertical models and datum entries. BuildGeodeticSetup first resolves the shift methods inside
 * the header, then reads datums, shifts, projection and local grid, and creates the ellipsoid and
 * projection that prove the setup usable. The order matters, as later steps read what earlier ones
 * wrote back to the header records. The header list is therefore changed by a build. The default
 * ellipsoid and projection are state shared beyond the setup and are cleared on a failed
 * projection only by the call that installed them.
 */
#include "classicgeo/engine/GeodeticSetup.h"

#include "classicgeo/core/DefaultSlots.h"
#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/engine/SetupProjection.h"
#include "classicgeo/engine/ShiftResolution.h"
#include "classicgeo/shifts/DatumShiftFactory.h"
#include "core/log/VLog.h"
#include "core/survey/DmsAngles.h"
#include "database/geodesy/Geo2Guards.h"
#include "database/header/HdrList.h"
#include "database/lists/SysDefList.h"
#include "database/maintenance/DefinitionMaintenance.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

namespace
{
// These numbers select the kind of record in the header list; the second argument of GetRecord
// counts records of that kind from 1.
constexpr int kUtcToGps = 139;
constexpr int kSurveyUnit = 153;
constexpr int kDatumEllipsoid = 13;
constexpr int kDatumShift = 206;
constexpr int kProjection = 16;
constexpr int kLocalGrid = 236;
constexpr int kChartDatum = 228;

constexpr double kDegree = std::numbers::pi / 180.0;

// Copies the bytes out because a value inside a record need not be aligned for its type. T must be
// trivially copyable, and offset plus its size must lie within the record.
template <typename T> T Read(const BYTE* record, std::size_t offset)
{
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

double AngleAt(const BYTE* record, std::size_t offset)
{
    return DmsAngleToDegrees(Read<sDmsAngle>(record, offset)) * kDegree;
}

// Gives 0 in every case, so a caller can return it directly. Report level 0 silences the message
// and does not alter the result.
int Fail(int report, const char* text)
{
    if (report != 0)
        VLog::LogWithFlags(1, VLog::Warning, "%s", text);
    return 0;
}

bool HasShiftToSurveyDatum(const CHdrList& list, int wgs84Index)
{
    // Index 0 is the survey datum itself and needs no shift; a negative index means no WGS 84
    // datum. Indices count from 0 and datum numbers from 1, so index 2 asks for a shift between
    // datums 3 and 1.
    return wgs84Index == 0 || (wgs84Index > 0 && list.HasDatumShift(wgs84Index + 1, 1));
}

// One projection parameter: A an angle field, D a double, R a double in degrees; 0 for none.
struct Field
{
    char kind;
    int offset;
};

// The place of a field in the list is its place in projectionParams. Fields left out of an
// initializer have kind 0, which ends the list.
struct ParameterLayout
{
    int recordId;
    Field fields[7];
};

// Maps a projection type to the record that holds its parameters and to their places in it;
// related types share a table. Null means no parameters are read for that type.
const ParameterLayout* LayoutFor(int type)
{
    static const ParameterLayout tm{17, {{'A', 4}, {'A', 20}, {'D', 48}, {'D', 40}, {'D', 56}}};
    static const ParameterLayout lambert1{19,
                                          {{'A', 32}, {'A', 48}, {'D', 72}, {'D', 64}, {'D', 80}, {'A', 0}}};
    // Reads the same record as the table before it, with a second angle at 16 as its seventh
    // parameter.
    static const ParameterLayout lambert2{
        19, {{'A', 32}, {'A', 48}, {'D', 72}, {'D', 64}, {'D', 80}, {'A', 0}, {'A', 16}}};
    static const ParameterLayout mercator{18, {{'A', 0}, {'A', 16}, {'D', 40}, {'D', 32}, {'D', 48}}};
    static const ParameterLayout cassini{19, {{'A', 32}, {'A', 48}, {'D', 72}, {'D', 64}, {'D', 80}}};
    // The last two fields are plain doubles in degrees, not degree-minute-second records, hence R
    // instead of A.
    static const ParameterLayout oblique{
        20, {{'A', 0}, {'A', 16}, {'D', 88}, {'D', 80}, {'D', 96}, {'R', 64}, {'R', 72}}};
    static const ParameterLayout stereo{22,
                                        {{'A', 0}, {'A', 16}, {'D', 40}, {'D', 32}, {'D', 48}, {'A', 56}}};
    static const ParameterLayout tangent{
        21, {{'A', 0}, {'A', 16}, {'D', 56}, {'D', 48}, {'D', 64}, {'D', 32}, {'R', 40}}};
    static const ParameterLayout rectangular{
        237, {{'A', 0}, {'A', 16}, {'D', 40}, {'D', 32}, {'D', 48}, {'A', 56}, {'D', 88}}};
    switch (type)
    {
    case 1:
    case 2:
    case 3:
    case 4:
    case 23:
        return &tm;
    case 5:
    case 20:
        return &lambert1;
    case 6:
    case 19:
    case 21:
    case 22:
        return &lambert2;
    case 7:
    case 11:
    case 17:
        return &mercator;
    case 8:
        return &cassini;
    case 9:
    case 13:
        return &oblique;
    case 10:
    case 14:
    case 18:
        return &stereo;
    case 12:
        return &tangent;
    case 15:
    case 16:
        return &rectangular;
    default:
        return nullptr;
    }
}

void ReadProjection(sGeodeticSetup& setup, const CHdrList& list)
{
    setup.projectionType = 0;
    setup.localGridType = 0;
    setup.projectionShiftId = 0;
    setup.projectionShiftMethod = 0;
    if (const BYTE* projection = list.GetRecord(kProjection, 1))
    {
        setup.projectionType = Read<int32_t>(projection, 0);
        setup.projectionShiftId = Read<int16_t>(projection, 76);
        setup.projectionShiftMethod = Read<int16_t>(projection, 78);
        // The 59 bytes from 16 end at 75, just before the shift id at 76, so the name needs the
        // terminator set below.
        std::memcpy(setup.name, projection + 16, 59);
        setup.name[59] = 0;
    }
    const ParameterLayout* layout = LayoutFor(setup.projectionType);
    // A missing record or an unknown type leaves the parameters at the zeros BuildGeodeticSetup
    // wrote.
    const BYTE* record = layout ? list.GetRecord(layout->recordId, 1) : nullptr;
    if (!record)
        return;
    // For type 1 this gives five values: parameter 0 is the angle at 4 in radians and parameter 2
    // the double at 48. The check on i comes first because a full list of seven has no end mark.
    for (int i = 0; i < 7 && layout->fields[i].kind != 0; ++i)
    {
        const Field& f = layout->fields[i];
        setup.projectionParams[i] = f.kind == 'A'   ? AngleAt(record, f.offset)
                                    : f.kind == 'R' ? Read<double>(record, f.offset) * kDegree
                                                    : Read<double>(record, f.offset);
    }
}

// Must run after ReadProjection, which resets the local grid type, and here the grid's name
// replaces that of the projection. Without a record both stay as that function left them.
void ReadLocalGrid(sGeodeticSetup& setup, const CHdrList& list)
{
    const BYTE* grid = list.GetRecord(kLocalGrid, 1);
    if (!grid)
        return;
    setup.localGridType = Read<int32_t>(grid, 0);
    std::memcpy(setup.name, grid + 16, 59);
    setup.name[59] = 0;
    // Another type is kept along with its name, but its parameters are not read.
    if (setup.localGridType < 1001 || setup.localGridType > 1003)
        return;
    double* p = setup.localGridParams;
    std::memcpy(p, grid + 80, sizeof setup.localGridParams);
    const bool vertical = HasVerticalModel(list.GetRecord(kChartDatum, 1));
    if (setup.localGridType == 1001)
    {
        // The twelve values form two sides of six, starting at 0 and 6.
        for (int side : {0, 6})
        {
            // A factor of 0 counts as not given. The first falls back to 1 and the second to the
            // first, so this order matters: 0.9996 and 0 become 0.9996 twice, and 0 and 0 become 1
            // twice.
            if (p[side + 4] == 0.0)
                p[side + 4] = 1.0;
            if (p[side + 5] == 0.0)
                p[side + 5] = p[side + 4];
            p[side + 3] *= kDegree;
            // With a vertical model selected the heights of the local grid are dropped.
            if (vertical)
                p[side + 2] = 0.0;
        }
    }
    else if (setup.localGridType == 1002 && vertical)
    {
        // Four points of three values each; these are the third of each.
        for (int height : {2, 5, 8, 11})
            p[height] = 0.0;
    }
}

// Each "Datum Shift" record, in place: its method from the shift definitions (also into its epoch record),
// a HARN or prime-meridian grid moved onto its datum, and the RD projection's correction grid.
void ResolveShifts(CHdrList& list)
{
    BYTE* projection = list.GetRecord(kProjection, 1);
    const int count = list.GetRecordCount(kDatumShift);
    for (int k = 1; k <= count; ++k)
    {
        BYTE* shiftBytes = list.GetRecord(kDatumShift, k);
        if (!shiftBytes)
            continue;
        // Works on an aligned copy; nothing reaches the header until it is copied back at the end
        // of the loop body.
        auto shift = Read<sDatumShiftParams>(shiftBytes, 0);
        BYTE* epochBytes = list.FindDatumEpoch(shift.fromDatum, shift.toDatum);
        sDatumShiftParams epoch{};
        if (epochBytes)
            epoch = Read<sDatumShiftParams>(epochBytes, 0);
        // Null tells the call that the pair has no epoch record, as the zeroed local would
        // otherwise pass for one.
        ResolveShiftMethod(&shift, epochBytes ? &epoch : nullptr);
        BYTE* fromBytes = list.FindDatumEllipsoid(shift.fromDatum);
        BYTE* toBytes = list.FindDatumEllipsoid(shift.toDatum);
        if (fromBytes && toBytes)
        {
            // Both datum records are copied, changed and written back, so the datum loop in
            // BuildGeodeticSetup later reads them with the grid in place.
            auto from = Read<sDatumEllipsoid>(fromBytes, 0);
            auto to = Read<sDatumEllipsoid>(toBytes, 0);
            MoveDatumGridToEllipsoid(&shift, &from, &to);
            std::memcpy(fromBytes, &from, sizeof from);
            std::memcpy(toBytes, &to, sizeof to);
        }
        // Applies to projection type 14 while its shift id and method are both 0. Once either is
        // set, the remaining shifts leave the projection record alone. ReadProjection takes these
        // two fields from the record afterwards.
        if (projection && Read<int32_t>(projection, 0) == 14 && Read<int16_t>(projection, 76) == 0 &&
            Read<int16_t>(projection, 78) == 0)
            SetRdProjectionShift(&shift, projection);
        std::memcpy(shiftBytes, &shift, sizeof shift);
        if (epochBytes)
            std::memcpy(epochBytes, &epoch, sizeof epoch);
    }
}

// Each "Datum Shift" record with its companions of the same pair, reversed to lead to datum 1 when it
// starts there, copied into slot k. Slots beyond the fourth do not exist: further records stay out.
void ReadShifts(sGeodeticSetup& setup, CHdrList& list)
{
    const int count = list.GetRecordCount(kDatumShift);
    for (int k = 0; k < count; ++k)
    {
        BYTE* shiftBytes = list.GetRecord(kDatumShift, k + 1);
        if (!shiftBytes)
            continue;
        auto shift = Read<sDatumShiftParams>(shiftBytes, 0);
        // The companions are looked up under the pair as stored, before a reversal swaps the
        // direction.
        const int a = shift.fromDatum, b = shift.toDatum;
        BYTE* extBytes = list.FindDatumShiftExt(a, b);
        BYTE* epochBytes = list.FindDatumEpoch(a, b);
        BYTE* epochExtBytes = list.FindDatumEpochExt(a, b);
        sDatumShiftAccumulator ext{}, epochExt{};
        sDatumShiftParams epoch{};
        if (extBytes)
            ext = Read<sDatumShiftAccumulator>(extBytes, 0);
        if (epochBytes)
            epoch = Read<sDatumShiftParams>(epochBytes, 0);
        if (epochExtBytes)
            epochExt = Read<sDatumShiftAccumulator>(epochExtBytes, 0);
        // The shift and those companions that exist are reversed in one call and each written
        // back, so the header keeps one direction for the whole pair. A record from 1 to 3 becomes
        // one from 3 to 1.
        if (shift.fromDatum == 1)
        {
            ReverseDatumShift(&shift, extBytes ? &ext : nullptr, epochBytes ? &epoch : nullptr,
                              epochExtBytes ? &epochExt : nullptr);
            std::memcpy(shiftBytes, &shift, sizeof shift);
            if (extBytes)
                std::memcpy(extBytes, &ext, sizeof ext);
            if (epochBytes)
                std::memcpy(epochBytes, &epoch, sizeof epoch);
            if (epochExtBytes)
                std::memcpy(epochExtBytes, &epochExt, sizeof epochExt);
        }
        // Placed after the write-back, so records beyond the slots are still reversed in the
        // header.
        if (k >= kShiftSlots)
            continue;
        // A shift between two other datums, such as 2 and 3, is not stored and leaves its slot
        // zeroed.
        if (shift.toDatum == 1)
            setup.shifts[k] = shift;
        if (extBytes)
            setup.shiftExts[k] = ext;
        if (epochBytes)
            setup.epochs[k] = epoch;
        if (epochExtBytes)
            setup.epochExts[k] = epochExt;
    }
}
} // namespace

bool HasVerticalModel(const sGeoidModelSelection& selection)
{
    return (selection.geoidModelId >= 2 && selection.geoidModelId <= 998) ||
           (selection.levelModelId >= 1001 && selection.levelModelId <= 1998) ||
           std::fabs(selection.value1) > 0.001;
}

bool HasVerticalModel(const unsigned char* chartDatumRecord)
{
    // The selection starts 16 bytes into the record; no record means no model.
    return chartDatumRecord && HasVerticalModel(Read<sGeoidModelSelection>(chartDatumRecord, 16));
}

void ClearGeodeticDefaults()
{
    ClearDefaultEllipsoid();
    ClearDefaultProjection();
    Geo2StopIfStarted();
}

// Resets more than the given record: the default ellipsoid and projection go too, which affects
// others that use them. BuildGeodeticSetup zeroes its setup directly instead.
int ClearSetup(sGeodeticSetup* setup)
{
    if (setup == nullptr)
        return 0;
    std::memset(setup, 0, sizeof *setup);
    ClearGeodeticDefaults();
    return 1;
}

bool HasVerticalModel(const sGeodeticSetup* setup)
{
    return setup && HasVerticalModel(setup->chartDatumSelection);
}

// An entry left at zero fails here, and so does one with an inverse flattening of 0.
bool IsDatumIndexValid(const sGeodeticSetup& setup, int index)
{
    return index >= 0 && index < kMaxEngineDatums && setup.datums[index].semiMajorAxis > 1.0 &&
           setup.datums[index].inverseFlattening > 0.0;
}

// Returns 1 for a usable setup and 0 otherwise, when the setup may be partly filled and must not
// be used. Report 0 is silent, 1 logs failures and checks the shift files, and 2 adds the warning
// on the mean water level model.
int BuildGeodeticSetup(sGeodeticSetup* setup, CHdrList* headerList, const CSysDefList* systemList, int report)
{
    if (!setup || !headerList)
        return 0;
    CHdrList& list = *headerList;
    std::memset(setup, 0, sizeof *setup);
    // Values for a header without these records: 18 seconds between UTC and GPS time, and a survey
    // unit factor of 1.
    setup->utcToGps = 18.0f;
    setup->surveyUnitFactor = 1.0;
    if (const BYTE* utc = list.GetRecord(kUtcToGps, 1))
        setup->utcToGps = Read<float>(utc, 0);
    if (const BYTE* unit = list.GetRecord(kSurveyUnit, 1))
        setup->surveyUnitFactor = Read<double>(unit, 40);

    if (!list.HasSurveyDatum())
        return Fail(report, "No Survey Datum defined");
    setup->wgs84DatumIndex = list.GetWgs84DatumIndex(true);
    setup->flags = 0;
    if (systemList && systemList->HasSatelliteNavigationSystem())
    {
        if (!HasShiftToSurveyDatum(list, setup->wgs84DatumIndex))
            return Fail(report,
                        "GNSS system requires WGS84 datum and \ndatum transformation between WGS84 and "
                        "Survey Datum.");
        // Satellite navigation sets the bit that ChosenNodeSystem tests, and only once WGS 84 is
        // known to be linked to the survey datum.
        setup->flags |= 1u;
    }

    // Comes before the reading below, because it changes the datum, shift and projection records
    // that those steps copy.
    ResolveShifts(list);

    std::shared_ptr<CEllipsoid> surveyEllipsoid;
    for (int n = 1; n <= list.GetRecordCount(kDatumEllipsoid); ++n)
    {
        BYTE* bytes = list.GetRecord(kDatumEllipsoid, n);
        if (!bytes)
            continue;
        auto datum = Read<sDatumEllipsoid>(bytes, 0);
        FixEllipsoidAxisUnit(&datum);
        // Written back so that the header and the setup hold the same axis unit.
        std::memcpy(bytes, &datum, sizeof datum);
        // Numbers outside 1..9 have no entry.
        if (datum.datumNumber < 1 || datum.datumNumber > 9)
            continue;
        // Numbers 1 to 9 go to entries 0 to 8. If a number occurs twice, the later record replaces
        // the earlier.
        setup->datums[datum.datumNumber - 1] = datum;
        // Only datum 1, the survey datum, supplies the ellipsoid for the projection. With an axis
        // or inverse flattening out of range none is made, and the build fails below.
        if (datum.datumNumber == 1 && datum.semiMajorAxis > 1.0 && datum.inverseFlattening > 0.0)
        {
            // The name may fill its field without a terminator, so its length is bounded by the
            // field.
            const std::string name(datum.datumName, strnlen(datum.datumName, sizeof datum.datumName));
            surveyEllipsoid =
                std::make_shared<CEllipsoid>(name.c_str(), datum.semiMajorAxis, datum.inverseFlattening,
                                             datum.axisUnitFactor, setup->surveyUnitFactor);
        }
    }
    if (!surveyEllipsoid)
        return Fail(report, "No Survey Datum ellipsoid available");
    // True makes this call responsible for the defaults; when false, the cleanup below leaves the
    // existing ones in place.
    const bool ownsDefaults = InstallDefaultEllipsoid(surveyEllipsoid);

    ReadShifts(*setup, list);
    ReadProjection(*setup, list);
    ReadLocalGrid(*setup, list);

    // Type 0 gives no projection, which is treated as a failure just like parameters that cannot
    // form one.
    const auto projection =
        setup->projectionType != 0 ? NewProjectionFromSetup(*setup, surveyEllipsoid) : nullptr;
    if (!projection)
    {
        if (ownsDefaults)
            ClearGeodeticDefaults();
        return Fail(report, "Invalid map projection defined");
    }
    // If the default projection cannot be installed, the ellipsoid is withdrawn as well, so the
    // defaults do not stay half set. The build itself goes on.
    if (ownsDefaults && !InstallDefaultProjection(projection))
        ClearGeodeticDefaults();

    if (report != 0)
    {
        uint32_t status = 0;
        // Type 14 is left out of the file check for the projection's own shift.
        if (setup->projectionType != 14)
            status |= CheckDatumShiftFiles(setup->projectionShiftId, nullptr, 1);
        for (int i = 0; i < kMaxEngineDatums && setup->datums[i].datumNumber != 0; ++i)
            status |= CheckDatumShiftFiles(Vek::classicgeo::DatumGridId(setup->datums[i]), nullptr, 1);
        for (int k = 0; k < kShiftSlots && setup->shifts[k].fromDatum != 0 && setup->shifts[k].toDatum != 0;
             ++k)
            status |= CheckDatumShiftFiles(setup->shifts[k].shiftId, nullptr, 1);
        // Drops the lowest four bits of the collected status: 0x13 is stored as 0x10.
        setup->fileStatus = status & ~0xFu;
    }

    if (const BYTE* chart = list.GetRecord(kChartDatum, 1))
    {
        setup->chartDatumSelection = Read<sGeoidModelSelection>(chart, 16);
        setup->mwlSelection = Read<sGeoidModelSelection>(chart, 592);
        const bool wgsReachable = HasShiftToSurveyDatum(list, setup->wgs84DatumIndex);
        // A chart datum model without a link to WGS 84 fails the build at every report level. The
        // mean water level model below is milder: its result from Fail is ignored, so it just logs
        // a warning at level 2 or higher.
        if (HasVerticalModel(setup->chartDatumSelection) && !wgsReachable)
            return Fail(report, "Chart Datum selection requires WGS84 datum or GRS80 datum and \ndatum "
                                "transformation between WGS84 or GRS80 and Survey Datum.");
        if (report >= 2 && HasVerticalModel(setup->mwlSelection) && !wgsReachable)
            Fail(report,
                 "Mean Water Level Model requires WGS84 datum or GRS80 datum and \ndatum transformation "
                 "between WGS84 or GRS80 and Survey Datum.");
    }
    return 1;
}
