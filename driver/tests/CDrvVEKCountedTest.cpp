#include "driver/CDrvVEKCounted.h"

#include "classicgeo/engine/GeodeticSetup.h"
#include "core/log/VLog.h"
#include "core/system/SystemInformation.h"
#include "core/time/TimeConversions.h"
#include "database/lists/ObsDefList.h"
#include "decoders/TiltTracDecoder.h"
#include "decoders/tests/DtmEncoder.h"
#include "decoders/tests/Dvl500Encoder.h"
#include "decoders/tests/EchoSounderEncoder.h"
#include "decoders/tests/EkinoxEncoder.h"
#include "decoders/tests/GsofEncoder.h"
#include "decoders/tests/Mb1Encoder.h"
#include "decoders/tests/Ms1000Encoder.h"
#include "decoders/tests/NavigationEncoders.h"
#include "decoders/tests/Pd0Encoder.h"
#include "decoders/tests/PicoPingEncoder.h"
#include "decoders/tests/PingDspEncoder.h"
#include "decoders/tests/PosMvEncoder.h"
#include "decoders/tests/SbfEncoder.h"
#include "decoders/tests/SeapathBinaryEncoder.h"
#include "decoders/tests/SensorEncoders.h"
#include "decoders/tests/SesEncoder.h"
#include "decoders/tests/UsblEncoders.h"
#include "decoders/tests/WasspEncoder.h"
#include "decoders/tests/XsensEncoder.h"
#include "driver/DecoderGuard.h"
#include "driver/DecoderTypes.h"
#include "driverfw/command/SettingsBuffer.h"
#include "driverfw/tests/DriverTestSupport.h"
#include "obs/records/MultibeamRecords.h"
#include "obs/records/NavObsRecord.h"
#include "obs/records/PosObsRecord.h"
#include "obs/records/SbeObsRecord.h"
#include "obs/records/UsblObsRecord.h"
#include "obs/records/VruObsRecord.h"
#include "obs/ringbuffers/CVRURingBuffer.h"
#include "platform/win32/TimeFunctions.h"
#include "testsupport/ArrivalStamps.h"
#include "testsupport/Environment.h"
#include "testsupport/LogCapture.h"
#include "testsupport/PeerNetwork.h"
#include "testsupport/TempHive.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace VekDriverTest;
using namespace Vek::decoders::test;
using namespace Vek::driverfw;
using Vek::TestSupport::ScopedEnvironment;

sObsDef* Definition(int id, int type, const char* tag1)
{
    auto* definition = new sObsDef{};
    definition->id = id;
    definition->systemId = 12;
    definition->type = type;
    std::strncpy(definition->tag1, tag1, sizeof definition->tag1 - 1);
    return definition;
}

