/*
 * Turns a log of NMEA 0183 text into one text or JSON line for each sentence it can print, and
 * counts what became of the others. ReplayNmea splits the log into lines, takes the sentence from
 * the first '$' and tests it in a fixed order: control bytes, checksum, then sentence kind.
 * PrinterOf picks a printer from the address; the printer decodes the sentence and adds its fields
 * to an NmeaLine, which writes itself out when it is destroyed. OtherSentencesText later joins the
 * summary's per-address counts into one phrase.
 */
#include "tools/replay/NmeaReplay.h"

#include "tools/replay/ValueText.h"

#include "nmea/Nmea0183.h"
#include "nmea/NmeaDBT.h"
#include "nmea/NmeaDPT.h"
#include "nmea/NmeaGGA.h"
#include "nmea/NmeaGLL.h"
#include "nmea/NmeaGST.h"
#include "nmea/NmeaHDT.h"
#include "nmea/NmeaRMC.h"
#include "nmea/NmeaVTG.h"
#include "nmea/NmeaZDA.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>

namespace Vek::tools
{
namespace
{
// One output line of a sentence's values, in text or JSON.
class NmeaLine
{
public:
    NmeaLine(std::ostream& out, bool json, int line, std::string_view address) : m_out(out), m_json(json)
    {
        m_text = json ? "{\"line\":" + std::to_string(line) + ",\"sentence\":" + JsonText(address)
                      : std::to_string(line) + ' ' + std::string(address);
    }
    // The only place that writes to the stream, so a line appears when its object goes out of
    // scope, even if no field was added. The units come last because they are known only after all
    // fields have been added.
    ~NmeaLine()
    {
        if (m_json)
            m_out << m_text << (m_units.empty() ? "" : ",\"units\":{" + m_units + '}') << "}\n";
        else
            m_out << m_text << '\n';
    }
    // A copy would write the same line a second time from its own destructor.
    NmeaLine(const NmeaLine&) = delete;
    NmeaLine& operator=(const NmeaLine&) = delete;

    // Only a value the sentence held is printed.
    NmeaLine& Real(int held, const char* key, double value, const char* unit = nullptr)
    {
        // NaN and infinity have no JSON form, so they are dropped like a value that was not held.
        // Returning here also keeps the key out of the units, which name printed fields only.
        if (!held || !std::isfinite(value))
            return *this;
        if (m_json && unit)
            m_units += (m_units.empty() ? "\"" : ",\"") + std::string(key) + "\":\"" + unit + '"';
        // Negative zero compares equal to 0.0 and is replaced by it, so the output never shows -0.
        return Raw(key, ShortestText(value == 0.0 ? 0.0 : value));
    }
    NmeaLine& Int(int held, const char* key, int value)
    {
        // Zero is a value like any other here: held decides, so a quality of 0 that the sentence
        // carried is printed.
        return held ? Raw(key, std::to_string(value)) : *this;
    }
    NmeaLine& Char(int held, const char* key, char value)
    {
        // A NUL counts as no value even when held is set; it would put an invisible byte in the
        // output.
        if (!held || value == '\0')
            return *this;
        const std::string text(1, value);
        // JSON needs the letter quoted and escaped, while text mode prints it bare.
        return m_json ? Raw(key, JsonText(text)) : Raw(key, text);
    }
    NmeaLine& Text(const char* key, const std::string& text)
    {
        return Raw(key, m_json ? JsonText(text) : text);
    }
    NmeaLine& Time(int held, int hours, int minutes, double seconds)
    {
        if (!held)
            return *this;
        char text[32];
        // The width of 6 takes in the point and three decimals, so 5.25 seconds gives 05.250 and
        // the time keeps two digits before the point.
        std::snprintf(text, sizeof text, "%02d:%02d:%06.3f", hours, minutes, seconds);
        return Text("time", text);
    }
    NmeaLine& Date(int held, int year, int month, int day)
    {
        if (!held)
            return *this;
        char text[32];
        // Takes year, month, day and writes them in that order, zero-padded, so that dates sort as
        // text: 2024, 3, 7 gives 2024-03-07.
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
        return Text("date", text);
    }

private:
    // Appends the value as it stands, so callers must pass text that is already valid JSON when
    // m_json is set. The leading comma or blank is always right because the constructor has put
    // the line number and address in front.
    NmeaLine& Raw(const char* key, const std::string& value)
    {
        m_text += m_json ? ",\"" + std::string(key) + "\":" + value : std::string(" ") + key + '=' + value;
        return *this;
    }

