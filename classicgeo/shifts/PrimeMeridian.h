// The meridian from which a datum counts its longitudes, with the turns to and from Greenwich.
//
// Longitudes are radians east of Greenwich; the constructor takes degrees. The record rotates geocentric
// X/Y pairs about the polar axis by the same angle. No sum or difference is normalised to +-pi here:
// the callers do that where they need it.
#pragma once

#include "core/survey/DatumRecordChecks.h"

#include "platform/mfc/CString.h"

#include <cstdint>

class CEllipsoid;

class CPrimeMeridian
{
public:
    // The default record: Greenwich, id -1.
    CPrimeMeridian();
    CPrimeMeridian(const CString& name, double longitudeDegrees, int32_t id);

    void ToGreenwich(double& longitude) const { longitude += m_longitude; }
    void FromGreenwich(double& longitude) const { longitude -= m_longitude; }
    // x' = x cos - y sin, y' = y cos + x sin.
    void Rotate(double& x, double& y) const;
    void RotateBack(double& x, double& y) const;

    int32_t GetId() const { return m_id; }
    const CString& GetName() const { return m_name; }
    double GetLongitude() const { return m_longitude; }

private:
    int32_t m_id;
    CString m_name;
    double m_longitude;
    double m_cosLongitude;
    double m_sinLongitude;
};

// Gives the ellipsoid a new meridian record (id 8900) of that name and longitude in degrees; returns 1.
int AttachPrimeMeridian(const CString& name, double longitudeDegrees, CEllipsoid& ellipsoid);
// The meridian of a shift definition of method 8900; 0, nothing attached, for a missing definition or
// another method.
int AttachPrimeMeridian(int definitionId, CEllipsoid& ellipsoid);
// The meridian named by a "Datum Ellipsoid" record's datum grid id.
int AttachPrimeMeridian(const sDatumEllipsoid& datum, CEllipsoid& ellipsoid);
