/*
 * Switches attitude triples between the two equivalent forms of one rotation order and converts
 * them between the orders. The folding and nearest-reference functions only decide whether to
 * switch; AlternativeAngles does the switching and works in radians. ConvertAngles goes through a
 * CRotMat3D, built in one order and read back in the other, while ConvertAnglesSimple recomputes
 * the two tilts by trigonometry alone. Triples are changed in place and nothing is kept between
 * calls.
 */
#include "navmath/AttitudeAngles.h"

#include "navmath/AngleNormalize.h"
#include "navmath/CRotMat3D.h"
#include "navmath/NavConstants.h"
#include "navmath/NavHelpers.h"

#include <cmath>

namespace
{
bool MiddleIsFirst(int type)
{
    return type == 1 || type == 3;
}

bool MiddleIsSecond(int type)
{
    return type == 0 || type == 2;
}

double Folded(double x)
{
    return WrapRadPi(x);
}

// Distances are taken on the circle, so 359 and 1 degrees lie 2 apart. The margin keeps the
// present triple when both forms are about equally far away: distances of 1.60 and 1.54 differ by
// 0.06, so nothing changes.
void ChooseNearer(double& first, double& second, double& third, double x, double alternative,
                  double reference, int type)
{
    if (std::fabs(Folded(x - reference)) - std::fabs(Folded(alternative - reference)) > 0.1)
        AlternativeAngles(first, second, third, type);
}

// Below this |cos| of the other angle a tilt counts as a right angle in ConvertAnglesSimple: the
// atan2 forms are exact above it.
constexpr double kRightAngleCos = 1e-13;

// Re-expresses the tilt pair (a, b) of a rotation with b applied last as the pair with a applied
// last, keeping the vertical seen from the vessel: sin a = sin a' cos b', cos a cos b = cos a' cos b'.
void ExchangeTiltOrder(double& a, double& b)
{
    // With b at 90 degrees cos a' cos b' must vanish, which puts a' at 90 and leaves cos b' = sin
    // a: the pair (20, 90) becomes (90, 70).
    if (std::fabs(std::cos(b)) < kRightAngleCos)
    {
        const double aOld = a;
        a = NAV_HALF_PI;
        b = std::sin(b) > 0.0 ? NAV_HALF_PI - aOld : aOld - NAV_HALF_PI;
        return;
    }
    // For a = 30 and b = 60 degrees a' is atan2(0.5, 0.433) = 49.1, then b' is atan2(0.567, 0.5) =
    // 48.6. The second step needs the new a together with the old b.
    const double aNew = std::atan2(std::sin(a), std::cos(b) * std::cos(a));
    b = std::atan2(std::cos(aNew) * std::sin(b), std::cos(b));
    a = aNew;
}
} // namespace

// The outer angle and the heading move by a half turn, and the middle angle m becomes 180 - m up
// to a full turn. In type 0 the triple (170, 10, 30) degrees becomes (-10, 170, 210).
void AlternativeAngles(double& first, double& second, double& third, int type)
{
    if (MiddleIsFirst(type))
    {
        second += NAV_PI;
        third += NAV_PI;
        first = -(first + NAV_PI);
    }
    else if (MiddleIsSecond(type))
    {
        first += NAV_PI;
        third += NAV_PI;
        second = -(second + NAV_PI);
    }
    WrapRadPi(first);
    WrapRadPi(second);
    WrapRad2Pi(third);
}

// Must keep to the rule in AlternativeAngles: ChooseNearer measures with this value, but
// AlternativeAngles writes the triple.
double AlternativeFirstAngle(double x, int type)
{
    x += NAV_PI;
    if (MiddleIsFirst(type))
        x = -x;
    return WrapRadPi(x);
}

double AlternativeSecondAngle(double x, int type)
{
    x += NAV_PI;
    if (MiddleIsSecond(type))
        x = -x;
    return WrapRadPi(x);
}

// The heading is not the middle angle in any of the four orders, so no type is needed.
double AlternativeThirdAngle(double x)
{
    x += NAV_PI;
    return WrapRad2Pi(x);
}

// Either rule brings the first angle back within a quarter turn: an outer angle of 120 degrees
// becomes -60, a middle angle of 120 becomes 60.
void FoldFirstBeyondQuarter(double& first, double& second, double& third, int type)
{
    if (std::fabs(first) > NAV_HALF_PI)
        AlternativeAngles(first, second, third, type);
}

