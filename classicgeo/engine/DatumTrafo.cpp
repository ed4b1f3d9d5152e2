/*
 * Converts points between geographic, grid, geocentric and base-grid coordinates within one datum,
 * or across the two datums of a pair. Set-up runs in a fixed order: a geodetic record goes into
 * working, ChooseSystems picks the pair, SetUp builds ellipsoids, projections and shift, and
 * BindPoints ties the point members to them. Transform and Transform3 pass through TryTransform,
 * which checks the input, resolves the system selectors and handles degrees, and then through
 * Convert, which does the geodetic steps. Convert leaves its intermediate results in the engine's
 * own point members, so a conversion changes the engine's state. A second record, pristine, is
 * what Reset restores into working.
 */
#include "classicgeo/engine/DatumTrafo.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/engine/SetupProjection.h"
#include "classicgeo/grids/NadConGrid.h"
#include "classicgeo/projections/LocalGrid.h"
#include "classicgeo/projections/Projection.h"
#include "classicgeo/shifts/DatumShiftFactory.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <utility>

namespace
{
// Radians in one degree, about 0.0174533: multiplying gives radians, dividing gives degrees.
constexpr double kDegree = std::numbers::pi / 180.0;

// Kinds arrive as plain ints, and the enum values are 0, 1, 2 and 9, so a range test would let 3
// to 8 through.
bool KnownKind(int kind)
{
    return kind == CDatumTrafo::kGeographic || kind == CDatumTrafo::kGrid ||
           kind == CDatumTrafo::kCartesian || kind == CDatumTrafo::kBaseGrid;
}

bool IsGridKind(int kind)
{
    return kind == CDatumTrafo::kGrid || kind == CDatumTrafo::kBaseGrid;
}

// Counts the entries before the first one with datum number 0. Datum numbers 5, 0, 7 give 1,
// because an entry behind a gap is not reached.
int DefinedDatums(const sGeodeticSetup& setup)
{
    int n = 0;
    while (n < kMaxEngineDatums && setup.datums[n].datumNumber != 0)
        ++n;
    return n;
}
} // namespace

CDatumTrafo::CDatumTrafo()
{
    Reset();
}

CDatumTrafo::CDatumTrafo(const sGeodeticSetup* setup, int target, int source)
{
    Reset();
    SetSystems(setup, target, source);
    BindPoints();
}

CDatumTrafo::CDatumTrafo(CHdrList* headerList, const CSysDefList* systemList, int target, int source,
                         int report)
{
    Reset();
    // If the build fails, no ellipsoid is created and TryTransform refuses points because
    // targetEllipsoid is null.
    if (BuildGeodeticSetup(&working, headerList, systemList, report))
    {
        pristine = working;
        ChooseSystems(target, source);
        SetUp(false);
    }
    BindPoints();
}

CDatumTrafo::~CDatumTrafo()
{
    ReleaseObjects();
    ClearGeodeticDefaults();
}

CDatumTrafo& CDatumTrafo::operator=(const CDatumTrafo& other)
{
    // Assigning an engine to itself must stop here, since ReleaseObjects zeroes working before it
    // is copied.
    if (this == &other)
        return *this;
    ReleaseObjects();
    Reset();
    working = other.working;
    pristine = other.working;
    sourceIndex = other.sourceIndex;
    targetIndex = other.targetIndex;
    Rebuild();
    return *this;
}

bool CDatumTrafo::operator==(const CDatumTrafo& other) const
{
    return std::memcmp(&working, &other.working, sizeof working) == 0 && sourceIndex == other.sourceIndex &&
           targetIndex == other.targetIndex;
}

// Compares the record in use byte for byte. The chosen pair is not part of the test, unlike in
// operator==, and a null record equals nothing.
bool CDatumTrafo::IsSetupEqual(const sGeodeticSetup* setup) const
{
    return setup && std::memcmp(&working, setup, sizeof working) == 0;
}

