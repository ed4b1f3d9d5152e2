/*
 * Checks how angles in degrees are printed in the numbered formats 0 to 14 and read back from
 * text. Tables of examples fix the exact layouts and the accepted input. A parameterised test then
 * prints a dense grid of angles in each format, reads the texts back through ReadBack and compares
 * the error with the half unit that HalfUnitDegrees derives from the format's name. That grid also
 * makes sure that rounding carries into the next field instead of printing 60 minutes or seconds.
 */
#include "core/survey/LatLonFormats.h"
#include "core/survey/DmsAngles.h"
#include "platform/unit/AngleFactors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace
{
TEST(LatLonFormats, FormatsTheExamples)
{
    // Latitudes pad the degrees to two places and longitudes to three. At -0.5 the minus must
    // survive although the degrees are zero. In the carry row 10.9999999 has 59.99964 seconds,
    // which would round to 60.000, so the text moves on to 11;00;00.000. Numbers outside 0 to 14
    // give empty text.
    struct Row
    {
        const char* label;
        int format;
        double degrees;
        bool latitude;
        bool extended;
        const char* want;
    } rows[] = {
        {"degrees, minutes, seconds", 0, 52.5, true, false, "52;30;00.000 N"},
        {"west longitude", 0, -4.25, false, false, "  4;15;00.000 W"},
        {"extended seconds", 0, 52.5, true, true, "52;30;00.00000 N"},
        {"signed dms south", 8, -52.5, true, false, "-52;30;00.000"},
        {"signed dms south at zero degrees", 8, -0.5, true, false, " -0;30;00.000"},
        {"signed decimal minutes west", 9, -4.25, false, false, "  -4;15.00000"},
        {"signed degrees", 2, -52.5, true, false, "-52.5000000"},
        {"packed minutes", 12, 52.5, true, false, "5230.000000,N"},
        {"packed minutes extended", 12, 52.5, true, true, "5230.000000,N"},
        {"blank separated minutes", 13, 52.5, true, false, "52 30.0000N"},
        {"packed seconds", 3, 52.5, true, false, "0523000.000N"},
        {"tenths of seconds", 4, 52.5, false, false, " 52;30;00.0 E"},
        {"zero-padded degrees", 10, 5.5, true, false, "05;30;00.000N"},
        {"seconds carry into a degree", 0, 10.9999999, true, false, "11;00;00.000 N"},
        {"radians", 14, 52.5, true, false, " 0.9162978573"},
        {"radians keep the seconds", 14, 52.5 + 15.0 / 3600.0, false, false, " 0.9163705793"},
        {"unknown format", 15, 52.5, true, false, ""},
        {"negative format", -1, 52.5, true, false, ""},
    };
    for (const auto& r : rows)
        EXPECT_EQ(FormatAngleDegrees(r.format, r.degrees, r.latitude, r.extended), r.want) << r.label;
}

TEST(LatLonFormats, AnglesThatCannotBeSplitHaveNoText)
{
    // Beside the values that are not finite, 1e10 is beyond a 32-bit int, so its whole degrees
    // would not fit one.
    for (const double degrees : {std::nan(""), 1e10, -1e10, HUGE_VAL})
        for (const int format : {0, 2, 8, 12, 13, 14})
        {
            SCOPED_TRACE(std::to_string(degrees) + " in format " + std::to_string(format));
            EXPECT_EQ(FormatAngleDegrees(format, degrees, true, false), "");
            EXPECT_EQ(FormatAngleDegrees(format, degrees, false, true), "");
        }
}

TEST(LatLonFormats, TableEntriesAndUnknownNumbers)
{
    EXPECT_EQ(AngleFormatName(6, true, true), "dd;mm.mmmmmmmmm H");
    EXPECT_EQ(AngleFormatMask(11, false, true), "####;##;##.#######");
    EXPECT_EQ(AngleFormatPrintf(3, false, false), "%3.3d%2.2d%06.3lf%1c");
    EXPECT_EQ(AngleFormatPrintf(14, false, true), "%15.12lf");
    EXPECT_EQ(AngleFormatName(15, true, false), "");
    EXPECT_EQ(AngleFormatMask(99, false, false), "");
    EXPECT_EQ(AngleFormatPrintf(-3, false, false), "");
}

TEST(LatLonFormats, RecordFormatsFollowTheLetter)
{
    // The lower-case letter is printed as it stands where the format shows a letter, and still
    // counts as south where the format shows a sign.
    const sDmsAngle south{12, 5, 30.25f, 's', {}};
    EXPECT_EQ(FormatDmsAngle(0, south, false), "12;05;30.250 s");
    EXPECT_EQ(FormatDmsAngle(11, south, false), "-12;05;30.25000");
    const sDmsAngle west{112, 5, 30.25f, 'W', {}};
    // 112 + 5 / 60 + 30.25 / 3600 gives the 112.0917361 expected below.
    EXPECT_EQ(FormatDmsAngle(0, west, false), "112;05;30.250 W");
    EXPECT_EQ(FormatDmsAngle(2, west, false), "-112.0917361");
}

// How one printed text reads back: the format's own reader where the system has one, and a reading of
// the packed layouts by their field widths.
struct Reading
{
    double degrees = 0.0;
    std::vector<double> subFields; // printed minutes and seconds, which must stay below 60
};

// Returns false when the system's reader refuses the text. Formats 3 and 12 are split by
// arithmetic, since their fields have no separators; the other cases use a number conversion or
// the system's readers.
bool ReadBack(int format, const CString& printed, Reading& out)
{
    std::string text = printed.str();
    const char last = text.empty() ? '\0' : text.back();
    // Used by the packed formats, whose number carries no sign. In the other cases the sign comes
    // from the number or from the reader.
    const double sign = (last == 'S' || last == 'W') ? -1.0 : 1.0;
    switch (format)
    {
    case 3:
    {
        const double n = std::strtod(text.c_str(), nullptr);
        // Degrees, minutes and seconds are packed as dddmmss: 523000 gives d = 52, then m = 3000 /
        // 100 = 30 and s = 0.
        const double d = std::floor(n / 10000.0), m = std::floor((n - d * 10000.0) / 100.0);
        const double s = n - d * 10000.0 - m * 100.0;
        out.subFields = {m, s};
        out.degrees = sign * (d + m / 60.0 + s / 3600.0);
        return true;
    }
    case 12:
    {
        const double n = std::strtod(text.c_str(), nullptr);
        // Here the layout is dddmm: 5230 gives d = 52 and m = 30.
        const double d = std::floor(n / 100.0), m = n - d * 100.0;
        out.subFields = {m};
        out.degrees = sign * (d + m / 60.0);
        return true;
    }
    case 13:
        // The minutes follow the first blank after the degrees. Leading blanks are skipped first,
        // because padded degrees would otherwise be mistaken for the separator.
        out.subFields = {std::strtod(text.c_str() + text.find(' ', text.find_first_not_of(' ')), nullptr)};
        out.degrees = ParseDegreesText(text.c_str());
        return true;
    case 14:
        // The radians have their own sign and no subfields.
        out.degrees = std::strtod(text.c_str(), nullptr) / Vek::platform::kRadiansPerDegree;
        return true;
    default:
    {
        // Collects the number after each semicolon. A format in plain degrees has none and leaves
        // the list empty.
        for (size_t semi = text.find(';'); semi != std::string::npos; semi = text.find(';', semi + 1))
            out.subFields.push_back(std::strtod(text.c_str() + semi + 1, nullptr));
        // The parser trims and upper-cases its argument, so it gets a copy and the printed text
        // stays unchanged.
        CString copy = printed;
        return ParseAngleDegrees(copy, &out.degrees);
    }
    }
}

// Half a unit of the last printed decimal, in degrees, from the format's name: "ss.sss" prints seconds
// to three decimals, "mm.mmmmm" minutes to five, "dd.ddddddd" degrees, "r.rrrrrrrrrr" radians.
double HalfUnitDegrees(const CString& name)
{
    const std::string n = name.str();
    const size_t dot = n.find('.');
    const char unit = n[dot - 1];
    // Counts how often the unit letter repeats after the dot, up to another character or the end
    // of the name. In "dd;mm;ss.sss H" the dot is at 8 and the run ends at 12, so 12 - 8 - 1 = 3
    // decimals. The half unit is then 0.0005 seconds, or about 1.39e-7 degrees. The name must
    // contain a dot with the unit before it.
    const int decimals = static_cast<int>(n.find_first_not_of(unit, dot + 1) == std::string::npos
                                              ? n.size() - dot - 1
                                              : n.find_first_not_of(unit, dot + 1) - dot - 1);
    const double half = 0.5 * std::pow(10.0, -decimals);
    switch (unit)
    {
    case 's':
        return half / 3600.0;
    case 'm':
        return half / 60.0;
    case 'r':
        return half / Vek::platform::kRadiansPerDegree;
    default:
        return half;
    }
}

// Gives angles within plus and minus the range: an even sweep, then values beside rounding edges,
// then a few special ones.
std::vector<double> DenseGrid(double range)
{
    std::vector<double> values;
    for (double x = -range; x <= range; x += 0.0571)
        values.push_back(x);
    // Rounding edges of every printed precision around whole minutes and degrees.
    const double whole[] = {0.0, 1.0, 12.0, 45.0, 89.0, 90.0, 179.0, 180.0};
    // Minute 60 gives the next whole degree, so that edge is also reached from the degree below.
    for (double d : whole)
        for (double m : {0.0, 1.0, 29.0, 59.0, 60.0})
        {
            const double base = d + m / 60.0;
            if (base > range)
                continue;
            // Half units of seconds to 7 decimals, of minutes to 9 and of degrees to 11, just either side.
            for (const auto& [unit, first, last] :
                 {std::tuple{1.0 / 3600.0, 0, 7}, {1.0 / 60.0, 3, 9}, {1.0, 6, 11}})
                for (int k = first; k <= last; ++k)
                    for (double f : {0.4999999, 0.5000001})
                    {
                        // Steps just under and just over half a printed unit. With seconds and k =
                        // 3, 12 degrees less 0.4999999 thousandths has to round up to
                        // 12;00;00.000, while less 0.5000001 thousandths stays at 11;59;59.999.
                        const double offset = f * std::pow(10.0, -k) * unit;
                        for (double x : {base - offset, base + offset, -(base - offset), -(base + offset)})
                            if (std::fabs(x) <= range)
                                values.push_back(x);
                    }
        }
    // Values a hair below a whole degree, and zeros and tiny numbers of both signs, which print as
    // zero.
    for (double x : {12.9999999, 10.9999999, 12.99999999999, 0.0, -0.0, 1e-12, -1e-12})
        values.push_back(x);
    return values;
}

// One case per format: the grid is the slowest test of the tree, and shards run cases side by side.
class EveryFormat : public ::testing::TestWithParam<int>
{
};

TEST_P(EveryFormat, ReadsBackWithinItsPrecisionAndNeverShowsSixty)
{
    const int format = GetParam();
    // The float seconds of the angle record carry half a float step at 60 seconds.
    const double floatSeconds = 60.0 * std::ldexp(1.0, -24) / 3600.0;
    for (bool latitude : {true, false})
    {
        const std::vector<double> grid = DenseGrid(latitude ? 90.0 : 180.0);
        for (bool extended : {false, true})
        {
            // The permitted error is the rounding of the print, the float step of the seconds and
            // a little for double arithmetic. For three decimals of a second the first part,
            // 1.39e-7, dominates.
            const double tolerance =
                HalfUnitDegrees(AngleFormatName(format, latitude, extended)) + floatSeconds + 1e-12;
            int failures = 0;
            for (double x : grid)
            {
                const CString text = FormatAngleDegrees(format, x, latitude, extended);
                Reading back;
                const bool read = ReadBack(format, text, back);
                bool sixty = false;
                // A field of 60 reads back to the right angle, so the tolerance alone would not
                // notice it.
                for (double field : back.subFields)
                    sixty = sixty || field >= 60.0;
                if (!read || sixty || std::fabs(back.degrees - x) > tolerance)
                {
                    ADD_FAILURE() << "format " << format << (latitude ? " latitude" : " longitude")
                                  << (extended ? " extended " : " standard ") << x << " printed '"
                                  << text.str() << "' read " << back.degrees;
                    // Five reports are enough for one grid. The break leaves the loop over the
                    // angles, and the next combination starts counting anew.
                    if (++failures == 5)
                        break;
                }
            }
        }
    }
}

// The end of the range is exclusive, so formats 0 to 14 run.
INSTANTIATE_TEST_SUITE_P(LatLonFormats, EveryFormat, ::testing::Range(0, 15));

TEST(LatLonFormats, ParsesAngleTexts)
{
    // A minus and a south or west letter are multiplied, so "-12;30 S" is positive. The sign
    // covers the whole angle: "-5;30 N" is -5.5 and not -4.5. A fraction is accepted in the last
    // field and refused in an earlier one.
    struct Row
    {
        const char* label;
        const char* text;
        bool ok;
        double want;
    } rows[] = {
        {"three fields, lower-case letter", "52;30;15.5 n", true, 52.50430555555556},
        {"plain negative degrees", "-12.5", true, -12.5},
        {"degrees and minutes west", "12;30.5W", true, -12.508333333333333},
        {"minus and south cancel", "-12;30 S", true, 12.5},
        {"minus with north", "-5;30 N", true, -5.5},
        {"signed format with plus", "+52;30;00.000", true, 52.5},
        {"surrounding blanks", "  7;15  ", true, 7.25},
        {"letter only", "N", false, 0.0},
        {"empty", "", false, 0.0},
        {"blanks instead of separators", "52 30 15", false, 0.0},
        {"fraction in the degrees field", "12.5;30", false, 0.0},
        {"fraction in the minutes field", "12;30.5;10", false, 0.0},
        {"negative minutes", "12;-30", false, 0.0},
        {"four fields", "1;2;3;4", false, 0.0},
        {"empty field", "12;;3", false, 0.0},
        {"not a number", "nan", false, 0.0},
        {"infinite", "1e999", false, 0.0},
    };
    for (const auto& r : rows)
    {
        CString text(r.text);
        // Starts at a value no row expects, which shows that a refused text sets the result to 0.
        double degrees = 99.0;
        EXPECT_EQ(ParseAngleDegrees(text, &degrees), r.ok) << r.label;
        EXPECT_NEAR(degrees, r.want, 1e-12) << r.label;
    }
}

TEST(LatLonFormats, ParseLeavesTheTextTrimmedAndUpperCased)
{
    CString text("  12;30 s ");
    double degrees = 0.0;
    ASSERT_TRUE(ParseAngleDegrees(text, &degrees));
    EXPECT_EQ(text, "12;30 S");
}

TEST(LatLonFormats, ParseAngleTextBuildsTheRecord)
{
    // A float near 60 has steps of about 4e-6, so 59.9999999 seconds become 60 and carry through
    // the minutes into 13 degrees.
    CString text("12;59;59.9999999 W");
    sDmsAngle angle;
    ASSERT_TRUE(ParseAngleText(text, &angle, false));
    EXPECT_EQ(angle.degrees, 13);
    EXPECT_EQ(angle.minutes, 0);
    EXPECT_EQ(angle.seconds, 0.0f);
    EXPECT_EQ(angle.hemisphere, 'W');

    // Reuses the filled record: a refused text must overwrite the earlier 13 degrees west.
    CString bad("x");
    ASSERT_FALSE(ParseAngleText(bad, &angle, true));
    EXPECT_EQ(angle.degrees, 0);
    EXPECT_EQ(angle.hemisphere, 'N');
}

TEST(LatLonFormats, ParsesDegreeTextsWithAnySeparators)
{
    // This reader takes the numbers it finds, whatever stands between them, and a letter may come
    // first or last. Text without a number and a null pointer give 0, which a caller cannot tell
    // from a real zero.
    EXPECT_NEAR(ParseDegreesText("12 30 15.5 S"), -12.504305555555556, 1e-12);
    EXPECT_NEAR(ParseDegreesText("E 4d15'"), 4.25, 1e-12);
    EXPECT_NEAR(ParseDegreesText("-0.5"), -0.5, 1e-12);
    EXPECT_EQ(ParseDegreesText("north"), 0.0);
    EXPECT_EQ(ParseDegreesText(nullptr), 0.0);
    EXPECT_NEAR(ParseRadiansText("180"), M_PI, 1e-15);
}

TEST(LatLonFormats, FormatChoiceLists)
{
    // The stale entry must be gone afterwards, so filling replaces the list.
    std::vector<AngleFormatItem> list{{"stale", 99}};
    FillAngleFormatCombo(&list, 0);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "ddd;mm;ss.sss H");
    EXPECT_EQ(list[2].format, 2);

    FillAngleFormatCombo(&list, 2);
    std::vector<int> formats;
    for (const auto& item : list)
        formats.push_back(item.format);
    // With choice 2 the list doubles, and format 5 with seven decimals of a second stands before
    // format 0 with three.
    EXPECT_EQ(formats, (std::vector<int>{5, 0, 6, 1, 7, 2}));
    EXPECT_EQ(list[0].name, "ddd;mm;ss.sssssss H");
    // A null list must be accepted without a crash.
    FillAngleFormatCombo(nullptr, 1);
}
} // namespace
