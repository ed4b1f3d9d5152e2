// The attitude matrix of a (roll, pitch, heading) triple in one of the four rotation orders.
#pragma once

#include "navmath/CRotMat3D.h"

class CAttMat3D : public CRotMat3D
{
public:
    CAttMat3D() = default;
    CAttMat3D(double first, double second, double third, int type, bool radians)
    {
        SetFromAngles(first, second, third, type, radians);
    }
};
