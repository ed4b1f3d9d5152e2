// One run of the datagram sweep: a random stream of datagram shapes of one keyword's series of messages,
// sent through the controller's driver on loopback, held against the generator's list of the stream, the
// same messages sent one a datagram, and vek_replay of the same capture.
#pragma once

#include "tools/tests/sweep/DriverRun.h"
#include "tools/tests/sweep/StreamShapes.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Vek::tools::sweep
{
// A keyword as the sweep sends it: its series of messages and how its decoder takes them.
struct SweepKeyword
{
    std::string keyword;
    // The first of the series.
    Datagram message;
    MessageSeries series;
    Framing framing = Framing::Stream;
    // A message cut over datagrams has the time of the datagram that completes it.
    bool completingTime = false;
    // Junk may stand between a false start and the next message (see ShapeLimits).
    bool junkAfterFalseStart = true;
    // The format's check where other bytes pass it by chance, and the bits it covers (see ShapeLimits).
    MessageCheck check;
    std::optional<CheckedBits> checked;
    // The header of a message of an id its decoder does not read (see UnreadStartOf).
    Datagram unreadStart;
    // The arguments that shape the description and the replay (--observation TYPE:TAG).
    std::vector<std::string> describeWords;
    std::vector<std::string> switches;
    bool polled = false;
};

// The pace of a paced run, datagrams a second: slow enough that the times of two datagrams in a row never
// fall in one millisecond a record keeps, so that a record at its neighbour's time fails. The other run is
// unpaced, the datagrams waiting for the driver.
constexpr double kPacedRate = 250.0;
constexpr double kSweepRates[] = {kPacedRate, 0.0};

// Every keyword the driver decodes, in the order of the decoder table.
std::vector<SweepKeyword> SweepKeywords();

// What one message alone gives, for a keyword: the description and each output block's changes and
// ring records.
struct OneMessage
{
    std::string description;
    DriverRun run;
    // Whether a record of each ring block carries the time of its datagram (not the sensor's own time).
    std::vector<bool> arrivalTimes;
    std::vector<std::string> problems;
};

// The run of one message alone, kept for each keyword: folder holds its capture and the driver's logs.
const OneMessage& MessageAlone(const SweepKeyword& keyword, const std::filesystem::path& folder);

// How many messages the rings of the output buffer hold, by the records one message alone writes in each;
// SIZE_MAX without a ring.
size_t MessagesRingsHold(const DriverRun& alone);

// The changes of the output blocks that one message alone made, but for the time tag block.
uint64_t ChangesOfOne(const DriverRun& alone);

// Each block of the run changed as often as messages of the message alone change it, each ring holds as
// many records more; what differs goes into failures. A block of the sensor's own time takes a message
// only when it is newer than the newest: as often as in series, the run of the same messages one a
// datagram. A position as often as in series, and where each message of series wrote one, each message sent
// again may write it again. Without series, a position or a block of the sensor's own time as often as one
// message and at most all. Not held when the message alone changed nothing: a polled sensor's reading may
// take the answers to several requests.
void CheckBlockCounts(const DriverRun& alone, uint64_t messages, const DriverRun& run,
                      std::vector<std::string>& failures, const DriverRun* series = nullptr);

// The seed, keyword and rate (datagrams a second, 0: unpaced) of one sweep run, and what it found: empty
// when every check held. The capture of the run is written into folder as capture (kept by the caller on
// a failure), empty when no stream was made.
struct SweepResult
{
    std::string capture;
    size_t datagrams = 0;
    size_t messages = 0;
    std::vector<std::string> failures;
};

// The size and shapes of a run's stream: from fewest to most messages (as the rings have room for), at
// most largest datagrams of the largest size, the hostile shapes among them or not, each of them first or
// only at random.
struct SweepSize
{
    size_t fewest = 10;
    size_t most = 40;
    int largest = 2;
    bool hostile = true;
    bool everyHostileShape = false;
};
// The runs of the tests: small, so that a keyword's run takes seconds under the sanitizers, and each of
// them meets every hostile shape.
constexpr SweepSize kTestSize{1, 6, 1, true, true};

SweepResult RunSweep(const SweepKeyword& keyword, uint64_t seed, double rate,
                     const std::filesystem::path& folder, const SweepSize& size = {});
} // namespace Vek::tools::sweep
