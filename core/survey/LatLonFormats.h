// The fifteen latitude and longitude text formats: names, edit masks, printf formats, writing and reading.
#pragma once

#include "core/survey/DatumRecordChecks.h"
#include "platform/mfc/CString.h"

#include <vector>

// Format numbers 0..14; a number above 14 has an empty name, mask and format and writes an empty text.
CString AngleFormatName(int format, bool latitude, bool extended);
CString AngleFormatMask(int format, bool latitude, bool extended);
CString AngleFormatPrintf(int format, bool latitude, bool extended);

CString FormatDmsAngleAs(int format, const sDmsAngle& angle, bool latitude, bool extended);
// Latitude when the letter is N or S in either case.
CString FormatDmsAngle(int format, const sDmsAngle& angle, bool extended);
// Never prints 60 seconds or 60 minutes: a value that would round to 60 carries.
CString FormatAngleDegrees(int format, double degrees, bool latitude, bool extended);

// Reads "[-]d[;m[;s]][ ][NSEW]" into signed degrees. Leaves the text trimmed and upper-cased; the degrees
// are 0 after a failure.
bool ParseAngleDegrees(CString& text, double* degrees);
// On failure the record holds zeros with the letter N (latitude) or E.
bool ParseAngleText(CString& text, sDmsAngle* angle, bool latitude);
// "d m s" with any separators; the sign is that of the first of the letters nNeEsSwW+- in the text.
// Missing numbers read as 0, a null text as 0.
double ParseDegreesText(const char* text);
double ParseRadiansText(const char* text);

struct AngleFormatItem
{
    CString name;
    int format;
};

// The longitude names a format choice offers at a level: 0 gives formats 0, 1 and 2, 1 and more give
// 5, 0, 6, 1, 7 and 2, and from level 2 on the names are those of the extended precision. The list is
// emptied first; a null list is left alone.
void FillAngleFormatCombo(std::vector<AngleFormatItem>* list, int level);
