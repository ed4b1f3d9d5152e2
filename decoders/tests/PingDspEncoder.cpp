#include "decoders/tests/PingDspEncoder.h"

#include "decoders/PingDSPDecoder.h"
#include "decoders/tests/UsblEncoders.h"
#include "nmea/NmeaBase.h"

#include <algorithm>

namespace Vek::decoders::test
{
namespace
{
void PutU64(AnppData& data, size_t at, uint64_t value)
{
    data.U32(at, static_cast<uint32_t>(value)).U32(at + 4, static_cast<uint32_t>(value >> 32));
}

std::string WithoutLineEnd(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}
} // namespace

std::string NmeaWithChecksum(const std::string& body)
{
    CString text(body);
    CNmeaBase::AppendChecksum(text);
    return WithoutLineEnd(std::string(text.GetString()));
}

std::vector<PingDspSentence> PingDspPing::DefaultSentences()
{
    const PingDspPing stamp{.sentences = {}};
    std::vector<PingDspSentence> sentences;
    for (const std::string& body :
         {NmeaWithChecksum("$GPGGA,123456.25,5212.5000,N,00412.5000,E,4,14,0.8,10.5,M,47.0,M,1.5,0123"),
          NmeaWithChecksum("$GPRMC,123456.50,A,5212.6000,N,00412.6000,E,5.0,90.0,010524,,"),
          NmeaWithChecksum("$GPZDA,123456.75,01,05,2024,00,00"), NmeaWithChecksum("$HEHDT,123.45,T"),
          NmeaWithChecksum("$VNYCM,123.4,2.5,-1.25"),
          NmeaWithChecksum("$PTNL,GGK,123456.00,050124,5212.7000,N,00412.7000,E,3,09,1.8,EHT45.125,M"),
          WithoutLineEnd(EncodeTss1({}))})
        sentences.push_back({stamp.seconds, stamp.nanoseconds, body});
    return sentences;
}

Bytes EncodePingDsp(const PingDspPing& p)
{
    constexpr size_t kHeader = PingDSPDecoder::kPayloadHeaderSize;
    size_t size = kHeader + p.sentences.size() * PingDSPDecoder::kSentenceSize;
    for (int i = 0; i < 2; ++i)
        size += p.amplitudes[i].size() * PingDSPDecoder::kSampleSize +
                p.ss3dBeams[i].size() * PingDSPDecoder::kSs3dBeamSize +
                p.bathyBeams[i].size() * PingDSPDecoder::kBathyBeamSize;
    AnppData payload(size);
    payload.U32(0, p.pingNumber).U32(16, p.nanoseconds).F32(84, p.rangeDivisor).F32(88, p.soundVelocity);
    PutU64(payload, 8, static_cast<uint64_t>(p.seconds));
    payload.F32(92, p.channelValues[0]).F32(104, p.channelValues[1]).F32(652, p.sampleRate);
    size_t at = kHeader;
    payload.U32(744, static_cast<uint32_t>(at)).U32(748, static_cast<uint32_t>(p.sentences.size()));
    for (const PingDspSentence& sentence : p.sentences)
    {
        PutU64(payload, at, static_cast<uint64_t>(sentence.seconds));
        payload.U32(at + 8, sentence.nanoseconds);
        const size_t length = std::min(sentence.text.size(), PingDSPDecoder::kSentenceTextSize);
        std::copy_n(sentence.text.begin(), length,
                    payload.bytes.begin() + static_cast<std::ptrdiff_t>(at + 16));
        at += PingDSPDecoder::kSentenceSize;
    }
    for (size_t i = 0; i < 2; ++i)
    {
        payload.U32(752 + 8 * i, static_cast<uint32_t>(at))
            .U32(756 + 8 * i, static_cast<uint32_t>(p.amplitudes[i].size()));
        for (float amplitude : p.amplitudes[i])
        {
            payload.F32(at + 4, amplitude);
            at += PingDSPDecoder::kSampleSize;
        }
    }
    const auto beams = [&](size_t field, const std::vector<PingDspBeam>& table, size_t stride)
    {
        payload.U32(field, static_cast<uint32_t>(at)).U32(field + 4, static_cast<uint32_t>(table.size()));
        for (const PingDspBeam& beam : table)
        {
            payload.F32(at, beam.range).F32(at + 4, beam.angle).F32(at + 8, beam.third);
            at += stride;
        }
    };
    for (size_t i = 0; i < 2; ++i)
        beams(768 + 8 * i, p.ss3dBeams[i], PingDSPDecoder::kSs3dBeamSize);
    for (size_t i = 0; i < 2; ++i)
        beams(784 + 8 * i, p.bathyBeams[i], PingDSPDecoder::kBathyBeamSize);

    Bytes message(PingDSPDecoder::kSignature, PingDSPDecoder::kSignature + PingDSPDecoder::kSignatureSize);
    message.resize(PingDSPDecoder::kHeaderSize);
    SetPingDspLength(message, static_cast<uint32_t>(payload.bytes.size()));
    message.insert(message.end(), payload.bytes.begin(), payload.bytes.end());
    return message;
}

void SetPingDspLength(Bytes& message, uint32_t length)
{
    for (size_t k = 0; k < 4; ++k)
        message[16 + k] = static_cast<uint8_t>(length >> (8 * k));
}
} // namespace Vek::decoders::test
