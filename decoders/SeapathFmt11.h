// Decoder of Seapath format 11, the 42-byte big-endian binary message of Seapath navigation and motion
// systems: time, position, roll, pitch, heading, heave, a status word and a CRC.
#pragma once

#include "decoders/GeographicPosObs.h"
#include "driverfw/framing/CEndianReader.h"
#include "driverfw/framing/CPatternDecoder.h"
#include "driverfw/framing/StreamDecoding.h"
#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"

#include <cstdint>
#include <memory>

class CFormat11 : public CPatternDecoder,
                  public Vek::decoders::GeographicPosObs,
                  public INavObsDecoder,
                  public IVruObsDecoder
{
public:
    static constexpr int kMessageLength = 42;
    static constexpr BYTE kSync = 0x71;
    // Updated-data flags.
    static constexpr uint32_t kPositionUpdated = 1;
    static constexpr uint32_t kAttitudeUpdated = 2;
    static constexpr uint32_t kHeadingUpdated = 4;

    CFormat11();

    // Its row of the driver's decoder table: the decoder made from the driver's settings, and its decode
    // step, one message into the sink.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    void Reset() override;
    void Dump() override {}
    // Reads the next message in the buffer with dataTime and keeps the bytes after it. True when a
    // message was framed in this call.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return kMessageLength; }
    int GetBytesToRead() override { return kMessageLength; }

    // Reads the message at the front of the buffer; start is the index of the byte after the sync byte.
    bool ParseMessage(bool useMessageTime, const Vek::framing::DecoderBuffer& buffer, int start);
    // CRC-16/X-25 of the bytes.
    static uint16_t Crc(const BYTE* bytes, int count);

    // IPosObsDecoder.
    int GetPosObsCount() override { return (m_dwUpdatedData & kPositionUpdated) != 0 ? 1 : 0; }
    bool IsPosObsUpdated(int) override { return m_bPositionValid; }
    CString GetPosObsName(int) override { return CString(); }
    double GetLatitude(int) override { return m_dLatitude; }
    double GetLongitude(int) override { return m_dLongitude; }
    double GetHeight(int) override { return m_dHeight; }
    int GetFixQuality(int) override;
    double GetPositionStdDev(int) override { return 0.0; }
    double GetCorrectionAge(int) override { return 0.0; }
    double GetLatitudeStdDev(int) override { return 0.0; }
    double GetLongitudeStdDev(int) override { return 0.0; }
    double GetHeightStdDev(int) override { return 0.0; }
    SYSTEMTIME GetPosObsTime(int) override { return m_observationTime; }

    // INavObsDecoder: the heading.
    int GetNavObsCount() override { return (m_dwUpdatedData & kHeadingUpdated) != 0 ? 1 : 0; }
    CString GetNavObsName(int) override { return CString(); }
    double GetNavObsValue(int) override { return m_dHeading; }
    double GetNavObsStdDev(int) override;
    SYSTEMTIME GetNavObsTime(int) override { return m_observationTime; }
    bool IsNavObsUpdated(int) override { return m_bHeadingValid; }

    // IVruObsDecoder: roll, pitch and heave.
    int GetVruObsCount() override { return (m_dwUpdatedData & kAttitudeUpdated) != 0 ? 1 : 0; }
    CString GetVruObsName(int) override { return CString(); }
    bool HasRoll(int) override { return m_bAttitudeValid; }
    double GetRoll(int) override { return m_dRoll; }
    double GetRollStdDev(int) override;
    bool HasPitch(int) override { return m_bAttitudeValid; }
    double GetPitch(int) override { return m_dPitch; }
    double GetPitchStdDev(int) override { return GetRollStdDev(0); }
    bool HasHeave(int) override { return m_bAttitudeValid; }
    double GetHeave(int) override { return m_dHeave; }
    double GetHeaveStdDev(int) override;
    SYSTEMTIME GetVruObsTime(int) override { return m_observationTime; }
    bool IsVruObsUpdated(int) override { return m_bAttitudeValid; }

    std::unique_ptr<CEndianReader> m_pReader;
    uint32_t m_dwUpdatedData = 0;
    SYSTEMTIME m_observationTime{};
    bool m_bChecksumValid = true;
    bool m_bPositionValid = false;
    double m_dLatitude = 0.0;
    double m_dLongitude = 0.0;
    double m_dHeight = 0.0;
    bool m_bPositionStatus1 = false;
    bool m_bPositionStatus2 = false;
    bool m_bAttitudeValid = false;
    double m_dPitch = 0.0;
    double m_dRoll = 0.0;
    double m_dHeave = 0.0;
    bool m_bRollPitchStatus1 = false;
    bool m_bRollPitchStatus2 = false;
    bool m_bHeaveStatus1 = false;
    bool m_bHeaveStatus2 = false;
    bool m_bHeadingValid = false;
    double m_dHeading = 0.0;
    bool m_bHeadingStatus1 = false;
    bool m_bHeadingStatus2 = false;

private:
    // The standard deviation of a status pair: 0.1 (first bit), -1.0 (second bit), else 1.0 or, after a
    // CRC failure, -999.0.
    double PairStdDev(bool first, bool second) const;
};