    // Held by reference and used in the destructor, so the stream must outlive the line.
    std::ostream& m_out;
    bool m_json;
    std::string m_text;
    // The "key":"unit" pairs without their braces; stays empty in text mode, where units are not
    // shown.
    std::string m_units;
};

// Like the other printers, returns false before adding anything to the line when decoding fails,
// so the caller can mark a line that holds just its number and address.
bool PrintGga(NmeaLine& line, const CNmea0183& sentence)
{
    int h = 0, m = 0;
    double s = 0.0;
    CNmeaGGA gga;
    if (!gga.Decode(sentence))
        return false;
    double latitude = 0, longitude = 0, hdop = 0, altitude = 0, separation = 0, age = 0;
    int quality = 0, satellites = 0, station = 0;
    // Each getter runs in its own statement before the chain below. Inside one call, the order in
    // which arguments are evaluated is not fixed, so a value could be read before its getter had
    // filled it.
    const int time = gga.GetTime(h, m, s);
    const int hasLatitude = gga.GetLatitude(latitude);
    const int hasLongitude = gga.GetLongitude(longitude);
    const int hasQuality = gga.GetQuality(quality);
    const int hasSatellites = gga.GetSatellites(satellites);
    const int hasHDOP = gga.GetHDOP(hdop);
    const int hasAltitude = gga.GetAltitude(altitude);
    const int hasGeoidSeparation = gga.GetGeoidSeparation(separation);
    const int hasAge = gga.GetAge(age);
    const int hasStationId = gga.GetStationId(station);
    line.Time(time, h, m, s)
        .Real(hasLatitude, "latitude", latitude, "deg")
        .Real(hasLongitude, "longitude", longitude, "deg")
        .Int(hasQuality, "quality", quality)
        .Int(hasSatellites, "satellites", satellites)
        .Real(hasHDOP, "hdop", hdop)
        .Real(hasAltitude, "altitude", altitude, "m")
        .Real(hasGeoidSeparation, "geoidSeparation", separation, "m")
        .Real(hasAge, "correctionAge", age, "s")
        .Int(hasStationId, "station", station);
    return true;
}

bool PrintGll(NmeaLine& line, const CNmea0183& sentence)
{
    int h = 0, m = 0;
    double s = 0.0;
    CNmeaGLL gll;
    if (!gll.Decode(sentence))
        return false;
    double latitude = 0, longitude = 0;
    char status = 0, mode = 0;
    const int time = gll.GetTime(h, m, s);
    const int hasLatitude = gll.GetLatitude(latitude);
    const int hasLongitude = gll.GetLongitude(longitude);
    const int hasStatus = gll.GetStatus(status);
    const int hasMode = gll.GetMode(mode);
    // The status is shown, not acted on: a position the sentence held is printed whatever the
    // status letter says.
    line.Time(time, h, m, s)
        .Real(hasLatitude, "latitude", latitude, "deg")
        .Real(hasLongitude, "longitude", longitude, "deg")
        .Char(hasStatus, "status", status)
        .Char(hasMode, "mode", mode);
    return true;
}

bool PrintRmc(NmeaLine& line, const CNmea0183& sentence)
{
    int h = 0, m = 0;
    double s = 0.0;
    CNmeaRMC rmc;
    if (!rmc.Decode(sentence))
        return false;
    double latitude = 0, longitude = 0, speed = 0, course = 0, variation = 0;
    int day = 0, month = 0, year = 0;
    char status = 0, mode = 0;
    const int time = rmc.GetTime(h, m, s);
    // GetDate fills day, month, year, while Date below takes year, month, day; all are plain ints,
    // so the compiler would not notice a swap.
    const int date = rmc.GetDate(day, month, year);
    const int hasStatus = rmc.GetStatus(status);
    const int hasLatitude = rmc.GetLatitude(latitude);
    const int hasLongitude = rmc.GetLongitude(longitude);
    const int hasSpeed = rmc.GetSpeed(speed);
    const int hasCourse = rmc.GetCourse(course);
    const int hasVariation = rmc.GetVariation(variation);
    const int hasMode = rmc.GetMode(mode);
    line.Date(date, year, month, day)
        .Time(time, h, m, s)
        .Char(hasStatus, "status", status)
        .Real(hasLatitude, "latitude", latitude, "deg")
        .Real(hasLongitude, "longitude", longitude, "deg")
        .Real(hasSpeed, "speed", speed, "kn")
        .Real(hasCourse, "course", course, "deg")
        .Real(hasVariation, "variation", variation, "deg")
        .Char(hasMode, "mode", mode);
    return true;
}

bool PrintVtg(NmeaLine& line, const CNmea0183& sentence)
{
    CNmeaVTG vtg;
    if (!vtg.Decode(sentence))
        return false;
    double course = 0, magnetic = 0, knots = 0, kmh = 0;
    char mode = 0;
    const int hasTrueCourse = vtg.GetTrueCourse(course);
    const int hasMagneticCourse = vtg.GetMagneticCourse(magnetic);
    const int hasSpeedKnots = vtg.GetSpeedKnots(knots);
    const int hasSpeedKmh = vtg.GetSpeedKmh(kmh);
    const int hasMode = vtg.GetMode(mode);
    // The speed in knots takes the key "speed", as in RMC, so both sentences can be read alike;
    // the km/h figure gets a key of its own.
    line.Real(hasTrueCourse, "course", course, "deg")
        .Real(hasMagneticCourse, "magneticCourse", magnetic, "deg")
        .Real(hasSpeedKnots, "speed", knots, "kn")
        .Real(hasSpeedKmh, "speedKmh", kmh, "km/h")
        .Char(hasMode, "mode", mode);
    return true;
}

bool PrintHdt(NmeaLine& line, const CNmea0183& sentence)
{
    CNmeaHDT hdt;
    if (!hdt.Decode(sentence))
        return false;
    double heading = 0;
    const int hasHeading = hdt.GetHeading(heading);
    line.Real(hasHeading, "heading", heading, "deg");
    return true;
}

bool PrintZda(NmeaLine& line, const CNmea0183& sentence)
{
    int h = 0, m = 0;
    double s = 0.0;
    CNmeaZDA zda;
    if (!zda.Decode(sentence))
        return false;
    int year = 0, month = 0, day = 0, zoneHours = 0, zoneMinutes = 0;
    // The date counts as held only if all three parts are. The && stops at the first missing part
    // and leaves the later ones at 0, which does no harm because Date then prints nothing.
    const int date = zda.GetYear(year) && zda.GetMonth(month) && zda.GetDay(day);
    const int time = zda.GetTime(h, m, s);
    const int hasZoneHours = zda.GetZoneHours(zoneHours);
    const int hasZoneMinutes = zda.GetZoneMinutes(zoneMinutes);
    line.Date(date, year, month, day)
        .Time(time, h, m, s)
        .Int(hasZoneHours, "zoneHours", zoneHours)
        .Int(hasZoneMinutes, "zoneMinutes", zoneMinutes);
    return true;
}

bool PrintGst(NmeaLine& line, const CNmea0183& sentence)
{
    int h = 0, m = 0;
    double s = 0.0;
    CNmeaGST gst;
    if (!gst.Decode(sentence))
        return false;
    double rms = 0, major = 0, minor = 0, orientation = 0, latitude = 0, longitude = 0, altitude = 0;
    const int time = gst.GetTime(h, m, s);
    const int hasRms = gst.GetRms(rms);
    const int hasSemiMajor = gst.GetSemiMajor(major);
    const int hasSemiMinor = gst.GetSemiMinor(minor);
    const int hasOrientation = gst.GetOrientation(orientation);
    // Here latitude and longitude hold standard deviations in metres, not positions in degrees,
    // hence the separate keys in the output.
    const int hasLatitudeStdDev = gst.GetLatitudeStdDev(latitude);
    const int hasLongitudeStdDev = gst.GetLongitudeStdDev(longitude);
    const int hasAltitudeStdDev = gst.GetAltitudeStdDev(altitude);
    line.Time(time, h, m, s)
        .Real(hasRms, "rms", rms)
        .Real(hasSemiMajor, "ellipseMajor", major, "m")
        .Real(hasSemiMinor, "ellipseMinor", minor, "m")
        .Real(hasOrientation, "ellipseOrientation", orientation, "deg")
        .Real(hasLatitudeStdDev, "latitudeStdDev", latitude, "m")
        .Real(hasLongitudeStdDev, "longitudeStdDev", longitude, "m")
        .Real(hasAltitudeStdDev, "altitudeStdDev", altitude, "m");
    return true;
}

bool PrintDpt(NmeaLine& line, const CNmea0183& sentence)
{
    CNmeaDPT dpt;
    if (!dpt.Decode(sentence))
        return false;
    double depth = 0, offset = 0, range = 0;
    const int hasDepth = dpt.GetDepth(depth);
    const int hasOffset = dpt.GetOffset(offset);
    const int hasMaxRange = dpt.GetMaxRange(range);
    // The offset is printed beside the depth and not added to it; whoever reads the output has to
    // combine them.
    line.Real(hasDepth, "depth", depth, "m")
        .Real(hasOffset, "offset", offset, "m")
        .Real(hasMaxRange, "maxRange", range, "m");
    return true;
}

bool PrintDbt(NmeaLine& line, const CNmea0183& sentence)
{
    CNmeaDBT dbt;
    if (!dbt.Decode(sentence))
        return false;
    double feet = 0, metres = 0, fathoms = 0;
    const int hasFeet = dbt.GetDepthFeet(feet);
    const int hasMetres = dbt.GetDepthMetres(metres);
    const int hasFathoms = dbt.GetDepthFathoms(fathoms);
    // The metre value takes the key "depth", as in DPT; the other two carry their unit in the key.
    line.Real(hasFeet, "depthFeet", feet, "ft")
        .Real(hasMetres, "depth", metres, "m")
        .Real(hasFathoms, "depthFathoms", fathoms, "fathom");
    return true;
}

using SentencePrinter = bool (*)(NmeaLine&, const CNmea0183&);

// Returns null for an address without a printer, which the caller counts as a kind not printed.
// The match is exact and case-sensitive.
SentencePrinter PrinterOf(std::string_view address)
{
    // A talker's address: two letters of the talker, three of the sentence.
    if (address.size() != 5 || address.front() == 'P')
        return nullptr;
    // Dropping the talker lets one printer serve them all: GPGGA and GNGGA both give GGA.
    const std::string_view kind = address.substr(2);
    return kind == "GGA"   ? PrintGga
           : kind == "GLL" ? PrintGll
           : kind == "RMC" ? PrintRmc
           : kind == "VTG" ? PrintVtg
           : kind == "HDT" ? PrintHdt
           : kind == "ZDA" ? PrintZda
           : kind == "GST" ? PrintGst
           : kind == "DPT" ? PrintDpt
           : kind == "DBT" ? PrintDbt
                           : nullptr;
}
} // namespace

NmeaSummary ReplayNmea(std::istream& in, std::ostream& out, const PrintOptions& options)
{
    NmeaSummary summary;
    int number = 0;
    // The log is read whole and stays unchanged, since the views taken in the loop point into it.
    const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A line ends at CR LF, at a lone LF or at a lone CR: a log written with CR alone is as many lines as
    // it has sentences, not one line of which only the last sentence would be read.
    for (size_t at = 0; at < log.size();)
    {
        // find_first_of gives npos when the last line has no line end; min turns that into the end
        // of the log.
        const size_t end = std::min(log.find_first_of("\r\n", at), log.size());
        const std::string_view text(log.data() + at, end - at);
        // Steps over CR LF as one line end and over anything else as one byte. For "A\r\nB" the
        // first end is 1 and the next line starts at 3; its end is 4, and at becomes 5, past the
        // size of 4, which ends the loop.
        at = end + (end + 1 < log.size() && log[end] == '\r' && log[end + 1] == '\n' ? 2 : 1);
        // Counts blank lines and lines without a sentence too, so the printed number matches the
        // line in the log.
        ++number;
        // Whatever a logger wrote before the '$', such as a time stamp, is skipped. A line with no
        // '$' is not counted as a sentence.
        const size_t start = text.find('$');
        if (start == std::string::npos)
            continue;
        const std::string sentence(text.substr(start));
        ++summary.sentences;
        const size_t comma = sentence.find(',');
        // The address lies between '$' and the first comma; without a comma it is empty, and the
        // sentence is later counted under that empty key.
        const std::string address = sentence.substr(1, comma == std::string::npos ? 0 : comma - 1);
        // A control byte (a NUL most often) is no part of a sentence, and the checksum cannot be trusted
        // to catch it: a NUL leaves the sum as it was, and would cut the text the fields are read from.
        if (std::any_of(sentence.begin(), sentence.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        {
            // Gets no output line, only the counts. As this test comes first, a sentence that also
            // has a bad checksum is counted here and not among the checksum failures.
            ++summary.other;
            ++summary.garbled[address];
            continue;
        }
        // A sentence without '*' has no checksum to test and is decoded all the same.
        const bool hasChecksum = sentence.find('*') != std::string::npos;
        CNmea0183 nmea(hasChecksum ? 1 : 0);
        // The split above removed the line end, so it is put back for the parser.
        nmea.Parse((sentence + "\r\n").c_str());
        if (hasChecksum && !nmea.IsChecksumValid())
        {
            // Tested before the kind is looked up, so a failure is reported even for a sentence
            // that has no printer. It is not added to summary.other.
            ++summary.checksumFailures;
            // The temporary is destroyed at the end of this statement, which writes the line at
            // once.
            NmeaLine(out, options.json, number, address).Text("checksum", "failed");
            continue;
        }
        const SentencePrinter printer = PrinterOf(address);
        if (!printer)
        {
            ++summary.other;
            ++summary.notPrinted[address];
            continue;
        }
        bool decoded = false;
        {
            // The inner block ends the line's life, and so writes it, before the counting; decoded
            // is declared outside to survive it.
            NmeaLine line(out, options.json, number, address);
            decoded = printer(line, nmea);
            if (!decoded)
                line.Text("decoded", "no");
        }
        // Each sentence ends in exactly one of decoded, other and checksumFailures, so the three
        // add up to the sentences counted here.
        ++(decoded ? summary.decoded : summary.other);
        if (!decoded)
            ++summary.refused[address];
    }
    return summary;
}

std::string OtherSentencesText(const NmeaSummary& summary)
{
    // Lists one map in address order, followed by the reason, or gives an empty text for an empty
    // map. With GPGSA 2, GPGSV 3 and GPVBW 1 it gives "GPGSA 2, GPGSV 3 and GPVBW 1" plus the
    // reason.
    const auto listed = [](const std::map<std::string, int>& counts, const char* why)
    {
        std::string text;
        size_t left = counts.size();
        for (const auto& [address, count] : counts)
        {
            // Lowered first, so left is the number of entries still to come: 0 ends the list, 1
            // calls for " and ", more for a comma.
            --left;
            text += (address.empty() ? std::string("(no address)") : address) + ' ' + std::to_string(count) +
                    (left == 0   ? ""
                     : left == 1 ? " and "
                                 : ", ");
        }
        return text.empty() ? text : text + why;
    };
    const std::string notPrinted = listed(summary.notPrinted, " of kinds not printed");
    const std::string refused = listed(summary.refused, " refused by the sentence decoder");
    const std::string garbled = listed(summary.garbled, " with a control byte no sentence holds");
    std::string text = notPrinted;
    // The separator goes in only between two parts that both have text, so an empty part leaves no
    // stray "; ". If all three are empty, the result is empty.
    for (const std::string* part : {&refused, &garbled})
        text += (text.empty() || part->empty() ? "" : "; ") + *part;
    return text;
}
} // namespace Vek::tools
