// When a recording gives nothing, vek_replay's summary says why: the kinds a decoder frames and passes
// over, the values it holds back and a last message the recording cut, counted and named, for public
// recordings of the sensors' families.
#include "testsupport/Programs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ReplayNotes
{
const std::string kRecordings = VEK_DECODER_FIXTURES;

TEST(ReplayNotes, TheSummarySaysWhyARecordingGaveNothing)
{
    struct Row
    {
        const char* keyword;
        std::string recording;
        const char* said;
    };
    const std::vector<Row> rows = {
        {"SEPTENTRIO_SBF_POLARX", kRecordings + "/sbf_tests_pygpsdata_x5_pvtgeod.sbf",
         " positions held back: no ReceiverTime block (5914) yet"},
        {"SEPTENTRIO_SBF_POLARX", kRecordings + "/sbf_examples_sbfdata.sbf",
         " blocks of kinds not decoded passed over ("},
        {"XSENS_MTI", kRecordings + "/xsens_mtdata2_1.bin",
         "100 messages of id 0x36 (MTData2 of newer MTi devices) passed over: only MTData (0x32) is decoded"},
        {"SPATIAL_ANPP", VEK_ANPP_RECORDING,
         " system states with the navigation filter not initialised (filter status bit 1)"},
        // The log ends 1 byte short of its last packet.
        {"SPATIAL_ANPP", VEK_ANPP_RECORDING,
         "the last 104 bytes are the start of a message that never came whole"},
        {"DVL_500", kRecordings + "/nortek_signature_bursts.ad2cp",
         "records of kinds not decoded passed over (0x15: 4, 0x18: 4"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.keyword);
        const Vek::TestSupport::ProgramRun run = Vek::TestSupport::run_program_streams(
            {VEK_REPLAY_PROGRAM, "--stream", "1024", "--updated-only", row.keyword, row.recording});
        // A recording of which nothing decodes ends the replay with 3, the notes saying why.
        const bool nothing = run.err.find(" 0 messages,") != std::string::npos;
        EXPECT_EQ(run.status, nothing ? 3 : 0) << run.err;
        EXPECT_NE(run.err.find(row.said), std::string::npos) << run.err;
    }
}
} // namespace ReplayNotes
