/*
 * Writes and reads angles as text, driven by one table whose row index is the public format
 * number. Writing degrees looks up the row, splits the value with that row's carry limit, and
 * prints the record with the arguments its layout calls for; records can also be printed directly,
 * without a carry. Reading has two separate paths: a strict one that rejects malformed fields and
 * can fill a record, and a lenient one that picks up to three numbers out of free text. The format
 * choice list takes its names from the same table.
 */
#include "core/survey/LatLonFormats.h"

#include "core/encoding/codepage_conversion.h"
#include "core/survey/DmsAngles.h"
#include "core/text/FormatString.h"
#include "platform/unit/AngleFactors.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// The three strings describe one layout and must agree in digits and separators. The printf string
// must also match, in number and type, the arguments that FormatDmsAngleAs passes for the row's
// layout.
struct Variant
{
    const char* name;
    const char* mask;
    const char* printf;
};

// What a format prints: the arguments it takes and the field whose rounding may reach 60.
enum class Layout
{
    // Degrees and minutes are passed as integers, seconds as a double and the letter as a char.
    // The DecMin layouts pass one double in place of minutes and seconds, and the two signed
    // layouts pass a single double.
    DegMinSecLetter,
    DegDecMinLetter,
    DegMinSec,
    DegDecMin,
    SignedDegrees,
    SignedRadians,
};

// Index 0 or 1 of each array is chosen by the extended flag, so a variant and its limit must stay
// at the same index. Where both entries are equal, the flag has no effect.
struct Format
{
    Variant latitude[2]; // standard, extended
    Variant longitude[2];
    Layout layout;
    // Float seconds from these on carry into the minutes: half a unit of the last printed decimal below 60
    // seconds, as a float, which no float seconds below it print as 60.
    double limit[2];
};

// The signed layouts join all fields into one number, so no field can show 60 and no carry is
// wanted. The value still fits a float, to which it is cast before use.
constexpr double NoCarry = 1e30;

