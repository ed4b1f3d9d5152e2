#include "transform/ConversionRange.h"
#include "transform/TransformCodeTables.h"
#include "transform/TransformNames.h"
#include "transform/WktTransformer.h"

#include "epsg/AreaBox.h"
#include "geo2/grids/shifts/grid_position_shift.h"
#include "geo2/operations/errors/geo_errors.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>

namespace
{
constexpr Vek::geo2::validity_t kGridFailedBit = 0x100;
// The earth's centre lies 6,335 km or more below the ellipsoid of any earth. Near it a datum shift through
// geocentric coordinates turns a point's latitude and longitude anywhere, and past it to the far side, while
// its height keeps its sign: PROJ answers there with a point on the other side of the earth.
constexpr double kDeepestHeight = -6.3e6;

// A whole turn of longitude in a geographic target's unit: 360 degrees, 400 grads.
double Turn(const TransformEndpoint& target)
{
    return 2.0 * std::numbers::pi / target.HorizontalFactor();
}
} // namespace

void WktTransformer::ConvertThroughManagers(Vek::geo2::point3& point)
{
    // The source goes from its own datum to its reference datum, the target from there to its own.
    const auto leg = [&](const TransformEndpoint& endpoint, bool toReference)
    {
        Vek::geo2::coordinate_manager* manager = endpoint.Manager();
        if (!manager || endpoint.IsWgs84())
            return;
        const std::string& fromDatum = toReference ? endpoint.DatumName() : endpoint.ReferenceDatumName();
        const std::string& toDatum = toReference ? endpoint.ReferenceDatumName() : endpoint.DatumName();
        const uint16_t fromKind = toReference ? endpoint.PositionKind() : endpoint.ReferenceKind();
        const uint16_t toKind = toReference ? endpoint.ReferenceKind() : endpoint.PositionKind();
        Vek::geo2::validity_t result = 0;
        manager->set_position(point, fromDatum, fromKind);
        manager->get_position(point, toDatum, toKind, result);
        // A grid that failed leaves the point its error policy gave, not a converted one.
        if (result & kGridFailedBit)
            gridStatus = kGridFailed;
        if (result == 0 || (result & kGridFailedBit))
            status = kTransformationFailed;
    };
    leg(*source, true);
    leg(*target, false);
}

bool WktTransformer::ConvertInternal(Vek::geo2::point3& point)
{
    try
    {
        if (initialised)
        {
            if (sourceProjectionStep)
                point = sourceProjectionStep->apply(point);
            bool gridUsed = false;
            if (gridOperation && heightMode != 2)
            {
                gridUsed = ApplyGrid(point);
                // Outside every grid only a datum step of its own may stand in: a point passed on unshifted
                // would be off by the whole datum shift.
                if (!gridUsed && !datumStep)
                {
                    gridStatus = kGridFailed;
                    status = kTransformationFailed;
                    return false;
                }
            }
            // Height mode 2 passes the grid over; without a datum step to stand in the point has no shift.
            if (gridOperation && heightMode == 2 && !datumStep)
            {
                status = kTransformationFailed;
                return false;
            }
            if (!gridUsed && datumStep)
                point = datumStep->apply(point);
            if (targetProjectionStep)
                point = targetProjectionStep->apply(point);
        }
        else
            ConvertThroughManagers(point);
        if (status == kOk && std::isfinite(point[0]) && std::isfinite(point[1]))
            return true;
    }
    catch (const Vek::geo2::undefined_result& failure)
    {
        // A step that knows why it has no result says so; the others fail without a word.
        if (std::string_view(failure.what()) != Vek::geo2::result_not_defined_message)
            failureReason = failure.what();
    }
    catch (const std::exception&)
    {
        // A failure leaves the caller's values as they were, never a made-up 0, 0.
    }
    status = kTransformationFailed;
    return false;
}

