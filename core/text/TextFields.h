// Splitting texts into fields, picking one field or the text between two characters.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"

#include <string>
#include <vector>

// The fields between separators into out (emptied first); empty fields are kept unless skipEmpty.
// An empty or null text gives 0 fields. Returns the number of fields.
int SplitText(const char* text, CStringArray& out, char separator, bool skipEmpty);

// Fields separated by any character of separators into out (emptied first). With trim the text is trimmed
// at both ends and each field at its start, so "a , b" gives "a " and "b". Empty fields only with keepEmpty.
// Without separators the whole text is one field. Returns the number of fields.
int SplitTextAnyOf(const char* text, CStringArray& out, const CString& separators, bool keepEmpty, bool trim);

// Empty text: no fields. Otherwise every text between separators, empty ones and the one after a final
// separator included ("a,b," gives a, b and "").
std::vector<std::string> SplitString(const std::string& text, char separator);
std::vector<std::string> SplitStringAnyOf(const std::string& text, const std::string& separators);

// The field with that 0-based index; empty when the text has fewer fields.
CString NthField(const CString& text, int index, char separator);

// The text between the first open and the first close character of the whole text; empty when open is
// missing or close does not follow it.
CString TextBetween(const CString& text, char open, char close);

void StringArrayToVector(const CStringArray& from, std::vector<std::string>& to);
void VectorToStringArray(const std::vector<std::string>& from, CStringArray& to);