void FoldSecondBeyondQuarter(double& first, double& second, double& third, int type)
{
    if (std::fabs(second) > NAV_HALF_PI)
        AlternativeAngles(first, second, third, type);
}

void NearestByFirstAngle(double& first, double& second, double& third, double reference, int type)
{
    ChooseNearer(first, second, third, first, AlternativeFirstAngle(first, type), reference, type);
}

void NearestBySecondAngle(double& first, double& second, double& third, double reference, int type)
{
    ChooseNearer(first, second, third, second, AlternativeSecondAngle(second, type), reference, type);
}

void NearestByThirdAngle(double& first, double& second, double& third, double reference, int type)
{
    ChooseNearer(first, second, third, third, AlternativeThirdAngle(third), reference, type);
}

double WrapHalfTurn(double value, bool radians)
{
    return radians ? WrapRadPi(value) : WrapDeg180(value);
}

double WrapAngleByIndex(int index, double value, bool radians)
{
    if (index == 3)
        return radians ? WrapRad2Pi(value) : WrapDeg360(value);
    return WrapHalfTurn(value, radians);
}

void WrapHalfTurn3(double& a, double& b, double& c, bool radians)
{
    a = WrapHalfTurn(a, radians);
    b = WrapHalfTurn(b, radians);
    c = WrapHalfTurn(c, radians);
}

void WrapAttitude(double& first, double& second, double& third, bool radians)
{
    first = WrapAngleByIndex(1, first, radians);
    second = WrapAngleByIndex(2, second, radians);
    third = WrapAngleByIndex(3, third, radians);
}

// A NaN fails both comparisons and gives 0.
int NearUnit(double x)
{
    if (std::fabs(x - 1.0) < 1e-4)
        return 1;
    if (std::fabs(x + 1.0) < 1e-4)
        return -1;
    return 0;
}

int NearRightAngle(double x)
{
    if (std::fabs(x - NAV_HALF_PI) < 1e-4)
        return 1;
    if (std::fabs(x + NAV_HALF_PI) < 1e-4)
        return -1;
    return 0;
}

bool ConvertAngles(double& first, double& second, double& third, const double* refFirst,
                   const double* refSecond, const double* refThird, int fromType, int toType, bool radians)
{
    if (!Vek::navmath::IsAttitudeType(fromType) || !Vek::navmath::IsAttitudeType(toType))
        return false;
    if (fromType == toType)
        return true;
    CRotMat3D matrix;
    // The matrix has to take the incoming heading before third is replaced by the reference below.
    matrix.SetFromAngles(first, second, third, fromType, radians);
    // Here third still holds the incoming heading, which GetAngles keeps if the attitude is at
    // gimbal lock.
    if (refThird == nullptr)
        return matrix.GetAngles(first, second, third, refFirst, refSecond, nullptr, toType, radians);
    // The reference heading is also the heading kept at gimbal lock.
    third = *refThird;
    return matrix.GetAngles(first, second, third, refFirst, refSecond, refThird, toType, radians);
}

bool ConvertAngles(double& first, double& second, double& third, int fromType, int toType, bool radians)
{
    return ConvertAngles(first, second, third, nullptr, nullptr, nullptr, fromType, toType, radians);
}

bool ConvertAngles(double& first, double& second, double& third, double refThird, int fromType, int toType,
                   bool radians)
{
    return ConvertAngles(first, second, third, nullptr, nullptr, &refThird, fromType, toType, radians);
}

void ConvertAnglesSimple(double& first, double& second, double& third, int fromType, int toType, bool radians)
{
    if (fromType == toType)
        return;
    const double k = radians ? 1.0 : NAV_RAD_PER_DEG;
    double r = first * k, p = second * k, h = third * k;
    // The middle angle of the old order is passed first. Type pairs other than these two leave the
    // tilts alone and go straight to the fold.
    if (fromType == 1 && toType == 0)
        ExchangeTiltOrder(r, p);
    else if (fromType == 0 && toType == 1)
        ExchangeTiltOrder(p, r);
    // When this fold switches the triple, the heading moves by a half turn with it.
    FoldFirstBeyondQuarter(r, p, h, toType);
    first = r / k;
    second = p / k;
    third = h / k;
}
