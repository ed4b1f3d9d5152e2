// The field forms of the message sentences: a field's own text, the field list, and C's atoi and atof.
#pragma once

#include "nmea/FieldWalk.h"
#include "platform/mfc/CString.h"

#include <vector>

namespace Vek::nmea
{
// The text between the delimiters of the field the last step found; only after a step that found one.
CString FieldText(const FieldWalk& walk);
// Fields 1 on of the sentence, empty ones included: each runs to the next comma, the last to the first '*'
// or line feed. A field with no such end is left out.
std::vector<CString> SplitFields(const CString& text);
// The fields of a sentence that passes its checksum test and holds at least fields 1 and 2; false otherwise.
bool SplitCheckedFields(const CNmea0183& sentence, std::vector<CString>& fields);
// What the text starts with as a number, 0 when it starts with none, as C's atoi and atof give.
int AtoI(const char* text);
double AtoF(const char* text);
} // namespace Vek::nmea
