/*
 * Computes how far pitch and roll raise or lower a point at a fixed offset, and applies that to
 * heaves, heights and depths. LeverArmInducedHeight is the core: the heave functions take its
 * difference between two attitudes, and the reference functions add or remove it together with the
 * fixed z offset. The tilt functions are separate and scale a length by the cosines of two angles.
 */
#include "navmath/LeverArm.h"

#include "navmath/NavConstants.h"

#include <cmath>

double LeverArmInducedHeight(const sPoint3D& offset, double pitch, double roll, int convention)
{
    const double p = pitch * NAV_RAD_PER_DEG, r = roll * NAV_RAD_PER_DEG;
    const double x = offset.x, y = offset.y, z = offset.z;
    // Subtracting z leaves only the change from the level attitude. With x = 10, y = z = 0 and a
    // roll of 30 degrees the result is -5.
    if (convention <= 0)
        return (-std::sin(r) * x + std::cos(r) * z) * std::cos(p) + std::sin(p) * y - z;
    if (convention == 1)
        return (std::sin(p) * y + std::cos(p) * z) * std::cos(r) - std::sin(r) * x - z;
    return 0.0;
}

double LeverArmInducedHeightChange(const sPoint3D& offset, double pitch1, double roll1, double pitch2,
                                   double roll2, int convention)
{
    return LeverArmInducedHeight(offset, pitch1, roll1, convention) -
           LeverArmInducedHeight(offset, pitch2, roll2, convention);
}

double LeverArmHeaveAtReference(const sPoint3D& offset, double pitch, double roll, double heave,
                                double meanPitch, double meanRoll, double meanHeave, int convention)
{
    // Only the motion away from the mean attitude is removed, so at the mean attitude the result
    // is heave - meanHeave.
    return heave - LeverArmInducedHeightChange(offset, pitch, roll, meanPitch, meanRoll, convention) -
           meanHeave;
}

double LeverArmHeaveAtOffset(const sPoint3D& offset, double pitch, double roll, double heave, double refPitch,
                             double refRoll, double, int convention)
{
    return LeverArmInducedHeightChange(offset, pitch, roll, refPitch, refRoll, convention) + heave;
}

double LeverArmToReference(const sPoint3D& offset, double value, bool up, double pitch, double roll,
                           int convention)
{
    // The sign lets one formula serve both axes: with offset.z = 5 and no tilt, a height of 100
    // becomes 95 and a depth of 100 becomes 105.
    const double s = up ? 1.0 : -1.0;
    double v = value;
    // A level attitude induces no height, so the trigonometry can be skipped without changing the
    // result.
    if (pitch != 0.0 || roll != 0.0)
        v -= s * LeverArmInducedHeight(offset, pitch, roll, convention);
    return v - s * offset.z;
}

double LeverArmFromReference(const sPoint3D& offset, double value, bool up, double pitch, double roll,
                             int convention)
{
    const double s = up ? 1.0 : -1.0;
    double v = value;
    if (pitch != 0.0 || roll != 0.0)
        v += s * LeverArmInducedHeight(offset, pitch, roll, convention);
    return v + s * offset.z;
}

double TiltHeightChange(double length, double angle1, double angle2)
{
    if (angle1 == 0.0 && angle2 == 0.0)
        return 0.0;
    return length * std::cos(angle2 * NAV_RAD_PER_DEG) * std::cos(angle1 * NAV_RAD_PER_DEG) - length;
}

double TiltHeightChangeDifference(double length, double a1, double a2, double b1, double b2)
{
    return TiltHeightChange(length, a1, a2) - TiltHeightChange(length, b1, b2);
}

double VerticalToSlant(double length, bool positive, double angle1, double angle2)
{
    const double v = positive ? length : -length;
    if (angle1 == 0.0 && angle2 == 0.0)
        return v;
    // The angles must stay clear of 90 degrees, where the cosine nears zero. A length of 10 at 60
    // and 0 degrees gives 20, which SlantToVertical turns back into 10.
    return v / std::cos(angle2 * NAV_RAD_PER_DEG) / std::cos(angle1 * NAV_RAD_PER_DEG);
}

double SlantToVertical(double length, bool positive, double angle1, double angle2)
{
    const double v = positive ? length : -length;
    if (angle1 == 0.0 && angle2 == 0.0)
        return v;
    return v * std::cos(angle2 * NAV_RAD_PER_DEG) * std::cos(angle1 * NAV_RAD_PER_DEG);
}
