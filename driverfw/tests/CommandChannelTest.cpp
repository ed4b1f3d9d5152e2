/*
 * Runs both ends of the command channel inside one process: MakeController supplies the
 * controlling end, and a second CChildProcess built from its key acts as the driver on the same
 * events and settings buffer. Commands and settings travel through numbered blocks of that buffer,
 * which must be created before they are written, while events tell the other end that something is
 * there. Direct work on the buffer is enclosed in Lock and Unlock, and the writer unlocks before
 * the reader locks.
 */
#include "driverfw/command/CChildProcess.h"
#include "driverfw/command/SettingsBuffer.h"

#include "database/lists/ObsDef.h"
#include "database/lists/ObsDefList.h"
#include "driverfw/tests/DriverTestSupport.h"
#include "platform/mfc/CException.h"
#include "testsupport/Environment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
using namespace VekDriverTest;
using namespace Vek::driverfw;

// The id is padded to eight upper-case hex digits. The channel is decimal, and four digits are a
// minimum width, not a limit: 7 becomes 0007 while 123456 stays whole, so distinct channels keep
// distinct keys.
TEST(CChildProcess, KeyIsTheProcessIdInHexAndTheChannelInFourDigits)
{
    EXPECT_STREQ(CChildProcess::MakeKey(0x1A2B, 7), "00001A2B_0007");
    EXPECT_STREQ(CChildProcess::MakeKey(0x1A2B, 123456), "00001A2B_123456");
    const std::unique_ptr<CChildProcess> controller(MakeController());
    EXPECT_FALSE(controller->IsValid()) << "no process of that id to serve";
    // Nine characters cover the eight digits of the id and the underscore; the channel behind them
    // is not fixed by this test.
    EXPECT_STREQ(controller->GetKey().Left(9), "7FFFFFF0_");
}

// Checks both ends of the name tables. Commands run from 0 to 16, so 17 and -1 must give the
// fallback text instead of reading outside the table; for events 6 is the first number without a
// name.
TEST(CChildProcess, NamesOfEventsAndCommands)
{
    EXPECT_STREQ(CChildProcess::GetCommandName(0), "CMD_UNDEFINED");
    EXPECT_STREQ(CChildProcess::GetCommandName(16), "CMD_MONITOR_SETTINGS");
    EXPECT_STREQ(CChildProcess::GetCommandName(17), "CMD unknown");
    EXPECT_STREQ(CChildProcess::GetCommandName(-1), "CMD unknown");
    EXPECT_STREQ(CChildProcess::GetEventName(3), "EVT_SETTINGS_READ");
    EXPECT_STREQ(CChildProcess::GetEventName(6), "EVT unknown");
}

TEST(CChildProcess, EachEventHasOneSetterAndOneWaiter)
{
    const std::unique_ptr<CChildProcess> controller(MakeController());
    CChildProcess driver(controller->GetKey());
    // The controller sets only EVT_NEW_SETTINGS; the other five events go from the driver to the
    // controller.
    const struct
    {
        int index;
        bool controllerSets;
    } rows[] = {{EVT_UPDATE_READY, false},  {EVT_TRIGGER_DSP, false}, {EVT_NEW_SETTINGS, true},
                {EVT_SETTINGS_READ, false}, {EVT_CLOSE, false},       {EVT_FIX_READY, false}};
    for (const auto& row : rows)
    {
        CChildProcess& setter = row.controllerSets ? *controller : driver;
        CChildProcess& waiter = row.controllerSets ? driver : *controller;
        // Tried while the event is still clear, so the check on the next line proves that the
        // refused call set nothing.
        EXPECT_EQ(waiter.SetEvent(row.index), 0) << row.index << ": the waiter may not set";
        EXPECT_FALSE(waiter.IsEventSignalled(row.index, 0)) << row.index;
        EXPECT_NE(setter.SetEvent(row.index), 0) << row.index;
        // An arbitrary mark: a refused wait must return 0 without writing a result.
        DWORD result = 12345;
        EXPECT_EQ(setter.WaitForEvent(row.index, 0, result), 0) << row.index << ": the setter may not wait";
        EXPECT_EQ(result, 12345u) << "left untouched";
        EXPECT_EQ(setter.GetEventHandle(row.index), nullptr);
        EXPECT_NE(waiter.GetEventHandle(row.index), nullptr);
        // Looking does not use the signal up. It is still there after the setter's refused reset,
        // and only the waiter's own ResetEvent clears it.
        EXPECT_TRUE(waiter.IsEventSignalled(row.index, 0)) << row.index;
        EXPECT_EQ(setter.ResetEvent(row.index), 0) << row.index << ": the setter may not reset";
        EXPECT_TRUE(waiter.IsEventSignalled(row.index, 0)) << row.index;
        EXPECT_NE(waiter.ResetEvent(row.index), 0);
        EXPECT_FALSE(waiter.IsEventSignalled(row.index, 0)) << row.index;
    }
    // 6 is one past the last event. Setting it fails quietly with 0 on both ends, whereas waiting
    // for it throws.
    EXPECT_EQ(driver.SetEvent(6), 0);
    EXPECT_EQ(controller->SetEvent(6), 0);
    DWORD result = 0;
    EXPECT_THROW(driver.WaitForEvent(6, 0, result), CInvalidArgException);
}