// Goes back to pristine, not to an empty record; only where pristine is zero, as after ClearAll,
// does this empty the engine. Both indices return to 0, so a caller that needs the old pair must
// save it first.
void CDatumTrafo::Reset()
{
    working = pristine;
    sourceEllipsoid = targetEllipsoid = nullptr;
    datumShift = nullptr;
    sourceProjection = targetProjection = sourceLocalGrid = targetLocalGrid = nullptr;
    sourceIndex = targetIndex = 0;
    wgsDatumIndex = grsDatumIndex = -1;
    flags = 0;
    sourceConvergence = targetConvergence = 0.0;
    sourceScaleEast = sourceScaleNorth = targetScaleEast = targetScaleNorth = 1.0;
    scratch[0] = scratch[1] = scratch[2] = 0.0;
}

// Zeroes working but leaves pristine alone, so a Reset afterwards brings the last stored set-up
// back. Clear relies on this pairing.
void CDatumTrafo::ReleaseObjects()
{
    std::memset(&working, 0, sizeof working);
    sourceEllipsoid = targetEllipsoid = nullptr;
    datumShift = nullptr;
    sourceProjection = targetProjection = sourceLocalGrid = targetLocalGrid = nullptr;
}

void CDatumTrafo::Clear()
{
    ReleaseObjects();
    Reset();
}

// Zeroes pristine as well, so the Reset that follows cannot restore an earlier set-up.
void CDatumTrafo::ClearAll()
{
    std::memset(&working, 0, sizeof working);
    std::memset(&pristine, 0, sizeof pristine);
    Reset();
}

// A null record keeps the current one and only chooses the pair anew. The points are not bound
// here, so BindPoints has to follow, as it does in the callers in this class.
void CDatumTrafo::SetSystems(const sGeodeticSetup* setup, int target, int source)
{
    if (setup)
    {
        working = *setup;
        pristine = *setup;
    }
    // Must be worked out before ChooseSystems overwrites the indices. It compares the raw
    // arguments, so a negative selector does not count as an exchange.
    const bool swapped = target == sourceIndex && source == targetIndex;
    ChooseSystems(target, source);
    SetUp(swapped);
}

void CDatumTrafo::SetSystemsFromRecord(const sGeodeticSetup* setup, int target, int source)
{
    // The reset sets both indices to 0, so SetSystems compares the new pair with 0 and 0 and not
    // with the pair in use until now.
    if (targetEllipsoid)
    {
        ReleaseObjects();
        Reset();
    }
    SetSystems(setup, target, source);
    BindPoints();
}

void CDatumTrafo::SetSetupRecord(const sGeodeticSetup* setup)
{
    if (targetEllipsoid)
    {
        ReleaseObjects();
        Reset();
    }
    SetSystems(setup, targetIndex, sourceIndex);
    BindPoints();
}

// Ellipsoids, projections and shift stay as built from the earlier record until Rebuild is called.
// A Reset before that discards the new record, since pristine is not updated.
void CDatumTrafo::SetSetup(const sGeodeticSetup* setup)
{
    if (setup)
        working = *setup;
}

void CDatumTrafo::SwapFirstTwo(double* point)
{
    std::swap(point[0], point[1]);
}

// Changes the two angles only; the third value is a height and stays as it is.
void CDatumTrafo::ToDegrees(double* point)
{
    point[0] /= kDegree;
    point[1] /= kDegree;
}

void CDatumTrafo::ToRadians(double* point)
{
    point[0] *= kDegree;
    point[1] *= kDegree;
}

void CDatumTrafo::BuildFromHeader(CHdrList* headerList, const CSysDefList* systemList, int target, int source,
                                  int report)
{
    if (targetEllipsoid)
    {
        ReleaseObjects();
        Reset();
    }
    // Emptying pristine too means that, after a failed build, a later Reset does not return to the
    // previous set-up.
    ClearAll();
    if (BuildGeodeticSetup(&working, headerList, systemList, report))
    {
        pristine = working;
        ChooseSystems(target, source);
        SetUp(false);
    }
    BindPoints();
}

