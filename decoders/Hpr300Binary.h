// Decoder of the 32-byte binary telegram of Simrad HPR 300 USBL systems, whose values are packed into
// 6-bit groups and which ends with '@': one transponder fix and the transceiver's attitude.
#pragma once

#include "decoders/SingleUsblFix.h"
#include "driverfw/framing/CTerminatedDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"

#include <cstdint>

class CSimradUsblHpr300Binary : public CTerminatedDecoder,
                                public Vek::decoders::SingleUsblFix,
                                public IVruObsDecoder
{
public:
    static constexpr int kMessageLength = 32;

    CSimradUsblHpr300Binary() = default;

    void Reset() override;
    void Dump() override {}
    // Decodes the buffered telegram with dataTime; false for a no-reply telegram.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    char GetTerminator() override { return '@'; }
    // The XOR of bytes 1 to 29 against byte 30; always true when ignore.
    bool ValidateChecksum(bool ignore) const;

    // The 12-bit angle of two 6-bit groups, degrees.
    static double Angle(BYTE high, BYTE low);
    // The 16-bit distance of a 4-bit and two 6-bit groups, metres.
    static double Distance(BYTE top, BYTE middle, BYTE low);

    // IVruObsDecoder: the transceiver's roll and pitch.
    int GetVruObsCount() override { return 1; }
    CString GetVruObsName(int) override { return CString(); }
    bool HasRoll(int) override { return true; }
    double GetRoll(int) override { return m_dRoll; }
    double GetRollStdDev(int) override { return 0.0; }
    bool HasPitch(int) override { return true; }
    double GetPitch(int) override { return m_dPitch; }
    double GetPitchStdDev(int) override { return 0.0; }
    bool HasHeave(int) override { return false; }
    double GetHeave(int) override { return 0.0; }
    double GetHeaveStdDev(int) override { return 0.0; }
    SYSTEMTIME GetVruObsTime(int) override { return m_dataTime; }
    bool IsVruObsUpdated(int) override { return true; }

    int16_t m_nTransponder = 0;
    double m_dRoll = 0.0;
    double m_dPitch = 0.0;
    double m_dHeading = 0.0;
    double m_dX = 0.0;
    double m_dY = 0.0;
    double m_dZ = 0.0;

protected:
    Vek::decoders::UsblFix Fix() const override;
    SYSTEMTIME FixTime() const override { return m_dataTime; }
};
