// Decoder of the blank-separated text position telegram of Simrad HPR 300 USBL systems, one CR LF line
// per Decode: transponder, reply status, transceiver heading, range, bearing, depth and accuracy.
#pragma once

#include "driverfw/framing/CTerminatedDecoder.h"
#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/ITargetObsDecoder.h"
#include "obs/interfaces/IUsblTargetDecoder.h"

#include <cstdint>

class CSimradUsblHpr300Ascii : public CTerminatedDecoder,
                               public IUsblTargetDecoder,
                               public INavObsDecoder,
                               public ITargetObsDecoder
{
public:
    // Reply status codes.
    enum Reply : int32_t
    {
        kUnknownReply = 0,
        kOk = 1,
        kNoReply = 2,
        kMultipleReply = 3,
        kRejected = 4,
    };
    static constexpr int kMinimumLength = 48;

    CSimradUsblHpr300Ascii() = default;

    void Reset() override;
    void Dump() override {}
    // Decodes the buffered line with dataTime (the telegram has no time); true only with the reply OK.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    char GetTerminator() override { return '\n'; }

    // IUsblTargetDecoder: the fix as east and north offsets from range and bearing.
    int GetUsblTargetCount() override { return 1; }
    CString GetUsblTargetName(int) override;
    double GetTargetX(int) override;
    double GetTargetY(int) override;
    double GetTargetZ(int) override { return m_dDepth; }
    double GetTargetAccuracy(int) override { return m_dAccuracy; }
    double GetTransceiverHeading(int) override { return m_dHeading; }
    double GetTransceiverRoll(int) override { return 0.0; }
    double GetTransceiverPitch(int) override { return 0.0; }
    SYSTEMTIME GetUsblTargetTime(int) override { return m_dataTime; }
    bool IsUsblTargetUpdated(int) override { return true; }

    // INavObsDecoder: the transceiver heading.
    int GetNavObsCount() override { return 1; }
    CString GetNavObsName(int) override { return CString(); }
    double GetNavObsValue(int) override { return m_dHeading; }
    double GetNavObsStdDev(int) override { return 0.0; }
    SYSTEMTIME GetNavObsTime(int) override { return m_dataTime; }
    bool IsNavObsUpdated(int) override { return true; }

    // ITargetObsDecoder: a kind-2 target with range, bearing and depth as they stand.
    int GetTargetObsCount() override { return 1; }
    int GetTargetObsId(int) override { return m_wTransponder; }
    CString GetTargetObsName(int) override { return GetUsblTargetName(0); }
    int GetTargetObsType(int) override { return 2; }
    double GetTargetObsX(int) override { return m_dRange; }
    double GetTargetObsY(int) override { return m_dBearing; }
    double GetTargetObsZ(int) override { return m_dDepth; }
    double GetTargetObsQuality(int) override { return m_dAccuracy; }
    double GetTargetObsHeading(int) override { return m_dHeading; }
    double GetTargetObsAttr2(int) override { return -1.0; }
    double GetTargetObsAttr1(int) override { return -1.0; }
    double GetTargetObsRoll(int) override { return 999.0; }
    double GetTargetObsPitch(int) override { return 999.0; }
    SYSTEMTIME GetTargetObsTime(int) override { return m_dataTime; }

    uint16_t m_wTransponder = 0;
    int32_t m_nReply = kUnknownReply;
    double m_dHeading = 0.0;
    double m_dRange = 0.0;
    // Degrees.
    double m_dBearing = 0.0;
    double m_dDepth = 0.0;
    double m_dAccuracy = 0.0;
};