// Rows are addressed by position, here and in the format choice lists, so inserting or reordering
// one renumbers the formats. Limits are in seconds even for decimal minutes: five decimals of a
// minute have half a unit of 0.000005 minutes, or 0.0003 seconds, hence 59.9997. Three decimals of
// a second give 60 - 0.0005 = 59.9995. A limit such as 59.99999995 becomes 60.0f as a float, so
// there only seconds that already rounded to 60 carry.
const Format Formats[] = {
    {{{"dd;mm;ss.sss H", "##;##;##.### N", "%2d;%02.2d;%06.3lf %1c"},
      {"dd;mm;ss.sssss H", "##;##;##.##### N", "%2d;%02.2d;%08.5lf %1c"}},
     {{"ddd;mm;ss.sss H", "###;##;##.### E", "%3d;%02.2d;%06.3lf %1c"},
      {"ddd;mm;ss.sssss H", "###;##;##.##### E", "%3d;%02.2d;%08.5lf %1c"}},
     Layout::DegMinSecLetter,
     {59.9995, 59.999995}},
    {{{"dd;mm.mmmmm H", "##;##.##### N", "%2d;%08.5lf %1c"},
      {"dd;mm.mmmmmmm H", "##;##.####### N", "%2d;%010.7lf %1c"}},
     {{"ddd;mm.mmmmm H", "###;##.##### E", "%3d;%08.5lf %1c"},
      {"ddd;mm.mmmmmmm H", "###;##.####### E", "%3d;%010.7lf %1c"}},
     Layout::DegDecMinLetter,
     {59.9997, 59.999997}},
    {{{"+dd.ddddddd", "###.#######", "%11.7lf"}, {"+dd.ddddddddd", "###.#########", "%13.9lf"}},
     {{"+ddd.ddddddd", "####.#######", "%12.7lf"}, {"+ddd.ddddddddd", "####.#########", "%14.9lf"}},
     Layout::SignedDegrees,
     {NoCarry, NoCarry}},
    {{{"dddmmss.sssH", "#######.###N", "%3.3d%2.2d%06.3lf%1c"},
      {"dddmmss.sssH", "#######.###N", "%3.3d%2.2d%06.3lf%1c"}},
     {{"dddmmss.sssH", "#######.###E", "%3.3d%2.2d%06.3lf%1c"},
      {"dddmmss.sssH", "#######.###E", "%3.3d%2.2d%06.3lf%1c"}},
     Layout::DegMinSecLetter,
     {59.9995, 59.9995}},
    {{{"dd;mm;ss.s H", "##;##;##.# N", "%2d;%2.2d;%04.1lf %1c"},
      {"dd;mm;ss.s H", "##;##;##.# N", "%2d;%2.2d;%04.1lf %1c"}},
     {{"ddd;mm;ss.s H", "###;##;##.# E", "%3d;%2.2d;%04.1lf %1c"},
      {"ddd;mm;ss.s H", "###;##;##.# E", "%3d;%2.2d;%04.1lf %1c"}},
     Layout::DegMinSecLetter,
     {59.95, 59.95}},
    {{{"dd;mm;ss.sssss H", "##;##;##.##### N", "%2d;%02.2d;%08.5lf %1c"},
      {"dd;mm;ss.sssssss H", "##;##;##.####### N", "%2d;%02.2d;%010.7lf %1c"}},
     {{"ddd;mm;ss.sssss H", "###;##;##.##### E", "%3d;%02.2d;%08.5lf %1c"},
      {"ddd;mm;ss.sssssss H", "###;##;##.####### E", "%3d;%02.2d;%010.7lf %1c"}},
     Layout::DegMinSecLetter,
     {59.999995, 59.99999995}},
    {{{"dd;mm.mmmmmmm H", "##;##.####### N", "%2d;%010.7lf %1c"},
      {"dd;mm.mmmmmmmmm H", "##;##.######### N", "%2d;%012.9lf %1c"}},
     {{"ddd;mm.mmmmmmm H", "###;##.####### E", "%3d;%010.7lf %1c"},
      {"ddd;mm.mmmmmmmmm H", "###;##.######### E", "%3d;%012.9lf %1c"}},
     Layout::DegDecMinLetter,
     {59.999997, 59.99999997}},
    {{{"+dd.ddddddddd", "###.#########", "%13.9lf"}, {"+dd.ddddddddddd", "###.###########", "%15.11lf"}},
     {{"+ddd.ddddddddd", "####.#########", "%14.9lf"}, {"+ddd.ddddddddddd", "####.###########", "%16.11lf"}},
     Layout::SignedDegrees,
     {NoCarry, NoCarry}},
    {{{"+dd;mm;ss.sss", "###;##;##.###", "%+3d;%02.2d;%06.3lf"},
      {"+dd;mm;ss.sssss", "###;##;##.#####", "%+3d;%02.2d;%08.5lf"}},
     {{"+ddd;mm;ss.sss", "####;##;##.###", "%+4d;%02.2d;%06.3lf"},
      {"+ddd;mm;ss.sssss", "####;##;##.#####", "%+4d;%02.2d;%08.5lf"}},
     Layout::DegMinSec,
     {59.9995, 59.999995}},
    {{{"+dd;mm.mmmmm", "###;##.#####", "%+3d;%08.5lf"},
      {"+dd;mm.mmmmmmm", "###;##.#######", "%+3d;%010.7lf"}},
     {{"+ddd;mm.mmmmm", "####;##.#####", "%+4d;%08.5lf"},
      {"+ddd;mm.mmmmmmm", "####;##.#######", "%+4d;%010.7lf"}},
     Layout::DegDecMin,
     {59.9997, 59.999997}},
    {{{"dd;mm;ss.sssH", "##;##;##.###N", "%02d;%02.2d;%06.3lf%1c"},
      {"dd;mm;ss.sssssH", "##;##;##.#####N", "%02d;%02.2d;%08.5lf%1c"}},
     {{"ddd;mm;ss.sssH", "###;##;##.###E", "%03d;%02.2d;%06.3lf%1c"},
      {"ddd;mm;ss.sssssH", "###;##;##.#####E", "%03d;%02.2d;%08.5lf%1c"}},
     Layout::DegMinSecLetter,
     {59.9995, 59.999995}},
    {{{"+dd;mm;ss.sssss", "###;##;##.#####", "%+3d;%02.2d;%08.5lf"},
      {"+dd;mm;ss.sssssss", "###;##;##.#######", "%+3d;%02.2d;%010.7lf"}},
     {{"+ddd;mm;ss.sssss", "####;##;##.#####", "%+4d;%02.2d;%08.5lf"},
      {"+ddd;mm;ss.sssssss", "####;##;##.#######", "%+4d;%02.2d;%010.7lf"}},
     Layout::DegMinSec,
     {59.999995, 59.99999995}},
    {{{"ddmm.mmmmmm,H", "####.######,N", "%2d%09.6lf,%1c"},
      {"ddmm.mmmmmm,H", "####.######,N", "%2d%09.6lf,%1c"}},
     {{"dddmm.mmmmmm,H", "#####.######,E", "%3d%09.6lf,%1c"},
      {"dddmm.mmmmmm,H", "#####.######,E", "%3d%09.6lf,%1c"}},
     Layout::DegDecMinLetter,
     {59.99997, 59.99997}},
    {{{"dd mm.mmmmH", "## ##.####N", "%2d %07.4lf%1c"}, {"dd mm.mmmmH", "## ##.####N", "%2d %07.4lf%1c"}},
     {{"ddd mm.mmmmH", "### ##.####E", "%3d %07.4lf%1c"}, {"ddd mm.mmmmH", "### ##.####E", "%3d %07.4lf%1c"}},
     Layout::DegDecMinLetter,
     {59.997, 59.997}},
    {{{"+r.rrrrrrrrrr", "##.##########", "%13.10lf"}, {"+r.rrrrrrrrrrrr", "##.############", "%15.12lf"}},
     {{"+r.rrrrrrrrrr", "##.##########", "%13.10lf"}, {"+r.rrrrrrrrrrrr", "##.############", "%15.12lf"}},
     Layout::SignedRadians,
     {NoCarry, NoCarry}},
};

