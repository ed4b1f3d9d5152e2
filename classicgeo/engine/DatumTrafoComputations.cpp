// Convergence, scale factors, local vectors and geodesics of the transformation engine.
#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/core/Geodesics.h"
#include "classicgeo/engine/DatumTrafo.h"
#include "classicgeo/projections/LocalGrid.h"
#include "classicgeo/projections/Projection.h"
#include "platform/unit/Unit.h"

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kEarthRate = 7.2921151467e-5;
constexpr double kGeodesicTolerance = 1.5696105811844187e-14;
// The geocentric position of a node definition record: three doubles from byte 88.
constexpr std::size_t kNodePosition = 88;

// Conversions here run in radians, so a result is divided only when the caller works in degrees:
// pi / 6 comes back as 30.
double ToOutputAngle(double value, bool radians)
{
    return radians ? value : value / kDegree;
}

double ToInputAngle(double value, bool radians)
{
    return radians ? value : value * kDegree;
}

std::array<double, 3> ReadNode(const unsigned char* node)
{
    // The record is a bare byte pointer that need not be aligned for double, hence memcpy. Bytes
    // 88 to 111 are read, so a record must hold at least 112 bytes, and callers exclude null
    // first.
    std::array<double, 3> position;
    std::memcpy(position.data(), node + kNodePosition, sizeof position);
    return position;
}

// A geographic input in degrees is taken to radians for the conversions that follow.
void CopyPoint(const double* point, int kind, bool radians, double copy[3])
{
    // Transform overwrites the array it is given, so working on a copy keeps the caller's point
    // intact.
    copy[0] = point[0];
    copy[1] = point[1];
    copy[2] = point[2];
    if (kind == CDatumTrafo::kGeographic && !radians)
    {
        // Only latitude and longitude are angles; the third value is a height and keeps its unit.
        // Callers then pass true as the radians flag of Transform, otherwise the point would be
        // converted twice.
        copy[0] *= kDegree;
        copy[1] *= kDegree;
    }
}
} // namespace

// Power mean with exponent 1.5. For 1 and 4 the powers are 1 and 8, their mean is 4.5, and 4.5 to
// the power 2/3 gives about 2.726. Negative factors have no real power here and yield NaN.
double MeanScaleFactor(double k1, double k2)
{
    return std::pow((std::pow(k1, 1.5) + std::pow(k2, 1.5)) / 2.0, 2.0 / 3.0);
}

// Radius of the sphere with the same surface area as the ellipsoid with semi-axes a and b. It
// needs a > b > 0, because c divides the logarithm term and a = b would give 0 / 0. With a = 5 and
// b = 3, c is 4, the term is ln(3) * 9 * 5 / 4, about 12.36, and the radius about 4.32.
double AuthalicRadius(double a, double b)
{
    const double c = std::sqrt(a * a - b * b);
    return std::sqrt((a * a + std::log((c + a) / b) * b * b * a / c) / 2.0);
}

// Transforms the point to geographic coordinates in the output system, then evaluates the
// projection there. A return of 0.0 can mean a failure as well as a true zero convergence.
double CDatumTrafo::ComputeGridConvergence(const double* point, int inKind, int outKind, int from, int to,
                                           bool radians)
{
    if (!point || !targetEllipsoid)
        return 0.0;
    // Both sides are cleared so that a later failure cannot leave the convergence of an earlier
    // point for GetLastGridConvergence. The early return above leaves the stored values as they
    // were.
    sourceConvergence = targetConvergence = 0.0;
    double copy[3];
    CopyPoint(point, inKind, radians, copy);
    // The converted copy is not read again; the call matters for the geographic position it leaves
    // in the target system's state, which ComputeConvergenceAt uses.
    Transform(copy, inKind, kGeographic, from, to, true);
    const int system = ResolveSystem(to);
    if (!ComputeConvergenceAt(system, outKind))
        return 0.0;
    return ToOutputAngle(Side(system).convergence, radians);
}

// Works on the geographic position already stored for the system, so a Transform to that system
// must come first. The result goes into the side's convergence, where the caller picks it up.
int CDatumTrafo::ComputeConvergenceAt(int system, int outKind)
{
    if (!IsInPair(system))
        return 0;
    System side = Side(system);
    const auto projection = outKind == kBaseGrid ? BaseProjection(side) : side.projection;
    if (!projection)
        return 0;
    // The projection is refreshed for this position before it is asked for the convergence; keep
    // the two calls in this order.
    projection->Refresh(side.geographic);
    side.convergence = projection->GetConvergence(side.geographic);
    return 1;
}

