#include "classicgeo/grids/NadConGrid.h"

#include "classicgeo/core/Ellipsoid.h"
#include "classicgeo/files/FileBytes.h"
#include "classicgeo/shifts/ShiftGridFiles.h"
#include "classicgeo/shifts/ShiftList.h"
#include "classicgeo/shifts/SpheroidList.h"
#include "database/blockfile/ByteReader.h"

#include <cmath>
#include <optional>

namespace
{
constexpr std::size_t kHeaderBytes = 96;

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kEdgeFraction = 0.01;
constexpr double kEdgeNudge = 1e-6;
constexpr double kInverseTolerance = 1e-10;
constexpr int kInverseEvaluations = 10;
constexpr int kNadCon = 2;
constexpr int kHarn = 3;

std::optional<Vek::classicgeo::NadConFile> ReadPath(const CString& path)
{
    const auto bytes = Vek::classicgeo::ReadFileBytes(path.GetString());
    return bytes ? Vek::classicgeo::ReadNadConFile(*bytes) : std::nullopt;
}

bool SameLayout(const Vek::classicgeo::NadConFile& a, const Vek::classicgeo::NadConFile& b)
{
    // Float comparisons are false for unordered values, so a NaN anywhere fails.
    return a.ncols == b.ncols && a.nrows == b.nrows && a.nz == b.nz && a.xmin == b.xmin && a.dx == b.dx &&
           a.ymin == b.ymin && a.dy == b.dy && a.angle == b.angle;
}

// Inside, or within the tolerance beyond an edge (then just inside it); false further out.
bool AdmitEdge(double& v, double low, double high, double tolerance)
{
    if (v >= high)
    {
        if (!(v < high + tolerance))
            return false;
        v = high - kEdgeNudge;
    }
    else if (v <= low)
    {
        if (!(v > low - tolerance))
            return false;
        v = low + kEdgeNudge;
    }
    return true;
}

double NormalisedLongitude(double degrees)
{
    if (degrees >= 180)
        return degrees - 360;
    if (degrees <= -180)
        return degrees + 360;
    return degrees;
}
} // namespace

std::optional<Vek::classicgeo::NadConFile> Vek::classicgeo::ReadNadConFile(std::span<const uint8_t> bytes)
{
    const Vek::database::ByteReader reader(bytes);
    if (!reader.fits(0, kHeaderBytes))
        return std::nullopt;
    NadConFile file{reader.i32(64),        reader.i32(68),        reader.i32(72),
                    reader.get<float>(76), reader.get<float>(80), reader.get<float>(84),
                    reader.get<float>(88), reader.get<float>(92), {}};
    if (file.ncols < 2 || file.nrows < 2)
        return std::nullopt;
    const std::size_t ncols = file.ncols, nrows = file.nrows;
    const std::size_t record = 4 * (ncols + 1);
    if (record < kHeaderBytes || record > bytes.size() / (nrows + 1))
        return std::nullopt;
    file.rows.resize(ncols * nrows);
    for (std::size_t r = 0; r < nrows; ++r)
        for (std::size_t c = 0; c < ncols; ++c)
            file.rows[r * ncols + c] = reader.get<float>(record * (r + 1) + 4 + 4 * c);
    return file;
}

CNadConGrid::CNadConGrid(const CString& baseName, int methodCode)
{
    const auto latitudes = ReadPath(GetNadConLatitudeFilePath(baseName));
    const auto longitudes = ReadPath(GetNadConLongitudeFilePath(baseName));
    if (latitudes && longitudes)
        *this = CNadConGrid(*latitudes, *longitudes, methodCode);
}

CNadConGrid::CNadConGrid(const Vek::classicgeo::NadConFile& latitudes,
                         const Vek::classicgeo::NadConFile& longitudes, int methodCode)
{
    const Vek::classicgeo::NadConFile& h = latitudes;
    if (!SameLayout(latitudes, longitudes) || !std::isfinite(h.xmin) || !std::isfinite(h.ymin) ||
        !std::isfinite(h.dx) || !std::isfinite(h.dy))
        return;
    ncols = h.ncols;
    nrows = h.nrows;
    nz = h.nz;
    dx = std::fabs(h.dx);
    dy = std::fabs(h.dy);
    angle = h.angle;
    xmin = h.xmin;
    ymin = h.ymin;
    xmax = xmin + static_cast<float>((ncols - 1) * dx);
    ymax = ymin + static_cast<float>((nrows - 1) * dy);
    xmaxWrapped = xmax - 360;
    xminWrapped = xmin + 360;
    xTolerance = std::fabs(dx) * kEdgeFraction;
    yTolerance = std::fabs(dy) * kEdgeFraction;
    latRows = latitudes.rows;
    lonRows = longitudes.rows;
    status = methodCode;
}