constexpr int FormatCount = static_cast<int>(sizeof(Formats) / sizeof(Formats[0]));

// Every lookup goes through this bounds test, which also turns away negative numbers.
const Format* FindFormat(int format)
{
    return format >= 0 && format < FormatCount ? &Formats[format] : nullptr;
}

const Variant* FindVariant(int format, bool latitude, bool extended)
{
    const Format* f = FindFormat(format);
    if (f == nullptr)
        return nullptr;
    return latitude ? &f->latitude[extended ? 1 : 0] : &f->longitude[extended ? 1 : 0];
}

// Only the letter is folded, so a and b must be given in upper case. The cast matters because
// toupper is undefined for negative char values.
bool IsUpperLetter(char letter, char a, char b)
{
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    return upper == a || upper == b;
}

double DecimalMinutes(const sDmsAngle& angle)
{
    // 30 minutes and 45 seconds give 30.75.
    return angle.minutes + angle.seconds / 60.0;
}

std::string TrimmedField(std::string field)
{
    // The conversion in ReadField does not skip blanks, so without this "12; 30" and the blank
    // left before a removed hemisphere letter would fail.
    boost::algorithm::trim(field);
    return field;
}

// A field of the angle text: a non-negative finite number of the given type, nothing else.
template <typename T> bool ReadField(const std::string& field, T& value)
{
    // The whole field must convert: an empty field or "12x" fails, and so does "12.5" when T is
    // int.
    if (!boost::conversion::try_lexical_convert(TrimmedField(field), value))
        return false;
    // The conversion accepts the words for infinity and NaN, which are refused here. Refusing
    // negatives leaves the leading minus and the hemisphere letter as the only signs, so "12;-30"
    // fails.
    return std::isfinite(static_cast<double>(value)) && value >= 0;
}
} // namespace