void CDatumTrafo::Rebuild()
{
    if (targetEllipsoid)
    {
        // The copy carries the record in use across the release, which zeroes working, and the
        // Reset, which would load pristine in its place.
        const sGeodeticSetup keep = working;
        ReleaseObjects();
        Reset();
        working = keep;
    }
    const int w = working.wgs84DatumIndex;
    targetIndex = 0;
    // The pair is chosen afresh: the target is the survey datum, and the source is the WGS 84
    // datum if its index is at least 1, else datum 1 if two or more are defined, else 0.
    sourceIndex = w >= 1 ? w : DefinedDatums(working) >= 2 ? 1 : 0;
    SetUp(false);
    BindPoints();
}

// Replaces selectors outside the defined datums by defaults. With three datums and WGS 84 index 2,
// target -1 and source -1 give target 0 and source 2, while target -2 and source -1 give 2 for
// both, a pair without a shift. The WGS 84 index is not checked against the datum count here;
// SetUp validates the result.
void CDatumTrafo::ChooseSystems(int target, int source)
{
    const int n = DefinedDatums(working);
    const int w = working.wgs84DatumIndex;
    targetIndex = target;
    if (target < 0 || target >= n)
        targetIndex = target == -2 && w >= 1 ? w : 0;
    sourceIndex = source;
    if (source < 0 || source >= n)
        sourceIndex = w >= 1 ? w : source == -2 ? 0 : n >= 2 ? 1 : 0;
}

std::shared_ptr<CEllipsoid> CDatumTrafo::CreateEllipsoid(int index)
{
    const sDatumEllipsoid& entry = working.datums[index];
    auto ellipsoid = std::make_shared<CEllipsoid>(entry);
    // Creating an ellipsoid also records which datum was recognised, for selectors -2 and -3 of
    // ResolveSystem. Only datums of the chosen pair get this far, and a datum taken as WGS 84 or
    // ITRF is not tested for GRS 80.
    if (CheckGrs80Itrf(&entry) > 1 || CheckWgs84(&entry) > 1)
        wgsDatumIndex = index;
    else if (CheckGrs80(&entry) > 1)
        grsDatumIndex = index;
    const int gridMethod = Vek::classicgeo::DatumGridMethod(entry);
    if (gridMethod == 3)
        AttachNadConGrid(Vek::classicgeo::DatumGridId(entry), entry, nullptr, ellipsoid.get());
    else if (gridMethod == 8900)
        AttachPrimeMeridian(entry, *ellipsoid);
    return ellipsoid;
}

// The four records of a slot describe one shift and are handed over together so that they stay in
// step. The change is made in working itself, not in a copy.
void CDatumTrafo::ReverseShiftSlot(int slot)
{
    if (slot < 0 || slot >= kShiftSlots)
        return;
    ReverseDatumShift(&working.shifts[slot], &working.shiftExts[slot], &working.epochs[slot],
                      &working.epochExts[slot]);
}

void CDatumTrafo::SetUp(bool swapped)
{
    // The target is settled first because an invalid source falls back to it, which turns the pair
    // into a single system.
    if (!IsDatumIndexValid(working, targetIndex))
        targetIndex = 0;
    if (!IsDatumIndexValid(working, sourceIndex))
        sourceIndex = targetIndex;
    // The set-up holds shifts to the survey datum only: two other datums have no shift between them.
    if (sourceIndex != targetIndex && sourceIndex != 0 && targetIndex != 0)
        return;
    const auto makeSystem = [&](int index, std::shared_ptr<CEllipsoid>& ellipsoid,
                                std::shared_ptr<CProjection>& projection, std::shared_ptr<CProjection>& local)
    {
        ellipsoid = CreateEllipsoid(index);
        projection = CreateProjection(working, ellipsoid);
        // The local grid pointer shares the projection object, so BaseProjection can still find
        // the local grid when the projection in use is another one.
        local = projection && projection->IsLocalGrid() ? projection : nullptr;
    };
    makeSystem(targetIndex, targetEllipsoid, targetProjection, targetLocalGrid);
    // With one system only the target members are filled; Source() and BindPoints then use these
    // for the source too.
    if (sourceIndex == targetIndex)
        return;
    makeSystem(sourceIndex, sourceEllipsoid, sourceProjection, sourceLocalGrid);
    // Shift slot k belongs to datum k + 1. Source 2 with target 0 uses slot 1 as stored; source 0
    // with target 2 also uses slot 1, but reversed, if swapped is false.
    int slot = sourceIndex - 1;
    bool reverse = swapped;
    if (sourceIndex == 0)
    {
        slot = targetIndex - 1;
        reverse = !reverse;
    }
    if (reverse)
        ReverseShiftSlot(slot);
    // Comes after the reversal because the shift is built from the slot's current contents, and
    // after both ellipsoids because it is given them.
    datumShift = CreateDatumShift(working, slot, sourceEllipsoid, targetEllipsoid);
}

