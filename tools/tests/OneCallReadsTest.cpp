#include "tools/controller/CaptureFile.h"
#include "tools/replay/Capture.h"
#include "tools/replay/Replay.h"

#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/IPosObsDecoder.h"
#include "obs/interfaces/IUsblTargetDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"
#include "testsupport/Files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// Every fixture capture through its decoder as the replay drives it: at each message handed over, the
// channels' reads of one call per slot (the next updated slot, all its values) give exactly what the
// getters give one by one, so that a decoder's own answer to those calls cannot drift from its getters.
namespace
{
namespace fs = std::filesystem;

const fs::path kFixtureFolders = VEK_DECODER_FIXTURES;

std::string Exact(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

std::string TimeText(const SYSTEMTIME& t)
{
    char text[64];
    std::snprintf(text, sizeof text, "%u-%u-%u(%u) %u:%u:%u.%u", t.wYear, t.wMonth, t.wDay, t.wDayOfWeek,
                  t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
    return text;
}

// The updated indices as the getters tell them, and as the one-call walk gives them.
template <class Updated, class Next>
void ExpectSameWalk(int count, Updated updated, Next next, std::vector<int>& indices)
{
    indices.clear();
    for (int i = 0; i < count; ++i)
        if (updated(i))
            indices.push_back(i);
    std::vector<int> walked;
    for (int i = next(0); i >= 0 && walked.size() <= static_cast<size_t>(count); i = next(i + 1))
        walked.push_back(i);
    EXPECT_EQ(walked, indices);
}

void CheckNavigation(INavObsDecoder& d)
{
    std::vector<int> indices;
    ExpectSameWalk(
        d.GetNavObsCount(), [&](int i) { return d.IsNavObsUpdated(i); },
        [&](int i) { return d.NextUpdatedNavObs(i); }, indices);
    for (const int i : indices)
    {
        NavObsValues values;
        d.GetNavObsValues(i, values);
        EXPECT_EQ(TimeText(values.time) + " " + Exact(values.value) + " " + Exact(values.stdDev),
                  TimeText(d.GetNavObsTime(i)) + " " + Exact(d.GetNavObsValue(i)) + " " +
                      Exact(d.GetNavObsStdDev(i)))
            << "navigation " << i;
    }
}

void CheckPosition(IPosObsDecoder& d)
{
    std::vector<int> indices;
    ExpectSameWalk(
        d.GetPosObsCount(), [&](int i) { return d.IsPosObsUpdated(i); },
        [&](int i) { return d.NextUpdatedPosObs(i); }, indices);
    for (const int i : indices)
    {
        PosObsValues v;
        d.GetPosObsValues(i, v);
        std::ostringstream taken, got;
        taken << TimeText(v.time) << ' ' << TimeText(v.gpsTime) << ' ' << v.geographic;
        got << TimeText(d.GetPosObsTime(i)) << ' ' << TimeText(d.GetPosObsGpsTime(i)) << ' '
            << d.IsGeographic(i);
        if (v.geographic)
        {
            taken << ' ' << Exact(v.latitude) << ' ' << Exact(v.longitude) << ' ' << Exact(v.height);
            got << ' ' << Exact(d.GetLatitude(i)) << ' ' << Exact(d.GetLongitude(i)) << ' '
                << Exact(d.HasHeight(i) ? d.GetHeight(i) : 0.0);
        }
        taken << ' ' << v.fixQuality << ' ' << Exact(v.stdDev) << ' ' << Exact(v.correctionAge) << ' '
              << Exact(v.latitudeStdDev) << ' ' << Exact(v.longitudeStdDev) << ' ' << Exact(v.heightStdDev)
              << ' ' << Exact(v.ellipseMajor) << ' ' << Exact(v.ellipseMinor) << ' '
              << Exact(v.ellipseOrientation) << ' ' << v.satelliteCount;
        got << ' ' << d.GetFixQuality(i) << ' ' << Exact(d.GetPositionStdDev(i)) << ' '
            << Exact(d.GetCorrectionAge(i)) << ' ' << Exact(d.GetLatitudeStdDev(i)) << ' '
            << Exact(d.GetLongitudeStdDev(i)) << ' ' << Exact(d.GetHeightStdDev(i)) << ' '
            << Exact(d.GetErrorEllipseMajor(i)) << ' ' << Exact(d.GetErrorEllipseMinor(i)) << ' '
            << Exact(d.GetErrorEllipseOrientation(i)) << ' ' << d.GetSatelliteCount(i);
        PosObsEntries e;
        d.GetPosObsEntries(i, e);
        for (int k = 0; k < 12; ++k)
        {
            taken << ' ' << e.satellites[static_cast<size_t>(k)];
            got << ' ' << d.GetSatelliteId(i, k);
        }
        for (int k = 0; k < 6; ++k)
        {
            taken << ' ' << e.dopTypes[static_cast<size_t>(k)] << ':'
                  << Exact(e.dopValues[static_cast<size_t>(k)]);
            got << ' ' << d.GetDopType(i, k) << ':' << Exact(d.GetDopValue(i, k));
        }
        for (int k = 0; k < 9; ++k)
        {
            taken << ' ' << e.referenceStations[static_cast<size_t>(k)];
            got << ' ' << d.GetReferenceStationId(i, k);
        }
        EXPECT_EQ(taken.str(), got.str()) << "position " << i;
    }
}

void CheckMotion(IVruObsDecoder& d)
{
    std::vector<int> indices;
    ExpectSameWalk(
        d.GetVruObsCount(), [&](int i) { return d.IsVruObsUpdated(i); },
        [&](int i) { return d.NextUpdatedVruObs(i); }, indices);
    for (const int i : indices)
    {
        VruObsValues v;
        d.GetVruObsValues(i, v);
        // A value the sensor does not give is 0 with standard deviation -1 in the struct itself, as the
        // channel stores it, and the time is none unless it gives one.
        std::ostringstream taken, got;
        auto add = [](std::ostringstream& out, bool present, double value, double stdDev)
        { out << ' ' << present << ' ' << Exact(value) << ' ' << Exact(stdDev); };
        add(taken, v.hasRoll, v.roll, v.rollStdDev);
        add(taken, v.hasPitch, v.pitch, v.pitchStdDev);
        add(taken, v.hasHeave, v.heave, v.heaveStdDev);
        taken << ' ' << TimeText(v.time);
        const bool roll = d.HasRoll(i), pitch = d.HasPitch(i), heave = d.HasHeave(i);
        add(got, roll, roll ? d.GetRoll(i) : 0.0, roll ? d.GetRollStdDev(i) : -1.0);
        add(got, pitch, pitch ? d.GetPitch(i) : 0.0, pitch ? d.GetPitchStdDev(i) : -1.0);
        add(got, heave, heave ? d.GetHeave(i) : 0.0, heave ? d.GetHeaveStdDev(i) : -1.0);
        got << ' ' << TimeText(roll || pitch || heave ? d.GetVruObsTime(i) : SYSTEMTIME{});
        EXPECT_EQ(taken.str(), got.str()) << "motion " << i;
    }
}

void CheckUsbl(IUsblTargetDecoder& d)
{
    std::vector<int> indices;
    ExpectSameWalk(
        d.GetUsblTargetCount(), [&](int i) { return d.IsUsblTargetUpdated(i); },
        [&](int i) { return d.NextUpdatedUsblTarget(i); }, indices);
    for (const int i : indices)
    {
        UsblTargetValues v;
        d.GetUsblTargetValues(i, v);
        const std::vector<double> taken{v.x,    v.y,     v.z,       v.accuracy, v.heading,
                                        v.roll, v.pitch, v.xStdDev, v.yStdDev,  v.zStdDev};
        const std::vector<double> got{d.GetTargetX(i),
                                      d.GetTargetY(i),
                                      d.GetTargetZ(i),
                                      d.GetTargetAccuracy(i),
                                      d.GetTransceiverHeading(i),
                                      d.GetTransceiverRoll(i),
                                      d.GetTransceiverPitch(i),
                                      d.GetTargetXStdDev(i),
                                      d.GetTargetYStdDev(i),
                                      d.GetTargetZStdDev(i)};
        std::string takenText = TimeText(v.time), gotText = TimeText(d.GetUsblTargetTime(i));
        for (size_t k = 0; k < taken.size(); ++k)
        {
            takenText += ' ' + Exact(taken[k]);
            gotText += ' ' + Exact(got[k]);
        }
        EXPECT_EQ(takenText, gotText) << "USBL target " << i;
    }
}

struct Fixture
{
    std::string keyword;
    int64_t start = 0;
    int interval = 100;
    std::vector<Vek::tools::ReplayObservation> observations;
};

Fixture ReadArguments(const fs::path& folder)
{
    Fixture fixture;
    std::istringstream words(Vek::TestSupport::read_file(folder / "replay.args"));
    for (std::string word; words >> word;)
    {
        if (word == "--start")
            words >> fixture.start;
        else if (word == "--interval")
            words >> fixture.interval;
        else if (word == "--observation")
        {
            std::string text;
            words >> text;
            Vek::tools::ReplayObservation observation{};
            EXPECT_TRUE(Vek::tools::ParseReplayObservation(text, observation)) << text;
            fixture.observations.push_back(observation);
        }
        else
            fixture.keyword = word;
    }
    return fixture;
}

TEST(OneCallReads, GiveWhatTheGettersGiveAtEveryMessageOfEveryFixture)
{
    int messages = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(kFixtureFolders))
    {
        if (!entry.is_directory())
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        const Fixture fixture = ReadArguments(entry.path());
        std::vector<Vek::tools::Datagram> captured;
        ASSERT_TRUE(Vek::tools::ReadCapture((entry.path() / "capture.cap").string(), captured));
        std::unique_ptr<Vek::tools::ReplayDecoder> decoder =
            Vek::tools::MakeReplayDecoder(fixture.keyword, fixture.observations);
        ASSERT_TRUE(decoder) << fixture.keyword;
        int datagram = 0;
        for (const Vek::tools::TimedDatagram& timed :
             Vek::tools::TimeDatagrams(captured, fixture.start, fixture.interval))
        {
            SCOPED_TRACE("datagram " + std::to_string(datagram++));
            const auto handOver = [&]
            {
                ++messages;
                const Vek::tools::DecoderInterfaces offered = decoder->Interfaces();
                if (offered.navigation)
                    CheckNavigation(*offered.navigation);
                if (offered.position)
                    CheckPosition(*offered.position);
                if (offered.motion)
                    CheckMotion(*offered.motion);
                if (offered.usbl)
                    CheckUsbl(*offered.usbl);
            };
            try
            {
                decoder->Feed(timed, false, handOver);
            }
            catch (const std::exception&)
            {
                // As the replay and the driver do after a decoder error.
                decoder->Reset();
            }
            if (::testing::Test::HasFailure())
                return;
        }
    }
    EXPECT_GT(messages, 0);
}
} // namespace
