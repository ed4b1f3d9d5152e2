#include "classicgeo/engine/ShiftResolution.h"

#include "classicgeo/shifts/DatumShiftFactory.h"
#include "classicgeo/shifts/ShiftList.h"
#include "classicgeo/shifts/SpheroidList.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace
{
constexpr int kHarn = 3;
constexpr int kMeridian = 8900;
constexpr int kRdCorrectionOffset = 100;
constexpr int kRdDefaultCorrection = 158;

std::optional<CShiftInfo> FindDefinition(int id)
{
    CShiftList list;
    list.Load();
    const CShiftInfo* info = list.Find(id);
    return info ? std::optional(*info) : std::nullopt;
}

bool Resolve(sDatumShiftParams& shift)
{
    if (shift.shiftId <= 0 || shift.shiftKind != 0)
        return false;
    const auto info = FindDefinition(shift.shiftId);
    if (!info)
        return false;
    shift.shiftId = info->id;
    shift.shiftKind = info->method;
    return true;
}

int SpheroidIdOf(const CSpheroidList& spheroids, const sDatumEllipsoid& datum)
{
    const std::string name(datum.ellipsoidName, strnlen(datum.ellipsoidName, 21));
    const CSpheroidInfo* found = spheroids.FindByName(name.c_str());
    if (!found)
        found = spheroids.FindByAxes(datum.semiMajorAxis * datum.axisUnitFactor, datum.inverseFlattening);
    return found ? found->id : -1;
}

// The datum takes the shift into its grid fields when its ellipsoid is the definition's.
bool MoveTo(sDatumShiftParams& shift, sDatumEllipsoid* datum, int ellipsoidId, const CSpheroidList& spheroids)
{
    if (!datum || SpheroidIdOf(spheroids, *datum) != ellipsoidId)
        return false;
    Vek::classicgeo::SetDatumGrid(*datum, shift.shiftId, shift.shiftKind);
    shift.shiftId = 0;
    shift.shiftKind = 0;
    return true;
}
} // namespace

void ResolveShiftMethod(sDatumShiftParams* shift)
{
    if (shift)
        Resolve(*shift);
}

void ResolveShiftMethod(sDatumShiftParams* shift, sDatumShiftParams* epoch)
{
    if (!shift || !Resolve(*shift) || !epoch)
        return;
    epoch->shiftId = shift->shiftId;
    epoch->shiftKind = shift->shiftKind;
    epoch->method = shift->method;
    epoch->parameter28 = shift->parameter28;
}

void MoveDatumGridToEllipsoid(sDatumShiftParams* shift, sDatumEllipsoid* fromDatum, sDatumEllipsoid* toDatum)
{
    if (!shift || (shift->shiftKind != kHarn && shift->shiftKind != kMeridian))
        return;
    const auto info = FindDefinition(shift->shiftId);
    if (!info)
        return;
    CSpheroidList spheroids;
    spheroids.Load();
    if (!MoveTo(*shift, fromDatum, info->localEllipsoidId, spheroids))
        MoveTo(*shift, toDatum, info->localEllipsoidId, spheroids);
}

void MoveDatumGridToEllipsoid(sDatumShiftParams* shift, sDatumEllipsoid* datum)
{
    MoveDatumGridToEllipsoid(shift, datum, nullptr);
}

void SetRdProjectionShift(const sDatumShiftParams* shift, unsigned char* projectionRecord)
{
    if (!shift || !projectionRecord)
        return;
    const auto info = FindDefinition(shift->shiftId);
    if (!info)
        return;
    const int m = info->method;
    const bool rdnaptrans = m == 4 || m == 5 || m == 8 || m == 9;
    const auto id =
        static_cast<int16_t>(rdnaptrans ? shift->shiftId + kRdCorrectionOffset : kRdDefaultCorrection);
    std::memcpy(projectionRecord + 76, &id, sizeof id);
    if (const auto correction = FindDefinition(id))
    {
        const auto method = static_cast<int16_t>(correction->method);
        std::memcpy(projectionRecord + 78, &method, sizeof method);
    }
}
