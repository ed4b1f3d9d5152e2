// Texts of distances, bearings, stationing and plain numbers, and the tests and readers of number texts.
#pragma once

#include "platform/mfc/CString.h"

// Decimals for a value: 1 for 0, else more the smaller the magnitude (6 below 1e-5, 0 from 1 on).
int AutoDecimals(double value);
// The first character of the user locale's decimal separator; '.' when it cannot be had.
char DecimalSeparator();

// Distance in nautical miles. Unit 0 "NM", 1 "m", 2 "km", 3 metres below 0.54 NM and nautical miles
// from there; another unit gives an empty text. Decimals -1 are chosen from the nautical miles.
CString DistanceText(double nauticalMiles, int decimals, int unit);
CString NumberWithUnitText(double value, int decimals, const char* unit);
// Degrees brought into [0, 360) followed by the system language's degree text; a bearing that would
// print as 360 prints as 0.
CString BearingText(double degrees, int decimals);
// The degrees rounded to the decimals and brought into [0, 360): a value that rounds to 360 (359.96 with
// one decimal, -0.04) is 0, so that a text or a sentence never says 360.
double BearingForText(double degrees, int decimals);
// Station "12+34.5" for 1.2345 (thousands): whole hundreds, the sign, the rest with n decimals; a rest
// that would print as 100 carries into the hundreds.
CString StationText(double value, int decimals);

// Only "-+0123456789" and the C locale's decimal point, after trimming; at most one decimal point, a
// sign only as the first character.
bool IsNumberText(const char* text);
// Only "-+0123456789" after trimming, wherever the signs stand.
bool IsIntegerText(const char* text);
// The first number in the text ("abc-12.5xyz" gives -12.5); false without one.
bool ExtractNumber(const CString& text, double* out);
// Hexadecimal digits without validation; the AsIs form does not upper-case first.
int HexTextToInt(const CString& text);
int HexTextToIntAsIs(const CString& text);

// Removes trailing zeros behind the user locale's decimal separator (or '.'), and the separator when
// only zeros followed it, keeping at least minimumDecimals decimals.
void TrimTrailingZeros(CString& text, int minimumDecimals);
CString DoubleText(double value, int minimumDecimals);
CString FloatText(float value, int minimumDecimals);
// A number text with a '.' rewritten with *decimals decimals, through a 32-bit float.
void RoundDecimalText(CString& text, int* decimals);
