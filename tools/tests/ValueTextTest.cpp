// Decoded values as the programs print them: a sensor's decimal field reads as the decimal it sent, through
// the controller's output buffer and through vek_replay, with no digits of float noise.
#include "tools/replay/ValueText.h"
#include "testsupport/LoopbackPort.h"
#include "tools/controller/CaptureFile.h"
#include "tools/tests/LoopbackDriver.h"

#include "testsupport/Environment.h"
#include "testsupport/Programs.h"
#include "testsupport/TempHive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using Vek::TestSupport::ProgramRun;
using Vek::TestSupport::run_program_streams;

// A field of a PD0 ensemble's variable leader set to a raw value whose scaling by the reciprocal of its
// power of ten is not the decimal (207 * 0.1 is 20.700000000000003), and the texts the programs must print.
struct LeaderField
{
    // Counted from the start of the variable leader, not of the ensemble:
    // EnsembleWithDecimalFields adds the leader's own position. The field takes this byte and the
    // next.
    size_t offset;
    // Signed, because pitch can be negative: -115 is stored as 0xFF8D, the bytes 8D FF, and must
    // print as -1.15.
    int16_t raw;
    // Null where the controller's output is not searched for the field. The closing space matters:
    // " DPT=20.7 " cannot match 20.700000000000003, which a text ending at the 7 would.
    const char* controllerText;
    const char* replayText;
};

const LeaderField kLeaderFields[] = {
    {16, 207, " DPT=20.7 ", "name=\"DPT\" updated=1 time=2019-06-30T23:59:59.000 value=20.7 "},
    {18, 10110, " HDG=101.1 deg ", "name=\"HDG\" updated=1 time=2019-06-30T23:59:59.000 value=101.1 "},
    {26, 560, " TMP=5.6 ", "name=\"TMP\" updated=1 time=2019-06-30T23:59:59.000 value=5.6 "},
    {20, -115, nullptr, " pitch=-1.15 "},
    {22, 35, nullptr, " roll=0.35 "},
};

