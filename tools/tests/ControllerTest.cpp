#include "tools/controller/Controller.h"
#include "testsupport/LoopbackPort.h"
#include "tools/controller/BlockLines.h"
#include "tools/controller/CaptureFile.h"
#include "tools/controller/ObservationTable.h"

#include "core/time/TimeConversions.h"
#include "database/DefinitionTypeCatalogue.h"
#include "decoders/tests/GsofEncoder.h"
#include "decoders/tests/PosMvEncoder.h"
#include "decoders/tests/SensorEncoders.h"
#include "driverfw/base/TimeTagRecord.h"
#include "ipc/IpcBufferClient.h"
#include "obs/records/MultibeamRecords.h"
#include "obs/records/NavObsRecord.h"
#include "obs/records/PosObsRecord.h"
#include "obs/records/RawDataRecords.h"
#include "obs/records/VruObsRecord.h"

#include "platform/net/UdpSocket.h"
#include "platform/win32/NamedObject.h"
#include "testsupport/Environment.h"
#include "testsupport/Programs.h"
#include "testsupport/TempHive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
using namespace Vek::tools;
using namespace Vek::decoders::test;

// A bound, not a delay: a sanitized driver starting on a loaded two-core machine can take several seconds
// to open its registry and answer its first command.
constexpr DWORD kAcknowledgeMs = 30000;

int NextChannel()
{
    static int count = 0;
    return static_cast<int>(::getpid() % 100000) * 100 + count++;
}

std::string UniqueOutput()
{
    std::string name = "T";
    name += std::to_string(::getpid() % 100000);
    name += '_';
    name += std::to_string(NextChannel() % 100);
    return name;
}

// The named objects whose names begin with prefix.
std::vector<std::string> NamedObjects(const std::string& prefix)
{
    std::vector<std::string> found;
    const std::string file = Vek::Win32::NamedObject::file_name(prefix).substr(1);
    if (DIR* dir = ::opendir("/dev/shm"))
    {
        while (dirent* e = ::readdir(dir))
            if (std::string(e->d_name).rfind(file, 0) == 0)
                found.push_back(e->d_name);
        ::closedir(dir);
    }
    return found;
}

TEST(SettingsDescription, ReadsEveryKeyAndNamesTheBadLine)
{
    const SettingsDescription d = ParseSettingsDescription(
        "# comment\noutput OUT1\nsystem.id 42\n"
        "system.address 10.0.0.7  # sender\n"
        "system.port 5000\nsystem.update_interval 0.5\n"
        "system.source_filter 1\nrecord_size.system 1000\n"
        "system.name GNSS_1\nobservation 7 30 VESSEL\nobservation 8 11 VESSEL HEADING\n"
        "observation 9 110\n\t \r\nsystem.latency\t0.25\r\nobservation 10 77 VESSELVER_SPEED\n");
    EXPECT_EQ(d.output_name, "OUT1");
    EXPECT_EQ(d.system_id, 42);
    EXPECT_EQ(std::vector<int>(d.address, d.address + 4), (std::vector<int>{10, 0, 0, 7}));
    EXPECT_EQ(d.port, 5000);
    EXPECT_FLOAT_EQ(d.update_interval, 0.5f);
    EXPECT_FLOAT_EQ(d.latency, 0.25f);
    EXPECT_TRUE(d.source_filter);
    EXPECT_EQ(d.system_record_size, 1000u);
    EXPECT_EQ(d.system_name, "GNSS_1");
    ASSERT_EQ(d.observations.size(), 4u);
    EXPECT_EQ(d.observations[1].id, 8);
    EXPECT_EQ(d.observations[1].type, 11);
    EXPECT_EQ(d.observations[1].tag1, "VESSEL");
    EXPECT_EQ(d.observations[1].tag2, "HEADING");
    EXPECT_EQ(d.observations[2].tag1, "");
    // A slot's name longer than a tag, written as vek_replay spells it, fills both tags.
    EXPECT_EQ(d.observations[3].tag1, "VESSELVER_");
    EXPECT_EQ(d.observations[3].tag2, "SPEED");

    const struct
    {
        const char* text;
        const char* error;
    } bad[] = {{"system.id\n", "line 1: expected one value after system.id"},
               {"\nsystem.port 12x\n", "line 2: not a number: 12x"},
               {"system.port 70000\n", "line 1: port outside 0..65535: 70000"},
               {"system.port -1\n", "line 1: port outside 0..65535: -1"},
               {"system.address sensorhost\n", "line 1: not an IPv4 address: sensorhost"},
               {"colour blue\n", "line 1: unknown key colour"},
               {"output SIXTEEN_CHARS_XX\n", "line 1: output name longer than 15"},
               {"record_size.decoder 0\n", "record sizes lie in 1..1048576"},
               {"observation 7\n", "line 1: expected ID TYPE [TAG1 [TAG2]]"},
               {"observation 7 30 A B C\n", "line 1: expected ID TYPE [TAG1 [TAG2]]"},
               {"observation 7 30 TWENTY_ONE_CHARACTERS\n",
                "line 1: tag TWENTY_ONE_CHARACTERS longer than 20, the width of the two tags together"},
               {"observation 7 30 A ELEVENCHARS\n",
                "line 1: tag longer than 10: write a name of up to 20 characters as one word"},
               {"\nobservation 9 999 VESSEL\n",
                "line 2: observation type 999 is none the definition database knows"},
               {"system.id 1\r\n\t\v\nsystem.port 1 2", "line 3: expected one value after system.port"}};
    for (const auto& row : bad)
    {
        try
        {
            ParseSettingsDescription(row.text);
            ADD_FAILURE() << row.text;
        }
        catch (const DescriptionError& error)
        {
            EXPECT_STREQ(error.what(), row.error);
        }
    }
}

