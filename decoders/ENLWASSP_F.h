// Decoder of the WASSP_F output of WASSP sonars: one ping per message, with position, attitude, GYRO
// and TIDE in its header and corrected beam offsets. The messages of a burst are by default re-timed
// evenly over the interval since the previous burst, which delays each by one burst.
#pragma once

#include "core/time/VEKTime.h"
#include "decoders/GeographicPosObs.h"
#include "driverfw/framing/CCountedVarSizeDecoder.h"
#include "driverfw/framing/StreamDecoding.h"
#include "obs/interfaces/DirectReads.h"
#include "obs/interfaces/IDecodeNotes.h"
#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"
#include "obs/slots/MultibeamObsStore.h"

#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CENLWASSP_F final : public CCountedVarSizeDecoder,
                          public Vek::obs::MultibeamObsStore<1>,
                          public Vek::obs::VruReadsOf<CENLWASSP_F>,
                          public Vek::obs::NavReadsOf<CENLWASSP_F>,
                          public Vek::decoders::GeographicPosSlots<Vek::obs::PosReadsOf<CENLWASSP_F>>,
                          public IDecodeNotes
{
public:
    static constexpr size_t kHeaderLength = 76;
    static constexpr size_t kBeamLength = 12;
    static constexpr int32_t kBathymetry = 4;
    static constexpr int kMaxMessageSize = 5242880;
    // Messages closer together than this belong to one burst.
    static constexpr double kBurstGap = 0.02;
    // A burst of more messages is closed here: a stream without gaps must not be held without bound.
    static constexpr size_t kMaxBurst = 64;

    struct Header
    {
        int32_t type = 0;
        int32_t beamCount = 0;
        float latitudeDegrees = 0.0f;
        float latitudeMinutes = 0.0f;
        float longitudeDegrees = 0.0f;
        float longitudeMinutes = 0.0f;
        float gyro = 0.0f;
        float pitch = 0.0f;
        float roll = 0.0f;
        float heave = 0.0f;
        float tide = 0.0f;
    };
    // A message waiting to be decoded, with its reception (or re-timed) time.
    struct Entry
    {
        CVEKTime time;
        std::vector<uint8_t> bytes;
    };

    explicit CENLWASSP_F(bool noInterpolation);

    // Its row of the driver's decoder table: the decoder made with the command line's "NO_INTERPOL", and
    // its decode step.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);
    // At the end of the stream: the burst being gathered ends there, and its pings and those re-timed
    // before it are handed over one a call, oldest first, each with its time; false when none is left.
    static bool EndStream(CBaseDecoder& decoder, const SYSTEMTIME& time,
                          const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    // Empties the ping, the framer, the burst being gathered and the re-timed messages: a reset decoder
    // holds what a new one does.
    void Reset() override;
    void Dump() override {}
    // Frames the buffered messages in turn until one is decoded; every message framed is consumed. The
    // time is the receive time whether or not it is the PPS time stamp: the messages carry no clock.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return kMaxMessageSize; }

    // The pings gathered for a burst's re-timing and not yet handed over.
    std::vector<std::string> GetDecodeNotes() const override;

    // False for a bathymetry message whose length is not its header and beams; true for any other.
    static bool IsWholePing(std::span<const uint8_t> message);
    // One whole message with its time; false for another type or a length that does not fit its beams.
    bool DecodeMessage(std::span<const uint8_t> message, const CVEKTime& time);

    // IMultibeamDecoder: from the store's one slot, named "1", with X/Y/Z beams; the ping number counts
    // the pings decoded.

    // IVruObsDecoder: the header's attitude in degrees and its heave.
    int GetVruObsCount() override { return 1; }
    CString GetVruObsName(int) override { return CString(); }
    bool HasRoll(int) override { return true; }
    double GetRoll(int) override { return m_header.roll * kDegreesPerRadian; }
    double GetRollStdDev(int) override { return 0.0; }
    bool HasPitch(int) override { return true; }
    double GetPitch(int) override { return m_header.pitch * kDegreesPerRadian; }
    double GetPitchStdDev(int) override { return 0.0; }
    bool HasHeave(int) override { return true; }
    double GetHeave(int) override { return m_header.heave; }
    double GetHeaveStdDev(int) override { return 0.0; }
    SYSTEMTIME GetVruObsTime(int) override { return m_dataTime; }
    bool IsVruObsUpdated(int) override { return true; }

    // INavObsDecoder: "GYRO" at index 0, "TIDE" at any other.
    int GetNavObsCount() override { return 2; }
    CString GetNavObsName(int index) override { return CString(index == 0 ? "GYRO" : "TIDE"); }
    double GetNavObsValue(int index) override { return index == 0 ? m_header.gyro : m_header.tide; }
    double GetNavObsStdDev(int) override { return 0.0; }
    SYSTEMTIME GetNavObsTime(int) override { return m_dataTime; }
    bool IsNavObsUpdated(int) override { return true; }

    // IPosObsDecoder: degrees and minutes made degrees; the longitude is sent positive west.
    int GetPosObsCount() override { return 1; }
    bool IsPosObsUpdated(int) override { return true; }
    // The driver tags the type's position slots "POS": a position under another name would reach none.
    CString GetPosObsName(int) override { return CString("POS"); }
    double GetLatitude(int) override;
    double GetLongitude(int) override;
    double GetHeight(int) override { return 0.0; }
    int GetFixQuality(int) override { return 0; }
    double GetPositionStdDev(int) override { return 0.0; }
    double GetCorrectionAge(int) override { return 0.0; }
    double GetLatitudeStdDev(int) override { return 0.0; }
    double GetLongitudeStdDev(int) override { return 0.0; }
    double GetHeightStdDev(int) override { return 0.0; }
    SYSTEMTIME GetPosObsTime(int) override { return m_dataTime; }

    const std::list<Entry>& ReadyList() const { return m_ready; }
    size_t PendingCount() const { return m_pending.size(); }

private:
    static constexpr double kDegreesPerRadian = 57.29577951308232;

    // The message into the burst being gathered, closing the one before when it has ended; false when
    // nothing is re-timed yet, else the oldest re-timed message decoded.
    bool Interpolate(std::span<const uint8_t> message, const CVEKTime& now);
    // The oldest re-timed message decoded; false when none is ready or it does not decode.
    bool DecodeOldestReady();
    // The decoded ping through the sink.
    void HandOver(Vek::obs::IMessageSink& sink);
    void CloseBurst();

    Header m_header;
    bool m_bNoInterpolation = false;
    std::vector<Entry> m_pending;
    std::list<Entry> m_ready;
    // The arrival of the last message of the previous burst; none before the first burst closed.
    CVEKTime m_lastBurstTime;
    bool m_bBurstClosed = false;
};