double CDatumTrafo::GetGridConvergence(const double* point, int inKind, int system, bool radians)
{
    return ComputeGridConvergence(point, inKind, kGrid, system, system, radians);
}

// Reads back the convergence stored by the last computation without recalculating it. A
// non-negative index outside the current pair gives 0.0, while negative values are left to
// ResolveSystem.
double CDatumTrafo::GetLastGridConvergence(int system, bool radians) const
{
    if (!IsInPair(system) && system >= 0)
        return 0.0;
    const int index = ResolveSystem(system);
    return ToOutputAngle(index == targetIndex ? targetConvergence : sourceConvergence, radians);
}

// Leaves scale factors and convergence in the members that the GetLast methods read; the return
// value only tells whether they were computed.
int CDatumTrafo::ComputeScaleFactors(const double* point, int inKind, int outKind, int from, int to,
                                     bool radians)
{
    if (!point || !targetEllipsoid)
        return 0;
    // Neutral values go in first, so when the projection step fails the GetLast methods report
    // scale 1 and convergence 0 instead of figures from another point.
    sourceScaleEast = sourceScaleNorth = targetScaleEast = targetScaleNorth = 1.0;
    sourceConvergence = targetConvergence = 0.0;
    double copy[3];
    CopyPoint(point, inKind, radians, copy);
    Transform(copy, inKind, kGeographic, from, to, true);
    const int kind = outKind == kBaseGrid ? kBaseGrid : kGrid;
    // This second pass stays within the output system and supplies the grid position.
    // ComputeProjectionFactors needs both the geographic and the grid position, so neither
    // Transform can be dropped.
    Transform(copy, kGeographic, kind, to, to, true);
    return ComputeProjectionFactors(ResolveSystem(to), kind);
}

int CDatumTrafo::ComputeScaleFactorsAt(const double* point, int inKind, int system, bool radians)
{
    return ComputeScaleFactors(point, inKind, kGrid, system, system, radians);
}

// Expects the geographic and grid position of the point to be stored in the system already, as
// ComputeScaleFactors arranges.
int CDatumTrafo::ComputeProjectionFactors(int system, int kind)
{
    if (!IsInPair(system))
        return 0;
    System side = Side(system);
    const auto projection = kind == kBaseGrid ? BaseProjection(side) : side.projection;
    if (!projection)
        return 0;
    // A conformal projection has the same scale in every direction at a point, so one point scale
    // factor serves for both axes.
    if (projection->IsConformal())
    {
        side.scaleEast = side.scaleNorth = projection->GetPointScaleFactor(side.geographic);
    }
    else
    {
        // Chords of 2 x 100 m centred on the point, in the survey unit.
        const double d = MetersToUnits(100.0);
        // The offset must be in the same unit as the grid coordinates. In metres, an easting of
        // 500000 gives an east chord from 499900 to 500100 at constant northing.
        const double e = side.grid.easting, n = side.grid.northing;
        const auto chord = [&](double e1, double n1, double e2, double n2)
        {
            CGridPoint p1(projection), p2(projection);
            p1.easting = e1;
            p1.northing = n1;
            p2.easting = e2;
            p2.northing = n2;
            p1.datum = p2.datum = side.ellipsoid;
            return projection->GetLineScaleFactor(p1, p2);
        };
        side.scaleEast = chord(e - d, n, e + d, n);
        side.scaleNorth = chord(e, n - d, e, n + d);
    }
    // A projection that refuses the point's neighbourhood gives no scale: the neutral ones stay.
    if (!std::isfinite(side.scaleEast) || !std::isfinite(side.scaleNorth))
    {
        // Both factors are reset even if only one is not finite, so a half valid pair is never
        // stored. The convergence is not evaluated in this case.
        side.scaleEast = side.scaleNorth = 1.0;
        return 0;
    }
    side.convergence = projection->GetConvergence(side.geographic);
    // A factor this close to zero is unusable as a divisor or multiplier and is replaced: 0.0005
    // becomes 1.0, while 0.002 stays.
    for (double* k : {&side.scaleEast, &side.scaleNorth})
        if (std::fabs(*k) < 0.001)
            *k = 1.0;
    return 1;
}

// Computes first and then reads the stored factors back through GetLastMeanScaleFactor; every
// failure yields the neutral 1.0.
double CDatumTrafo::GetMeanScaleFactor(const double* point, int inKind, int outKind, int from, int to,
                                       bool radians)
{
    if (!ComputeScaleFactors(point, inKind, outKind, from, to, radians))
        return 1.0;
    const int system = ResolveSystem(to);
    if (!IsInPair(system))
        return 1.0;
    return GetLastMeanScaleFactor(system);
}