CString AngleFormatName(int format, bool latitude, bool extended)
{
    const Variant* v = FindVariant(format, latitude, extended);
    return v ? CString(v->name) : CString();
}

CString AngleFormatMask(int format, bool latitude, bool extended)
{
    const Variant* v = FindVariant(format, latitude, extended);
    return v ? CString(v->mask) : CString();
}

CString AngleFormatPrintf(int format, bool latitude, bool extended)
{
    const Variant* v = FindVariant(format, latitude, extended);
    return v ? CString(v->printf) : CString();
}

// The latitude flag only selects the variant; the printed letter is the record's own. Nothing is
// carried here, so seconds of 59.9999 print as 60.000 with three decimals unless the record was
// carried beforehand.
CString FormatDmsAngleAs(int format, const sDmsAngle& angle, bool latitude, bool extended)
{
    const Format* f = FindFormat(format);
    if (f == nullptr)
        return CString();
    // Cannot be null, since the format number was found just above.
    const char* printf = FindVariant(format, latitude, extended)->printf;
    const double seconds = angle.seconds;
    const char letter = angle.hemisphere;
    std::string text;
    switch (f->layout)
    {
    case Layout::DegMinSecLetter:
        text = FormatString(printf, angle.degrees, angle.minutes, seconds, letter);
        break;
    case Layout::DegDecMinLetter:
        text = FormatString(printf, angle.degrees, DecimalMinutes(angle), letter);
        break;
    case Layout::DegMinSec:
        text = FormatString(printf, angle.degrees, angle.minutes, seconds);
        break;
    case Layout::DegDecMin:
        text = FormatString(printf, angle.degrees, DecimalMinutes(angle));
        break;
    case Layout::SignedDegrees:
        // The letter has already set the sign of this value, so it needs no later correction.
        text = FormatString(printf, DmsAngleToDegrees(angle));
        break;
    case Layout::SignedRadians:
        text = FormatString(printf, DmsAngleToRadians(angle));
        break;
    }
    // The degree field holds a magnitude, so its printf flag writes '+' even for south and west.
    // Swapping the character afterwards also keeps the sign at zero degrees: 0 degrees 30 minutes
    // S prints as -0;30;00.000 in format 8.
    if ((f->layout == Layout::DegMinSec || f->layout == Layout::DegDecMin) && IsUpperLetter(letter, 'S', 'W'))
        std::replace(text.begin(), text.end(), '+', '-');
    return CString(std::move(text));
}

CString FormatDmsAngle(int format, const sDmsAngle& angle, bool extended)
{
    return FormatDmsAngleAs(format, angle, IsUpperLetter(angle.hemisphere, 'N', 'S'), extended);
}

CString FormatAngleDegrees(int format, double degrees, bool latitude, bool extended)
{
    const Format* f = FindFormat(format);
    // Without this test a NaN or a huge value would split into zeros and print as a believable
    // angle of 0.
    if (f == nullptr || !Vek::core::CanSplitDegrees(degrees))
        return CString();
    sDmsAngle angle;
    // The limit must come from the same precision as the printed variant. In format 4, 12.99999
    // splits into 12, 59 and about 59.964, which passes 59.95 and prints as 13;00;00.0 instead of
    // 12;59;60.0.
    DegreesToDmsAngle(degrees, latitude, &angle, static_cast<float>(f->limit[extended ? 1 : 0]));
    return FormatDmsAngleAs(format, angle, latitude, extended);
}

