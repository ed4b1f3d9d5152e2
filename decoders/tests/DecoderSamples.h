// One good message of each decoder keyword's format with what the framing tests need of it, made with
// the encoders of the decoder tests: shared by the decoder table test, the fixture generator and the
// decoder benchmark.
#pragma once

#include "decoders/tests/SensorEncoders.h"
#include "platform/win32/WinTypes.h"

#include "database/lists/ObsDefList.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vek::decoders::test
{
inline constexpr size_t kNoChecksum = SIZE_MAX;

// An observation definition a decoder is made from: its type and the tag text that names its source.
struct SampleObservation
{
    int32_t type;
    std::string tag;
};

struct DecoderSample
{
    std::string keyword;
    Bytes message;
    // The decoder takes one message per datagram: its framing does not cross datagrams.
    bool perDatagram;
    // A byte of the checksum, kNoChecksum for a format without one that the decoder checks.
    size_t checksumByte;
    // The message with its length field claiming more bytes than follow; empty for a format without one.
    std::function<Bytes(Bytes)> overLong;
    // A receive time that the message's own time fits.
    SYSTEMTIME received;
    // The observation definitions the decoder is made from, for a format whose decoder reads them (a polled
    // sensor's addresses); empty for the others.
    std::vector<SampleObservation> observations{};
    // A message split over datagrams has the time of the datagram that completed it, not of its first byte.
    bool completingTime = false;
    // Of one message a datagram, the datagram must be that message and nothing more: a datagram that holds
    // more is refused whole, its first message too.
    bool exactDatagram = false;
};

// The definitions of the observations, owned by the list, each tag text in the first tag: the source and
// output slot it names.
class SampleDefinitions
{
public:
    explicit SampleDefinitions(const std::vector<SampleObservation>& observations);
    ~SampleDefinitions();
    SampleDefinitions(const SampleDefinitions&) = delete;
    SampleDefinitions& operator=(const SampleDefinitions&) = delete;

    const CObsDefList& List() const { return m_list; }

private:
    CObsDefList m_list;
};

// In the order of the decoder table.
std::vector<DecoderSample> DecoderSamples();
} // namespace Vek::decoders::test