bool WktTransformer::ApplyGrid(Vek::geo2::point3& point)
{
    Vek::geo2::bounded_shift* shift = gridOperation->shift_at(point);
    Vek::geo2::point3 moved = point;
    if (!shift || !shift->prepare_at(moved))
        return false;
    Vek::geo2::point3 shifted;
    try
    {
        shifted = shift->apply(moved);
    }
    catch (const Vek::geo2::geo_error&)
    {
        return false;
    }
    // The correction found on the grid's edge is carried back to the point as given.
    for (size_t k = 0; k < 2; ++k)
        shifted[k] += point[k] - moved[k];
    shifted[2] = point[2];
    if (!std::isfinite(shifted[0]) || !std::isfinite(shifted[1]))
        return false;
    if (const auto* position = dynamic_cast<const Vek::geo2::grid_position_shift*>(shift);
        position && std::abs(position->no_data.x) > Vek::geo2::grid_unset_tolerance &&
        point[0] - shifted[0] == position->no_data.x && point[1] - shifted[1] == position->no_data.y)
        return false;
    point = shifted;
    return true;
}

bool WktTransformer::ConvertPosition(double& x, double& y, double height, Vek::geo2::point3& p)
{
    failureReason.clear();
    if (!source || !target || status == kInitialisationFailed)
    {
        status = kTransformationFailed;
        return false;
    }
    status = kOk;
    const double h = height * source->VerticalFactor();
    if (!ToConvertibleInput(*source, x, y, h, p))
    {
        status = kTransformationFailed;
        return false;
    }
    if (sameSystem)
        return false;
    if ((datumStep || !initialised) && h < kDeepestHeight)
    {
        char metres[32];
        std::snprintf(metres, sizeof metres, "%.6g", h);
        status = kTransformationFailed;
        failureReason =
            "the height " + std::string(metres) +
            " m lies more than 6,300 km below the ellipsoid, near the earth's centre or past it, where "
            "a datum shift through geocentric coordinates has no answer";
        return false;
    }
    if (!ConvertInternal(p))
        return false;
    KeepLongitudeInHalfTurn(*target, p);
    x = p[0] / target->HorizontalFactor();
    y = p[1] / target->HorizontalFactor();
    // A row across the antimeridian keeps its longitudes beyond 180 whichever way its height goes.
    if (longitudeWrap && x < 0.0)
        x += Turn(*target);
    return true;
}

void WktTransformer::Transform2D(double& x, double& y)
{
    Vek::geo2::point3 p;
    ConvertPosition(x, y, 0.0, p);
}

void WktTransformer::Transform3D(double& x, double& y, double& height)
{
    Vek::geo2::point3 p;
    if (!ConvertPosition(x, y, height, p))
        return;
    // A set-up transformer keeps the height given unless the height it reaches is asked for; its datum
    // step runs at the given height all the same, as an ellipsoidal one, which moves the position by
    // centimetres a kilometre of height through a geocentric shift.
    if (initialised && heightMode != 1)
    {
        if (!compound)
            height *= source->VerticalFactor();
        height /= target->VerticalFactor();
        return;
    }
    height =
        (compound || heightMode == 1 ? p[2] : height * source->VerticalFactor()) / target->VerticalFactor();
}

void WktTransformer::TransformPoints(size_t count, double* x, double* y, double* height)
{
    if (!x || !y)
        return;
    bool failed = false;
    for (size_t i = 0; i < count; ++i)
    {
        const std::lock_guard lock(s_transformMutex);
        if (height)
            Transform3D(x[i], y[i], height[i]);
        else
            Transform2D(x[i], y[i]);
        failed = failed || status != kOk;
    }
    // A point that failed keeps its values among converted ones: the status after the last point tells of it.
    if (failed)
        status = kTransformationFailed;
}

void WktTransformer::TransformPoints(size_t count, double* x, double* y)
{
    TransformPoints(count, x, y, nullptr);
}

void WktTransformer::TransformPoint(double& x, double& y)
{
    const std::lock_guard lock(s_transformMutex);
    Transform2D(x, y);
}

void WktTransformer::TransformPoint(Point& point)
{
    TransformPoint(point.x, point.y, point.z);
}