// A definition without tags reaches only a slot the decoder left without a name, so a forgotten tag
// would lose its values without a word: where the type's channel matches names the line is refused and
// says what to write; "" is the empty name said on purpose. Channels that take any slot need no tag.
TEST(SettingsDescription, ALineWithoutATagIsRefusedWhereTheChannelMatchesNames)
{
    const struct
    {
        int type;
        bool needsTag;
    } cases[] = {{30, true},  {31, true},   {32, true},  {11, true},  {61, true},  {77, true},
                 {46, true},  {48, true},   {43, true},  {54, true},  {50, true},  {90, true},
                 {113, true}, {110, false}, {74, false}, {63, false}, {78, false}, {96, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        const std::string head =
            "system.id 1\n# the vessel's sensor\nobservation 104 " + std::to_string(c.type);
        const SettingsDescription named = ParseSettingsDescription(head + " \"\"\n");
        ASSERT_EQ(named.observations.size(), 1u);
        EXPECT_EQ(named.observations[0].tag1, "");
        EXPECT_EQ(named.observations[0].tag2, "");
        try
        {
            const SettingsDescription bare = ParseSettingsDescription(head + "\n");
            EXPECT_FALSE(c.needsTag);
            ASSERT_EQ(bare.observations.size(), 1u);
            EXPECT_EQ(bare.observations[0].tag1, "");
        }
        catch (const DescriptionError& error)
        {
            EXPECT_TRUE(c.needsTag) << error.what();
            EXPECT_EQ(
                std::string(error.what()),
                "line 3: observation 104 (type " + std::to_string(c.type) +
                    ") has no tag: write the name of the decoder's slot after the type, \"\" for a slot "
                    "without a name (vek_replay --describe KEYWORD writes them)");
        }
    }
    // Every type the database knows: a bare line is taken or refused for its missing tag, nothing else.
    for (int type = 0; type < 1000; ++type)
    {
        if (!IsKnownObsType(type))
            continue;
        try
        {
            ParseSettingsDescription("observation 1 " + std::to_string(type) + "\n");
        }
        catch (const DescriptionError& error)
        {
            EXPECT_NE(std::string(error.what()).find("has no tag"), std::string::npos) << error.what();
        }
    }
}

// Navigation values as a user reads them: under the description's tags (the type's name without tags),
// in the description's order whatever the buffer's, with the type's unit and without the digits a
// single-precision value gains as a double.
TEST(BlockLine, NavigationValuesComeUnderTheirTagsInTheDescriptionsOrderWithUnits)
{
    OutputBlock block;
    block.number = 3;
    block.type = 11;
    block.record_size = sizeof(sNavObsRecord);
    for (const auto& [id, value] :
         {std::pair{154, static_cast<double>(1502.7f)}, std::pair{124, 10.0}, std::pair{999, 0.25}})
    {
        sNavObsRecord record{};
        record.id = id;
        record.value = value;
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
        block.records.insert(block.records.end(), bytes, bytes + sizeof record);
    }
    block.record_count = 3;
    const std::vector<ObservationDescription> observations = {{124, 11, "VESSEL", "GYRO"}, {154, 81, "", ""}};
    EXPECT_EQ(BlockLine(block, observations),
              "  navigation (block 3, type 11):  VESSELGYRO=10 deg  Sound Velocity=1502.7 m/s  999=0.25\n");
}

// A raw-data ring's line states the data it holds, the newest datagram by its time wherever the ring put it,
// not the room of its slots; an empty slot counts nothing.
TEST(BlockLine, ARawDataRingSaysTheDatagramsItHoldsAndTheNewest)
{
    OutputBlock block;
    block.number = 4;
    block.type = 73;
    block.record_size = 65535;
    // The head of each record, as the controller reads them.
    block.records.resize(3 * kRecordHeadBytes);
    const struct
    {
        WORD second;
        int32_t bytes;
        int32_t ping;
    } held[] = {{41, 1200, 12}, {0, 0, 0}, {40, 900, 11}};
    for (size_t k = 0; k < std::size(held); ++k)
    {
        sRawDataHeader header{};
        if (held[k].bytes != 0)
            header.time = {2024, 2, 4, 1, 12, 30, held[k].second, 250};
        header.id = 7;
        header.packetType = 3;
        header.pingNumber = held[k].ping;
        header.dataSize = held[k].bytes;
        std::memcpy(block.records.data() + k * kRecordHeadBytes, &header, sizeof header);
    }
    block.record_count = 3;
    EXPECT_EQ(BlockLine(block, {}),
              "  raw data (block 4, type 73):  7: 2 datagrams held, the newest of 1200 bytes "
              "(type 3, ping 12) at 2024-02-01 12:30:41.250\n");
}

TEST(ParseCommand, NamesWithOrWithoutPrefixAndNumbers)
{
    int code = -5;
    EXPECT_TRUE(ParseCommand("INIT", code));
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(ParseCommand("CMD_EXIT", code));
    EXPECT_EQ(code, 8);
    EXPECT_TRUE(ParseCommand("17", code));
    EXPECT_EQ(code, 17);
    EXPECT_FALSE(ParseCommand("LAUNCH", code));
    EXPECT_FALSE(ParseCommand("", code));
}

// The driver's registry, log and crash folders lie in a fresh folder.
class DriverProcess : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (!crashed)
        {
            // Nothing of the run stays behind once both sides are gone. A test whose channel the
            // controller program made has no key here: an empty one would match every test's objects.
            if (!key.empty())
            {
                EXPECT_EQ(NamedObjects(key), std::vector<std::string>{});
            }
            EXPECT_EQ(NamedObjects(output), std::vector<std::string>{});
        }
    }

    Vek::TestSupport::TempHive hive;
    Vek::TestSupport::ScopedEnvironment localData{"LOCALAPPDATA", hive.folder().path().string()};
    bool crashed = false;
    std::string key;
    std::string output = UniqueOutput();
};

