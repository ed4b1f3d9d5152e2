// Compares the time type with Python's datetime on generated instants (data/time_reference.py).
#include "core/archive/ArchiveFunctions.h"
#include "core/time/VEKTime.h"
#include "testsupport/Files.h"
#include "testsupport/Hex.h"
#include "testsupport/Programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

std::vector<std::string> ReferenceLines()
{
    return Vek::TestSupport::lines_of(Vek::TestSupport::run_python(VEK_TEST_DATA_DIR "/time_reference.py"));
}

// Gives the double nearest to the printed digits. The comparisons below use no tolerance, so the
// script has to print enough digits to identify each double.
double Real(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

// The fields of one reference line, in the order the script prints them.
struct Reference
{
    int32_t day;
    std::string seconds;
    int year, month, dom, weekday, doy, daysInYear, daysInMonth, hour, minute, second;
    int msYear, msMonth, msDom, msWeekday, msHour, msMinute, msSecond, millisecond;
    int gpsWeek;
    std::string gpsSow, setGpsDay, setGpsSeconds, unix;
    int32_t setUnixDay;
    std::string setUnixSeconds, iso, isoExtended, simple, timeOfDay3, archive;

    // Extraction splits at whitespace, so the order must match the script exactly and each field
    // must be one word. That is why some texts use '_' for blanks and a missing value is written
    // as "-".
    explicit Reference(const std::string& line)
    {
        std::istringstream in(line);
        in >> day >> seconds >> year >> month >> dom >> weekday >> doy >> daysInYear >> daysInMonth >> hour >>
            minute >> second >> msYear >> msMonth >> msDom >> msWeekday >> msHour >> msMinute >> msSecond >>
            millisecond >> gpsWeek >> gpsSow >> setGpsDay >> setGpsSeconds >> unix >> setUnixDay >>
            setUnixSeconds >> iso >> isoExtended >> simple >> timeOfDay3 >> archive;
    }
};

// Returns what differs between the time type and the reference, empty when all agree.
std::string Differences(const Reference& r)
{
    std::ostringstream diff;
    // Collects differences instead of stopping at the first, so one message shows all the fields
    // that disagree. Doubles are compared exactly, and a NaN counts as different because the test
    // negates ==.
    const auto check = [&diff](const char* what, const auto& ours, const auto& theirs)
    {
        if (!(ours == theirs))
            diff << " " << what << ": ours " << ours << " reference " << theirs << ";";
    };
    const CVEKTime t(MjdTime{r.day, 0, Real(r.seconds)});

    check("DateToMjd", DateToMjd(r.year, r.month, r.dom), r.day);
    int year, month, dom, weekday, hour, minute, ms, wholeSecond;
    double second;
    t.GetDateWeekdayTime(year, month, dom, weekday, hour, minute, second);
    check("date", std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(dom),
          std::to_string(r.year) + "-" + std::to_string(r.month) + "-" + std::to_string(r.dom));
    check("weekday", weekday, r.weekday);
    check("hour", hour, r.hour);
    check("minute", minute, r.minute);
    // second includes the fraction, while the reference field is whole, so 9.75 is compared as 9.
    check("whole second", static_cast<int>(std::floor(second)), r.second);
    check("day of year", t.GetDayOfYear(), r.doy);
    check("days in year", t.GetDaysInYear(), r.daysInYear);
    check("days in month", t.GetDaysInMonth(), r.daysInMonth);
    CVEKTime fromDoy;
    // Hour and minute are 0 and the whole time of day is passed as seconds, so this also needs
    // values far above 59 to be accepted.
    fromDoy.SetDayOfYear(r.year, r.doy, 0, 0, Real(r.seconds));
    check("SetDayOfYear", fromDoy == t, true);

    // The millisecond form is checked against its own full set of reference fields, so its date
    // and time need not equal the plain split above. Joining the fields makes a difference appear
    // as one readable pair.
    t.GetDateTimeMs(year, month, dom, weekday, hour, minute, wholeSecond, ms);
    check("ms fields",
          std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(dom) + " " +
              std::to_string(weekday) + " " + std::to_string(hour) + ":" + std::to_string(minute) + ":" +
              std::to_string(wholeSecond) + "." + std::to_string(ms),
          std::to_string(r.msYear) + "-" + std::to_string(r.msMonth) + "-" + std::to_string(r.msDom) + " " +
              std::to_string(r.msWeekday) + " " + std::to_string(r.msHour) + ":" +
              std::to_string(r.msMinute) + ":" + std::to_string(r.msSecond) + "." +
              std::to_string(r.millisecond));

    const GpsTime gps = t.GetGpsTime();
    check("gps week", gps.week, r.gpsWeek);
    check("gps seconds", gps.seconds, Real(r.gpsSow));
    // The script writes "-" where it gives no expected result for setting a time from GPS week and
    // seconds, and the way back is then skipped.
    if (r.setGpsDay != "-")
    {
        CVEKTime fromGps;
        fromGps.SetGpsWeekSeconds(r.gpsWeek, Real(r.gpsSow));
        check("SetGpsWeekSeconds day", fromGps.GetDay(), std::atoi(r.setGpsDay.c_str()));
        check("SetGpsWeekSeconds seconds", fromGps.GetSeconds(), Real(r.setGpsSeconds));
    }

    // 40587 is the Modified Julian Day of 1970-01-01, so day 40588 at 0 seconds gives 86400. With
    // an exact comparison, even a changed order of these operations could alter the last bit.
    const double unix = (static_cast<double>(t.GetDay()) - 40587) * 86400.0 + t.GetSeconds();
    check("unix seconds", unix, Real(r.unix));
    // A double near 1.7e9 has steps of about 2.4e-7 seconds, so the way back can lose digits. The
    // result is therefore compared with separate reference values, not with t.
    const CVEKTime fromUnix(Real(r.unix));
    check("SetUnixTime day", fromUnix.GetDay(), r.setUnixDay);
    check("SetUnixTime seconds", fromUnix.GetSeconds(), Real(r.setUnixSeconds));

    check("iso", t.ToIsoString(), r.iso);
    check("iso extended", t.ToIsoExtendedString(), r.isoExtended);
    std::string simple = t.ToSimpleString();
    // The reference field has to be a single word, so the blanks are replaced here before
    // comparing.
    std::replace(simple.begin(), simple.end(), ' ', '_');
    check("simple", simple, r.simple);
    check("time of day", t.FormatTimeOfDay(3, ':'), r.timeOfDay3);

    Vek::byte_vector image;
    Vek::serialize_to_bytes(image, t, 16);
    // Comparing the serialized bytes as hex makes a change in the stored layout of a time show up
    // here, even if reading and writing still agree with each other.
    check("archive image", Vek::TestSupport::hex(image), r.archive);
    return diff.str();
}

TEST(CVEKTimeReference, AgreesWithPythonDatetimeOnGeneratedInstants)
{
    const std::vector<std::string> lines = ReferenceLines();
    // Without this minimum, a script that printed nothing would leave the loop empty and the test
    // would pass.
    ASSERT_GE(lines.size(), 10000u) << "the reference script did not run";
    int failures = 0;
    for (const std::string& line : lines)
    {
        const std::string diff = Differences(Reference(line));
        // The count rises for each line that differs, but just the first ten are printed; the
        // final check then reports the total.
        if (!diff.empty() && ++failures <= 10)
            ADD_FAILURE() << line << "\n" << diff;
    }
    EXPECT_EQ(failures, 0);
}

} // namespace
