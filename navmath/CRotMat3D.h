// A 3 x 3 matrix of doubles with axis rotations, ECEF-to-local turns and the attitude conventions.
#pragma once

#include "navmath/Point3D.h"

// Angles are degrees unless the flag "radians" is true. Attitude matrices map vessel coordinates
// (x starboard, y forward, z up) to level coordinates (x east, y north, z up); the angle triple is
// always (roll, pitch, heading) and the type selects one of four rotation orders:
//   0  Z(-h) X(p) Y(r)    1  Z(-h) Y(r) X(p)    2  Y(r) X(p) Z(-h)    3  X(p) Y(r) Z(-h)
// with X, Y, Z the vector rotations about x, y, z. Any other type leaves the matrix untouched.
class CRotMat3D
{
public:
    CRotMat3D();
    CRotMat3D(const CRotMat3D&) = default;
    CRotMat3D& operator=(const CRotMat3D&) = default;
    virtual ~CRotMat3D() = default;

    CRotMat3D& SetIdentity();
    CRotMat3D& SetZero();
    CRotMat3D& SetOnes();
    // Exchanges the first two axes and reverses the third (east-north-up <-> north-east-down).
    CRotMat3D& SetEnuNedSwap();
    CRotMat3D& Scale(double factor);
    CRotMat3D& Assign(const CRotMat3D& other);
    CRotMat3D& SetFromArray(const double values[9]);
    CRotMat3D& SetTransposeOf(const CRotMat3D& other);
    CRotMat3D& SetTransposeOfArray(const double values[9]);
    CRotMat3D& Transpose();

    // The operands must be objects other than this one.
    CRotMat3D& Multiply(const CRotMat3D& a, const CRotMat3D& b);
    CRotMat3D& PostMultiply(const CRotMat3D& p);
    CRotMat3D& PreMultiply(const CRotMat3D& p);
    CRotMat3D& PostMultiplyTransposed(const CRotMat3D& p);
    CRotMat3D& PreMultiplyTransposed(const CRotMat3D& p);

    void Apply(sPoint3D& point) const;
    void Apply(double& x, double& y, double& z) const;
    // True when no element differs by more than 1e-12.
    bool Equals(const CRotMat3D& other) const;

    // Frame rotation about axis 1 (x), 2 (y) or 3 (z); a negative axis turns by -theta.
    CRotMat3D& SetAxisRotation(int axis, double theta, bool radians);
    // The vector rotation: the transpose of SetAxisRotation.
    CRotMat3D& SetAxisRotationActive(int axis, double theta, bool radians);
    // Derivatives per radian of the two above.
    CRotMat3D& AxisRotationDerivative(int axis, double theta, bool radians);
    CRotMat3D& AxisRotationActiveDerivative(int axis, double theta, bool radians);
    CRotMat3D& SetEcefToEnu(double latitude, double longitude, bool radians);
    // ECEF to east-north-up, then the horizontal axes turned by the convergence gamma.
    CRotMat3D& SetEcefToLocal(double latitude, double longitude, double convergence, bool radians);

    CRotMat3D& SetFromAngles(double first, double second, double third, int type, bool radians);
    CRotMat3D& SetFromAnglesTransposed(double first, double second, double third, int type, bool radians);
    CRotMat3D& SetFromAnglesByProducts(double first, double second, double third, int type, bool radians);
    CRotMat3D& SetFromAnglesTransposedByProducts(double first, double second, double third, int type,
                                                 bool radians);
    // Partial derivative per radian by selector 1 pitch (about x), 2 roll (about y), 3 heading.
    CRotMat3D& AnglesDerivative(int selector, double first, double second, double third, int type,
                                bool radians);
    CRotMat3D& AnglesTransposedDerivative(int selector, double first, double second, double third, int type,
                                          bool radians);

    void RotateByAngles(sPoint3D& point, double first, double second, double third, int type, bool radians);
    void RotateByAngles(double& x, double& y, double& z, double first, double second, double third, int type,
                        bool radians);
    // Leaves the object holding the transposed attitude matrix.
    void RotateByAnglesInverse(sPoint3D& point, double first, double second, double third, int type,
                               bool radians);
    void RotateByAnglesInverse(double& x, double& y, double& z, double first, double second, double third,
                               int type, bool radians);

    // Recovers the triple whose attitude matrix this is. The third value passed in is the heading
    // kept at gimbal lock; the first reference given (first, second, third) chooses between the two
    // equivalent triples. False, with nothing written, for a type outside 0 to 3.
    bool GetAngles(double& first, double& second, double& third, const double* refFirst,
                   const double* refSecond, const double* refThird, int type, bool radians) const;
    bool GetAngles(double& first, double& second, double& third, int type, bool radians) const;
    bool GetAngles(double& first, double& second, double& third, double refThird, int type,
                   bool radians) const;
    // The same, reading this object as the transposed attitude matrix.
    bool GetAnglesTransposed(double& first, double& second, double& third, const double* refFirst,
                             const double* refSecond, const double* refThird, int type, bool radians) const;
    bool GetAnglesTransposed(double& first, double& second, double& third, int type, bool radians) const;
    bool GetAnglesTransposed(double& first, double& second, double& third, double refThird, int type,
                             bool radians) const;
    // Angle of the z axis from the vertical and the azimuth it leans towards.
    void GetTilt(double& tilt, double& azimuth, bool radians) const;

    double m[3][3];
};
