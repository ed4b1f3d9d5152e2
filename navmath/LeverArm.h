// Vertical displacement of a lever-arm point under pitch and roll, and its use on heave and heights.
#pragma once

#include "navmath/Point3D.h"

// Angles are degrees. Convention <= 0 selects rotation order A (roll inside pitch), 1 order B
// (pitch inside roll); any other convention gives no induced height.
double LeverArmInducedHeight(const sPoint3D& offset, double pitch, double roll, int convention);
double LeverArmInducedHeightChange(const sPoint3D& offset, double pitch1, double roll1, double pitch2,
                                   double roll2, int convention);
// Heave measured at the motion sensor carried to the offset point relative to the mean attitude,
// freed from the mean heave.
double LeverArmHeaveAtReference(const sPoint3D& offset, double pitch, double roll, double heave,
                                double meanPitch, double meanRoll, double meanHeave, int convention);
double LeverArmHeaveAtOffset(const sPoint3D& offset, double pitch, double roll, double heave, double refPitch,
                             double refRoll, double ignored, int convention);
// Heights (up true) and depths (up false) carried from the offset point to the reference and back.
double LeverArmToReference(const sPoint3D& offset, double value, bool up, double pitch, double roll,
                           int convention);
double LeverArmFromReference(const sPoint3D& offset, double value, bool up, double pitch, double roll,
                             int convention);

// Height change of a length tilted by two angles (degrees); 0 when both are 0.
double TiltHeightChange(double length, double angle1, double angle2);
double TiltHeightChangeDifference(double length, double a1, double a2, double b1, double b2);
double VerticalToSlant(double length, bool positive, double angle1, double angle2);
double SlantToVertical(double length, bool positive, double angle1, double angle2);
