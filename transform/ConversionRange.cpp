#include "transform/ConversionRange.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// PROJ's own allowance past a pole. The degree factor of WKT texts, 0.0174532925199433, puts 90 degrees a
// few 1e-16 past pi / 2, where the tangent of the projections changes sign and the pole becomes the other.
constexpr double kAngleTolerance = 1e-12;
constexpr double kQuarterTurn = std::numbers::pi / 2;
constexpr double kTurn = 2 * std::numbers::pi;
// PROJ takes a longitude up to 10 radians either way and brings it into its half turn before any step; the
// projections here wrap only once, so the same is done before them.
constexpr double kLongitudeLimit = 10.0;
constexpr uint16_t kKindMask = 0xF;
} // namespace

bool ToConvertibleInput(const TransformEndpoint& source, double x, double y, double height,
                        Vek::geo2::point3& point)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    Vek::geo2::point3 p{x * source.HorizontalFactor(), y * source.HorizontalFactor(), height};
    if ((source.PositionKind() & kKindMask) == Vek::geo2::coordinate_type::geographic)
    {
        if (std::fabs(p[1]) > kQuarterTurn + kAngleTolerance || std::fabs(p[0]) > kLongitudeLimit)
            return false;
        p[1] = std::clamp(p[1], -kQuarterTurn, kQuarterTurn);
        // As PROJ does: the antimeridian given as itself keeps its side; a longitude beyond the half turn
        // goes a whole number of turns back into [-180, 180) degrees, the antimeridian's western side
        // included where the WKT degree factor leaves -540 degrees a rounding short of -3 pi.
        if (std::fabs(p[0]) > std::numbers::pi + kAngleTolerance)
        {
            p[0] -= kTurn * std::floor((p[0] + std::numbers::pi) / kTurn);
            if (p[0] > std::numbers::pi - kAngleTolerance)
                p[0] -= kTurn;
        }
    }
    point = p;
    return true;
}

void KeepLongitudeInHalfTurn(const TransformEndpoint& target, Vek::geo2::point3& point)
{
    if ((target.PositionKind() & kKindMask) == Vek::geo2::coordinate_type::geographic &&
        std::fabs(point[0]) > std::numbers::pi + kAngleTolerance)
        point[0] = std::remainder(point[0], kTurn);
}
