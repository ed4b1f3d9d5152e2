// What a decoder offers of the ADCP ensembles it decoded, per ADCP (index i), cell (k) and beam (b, 0 to 3).
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>

class IAdcpObsDecoder
{
public:
    virtual ~IAdcpObsDecoder() = default;

    virtual int GetAdcpCount() = 0;
    virtual bool IsAdcpUpdated(int i) = 0;
    virtual CString GetAdcpName(int i) = 0;
    virtual SYSTEMTIME GetAdcpTime(int i) = 0;
    virtual int32_t GetPingsPerEnsemble(int i) = 0;
    virtual float GetFirstCellDistance(int i) = 0;
    virtual float GetCellSize(int i) = 0;
    virtual float GetPulseLength(int i) = 0;
    virtual float GetAdcpFloat8(int i) = 0;
    virtual int32_t GetAdcpInt9(int i) = 0;
    virtual int32_t GetAdcpInt10(int i) = 0;
    virtual int32_t GetCellCount(int i) = 0;
    virtual int32_t GetEnsembleNumber(int i) = 0;
    // Coordinate system 0 beam, 1 instrument, 2 ship, 3 earth.
    virtual void GetCell(int i, int k, double& distance, uint8_t& coordinateSystem,
                         uint8_t beamValues[4]) = 0;
    virtual void GetCellBeam(int i, int k, int b, double& velocity, float& intensity, uint8_t& correlation,
                             uint8_t& percentGood) = 0;
};
