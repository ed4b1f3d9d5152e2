#include "tools/tests/sweep/DatagramSweep.h"

#include "decoders/tests/DecoderSamples.h"
#include "driver/DecodableKeywords.h"
#include "driver/DecoderTypes.h"
#include "driverfw/base/TimeTagRecord.h"
#include "driverfw/channels/CDrvInputPosObs.h"
#include "testsupport/Programs.h"
#include "tools/tests/sweep/StreamShapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// How many messages of a series are checked to be of one length.
constexpr uint32_t kSeriesChecked = 5000;

std::string TimeText(const CVEKTime& time)
{
    return std::to_string(time.GetSeconds()) + " s of the day";
}

// The first messages of a keyword's series sent one a datagram: the records a stream of the same messages
// must leave.
struct SeriesRun
{
    DriverRun run;
    // By block, for a ring of datagram times, the records of each message.
    std::vector<std::vector<std::vector<RingRecord>>> records;
    std::vector<std::string> problems;
};

SeriesRun RunSeries(const SweepKeyword& keyword, const std::filesystem::path& folder, size_t count,
                    const OneMessage& alone)
{
    SeriesRun series;
    std::vector<Datagram> messages;
    for (uint32_t n = 0; n < count; ++n)
        messages.push_back(keyword.series(n));
    series.run = RunDriver({keyword.keyword, keyword.switches, alone.description, keyword.polled}, messages,
                           0.0, folder / "VEK" / "Logs");
    const DriverRun& run = series.run;
    for (const std::string& problem : run.problems)
        series.problems.push_back(problem);
    if (!run.counts || run.counts->messages != count || run.after.size() != alone.run.after.size())
    {
        series.problems.push_back("its " + Count(count) + " messages were decoded as " +
                                  (run.counts ? Count(run.counts->messages) : std::string("nothing")));
        return series;
    }
    series.records.resize(run.after.size());
    for (size_t b = 0; b < run.after.size(); ++b)
    {
        const size_t perRecords = alone.run.after[b].records.size() - alone.run.before[b].records.size();
        const std::vector<RingRecord>& records = run.after[b].records;
        if (!run.after[b].ring || perRecords == 0)
            continue;
        if (!alone.arrivalTimes[b])
            continue;
        if (records.size() != count * perRecords)
        {
            series.problems.push_back("block " + Count(b + 1) + " holds " + Count(records.size()) +
                                      " records of its " + Count(count) + " messages, " + Count(perRecords) +
                                      " a message");
            continue;
        }
        for (size_t n = 0; n < count; ++n)
            series.records[b].emplace_back(records.begin() + static_cast<ptrdiff_t>(n * perRecords),
                                           records.begin() + static_cast<ptrdiff_t>((n + 1) * perRecords));
    }
    return series;
}

std::string RecordText(const RingRecord& record)
{
    std::string text = "time " + TimeText(record.time) + ", values";
    for (const uint8_t byte : record.values)
    {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02x", byte);
        text += hex;
    }
    return text;
}

