// The recorded logs of tests/data/logs: every sentence with a valid checksum decodes, and the values agree
// with what gpsdecode reports for them (tests/data/gpsdecode_reference.txt, made by gpsdecode_reference.py).
#include "core/time/VEKTime.h"
#include "nmea/tests/SentenceDecoders.h"
#include "nmea/tests/SentenceText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace
{
const std::string kLogs = VEK_TEST_DATA_DIR "/logs/";

// The sentence of a log line, from its '$' on, ended by CR LF as the serial stream sends it.
std::string SentenceOf(const std::string& line)
{
    const size_t dollar = line.find('$');
    if (dollar == std::string::npos)
        return "";
    std::string sentence = line.substr(dollar);
    while (!sentence.empty() && (sentence.back() == '\r' || sentence.back() == '\n'))
        sentence.pop_back();
    return sentence + "\r\n";
}
} // namespace

TEST(RecordedLogs, EverySentenceWithAValidChecksumDecodes)
{
    // Sentences with a valid checksum in each log, as counted when the logs were collected.
    const std::pair<const char*, int> logs[] = {
        {"gpsd_bundg_zeus_9.log", 4999},
        {"gpsd_gr8013-w.log", 48},
        {"gpsd_hemi.log", 753},
        // One more than a count from each line's first '$': a cut-off sentence runs into a whole one.
        {"gpsd_isync.log", 134},
        {"gpsd_polarx2.log", 75},
        {"gpsd_rst39.log", 152},
        {"gpsd_saab-r4.log", 108},
        {"gpsd_skytraq-dgps.log", 1024},
        {"gpsd_sounder.log", 244},
        {"gpsd_tnt-revolution.log", 60},
        {"gpsd_ublox-zed-f9p-nmea.log", 1015},
        {"openrvdas_NBP1406_gp02-2014-08-01.log", 0},
        {"openrvdas_NBP1406_gyr1-2014-08-01.log", 5000},
        {"openrvdas_NBP1406_mbdp-2014-08-01.log", 5000},
        {"openrvdas_NBP1406_s330-2014-08-01.log", 5000},
        {"openrvdas_NBP1406_seap-2014-08-01.log", 5000},
    };
    SentenceDecoders decoders;
    CNmea0183 holder(1);
    std::map<int, int> decodedByKind;
    for (const auto& [name, expected] : logs)
    {
        std::ifstream log(kLogs + name, std::ios::binary);
        ASSERT_TRUE(log) << name;
        int valid = 0;
        for (std::string line; std::getline(log, line);)
        {
            const std::string sentence = SentenceOf(line);
            holder.Parse(sentence.c_str());
            if (!holder.IsChecksumValid())
                continue;
            ++valid;
            EXPECT_TRUE(holder.IsFramed()) << line;
            if (CNmeaBase* decoder = decoders.For(holder.GetSentenceKind()))
            {
                EXPECT_EQ(decoder->Decode(holder), 1) << line;
                ++decodedByKind[holder.GetSentenceKind()];
            }
        }
        EXPECT_EQ(valid, expected) << name;
    }
    // The heart-beat, command, Navicom and PPU kinds have their decoders in the walk too, and no log holds
    // one: none may show up below.
    // Sentences decoded, by sentence kind: DBT, DPT, GGA, GLL, GST, HDT, HDG, MWD, MWV, RMC, ROT, VHW, VTG,
    // ZDA and GNS.
    const std::map<int, int> expected = {{3, 270},  {4, 5149},  {6, 1890},  {7, 414},   {8, 144},
                                         {9, 6570}, {10, 1457}, {12, 150},  {13, 300},  {15, 932},
                                         {16, 12},  {21, 150},  {22, 1859}, {23, 1762}, {26, 5}};
    // XDR: the instruments' and the compass's, counted apart from the kinds above.
    EXPECT_EQ(decodedByKind[1014], 158);
    decodedByKind.erase(1014);
    EXPECT_EQ(decodedByKind, expected);
}

namespace
{
// A reported time "yyyy-mm-ddThh:mm:ss.sssZ".
CVEKTime ReportedTime(const std::string& text)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    double s = 0;
    EXPECT_EQ(std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%lfZ", &y, &mo, &d, &h, &mi, &s), 6) << text;
    return CVEKTime(y, mo, d, h, mi, s);
}

// gpsd moves dates by whole cycles of 1024 GPS weeks; the report is one second after the sentence.
void ExpectSameTime(const CVEKTime& reported, const CVEKTime& decoded, const std::string& sentence)
{
    constexpr double kCycle = 1024.0 * 7 * 86400;
    const double apart = (reported - decoded) - 1.0;
    EXPECT_NEAR(std::remainder(apart, kCycle), 0.0, 1e-3) << sentence;
}

double Reported(const std::map<std::string, std::string>& values, const char* key)
{
    return std::stod(values.at(key));
}

// Compares the reported value of key, when there is one, with what the getter gives.
template <typename Getter>
void Compare(const std::map<std::string, std::string>& values, const char* key, double tolerance, Getter get,
             const std::string& sentence)
{
    if (!values.count(key))
        return;
    double decoded = 0;
    ASSERT_EQ(get(decoded), 1) << key << " of " << sentence;
    EXPECT_NEAR(decoded, Reported(values, key), tolerance) << key << " of " << sentence;
}
} // namespace