std::shared_ptr<CProjection> CDatumTrafo::CreateProjection(const sGeodeticSetup& setup,
                                                           std::shared_ptr<CEllipsoid> ellipsoid)
{
    // Bit 0 makes TryTransform treat grid kinds as geographic. It is cleared for other projection
    // types, so a value from an earlier set-up does not linger.
    if (setup.projectionType == 1000)
        flags |= 1u;
    else
        flags &= ~1u;
    return NewProjectionFromSetup(setup, std::move(ellipsoid));
}

// The datum entries come from the members sourceIndex and targetIndex, not from the arguments, so
// the pair must be chosen before the call.
std::unique_ptr<CDatumShift> CDatumTrafo::CreateDatumShift(const sGeodeticSetup& setup, int slot,
                                                           std::shared_ptr<CEllipsoid> source,
                                                           std::shared_ptr<CEllipsoid> target) const
{
    if (slot < 0 || slot >= kShiftSlots)
        return nullptr;
    const sDatumShiftParams& shift = setup.shifts[slot];
    return NewDatumShiftForSlot(shift.shiftId, shift.shiftKind, shift, setup.shiftExts[slot],
                                setup.epochs[slot], setup.epochExts[slot], setup.datums[sourceIndex],
                                setup.datums[targetIndex], std::move(source), std::move(target),
                                setup.projectionParams);
}

// Must run again after each SetUp, or the points keep referring to the ellipsoids and projections
// of the previous pair.
void CDatumTrafo::BindPoints()
{
    const bool same = sourceIndex == targetIndex;
    const auto& sourceDatum = same ? targetEllipsoid : sourceEllipsoid;
    targetCartesian.datum = targetGrid.datum = targetGeographic.datum = targetEllipsoid;
    targetGrid.projection = targetProjection;
    sourceCartesian.datum = sourceGrid.datum = sourceGeographic.datum = sourceDatum;
    sourceGrid.projection = same ? targetProjection : sourceProjection;
}

// Every path returns the source or the target index, so callers need no range check. With source 2
// and target 0, selector 1 gives 0.
int CDatumTrafo::ResolveSystem(int selector) const
{
    const int w = working.wgs84DatumIndex;
    const auto either = [&](int index) { return index == sourceIndex || index == targetIndex; };
    if (selector >= 0)
        return selector == targetIndex ? targetIndex : selector == sourceIndex ? sourceIndex : targetIndex;
    // This tests bit 0 of the set-up record's flags, not the engine's own flags member.
    if (selector == -1)
        return w >= 0 && (working.flags & 1u) && either(w) ? w : targetIndex;
    if (selector == -2 || selector == -3)
    {
        const int recognised = selector == -2 ? wgsDatumIndex : grsDatumIndex;
        // A recognised datum counts only if it is in the current pair; otherwise the record's WGS
        // 84 index is tried, for -3 as well, and then the target.
        if (recognised >= 0 && either(recognised))
            return recognised;
        if (w < 0)
            return targetIndex;
        return either(w) ? w : targetIndex;
    }
    return targetIndex;
}

int CDatumTrafo::GetShiftState() const
{
    if (!targetEllipsoid)
        return 0;
    return datumShift ? 2 : 1;
}

// System holds references, so whatever Convert writes through it lands in the engine's members and
// remains there after the call.
CDatumTrafo::System CDatumTrafo::Target()
{
    return {targetEllipsoid, targetProjection,  targetLocalGrid, targetGeographic, targetCartesian,
            targetGrid,      targetConvergence, targetScaleEast, targetScaleNorth};
}