// One GNSS system whose vessel reference point gives a position, a heading and motion, and the PPS
// time-tag observation.
SettingsDescription GsofDescription(const std::string& output, int port)
{
    SettingsDescription description;
    description.output_name = output;
    description.system_id = 9;
    description.system_name = "GNSS";
    description.port = port;
    description.observations = {{101, 30, "VESSEL", ""}, {102, 31, "VESSEL", ""}, {103, 32, "VESSEL", ""},
                                {104, 11, "VESSEL", ""}, {105, 46, "VESSEL", ""}, {106, 47, "VESSEL", ""},
                                {107, 48, "VESSEL", ""}, {108, 110, "", ""}};
    return description;
}

template <class Record> Record FirstRecord(const std::vector<OutputBlock>& blocks, int32_t type)
{
    Record record{};
    Vek::tools::FirstRecord(blocks, type, record);
    return record;
}

GsofBytes Cat(const std::vector<GsofBytes>& parts)
{
    GsofBytes out;
    for (const GsofBytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The driver process of one decoder type, fed datagrams over loopback.
class UdpDriverProcess : public DriverProcess
{
protected:
    void StartAs(const char* keyword, const SettingsDescription& description)
    {
        controller = std::make_unique<Controller>(VEK_DRIVER_PROGRAM, std::vector<std::string>{keyword},
                                                  NextChannel());
        key = controller->channel().GetKey().str();
        ASSERT_TRUE(controller->started());
        ASSERT_TRUE(controller->write_settings(description));
        for (const int code : {CMD_INIT, CMD_SETTINGS})
            ASSERT_TRUE(controller->send(code, kAcknowledgeMs)) << code;
        ASSERT_TRUE(sender.open());
    }

    // One inertial system on the test's port with the observations given.
    SettingsDescription InsDescription(std::vector<ObservationDescription> observations) const
    {
        SettingsDescription description;
        description.output_name = output;
        description.system_id = 9;
        description.system_name = "INS";
        description.port = port;
        description.observations = std::move(observations);
        return description;
    }

    void SendRaw(const GsofBytes& bytes)
    {
        sender.send_to(bytes.data(), static_cast<uint32_t>(bytes.size()), "127.0.0.1",
                       static_cast<uint16_t>(port));
    }

    void Exit()
    {
        EXPECT_TRUE(controller->send(CMD_EXIT, kAcknowledgeMs));
        int code = -1;
        ASSERT_TRUE(controller->wait_exit(kAcknowledgeMs, code));
        EXPECT_EQ(code, 0) << "a sanitizer finding would end it otherwise";
        controller.reset();
    }

    const int port = Vek::TestSupport::free_loopback_port();
    std::unique_ptr<Controller> controller;
    Vek::Net::UdpSocket sender;
};

// A multibeam head whose ring holds 25 pings of the decoder's most beams, megabytes: the controller reads
// the head of each record it shows, not the whole ring under the lock the driver waits on to write.
TEST_F(UdpDriverProcess, TheControllerReadsTheHeadsOfARingOfLargeRecords)
{
    std::vector<Vek::tools::Datagram> datagrams;
    ASSERT_TRUE(Vek::tools::ReadCapture(
        std::string(VEK_SOURCE_DIR) + "/decoders/tests/data/VALDO_DTM_BINARY/capture.cap", datagrams));
    StartAs("VALDO_DTM_BINARY", InsDescription({{101, 30, "", ""}, {108, 54, "1", ""}}));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const OutputBlock* ring = nullptr;
    while (!ring && std::chrono::steady_clock::now() < end)
    {
        SendRaw(GsofBytes(datagrams.front().begin(), datagrams.front().end()));
        controller->wait_for_update(200);
        for (const OutputBlock& block : controller->read_output())
            if (block.type == 55 && block.record_count > 0)
                ring = &block;
    }
    ASSERT_NE(ring, nullptr);
    ASSERT_GT(ring->record_size, 1u << 20) << "no ring of large records to read";
    EXPECT_EQ(ring->first_record.size(), kRecordHeadBytes);
    EXPECT_EQ(ring->records.size(), size_t{ring->record_count} * kRecordHeadBytes);
    sMbePingHeader ping{};
    std::memcpy(&ping, ring->first_record.data(), sizeof ping);
    EXPECT_EQ(ping.id, 108);
    EXPECT_GT(ping.beamCount, 0u);
    Exit();
}

class GsofDriverProcess : public UdpDriverProcess
{
protected:
    void Start() { StartAs("GSOF", GsofDescription(output, port)); }

    // Sends the report's packets until the driver announces the update; the driver creates its
    // socket in its own time, so the first report may need repeating.
    bool SendReport(const GsofBytes& records, uint8_t transmission)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end)
        {
            for (const GsofBytes& packet : GsofPackets(records, transmission, 100))
                sender.send_to(packet.data(), static_cast<uint32_t>(packet.size()), "127.0.0.1",
                               static_cast<uint16_t>(port));
            if (controller->wait_for_update(200))
                return true;
        }
        return false;
    }
};