bool CNadConGrid::Interpolate(double x, double y, double& shiftedX, double& shiftedY) const
{
    double cx = x, cy = y;
    if (!AdmitEdge(cx, xmin, xmax, xTolerance) || !AdmitEdge(cy, ymin, ymax, yTolerance))
        return false;
    const double fc = (cx - xmin) / dx, fr = (cy - ymin) / dy;
    const double c = std::floor(fc), r = std::floor(fr);
    if (!(r >= 0 && r < nrows - 1 && c >= 0 && c < ncols - 1))
        return false;
    const double u = fc - c, v = fr - r;
    const std::size_t sw = static_cast<std::size_t>(r) * ncols + static_cast<std::size_t>(c);
    const std::size_t se = sw + 1, nw = sw + ncols, ne = nw + 1;
    const auto shift = [&](const std::vector<float>& rows)
    {
        const double a = rows[sw], b = rows[se], cc = rows[nw], d = rows[ne];
        return a + (b - a) * u + (cc - a) * v + (d - b - cc + a) * u * v;
    };
    shiftedY = y + shift(latRows) / 3600;
    shiftedX = x - shift(lonRows) / 3600;
    return true;
}

double CNadConGrid::WrappedLongitude(double longitudeDegrees) const
{
    if (longitudeDegrees >= xminWrapped)
        return longitudeDegrees - 360;
    if (longitudeDegrees <= xmaxWrapped)
        return longitudeDegrees + 360;
    return longitudeDegrees;
}

bool CNadConGrid::Forward(double& latitude, double& longitude) const
{
    if (status < 0)
        return false;
    double x = 0, y = 0;
    if (!Interpolate(WrappedLongitude(longitude * kDegreesPerRadian), latitude * kDegreesPerRadian, x, y))
        return false;
    latitude = y * kRadiansPerDegree;
    longitude = NormalisedLongitude(x) * kRadiansPerDegree;
    return true;
}

bool CNadConGrid::Inverse(double& latitude, double& longitude) const
{
    if (status < 0)
        return false;
    const double tx = WrappedLongitude(longitude * kDegreesPerRadian), ty = latitude * kDegreesPerRadian;
    double x = tx, y = ty;
    for (int evaluation = 0; evaluation < kInverseEvaluations; ++evaluation)
    {
        double rx = 0, ry = 0;
        if (!Interpolate(x, y, rx, ry))
            return false;
        if (std::fabs(ry - ty) <= kInverseTolerance && std::fabs(rx - tx) <= kInverseTolerance)
        {
            latitude = y * kRadiansPerDegree;
            longitude = NormalisedLongitude(x) * kRadiansPerDegree;
            return true;
        }
        x -= rx - tx;
        y -= ry - ty;
    }
    return false;
}

int AttachNadConGrid(int shiftId, double semiMajorAxis, double inverseFlattening,
                     std::unique_ptr<CNadConGrid>* datumShiftSlot, CEllipsoid* datumEllipsoid)
{
    CShiftList shifts;
    shifts.Load();
    const CShiftInfo* info = shifts.Find(shiftId);
    if (!info || !((info->method == kNadCon && datumShiftSlot) || (info->method == kHarn && datumEllipsoid)))
        return 0;
    CSpheroidList spheroids;
    spheroids.Load();
    const CSpheroidInfo* spheroid = spheroids.FindByAxes(semiMajorAxis, inverseFlattening);
    if (!spheroid)
        return 0;
    if (info->localEllipsoidId == spheroid->id)
    {
        if (info->method == kNadCon)
            *datumShiftSlot = std::make_unique<CNadConGrid>(info->fileName, info->method);
        else
            datumEllipsoid->SetHarnGrid(std::make_unique<CNadConGrid>(info->fileName, info->method));
    }
    return 1;
}

int AttachNadConGrid(int shiftId, const sDatumEllipsoid& datum, std::unique_ptr<CNadConGrid>* datumShiftSlot,
                     CEllipsoid* datumEllipsoid)
{
    return AttachNadConGrid(shiftId, datum.semiMajorAxis * datum.axisUnitFactor, datum.inverseFlattening,
                            datumShiftSlot, datumEllipsoid);
}