GsofBytes Cat(const std::vector<GsofBytes>& parts)
{
    GsofBytes out;
    for (const GsofBytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Counts the datagrams that reach the data slot.
class CountingDriver : public CDrvVEKCounted
{
public:
    using CDrvInputMultibeamX::Heads;
    using CDrvVEKCounted::CDrvVEKCounted;
    int ProcessData(int initialise) override
    {
        if (!initialise)
            ++datagrams;
        return CDrvVEKCounted::ProcessData(initialise);
    }
    int datagrams = 0;
};

// The controller in this process and the driver on its channel, the loop run pass by pass.
class Driver : public ::testing::Test
{
protected:
    // Writes the settings and sends INIT and SETTINGS; the bound port.
    // The vessel reference point's position, heading and motion, and the PPS time tag.
    static std::vector<sObsDef*> VesselDefinitions()
    {
        return {Definition(101, 30, "VESSEL"), Definition(102, 31, "VESSEL"), Definition(103, 32, "VESSEL"),
                Definition(104, 11, "VESSEL"), Definition(105, 46, "VESSEL"), Definition(106, 47, "VESSEL"),
                Definition(107, 48, "VESSEL"), Definition(108, 110, "")};
    }

    uint16_t Start(const sDrvOptions& options, const std::vector<sObsDef*>& definitions = VesselDefinitions())
    {
        CIpcBufferClient& settings = *controller->GetSettingsBuffer();
        EXPECT_TRUE(settings.Lock());
        CreateSettingsBlocks(settings, {});
        sSysDef system{};
        system.parameter8 = 0;
        system.systemId = 12;
        system.factor = 0.0f;
        std::strncpy(system.name, systemName.c_str(), sizeof system.name - 1);
        if (adjustSystem)
            adjustSystem(system);
        WriteFirstRecord(settings, kSystemBlock, &system, sizeof system, 0);
        WriteFirstRecord(settings, kOutputNameBlock, output.c_str(), output.size() + 1, 0);
        CObsDefList list;
        for (sObsDef* d : definitions)
            list.AddTail(d);
        EXPECT_TRUE(WriteObservationBlock(settings, list));
        list.DeleteAll();
        settings.Unlock();
        driver = std::make_unique<CountingDriver>(options);
        if (beforeCommands)
            beforeCommands();
        Command(CMD_INIT);
        Command(CMD_SETTINGS);
        driver->RunPass();
        return static_cast<uint16_t>(driver->GetSocket()->GetLocalPort());
    }

    void Command(int code)
    {
        RaiseCommand(*controller, code);
        driver->RunPass();
    }

    // Sends the datagram and runs passes until the driver has received it or a second went by.
    void Deliver(uint16_t port, const GsofBytes& datagram)
    {
        const int before = driver->datagrams;
        SendTo(port, std::string(datagram.begin(), datagram.end()));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (driver->datagrams == before && std::chrono::steady_clock::now() < end)
            driver->RunPass();
        ASSERT_GT(driver->datagrams, before);
    }

    template <class Record> Record Read(int block, int record = 1)
    {
        Record r{};
        CIpcBufferClient reader(output.c_str(), 0);
        EXPECT_TRUE(reader.Lock());
        reader.ReadRecord(block, record, &r);
        reader.Unlock();
        return r;
    }

    Vek::TestSupport::TempHive hive;
    ScopedEnvironment localData{"LOCALAPPDATA", hive.folder().path().string()};
    const std::string output = "DRV" + std::to_string(NextChannel());
    std::unique_ptr<CChildProcess> controller{MakeController()};
    ScopedEnvironment prefix{"Prefix", controller->GetKey().str()};
    std::unique_ptr<CountingDriver> driver;
    std::string systemName = "GNSS";
    // Runs between the driver's construction and its first command.
    std::function<void()> beforeCommands;
    // Changes the system definition before it is written to the settings.
    std::function<void(sSysDef&)> adjustSystem;
};

// From reference to time, in seconds.
double SecondsSince(const SYSTEMTIME& reference, const SYSTEMTIME& time)
{
    const MjdTime a = SystemTimeToMjdTime(reference);
    const MjdTime b = SystemTimeToMjdTime(time);
    return (b.day - a.day) * 86400.0 + (b.seconds - a.seconds);
}

sDrvOptions Options(int type)
{
    sDrvOptions options;
    options.Type = type;
    return options;
}

TEST_F(Driver, GsofReportReachesThePositionNavigationMotionAndTimeTagBlocks)
{
    const uint16_t port = Start(Options(35));
    GsofInsSolution vessel;
    vessel.latitude = 52.123456789;
    vessel.longitude = 4.987654321;
    vessel.altitude = 17.5;
    const GsofBytes report = Cat({GsofIns(63, vessel), GsofRms(64, GsofInsRms{})});
    for (const GsofBytes& packet : GsofPackets(report, 3))
        Deliver(port, packet);

    const auto position = Read<sPosObsRecord>(driver->GetPosBlock());
    EXPECT_EQ(position.latitudeId, 101);
    EXPECT_DOUBLE_EQ(position.latitude, vessel.latitude);
    EXPECT_DOUBLE_EQ(position.longitude, vessel.longitude);
    EXPECT_DOUBLE_EQ(position.height, vessel.altitude);
    const auto heading = Read<sNavObsRecord>(driver->GetNavBlock());
    EXPECT_EQ(heading.id, 104);
    EXPECT_DOUBLE_EQ(heading.value, vessel.heading);
    const auto motion = Read<sVruObsRecord>(driver->GetVruBlock());
    EXPECT_DOUBLE_EQ(motion.roll, vessel.roll);
    EXPECT_DOUBLE_EQ(motion.pitch, vessel.pitch);
    EXPECT_DOUBLE_EQ(motion.heave, vessel.heave);

    // A heading is a true bearing: the navigation write signals the controlling process, and the
    // time-tag block carries the records' time, which is the datagram's stamp.
    EXPECT_TRUE(controller->IsEventSignalled(EVT_UPDATE_READY, 0));
    EXPECT_TRUE(controller->IsEventSignalled(EVT_TRIGGER_DSP, 0));
    const auto tag = Read<TimeTagRecord>(driver->GetTimeTagBlock());
    EXPECT_EQ(std::memcmp(&tag.time, &position.time, sizeof tag.time), 0);
    EXPECT_EQ(tag.systemId, -12);
}

TEST_F(Driver, PosMvVesselGroupReachesThePositionAndMotionBlocks)
{
    const uint16_t port =
        Start(Options(3), {Definition(301, 30, "1"), Definition(302, 31, "1"), Definition(303, 32, "1"),
                           Definition(304, 46, "1"), Definition(305, 47, "1")});
    Deliver(port, PosMvVessel(1000.5, 52.5, 4.25, 12.5, 1.5, -2.25, 123.0));
    const auto position = Read<sPosObsRecord>(driver->GetPosBlock());
    EXPECT_EQ(position.latitudeId, 301);
    EXPECT_DOUBLE_EQ(position.latitude, 52.5);
    EXPECT_DOUBLE_EQ(position.longitude, 4.25);
    EXPECT_DOUBLE_EQ(position.height, 12.5);
    const auto motion = Read<sVruObsRecord>(driver->GetVruBlock());
    EXPECT_DOUBLE_EQ(motion.roll, 1.5);
    EXPECT_DOUBLE_EQ(motion.pitch, -2.25);
    EXPECT_TRUE(controller->IsEventSignalled(EVT_UPDATE_READY, 0)) << "a position write signals";
}

// The Seabat sync telegram carries a heave alone.
TEST_F(Driver, SeabatSyncHeaveReachesTheMotionBlock)
{
    const uint16_t port = Start(Options(11), {Definition(501, 48, "")});
    Deliver(port, EncodeSeabatSync("-0.0502"));
    EXPECT_NEAR(Read<sVruObsRecord>(driver->GetVruBlock()).heave, -0.502, 1e-12);
}

TEST_F(Driver, EachStreamTypeDeliversItsEncodedValuesToTheOutputBlocks)
{
    constexpr double kDeg = 57.29577951308232;
    AnppData spatialState(100);
    spatialState.U16(2, 0x57).U32(4, 1714521600).F64(12, 0.9).F64(20, -0.5).F64(28, 12.5);
    spatialState.F32(64, 0.1f).F32(68, -0.1f).F32(72, -0.5f);
    AnppData subsonusState(116);
    subsonusState.U32(4, 0x07).U32(8, 1714521600).F64(16, 0.8).F64(24, 0.2).F64(32, -3.0);
    subsonusState.F32(68, 0.02f).F32(72, 0.03f).F32(76, 1.0f);
    struct Row
    {
        const char* label;
        int type;
        // The slot names of the position, the heading (or the one navigation value) and the motion; no
        // position slot, or no motion, when null.
        const char* positionSlot;
        const char* headingSlot;
        const char* motionSlot;
        Bytes datagram;
        double latitude, longitude, height, heading, roll, pitch;
    };
    const std::string phoct = EncodePhoct({});
    AnppData ekinoxNav(72);
    ekinoxNav.U32(0, 20).F64(28, 52.125).F64(36, 4.5).F64(44, 10.0).F32(52, 45.5f).U32(68, 0xC0);
    const Row rows[] = {
        {"Xsens MTi", 4, nullptr, "GYRO", "", EncodeXsensEuler(2.5f, 5.0f, 30.0f), 0, 0, 0, 330.0, 2.5, -5.0},
        {"IXSEA $PHOCT", 5, nullptr, "Heading", "Raw", Bytes(phoct.begin(), phoct.end()), 0, 0, 0, 123.456,
         -1.25, 2.5},
        {"F180", 6, "", "", "", EncodeF180({}), 0.9 * kDeg, -0.1 * kDeg, 12.5, kDeg, 0.03 * kDeg,
         -0.02 * kDeg},
        {"Seapath format 11", 7, "", "", "", EncodeFmt11({}), 715827883 * 90.0 / (1 << 30),
         59652324 * 90.0 / (1 << 30), 43.21, 45.0, 182 * 90.0 / 16384, -364 * 90.0 / 16384},
        // ReceiverTime first makes the leap seconds known; the position goes with its covariance block.
        {"Septentrio SBF PolaRx", 8, "", "", "", SbfEpochBlocks({}), 0.9 * kDeg, -0.1 * kDeg, 43.25, 123.5,
         2.5, -1.25},
        {"Septentrio SBF AsteRx", 9, "", "", "", SbfEpochBlocks({}), 0.9 * kDeg, -0.1 * kDeg, 43.25, 123.5,
         2.5, -1.25},
        // The scanning head's heading is its navigation value "7Heading" (head id 7).
        {"MS1000", 10, nullptr, "7Heading", nullptr, EncodeMs1000({}), 0, 0, 0, 123.45, 0, 0},
        // The inertial solution takes the time of the attitude before it, in one datagram.
        {"SBG Ekinox", 20, "1", "EULER", "P/R",
         Join({EkinoxEuler(15, 0.1f, -0.05f, static_cast<float>(-1.0), 0x30),
               EncodeEkinox(8, ekinoxNav.bytes)}),
         52.125, 4.5, 55.5, 360.0 - kDeg, double(0.1f) * kDeg, double(-0.05f) * kDeg},
        // The heading is found by its name "GYRO".
        {"Innomar SES-2000", 23, nullptr, "GYRO", "", EncodeSesPing({}), 0, 0, 0, 123.4, -2.5, 1.5},
        {"Teledyne RDI PD0", 25, nullptr, "HDG", "", EncodePd0({}), 0, 0, 0, 123.45, 2.75, -1.5},
        {"Leica IPAS20", 12, "", "GYRO", "", Ipas20SampleSolution(), 52.5, 4.25, 43.5, 123.0, 1.5, -2.0},
        // The position slots of these types are tagged "POS".
        {"Kearfott SEANAV", 14, "POS", "GYRO", "", EncodeSeanav(1, SeanavPayload({})), 45.0, -22.5, -123.45,
         90.0, 1024 * 180.0 / 32768, -2048 * 180.0 / 32768},
        {"Anschutz Standard 20", 15, nullptr, "", nullptr, EncodeStandard20(0x20, 0x00), 0, 0, 0,
         2048 * 360.0 / 4095, 0, 0},
        {"Phins binary navigation", 16, "POS", "GYRO", "", EncodePhins({}), 715827883 * 90.0 / (1 << 30),
         59652324 * 90.0 / (1 << 30), 43.21, 45.0, 182 * 90.0 / 16384, -364 * 90.0 / 16384},
        // The transponder's depth is its one navigation value.
        {"IXSea USBL INS1", 17, "5", "5", nullptr, EncodeIns1({}), 45.0, 270.0, -100.0, 100.0, 0, 0},
        // The motion of the spatial family is reported with its sensor packet.
        {"Spatial ANPP", 32, "0", "0", "",
         Join({EncodeAnpp(20, spatialState.bytes), EncodeAnpp(28, Bytes(48))}), 0.9 * kDeg, -0.5 * kDeg, 12.5,
         360.0 + double(-0.5f) * kDeg, double(0.1f) * kDeg, double(-0.1f) * kDeg},
        {"Subsonus ANPP", 31, "0", "0", "", EncodeAnpp(20, subsonusState.bytes), 0.8 * kDeg, 0.2 * kDeg, -3.0,
         double(1.0f) * kDeg, double(0.02f) * kDeg, double(0.03f) * kDeg},
        {"Nortek DVL-500", 34, nullptr, "HEADING", "", EncodeDvlRecord(0x16, EncodeDvlProfile({})), 0, 0, 0,
         270.0, 1.25, -2.5},
        // A packetized type: the sentences and motion strings inside a sonar ping.
        {"PingDSP", 24, "GGA", "", "TSS1", EncodePingDsp({}), 52 + 12.5 / 60, 4 + 12.5 / 60, 57.5, 123.45,
         1.5, -2.0},
        // A generic sensor message: the heading and motion of its TSS line.
        {"WASSP", 18, nullptr, "", "", EncodeWasspGenericSensor(1000.0, EncodeTssHeading({})), 0, 0, 0,
         123.45, -0.75, 3.1},
        // A corrected ping with its position (slots tagged "POS"), GYRO and attitude.
        {"WASSP_X230", 22, "POS", "GYRO", "", EncodeWasspCorrectedPing({}), 52.25, 4.5, 0.0, 90.0, 1.5, -2.5},
        // A packetized type: the grid position through the survey's set-up in the decoder record.
        {"DTM output", 30, "", "", "", EncodeDtmPing({}), 52.0, 3.0, 1.5, 90.0, 1.25, -2.5},
        {"Seapath binary 26", 28, "", "GYRO", "", EncodeSeapathBinary({.format = 26}), 45.0,
         -59652324 * 90.0 / (1 << 30), 43.21, 180.0, 182 * 90.0 / 16384, -364 * 90.0 / 16384},
        {"Seapath binary 23", 29, "", "GYRO", "", EncodeSeapathBinary({.format = 23, .heading = 0x4000}),
         45.0, -59652324 * 90.0 / (1 << 30), 43.21, 90.0, 182 * 90.0 / 16384, -364 * 90.0 / 16384},
    };
    {
        CIpcBufferClient& settings = *controller->GetSettingsBuffer();
        ASSERT_TRUE(settings.Lock());
        CreateSettingsBlocks(settings, {});
        const Bytes record = DtmDecoderRecord();
        WriteFirstRecord(settings, kDecoderBlock, record.data(), record.size(), 0);
        settings.Unlock();
    }
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        std::vector<sObsDef*> definitions{Definition(401, 11, row.headingSlot)};
        if (row.motionSlot)
            for (int type : {46, 47})
                definitions.push_back(Definition(356 + type, type, row.motionSlot));
        if (row.positionSlot)
            for (int type : {30, 31, 32})
                definitions.push_back(Definition(400 + type, type, row.positionSlot));
        const uint16_t port = Start(Options(row.type), definitions);
        Deliver(port, row.datagram);
        if (row.positionSlot)
        {
            const auto position = Read<sPosObsRecord>(driver->GetPosBlock());
            EXPECT_NEAR(position.latitude, row.latitude, 1e-9);
            EXPECT_NEAR(position.longitude, row.longitude, 1e-9);
            EXPECT_NEAR(position.height, row.height, 1e-9);
        }
        EXPECT_NEAR(Read<sNavObsRecord>(driver->GetNavBlock()).value, row.heading, 1e-9);
        if (row.motionSlot)
        {
            const auto motion = Read<sVruObsRecord>(driver->GetVruBlock());
            EXPECT_NEAR(motion.roll, row.roll, 1e-9);
            EXPECT_NEAR(motion.pitch, row.pitch, 1e-9);
        }
        driver.reset();
    }
}

// A network of tilt sensors behind one UDP address: it answers each request with the reading of the sensor
// asked, and keeps the order and the times of the requests. It listens on the peer side of a network of the
// test's own, at the port the driver binds alone on every address of its side, as on a vessel.
class TiltTracSensors
{
public:
    TiltTracSensors(const Vek::TestSupport::PeerNetwork& network, std::map<int, uint16_t> readings)
        : m_readings(std::move(readings))
    {
        const auto peer = network.peer();
        m_socket.open();
        EXPECT_TRUE(m_socket.bind(0, Vek::TestSupport::PeerNetwork::kPeerAddress));
    }

    // The sensors' address, as the system's settings give it.
    static void Address(sSysDef& system)
    {
        uint32_t address = 0;
        Vek::Net::parse_ipv4(Vek::TestSupport::PeerNetwork::kPeerAddress, address);
        std::memcpy(&system.parameter8, &address, sizeof address);
    }

    uint16_t Port() const { return m_socket.local_port(); }

    // Takes the request waiting, if any, and answers it unless told to stay silent.
    void Serve(bool answer = true)
    {
        uint8_t request[16];
        const Vek::Net::Datagram got = m_socket.receive(request, sizeof request);
        if (got.status != Vek::Net::ReceiveStatus::Received)
            return;
        ASSERT_EQ(got.size, 2u);
        EXPECT_EQ(request[1], 0);
        const int address = request[0] - 0x20;
        asked.push_back(address);
        times.push_back(std::chrono::steady_clock::now());
        if (!answer)
            return;
        const uint16_t reading = m_readings.count(address) ? m_readings.at(address) : 0;
        uint8_t reply[4] = {0x41, static_cast<uint8_t>(reading >> 8), static_cast<uint8_t>(reading & 0xFF),
                            0};
        const auto x = static_cast<uint8_t>(reply[0] ^ reply[1] ^ reply[2]);
        reply[3] = static_cast<uint8_t>((x & 0x0F) ^ (x >> 4));
        m_socket.send_to(reply, sizeof reply, got.sender_address(), got.sender_port);
    }

    std::vector<int> asked;
    std::vector<std::chrono::steady_clock::time_point> times;

private:
    std::map<int, uint16_t> m_readings;
    Vek::Net::UdpSocket m_socket;
};

TEST_F(Driver, TiltTracSensorsAnswerTheDriversPollsAndTheirReadingsReachTheMotionAndNavigationBlocks)
{
    std::string why;
    const Vek::TestSupport::PeerNetwork* network = Vek::TestSupport::PeerNetwork::get(why);
    if (!network)
        GTEST_SKIP() << why;
    const auto driverSide = network->local();
    TiltTracSensors sensors(*network, {{1, 125}, {2, 34}, {3, 2712}});
    constexpr float kCycleInterval = 0.3f;
    adjustSystem = [&](sSysDef& system)
    {
        TiltTracSensors::Address(system);
        system.parameter24 = sensors.Port();
        system.factor = kCycleInterval;
    };
    // The motion slot's pitch comes from sensor 1 and its roll from sensor 2; the rotation from sensor 3.
    // The first cycle starts when the decoder is made, at the driver's initialisation.
    const auto started = std::chrono::steady_clock::now();
    Start(Options(13), {Definition(501, 46, "P1R2"), Definition(502, 47, "P1R2"), Definition(503, 92, "3")});
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (sensors.asked.size() < 5 && std::chrono::steady_clock::now() < end)
    {
        driver->RunPass();
        sensors.Serve();
    }
    ASSERT_EQ(sensors.asked, (std::vector<int>{1, 2, 3, 1, 2}));
    // The next cycle waits for the system's update rate from the start of the one before.
    EXPECT_GE(std::chrono::duration<double>(sensors.times[3] - started).count(), kCycleInterval);

    const auto motion = Read<sVruObsRecord>(driver->GetVruBlock());
    EXPECT_EQ(motion.pitchId, 501);
    EXPECT_DOUBLE_EQ(motion.pitch, 12.5);
    EXPECT_DOUBLE_EQ(motion.roll, 3.4);
    EXPECT_EQ(motion.pitchStdDev, 0.0f) << "the sensor's status: a good reading";
    const auto rotation = Read<sNavObsRecord>(driver->GetNavBlock());
    EXPECT_EQ(rotation.id, 503);
    EXPECT_DOUBLE_EQ(rotation.value, 271.2);
}

// A controller that initialises the driver again while a sensor has not answered is served at once: the
// request left unanswered does not wait out its reply timeout first.
TEST_F(Driver, TiltTracAsksAgainAtOnceWhenInitialisedWhileARequestIsUnanswered)
{
    std::string why;
    const Vek::TestSupport::PeerNetwork* network = Vek::TestSupport::PeerNetwork::get(why);
    if (!network)
        GTEST_SKIP() << why;
    const auto driverSide = network->local();
    TiltTracSensors sensors(*network, std::map<int, uint16_t>{{1, 125}});
    adjustSystem = [&](sSysDef& system)
    {
        TiltTracSensors::Address(system);
        system.parameter24 = sensors.Port();
    };
    Start(Options(13), {Definition(503, 92, "1")});
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (sensors.asked.empty() && std::chrono::steady_clock::now() < end)
    {
        driver->RunPass();
        sensors.Serve(false);
    }
    ASSERT_EQ(sensors.asked.size(), 1u);

    const auto initialised = std::chrono::steady_clock::now();
    Command(CMD_INIT);
    end = initialised + std::chrono::seconds(3);
    while (sensors.asked.size() < 2 && std::chrono::steady_clock::now() < end)
    {
        driver->RunPass();
        sensors.Serve();
    }
    ASSERT_EQ(sensors.asked, (std::vector<int>{1, 1}));
    EXPECT_LT(std::chrono::duration<double>(sensors.times[1] - initialised).count(),
              TiltTracDecoder::kReplyTimeout / 2);
    while (Read<sNavObsRecord>(driver->GetNavBlock()).id != 503 && std::chrono::steady_clock::now() < end)
        driver->RunPass();
    EXPECT_DOUBLE_EQ(Read<sNavObsRecord>(driver->GetNavBlock()).value, 12.5);
}

// Without an address the driver has nowhere to send its requests: it says so once and asks nothing.
TEST_F(Driver, TiltTracWithoutASensorAddressSendsNoRequest)
{
    const int flags = VLog::GetFlags();
    beforeCommands = [] { VLog::SetFlags(VLog::GetFlags() | VLog::OutputSignal); };
    Vek::TestSupport::LogCapture log;
    Start(Options(13), {Definition(501, 92, "3")});
    for (int pass = 0; pass < 5; ++pass)
        driver->RunPass();
    log.Stop();
    VLog::SetFlags(flags);
    const std::vector<std::string> lines = log.Texts();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "The sensor is polled, but the system has no address or port to poll it at"),
              1);
    EXPECT_EQ(static_cast<TiltTracDecoder*>(driver->GetDecoder())->GetBytesToRead(), 0)
        << "no request pending";
}

