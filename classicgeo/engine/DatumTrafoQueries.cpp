// The engine's questions on its pair and the switches of its projections in use.
#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/engine/DatumTrafo.h"
#include "classicgeo/projections/LocalGrid.h"
#include "classicgeo/projections/Projection.h"
#include "classicgeo/shifts/NadConShift.h"

// The shift method of the current pair, or -1 when there is no engine, the system is outside the
// pair, or both indices are 0. Slots belong to the nonzero datum index: source 2 with target 0
// reads shifts[1]. Zero is a real method here, so callers must not take it for none.
int CDatumTrafo::PairMethod(int system) const
{
    if (!targetEllipsoid || !IsInPair(system))
        return -1;
    const int other = sourceIndex != 0 ? sourceIndex : targetIndex;
    if (other <= 0 || other > kShiftSlots)
        return -1;
    return working.shifts[other - 1].shiftKind;
}

const CEllipsoid* CDatumTrafo::EllipsoidOf(int system) const
{
    if (!targetEllipsoid || !IsInPair(system))
        return nullptr;
    // With a single datum on both sides the target ellipsoid serves for either system.
    return system == targetIndex || sourceIndex == targetIndex ? targetEllipsoid.get()
                                                               : sourceEllipsoid.get();
}

bool CDatumTrafo::IsShiftMethod20or30(int system) const
{
    const int m = PairMethod(system);
    return m == 20 || m == 30;
}

bool CDatumTrafo::IsShiftMethod20or30b(int system) const
{
    return IsShiftMethod20or30(system);
}

bool CDatumTrafo::IsShiftMethod0or20(int system) const
{
    const int m = PairMethod(system);
    return m == 0 || m == 20;
}

bool CDatumTrafo::IsShiftMethod10or30(int system) const
{
    const int m = PairMethod(system);
    return m == 10 || m == 30;
}

bool CDatumTrafo::IsMethod1Shift(int system) const
{
    const CEllipsoid* e = EllipsoidOf(system);
    // The ellipsoid tests return graded matches; above 1 is a stricter demand than above 0.
    return PairMethod(system) == 1 && e && (e->IsInternational1924() > 1 || e->IsWGS84() > 0);
}

namespace
{
bool IsRdEllipsoid(const CEllipsoid* e)
{
    // Accepts an ellipsoid from either end of the shift, so the query can hold for both systems of
    // the pair.
    return e && (e->IsGRS80() > 1 || e->IsBessel1841() > 1);
}

bool IsOsEllipsoid(const CEllipsoid* e)
{
    return e && (e->IsGRS80() > 1 || e->IsAiry1830() > 1);
}
} // namespace

bool CDatumTrafo::IsMethod4Shift(int system) const
{
    return PairMethod(system) == 4 && IsRdEllipsoid(EllipsoidOf(system));
}

bool CDatumTrafo::IsMethod5Shift(int system) const
{
    return PairMethod(system) == 5 && IsRdEllipsoid(EllipsoidOf(system));
}

bool CDatumTrafo::IsMethod8Shift(int system) const
{
    return PairMethod(system) == 8 && IsRdEllipsoid(EllipsoidOf(system));
}

bool CDatumTrafo::IsMethod9Shift(int system) const
{
    return PairMethod(system) == 9 && IsRdEllipsoid(EllipsoidOf(system));
}

bool CDatumTrafo::IsMethod6Shift(int system) const
{
    return PairMethod(system) == 6 && IsOsEllipsoid(EllipsoidOf(system));
}

bool CDatumTrafo::IsMethod16Shift(int system) const
{
    return PairMethod(system) == 16 && IsOsEllipsoid(EllipsoidOf(system));
}

bool CDatumTrafo::IsMethod7Shift(int system) const
{
    const CEllipsoid* e = EllipsoidOf(system);
    return PairMethod(system) == 7 && e && (e->IsGRS80() > 1 || e->IsAiryModified1849() > 1);
}

bool CDatumTrafo::IsShiftMethod8900(int system) const
{
    return PairMethod(system) == 8900;
}

// Looks at the ellipsoid's own grid and its status, not at the pair's shift method, so it can hold
// where PairMethod gives -1.
bool CDatumTrafo::HasDatumGridKind3(int system) const
{
    const CEllipsoid* e = EllipsoidOf(system);
    return e && e->IsGRS80() > 0 && e->harnGrid && e->harnGrid->Status() == 3;
}

bool CDatumTrafo::HasShiftGridKind2(int system) const
{
    const CEllipsoid* e = EllipsoidOf(system);
    // The cast yields null for a shift of another class and for no shift, which makes the query
    // false.
    const auto* nadcon = dynamic_cast<const CNadConShift*>(datumShift.get());
    return e && (e->IsClarke1866() > 1 || e->IsGRS80() > 0) && nadcon && nadcon->GetGrid() &&
           nadcon->GetGrid()->Status() == 2;
}

// The level is the least match accepted: 1 equals the test above 0, and 2 the test above 1.
bool CDatumTrafo::IsWgs84System(int system, int level) const
{
    const CEllipsoid* e = EllipsoidOf(system);
    return e && e->IsWGS84() >= level;
}

bool CDatumTrafo::IsGrs80System(int system, int level) const
{
    const CEllipsoid* e = EllipsoidOf(system);
    return e && e->IsGRS80() >= level;
}

// True only for projection types 1 and 2 without a local grid. With a local grid the zone is still
// delivered while the result is false, so the two must be read separately.
bool CDatumTrafo::GetUtmZone(int& zone) const
{
    if ((working.projectionType == 1 || working.projectionType == 2) && targetProjection)
    {
        const auto* local = dynamic_cast<const CLocalGrid*>(targetLocalGrid.get());
        // A local grid stands in front of the projection that knows the zone, so it is unwrapped
        // first.
        zone = (local ? local->GetProjection() : targetProjection)->GetZone();
        return working.localGridType == 0;
    }
    zone = 0;
    return false;
}

// The argument is a copy, so the switch reaches the engine only through members that refer to its
// own fields. Without a local grid nothing changes, whichever way the flag is set.
void CDatumTrafo::UseLocalGridOf(System system, bool flag)
{
    if (!system.localGrid)
        return;
    system.projection = flag ? system.localGrid : BaseProjection(system);
    // The grid keeps its own projection pointer, which must follow the switch or the two would
    // work with different projections.
    system.grid.projection = system.projection;
}

void CDatumTrafo::UseLocalGrid(bool flag)
{
    UseTargetLocalGrid(flag);
    UseSourceLocalGrid(flag);
}

void CDatumTrafo::UseTargetLocalGrid(bool flag)
{
    UseLocalGridOf(Target(), flag);
}

void CDatumTrafo::UseSourceLocalGrid(bool flag)
{
    // With equal indices the target's switch has already covered the one system.
    if (sourceIndex != targetIndex)
        UseLocalGridOf(Source(), flag);
}

// Changes the engine's own flags, not those of the working setup that SetGnssDatumFlag changes.
void CDatumTrafo::SetGeographicGrid(bool flag)
{
    flags = flag ? flags | 1u : flags & ~1u;
}

void CDatumTrafo::SetGnssDatumFlag(bool flag)
{
    // Touches bit 0 alone: 6 becomes 7 when set and 6 again when cleared. ChosenNodeSystem reads
    // this bit.
    working.flags = flag ? working.flags | 1u : working.flags & ~1u;
}