// Follows one command code from the controller to the driver, starting with a buffer that has no
// blocks yet, where reading gives CMD_UNDEFINED instead of failing.
TEST(CChildProcess, CommandCodeTravelsInRecordOneOfBlockOne)
{
    const std::unique_ptr<CChildProcess> controller(MakeController());
    CChildProcess driver(controller->GetKey());
    EXPECT_EQ(driver.ReadCommand(), CMD_UNDEFINED) << "a buffer without blocks";

    CIpcBufferClient& settings = *controller->GetSettingsBuffer();
    ASSERT_TRUE(settings.Lock());
    CreateSettingsBlocks(settings, {});
    settings.Unlock();
    controller->WriteCommand(CMD_SETTINGS);
    EXPECT_EQ(driver.ReadCommand(), CMD_SETTINGS);

    // Bytes 4 to 39 are not the driver's concern.
    ASSERT_TRUE(settings.Lock());
    CommandRecord record{};
    record.code = CMD_EXIT;
    // Fills everything behind the code with noise, so the driver gets CMD_EXIT only if it takes
    // the code field alone.
    std::memset(record.reserved, 0xEE, sizeof record.reserved);
    settings.WriteRecord(kCommandBlock, 1, &record);
    settings.Unlock();
    EXPECT_EQ(driver.ReadCommand(), CMD_EXIT);
}

// All three sends return 0. The first gets no answer within 20 ms; the other two find an
// acknowledgement that was set before they started, which the send clears before it waits. Without
// that clearing, an old answer would pass for the new one.
TEST(CChildProcess, SendSettingsAndWaitTimesOutWithoutADriverAndSucceedsWithOne)
{
    const std::unique_ptr<CChildProcess> controller(MakeController());
    CChildProcess driver(controller->GetKey());
    EXPECT_EQ(controller->SendSettingsAndWait(20), 0);
    // The event is set even though the send timed out, so a driver that comes late still finds the
    // command.
    EXPECT_TRUE(driver.IsEventSignalled(EVT_NEW_SETTINGS, 0));
    driver.ResetEvent(EVT_NEW_SETTINGS);
    driver.SetEvent(EVT_SETTINGS_READ);
    // A late acknowledgement of the earlier command does not count for the next one.
    EXPECT_EQ(controller->SendSettingsAndWait(20), 0);
    driver.SetEvent(EVT_SETTINGS_READ);
    // With no time to wait, an acknowledgement left standing would be seen at once, so 0 here
    // shows that the clearing comes before the wait.
    EXPECT_EQ(controller->SendSettingsAndWait(0), 0) << "the send resets it first";
}

// The source is 4000 bytes and the destination 776, so the reader must limit the copy by its own
// size, not by that of the record.
TEST(SettingsBuffer, RecordsLargerThanTheirDestinationAreCutToIt)
{
    const std::unique_ptr<CChildProcess> controller(MakeController());
    CIpcBufferClient& settings = *controller->GetSettingsBuffer();
    ASSERT_TRUE(settings.Lock());
    CreateSettingsBlocks(settings, {1000, 64, 4000});
    const std::vector<uint8_t> big(4000, 0x5A);
    WriteFirstRecord(settings, kSystemBlock, big.data(), big.size(), 0);
    // 28 is the 27 characters and the closing zero. The name read back below ends after 15
    // characters.
    WriteFirstRecord(settings, kOutputNameBlock, "A_NAME_OF_MORE_THAN_FIFTEEN", 28, 'Y');
    settings.Unlock();

    CChildProcess driver(controller->GetKey());
    CIpcBufferClient& reader = *driver.GetSettingsBuffer();
    ASSERT_TRUE(reader.Lock());
    // Eight extra bytes act as a guard: index 775 is the last that may be written and 776 must
    // keep its 0x11.
    std::vector<uint8_t> destination(776 + 8, 0x11);
    EXPECT_TRUE(CopyFirstRecord(reader, kSystemBlock, destination.data(), 776));
    EXPECT_EQ(destination[775], 0x5A);
    EXPECT_EQ(destination[776], 0x11) << "nothing beyond the destination";
    EXPECT_STREQ(ReadOutputBufferName(reader), "A_NAME_OF_MORE_");
    EXPECT_FALSE(CopyFirstRecord(reader, 24, destination.data(), 4)) << "a block the buffer lacks";
    reader.Unlock();
}