TEST(RecordedLogs, AgreeWithGpsdecode)
{
    std::ifstream reference(VEK_TEST_DATA_DIR "/gpsdecode_reference.txt");
    ASSERT_TRUE(reference);
    SentenceDecoders decoders;
    CNmea0183 holder(1);
    std::map<int, int> compared;
    constexpr double kDegrees = 2e-8;
    constexpr double kKnotToMps = 1852.0 / 3600.0;
    for (std::string row; std::getline(reference, row);)
    {
        if (row.empty() || row[0] == '#')
            continue;
        const size_t tab = row.find('\t');
        ASSERT_NE(tab, std::string::npos) << row;
        const std::string sentence = Framed(row.substr(0, tab));
        std::map<std::string, std::string> values;
        std::istringstream pairs(row.substr(tab + 1));
        for (std::string pair; pairs >> pair;)
            values[pair.substr(0, pair.find('='))] = pair.substr(pair.find('=') + 1);

        const int kind = holder.Parse(sentence.c_str());
        CNmeaBase* decoder = decoders.For(kind);
        ASSERT_NE(decoder, nullptr) << sentence;
        ASSERT_EQ(decoder->Decode(holder), 1) << sentence;
        ++compared[kind];
        switch (kind)
        {
        case 6:
        {
            const auto& gga = decoders.Get<CNmeaGGA>(kind);
            Compare(
                values, "lat", kDegrees, [&](double& v) { return gga.GetLatitude(v); }, sentence);
            Compare(
                values, "lon", kDegrees, [&](double& v) { return gga.GetLongitude(v); }, sentence);
            Compare(
                values, "altMSL", 1e-3, [&](double& v) { return gga.GetAltitude(v); }, sentence);
            // gpsd puts in a separation of its own geoid model where the sentence has none.
            double separation = 0;
            if (gga.GetGeoidSeparation(separation))
                Compare(
                    values, "geoidSep", 1e-3, [&](double& v) { return gga.GetGeoidSeparation(v); }, sentence);
            break;
        }
        case 26:
        {
            const auto& gns = decoders.Get<CNmeaGNS>(kind);
            Compare(
                values, "lat", kDegrees, [&](double& v) { return gns.GetLatitude(v); }, sentence);
            Compare(
                values, "lon", kDegrees, [&](double& v) { return gns.GetLongitude(v); }, sentence);
            Compare(
                values, "altMSL", 1e-3, [&](double& v) { return gns.GetAltitude(v); }, sentence);
            break;
        }
        case 15:
        {
            const auto& rmc = decoders.Get<CNmeaRMC>(kind);
            Compare(
                values, "lat", kDegrees, [&](double& v) { return rmc.GetLatitude(v); }, sentence);
            Compare(
                values, "lon", kDegrees, [&](double& v) { return rmc.GetLongitude(v); }, sentence);
            Compare(
                values, "track", 1e-4, [&](double& v) { return rmc.GetCourse(v); }, sentence);
            Compare(
                values, "speed", 1e-3,
                [&](double& v)
                {
                    const int got = rmc.GetSpeed(v);
                    v *= kKnotToMps;
                    return got;
                },
                sentence);
            if (values.count("time"))
            {
                int day = 0, month = 0, year = 0, h = 0, m = 0;
                double s = 0;
                ASSERT_EQ(rmc.GetDate(day, month, year), 1) << sentence;
                ASSERT_EQ(rmc.GetTime(h, m, s), 1) << sentence;
                ExpectSameTime(ReportedTime(values["time"]), CVEKTime(year, month, day, h, m, s), sentence);
            }
            break;
        }
        case 23:
        {
            const auto& zda = decoders.Get<CNmeaZDA>(kind);
            int day = 0, month = 0, year = 0, h = 0, m = 0;
            double s = 0;
            ASSERT_TRUE(zda.GetDay(day) && zda.GetMonth(month) && zda.GetYear(year) && zda.GetTime(h, m, s))
                << sentence;
            ExpectSameTime(ReportedTime(values.at("time")), CVEKTime(year, month, day, h, m, s), sentence);
            break;
        }
        case 8:
        {
            const auto& gst = decoders.Get<CNmeaGST>(kind);
            Compare(
                values, "rms", 1e-3, [&](double& v) { return gst.GetRms(v); }, sentence);
            Compare(
                values, "major", 1e-3, [&](double& v) { return gst.GetSemiMajor(v); }, sentence);
            Compare(
                values, "minor", 1e-3, [&](double& v) { return gst.GetSemiMinor(v); }, sentence);
            Compare(
                values, "orient", 1e-3, [&](double& v) { return gst.GetOrientation(v); }, sentence);
            Compare(
                values, "gstlat", 1e-3, [&](double& v) { return gst.GetLatitudeStdDev(v); }, sentence);
            Compare(
                values, "gstlon", 1e-3, [&](double& v) { return gst.GetLongitudeStdDev(v); }, sentence);
            Compare(
                values, "gstalt", 1e-3, [&](double& v) { return gst.GetAltitudeStdDev(v); }, sentence);
            break;
        }
        case 9:
        {
            const auto& hdt = decoders.Get<CNmeaHDT>(kind);
            Compare(
                values, "heading", 1e-3, [&](double& v) { return hdt.GetHeading(v); }, sentence);
            break;
        }
        default:
            ADD_FAILURE() << "no comparison for " << sentence;
        }
    }
    for (int kind : {6, 8, 9, 15, 23, 26})
        EXPECT_GT(compared[kind], 0) << "sentence kind " << kind;
}