void WktTransformer::TransformPoint(double& x, double& y, double& height)
{
    const std::lock_guard lock(s_transformMutex);
    Transform3D(x, y, height);
}

void WktTransformer::TransformLines(PolylineList& lines)
{
    const std::lock_guard lock(s_transformMutex);
    bool failed = false;
    for (Polyline& line : lines)
        for (auto& [x, y] : line)
        {
            Transform2D(x, y);
            failed = failed || status != kOk;
        }
    if (failed)
        status = kTransformationFailed;
}

void WktTransformer::SetEpoch(double year)
{
    const std::lock_guard lock(s_transformMutex);
    if (!timeDependent)
        return;
    source->SetEpoch(year);
    target->SetEpoch(year);
}

bool WktTransformer::ProbeCentre()
{
    Point centre;
    if (!CentrePoint(centre))
        return false;
    const std::lock_guard lock(s_transformMutex);
    Transform3D(centre.x, centre.y, centre.z);
    return true;
}

bool WktTransformer::DetectLongitudeWrap(double xStart, double xEnd, double y)
{
    const std::lock_guard lock(s_transformMutex);
    if (source && target && source->IsProjected() && !target->IsProjected() && !longitudeWrap)
    {
        double yStart = y;
        double yEnd = y;
        // An end that does not convert keeps its grid value, which says nothing about the antimeridian.
        Transform2D(xStart, yStart);
        const bool startConverted = status == kOk;
        Transform2D(xEnd, yEnd);
        longitudeWrap = startConverted && status == kOk && xStart - xEnd > Turn(*target) / 2.0;
    }
    return longitudeWrap;
}

bool WktTransformer::CommonAreaCentre(Vek::geo2::point3& centre) const
{
    const Vek::geo2::EpsgCrsCodes* sourceCodes = source->Codes();
    const Vek::geo2::EpsgCrsCodes* targetCodes = target->Codes();
    if (!epsg || !sourceCodes || !targetCodes || sourceCodes->areaOfUseCode == 0 ||
        targetCodes->areaOfUseCode == 0)
        return false;
    Vek::geo2::area_of_use_degrees sourceArea;
    Vek::geo2::area_of_use_degrees targetArea;
    if (!epsg->GetAreaOfUse(sourceCodes->areaOfUseCode, sourceArea) ||
        !epsg->GetAreaOfUse(targetCodes->areaOfUseCode, targetArea))
        return false;
    using Vek::geo2::AreaBox;
    const std::optional<AreaBox> common = AreaBox::Overlap(AreaBox::Of(sourceArea), AreaBox::Of(targetArea));
    if (!common)
        return false;
    // Areas across the antimeridian are stored with east beyond 180: their middle may lie there too.
    centre = {NormalisedLongitude((common->west + common->east) / 2.0), (common->south + common->north) / 2.0,
              0.0};
    return true;
}

bool WktTransformer::ProjectionOrigin(Vek::geo2::point3& centre) const
{
    const Vek::geo2::wkt::wkt_object* projcs = source->Find("PROJCS");
    if (!projcs)
        projcs = target->Find("PROJCS");
    if (!projcs)
        return false;
    const auto* meridian = projcs->child_with_value("PARAMETER", "central_meridian");
    const auto* origin = projcs->child_with_value("PARAMETER", "latitude_of_origin");
    if (!meridian || !origin)
        return false;
    centre = {meridian->double_value(1), origin->double_value(1), 0.0};
    return true;
}

bool WktTransformer::CentrePoint(Point& point)
{
    if (!source || !target)
        return false;
    Vek::geo2::point3 centre;
    if (!CommonAreaCentre(centre) && !ProjectionOrigin(centre))
        return false;
    if ((source->IsProjected() || source->IsEngineering()) && source->Manager())
    {
        Vek::geo2::validity_t result = 0;
        source->Manager()->set_position(centre, source->DatumName(),
                                        Vek::geo2::coordinate_type::geographic_degrees);
        source->Manager()->get_position(centre, source->DatumName(), source->PositionKind(), result);
    }
    point = {centre[0], centre[1], centre[2]};
    return true;
}
