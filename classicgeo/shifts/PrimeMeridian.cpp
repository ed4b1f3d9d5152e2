/*
 * Builds prime meridian records and hands them to ellipsoids. The three AttachPrimeMeridian
 * overloads form a chain: a datum record gives a definition id, the id gives a name and longitude,
 * and these make the record that the ellipsoid then owns.
 */
#include "classicgeo/shifts/PrimeMeridian.h"

#include "classicgeo/shifts/DatumShiftFactory.h"
#include "classicgeo/shifts/ShiftList.h"

#include "classicgeo/core/Ellipsoid.h"

#include <cmath>
#include <memory>

namespace
{
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr int32_t kMeridianMethod = 8900;
} // namespace

CPrimeMeridian::CPrimeMeridian()
    : m_id(-1), m_name("Greenwich"), m_longitude(0.0), m_cosLongitude(1.0), m_sinLongitude(0.0)
{
}

// The cosine and sine read m_longitude, so it must stay declared before them in the class: members
// are initialised in declaration order.
CPrimeMeridian::CPrimeMeridian(const CString& name, double longitudeDegrees, int32_t id)
    : m_id(id), m_name(name), m_longitude(longitudeDegrees * kRadiansPerDegree),
      m_cosLongitude(std::cos(m_longitude)), m_sinLongitude(std::sin(m_longitude))
{
}

void CPrimeMeridian::Rotate(double& x, double& y) const
{
    // The old x is kept because the y line still needs it. At 90 degrees east (1, 0) becomes (0,
    // 1).
    const double x0 = x;
    x = x0 * m_cosLongitude - y * m_sinLongitude;
    y = y * m_cosLongitude + x0 * m_sinLongitude;
}

void CPrimeMeridian::RotateBack(double& x, double& y) const
{
    const double x0 = x;
    x = x0 * m_cosLongitude + y * m_sinLongitude;
    y = y * m_cosLongitude - x0 * m_sinLongitude;
}

int AttachPrimeMeridian(const CString& name, double longitudeDegrees, CEllipsoid& ellipsoid)
{
    ellipsoid.SetPrimeMeridian(std::make_unique<CPrimeMeridian>(name, longitudeDegrees, kMeridianMethod));
    return 1;
}

int AttachPrimeMeridian(int definitionId, CEllipsoid& ellipsoid)
{
    CShiftList list;
    list.Load();
    const CShiftInfo* info = list.Find(definitionId);
    // Only for this method is the parameter a longitude in degrees.
    if (!info || info->method != kMeridianMethod)
        return 0;
    return AttachPrimeMeridian(info->name, info->parameter, ellipsoid);
}

int AttachPrimeMeridian(const sDatumEllipsoid& datum, CEllipsoid& ellipsoid)
{
    return AttachPrimeMeridian(Vek::classicgeo::DatumGridId(datum), ellipsoid);
}