// Each ring holds the records of the messages sent whole, in the order they came. A ring of datagram
// times: each message's records with the values the same message gives in the series alone, at the time
// of the datagram that brought it. A ring of the sensor's time, where a message not newer than the
// newest writes none: the records of the series alone, values and times.
void CheckRecords(const OneMessage& alone, const SeriesRun& series, const ShapedStream& stream,
                  bool completingTime, const DriverRun& run, std::vector<std::string>& failures)
{
    const std::vector<BlockState>& one = alone.run.after;
    if (run.after.size() != one.size() || series.records.size() != one.size())
        return;
    std::vector<const PlacedMessage*> ordered;
    for (const PlacedMessage& message : stream.messages)
        ordered.push_back(&message);
    const auto datagramOf = [&](const PlacedMessage& m) { return completingTime ? m.last : m.first; };
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const PlacedMessage* a, const PlacedMessage* b)
                     { return datagramOf(*a) < datagramOf(*b); });
    for (size_t b = 0; b < one.size(); ++b)
    {
        const size_t perRecords = one[b].records.size() - alone.run.before[b].records.size();
        const std::vector<RingRecord>& records = run.after[b].records;
        if (!one[b].ring || perRecords == 0)
            continue;
        const std::string name = "block " + Count(b + 1) + " of type " + std::to_string(one[b].type);
        size_t wrong = 0;
        std::string first;
        if (!alone.arrivalTimes[b])
        {
            const std::vector<RingRecord>& expected = series.run.after[b].records;
            // A ring that holds another number of records is told by CheckBlockCounts.
            if (records.size() != expected.size())
                continue;
            for (size_t i = 0; i < records.size(); ++i)
                if ((records[i].values != expected[i].values || records[i].time != expected[i].time) &&
                    wrong++ == 0)
                    first = "record " + Count(i) + " has " + RecordText(records[i]) + "; the series alone " +
                            RecordText(expected[i]);
            if (wrong != 0)
                failures.push_back(name + " (of the sensor's time): " + Count(wrong) +
                                   " records not those of the series alone; " + first);
            continue;
        }
        std::vector<std::pair<const PlacedMessage*, const RingRecord*>> expected;
        for (const PlacedMessage* message : ordered)
            for (const RingRecord& record : series.records[b].at(message->number))
                expected.emplace_back(message, &record);
        if (records.size() != expected.size())
            continue;
        for (size_t i = 0; i < records.size(); ++i)
        {
            const PlacedMessage& message = *expected[i].first;
            const size_t k = datagramOf(message);
            const bool values = records[i].values == expected[i].second->values;
            const bool time = SentIn(run.sent[k], records[i].time);
            if ((values && time) || wrong++ != 0)
                continue;
            first = "record " + Count(i) + ", of message " + Count(message.number) +
                    " of the series in datagrams " + Count(message.first + 1) + " to " +
                    Count(message.last + 1) + ",";
            if (!values)
            {
                std::optional<size_t> number;
                for (size_t n = 0; n < series.records[b].size() && !number; ++n)
                    if (series.records[b][n].front().values == records[i].values)
                        number = n;
                first += " has the values of " +
                         (number ? "message " + Count(*number) : std::string("no message of the series"));
            }
            if (!time)
            {
                const auto at = DatagramAt(run.sent, records[i].time);
                first += std::string(values ? "" : ";") + " should have the time of datagram " +
                         Count(k + 1) + " (sent at " + TimeText(run.sent[k].before) + "), it has " +
                         TimeText(records[i].time) +
                         (at ? ", that of datagram " + Count(*at + 1) : ", that of no datagram");
            }
        }
        if (wrong != 0)
            failures.push_back(name + ": " + Count(wrong) + " records not those of their message; " + first);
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
                      std::vector<std::string>& failures, const DriverRun* series)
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
        // Without the series alone (a run of one message over and over) a position is held to no more: some
        // formats take one a datagram, some fewer than their times.
        const bool ownTime = !alone.sent.empty() && !SentIn(alone.sent.front(), one[b].time);
        const bool position = one[b].type == CDrvInputPosObs::BT_POS_OBS;
        if ((position || ownTime) && !series)
        {
            if (messages != 0 && (changes < perMessage || changes > messages * perMessage))
                failures.push_back(name + " (of the sensor's time) changed " + Count(changes) +
                                   " times for " + Count(messages) +
                                   " messages of one time, one message changes it " + Count(perMessage) +
                                   " times");
            continue;
        }
        if (position)
        {
            // The messages of the series write as in the series alone. Where each of them wrote a position,
            // a message sent again may write it again: some formats take only a position newer than the
            // newest, others every message's.
            const uint64_t once = series->after[b].changes - series->before[b].changes;
            const uint64_t newMessages = series->counts ? series->counts->messages : 0;
            const uint64_t again = messages > newMessages && once == newMessages * perMessage
                                       ? once + (messages - newMessages) * perMessage
                                       : once;
            if (changes != once && changes != again)
                failures.push_back(name + " (positions) changed " + Count(changes) + " times for " +
                                   Count(messages) + " messages, " + Count(newMessages) +
                                   " of them new; the new ones one a datagram " + Count(once) + " times, " +
                                   Count(perMessage) + " for one message");
            continue;
        }
        if (ownTime)
        {
            // The messages of a series newer than the newest write, as in the series alone.
            const uint64_t expected = series->after[b].changes - series->before[b].changes;
            const size_t records = run.after[b].records.size() - run.before[b].records.size();
            const size_t expectedRecords = series->after[b].records.size() - series->before[b].records.size();
            if (changes != expected || records != expectedRecords)
                failures.push_back(name + " (of the sensor's time) changed " + Count(changes) +
                                   " times and holds " + Count(records) +
                                   " records, the same messages one a datagram " + Count(expected) + " and " +
                                   Count(expectedRecords));
            continue;
        }
        if (changes != messages * perMessage)
            failures.push_back(name + " changed " + Count(changes) + " times for " + Count(messages) +
                               " messages, one message changes it " + Count(perMessage) + " times");
        if (!one[b].ring)
            continue;
        const size_t perRecords = one[b].records.size() - alone.before[b].records.size();
        // A sweep's run is sized so that no ring fills: a record refused or lost shows in the count. Another
        // run may fill a ring, which then holds as many as it has room for.
        const size_t records = run.after[b].records.size() - run.before[b].records.size();
        const size_t expected =
            series ? messages * perRecords : std::min<size_t>(messages * perRecords, run.after[b].capacity);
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
        keyword.series = SeriesOf(sample.keyword);
        keyword.message = keyword.series ? keyword.series(0) : sample.message;
        keyword.check = CheckOf(sample.keyword);
        keyword.checked = CheckedBitsOf(sample.keyword);
        keyword.unreadStart = UnreadStartOf(sample.keyword);
        keyword.polled = row->HasStreamDecoder() && row->stream.poll != nullptr;
        keyword.framing = !sample.perDatagram    ? Framing::Stream
                          : keyword.polled       ? Framing::Reply
                          : sample.exactDatagram ? Framing::ExactDatagram
                                                 : Framing::FirstOfDatagram;
        keyword.completingTime = sample.completingTime;
        // Nothing tells a false start and the junk behind it, when they reach a message's length, from a
        // message of a format without a checksum.
        keyword.junkAfterFalseStart =
            keyword.framing != Framing::Stream || sample.checksumByte != Vek::decoders::test::kNoChecksum;
        for (const auto& observation : sample.observations)
            keyword.describeWords.insert(
                keyword.describeWords.end(),
                {"--observation", std::to_string(observation.type) + ":" + observation.tag});
        // By default WASSP_F re-times the messages of a burst, told by the pauses between them, evenly over
        // the interval since the burst before: at full speed the whole stream is one burst, never closed.
        // Its arrival times are the ones that hold at any pace.
        if (sample.keyword == "WASSP_F")
            keyword.switches = {"NO_INTERPOL"};
        // A reading of the tilt sensors takes a reply from each address it names, one a request: with the
        // pitch, the roll and a rotation on one address, each reply is a whole reading that changes every
        // block, and the blocks are held to the replies as to any other keyword's messages.
        if (sample.keyword == "TILTTRAC")
            keyword.describeWords = {"--observation", "46:P1R1", "--observation", "92:1"};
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
    if (ChangesOfOne(one.run) == 0)
        one.problems.push_back("one message alone changed no block of the output buffer");
    if (one.run.counts && one.run.counts->messages != 1)
        one.problems.push_back("one message alone was decoded as " + Count(one.run.counts->messages));
    for (const BlockState& block : one.run.after)
        one.arrivalTimes.push_back(block.ring && !block.records.empty() && !one.run.sent.empty() &&
                                   SentIn(one.run.sent.front(), block.records.back().time));
    if (!keyword.series)
        one.problems.push_back("the keyword has no series of messages");
    for (uint32_t n = 0; keyword.series && n < kSeriesChecked; ++n)
        if (keyword.series(n).size() != keyword.message.size())
        {
            one.problems.push_back("message " + Count(n) + " of the series is " +
                                   Count(keyword.series(n).size()) + " bytes long, the first " +
                                   Count(keyword.message.size()));
            break;
        }
    return one;
}