TEST_F(GsofDriverProcess, EveryValueOfAReportComesBackInTheOutputBuffer)
{
    Start();
    GsofInsSolution vessel;
    vessel.latitude = 52.123456789;
    vessel.longitude = -4.987654321;
    vessel.altitude = 17.25;
    vessel.heading = 271.5;
    vessel.roll = -3.5;
    vessel.pitch = 1.25;
    vessel.heave = 0.625;
    GsofInsRms rms;
    // Three pages of one transmission.
    const CVEKTime before = CurrentUtcTime();
    ASSERT_TRUE(
        SendReport(Cat({GsofPositionTime(2300, 345600000), GsofIns(63, vessel), GsofRms(64, rms)}), 4));
    const std::vector<OutputBlock> blocks = controller->read_output();

    const auto position = FirstRecord<sPosObsRecord>(blocks, 35);
    EXPECT_EQ(position.latitudeId, 101);
    EXPECT_EQ(position.longitudeId, 102);
    EXPECT_EQ(position.heightId, 103);
    EXPECT_DOUBLE_EQ(position.latitude, vessel.latitude);
    EXPECT_DOUBLE_EQ(position.longitude, vessel.longitude);
    EXPECT_DOUBLE_EQ(position.height, vessel.altitude);
    EXPECT_EQ(position.fixQuality, vessel.gnssQuality);
    EXPECT_FLOAT_EQ(position.latitudeStdDev, rms.positionNorth);
    EXPECT_FLOAT_EQ(position.longitudeStdDev, rms.positionEast);
    EXPECT_FLOAT_EQ(position.heightStdDev, rms.positionDown);

    const auto heading = FirstRecord<sNavObsRecord>(blocks, 11);
    EXPECT_EQ(heading.id, 104);
    EXPECT_DOUBLE_EQ(heading.value, vessel.heading);
    EXPECT_FLOAT_EQ(heading.stdDev, rms.heading);

    const auto motion = FirstRecord<sVruObsRecord>(blocks, 40);
    EXPECT_EQ(motion.pitchId, 105);
    EXPECT_EQ(motion.rollId, 106);
    EXPECT_EQ(motion.heaveId, 107);
    EXPECT_DOUBLE_EQ(motion.pitch, vessel.pitch);
    EXPECT_DOUBLE_EQ(motion.roll, vessel.roll);
    EXPECT_DOUBLE_EQ(motion.heave, vessel.heave);
    EXPECT_FLOAT_EQ(motion.pitchStdDev, rms.pitch);
    EXPECT_FLOAT_EQ(motion.rollStdDev, rms.roll);
    EXPECT_FLOAT_EQ(motion.heaveStdDev, rms.heave);

    // Without "PPS" the records carry the datagram's time stamp, and so does the time-tag block.
    const auto tag = FirstRecord<TimeTagRecord>(blocks, 26);
    EXPECT_EQ(tag.systemId, -9);
    EXPECT_EQ(std::memcmp(&tag.time, &position.time, sizeof tag.time), 0);
    const CVEKTime stamped(SystemTimeToMjdTime(tag.time));
    EXPECT_GE(stamped - before, -0.002);
    EXPECT_LT(stamped - before, 5.0);
    Exit();
}