TEST(SettingsBuffer, ShortRecordsAreZeroFilledAndNamesSanitised)
{
    const std::unique_ptr<CChildProcess> controller(MakeController());
    CIpcBufferClient& settings = *controller->GetSettingsBuffer();
    ASSERT_TRUE(settings.Lock());
    CreateSettingsBlocks(settings, {8, 16, 3080});
    const uint8_t system[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    WriteFirstRecord(settings, kSystemBlock, system, sizeof system, 0);
    // Ten characters and a zero. The two bytes outside printable ASCII, 0x01 and 0xE9, each come
    // back as an underscore, so the length stays; slashes and dots are kept.
    const char name[] = "OUT/\x01\xE9../x";
    WriteFirstRecord(settings, kOutputNameBlock, name, sizeof name, 0);
    settings.Unlock();

    CChildProcess driver(controller->GetKey());
    CIpcBufferClient& reader = *driver.GetSettingsBuffer();
    ASSERT_TRUE(reader.Lock());
    // Filled with 0x11 so that bytes the copy leaves alone would show. Eight come from the record
    // and the other 768 must be zeroed.
    std::vector<uint8_t> destination(776, 0x11);
    EXPECT_TRUE(CopyFirstRecord(reader, kSystemBlock, destination.data(), destination.size()));
    EXPECT_EQ(destination[7], 8);
    EXPECT_EQ(destination[8], 0) << "no stale bytes behind a short record";
    EXPECT_STREQ(ReadOutputBufferName(reader), "OUT/__../x");
    reader.Unlock();
}

// A block asked to hold no definitions is still made with room for one; 1 and 3 are taken as they
// are.
TEST(SettingsBuffer, ObservationsBlockIsMadeForTheDefinitionsItIsToHold)
{
    struct Case
    {
        uint32_t room;
        uint32_t made;
    };
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{3, 3}})
    {
        SCOPED_TRACE(c.room);
        const std::unique_ptr<CChildProcess> controller(MakeController());
        CIpcBufferClient& settings = *controller->GetSettingsBuffer();
        ASSERT_TRUE(settings.Lock());
        SettingsRecordSizes sizes;
        sizes.observations = c.room;
        CreateSettingsBlocks(settings, sizes);
        // Block numbers count from 1, but the underlying buffer counts from 0.
        const auto index = static_cast<uint32_t>(kObservationsBlock - 1);
        EXPECT_EQ(settings.GetBuffer().capacity(index), c.made);
        EXPECT_EQ(settings.GetBuffer().record_size(index), sizeof(sObsDef));
        // Three definitions fit whatever room the block was made with: a smaller block grows.
        CObsDefList written;
        for (int id = 1; id <= 3; ++id)
        {
            auto* definition = new sObsDef{};
            definition->id = id;
            written.AddTail(definition);
        }
        EXPECT_TRUE(WriteObservationBlock(settings, written));
        // The list holds pointers to definitions made with new, so it is emptied explicitly. Doing
        // so before the driver reads also shows that the definitions come out of the buffer and
        // not from this list.
        written.DeleteAll();
        settings.Unlock();

        CChildProcess driver(controller->GetKey());
        CIpcBufferClient& reader = *driver.GetSettingsBuffer();
        ASSERT_TRUE(reader.Lock());
        CObsDefList read;
        EXPECT_TRUE(read.ReadFromIpcBuffer(reader, kObservationsBlock));
        reader.Unlock();
        ASSERT_EQ(read.GetCount(), 3);
        EXPECT_NE(read.FindObservation(3), nullptr);
        read.DeleteAll();
    }
}
} // namespace