bool ParseAngleDegrees(CString& text, double* degrees)
{
    *degrees = 0.0;
    text.Trim();
    // Lets the hemisphere test below look for capitals only. The caller's text stays changed even
    // when reading fails.
    text.MakeUpper();
    std::string rest = Vek::cp1252_to_utf8(text.str());
    if (rest.empty())
        return false;
    bool negative = false;
    if (rest.front() == '-')
    {
        rest.erase(0, 1);
        negative = true;
    }
    // The minus sign and the letter combine, so "-10S" reads as +10. A text of only "-" is empty
    // by now and fails later as an empty field.
    if (!rest.empty() && std::strchr("NSEW", rest.back()) != nullptr)
    {
        if (rest.back() == 'S' || rest.back() == 'W')
            negative = !negative;
        rest.pop_back();
    }
    std::vector<std::string> fields;
    // Adjacent separators are not merged: "12;;5" has three fields and fails on the empty one.
    boost::algorithm::split(fields, rest, boost::algorithm::is_any_of(";"));
    double value = 0.0;
    int wholeDegrees = 0, minutes = 0;
    double seconds = 0.0, decimal = 0.0;
    // Only the last field may have decimals. Minutes and seconds have no upper bound, so "12;75"
    // reads as 13.25, and "12;30.75" as 12.5125.
    switch (fields.size())
    {
    case 1:
        if (!ReadField(fields[0], decimal))
            return false;
        value = decimal;
        break;
    case 2:
        if (!ReadField(fields[0], wholeDegrees) || !ReadField(fields[1], decimal))
            return false;
        value = decimal / 60.0 + wholeDegrees;
        break;
    case 3:
        if (!ReadField(fields[0], wholeDegrees) || !ReadField(fields[1], minutes) ||
            !ReadField(fields[2], seconds))
            return false;
        value = minutes / 60.0 + wholeDegrees + seconds / 3600.0;
        break;
    default:
        return false;
    }
    *degrees = negative ? -value : value;
    return true;
}

bool ParseAngleText(CString& text, sDmsAngle* angle, bool latitude)
{
    // Filled before reading, so a failure leaves a defined record.
    std::memset(angle, 0, sizeof(*angle));
    angle->hemisphere = latitude ? 'N' : 'E';
    double degrees = 0.0;
    if (!ParseAngleDegrees(text, &degrees))
        return false;
    // The limit is the last float below 60, so round-off that turns a whole minute into 59.9999999
    // seconds is carried back. The stored letter follows the sign and the latitude flag, not the
    // letter typed: "10W" read as a latitude gives S.
    DegreesToDmsAngle(degrees, latitude, angle, 59.999996f);
    return true;
}

double ParseDegreesText(const char* text)
{
    if (text == nullptr)
        return 0.0;
    // The first sign character anywhere in the text decides, before or after the numbers: "S 12 30
    // 45" and "12 30 45 S" both give -12.5125.
    const char* sign = std::strpbrk(text, "nNeEsSwW+-");
    const bool negative = sign != nullptr && std::strchr("-SWsw", *sign) != nullptr;
    double parts[3] = {0.0, 0.0, 0.0};
    const char* p = text;
    for (double& part : parts)
    {
        // Starting at a digit steps over separators and signs alike, so each part is a magnitude
        // and the sign is applied once at the end. When the digits run out, the remaining parts
        // stay 0.
        const char* digit = std::strpbrk(p, "0123456789");
        if (digit == nullptr)
            break;
        char* end = nullptr;
        part = std::strtod(digit, &end);
        p = end;
    }
    const double value = (parts[2] / 60.0 + parts[1]) / 60.0 + parts[0];
    return negative ? -value : value;
}

double ParseRadiansText(const char* text)
{
    return ParseDegreesText(text) * Vek::platform::kRadiansPerDegree;
}

void FillAngleFormatCombo(std::vector<AngleFormatItem>* list, int level)
{
    if (list == nullptr)
        return;
    static const std::vector<int> Basic = {0, 1, 2};
    // Each finer format stands directly before its coarser counterpart: 5 before 0, 6 before 1 and
    // 7 before 2.
    static const std::vector<int> Full = {5, 0, 6, 1, 7, 2};
    list->clear();
    // List position and format number differ, so each item stores its number for the later lookup.
    for (int format : level <= 0 ? Basic : Full)
        list->push_back({AngleFormatName(format, false, level >= 2), format});
}