// Low byte first. The index is not checked, so the caller must keep at + 1 inside the datagram.
uint16_t Little16(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

void SetLittle16(std::vector<uint8_t>& bytes, size_t at, uint16_t value)
{
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The recorded PD0 fixture with its first ensemble's leader fields set as above and its checksum made
// again: the recorded depths happen to scale to the same double either way.
std::vector<Vek::tools::Datagram> EnsembleWithDecimalFields()
{
    std::vector<Vek::tools::Datagram> datagrams;
    // EXPECT, since ASSERT cannot be used in a function that returns a value. If the capture
    // yields no datagram, at(0) below throws and the test fails there.
    EXPECT_TRUE(Vek::tools::ReadCapture(VEK_DECODER_FIXTURES "/TELEDYNE_RDI_PD0/capture.cap", datagrams));
    // A reference, so the edits below land in the vector that is returned.
    Vek::tools::Datagram& ensemble = datagrams.at(0);
    EXPECT_EQ(Little16(ensemble, 0), 0x7F7F);
    // The length leaves out the checksum, which therefore stands at bytes length and length + 1.
    const size_t length = Little16(ensemble, 2);
    size_t leader = 0;
    // Byte 5 counts the data types, and their two-byte offsets follow from byte 6: the third one
    // is read at byte 10. Offset 0 is the ensemble's own header, so a leader still 0 means none
    // was found.
    for (size_t type = 0; type < ensemble[5]; ++type)
        if (const size_t at = Little16(ensemble, 6 + 2 * type); Little16(ensemble, at) == 0x0080)
            leader = at;
    EXPECT_NE(leader, 0u) << "no variable leader";
    for (const LeaderField& field : kLeaderFields)
        SetLittle16(ensemble, leader + field.offset, static_cast<uint16_t>(field.raw));
    // Sixteen bits wide, so the sum wraps modulo 65536. It must be taken after the fields are set,
    // or it would not match the bytes sent.
    uint16_t sum = 0;
    for (size_t at = 0; at < length; ++at)
        sum = static_cast<uint16_t>(sum + ensemble[at]);
    SetLittle16(ensemble, length, sum);
    return datagrams;
}

TEST(ValueText, ShortestTextReadsBackAsTheValueOrTheSensorsFloat)
{
    const struct
    {
        // A float case is widened to double here, so ShortestText gets no hint from the type: 0.2f
        // must still print as 0.2, while 207 * 0.1, which is no float's value, keeps all its
        // digits.
        double value;
        const char* text;
    } cases[] = {
        {207 / 10.0, "20.7"},
        {207 * 0.1, "20.700000000000003"},
        {0.2f, "0.2"},
        {14.999999f, "14.999999"},
        {static_cast<float>(143 * 0.45), "64.35"},
        {1502.7f, "1502.7"},
        {0.0001220703125, "0.0001220703125"},
        {-0.54931640625, "-0.54931640625"},
        {0.999755859375, "0.999755859375"},
        {0.000392422196455f, "0.0003924222"},
        {-2e10, "-2e+10"},
        {100000008, "100000008"},
        {1e300, "1e+300"},
        {static_cast<double>(std::numeric_limits<float>::max()) * 2, "6.805646932770577e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {-0.0, "-0"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {std::nan(""), "nan"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Vek::tools::ShortestText(c.value), c.text);
}

TEST(ValueText, DecimalFieldsOfAnEnsembleReadAsTheSensorSentThem)
{
    Vek::TestSupport::TempHive hive;
    // Set before the programs are run below, so that they inherit it.
    const Vek::TestSupport::ScopedEnvironment localData{"LOCALAPPDATA", hive.folder().path().string()};
    const Vek::TestSupport::ScopedEnvironment noChannel{"Prefix", std::nullopt};
    const std::string capture = (hive.folder().path() / "decimal.cap").string();
    ASSERT_TRUE(Vek::tools::WriteCapture(capture, EnsembleWithDecimalFields()));

    // The process id in the output's name keeps runs at the same time apart: 123456 gives V23456.
    const std::string description = hive.folder().Write(
        "pd0.txt", "output V" + std::to_string(::getpid() % 100000) +
                       "\nsystem.id 1\nsystem.name ADCP\nsystem.port " +
                       std::to_string(Vek::TestSupport::free_loopback_port()) +
                       "\nobservation 101 61 DPT\nobservation 102 11 HDG\nobservation 103 61 TMP\n"
                       "observation 104 46 \"\"\nobservation 105 47 \"\"\n");
    const ProgramRun controller =
        run_program_streams({VEK_CONTROLLER_PROGRAM, description, "--replay", capture, "--",
                             VEK_DRIVER_PROGRAM, "TELEDYNE_RDI_PD0"});
    EXPECT_EQ(controller.status, 0) << controller.err << controller.out;
    // 1561939199 is 2019-06-30T23:59:59 UTC, the time the replay texts in kLeaderFields expect on
    // the first datagram.
    const ProgramRun replay =
        run_program_streams({VEK_REPLAY_PROGRAM, "--start", "1561939199", "TELEDYNE_RDI_PD0", capture});
    EXPECT_EQ(replay.status, 0) << replay.err;
    // Only the first ensemble was altered, so the search stops before the line that starts with 2.
    // Without such a line, find gives npos and the whole output is kept.
    const std::string firstEnsemble = replay.out.substr(0, replay.out.find("\n2 "));
    for (const LeaderField& field : kLeaderFields)
    {
        SCOPED_TRACE(field.offset);
        // A null text must not reach find, which reads it as a C string.
        if (field.controllerText)
        {
            EXPECT_NE(controller.out.find(field.controllerText), std::string::npos) << controller.out;
        }
        EXPECT_NE(firstEnsemble.find(field.replayText), std::string::npos) << firstEnsemble;
    }
}
} // namespace