SweepResult RunSweep(const SweepKeyword& keyword, uint64_t seed, double rate,
                     const std::filesystem::path& folder, const SweepSize& size)
{
    SweepResult result;
    std::seed_seq sequence{seed & 0xFFFFFFFFu, seed >> 32,
                           std::hash<std::string>{}(keyword.keyword) & 0xFFFFFFFFu,
                           static_cast<uint64_t>(rate)};
    std::mt19937_64 random(sequence);
    const size_t messages = std::uniform_int_distribution<size_t>(size.fewest, size.most)(random);
    const OneMessage& alone = MessageAlone(keyword, folder);
    std::vector<std::string>& failures = result.failures;
    if (!alone.problems.empty())
    {
        for (const std::string& problem : alone.problems)
            failures.push_back("one message alone: " + problem);
        return result;
    }
    if (size.hostile && size.everyHostileShape && MessagesRingsHold(alone.run) < kMessagesOfEveryHostileShape)
    {
        failures.push_back("the rings hold " + Count(MessagesRingsHold(alone.run)) +
                           " messages, fewer than the " + Count(kMessagesOfEveryHostileShape) +
                           " every hostile shape takes");
        return result;
    }
    const ShapedStream stream = MakeShapedStream(keyword.series, keyword.framing, messages,
                                                 {MessagesRingsHold(alone.run), size.largest, size.hostile,
                                                  keyword.junkAfterFalseStart, keyword.check, keyword.checked,
                                                  keyword.unreadStart, size.everyHostileShape},
                                                 random);
    // The stream's messages are the first of the series, each once or more.
    uint32_t numbers = 0;
    for (const PlacedMessage& message : stream.messages)
        numbers = std::max(numbers, message.number + 1);
    const SeriesRun series = RunSeries(keyword, folder, numbers, alone);
    for (const std::string& problem : series.problems)
        failures.push_back("the series alone: " + problem);
    if (!failures.empty())
        return result;
    result.datagrams = stream.datagrams.size();
    result.messages = stream.messages.size();
    const std::string capture =
        (folder / (keyword.keyword + "_" + std::to_string(seed) + "_" + PaceName(rate) + ".cap")).string();
    if (!WriteCapture(capture, stream.datagrams))
    {
        failures.push_back("the capture could not be written");
        return result;
    }
    result.capture = capture;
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
    CheckBlockCounts(alone.run, stream.messages.size(), run, failures, &series.run);
    CheckRecords(alone, series, stream, keyword.completingTime, run, failures);
    return result;
}
} // namespace Vek::tools::sweep
