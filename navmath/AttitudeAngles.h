// Choosing, folding and converting (roll, pitch, heading) triples between the rotation orders.
#pragma once

// The types are the four rotation orders of CRotMat3D::SetFromAngles; the first angle of types 1
// and 3 and the second of types 0 and 2 is the middle angle, which lies in [-90, 90] degrees.

// Replaces a triple (radians) by the other triple with the same matrix, folded into
// (-pi, pi], (-pi, pi], [0, 2pi). A type above 3 only folds.
void AlternativeAngles(double& first, double& second, double& third, int type);
double AlternativeFirstAngle(double x, int type);
double AlternativeSecondAngle(double x, int type);
double AlternativeThirdAngle(double x);
// AlternativeAngles when |first| (or |second|) exceeds pi/2.
void FoldFirstBeyondQuarter(double& first, double& second, double& third, int type);
void FoldSecondBeyondQuarter(double& first, double& second, double& third, int type);
// Switches to the alternative triple when it lies more than 0.1 radian nearer the reference in
// the named angle.
void NearestByFirstAngle(double& first, double& second, double& third, double reference, int type);
void NearestBySecondAngle(double& first, double& second, double& third, double reference, int type);
void NearestByThirdAngle(double& first, double& second, double& third, double reference, int type);

double WrapHalfTurn(double value, bool radians);
// Index 3 wraps into the full turn, any other index into the half turn.
double WrapAngleByIndex(int index, double value, bool radians);
void WrapHalfTurn3(double& a, double& b, double& c, bool radians);
void WrapAttitude(double& first, double& second, double& third, bool radians);
// +1 near 1, -1 near -1, else 0 (tolerance 1e-4).
int NearUnit(double x);
// +1 near pi/2, -1 near -pi/2, else 0 (tolerance 1e-4).
int NearRightAngle(double x);

// Re-expresses a triple given in one rotation order in another; equal types change nothing.
// False, with nothing changed, when a type lies outside 0 to 3.
bool ConvertAngles(double& first, double& second, double& third, const double* refFirst,
                   const double* refSecond, const double* refThird, int fromType, int toType, bool radians);
bool ConvertAngles(double& first, double& second, double& third, int fromType, int toType, bool radians);
bool ConvertAngles(double& first, double& second, double& third, double refThird, int fromType, int toType,
                   bool radians);
// Converts roll and pitch between types 0 and 1 keeping the heading and the level-frame vertical
// seen from the vessel.
void ConvertAnglesSimple(double& first, double& second, double& third, int fromType, int toType,
                         bool radians);
