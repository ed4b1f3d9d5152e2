// Latitude and longitude texts in degrees and minutes or degrees, minutes and seconds, and their readers.
#pragma once

#include "platform/mfc/CString.h"

#include <string>

// "dd mm.mmm N" with n decimals of minutes (negative n counts as 0); minutes that would print as 60
// carry into the degrees.
CString LatitudeDegMinText(double latitude, int decimals);
// "ddd mm.mmm E".
CString LongitudeDegMinText(double longitude, int decimals);
// The latitude text, two blanks, the longitude text.
CString LatLonDegMinText(double latitude, double longitude, int decimals);

// "dd;mm;ss.sH" with n decimals of seconds (negative n counts as 0); seconds that would print as 60
// carry into the minutes and 60 minutes into the degrees.
std::string FormatLatLong(double degrees, int decimals, bool isLatitude);
CString DmsText(double degrees, int decimals, bool latitude);

// Read "[-]d[.d]", "d m.m" (degrees, blank, minutes) with an optional hemisphere letter after the
// number and ',' as decimal point. A latitude must lie within -90..90; a longitude's magnitude within
// -180..360. A text without a number, minutes of 60 or more and values out of range give false and leave
// the output unchanged.
bool ParseLatitudeText(CString text, double* latitude);
bool ParseLongitudeText(CString text, double* longitude);

// Degrees, minutes and seconds, each the next number in the text, with the sign of the first of the
// letters nNeEsSwW+- in it; a null text gives 0.
double ParseDmsText(const char* text);
double ParseLatLong(const std::string& text);