// A polled sensor answers only when asked, so its driver's loop must not sleep until a datagram comes, as
// every other driver's does.
TEST_F(Driver, OnlyAPolledSensorsLoopIsPacedWhileNothingComes)
{
    Start(Options(13), {Definition(501, 92, "3")});
    EXPECT_EQ(driver->GetLongestWaitMs(), CDrvUdpClient::kReceiveWaitMs) << "TiltTrac";
    Start(Options(35));
    EXPECT_EQ(driver->GetLongestWaitMs(), INFINITE) << "GSOF";
}

TEST_F(Driver, EachMultibeamTypeDeliversItsPingToTheMultibeamBlock)
{
    constexpr int kMultibeam = 54;
    struct PingRecord
    {
        sMbePingHeader header;
        sEchoSounderBeamEntry beams[CountedDecoder::kDefaultMaxBeamCount];
    };
    struct Row
    {
        const char* label;
        int type;
        // The slot of the ping: the system's name.
        const char* system;
        Bytes datagram;
        uint32_t beamCount;
        int sampleRate;
        int pingNumber;
        // One beam, its index, travel time (or range in samples) and beam angle.
        int beam;
        double value1, value3;
        uint8_t quality;
    };
    const Row rows[] = {
        // Beam 2 of five from -60 to 60 degrees, its range 0.6 m at 1500 m/s in samples of 25 kHz.
        {"PicoSonar", 26, "1", EncodePicoPing({}), 5, 25000, 1, 1, double(0.6f / 1500.0f * 25000.0f), 30.0,
         1},
        // Beam 3: 2200 samples at 10 kHz there and back, angle A 0.5 rad.
        {"MB1", 19, "3", EncodeMb1({}), 3, 1, 4711, 2, 0.11, 28.64788975654116, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        const uint16_t port = Start(Options(row.type), {Definition(701, kMultibeam, row.system)});
        Deliver(port, row.datagram);
        const auto ping = std::make_unique<PingRecord>(
            Read<PingRecord>(driver->Heads().at(CString(row.system)).blockNumber));
        EXPECT_EQ(ping->header.beamCount, row.beamCount);
        EXPECT_EQ(ping->header.sampleRate, row.sampleRate);
        EXPECT_EQ(ping->header.pingNumber, row.pingNumber);
        EXPECT_DOUBLE_EQ(ping->header.soundVelocity, 1500.0);
        const sEchoSounderBeamEntry& beam = ping->beams[row.beam];
        EXPECT_EQ(beam.beamNumber, row.beam + 1);
        EXPECT_NEAR(beam.value1, row.value1, 1e-12);
        EXPECT_DOUBLE_EQ(beam.value3, row.value3);
        EXPECT_EQ(beam.quality, row.quality);
        driver.reset();
    }
}

TEST_F(Driver, PingDspPingsReachTheMultibeamBlocksInEitherBeamForm)
{
    constexpr int kMultibeam = 54;
    struct PingRecord
    {
        sMbePingHeader header;
        sEchoSounderBeamEntry beams[10000];
    };
    for (const bool ss3d : {false, true})
    {
        SCOPED_TRACE(ss3d ? "SS3D" : "bathymetry");
        sDrvOptions options = Options(24);
        if (ss3d)
            options.Options[""] = "SS3D";
        const uint16_t port =
            Start(options, {Definition(701, kMultibeam, "1"), Definition(702, kMultibeam, "2")});
        Deliver(port, EncodePingDsp({}));
        const auto port0 =
            std::make_unique<PingRecord>(Read<PingRecord>(driver->Heads().at(CString("1")).blockNumber));
        const auto starboard =
            std::make_unique<PingRecord>(Read<PingRecord>(driver->Heads().at(CString("2")).blockNumber));
        EXPECT_EQ(port0->header.beamCount, ss3d ? 1u : 2u);
        EXPECT_EQ(port0->header.pingNumber, 42);
        EXPECT_EQ(port0->header.sampleRate, 40000);
        EXPECT_DOUBLE_EQ(port0->header.soundVelocity, 1500.0);
        EXPECT_EQ(port0->beams[0].beamNumber, 1);
        EXPECT_DOUBLE_EQ(port0->beams[0].value1, (ss3d ? 10.0 : 100.0) / 2.0 * double(40000.5f));
        EXPECT_DOUBLE_EQ(port0->beams[0].value3, -0.5 * 57.29577951308232);
        EXPECT_EQ(starboard->header.beamCount, 1u);
        EXPECT_DOUBLE_EQ(starboard->beams[0].value1, (ss3d ? 20.0 : 200.0) / 2.0 * double(40000.5f));
        EXPECT_DOUBLE_EQ(starboard->beams[0].value3, (ss3d ? -0.25 : -0.5) * 57.29577951308232);
        EXPECT_DOUBLE_EQ(starboard->beams[0].value4, ss3d ? 2.5 : 4.0);
        driver.reset();
    }
}

// The pings of both WASSP variants in the multibeam block, each written by its own message only.
TEST_F(Driver, WasspPingsReachTheMultibeamBlock)
{
    constexpr int kMultibeam = 54;
    struct Row
    {
        const char* label;
        int type;
        Bytes ping;
        uint16_t dataType;
        int pingNumber;
        // The first beam's range: the one-way travel time, or the X turned by the GYRO.
        double value;
    };
    const Row rows[] = {
        {"WASSP", 18, EncodeWasspUncorrectedPing({}), 0, 17, 1.0},
        {"WASSP_X230", 22, EncodeWasspCorrectedPing({}), 1, 42, 2.0},
    };
    struct PingRecord
    {
        sMbePingHeader header;
        sEchoSounderBeamEntry beams[CountedDecoder::kDefaultMaxBeamCount];
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        const uint16_t port = Start(Options(row.type), {Definition(701, kMultibeam, "1")});
        Deliver(port, row.ping);
        const int block = driver->Heads().at(CString("1")).blockNumber;
        auto ping = std::make_unique<PingRecord>(Read<PingRecord>(block));
        EXPECT_EQ(ping->header.beamCount, 2u);
        EXPECT_EQ(ping->header.pingNumber, row.pingNumber);
        EXPECT_EQ(ping->header.beamDataType, row.dataType);
        EXPECT_NEAR(ping->beams[0].value1, row.value, 1e-9);
        // A sensor line after the ping writes no ping again.
        const auto before = ping->header.time;
        Deliver(port, EncodeWasspGenericSensor(1000.0, EncodeTss1({})));
        ping = std::make_unique<PingRecord>(Read<PingRecord>(block));
        EXPECT_EQ(std::memcmp(&ping->header.time, &before, sizeof before), 0);
        EXPECT_EQ(driver->Heads().at(CString("1")).ping.header.pingNumber, row.pingNumber);
        driver.reset();
    }
}

// WASSP_F re-times its pings by bursts: the first is written once the second has ended its burst, with
// its own receive time, its position (slots tagged "POS"), GYRO and attitude.
TEST_F(Driver, WasspFPingReachesThePositionNavigationAndMotionBlocksOneBurstLate)
{
    constexpr double kDeg = 57.29577951308232;
    const uint16_t port = Start(Options(21), {Definition(401, 11, "GYRO"), Definition(402, 46, ""),
                                              Definition(403, 47, ""), Definition(404, 30, "POS"),
                                              Definition(405, 31, "POS"), Definition(406, 32, "POS")});
    Deliver(port, EncodeWasspF({}));
    EXPECT_EQ(Read<sNavObsRecord>(driver->GetNavBlock()).id, 0) << "nothing before the burst ends";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Deliver(port, EncodeWasspF({}));
    const auto position = Read<sPosObsRecord>(driver->GetPosBlock());
    EXPECT_DOUBLE_EQ(position.latitude, -12.5);
    EXPECT_DOUBLE_EQ(position.longitude, -4.5);
    EXPECT_DOUBLE_EQ(Read<sNavObsRecord>(driver->GetNavBlock()).value, 45.0);
    const auto motion = Read<sVruObsRecord>(driver->GetVruBlock());
    EXPECT_DOUBLE_EQ(motion.roll, double(-0.01f) * kDeg);
    EXPECT_DOUBLE_EQ(motion.pitch, double(0.02f) * kDeg);
}

TEST_F(Driver, EachUsblTypeDeliversItsFixToTheUsblAndHeadingBlocks)
{
    constexpr double kDeg = 57.29577951308232;
    struct Row
    {
        const char* label;
        int type;
        // The slot of the transponder's X, Y and depth: its number.
        const char* transponder;
        Bytes datagram;
        double x, y, z, heading, roll, pitch;
    };
    const Row rows[] = {
        {"HPR 400 binary", 1, "7", EncodeHpr400({}), 12.5, -30.25, 85.0, 123.5, 1.25, -2.5},
        {"Nautronics binary", 2, "3", EncodeAts({}), 101.5, -42.25, 60.0, 90.0, -0.02 * kDeg, 0.01 * kDeg},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        const uint16_t port = Start(
            Options(row.type), {Definition(401, 11, ""), Definition(501, 43, row.transponder),
                                Definition(502, 44, row.transponder), Definition(503, 45, row.transponder)});
        Deliver(port, row.datagram);
        const auto fix = Read<sUsblObsRecord>(driver->GetUsblBlock());
        EXPECT_EQ(fix.xId, 501);
        EXPECT_DOUBLE_EQ(fix.x, row.x);
        EXPECT_DOUBLE_EQ(fix.y, row.y);
        EXPECT_DOUBLE_EQ(fix.z, row.z);
        EXPECT_FLOAT_EQ(fix.heading, static_cast<float>(row.heading));
        EXPECT_FLOAT_EQ(fix.roll, static_cast<float>(row.roll));
        EXPECT_FLOAT_EQ(fix.pitch, static_cast<float>(row.pitch));
        EXPECT_NEAR(Read<sNavObsRecord>(driver->GetNavBlock()).value, row.heading, 1e-9);
        driver.reset();
    }
    ClearGeodeticDefaults();
}

TEST_F(Driver, SubsonusBeaconReachesTheTargetChannel)
{
    constexpr int kTargetObservation = 78;
    const uint16_t port = Start(Options(31), {Definition(601, kTargetObservation, "")});
    // Beacon 12 with its corrected solution valid (tracking bit 12): north, east and down.
    AnppData tracking(211);
    tracking.U16(0, 12).U32(11, 1u << 12).F32(127, 11.0f).F32(131, 21.0f).F32(135, 31.0f);
    Deliver(port, EncodeAnpp(24, tracking.bytes));
    // The collected targets are emptied once written: the current ones are what the datagram gave.
    const auto& targets = driver->GetCurrentTargets();
    ASSERT_EQ(targets.count(12), 1u);
    const auto& attributes = targets.at(12).attributes;
    EXPECT_EQ(std::get<std::string>(attributes.Get(100)), "12");
    EXPECT_EQ(std::get<double>(attributes.Get(350)), 21.0);
    EXPECT_EQ(std::get<double>(attributes.Get(351)), 11.0);
    EXPECT_EQ(std::get<double>(attributes.Get(352)), 31.0);
}

TEST_F(Driver, EchoSounderPingsReachTheSinglebeamBlockOfTheirChannel)
{
    constexpr int kSinglebeam = 50;
    for (const bool mk3 : {false, true})
    {
        SCOPED_TRACE(mk3 ? "ODOM MK3" : "CEESCOPE");
        EchoSounderPing ping;
        ping.mk3 = mk3;
        ping.channel = '2';
        ping.pingNumber = mk3 ? 91 : 92;
        // Samples make even the shorter MK3 header a message before any MK3 header has been seen.
        ping.sampleCount = 8;
        const uint16_t port = Start(Options(mk3 ? 33 : 27), {Definition(501, kSinglebeam, "2")});
        Deliver(port, EncodeEchoSounderPing(ping));
        const auto sounding = Read<sSbeObsRecord>(driver->CDrvInputSinglebeam::GetBlock());
        EXPECT_EQ(sounding.id, 501);
        EXPECT_EQ(sounding.counter, static_cast<int32_t>(ping.pingNumber));
        EXPECT_NEAR(sounding.depth, 12.34 - 1.5, 1e-6);
        EXPECT_FLOAT_EQ(sounding.draft, 1.5f);
        driver.reset();
    }
}

TEST_F(Driver, AMessageStartedInTheDatagramThatCompletedAnotherIsNotLost)
{
    const uint16_t port =
        Start(Options(3), {Definition(301, 30, "1"), Definition(302, 31, "1"), Definition(303, 32, "1")});
    const std::vector<uint8_t> first = PosMvVessel(1000.5, 52.5, 4.25, 12.5, 0.0, 0.0, 0.0);
    const std::vector<uint8_t> second = PosMvVessel(1001.5, 53.5, 5.25, 13.5, 0.0, 0.0, 0.0);
    const auto half = second.begin() + static_cast<ptrdiff_t>(second.size() / 2);
    GsofBytes firstDatagram = first;
    firstDatagram.insert(firstDatagram.end(), second.begin(), half);

    SYSTEMTIME beforeFirst{};
    GetSystemTime(&beforeFirst);
    Deliver(port, firstDatagram);
    EXPECT_DOUBLE_EQ(Read<sPosObsRecord>(driver->GetPosBlock()).latitude, 52.5);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SYSTEMTIME beforeSecond{};
    GetSystemTime(&beforeSecond);
    Deliver(port, GsofBytes(half, second.end()));
    const auto position = Read<sPosObsRecord>(driver->GetPosBlock());
    EXPECT_DOUBLE_EQ(position.latitude, 53.5);
    EXPECT_DOUBLE_EQ(position.longitude, 5.25);
    EXPECT_GE(SecondsSince(beforeFirst, position.time), 0.0) << "stamped with the datagram of its start";
    EXPECT_LT(SecondsSince(beforeSecond, position.time), 0.0) << "stamped with the datagram of its start";
}

TEST_F(Driver, AnAnppStateWhoseHeadArrivesAloneInADatagramReachesTheOutput)
{
    constexpr double kDeg = 57.29577951308232;
    const uint16_t port = Start(Options(32), {Definition(401, 11, "0"), Definition(430, 30, "0"),
                                              Definition(431, 31, "0"), Definition(432, 32, "0")});
    AnppData state(100);
    state.U16(2, 0x57).U32(4, 1714521600).F64(12, 0.9).F64(20, -0.5).F64(28, 12.5).F32(72, -0.5f);
    const Bytes packet = EncodeAnpp(20, state.bytes);
    const auto cut = packet.begin() + 30;

    SYSTEMTIME beforeFirst{};
    GetSystemTime(&beforeFirst);
    Deliver(port, Bytes(packet.begin(), cut));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SYSTEMTIME beforeSecond{};
    GetSystemTime(&beforeSecond);
    Deliver(port, Bytes(cut, packet.end()));
    const auto position = Read<sPosObsRecord>(driver->GetPosBlock());
    EXPECT_NEAR(position.latitude, 0.9 * kDeg, 1e-9);
    EXPECT_NEAR(position.longitude, -0.5 * kDeg, 1e-9);
    EXPECT_NEAR(position.height, 12.5, 1e-9);
    EXPECT_GE(SecondsSince(beforeFirst, position.time), 0.0) << "stamped with the datagram of its head";
    EXPECT_LT(SecondsSince(beforeSecond, position.time), 0.0) << "stamped with the datagram of its head";
    EXPECT_NEAR(Read<sNavObsRecord>(driver->GetNavBlock()).value, 360.0 + double(-0.5f) * kDeg, 1e-9);
}

// The roll of ANPP state k, in radians.
float AnppRoll(int k)
{
    return static_cast<float>(0.01 * (k + 1));
}

TEST_F(Driver, EveryMessageOfADatagramIsHandedOverWithTheDatagramsTime)
{
    constexpr double kDeg = 57.29577951308232;
    struct Row
    {
        const char* label;
        int type;
        const char* motionSlot;
        // Message k (0, 1, 2) of the stream and the roll it carries, in degrees.
        std::function<Bytes(int)> message;
        std::function<double(int)> roll;
    };
    const Row rows[] = {
        {"F180", 6, "",
         [](int k)
         {
             F180Message m;
             m.roll = 30000 * (k + 1);
             return EncodeF180(m);
         },
         [&](int k) { return 30000e-6 * (k + 1) * kDeg; }},
        {"Seapath format 11", 7, "",
         [](int k)
         {
             Fmt11Message m;
             m.roll = static_cast<int16_t>(182 * (k + 1));
             return EncodeFmt11(m);
         },
         [](int k) { return 182 * (k + 1) * 90.0 / 16384; }},
        {"IXSEA $PHOCT", 5, "Raw",
         [](int k)
         {
             PhoctSentence sentence;
             sentence.roll = std::to_string(k + 1) + ".25";
             const std::string text = EncodePhoct(sentence);
             return Bytes(text.begin(), text.end());
         },
         [](int k) { return k + 1.25; }},
        {"POS MV", 3, "1",
         [](int k) { return PosMvVessel(1000.5 + k, 52.5, 4.25, 12.5, k + 1.5, 0.5, 90.0); },
         [](int k) { return k + 1.5; }},
        {"Subsonus ANPP", 31, "",
         [](int k)
         {
             AnppData state(116);
             state.U32(4, 0x07).U32(8, 1714521600 + k).F32(68, AnppRoll(k));
             return EncodeAnpp(20, state.bytes);
         },
         [&](int k) { return double(AnppRoll(k)) * kDeg; }},
        // The spatial family reports motion with its sensor packet, at the attitude of the state before it.
        {"Spatial ANPP", 32, "",
         [](int k)
         {
             AnppData state(100);
             state.U16(2, 0x57).U32(4, 1714521600 + k).F32(64, AnppRoll(k));
             return Join({EncodeAnpp(20, state.bytes), EncodeAnpp(28, Bytes(48))});
         },
         [&](int k) { return double(AnppRoll(k)) * kDeg; }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        // Motion alone: its writes do not signal, so every change of the buffer is one hand-over.
        Start(Options(row.type), {Definition(402, 46, row.motionSlot), Definition(403, 47, row.motionSlot)});
        const uint16_t port = static_cast<uint16_t>(driver->GetSocket()->GetLocalPort());
        const auto changes = [this]
        {
            CIpcBufferClient reader(output.c_str(), 0);
            EXPECT_TRUE(reader.Lock());
            const uint32_t count = reader.GetBuffer().change_count();
            reader.Unlock();
            return count;
        };
        const Bytes first = row.message(0);
        const Bytes second = row.message(1);
        const Bytes third = row.message(2);
        const auto half = third.begin() + static_cast<ptrdiff_t>(third.size() / 2);
        struct Step
        {
            Bytes datagram;
            uint32_t handOvers;
            double roll;
            bool startedBefore;
        };
        // Three whole messages; then two and the first half of the third, which its second half completes:
        // the third carries the time of the datagram that brought its start (a later message of the same
        // datagram, ANPP's raw sensors after its state, carries its own).
        const Step steps[] = {{Join({first, second, third}), 3, row.roll(2), false},
                              {Join({first, second, Bytes(third.begin(), half)}), 2, row.roll(1), false},
                              {Bytes(half, third.end()), 1, row.roll(2), true}};
        SYSTEMTIME previous{};
        for (const Step& step : steps)
        {
            // Apart by more than the records' millisecond, so that the two datagrams' times differ.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const uint32_t before = changes();
            SYSTEMTIME sent{};
            GetSystemTime(&sent);
            Deliver(port, step.datagram);
            EXPECT_EQ(changes() - before, step.handOvers);
            const auto motion = Read<sVruObsRecord>(driver->GetVruBlock());
            EXPECT_NEAR(motion.roll, step.roll, 1e-9);
            const SYSTEMTIME& start = step.startedBefore ? previous : sent;
            EXPECT_GE(SecondsSince(start, motion.time), 0.0)
                << "the time of the datagram that held its start";
            EXPECT_LT(SecondsSince(start, motion.time), 5.0);
            previous = sent;
        }
        driver.reset();
    }
}

// SEANAV messages in 3 to 7 pieces, a datagram each, some behind a datagram that starts a message and never
// ends it (its first bytes, or a start byte whose length claims more than follows), all waiting in the
// socket when one pass takes them, or taken a pass after each, or at random passes: whatever the wakes, a
// message's record has the time of the datagram that held its first byte, never an earlier one's.
TEST_F(Driver, SeanavMessagesInPiecesAreTimedByTheirFirstPieceWhateverTheWakes)
{
    ASSERT_TRUE(Vek::TestSupport::keep_arrival_stamps_on());
    constexpr size_t kMessages = 12;
    enum class Wakes
    {
        AllWaiting,
        EachDatagram,
        Random
    };
    const struct
    {
        const char* label;
        Wakes wakes;
    } rows[] = {{"one pass after all are sent", Wakes::AllWaiting},
                {"a pass after each datagram", Wakes::EachDatagram},
                {"passes at random", Wakes::Random}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        const uint16_t port = Start(Options(static_cast<int>(Vek::driver::DecoderType::KEARFOTT_SEANAV)),
                                    {Definition(402, 46, ""), Definition(403, 47, "")});
        std::mt19937 random(7);
        std::vector<GsofBytes> datagrams;
        std::vector<size_t> firstPiece;
        for (size_t m = 0; m < kMessages; ++m)
        {
            SeanavNavigation navigation;
            navigation.roll = static_cast<int16_t>(100 * (m + 1));
            const GsofBytes message = EncodeSeanav(1, SeanavPayload(navigation));
            const unsigned before = random() % 3;
            if (before == 1)
                datagrams.emplace_back(message.begin(),
                                       message.begin() + static_cast<ptrdiff_t>(1 + random() % 55));
            if (before == 2)
                datagrams.push_back({0xAA, 0x01, 0xFF});
            firstPiece.push_back(datagrams.size());
            std::vector<size_t> cuts(message.size() - 1);
            std::iota(cuts.begin(), cuts.end(), size_t{1});
            std::shuffle(cuts.begin(), cuts.end(), random);
            cuts.resize(2 + random() % 5);
            std::sort(cuts.begin(), cuts.end());
            cuts.push_back(message.size());
            size_t from = 0;
            for (const size_t cut : cuts)
            {
                datagrams.emplace_back(message.begin() + static_cast<ptrdiff_t>(from),
                                       message.begin() + static_cast<ptrdiff_t>(cut));
                from = cut;
            }
        }
        struct Window
        {
            CVEKTime before;
            CVEKTime after;
        };
        std::vector<Window> sent;
        for (const GsofBytes& datagram : datagrams)
        {
            // Apart by more than the records' millisecond, so that each datagram has a time of its own.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Window window{CurrentUtcTime(), {}};
            SendTo(port, std::string(datagram.begin(), datagram.end()));
            window.after = CurrentUtcTime();
            sent.push_back(window);
            if (row.wakes == Wakes::EachDatagram || (row.wakes == Wakes::Random && random() % 3 == 0))
                driver->RunPass(0);
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (driver->datagrams < static_cast<int>(datagrams.size()) &&
               std::chrono::steady_clock::now() < end)
            driver->RunPass();
        ASSERT_EQ(driver->datagrams, static_cast<int>(datagrams.size()));

        CIpcBufferClient reader(output.c_str(), 0);
        ASSERT_TRUE(reader.Lock());
        const Vek::MultiIPCBuffer& buffer = reader.GetBuffer();
        std::vector<sVruObsRecord> records;
        for (uint32_t b = 0; b < buffer.block_count(); ++b)
            for (uint32_t r = 0;
                 buffer.block_type(b) == CVRURingBuffer::kRingBlockType && r < buffer.record_count(b); ++r)
            {
                sVruObsRecord record;
                std::memcpy(&record, buffer.record_data(b, r), sizeof record);
                records.push_back(record);
            }
        reader.Unlock();
        ASSERT_EQ(records.size(), kMessages);
        for (size_t m = 0; m < kMessages; ++m)
        {
            const double roll = 100.0 * static_cast<double>(m + 1) * 180.0 / 32768.0;
            const auto found =
                std::find_if(records.begin(), records.end(),
                             [&](const sVruObsRecord& r) { return std::abs(r.roll - roll) < 1e-9; });
            ASSERT_NE(found, records.end()) << "message " << m;
            const CVEKTime time(SystemTimeToMjdTime(found->time));
            const Window& first = sent[firstPiece[m]];
            EXPECT_TRUE(time - first.before >= -0.001 && time - first.after <= 0.001)
                << "message " << m << " begins in datagram " << firstPiece[m] << ", sent at "
                << first.before.GetSeconds() << " s of the day; stamped " << time.GetSeconds();
        }
        driver.reset();
    }
}

TEST_F(Driver, BadDatagramsBetweenGoodOnesAreDropped)
{
    const uint16_t port = Start(Options(35));
    GsofInsSolution vessel;
    GsofBytes badChecksum = GsofPacket(GsofIns(63, vessel), 5, 0, 0);
    badChecksum[badChecksum.size() - 2] ^= 0xFF;
    GsofBytes cut = GsofPacket(GsofIns(63, vessel), 6, 0, 0);
    cut.resize(cut.size() / 2);
    // The last is longer than the receive buffer: the socket reports it cut and the driver drops it.
    for (const GsofBytes& bad : {GsofBytes{0x00, 0x02, 0xFF}, badChecksum, cut, GsofBytes(3000, 0x02)})
    {
        vessel.heading += 1.0;
        SendTo(port, std::string(bad.begin(), bad.end()));
        Deliver(port, GsofPacket(GsofIns(63, vessel), 7, 0, 0));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (Read<sNavObsRecord>(driver->GetNavBlock()).value != vessel.heading &&
               std::chrono::steady_clock::now() < end)
            driver->RunPass();
        EXPECT_DOUBLE_EQ(Read<sNavObsRecord>(driver->GetNavBlock()).value, vessel.heading);
    }
}

TEST_F(Driver, OnlyABearingAmongTheNavigationValuesSignalsTheControllingProcess)
{
    // The total speed alone: its block is written, but the datagram brings no signal.
    const uint16_t port = Start(Options(35), {Definition(201, 56, "VESSEL")});
    GsofInsSolution vessel;
    Deliver(port, GsofPacket(GsofIns(63, vessel), 1, 0, 0));
    EXPECT_FLOAT_EQ(static_cast<float>(Read<sNavObsRecord>(driver->GetNavBlock()).value), vessel.totalSpeed);
    EXPECT_FALSE(controller->IsEventSignalled(EVT_UPDATE_READY, 0));
    EXPECT_EQ(Read<TimeTagRecord>(driver->GetTimeTagBlock()).systemId, 0) << "no time-tag write";
}

TEST_F(Driver, ATypeWithoutADecoderDecodesNothing)
{
    {
        CVEKRegistry registry(GetProgramFileName(false), 2, 3, HKEY_CURRENT_USER, false);
        registry.WriteInt("LogFile Level", 1);
    }
    const int flags = VLog::GetFlags();
    beforeCommands = [] { VLog::SetFlags(VLog::GetFlags() | VLog::OutputSignal); };
    // The first stream type this program holds no decoder of.
    const auto rows = Vek::driver::DecoderTypes();
    const auto undecoded =
        std::find_if(rows.begin(), rows.end(),
                     [](const Vek::driver::DecoderRow& row)
                     { return row.framing == Vek::driver::Framing::Stream && !row.HasStreamDecoder(); });
    if (undecoded == rows.end())
        GTEST_SKIP() << "every stream type has a decoder";
    const int type = static_cast<int>(undecoded->type);
    Vek::TestSupport::LogCapture log;
    const uint16_t port = Start(Options(type));
    // Without a decoder there is no receive buffer either: the datagram goes nowhere.
    SendTo(port, "$PSIMSSB,1,2");
    for (int pass = 0; pass < 20; ++pass)
        driver->RunPass();
    log.Stop();
    VLog::SetFlags(flags);
    const std::vector<std::string> lines = log.Texts();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Unknown format " + std::to_string(type)), 1);
    EXPECT_EQ(driver->GetDecoder(), nullptr);
    EXPECT_EQ(driver->datagrams, 0);
    EXPECT_FALSE(controller->IsEventSignalled(EVT_UPDATE_READY, 0));
}

// Drivers of one system name may run at once: the log is named after the output buffer, which no two share,
// and a system name of separators reaches no other folder.
TEST_F(Driver, APacketizedTypeLogsUnderItsOutputBuffersNameWhateverTheSystemIsCalled)
{
    systemName = "../../../escaped";
    Start(Options(29));
    EXPECT_EQ(driver->GetOptions().Options.at("Packetized"), "true");
    driver.reset();
    const std::filesystem::path logs = hive.folder().path() / "VEK" / "Logs";
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(hive.folder().path()))
        if (entry.path().extension() == ".log")
            files.push_back(entry.path().string());
    EXPECT_EQ(files, std::vector<std::string>{
                         (logs / (GetProgramFileName(false).str() + "." + output + ".log")).string()});
}

TEST_F(Driver, NothingIsDecodedBeforeTheFirstSettingsCommand)
{
    CIpcBufferClient& settings = *controller->GetSettingsBuffer();
    ASSERT_TRUE(settings.Lock());
    CreateSettingsBlocks(settings, {});
    WriteFirstRecord(settings, kOutputNameBlock, output.c_str(), output.size() + 1, 0);
    settings.Unlock();
    driver = std::make_unique<CountingDriver>(Options(35));
    Command(CMD_INIT);
    EXPECT_FALSE(driver->IsSettingsRead());
    EXPECT_EQ(driver->ProcessData(0), 0);
    Command(CMD_SETTINGS);
    EXPECT_TRUE(driver->IsSettingsRead());
}

TEST_F(Driver, RegistryValuesOfTheDecoderTypes)
{
    struct Row
    {
        const char* label;
        int type;
        int commandLineValue;
        const char* name;
        std::optional<int32_t> stored;
        int32_t value;
        int32_t storedAfter;
    };
    const Row rows[] = {
        {"GSOF without a value", 35, 3, "GSOF MaxPosUpdateRate [Hz]", std::nullopt, 10, 10},
        {"Subsonus above the range", 31, 0, "Subsonus PID 20 MaxPosUpdateRate [Hz]", 250, 0, 250},
        {"Spatial below the range", 32, 0, "Spatial PID 20 MaxPosUpdateRate [Hz]", -1, 0, -1},
        {"Spatial in range", 32, 0, "Spatial PID 20 MaxPosUpdateRate [Hz]", 100, 100, 100},
    };
    for (const Row& row : rows)
    {
        Vek::TestSupport::TempHive fresh;
        {
            CVEKRegistry registry(GetProgramFileName(false), 2, 3, HKEY_CURRENT_USER, false);
            if (row.stored)
                registry.WriteInt(row.name, *row.stored);
        }
        sDrvOptions options = Options(row.type);
        options.Value = row.commandLineValue;
        CDrvVEKCounted rated(options);
        EXPECT_EQ(rated.GetOptions().Value, row.value) << row.label;
        CVEKRegistry registry(GetProgramFileName(false), 2, 3, HKEY_CURRENT_USER, false);
        int32_t stored = 12345;
        EXPECT_TRUE(registry.ReadInt(row.name, stored)) << row.label;
        EXPECT_EQ(stored, row.storedAfter) << row.label;
    }
}

TEST_F(Driver, OtherRegistryValuesAndThePacketizedTypes)
{
    {
        CDrvVEKCounted xsens(Options(4));
        CVEKRegistry registry(GetProgramFileName(false), 2, 3, HKEY_CURRENT_USER, false);
        int32_t skip = 0;
        EXPECT_TRUE(registry.ReadInt("Xsens MTi Skipfactor", skip));
        EXPECT_EQ(skip, 9);
        int32_t level = -1;
        EXPECT_TRUE(registry.ReadInt("LogFile Level", level));
        EXPECT_EQ(level, 0);
    }
    Vek::TestSupport::TempHive fresh;
    CDrvVEKCounted profiler(Options(29));
    CVEKRegistry registry(GetProgramFileName(false), 2, 3, HKEY_CURRENT_USER, false);
    int32_t level = -1;
    EXPECT_FALSE(registry.ReadInt("LogFile Level", level)) << "packetized types log through their logger";
}

TEST(TrueHeaveLogger, SystemCodesOfTheDecoderTypes)
{
    struct Row
    {
        int type;
        int systemType;
        int code;
        bool expected;
    };
    const Row rows[] = {
        {3, 23, 230141, true},  {6, 23, 230141, false},  {6, 23, 230145, true},
        {20, 23, 230206, true}, {20, 23, 230211, true},  {20, 23, 230212, false},
        {28, 23, 230147, true}, {28, 22, 230147, false}, {35, 23, 230141, false},
    };
    for (const Row& row : rows)
    {
        CSysDefList systems;
        auto* other = new sSysDef();
        other->systemType = 23;
        other->driverCode = 1;
        systems.AddTail(other);
        auto* system = new sSysDef();
        system->systemType = row.systemType;
        system->driverCode = row.code;
        systems.AddTail(system);
        EXPECT_EQ(CheckForTrueHeaveLogger(row.type, systems), row.expected) << row.type << " " << row.code;
        systems.DeleteAll();
    }
}

TEST(DecoderGuard, AnExceptionResetsTheDecoderAndIsLogged)
{
    const int flags = VLog::GetFlags();
    const int level = VLog::GetLevel();
    VLog::SetFlags(flags | VLog::OutputSignal);
    VLog::SetLevel(1);
    Vek::TestSupport::LogCapture log;
    int resets = 0;
    EXPECT_FALSE(
        Vek::driver::GuardedDecode([] { throw std::out_of_range("index 7"); }, [&resets] { ++resets; }));
    EXPECT_TRUE(Vek::driver::GuardedDecode([] {}, [&resets] { ++resets; }));
    log.Stop();
    VLog::SetFlags(flags);
    VLog::SetLevel(level);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Decoder Reset due to the following error: index 7"});
}
} // namespace