TEST_F(GsofDriverProcess, BadDatagramsBetweenGoodOnesAreDropped)
{
    Start();
    GsofInsSolution vessel;
    ASSERT_TRUE(SendReport(GsofIns(63, vessel), 1));
    GsofBytes badChecksum = GsofPacket(GsofIns(63, vessel), 2, 0, 0);
    badChecksum[badChecksum.size() - 2] ^= 0x55;
    GsofBytes cut = GsofPacket(GsofIns(63, vessel), 3, 0, 0);
    cut.resize(cut.size() - 7);
    const GsofBytes bad[] = {GsofBytes{0x02}, GsofBytes(60000, 0x02), badChecksum, cut,
                             GsofBytes{0x02, 0x00, 0x40, 0xFF}};
    uint8_t transmission = 10;
    for (const GsofBytes& garbage : bad)
    {
        SendRaw(garbage);
        vessel.heading += 1.0;
        ASSERT_TRUE(SendReport(GsofIns(63, vessel), transmission++));
        EXPECT_DOUBLE_EQ(FirstRecord<sNavObsRecord>(controller->read_output(), 11).value, vessel.heading);
    }
    Exit();
}

// The vessel state of a recorded packet as the reference decoder reads it.
struct VesselState
{
    double roll = 0.0;
    double pitch = 0.0;
    double heading = 0.0;
};

// How often the output buffer has been written.
uint32_t ChangeCount(CIpcBufferClient& reader)
{
    EXPECT_TRUE(reader.Lock());
    const uint32_t count = reader.GetBuffer().change_count();
    reader.Unlock();
    return count;
}

// The change count once the writes still coming from earlier datagrams have settled.
uint32_t SettledChangeCount(CIpcBufferClient& reader)
{
    uint32_t before = ChangeCount(reader);
    for (int settled = 0; settled < 20; ++settled)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const uint32_t now = ChangeCount(reader);
        if (now == before)
            break;
        before = now;
    }
    return before;
}

// The recording's packets, each framed by its header's length; a packet cut by the end is left out.
std::vector<GsofBytes> RecordedPackets(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const GsofBytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<GsofBytes> packets;
    for (size_t at = 0; at + 5 <= bytes.size() && at + 5 + bytes[at + 2] <= bytes.size();
         at += 5 + bytes[at + 2])
        packets.emplace_back(bytes.begin() + static_cast<ptrdiff_t>(at),
                             bytes.begin() + static_cast<ptrdiff_t>(at + 5 + bytes[at + 2]));
    return packets;
}