CDatumTrafo::System CDatumTrafo::Source()
{
    if (sourceIndex == targetIndex)
        return Target();
    return {sourceEllipsoid, sourceProjection,  sourceLocalGrid, sourceGeographic, sourceCartesian,
            sourceGrid,      sourceConvergence, sourceScaleEast, sourceScaleNorth};
}

// Any index other than the target's gives the source, including one outside the pair, so selectors
// should be resolved first.
CDatumTrafo::System CDatumTrafo::Side(int index)
{
    return index == targetIndex ? Target() : Source();
}

std::shared_ptr<CProjection> CDatumTrafo::BaseProjection(const System& system)
{
    // The cast gives null for a system without a local grid, which then uses its own projection.
    if (const auto* local = dynamic_cast<const CLocalGrid*>(system.localGrid.get()))
        return local->GetProjection();
    return system.projection;
}

bool CDatumTrafo::Convert(double* point, int inKind, int outKind, bool shifting, bool forward)
{
    // Without a shift both lines pick the same system, so in and out refer to the same points and
    // a result stored through in is read through out. With a shift, forward goes from source to
    // target and backward from target to source.
    System in = forward == shifting ? Source() : Target();
    System out = forward ? Target() : Source();
    double v[3] = {point[0], point[1], point[2]};
    // A position at the Earth's centre has no defined latitude or longitude. It is moved onto the
    // equator at longitude 0: (0, 0, 0) becomes (a, 0, 0), with a the semi-major axis.
    if (inKind == kCartesian && forward && std::fabs(v[0]) < 0.1 && std::fabs(v[1]) < 0.1 &&
        std::fabs(v[2]) < 0.1)
        v[0] = in.ellipsoid->semiMajorAxis;
    // Equal kinds in one system need no geodesy, so a grid point passes even if there is no
    // projection. Geographic input still goes through the point object.
    if (!shifting && inKind == outKind && inKind != kGeographic)
    {
        point[0] = v[0];
        point[1] = v[1];
        point[2] = v[2];
        return true;
    }

    // These tell which form of the current point is up to date, so that a step computes a form
    // only when it is stale. Before the shift they describe in, after it out.
    bool haveGeographic = false, haveCartesian = false;
    if (inKind == kGeographic)
    {
        in.geographic.Set(v[0], v[1], v[2], in.ellipsoid);
        haveGeographic = true;
    }
    else if (inKind == kCartesian)
    {
        in.cartesian.x = v[0];
        in.cartesian.y = v[1];
        in.cartesian.z = v[2];
        in.cartesian.datum = in.ellipsoid;
        haveCartesian = true;
    }
    else
    {
        const auto projection = inKind == kBaseGrid ? BaseProjection(in) : in.projection;
        if (!projection)
            return false;
        in.grid.easting = v[0];
        in.grid.northing = v[1];
        in.grid.height = v[2];
        in.grid.datum = in.ellipsoid;
        in.grid.projection = projection;
        // A projection refuses a grid position by leaving its output as it was: the last point's position
        // would otherwise go out as this one's.
        in.geographic.latitude = in.geographic.longitude = std::numeric_limits<double>::quiet_NaN();
        projection->GridToGeo(in.grid, in.geographic);
        // The base projection was put in only for the call; the member goes back to the projection
        // in use.
        in.grid.projection = in.projection;
        if (!std::isfinite(in.geographic.latitude) || !std::isfinite(in.geographic.longitude))
            return false;
        haveGeographic = true;
    }

    if (shifting)
    {
        if (!datumShift)
            return false;
        // Working space 0 shifts geocentric coordinates, any other geographic ones. Grid to grid
        // through space 0 runs grid, geographic, geocentric, shift, geocentric, geographic, grid.
        if (datumShift->GetWorkingSpace() == 0)
        {
            if (!haveCartesian)
                in.ellipsoid->GeographicToCartesian(in.geographic, in.cartesian);
            if (!datumShift->CartesianToCartesian(in.cartesian, out.cartesian))
                return false;
            haveCartesian = true;
            // Only the geocentric form of out has been written; its geographic form still belongs
            // to an earlier point and must be recomputed.
            haveGeographic = false;
        }
        else
        {
            if (!haveGeographic)
                in.ellipsoid->CartesianToGeographic(in.cartesian, in.geographic);
            if (!datumShift->GeographicToGeographic(in.geographic, out.geographic))
                return false;
            haveGeographic = true;
            haveCartesian = false;
        }
    }

    if (outKind == kCartesian)
    {
        if (!haveCartesian)
            out.ellipsoid->GeographicToCartesian(out.geographic, out.cartesian);
        point[0] = out.cartesian.x;
        point[1] = out.cartesian.y;
        point[2] = out.cartesian.z;
        return true;
    }
    if (!haveGeographic)
        out.ellipsoid->CartesianToGeographic(out.cartesian, out.geographic);
    if (outKind == kGeographic)
    {
        point[0] = out.geographic.latitude;
        point[1] = out.geographic.longitude;
        point[2] = out.geographic.height;
        return true;
    }
    const auto projection = outKind == kBaseGrid ? BaseProjection(out) : out.projection;
    if (!projection)
        return false;
    out.grid.projection = projection;
    // NaN marks the output as unwritten, so a projection that refuses the point is noticed below
    // and does not return the previous grid position.
    out.grid.easting = out.grid.northing = std::numeric_limits<double>::quiet_NaN();
    projection->GeoToGrid(out.geographic, out.grid);
    out.grid.projection = out.projection;
    if (!std::isfinite(out.grid.easting) || !std::isfinite(out.grid.northing))
        return false;
    point[0] = out.grid.easting;
    point[1] = out.grid.northing;
    point[2] = out.grid.height;
    return true;
}

