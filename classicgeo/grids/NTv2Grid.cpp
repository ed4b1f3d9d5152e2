#include "classicgeo/grids/NTv2Grid.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/shifts/ShiftGridFiles.h"
#include "classicgeo/shifts/ShiftList.h"

#include <cmath>

namespace
{
constexpr int32_t kNTv2Method = 12;
// The answer is only as close to the true inverse as the last residual: 1e-12 rad (6e-11 degrees) keeps
// it within 1e-9 degrees of other NTv2 software, which a looser stop of 1.6e-10 rad does not.
constexpr double kInverseTolerance = 1e-12;
constexpr int kMaxInverseSteps = 20;
constexpr double kAxisTolerance = 0.001;

bool AxesMatch(const CEllipsoid& ellipsoid, double a, double b)
{
    return std::fabs(ellipsoid.semiMajorAxis - a) < kAxisTolerance &&
           std::fabs(ellipsoid.semiMinorAxis - b) < kAxisTolerance;
}
} // namespace

void CNTv2Grid::Load(const CString& fileName)
{
    Reset();
    try
    {
        file = std::make_unique<Vek::classicgeo::Ntv2File>(
            Vek::classicgeo::Ntv2File::Load(GetNTv2FilePath(fileName).GetString()));
        status = kNTv2Method;
    }
    catch (const std::exception&)
    {
        Reset();
    }
}

void CNTv2Grid::Reset()
{
    file.reset();
    status = -1;
}

bool CNTv2Grid::Shift(double& latitude, double& longitude) const
{
    if (status < 0)
        return false;
    const Vek::classicgeo::Ntv2SubGrid* grid = file->SubGridAt(latitude, longitude);
    double dLatitude = 0, dLongitude = 0;
    if (!grid || !Vek::classicgeo::Ntv2File::ShiftAt(*grid, latitude, longitude, dLatitude, dLongitude))
        return false;
    latitude += dLatitude;
    longitude += dLongitude;
    return true;
}

bool CNTv2Grid::InverseShift(double& latitude, double& longitude) const
{
    double estimateLatitude = latitude, estimateLongitude = longitude;
    for (int step = 0; step < kMaxInverseSteps; ++step)
    {
        double shiftedLatitude = estimateLatitude, shiftedLongitude = estimateLongitude;
        if (!Shift(shiftedLatitude, shiftedLongitude))
            return false;
        const double dLatitude = shiftedLatitude - latitude, dLongitude = shiftedLongitude - longitude;
        if (std::fabs(dLatitude) <= kInverseTolerance && std::fabs(dLongitude) <= kInverseTolerance)
        {
            latitude = estimateLatitude;
            longitude = estimateLongitude;
            return true;
        }
        estimateLatitude -= dLatitude;
        estimateLongitude -= dLongitude;
    }
    return false;
}

bool CNTv2Grid::MatchesSourceEllipsoid(const CEllipsoid& ellipsoid) const
{
    return file && AxesMatch(ellipsoid, file->sourceSemiMajorAxis, file->sourceSemiMinorAxis);
}

bool CNTv2Grid::MatchesTargetEllipsoid(const CEllipsoid& ellipsoid) const
{
    return file && AxesMatch(ellipsoid, file->targetSemiMajorAxis, file->targetSemiMinorAxis);
}

int AttachNTv2Grid(int shiftId, std::unique_ptr<CNTv2Grid>* slot)
{
    CShiftList list;
    list.Load();
    const CShiftInfo* info = list.Find(shiftId);
    if (!info || info->method != kNTv2Method || !slot)
        return 0;
    *slot = std::make_unique<CNTv2Grid>();
    (*slot)->Load(info->fileName);
    return 1;
}