// Polls the output until the check holds or two seconds went by.
template <class Check> bool OutputReaches(Controller& controller, Check check)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    do
    {
        if (check(controller.read_output()))
            return true;
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

TEST_F(UdpDriverProcess, SpatialRecordingReplaysWithEveryVesselStateInTheOutput)
{
    const std::vector<GsofBytes> packets = RecordedPackets(VEK_ANPP_RECORDING);
    std::map<size_t, VesselState> states;
    std::istringstream reference(Vek::TestSupport::run_python(VEK_ANPP_REFERENCE, {VEK_ANPP_RECORDING}));
    for (std::string line; std::getline(reference, line);)
    {
        std::istringstream fields(line);
        size_t index = 0;
        int id = 0;
        int length = 0;
        double latitude = 0.0, longitude = 0.0, height = 0.0;
        VesselState state;
        if (fields >> index >> id >> length && id == 20 &&
            fields >> latitude >> longitude >> height >> state.roll >> state.pitch >> state.heading)
            states[index] = state;
    }
    // Every packet of the recording has a valid CRC: the reference prints each one.
    ASSERT_EQ(packets.size(), 632u);
    ASSERT_EQ(states.size(), 283u);

    StartAs("SPATIAL_ANPP", InsDescription({{104, 11, "0", ""}, {105, 46, "", ""}, {106, 47, "", ""}}));
    const auto headingIs = [](double expected)
    {
        return [expected](const std::vector<OutputBlock>& blocks)
        {
            sNavObsRecord heading{};
            return FirstRecord(blocks, 11, heading) && std::abs(heading.value - expected) < 1e-9;
        };
    };
    // The driver opens its socket in its own time: the first state is repeated until it is seen.
    const size_t first = states.begin()->first;
    ASSERT_TRUE(OutputReaches(*controller,
                              [&](const std::vector<OutputBlock>& blocks)
                              {
                                  SendRaw(packets[first]);
                                  return headingIs(states.begin()->second.heading)(blocks);
                              }));

    // Heading comes with the state packet; the spatial family reports motion with its sensor packet,
    // from the state before it.
    std::vector<size_t> missed;
    const VesselState* last = nullptr;
    for (size_t i = first + 1; i < packets.size(); ++i)
    {
        SendRaw(packets[i]);
        const auto state = states.find(i);
        if (state != states.end())
        {
            last = &state->second;
            if (!OutputReaches(*controller, headingIs(last->heading)))
                missed.push_back(i);
        }
        else if (packets[i][1] == 28 && last)
        {
            const auto motionIs = [last](const std::vector<OutputBlock>& blocks)
            {
                sVruObsRecord motion{};
                return FirstRecord(blocks, 40, motion) && std::abs(motion.roll - last->roll) < 1e-9 &&
                       std::abs(motion.pitch - last->pitch) < 1e-9;
            };
            if (!OutputReaches(*controller, motionIs))
                missed.push_back(i);
        }
    }
    EXPECT_EQ(missed, std::vector<size_t>{});

    // The whole recording again in one datagram: one write per state and per sensor packet, and the
    // time-tag block once for the datagram, ending with the heading of the last state and the motion of
    // the state before the last sensor packet.
    CIpcBufferClient reader(output.c_str(), 0);
    GsofBytes whole;
    uint32_t writes = 1;
    const VesselState* motionState = nullptr;
    for (size_t i = 0; i < packets.size(); ++i)
    {
        whole.insert(whole.end(), packets[i].begin(), packets[i].end());
        const auto state = states.find(i);
        if (state != states.end())
        {
            last = &state->second;
            ++writes;
        }
        else if (packets[i][1] == 28)
        {
            motionState = last;
            ++writes;
        }
    }
    ASSERT_NE(motionState, nullptr);
    // Consecutive states may share a heading, so the last ones sent may still be on their way.
    const uint32_t before = SettledChangeCount(reader);
    SendRaw(whole);
    ASSERT_TRUE(OutputReaches(*controller, [&](const std::vector<OutputBlock>&)
                              { return ChangeCount(reader) - before >= writes; }));
    EXPECT_EQ(SettledChangeCount(reader) - before, writes) << "one write of the output buffer per packet";
    const std::vector<OutputBlock> blocks = controller->read_output();
    EXPECT_TRUE(headingIs(last->heading)(blocks));
    const auto motion = FirstRecord<sVruObsRecord>(blocks, 40);
    EXPECT_NEAR(motion.roll, motionState->roll, 1e-9);
    EXPECT_NEAR(motion.pitch, motionState->pitch, 1e-9);
    Exit();
}

TEST_F(UdpDriverProcess, PosMvGroupsSplitOverDatagramsReachTheOutput)
{
    StartAs("POSMV", InsDescription({{101, 30, "1", ""},
                                     {102, 31, "1", ""},
                                     {103, 32, "1", ""},
                                     {105, 46, "1", ""},
                                     {106, 47, "1", ""}}));
    const auto positionIs = [](double latitude)
    {
        return [latitude](const std::vector<OutputBlock>& blocks)
        {
            sPosObsRecord position{};
            return FirstRecord(blocks, 35, position) && position.latitude == latitude;
        };
    };
    const GsofBytes first = PosMvVessel(1000.5, 52.5, 4.25, 12.5, 1.5, -2.25, 123.0);
    ASSERT_TRUE(OutputReaches(*controller,
                              [&](const std::vector<OutputBlock>& blocks)
                              {
                                  SendRaw(first);
                                  return positionIs(52.5)(blocks);
                              }));

    // A whole group with the first half of the next, then the second half.
    const GsofBytes second = PosMvVessel(1001.5, 53.5, 5.25, 13.5, -0.5, 0.75, 124.0);
    const GsofBytes third = PosMvVessel(1002.5, 54.5, 6.25, 14.5, 2.5, -1.75, 125.0);
    const auto half = third.begin() + static_cast<ptrdiff_t>(third.size() / 2);
    GsofBytes datagram = second;
    datagram.insert(datagram.end(), third.begin(), half);
    SendRaw(datagram);
    EXPECT_TRUE(OutputReaches(*controller, positionIs(53.5)));
    SendRaw(GsofBytes(half, third.end()));
    ASSERT_TRUE(OutputReaches(*controller, positionIs(54.5)));
    const std::vector<OutputBlock> blocks = controller->read_output();
    const auto position = FirstRecord<sPosObsRecord>(blocks, 35);
    EXPECT_EQ(position.latitudeId, 101);
    EXPECT_DOUBLE_EQ(position.longitude, 6.25);
    EXPECT_DOUBLE_EQ(position.height, 14.5);
    const auto motion = FirstRecord<sVruObsRecord>(blocks, 40);
    EXPECT_DOUBLE_EQ(motion.roll, 2.5);
    EXPECT_DOUBLE_EQ(motion.pitch, -1.75);
    Exit();
}

TEST_F(UdpDriverProcess, EveryF180MessageOfADatagramReachesTheOutput)
{
    // Motion alone: its writes do not signal, so every change of the output buffer is one message's.
    StartAs("F180", InsDescription({{105, 46, "", ""}, {106, 47, "", ""}}));
    const auto message = [](int32_t roll)
    {
        F180Message m;
        m.roll = roll;
        return EncodeF180(m);
    };
    const auto rollIs = [](int32_t roll)
    {
        return [roll](const std::vector<OutputBlock>& blocks)
        {
            sVruObsRecord motion{};
            return FirstRecord(blocks, 40, motion) &&
                   std::abs(motion.roll - roll * 1e-6 * 57.29577951308232) < 1e-9;
        };
    };
    const GsofBytes single = message(10000);
    ASSERT_TRUE(OutputReaches(*controller,
                              [&](const std::vector<OutputBlock>& blocks)
                              {
                                  SendRaw(single);
                                  return rollIs(10000)(blocks);
                              }));
    CIpcBufferClient reader(output.c_str(), 0);
    // Let the repeats of the first message settle before counting.
    const uint32_t before = SettledChangeCount(reader);
    SendRaw(Join({message(20000), message(30000), message(40000)}));
    ASSERT_TRUE(OutputReaches(*controller, rollIs(40000)));
    EXPECT_EQ(ChangeCount(reader) - before, 3u) << "one write of the output buffer per message";
    Exit();
}

TEST_F(DriverProcess, RecordsLargerThanTheirDestinationsDoNotHurtTheDriver)
{
    Controller controller(VEK_DRIVER_PROGRAM, {}, NextChannel());
    key = controller.channel().GetKey().str();
    ASSERT_TRUE(controller.started());
    SettingsDescription description;
    description.output_name = output;
    description.system_record_size = 4096;
    description.output_record_size = 300;
    description.decoder_record_size = 10000;
    ASSERT_TRUE(controller.write_settings(description));
    EXPECT_TRUE(controller.send(CMD_INIT, kAcknowledgeMs));
    EXPECT_EQ(controller.read_output().size(), 1u) << "the output buffer is there under its name";
    EXPECT_TRUE(controller.send(CMD_EXIT, kAcknowledgeMs));
    int code = -1;
    ASSERT_TRUE(controller.wait_exit(kAcknowledgeMs, code));
    EXPECT_EQ(code, 0) << "a sanitizer finding would end it otherwise";
}

TEST_F(DriverProcess, ACrashEndsTheDriverWithAFailure)
{
    Controller controller(VEK_DRIVER_PROGRAM, {}, NextChannel());
    key = controller.channel().GetKey().str();
    ASSERT_TRUE(controller.started());
    SettingsDescription description;
    description.output_name = output;
    ASSERT_TRUE(controller.write_settings(description));
    EXPECT_TRUE(controller.send(CMD_INIT, kAcknowledgeMs));
    // What a crashed driver held stays until the next process that opens named objects sweeps it.
    crashed = true;
    ::kill(controller.channel().GetProcessId(), SIGSEGV);
    int code = 0;
    ASSERT_TRUE(controller.wait_exit(kAcknowledgeMs * 2, code));
    EXPECT_NE(code, 0);
    // The crash log lies in the program's crash folder and names the signal.
    std::vector<std::string> logs;
    const std::filesystem::path folder = hive.folder().path() / "VEK" / "CrashDumps";
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.path().filename().string().starts_with("CrashLog_"))
                logs.push_back(entry.path().string());
    ASSERT_EQ(logs.size(), 1u);
    std::ifstream log(logs.front());
    const std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("(signal 11,"), std::string::npos) << text;
}