double CDatumTrafo::GetMeanScaleFactorAt(const double* point, int inKind, int system, bool radians)
{
    return GetMeanScaleFactor(point, inKind, kGrid, system, system, radians);
}

double CDatumTrafo::GetLastMeanScaleFactor(int system) const
{
    if (!IsInPair(system))
        return 1.0;
    const bool target = system == targetIndex;
    const auto& projection =
        target ? targetProjection : (sourceIndex == targetIndex ? targetProjection : sourceProjection);
    const double east = target ? targetScaleEast : sourceScaleEast;
    const double north = target ? targetScaleNorth : sourceScaleNorth;
    // With a conformal projection east and north hold the same number, so the power mean would
    // only add rounding.
    if (projection && projection->IsConformal())
        return east;
    return MeanScaleFactor(east, north);
}

double CDatumTrafo::GetLastScaleFactorEast(int system) const
{
    if (!IsInPair(system))
        return 1.0;
    // The target is tested first, so if source and target are the same system, the target's value
    // is returned.
    return system == targetIndex ? targetScaleEast : sourceScaleEast;
}

double CDatumTrafo::GetLastScaleFactorNorth(int system) const
{
    if (!IsInPair(system))
        return 1.0;
    return system == targetIndex ? targetScaleNorth : sourceScaleNorth;
}

// Brings both end points to grid coordinates of one system and attaches its ellipsoid and
// projection, so callers can work from g1.projection. The points must not be null; callers check
// this.
bool CDatumTrafo::LineInSystem(const double* p1, const double* p2, int inKind, int system, bool radians,
                               CGridPoint& g1, CGridPoint& g2)
{
    System side = Side(ResolveSystem(system));
    if (!side.projection)
        return false;
    // Each point gets its own copy and its own Transform call; the grid values are taken from the
    // copy, not from the system's state, which the second point would overwrite.
    for (auto [point, grid] : {std::pair{p1, &g1}, std::pair{p2, &g2}})
    {
        double copy[3];
        CopyPoint(point, inKind, radians, copy);
        Transform(copy, inKind, kGrid, system, system, true);
        grid->easting = copy[0];
        grid->northing = copy[1];
        grid->height = copy[2];
        grid->datum = side.ellipsoid;
        grid->projection = side.projection;
    }
    return true;
}

double CDatumTrafo::GetLineScaleFactorInSystem(const double* p1, const double* p2, int inKind, int system,
                                               bool radians)
{
    if (!p1 || !p2 || !targetEllipsoid)
        return 0.0;
    CGridPoint g1, g2;
    // Without a projection the scale is the neutral 1.0, whereas missing arguments above give 0.0.
    if (!LineInSystem(p1, p2, inKind, system, radians, g1, g2))
        return 1.0;
    return g1.projection->GetLineScaleFactor(g1, g2);
}

// Common worker of the line methods. The mode bits select what the projection computes, and the
// wrappers pass null for outputs they do not want.
int CDatumTrafo::ComputeLineQuantities(const double* p1, const double* p2, double* out1, double* out2,
                                       double* out3, double* out4, double* out5, double* out6, int mode,
                                       int inKind, int system, bool radians)
{
    if (!p1 || !p2 || !targetEllipsoid)
        return 0;
    CGridPoint g1, g2;
    if (!LineInSystem(p1, p2, inKind, system, radians, g1, g2))
    {
        // Without a projection the outputs still get neutral values, 1 for the two scales and 0
        // for the four angles, although the return value is 0.
        for (double* out : {out1, out2})
            if (out)
                *out = 1.0;
        for (double* out : {out3, out4, out5, out6})
            if (out)
                *out = 0.0;
        return 0;
    }
    const int result = g1.projection->ComputeLineScale(mode, g1, g2, out1, out2, out3, out4, out5, out6);
    if (!radians)
    {
        // Only requested angles are converted, since an output that was not requested may hold
        // anything. Bits 0x20 and 0x80 are not tested here; the wrappers set them together with
        // 0x10 and 0x40.
        if (mode & 0x10)
            for (double* out : {out3, out4})
                if (out)
                    *out /= kDegree;
        if (mode & 0x40)
            for (double* out : {out5, out6})
                if (out)
                    *out /= kDegree;
    }
    return result != 0;
}

int CDatumTrafo::ComputeLineScale(const double* p1, const double* p2, double* lineScale, int inKind,
                                  int system, bool radians)
{
    return ComputeLineQuantities(p1, p2, lineScale, nullptr, nullptr, nullptr, nullptr, nullptr, 1, inKind,
                                 system, radians);
}

