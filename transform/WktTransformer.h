// The conversion of coordinates from one WKT coordinate system to another: its set-up, status and the
// conversion of points, arrays and polylines.
//
// Helmert datum steps and their rotations: a TOWGS84 node is read in the Position Vector convention, a
// TRANSFORM text (the dataset's included) in the convention its method names, Coordinate Frame or Position
// Vector. Both are built with the exact rotation matrix (rotations about x, y and z in turn), unless a
// TRANSFORM's parameters name the small-angle matrix ("helmert_ra", or "variant_rc" with the scale on its
// diagonal), which is EPSG's and PROJ's formula. For the rotations of real datum shifts the exact and the
// small-angle matrix part by 0.1 to 3 mm on the ground; the steps through the coordinate managers use the
// managers' own Helmerts, read the same way.
#pragma once

#include "geo2/grids/operations/grid_position_operation.h"
#include "geo2/operations/transforms/combine.h"
#include "transform/TransformEndpoint.h"
#include "transform/WktCrs.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using TransformStatus = int32_t;
using GridStatus = int32_t;

class WktTransformer
{
public:
    // Statuses; 2 and 5 are named for callers that test them, no conversion leaves them.
    static constexpr TransformStatus kOk = 0;
    static constexpr TransformStatus kInitialisationFailed = 1;
    static constexpr TransformStatus kOutOfGridBounds = 2;
    static constexpr TransformStatus kTransformationFailed = 3;
    static constexpr TransformStatus kBadEpsgInput = 5;
    static constexpr ::GridStatus kGridFailed = 2;
    static constexpr ::GridStatus kEmptySystemGrid = 4;

    struct Point
    {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
    };
    using Polyline = std::vector<std::pair<double, double>>;
    using PolylineList = std::list<Polyline>;

    // The dataset and the geoid catalogue may be null: the set-up then uses neither.
    WktTransformer(Vek::geo2::EpsgDatabase* epsg, const Vek::geo2::wkt::geoid_model_catalogue* geoids);
    WktTransformer(Vek::geo2::EpsgDatabase* epsg, const Vek::geo2::wkt::geoid_model_catalogue* geoids,
                   const WktCrs* source, const WktCrs* target, int32_t mode);
    WktTransformer(Vek::geo2::EpsgDatabase* epsg, const Vek::geo2::wkt::geoid_model_catalogue* geoids,
                   const WktCrs* source, const WktCrs* target, int32_t transformationCode, bool option,
                   int32_t mode);
    WktTransformer(const WktTransformer&) = delete;
    WktTransformer& operator=(const WktTransformer&) = delete;
    ~WktTransformer() = default;

    void Clear();
    // Builds the transformer again from the same definitions, set-up mode, transformation code and height
    // mode.
    bool Reinitialise();

    // Status.
    TransformStatus Status() const { return status; }
    ::GridStatus GridStatus() const { return gridStatus; }
    std::string StatusText() const;
    std::string GridStatusText() const;
    static std::string StatusText(TransformStatus value);
    static std::string GridStatusText(::GridStatus value);
    void SetFailed() { status = kTransformationFailed; }
    // Why the last point failed, where a step of the conversion said ("" where none did).
    const std::string& FailureReason() const { return failureReason; }
    void NoteGridFlags(uint32_t resultWord);

    // Queries and settings.
    bool IsValid() const { return valid; }
    bool IsInitialised() const { return initialised; }
    bool IsCompound() const { return compound; }
    bool IsIdentityFlag() const { return identity; }
    int32_t HeightMode() const { return heightMode; }
    int64_t TransformationCode() const { return transformationCode; }
    const TransformEndpoint* Source() const { return source.get(); }
    const TransformEndpoint* Target() const { return target.get(); }
    double HeightScale() const;
    std::string NonWgs84Text() const;
    std::string TransformationText() const;
    bool SetHeightMode(int32_t mode);
    // The datum step becomes the TRANSFORM of the text, inverted unless forward; a grid transformation
    // becomes the grid operation instead (forward only). Nothing changes without a datum step or grid
    // operation to replace.
    bool SetDatumTransformationText(const std::string& text, bool forward);
    // The EPSG area that the set-up chose its transformation in; the dataset's user area when it is
    // 100000.
    int64_t AreaCode() const { return areaCode; }
    // The epoch (decimal year) of both endpoints' time-dependent Helmerts, under the transform lock.
    void SetEpoch(double year);
    bool IsIdentity(bool compareCodes) const;
    // The EPSG transformation (negative: run backwards) whose datum step stands in where the grid operation
    // holds no value; 0 does nothing.
    void SetupSecondTransformation(int64_t code);
    int64_t SecondCode() const { return secondCode; }
    // The Helmert to WGS 84 of the source, else of the target, as TOWGS84 writes it
    // (HelmertToWgs84Parameters), for the first that is not WGS 84 and whose manager leads there by one
    // Helmert; false when neither does.
    bool HelmertParameters(double (&parameters)[7]) const;
    // The dataset's best transformation between the two codes, grid files included, that covers most of the
    // box (degrees), which becomes the dataset's user area; 0 when none does.
    int64_t FindTransformationInBox(double west, double east, double south, double north, int64_t sourceCode,
                                    int64_t targetCode) const;

    // Conversions under the process-wide transform lock.
    void TransformPoints(size_t count, double* x, double* y, double* height);
    void TransformPoints(size_t count, double* x, double* y);
    void TransformPoint(double& x, double& y);
    void TransformPoint(Point& point);
    void TransformPoint(double& x, double& y, double& height);
    void TransformLines(PolylineList& lines);
    bool ProbeCentre();
    bool DetectLongitudeWrap(double xStart, double xEnd, double y);
    bool CentrePoint(Point& point);