// Seconds of processor time the process has used, from /proc.
double ProcessorSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The fields after the parenthesised name: state is the third field, user and system time the 14th
    // and 15th.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 14 && fields >> field; ++i)
    {
    }
    long long user = 0, system = 0;
    fields >> user >> system;
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// A port that another socket holds at INIT is bound as soon as it is free, without another INIT; the
// driver says so in its log whatever the log level, once when it starts failing and once when it binds,
// and tries again at a pace that costs no measurable processor time.
TEST_F(GsofDriverProcess, APortBusyAtInitIsBoundOnceItIsFree)
{
    auto blocker = std::make_unique<Vek::Net::UdpSocket>();
    ASSERT_TRUE(blocker->open());
    ASSERT_TRUE(blocker->bind(static_cast<uint16_t>(port)));
    Start();
    const std::filesystem::path logFile =
        hive.folder().path() / "VEK" / "Logs" / ("vek_sensor_driver." + output + ".log");
    const auto logText = [&]
    {
        std::ifstream in(logFile);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };
    const std::string busy = "UDP port " + std::to_string(port) + " cannot be bound";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (logText().find(busy) == std::string::npos && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NE(logText().find(busy), std::string::npos) << logFile;
    const pid_t driver = static_cast<pid_t>(controller->channel().GetProcessId());
    const double before = ProcessorSeconds(driver);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const double busySeconds = ProcessorSeconds(driver) - before;
    EXPECT_LT(busySeconds, 0.1) << "processor seconds in 3 s of a busy port";
    EXPECT_EQ(Occurrences(logText(), busy), 1u) << logText();
    EXPECT_EQ(Occurrences(logText(), "bind returned"), 0u) << logText();
    blocker.reset();
    GsofInsSolution vessel;
    vessel.heading = 123.5;
    ASSERT_TRUE(SendReport(GsofIns(63, vessel), 1)) << "nothing decoded after the port was freed";
    EXPECT_DOUBLE_EQ(FirstRecord<sNavObsRecord>(controller->read_output(), 11).value, 123.5);
    EXPECT_EQ(Occurrences(logText(), "UDP port " + std::to_string(port) + " is bound"), 1u) << logText();
    EXPECT_EQ(Occurrences(logText(), busy), 1u) << logText();
    Exit();
}

// What the controller program refuses, and a driver that ends before it is told to: each ends the
// controller at once with a message and a failing exit code.
TEST_F(DriverProcess, TheControllerProgramRefusesBadInputAndNoticesAnEndedDriver)
{
    const std::filesystem::path folder = hive.folder().path();
    const std::string description = (folder / "description.txt").string();
    const std::string farPort = (folder / "far.txt").string();
    std::ofstream(description) << "output " << output << "\nsystem.port 0\n";
    std::ofstream(farPort) << "output " << output << "\nsystem.port 70000\n";
    const struct
    {
        const char* label;
        std::vector<std::string> arguments;
        int exitCode;
    } rows[] = {
        {"a folder as the capture",
         {VEK_CONTROLLER_PROGRAM, description, "--replay", folder.string(), "--", VEK_DRIVER_PROGRAM},
         2},
        {"a port beyond 16 bits", {VEK_CONTROLLER_PROGRAM, farPort, "--", VEK_DRIVER_PROGRAM}, 2},
        {"a driver that ends at once", {VEK_CONTROLLER_PROGRAM, description, "--", "/bin/false"}, 1},
    };
    for (const auto& row : rows)
    {
        const auto start = std::chrono::steady_clock::now();
        std::string printed;
        EXPECT_EQ(Vek::TestSupport::run_program_status(row.arguments, printed), row.exitCode) << row.label;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << row.label;
    }
}
} // namespace