int CDatumTrafo::ComputeLineConvergence(const double* p1, const double* p2, double* convergence1,
                                        double* arcToChord1, int inKind, int system, bool radians)
{
    // 48 is 0x10 + 0x20, the pair of angles at the first point, with no scale bit set.
    return ComputeLineQuantities(p1, p2, nullptr, nullptr, convergence1, arcToChord1, nullptr, nullptr, 48,
                                 inKind, system, radians);
}

int CDatumTrafo::ComputeLineScaleAndConvergence(const double* p1, const double* p2, double* lineScale,
                                                double* convergence1, double* arcToChord1, int inKind,
                                                int system, bool radians)
{
    return ComputeLineQuantities(p1, p2, lineScale, nullptr, convergence1, arcToChord1, nullptr, nullptr, 49,
                                 inKind, system, radians);
}

int CDatumTrafo::ComputeAllLineQuantities(const double* p1, const double* p2, double* lineScale,
                                          double* crossScale, double* convergence1, double* arcToChord1,
                                          double* convergence2, double* arcToChord2, int inKind, int system,
                                          bool radians)
{
    // 243 is 0xF3: both scale bits, 0x01 and 0x02, plus all four angle bits, 0x10 to 0x80.
    return ComputeLineQuantities(p1, p2, lineScale, crossScale, convergence1, arcToChord1, convergence2,
                                 arcToChord2, 243, inKind, system, radians);
}

double CDatumTrafo::GetSeparationToWgs84(const double* point, int kind, int system, bool radians)
{
    if (!point)
        return 0.0;
    double copy[3] = {point[0], point[1], point[2]};
    // The copy keeps the caller's angle unit, so the radians flag is passed on unchanged. The
    // result is the return value of Transform, not the converted coordinates.
    return Transform(copy, kind, kind, system, -2, radians);
}

double CDatumTrafo::GetVerticalEarthRate(const double* point, int kind, int system, bool radians)
{
    if (!point || !targetEllipsoid)
        return 0.0;
    double copy[3];
    CopyPoint(point, kind, radians, copy);
    Transform(copy, kind, kGeographic, system, system, true);
    // The vertical share of the rotation grows with the sine of the latitude: half the full rate
    // at 30 degrees, zero at the equator, negative in the south. It is an angular rate, hence the
    // angle conversion.
    return ToOutputAngle(kEarthRate * std::sin(copy[0]), radians);
}

// Replaces other by its offset from base along east, north and up at base. The rotation presumes
// geocentric Cartesian differences, and base itself is not changed.
int CDatumTrafo::ToLocalVector(const double* base, double* other, int inKind, int system, bool radians)
{
    double at[3];
    CopyPoint(base, inKind, radians, at);
    // The difference is taken from the untouched inputs; the Transform below turns only the base
    // copy into the latitude and longitude for the rotation.
    const double d[3] = {other[0] - base[0], other[1] - base[1], other[2] - base[2]};
    Transform(at, inKind, kGeographic, -1, system, true);
    const double sp = std::sin(at[0]), cp = std::cos(at[0]), sl = std::sin(at[1]), cl = std::cos(at[1]);
    // At latitude 0 and longitude 0 a difference of (1, 2, 3) becomes east 2, north 3, up 1.
    other[0] = -sl * d[0] + cl * d[1];
    other[1] = -sp * cl * d[0] - sp * sl * d[1] + cp * d[2];
    other[2] = cp * cl * d[0] + cp * sl * d[1] + sp * d[2];
    return 1;
}

// Converts both points to the grid and subtracts, so other ends up holding differences in easting,
// northing and height instead of a position.
int CDatumTrafo::ToGridVector(const double* base, double* other, int inKind, int system, bool radians)
{
    double at[3] = {base[0], base[1], base[2]};
    Transform(at, inKind, kGrid, -1, system, radians);
    Transform(other, inKind, kGrid, -1, system, radians);
    for (int i = 0; i < 3; ++i)
        other[i] -= at[i];
    return 1;
}

void CDatumTrafo::GeodesicDirectInSystem(double lat, double lon, double azimuth, double distance,
                                         double& outLat, double& outLon, double& outAzimuth, int system,
                                         bool radians)
{
    const auto& ellipsoid = Side(ResolveSystem(system)).ellipsoid;
    // The outputs stay untouched without an ellipsoid, so callers should initialise them.
    if (!ellipsoid)
        return;
    GeodesicDirect(*ellipsoid, ToInputAngle(lat, radians), ToInputAngle(lon, radians),
                   ToInputAngle(azimuth, radians), distance, kGeodesicTolerance, outLat, outLon, outAzimuth);
    outLat = ToOutputAngle(outLat, radians);
    outLon = ToOutputAngle(outLon, radians);
    outAzimuth = ToOutputAngle(outAzimuth, radians);
}

