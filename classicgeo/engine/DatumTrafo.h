// The classic transformation engine: converts points between the coordinate kinds (geographic, grid,
// geocentric, base grid) of two datums of one geodetic set-up, the source and the target system, with
// one ellipsoid and projection per system and the datum shift between them.
//
// A pair is the survey datum (index 0) with one other datum; a pair of two other datums is refused
// and leaves the engine not set up, because the set-up holds only shifts to the survey datum. A not
// set-up engine gives neutral results: conversions return 0 and leave the point unchanged.
#pragma once

#include "classicgeo/core/Points.h"
#include "classicgeo/engine/GeodeticSetup.h"
#include "classicgeo/shifts/DatumShift.h"
#include "platform/mfc/CObject.h"

#include <memory>

class CProjection;

class CDatumTrafo : public CObject
{
public:
    enum Kind
    {
        kGeographic = 0,
        kGrid = 1,
        kCartesian = 2,
        kBaseGrid = 9
    };

    CDatumTrafo();
    CDatumTrafo(const sGeodeticSetup* setup, int target, int source);
    CDatumTrafo(CHdrList* headerList, const CSysDefList* systemList, int target, int source, int report);
    ~CDatumTrafo() override;
    CDatumTrafo(const CDatumTrafo&) = delete;
    CDatumTrafo& operator=(const CDatumTrafo& other);
    bool operator==(const CDatumTrafo& other) const;
    bool operator!=(const CDatumTrafo& other) const { return !(*this == other); }

    void Reset();
    void ReleaseObjects();
    void Clear();
    void ClearAll();
    void SetSystems(const sGeodeticSetup* setup, int target, int source);
    void SetSystemsFromRecord(const sGeodeticSetup* setup, int target, int source);
    void BuildFromHeader(CHdrList* headerList, const CSysDefList* systemList, int target, int source,
                         int report);
    void Rebuild();
    void ChooseSystems(int target, int source);
    void SetUp(bool swapped);
    void BindPoints();
    bool IsSetupEqual(const sGeodeticSetup* setup) const;

    // A datum index of the set-up, or -1 the WGS 84 datum of a satellite system, -2 the datum
    // recognised as WGS 84, -3 the one recognised as GRS 80.
    int ResolveSystem(int selector) const;
    // 0 not set up, 1 source equals target, 2 a datum shift in use.
    int GetShiftState() const;
    int GetSourceIndex() const { return sourceIndex; }
    int GetTargetIndex() const { return targetIndex; }
    const sGeodeticSetup& GetSetup() const { return working; }
    CDatumShift* GetDatumShift() const { return datumShift.get(); }

    // The change of the third coordinate; 0 with the point unchanged when the engine is not set up, a
    // kind is unknown or the datum shift refuses the point.
    double Transform(double* point, int inKind, int outKind, int from, int to, bool radians = false);
    double Transform3(double* x, double* y, double* z, int inKind, int outKind, int from, int to,
                      bool radians = false);

    double ComputeGridConvergence(const double* point, int inKind, int outKind, int from, int to,
                                  bool radians);
    double GetGridConvergence(const double* point, int inKind, int system, bool radians);
    double GetLastGridConvergence(int system, bool radians) const;

private:
    struct System
    {
        std::shared_ptr<CEllipsoid>& ellipsoid;
        std::shared_ptr<CProjection>& projection;
        std::shared_ptr<CProjection>& localGrid;
        CGeographicPoint& geographic;
        CCartesianPoint& cartesian;
        CGridPoint& grid;
        double& convergence;
    };
    System Source();
    System Target();
    System Side(int index);
    std::shared_ptr<CEllipsoid> CreateEllipsoid(int index);
    void ReverseShiftSlot(int slot);
    // The projection beneath a local grid, or the system's own.
    static std::shared_ptr<CProjection> BaseProjection(const System& system);
    bool Convert(double* point, int inKind, int outKind, bool shifting, bool forward);

    sGeodeticSetup working{};
    int sourceIndex = 0;
    int targetIndex = 0;
    sGeodeticSetup pristine{};
    int wgsDatumIndex = -1;
    int grsDatumIndex = -1;
    uint32_t flags = 0;
    std::shared_ptr<CEllipsoid> sourceEllipsoid;
    std::shared_ptr<CEllipsoid> targetEllipsoid;
    std::unique_ptr<CDatumShift> datumShift;
    std::shared_ptr<CProjection> sourceProjection;
    std::shared_ptr<CProjection> targetProjection;
    std::shared_ptr<CProjection> sourceLocalGrid;
    std::shared_ptr<CProjection> targetLocalGrid;
    CCartesianPoint sourceCartesian, targetCartesian;
    CGridPoint sourceGrid, targetGrid;
    CGeographicPoint sourceGeographic, targetGeographic;
    double sourceConvergence = 0.0;
    double targetConvergence = 0.0;
    double scratch[3] = {};
};
