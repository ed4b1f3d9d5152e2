// Decoder of the IXSea USBL INS1 record: the 21-byte fix of one USBL transponder with its accuracy classes
// and a time tag within the hour.
#pragma once

#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"
#include "decoders/GeographicPosObs.h"
#include "driverfw/framing/CPatternDecoder.h"
#include "driverfw/framing/StreamDecoding.h"
#include "obs/interfaces/DirectReads.h"
#include "obs/interfaces/INavObsDecoder.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

class IXSeaUSBLINS1Decoder final
    : public CPatternDecoder,
      public Vek::decoders::GeographicPosSlots<Vek::obs::PosReadsOf<IXSeaUSBLINS1Decoder>>,
      public Vek::obs::NavReadsOf<IXSeaUSBLINS1Decoder>
{
public:
    static constexpr int kRecordSize = 21;
    static constexpr BYTE kSync = 0x55;
    static constexpr int kMillisecondsPerHour = 3600000;

    IXSeaUSBLINS1Decoder();

    // Its row of the driver's decoder table: the decoder made from the driver's settings, and its decode
    // step, one record into the sink.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    void Reset() override;
    void Dump() override {}
    // Frames the next record of the buffer and keeps the bytes after it; true when one of type 1 was
    // framed. A record whose checksum fails while checksums are validated is refused, counted as a
    // checksum failure; with the message time asked for, one whose tag names no time is refused unread.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return kRecordSize; }
    int GetBytesToRead() override { return kRecordSize; }

    // The metres of an accuracy class (the low 3 bits of code).
    static double AccuracyClass(int code);
    static bool ChecksumMatches(std::span<const BYTE> record);
    // The time of a tag in milliseconds within the hour: the hour nearest to the received time. Nothing
    // when the tag names no time of that hour: past its end, or in a leap second of an hour other than 23.
    static std::optional<CVEKTime> TagTime(const CVEKTime& received, uint32_t tag);

    // IPosObsDecoder: the transponder's fix.
    int GetPosObsCount() override { return 1; }
    bool IsPosObsUpdated(int) override { return m_time.IsValid(); }
    CString GetPosObsName(int) override { return m_name; }
    double GetLatitude(int) override { return m_dLatitude; }
    double GetLongitude(int) override { return m_dLongitude; }
    double GetHeight(int) override { return m_dHeight; }
    int GetFixQuality(int) override { return 0; }
    double GetPositionStdDev(int) override { return 0.0; }
    double GetCorrectionAge(int) override { return 0.0; }
    double GetLatitudeStdDev(int) override { return 0.0; }
    double GetLongitudeStdDev(int) override { return 0.0; }
    double GetHeightStdDev(int) override { return m_dHeightStdDev; }
    double GetErrorEllipseMajor(int) override { return m_dEllipseMajor; }
    double GetErrorEllipseMinor(int) override { return m_dEllipseMinor; }
    double GetErrorEllipseOrientation(int) override { return m_dEllipseOrientation; }
    SYSTEMTIME GetPosObsTime(int) override { return m_systemTime; }

    // INavObsDecoder: the transponder's depth, positive down.
    int GetNavObsCount() override { return 1; }
    CString GetNavObsName(int) override { return m_name; }
    double GetNavObsValue(int) override { return -m_dHeight; }
    double GetNavObsStdDev(int) override { return m_dHeightStdDev; }
    SYSTEMTIME GetNavObsTime(int) override { return m_systemTime; }
    bool IsNavObsUpdated(int) override { return m_time.IsValid(); }

    // Unset (day 0, seconds -1) until a record is decoded.
    CVEKTime m_time;
    // m_time as the getters give it, converted once per record.
    SYSTEMTIME m_systemTime{};
    double m_dLatitude = 0.0;
    double m_dLongitude = 0.0;
    double m_dHeight = 0.0;
    double m_dEllipseMajor = 0.0;
    double m_dEllipseMinor = 0.0;
    double m_dEllipseOrientation = 0.0;
    double m_dHeightStdDev = 0.0;
    CString m_name;

private:
    void DecodeRecord(std::span<const BYTE> record, const CVEKTime& time);
    // The record's 22-bit time tag, milliseconds into the hour.
    static uint32_t TimeTagOf(std::span<const BYTE> record);
};
