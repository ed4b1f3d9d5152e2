// Decoder of the text lines of TSS heave and motion sensors, one line per Decode: the TSS1 record, its
// variant with heading, and the NMEA heading sentence, told apart by their shape.
#pragma once

#include "driverfw/framing/CTerminatedDecoder.h"
#include "obs/interfaces/DirectReads.h"
#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"

#include <cstdint>
#include <string>

class CTSSxAuto final : public CTerminatedDecoder,
                        public Vek::obs::VruReadsOf<CTSSxAuto>,
                        public Vek::obs::NavReadsOf<CTSSxAuto>
{
public:
    enum Format : int32_t
    {
        kNone = 0,
        kTss1 = 1,
        kTss1WithHeading = 2,
        kNmeaHeading = 3,
    };
    // The shortest TSS1 line, terminator included.
    static constexpr size_t kTssLength = 27;

    CTSSxAuto() = default;

    void Reset() override;
    void Dump() override {}
    // Decodes the buffered line; the flag is not used (the lines carry no time). Returns the decoded flag.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    char GetTerminator() override { return '\n'; }

    static Format AutoDetectFormat(const std::string& line);

    // IVruObsDecoder: roll, pitch and heave of the TSS1 lines.
    int GetVruObsCount() override { return IsVruObsUpdated(0) ? 1 : 0; }
    CString GetVruObsName(int) override { return CString(); }
    bool HasRoll(int) override { return m_bMessageDecoded; }
    double GetRoll(int) override { return m_dRoll; }
    double GetRollStdDev(int) override { return m_nAttitudeStatus; }
    bool HasPitch(int) override { return m_bMessageDecoded; }
    double GetPitch(int) override { return m_dPitch; }
    double GetPitchStdDev(int) override { return m_nAttitudeStatus; }
    bool HasHeave(int) override { return m_bMessageDecoded; }
    double GetHeave(int) override { return m_dHeave; }
    double GetHeaveStdDev(int) override { return m_nAttitudeStatus; }
    SYSTEMTIME GetVruObsTime(int) override { return m_dataTime; }
    bool IsVruObsUpdated(int) override
    {
        return m_bMessageDecoded && (m_nFormat == kTss1 || m_nFormat == kTss1WithHeading);
    }

    // INavObsDecoder: the heading of the variant with heading and of the NMEA sentence.
    int GetNavObsCount() override { return IsNavObsUpdated(0) ? 1 : 0; }
    CString GetNavObsName(int) override { return CString(); }
    double GetNavObsValue(int) override { return m_dHeading; }
    double GetNavObsStdDev(int) override { return m_nHeadingStatus; }
    SYSTEMTIME GetNavObsTime(int) override { return m_dataTime; }
    bool IsNavObsUpdated(int) override
    {
        return m_bMessageDecoded && (m_nFormat == kTss1WithHeading || m_nFormat == kNmeaHeading);
    }

    int32_t m_nFormat = kNone;
    double m_dHeading = 0.0;
    // Metres, positive up.
    double m_dHeave = 0.0;
    int32_t m_nAttitudeStatus = 0;
    double m_dRoll = 0.0;
    double m_dPitch = 0.0;
    int32_t m_nHeadingStatus = 0;
};