double CDatumTrafo::Transform(double* point, int inKind, int outKind, int from, int to, bool radians)
{
    double change = 0.0;
    TryTransform(point, inKind, outKind, from, to, radians, change);
    return change;
}

bool CDatumTrafo::TryTransform(double* point, int inKind, int outKind, int from, int to, bool radians,
                               double& change)
{
    change = 0.0;
    if (!point || !targetEllipsoid || !KnownKind(inKind) || !KnownKind(outKind))
        return false;
    // A coordinate that is not a number names no point: every conversion of it would answer NaN as a success.
    if (!(std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2])))
        return false;
    from = ResolveSystem(from);
    to = ResolveSystem(to);
    // Has to come before the angle handling: a grid kind turned into geographic is then read and
    // returned in degrees unless radians is set.
    if (flags & 1u)
    {
        inKind = IsGridKind(inKind) ? kGeographic : inKind;
        outKind = IsGridKind(outKind) ? kGeographic : outKind;
    }
    const bool forward = to == targetIndex;
    const bool shifting = from != to && sourceIndex != targetIndex;
    // Work is done on a copy, so a refusal at any later step leaves the caller's point untouched.
    double v[3] = {point[0], point[1], point[2]};
    if (inKind == kGeographic && !radians)
        ToRadians(v);
    if (!Convert(v, inKind, outKind, shifting, forward))
        return false;
    if (outKind == kGeographic && !radians)
        ToDegrees(v);
    // Taken before the point is overwritten. A height going from 100 to 147.5 gives 47.5; between
    // different kinds it is merely the difference of the third values.
    change = v[2] - point[2];
    point[0] = v[0];
    point[1] = v[1];
    point[2] = v[2];
    return true;
}

double CDatumTrafo::Transform3(double* x, double* y, double* z, int inKind, int outKind, int from, int to,
                               bool radians)
{
    if (!x || !y || !targetEllipsoid)
        return 0.0;
    scratch[0] = *x;
    scratch[1] = *y;
    // A missing z counts as 0, so the returned change is then the new third coordinate itself. On
    // a refusal scratch is unchanged, and x and y get their own values back.
    scratch[2] = z ? *z : 0.0;
    const double change = Transform(scratch, inKind, outKind, from, to, radians);
    *x = scratch[0];
    *y = scratch[1];
    if (z)
        *z = scratch[2];
    return change;
}
