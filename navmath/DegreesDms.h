// Conversion between decimal degrees and degrees, minutes and seconds with a hemisphere letter.
#pragma once

// Splits |value| into whole degrees, whole minutes and seconds; the hemisphere is N/E for
// value >= 0 and S/W otherwise (NaN included).
void DegreesToDms(double value, bool latitude, int& degrees, int& minutes, double& seconds, char& hemisphere);
// Whole degrees and decimal minutes; returns the hemisphere letter as well.
char DegreesToDm(double value, bool latitude, int& degrees, double& minutes, char& hemisphere);
// Degrees from their parts, negative for the hemisphere letters s, S, w and W.
double DmsToSignedDegrees(int degrees, int minutes, double seconds, char hemisphere);
