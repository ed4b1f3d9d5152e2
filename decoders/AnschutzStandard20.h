// Decoder of the Standard 20 telegram of an Anschutz gyro compass: an 18-byte binary heading between STX
// and ETX.
#pragma once

#include "driverfw/framing/CPatternDecoder.h"
#include "driverfw/framing/StreamDecoding.h"
#include "obs/interfaces/DirectReads.h"
#include "obs/interfaces/INavObsDecoder.h"

#include <memory>
#include <span>

class CAnschutzStandard20 final : public CPatternDecoder, public Vek::obs::NavReadsOf<CAnschutzStandard20>
{
public:
    static constexpr int kTelegramSize = 18;
    static constexpr BYTE kStx = 0x02;
    static constexpr BYTE kEtx = 0x03;
    // 360 degrees over the 4095 counts of the 12-bit heading.
    static constexpr double kDegreesPerCount = 360.0 / 4095.0;

    CAnschutzStandard20();

    // Its row of the driver's decoder table: the decoder made from the driver's settings, and its decode
    // step, one telegram into the sink.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    void Dump() override {}
    // Decodes the next telegram of the buffer and keeps the bytes after it; true when one was decoded. A
    // start without its end byte in place, or whose checksum fails while checksums are validated, is
    // passed over by the one byte.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return kTelegramSize; }
    int GetBytesToRead() override { return kTelegramSize; }

    // For the telegram at the start of the buffer: true when its checksum (the low 6 bits of byte 16) is
    // 0x3F XOR the low 6 bits of bytes 1 to 15, or when ignore is set; false without a whole telegram.
    bool ValidateChecksum(bool ignore) const;
    // The same test of the first 18 bytes of telegram.
    static bool ChecksumMatches(std::span<const BYTE> telegram);

    // INavObsDecoder: the heading.
    int GetNavObsCount() override { return 1; }
    CString GetNavObsName(int) override { return CString(); }
    double GetNavObsValue(int) override { return m_dHeading; }
    double GetNavObsStdDev(int) override { return 0.0; }
    SYSTEMTIME GetNavObsTime(int) override { return m_dataTime; }
    bool IsNavObsUpdated(int) override { return true; }

    double m_dHeading = 0.0;
};
