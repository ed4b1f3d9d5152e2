/*
 * Helpers that cut a sentence into strings and turn text into numbers, with empty or zero results
 * in place of errors.
 */
#include "nmea/SentenceFields.h"

#include "nmea/FieldScan.h"

namespace Vek::nmea
{
CString FieldText(const FieldWalk& walk)
{
    return walk.Length() > 0 ? CString(walk.Field(), walk.Length()) : CString();
}

// Returns what follows each comma; the address before the first is left out. "$AA,1,,2*00" gives
// "1", "" and "2".
std::vector<CString> SplitFields(const CString& text)
{
    std::vector<CString> fields;
    const int length = text.GetLength();
    int pos = 0;
    for (;;)
    {
        const int comma = text.Find(',', pos);
        // A comma that ends the text starts no field.
        if (comma < 0 || comma == length - 1)
            break;
        int end = text.Find(',', comma + 1);
        if (end < 0)
        {
            const int star = text.Find('*');
            const int feed = text.Find('\n');
            // The last field ends at the first '*' or line feed, whichever comes earlier.
            end = star >= 0 && (feed < 0 || star < feed) ? star : feed;
        }
        // A '*' or line feed before the comma ends no field after it.
        if (end <= comma)
            break;
        fields.push_back(text.Mid(comma + 1, end - comma - 1));
        // The closing comma also opens the next field, so the search resumes on it.
        pos = end;
    }
    return fields;
}

bool SplitCheckedFields(const CNmea0183& sentence, std::vector<CString>& fields)
{
    fields.clear();
    if (!sentence.IsChecksumValid())
        return false;
    fields = SplitFields(sentence.GetText());
    // With a single field the result is false, though fields holds it.
    return fields.size() >= 2;
}

// Unreadable text and a real zero both give 0.
int AtoI(const char* text)
{
    int value = 0;
    return Scan(text, "%d", {&value}) == 1 ? value : 0;
}

double AtoF(const char* text)
{
    double value = 0.0;
    return Scan(text, "%lf", {&value}) == 1 ? value : 0.0;
}
} // namespace Vek::nmea
