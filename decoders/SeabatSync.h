// Decoder of the Seabat sync telegram: 27 characters from '$' with a heave value.
#pragma once

#include "driverfw/framing/CPatternDecoder.h"
#include "driverfw/framing/StreamDecoding.h"
#include "obs/interfaces/DirectReads.h"
#include "obs/interfaces/IVruObsDecoder.h"

#include <memory>
#include <optional>
#include <string_view>

class CSeabatSync final : public CPatternDecoder, public Vek::obs::VruReadsOf<CSeabatSync>
{
public:
    static constexpr int kTelegramSize = 27;
    static constexpr char kStart = '$';
    // The heave's characters, '$' counted.
    static constexpr size_t kHeaveAt = 18;
    static constexpr size_t kHeaveLength = 7;

    CSeabatSync();

    // Its row of the driver's decoder table: the decoder made from the driver's settings, and its decode
    // step, one telegram into the sink.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    void Reset() override;
    void Dump() override {}
    // Decodes the next telegram of the buffer and keeps the bytes after it; true when one was decoded. A
    // telegram cut short by the next '$' is dropped up to that '$'; one whose heave is no number is
    // dropped whole.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return kTelegramSize; }
    int GetBytesToRead() override { return kTelegramSize; }

    // The decimal number of the characters, blanks around it allowed; none for any other text.
    static std::optional<double> ParseNumber(std::string_view text);

    // IVruObsDecoder: the heave alone.
    int GetVruObsCount() override { return 1; }
    CString GetVruObsName(int) override { return CString(); }
    bool HasRoll(int) override { return false; }
    double GetRoll(int) override { return 0.0; }
    double GetRollStdDev(int) override { return 0.0; }
    bool HasPitch(int) override { return false; }
    double GetPitch(int) override { return 0.0; }
    double GetPitchStdDev(int) override { return 0.0; }
    bool HasHeave(int) override { return true; }
    double GetHeave(int) override { return m_dHeave; }
    double GetHeaveStdDev(int) override { return 0.0; }
    SYSTEMTIME GetVruObsTime(int) override { return m_dataTime; }
    bool IsVruObsUpdated(int) override { return true; }

    double m_dHeave = 0.0;
};
