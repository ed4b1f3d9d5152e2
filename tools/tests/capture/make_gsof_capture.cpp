// vek_make_gsof_capture: writes the GSOF stream of a vessel sailing a slow circle, as the datagrams a
// receiver sends, into a capture file that vek_controller --replay sends to a driver.
//
//   vek_make_gsof_capture FILE
//
// One report a second for 30 seconds: the position time, the receiver's UTC time, the vessel's INS solution
// and its RMS values.
// Every fifth report is split into three pages; a packet with a bad checksum and a cut page stand
// between reports 10 and 11 and 20 and 21.
#include "core/system/StandardOptions.h"
#include "decoders/tests/GsofEncoder.h"
#include "tools/controller/CaptureFile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string_view>

namespace
{
constexpr const char* kUsage = "Usage: vek_make_gsof_capture FILE\n"
                               "Writes the demo's GSOF capture (30 reports of a vessel sailing a circle, a "
                               "bad checksum and a cut page)\n"
                               "into FILE.\n"
                               "\n"
                               "Exit status:\n"
                               "  0  written\n"
                               "  1  FILE cannot be written\n"
                               "  2  a bad command line\n";

// Rounded to a grid far coarser than the last bit, so that the capture's bytes do not depend on the
// libm that computed the trajectory.
double Grid(double value, double step)
{
    return std::round(value / step) * step;
}
} // namespace

int main(int argc, char** argv)
{
    using namespace Vek::decoders::test;
    if (Vek::cli::AnswersStandardOptions(argc, argv, "vek_make_gsof_capture", kUsage))
        return 0;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).starts_with("-"))
        {
            return Vek::cli::RefuseCommandLine("vek_make_gsof_capture",
                                               std::string("unknown option ") + argv[i]);
        }
    if (argc != 2)
    {
        return Vek::cli::RefuseCommandLine("vek_make_gsof_capture", "one FILE is needed");
    }
    std::vector<GsofBytes> datagrams;
    constexpr double kRadius = 200.0;             // m
    constexpr double kMetresPerDegree = 111320.0; // of latitude
    constexpr double kPeriod = 120.0;             // s for one circle
    for (int second = 0; second < 30; ++second)
    {
        const double angle = 2.0 * std::numbers::pi * second / kPeriod;
        GsofInsSolution s;
        s.week = 2300;
        s.milliseconds = 345600000u + 1000u * static_cast<uint32_t>(second);
        s.latitude = Grid(52.0 + kRadius * std::sin(angle) / kMetresPerDegree, 1e-9);
        s.longitude = Grid(4.0 + kRadius * (1.0 - std::cos(angle)) /
                                     (kMetresPerDegree * std::cos(52.0 * std::numbers::pi / 180.0)),
                           1e-9);
        s.altitude = Grid(5.0 + 0.25 * std::sin(3.0 * angle), 1e-3);
        // The vessel starts due north and turns clockwise: its heading is its course, the angle itself.
        s.heading = Grid(std::fmod(angle * 180.0 / std::numbers::pi + 360.0, 360.0), 1e-3);
        s.trackAngle = s.heading;
        s.roll = Grid(2.0 * std::sin(second * 0.7), 1e-3);
        s.pitch = Grid(-1.0 * std::cos(second * 0.5), 1e-3);
        s.heave = Grid(0.3 * std::sin(second * 1.1), 1e-3);
        GsofInsRms rms;
        rms.week = s.week;
        rms.milliseconds = s.milliseconds;
        GsofBytes report = GsofPositionTime(s.week, s.milliseconds, 16);
        for (const GsofBytes& record :
             {GsofCurrentTime(s.week, s.milliseconds, 18, 1), GsofIns(63, s), GsofRms(64, rms)})
            report.insert(report.end(), record.begin(), record.end());
        const auto transmission = static_cast<uint8_t>(second);
        const size_t pageSize = second % 5 == 4 ? (report.size() + 2) / 3 : 248;
        for (const GsofBytes& packet : GsofPackets(report, transmission, pageSize))
            datagrams.push_back(packet);
        if (second == 10 || second == 20)
        {
            GsofBytes bad = GsofPacket(GsofPositionTime(s.week, s.milliseconds), 200, 0, 0);
            bad[bad.size() - 2] ^= 0x5A;
            datagrams.push_back(bad);
            GsofBytes cut = GsofPacket(report, 201, 0, 0);
            cut.resize(cut.size() / 2);
            datagrams.push_back(cut);
        }
    }
    errno = 0;
    if (!Vek::tools::WriteCapture(argv[1], datagrams))
    {
        std::fprintf(stderr, "vek_make_gsof_capture: %s\n",
                     Vek::cli::SystemReason(argv[1], errno != 0 ? errno : EIO).c_str());
        return 1;
    }
    return 0;
}
