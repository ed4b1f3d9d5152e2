// The position slots of a decoder whose one position is geographic and carries no grid or Cartesian
// coordinates, error ellipse, satellites, DOPs or reference stations; over any base that brings the
// position interface (a parser of another decoder's sub-messages brings it with its other interfaces).
#pragma once

#include "obs/interfaces/IPosObsDecoder.h"

namespace Vek::decoders
{
template <class Base = IPosObsDecoder> class GeographicPosSlots : public Base
{
public:
    bool IsGeographic(int) override { return true; }
    bool IsGridPosition(int) override { return false; }
    double GetEasting(int) override { return 0.0; }
    double GetNorthing(int) override { return 0.0; }
    bool IsCartesianPosition(int) override { return false; }
    double GetCartesianX(int) override { return 0.0; }
    double GetCartesianY(int) override { return 0.0; }
    double GetCartesianZ(int) override { return 0.0; }
    double GetErrorEllipseMajor(int) override { return 0.0; }
    double GetErrorEllipseMinor(int) override { return 0.0; }
    double GetErrorEllipseOrientation(int) override { return 0.0; }
    int GetSatelliteCount(int) override { return 0; }
    int GetSatelliteId(int, int) override { return 0; }
    int GetDopType(int, int) override { return -1; }
    double GetDopValue(int, int) override { return 0.0; }
    int GetReferenceStationId(int, int) override { return 0; }
};

using GeographicPosObs = GeographicPosSlots<>;
} // namespace Vek::decoders
