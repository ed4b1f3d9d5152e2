#include "tools/tests/sweep/DatagramSweep.h"

#include "decoders/tests/DecoderSamples.h"
#include "driver/DecodableKeywords.h"
#include "driver/DecoderTypes.h"
#include "driverfw/base/TimeTagRecord.h"
#include "driverfw/channels/CDrvInputPosObs.h"
#include "testsupport/Programs.h"
#include "tools/tests/sweep/StreamShapes.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <sstream>

namespace Vek::tools::sweep
{
namespace
{
std::string Count(uint64_t n)
{
    return std::to_string(n);
}

// The driver's counts as vek_replay words its summary on standard error.
std::string SummaryOf(const Vek::driverfw::DriverCounts& counts)
{
    std::string text = "vek_replay: " + Count(counts.datagrams) + " datagrams, " + Count(counts.empty) +
                       " empty, " + Count(counts.overLong) + " dropped, " + Count(counts.messages) +
                       " messages, " + Count(counts.resets) + " resets";
    if (counts.rejections)
        text += ", " + Vek::framing::RejectionText(*counts.rejections);
    text += "\n";
    for (const std::string& note : counts.notes)
        text += "vek_replay: " + note + "\n";
    if (counts.heldBytes != 0)
        text += "vek_replay: the last " + Count(counts.heldBytes) +
                " bytes are the start of a message that never came whole\n";
    return text;
}

// vek_replay's own lines on standard error: a packetized decoder logs there too.
std::string SummaryLines(const std::string& err)
{
    std::string lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        // The reason a replay that decoded nothing gives is the replay's own: the driver's counts hold none.
        if (line.starts_with("vek_replay: ") && !line.starts_with("vek_replay: nothing was decoded"))
            lines += line + "\n";
    return lines;
}

std::vector<std::string> ReplayArguments(const SweepKeyword& keyword, const std::string& capture)
{
    std::vector<std::string> arguments{VEK_REPLAY_PROGRAM};
    arguments.insert(arguments.end(), keyword.describeWords.begin(), keyword.describeWords.end());
    arguments.insert(arguments.end(), {keyword.keyword, capture});
    return arguments;
}

std::string PaceName(double rate)
{
    return rate > 0 ? std::to_string(static_cast<int>(rate)) + "_a_second" : "unpaced";
}

// The records of each ring at the time of the datagram that brought their message.
void CheckRecordTimes(const OneMessage& alone, const ShapedStream& stream, bool completingTime,
                      const DriverRun& run, std::vector<std::string>& failures)
{
    const std::vector<BlockState>& one = alone.run.after;
    if (run.after.size() != one.size())
        return;
    for (size_t b = 0; b < one.size(); ++b)
    {
        const size_t perRecords = one[b].records.size() - alone.run.before[b].records.size();
        const std::vector<RingRecord>& records = run.after[b].records;
        // A ring that holds another number of records is told by CheckBlockCounts.
        if (!one[b].ring || !alone.arrivalTimes[b] || records.size() != stream.messages.size() * perRecords)
            continue;
        // The message of each record, oldest first; the ring keeps the newest.
        std::vector<const PlacedMessage*> stamped;
        for (const PlacedMessage& message : stream.messages)
            stamped.insert(stamped.end(), perRecords, &message);
        std::stable_sort(
            stamped.begin(), stamped.end(),
            [&](const PlacedMessage* a, const PlacedMessage* b)
            { return (completingTime ? a->last : a->first) < (completingTime ? b->last : b->first); });
        size_t wrong = 0;
        std::string first;
        for (size_t i = 0; i < records.size(); ++i)
        {
            const PlacedMessage& message = *stamped[i];
            const size_t k = completingTime ? message.last : message.first;
            if (SentIn(run.sent[k], records[i].time))
                continue;
            if (wrong++ == 0)
            {
                const auto at = DatagramAt(run.sent, records[i].time);
                first = "record " + Count(i) + " of a message in datagrams " + Count(message.first + 1) +
                        " to " + Count(message.last + 1) + " should have the time of datagram " +
                        Count(k + 1) + " (sent at " + std::to_string(run.sent[k].before.GetSeconds()) +
                        " s of the day), it has " + std::to_string(records[i].time.GetSeconds()) +
                        (at ? ", that of datagram " + Count(*at + 1) : ", that of no datagram");
            }
        }
        if (wrong != 0)
            failures.push_back("block " + Count(b + 1) + " of type " + std::to_string(one[b].type) + ": " +
                               Count(wrong) + " records at another time than their datagram's; " + first);
    }
}
} // namespace

size_t MessagesRingsHold(const DriverRun& alone)
{
    size_t most = SIZE_MAX;
    for (size_t b = 0; b < alone.after.size() && alone.after.size() == alone.before.size(); ++b)
    {
        const size_t perRecords = alone.after[b].records.size() - alone.before[b].records.size();
        if (alone.after[b].ring && perRecords != 0)
            most = std::min<size_t>(most, alone.after[b].capacity / perRecords);
    }
    return most;
}

uint64_t ChangesOfOne(const DriverRun& alone)
{
    uint64_t changes = 0;
    for (size_t b = 0; b < alone.after.size() && alone.after.size() == alone.before.size(); ++b)
        if (alone.after[b].type != kTimeTagBlockType)
            changes += alone.after[b].changes - alone.before[b].changes;
    return changes;
}

void CheckBlockCounts(const DriverRun& alone, uint64_t messages, const DriverRun& run,
                      std::vector<std::string>& failures)
{
    const std::vector<BlockState>& one = alone.after;
    if (run.after.size() != one.size() || run.before.size() != alone.before.size() ||
        run.before.size() != one.size())
    {
        failures.push_back("the output buffer holds " + Count(run.after.size()) +
                           " blocks, one message alone " + Count(one.size()));
        return;
    }
    // A polled sensor's reading may take the answers to several requests: one answer alone writes none.
    if (ChangesOfOne(alone) == 0)
        return;
    for (size_t b = 0; b < one.size(); ++b)
    {
        // The time tag block tells the time of the last datagram that gave data, once a datagram.
        if (one[b].type == kTimeTagBlockType)
            continue;
        const std::string name = "block " + Count(b + 1) + " of type " + std::to_string(one[b].type);
        const uint64_t perMessage = one[b].changes - alone.before[b].changes;
        const uint64_t changes = run.after[b].changes - run.before[b].changes;
        // A block of the sensor's own time, or of positions (which carry the receiver's time), takes no
        // record that is not newer than its newest: the same message again is one record, however often.
        if (one[b].type == CDrvInputPosObs::BT_POS_OBS ||
            (!alone.sent.empty() && !SentIn(alone.sent.front(), one[b].time)))
        {
            if (messages != 0 && (changes < perMessage || changes > messages * perMessage))
                failures.push_back(name + " (of the sensor's time) changed " + Count(changes) +
                                   " times for " + Count(messages) +
                                   " messages of one time, one message changes it " + Count(perMessage) +
                                   " times");
            continue;
        }
        if (changes != messages * perMessage)
            failures.push_back(name + " changed " + Count(changes) + " times for " + Count(messages) +
                               " messages, one message changes it " + Count(perMessage) + " times");
        if (!one[b].ring)
            continue;
        const size_t perRecords = one[b].records.size() - alone.before[b].records.size();
        // The run is sized so that no ring fills: a record refused or lost shows in the count.
        const size_t records = run.after[b].records.size() - run.before[b].records.size();
        const size_t expected = messages * perRecords;
        if (records != expected)
            failures.push_back(name + " holds " + Count(records) + " records of " + Count(messages) +
                               " messages, " + Count(expected) + " expected (" + Count(perRecords) +
                               " a message, room for " + Count(run.after[b].capacity) + ")");
    }
}

std::vector<SweepKeyword> SweepKeywords()
{
    std::vector<SweepKeyword> keywords;
    for (const Vek::decoders::test::DecoderSample& sample : Vek::decoders::test::DecoderSamples())
    {
        const Vek::driver::DecoderRow* row =
            Vek::driver::FindDecoderRow(Vek::driver::DecoderTypeOfKeyword(sample.keyword));
        if (!row || !Vek::driver::IsDecodable(*row))
            continue;
        SweepKeyword keyword;
        keyword.keyword = sample.keyword;
        keyword.message = sample.message;
        keyword.framing = !sample.perDatagram    ? Framing::Stream
                          : sample.exactDatagram ? Framing::ExactDatagram
                                                 : Framing::FirstOfDatagram;
        keyword.completingTime = sample.completingTime;
        for (const auto& observation : sample.observations)
            keyword.describeWords.insert(
                keyword.describeWords.end(),
                {"--observation", std::to_string(observation.type) + ":" + observation.tag});
        keyword.polled = row->HasStreamDecoder() && row->stream.poll != nullptr;
        // By default WASSP_F re-times the messages of a burst, told by the pauses between them, evenly over
        // the interval since the burst before: at full speed the whole stream is one burst, never closed.
        // Its arrival times are the ones that hold at any pace.
        if (sample.keyword == "WASSP_F")
            keyword.switches = {"NO_INTERPOL"};
        keywords.push_back(keyword);
    }
    return keywords;
}

const OneMessage& MessageAlone(const SweepKeyword& keyword, const std::filesystem::path& folder)
{
    static std::map<std::string, OneMessage> alone;
    if (const auto found = alone.find(keyword.keyword); found != alone.end())
        return found->second;
    OneMessage& one = alone[keyword.keyword];
    const std::string capture = (folder / (keyword.keyword + "_message.cap")).string();
    if (!WriteCapture(capture, {keyword.message}))
        one.problems.push_back("the capture " + capture + " could not be written");
    std::string why;
    one.description = DescribeCapture(keyword.keyword, keyword.describeWords, capture, why);
    if (one.description.empty())
        one.problems.push_back(why);
    one.run = RunDriver({keyword.keyword, keyword.switches, one.description, keyword.polled},
                        {keyword.message}, 0.0, folder / "VEK" / "Logs");
    one.problems.insert(one.problems.end(), one.run.problems.begin(), one.run.problems.end());
    if (!keyword.polled && ChangesOfOne(one.run) == 0)
        one.problems.push_back("one message alone changed no block of the output buffer");
    if (one.run.counts && one.run.counts->messages != 1)
        one.problems.push_back("one message alone was decoded as " + Count(one.run.counts->messages));
    for (const BlockState& block : one.run.after)
        one.arrivalTimes.push_back(block.ring && !block.records.empty() && !one.run.sent.empty() &&
                                   SentIn(one.run.sent.front(), block.records.back().time));
    return one;
}

SweepResult RunSweep(const SweepKeyword& keyword, uint64_t seed, double rate,
                     const std::filesystem::path& folder)
{
    SweepResult result;
    std::seed_seq sequence{seed & 0xFFFFFFFFu, seed >> 32,
                           std::hash<std::string>{}(keyword.keyword) & 0xFFFFFFFFu,
                           static_cast<uint64_t>(rate)};
    std::mt19937_64 random(sequence);
    const size_t messages = 10 + std::uniform_int_distribution<size_t>(0, 30)(random);
    const OneMessage& alone = MessageAlone(keyword, folder);
    const ShapedStream stream =
        MakeShapedStream(keyword.message, keyword.framing, messages, MessagesRingsHold(alone.run), random);
    result.datagrams = stream.datagrams.size();
    result.messages = stream.messages.size();
    result.capture =
        (folder / (keyword.keyword + "_" + std::to_string(seed) + "_" + PaceName(rate) + ".cap")).string();
    std::vector<std::string>& failures = result.failures;
    if (!WriteCapture(result.capture, stream.datagrams))
    {
        failures.push_back("the capture could not be written");
        return result;
    }
    if (!alone.problems.empty())
    {
        for (const std::string& problem : alone.problems)
            failures.push_back("one message alone: " + problem);
        return result;
    }
    const Vek::TestSupport::ProgramRun replayed =
        Vek::TestSupport::run_program_streams(ReplayArguments(keyword, result.capture));
    // A replay that decodes nothing ends with 3, as a stream of only refused shapes should.
    if (replayed.status != (stream.messages.empty() ? 3 : 0))
        failures.push_back("vek_replay ended with " + std::to_string(replayed.status) + ": " + replayed.err);

    const DriverRun run = RunDriver({keyword.keyword, keyword.switches, alone.description, keyword.polled},
                                    stream.datagrams, rate, folder / "VEK" / "Logs");
    failures.insert(failures.end(), run.problems.begin(), run.problems.end());
    if (run.exitCode != 0)
        failures.push_back("the driver ended with " + std::to_string(run.exitCode));
    if (!run.counts)
        return result;
    const Vek::driverfw::DriverCounts& counts = *run.counts;
    if (counts.queueDrops.value_or(0) != 0)
        failures.push_back("the system dropped " + Count(*counts.queueDrops) +
                           " datagrams, the driver's socket queue being full");
    if (counts.datagrams + counts.otherSenders != stream.datagrams.size())
        failures.push_back("the driver received " + Count(counts.datagrams + counts.otherSenders) + " of " +
                           Count(stream.datagrams.size()) + " datagrams");
    // vek_replay decodes with a keyword's defaults: a switch of the driver's may change what it decodes.
    if (const std::string summary = SummaryOf(counts);
        keyword.switches.empty() && summary != SummaryLines(replayed.err))
        failures.push_back("the driver's counts differ from vek_replay's summary: driver\n" + summary +
                           "vek_replay\n" + SummaryLines(replayed.err));
    if (counts.messages != stream.messages.size())
        failures.push_back("the driver decoded " + Count(counts.messages) + " of the " +
                           Count(stream.messages.size()) + " messages sent whole");
    const uint64_t sent = std::accumulate(stream.datagrams.begin(), stream.datagrams.end(), uint64_t{0},
                                          [](uint64_t n, const Datagram& d) { return n + d.size(); });
    const uint64_t refused =
        counts.rejections ? counts.rejections->garbageBytes + counts.rejections->refusedBytes : 0;
    const uint64_t accounted = counts.messages * keyword.message.size() + refused + counts.heldBytes;
    if (accounted != sent)
        failures.push_back("of " + Count(sent) + " bytes sent, " + Count(accounted) + " are in a count: " +
                           Count(counts.messages) + " messages of " + Count(keyword.message.size()) + ", " +
                           (counts.rejections ? Count(counts.rejections->garbageBytes) + " of garbage, " +
                                                    Count(counts.rejections->refusedBytes) + " refused, "
                                              : std::string("no refusal counts, ")) +
                           Count(counts.heldBytes) + " held (" + Count(stream.otherBytes) +
                           " sent outside whole messages)");
    CheckBlockCounts(alone.run, stream.messages.size(), run, failures);
    CheckRecordTimes(alone, stream, keyword.completingTime, run, failures);
    return result;
}
} // namespace Vek::tools::sweep