void CDatumTrafo::GeodesicInverseInSystem(double lat1, double lon1, double lat2, double lon2,
                                          double& outDistance, double& outAzimuth1, double& outAzimuth2,
                                          int system, bool radians)
{
    const auto& ellipsoid = Side(ResolveSystem(system)).ellipsoid;
    if (!ellipsoid)
        return;
    GeodesicInverse(*ellipsoid, ToInputAngle(lat1, radians), ToInputAngle(lon1, radians),
                    ToInputAngle(lat2, radians), ToInputAngle(lon2, radians), kGeodesicTolerance, outDistance,
                    outAzimuth1, outAzimuth2);
    outAzimuth1 = ToOutputAngle(outAzimuth1, radians);
    outAzimuth2 = ToOutputAngle(outAzimuth2, radians);
}

// Goes from grid to geographic, along the geodesic, and back to grid. The azimuth is used as a
// geodesic azimuth; no grid convergence is applied to it.
void CDatumTrafo::GridDirect(double east, double north, double height, double azimuth, double distance,
                             double& outEast, double& outNorth, double& outHeight, int system, bool radians)
{
    double p[3] = {east, north, height};
    Transform(p, kGrid, kGeographic, system, system, true);
    double lat = 0.0, lon = 0.0, reverse = 0.0;
    // The azimuth is converted here once, so the inner call gets true and leaves all angles in
    // radians.
    GeodesicDirectInSystem(p[0], p[1], ToInputAngle(azimuth, radians), distance, lat, lon, reverse, system,
                           true);
    double q[3] = {lat, lon, height};
    Transform(q, kGeographic, kGrid, system, system, true);
    outEast = q[0];
    outNorth = q[1];
    // The geodesic runs on the ellipsoid and does not change the height, so the input height is
    // returned as it came.
    outHeight = height;
}

void CDatumTrafo::GridInverse(const double* grid1, const double* grid2, double& outDistance,
                              double& outAzimuth, int system, bool radians)
{
    double a[3] = {grid1[0], grid1[1], grid1[2]}, b[3] = {grid2[0], grid2[1], grid2[2]};
    Transform(a, kGrid, kGeographic, system, system, true);
    Transform(b, kGrid, kGeographic, system, system, true);
    double reverse = 0.0;
    // Only latitudes and longitudes enter, so the distance is the length on the ellipsoid and
    // ignores any height difference.
    GeodesicInverseInSystem(a[0], a[1], b[0], b[1], outDistance, outAzimuth, reverse, system, true);
    outAzimuth = ToOutputAngle(outAzimuth, radians);
}

double CDatumTrafo::GetNodeGridConvergence(const unsigned char* node, int system, bool radians)
{
    // The array returned by ReadNode is a temporary that lives until the end of the full
    // expression, long enough for the call. Do not store its data pointer.
    return node ? ComputeGridConvergence(ReadNode(node).data(), kCartesian, kGrid, system, system, radians)
                : 0.0;
}

double CDatumTrafo::GetNodeMeanScaleFactor(const unsigned char* node, int system, bool radians)
{
    return node ? GetMeanScaleFactor(ReadNode(node).data(), kCartesian, kGrid, system, system, radians) : 1.0;
}

int CDatumTrafo::ComputeNodeScaleFactors(const unsigned char* node, int system, bool radians)
{
    return node ? ComputeScaleFactors(ReadNode(node).data(), kCartesian, kGrid, system, system, radians) : 0;
}

// Runs ToLocalVector or ToGridVector on the positions of two node records, passed as Cartesian
// coordinates.
int CDatumTrafo::NodeVector(VectorOperation operation, const unsigned char* base, unsigned char* other,
                            int system)
{
    if (!base || !other)
        return 0;
    const auto from = ReadNode(base);
    auto to = ReadNode(other);
    (this->*operation)(from.data(), to.data(), kCartesian, system, true);
    // The vector replaces the position inside the other record. A second call on the same record
    // would take that vector for a position.
    std::memcpy(other + kNodePosition, to.data(), sizeof to);
    return 1;
}

int CDatumTrafo::NodeToLocalVector(const unsigned char* base, unsigned char* other, int system)
{
    return NodeVector(&CDatumTrafo::ToLocalVector, base, other, system);
}

int CDatumTrafo::NodeToGridVector(const unsigned char* base, unsigned char* other, int system)
{
    return NodeVector(&CDatumTrafo::ToGridVector, base, other, system);
}
