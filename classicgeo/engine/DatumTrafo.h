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
#include "platform/mfc/CString.h"

#include <memory>
#include <span>

class CProjection;
struct sPositionResult;
struct sFixedNodeDef;
struct sGeographicPointDef;
struct sGnssObservation;
struct sNodeDef;
struct sPolarOffsetDef;

// ((k1^1.5 + k2^1.5) / 2)^(2/3).
double MeanScaleFactor(double k1, double k2);
double AuthalicRadius(double a, double b);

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
    // Sets up again on the given record with the indices held at that moment.
    void SetSetupRecord(const sGeodeticSetup* setup);
    // Copies a non-null record over the set-up in use only.
    void SetSetup(const sGeodeticSetup* setup);

    // Operations on a three-value point.
    static void SwapFirstTwo(double* point);
    static void ToDegrees(double* point);
    static void ToRadians(double* point);

    // A datum index of the set-up, or -1 the WGS 84 datum of a satellite system, -2 the datum
    // recognised as WGS 84, -3 the one recognised as GRS 80.
    int ResolveSystem(int selector) const;
    // 0 not set up, 1 source equals target, 2 a datum shift in use.
    int GetShiftState() const;
    // For UTM (types 1 and 2): the target projection's zone, true when no local grid is defined.
    bool GetUtmZone(int& zone) const;
    // Switches the projection in use of each system with a local grid between the local grid (true) and
    // the projection beneath it.
    void UseLocalGrid(bool flag);
    void UseTargetLocalGrid(bool flag);
    void UseSourceLocalGrid(bool flag);
    void SetGeographicGrid(bool flag);
    void SetGnssDatumFlag(bool flag);
    std::shared_ptr<CProjection> CreateProjection(const sGeodeticSetup& setup,
                                                  std::shared_ptr<CEllipsoid> ellipsoid);
    std::unique_ptr<CDatumShift> CreateDatumShift(const sGeodeticSetup& setup, int slot,
                                                  std::shared_ptr<CEllipsoid> source,
                                                  std::shared_ptr<CEllipsoid> target) const;
    void ReverseShiftSlot(int slot);

    // Questions on the shift method of the pair and the ellipsoid of a system (a datum index of the pair).
    bool IsShiftMethod20or30(int system) const;
    bool IsShiftMethod20or30b(int system) const;
    bool IsShiftMethod0or20(int system) const;
    bool IsShiftMethod10or30(int system) const;
    bool IsMethod1Shift(int system) const;
    bool IsMethod4Shift(int system) const;
    bool IsMethod5Shift(int system) const;
    bool IsMethod8Shift(int system) const;
    bool IsMethod9Shift(int system) const;
    bool IsMethod6Shift(int system) const;
    bool IsMethod16Shift(int system) const;
    bool IsMethod7Shift(int system) const;
    bool IsShiftMethod8900(int system) const;
    bool HasDatumGridKind3(int system) const;
    bool HasShiftGridKind2(int system) const;
    bool IsWgs84System(int system, int level) const;
    bool IsGrs80System(int system, int level) const;
    int GetSourceIndex() const { return sourceIndex; }
    int GetTargetIndex() const { return targetIndex; }
    const sGeodeticSetup& GetSetup() const { return working; }
    CDatumShift* GetDatumShift() const { return datumShift.get(); }

    // Label and value texts of the rows that describe a datum entry (index 0 to 4), a shift of the pair's
    // slots (slot 1 to 3 is shift slot 0 to 2) and its rates. Each gives the value's length, 0 when the
    // engine is not set up or a datum, slot or item is out of range; shifts also when source equals target.
    int GetDatumParameterText(int datumIndex, int item, CString& label, CString& value) const;
    int GetDatumShiftParameterText(int slot, int item, CString& label, CString& value) const;
    int GetDatumEpochParameterText(int slot, int item, CString& label, CString& value) const;
    // The rows a list of those texts shows, and of the projection's parameters.
    int GetDatumParameterCount() const;
    int GetShiftParameterCount() const;
    int GetEpochParameterCount() const;
    int GetProjectionParameterCount() const;
    // The name (method) of the HARN grid or prime meridian of a datum entry when the slot is negative or
    // source equals target, else of shift slot `slot`; a text for no transformation when there is none.
    CString GetDatumShiftName(int datumIndex, int slot) const;
    CString GetDatumShiftMethodName(int datumIndex, int slot) const;

    // The change of the third coordinate; 0 with the point unchanged when the engine is not set up, a
    // kind is unknown or the datum shift refuses the point.
    double Transform(double* point, int inKind, int outKind, int from, int to, bool radians = false);
    double Transform3(double* x, double* y, double* z, int inKind, int outKind, int from, int to,
                      bool radians = false);
    // Transform that tells a refusal from a conversion that did not change the height: false, with the
    // point unchanged and change 0, where Transform returns 0.
    bool TryTransform(double* point, int inKind, int outKind, int from, int to, bool radians, double& change);

    // Conversions of stored records. Record kinds: 0 geographic (degrees in the record), 1 grid. System
    // selectors as ResolveSystem; no datum shift unless the systems differ.
    double GeographicToGridResult(sPositionResult* record, const sPositionResult* reference, int system);
    double GridToGeographicResult(sPositionResult* record, const sPositionResult* reference, int system);
    // Moves the grid position along the record's distance and bearing; true when it moved.
    bool MoveResultAlongBearing(sPositionResult* record, double scale);
    double UpdateResultWgs84(sPositionResult* record, int kind, int system);
    double GetResultSeparationToWgs84(const sPositionResult* record, int kind, int system);
    // from -1 is the source system, to -1 the target system. -999 with the record unchanged when the
    // engine refuses the conversion.
    double ConvertResult(sPositionResult* record, int inKind, int outKind, int from, int to);
    static void ClearResultPosition(sPositionResult* record, int kind);
    static void ResultToPoint(double* point, const sPositionResult* record, int kind, bool toRadians);
    static void PointToResult(const double* point, sPositionResult* record, int kind, bool fromRadians);
    // Kind -1 takes the definition's own kind; other kinds than 0, 1 and 9 do nothing (false).
    static bool FixedNodeToPoint(double* point, const sFixedNodeDef* node, int kind, bool toRadians);
    static bool PointToFixedNode(const double* point, sFixedNodeDef* node, int kind, bool fromRadians);
    // Fills the grid form of a geographic definition or the geographic form of a grid one.
    bool ConvertFixedNode(sFixedNodeDef* node);
    static bool GeographicPointToPoint(double* point, const sGeographicPointDef* definition, int kind,
                                       bool toRadians);
    static bool PointToGeographicPoint(const double* point, sGeographicPointDef* definition, int kind,
                                       bool fromRadians);

    // Position results built from a node's or a GNSS observation's geocentric position: geographic, grid,
    // WGS 84 positions, convergence and scale factors (and from an observation its covariances). 1, or 0
    // for an observation of quality below 3 and for a position the engine refuses to convert (the record
    // then holds no position).
    int BuildPositionResultFromNode(const sNodeDef* node, sPositionResult* record, int system);
    int BuildPositionResultFromGnss(const sGnssObservation* observation, sPositionResult* record, int system);
    // Nodes of node kind 1 or 2 converted to the coordinate kind in the chosen system (the source when it
    // is the satellite system's WGS 84 datum, else the target); geographic coordinates in degrees. False,
    // with the node unchanged, also when the engine refuses the conversion.
    bool ConvertNode(sNodeDef* node, int kind);
    // 1 when any node had node kind 1 or 2.
    int ConvertNodes(std::span<sNodeDef> nodes, int kind);
    // False when the engine refuses the conversion: the node then holds the definition as stored, in its
    // own kind and datum, as the Raw forms give it.
    bool FixedNodeToNode(const sFixedNodeDef* definition, sNodeDef* node);
    bool GeographicPointToNode(const sGeographicPointDef* definition, sNodeDef* node);
    static void FixedNodeToNodeRaw(const sFixedNodeDef* definition, sNodeDef* node);
    static void GeographicPointToNodeRaw(const sGeographicPointDef* definition, sNodeDef* node);
    static void OffsetToNode(const sPolarOffsetDef* definition, sNodeDef* node, bool polar);

    // Covariance rotations. Matrices are n x n row by row; covariances are packed lower triangles
    // (Covariance.h). swapRows puts north before east in the output, swapColumns takes inputs as (Y, X).
    // Angles in degrees unless radians.
    static void CongruencePacked(int n, const double* a, const double* s, double* out);
    static void BuildLocalRotation(double lat, double lon, double* matrix, int n, bool swapColumns,
                                   bool swapRows, bool radians);
    static void BuildRotation2D(double angle, double* matrix, int n, bool swapColumns, bool swapRows,
                                bool radians);
    static void RotateCovariance2D(double angle, const double* s, double* out, int n, bool swapColumns,
                                   bool swapRows, bool radians);
    static void CovarianceToLocalAxes(double lat, double lon, const double* s, double* out, int n,
                                      bool swapColumns, bool swapRows, bool radians);
    // Geocentric covariance into grid north, grid east, up rotated by the convergence.
    static void CartesianCovarianceToGrid(double lat, double lon, double convergence, const double* s,
                                          double* out, int n, bool swapColumns, bool radians);
    // Geocentric covariance into north, east, up at the point (radians).
    static void CovarianceToLocal(const CGeographicPoint& point, const double* s, double* out, int n);
    // Geocentric covariance into grid east, grid north, up by the projection's convergence at the point.
    static void CovarianceToGrid(const CGeographicPoint& point, CProjection& projection, const double* s,
                                 double* out, int n);
    static double DotProductN(int n, const double* a, const double* b);
    static void ScaleVector(double factor, int n, double* values);

    // Convergence and scale factors at a point of one system (outKind 9: of the projection beneath its
    // local grid); the last values are kept per system.
    double ComputeGridConvergence(const double* point, int inKind, int outKind, int from, int to,
                                  bool radians);
    double GetGridConvergence(const double* point, int inKind, int system, bool radians);
    double GetLastGridConvergence(int system, bool radians) const;
    int ComputeConvergenceAt(int system, int outKind);
    int ComputeScaleFactors(const double* point, int inKind, int outKind, int from, int to, bool radians);
    int ComputeScaleFactorsAt(const double* point, int inKind, int system, bool radians);
    int ComputeProjectionFactors(int system, int kind);
    double GetMeanScaleFactor(const double* point, int inKind, int outKind, int from, int to, bool radians);
    double GetMeanScaleFactorAt(const double* point, int inKind, int system, bool radians);
    double GetLastMeanScaleFactor(int system) const;
    double GetLastScaleFactorEast(int system) const;
    double GetLastScaleFactorNorth(int system) const;
    double GetLineScaleFactorInSystem(const double* p1, const double* p2, int inKind, int system,
                                      bool radians);
    // The outputs and mode bits of CProjection::ComputeLineScale; outputs 3, 4 (mode 0x10) and 5, 6
    // (mode 0x40) in degrees unless radians.
    int ComputeLineQuantities(const double* p1, const double* p2, double* out1, double* out2, double* out3,
                              double* out4, double* out5, double* out6, int mode, int inKind, int system,
                              bool radians);
    // ComputeLineQuantities with a fixed mode: 1 the line scale; 48 convergence and arc-to-chord correction
    // at p1; 49 both; 243 every output.
    int ComputeLineScale(const double* p1, const double* p2, double* lineScale, int inKind, int system,
                         bool radians);
    int ComputeLineConvergence(const double* p1, const double* p2, double* convergence1, double* arcToChord1,
                               int inKind, int system, bool radians);
    int ComputeLineScaleAndConvergence(const double* p1, const double* p2, double* lineScale,
                                       double* convergence1, double* arcToChord1, int inKind, int system,
                                       bool radians);
    int ComputeAllLineQuantities(const double* p1, const double* p2, double* lineScale, double* crossScale,
                                 double* convergence1, double* arcToChord1, double* convergence2,
                                 double* arcToChord2, int inKind, int system, bool radians);
    // The height change from the system to the WGS 84 datum at the point.
    double GetSeparationToWgs84(const double* point, int kind, int system, bool radians);
    double GetVerticalEarthRate(const double* point, int kind, int system, bool radians);
    // other - base (unconverted) as east, north, up at base; returns 1.
    int ToLocalVector(const double* base, double* other, int inKind, int system, bool radians);
    // other converted to grid minus base converted to grid; returns 1.
    int ToGridVector(const double* base, double* other, int inKind, int system, bool radians);
    void GeodesicDirectInSystem(double lat, double lon, double azimuth, double distance, double& outLat,
                                double& outLon, double& outAzimuth, int system, bool radians);
    void GeodesicInverseInSystem(double lat1, double lon1, double lat2, double lon2, double& outDistance,
                                 double& outAzimuth1, double& outAzimuth2, int system, bool radians);
    void GridDirect(double east, double north, double height, double azimuth, double distance,
                    double& outEast, double& outNorth, double& outHeight, int system, bool radians);
    void GridInverse(const double* grid1, const double* grid2, double& outDistance, double& outAzimuth,
                     int system, bool radians);
    // Forms on the geocentric position of a node definition record.
    double GetNodeGridConvergence(const unsigned char* node, int system, bool radians);
    double GetNodeMeanScaleFactor(const unsigned char* node, int system, bool radians);
    int ComputeNodeScaleFactors(const unsigned char* node, int system, bool radians);
    int NodeToLocalVector(const unsigned char* base, unsigned char* other, int system);
    int NodeToGridVector(const unsigned char* base, unsigned char* other, int system);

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
        double& scaleEast;
        double& scaleNorth;
    };
    // Neither source nor target: no system.
    bool IsInPair(int index) const { return index == sourceIndex || index == targetIndex; }
    System Source();
    System Target();
    System Side(int index);
    std::shared_ptr<CEllipsoid> CreateEllipsoid(int index);
    // The shift method of the pair's slot when the system is one of the pair; -1 otherwise.
    int PairMethod(int system) const;
    const CEllipsoid* EllipsoidOf(int system) const;
    void UseLocalGridOf(System system, bool flag);
    // The projection beneath a local grid, or the system's own.
    static std::shared_ptr<CProjection> BaseProjection(const System& system);
    using VectorOperation = int (CDatumTrafo::*)(const double*, double*, int, int, bool);
    int NodeVector(VectorOperation operation, const unsigned char* base, unsigned char* other, int system);
    // Both points as grid points of the system's projection; false when it has none.
    bool LineInSystem(const double* p1, const double* p2, int inKind, int system, bool radians,
                      CGridPoint& g1, CGridPoint& g2);
    bool Convert(double* point, int inKind, int outKind, bool shifting, bool forward);
    // A position result converted between its geographic and grid forms in one system, with its
    // convergence and scale factors.
    int ChosenNodeSystem() const;
    // Fills both copies of the positions, the heights, the factors and the WGS 84 position of a result
    // from a point of the given kind in the given datum.
    enum class Filled
    {
        done,
        noProjection,
        refused, // the record is left as it was
    };
    Filled FillPositionResult(double* point, int kind, int datum, sPositionResult* record, int system);
    double ResultWithinSystem(sPositionResult* record, const sPositionResult* reference, int system,
                              int inKind, int outKind);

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
    double sourceScaleEast = 1.0;
    double sourceScaleNorth = 1.0;
    double targetScaleEast = 1.0;
    double targetScaleNorth = 1.0;
    double scratch[3] = {};
};