    // For callers that already hold the lock.
    void Transform2D(double& x, double& y);
    void Transform3D(double& x, double& y, double& height);

private:
    void SetUp(const WktCrs* sourceDefinition, const WktCrs* targetDefinition);
    bool Initialise(int64_t code, int32_t mode, bool option);
    void FinishInitialisation();
    bool InitialiseThroughManagers();
    bool IsSimpleManager(const TransformEndpoint& endpoint) const;
    // The area the transformations are looked for in: the projected endpoint's, else the one that is not
    // the world, else the intersection of both areas of use as the dataset's user area.
    void ChooseArea();
    // The datum step of the pair: the given EPSG code, the default tables, a single datum transformation
    // node, the EPSG search either way, then a node or the shift of nothing; false when none applies.
    bool ChooseDatumStep(int64_t code, int32_t mode, bool option);
    // The dataset's TRANSFORM text of the code; empty without a dataset or for an unknown code.
    std::string TransformationWkt(int64_t code) const;
    // The dataset's best transformation without grid files between two geographic systems; 0 when none.
    int64_t FindTransformation(int64_t from, int64_t to, int64_t area) const;
    // A Helmert-type transformation or geographic offsets, which run backwards by their inverse.
    static bool RunsBothWays(const Vek::geo2::wkt::wkt_object& node);
    // The datum step from the endpoint's TOWGS84 or TRANSFORM node; the follow-up flag is set for a grid
    // transformation.
    bool SetupFromNode(const Vek::geo2::wkt::wkt_object& node, const TransformEndpoint& endpoint,
                       bool forward, bool& verticalFollowUp);
    // A Helmert-type transformation becomes the datum step: geographic radians on the first datum's
    // ellipsoid to geocentric, through the transform (inverted when not forward, with the datums' roles
    // exchanged), back to geographic on the other; geographic offsets work on the geographic positions. The
    // source's prime meridian is applied before the chain and the target's after it. A grid transformation
    // becomes the grid operation, forward only.
    bool BuildDatumChain(const Vek::geo2::transformation& transformation,
                         const Vek::geo2::geodetic_datum* first, const Vek::geo2::geodetic_datum* second,
                         bool forward);
    // The datum step of an EPSG longitude rotation: the degrees added to the source's longitudes, which are
    // counted from its own prime meridian.
    void BuildLongitudeRotation(double degrees);
    // BuildDatumChain of the transformation a TRANSFORM node reads into, between its own two datums.
    bool BuildFromTransformNode(const Vek::geo2::wkt::wkt_object& node, bool forward, bool& isGrid);
    bool TakeGridOperation(const Vek::geo2::transformation& transformation, bool forward);
    // The grid shift covering the point, in geographic radians, applied to it; false, with the point as it
    // was, where no grid holds a value.
    bool ApplyGrid(Vek::geo2::point3& point);
    // The middle of the box both endpoints' EPSG areas of use cover, in degrees.
    bool CommonAreaCentre(Vek::geo2::point3& centre) const;
    // The central meridian and latitude of origin of the source's projection, else the target's.
    bool ProjectionOrigin(Vek::geo2::point3& centre) const;
    // Equal codes that identify the system, or two unidentified systems with equal texts.
    bool SameSystem() const;
    bool SameGeographicSystem() const;
    // Through the endpoints' managers and their reference datums; the point is in internal units.
    void ConvertThroughManagers(Vek::geo2::point3& point);
    // The point, in internal units, through the steps or the managers; false, with the status set to
    // failed, when it cannot be converted.
    bool ConvertInternal(Vek::geo2::point3& point);
    // The position of a point given in the source's units, its height there (0 for a point without one),
    // into p in internal units and into x and y in the target's; false where nothing more is to be done: the
    // status says whether it failed or the two systems are one, the point then left as given.
    bool ConvertPosition(double& x, double& y, double height, Vek::geo2::point3& p);

    Vek::geo2::EpsgDatabase* epsg = nullptr;
    const Vek::geo2::wkt::geoid_model_catalogue* geoidCatalogue = nullptr;
    bool initialised = false;
    bool compound = false;
    bool valid = false;
    bool wgs84Equivalence = true;
    bool identity = false;
    bool longitudeWrap = false;
    bool timeDependent = false;
    // SameSystem taken once at set-up: comparing texts per point would cost more than converting.
    bool sameSystem = false;
    TransformStatus status = kOk;
    std::string failureReason;
    ::GridStatus gridStatus = kOk;
    int32_t heightMode = 0;
    std::unique_ptr<Vek::geo2::transform> sourceProjectionStep;
    std::unique_ptr<Vek::geo2::transform> targetProjectionStep;
    std::unique_ptr<Vek::geo2::combine> datumStep;
    std::unique_ptr<Vek::geo2::grid_position_operation> gridOperation;
    std::unique_ptr<TransformEndpoint> source;
    std::unique_ptr<TransformEndpoint> target;
    int64_t transformationCode = 0;
    int64_t areaCode = Vek::geo2::EpsgDatabase::kUserDefinedAreaCode;
    std::unique_ptr<Vek::geo2::wkt::wkt_object> transformationTree;
    int64_t secondCode = 0;
    std::unique_ptr<Vek::geo2::wkt::wkt_object> secondTree;
    // What the set-up was asked for, so that Reinitialise repeats it.
    int64_t requestedCode = 0;
    bool requestedOption = true;
    int32_t setupMode = 0;
};
