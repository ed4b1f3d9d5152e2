// Number texts in the form of the user locale, in the form of the Windows number formatting call.
#pragma once

#include "core/text/Locale.h"

// Writes the number text value ("-", digits, an optional '.' and digits) with the locale's thousands
// separator and grouping, its decimal separator and two decimals, rounded half away from zero. Returns
// the length with the terminator, with size 0 the length needed; 0 for a malformed value, a non-null
// format (custom formats are not offered here), flags other than 0, or a text that does not fit.
int GetNumberFormatA(LCID locale, DWORD flags, const char* value, const void* format, char* buffer, int size);
