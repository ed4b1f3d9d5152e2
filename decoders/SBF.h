// Decoder of the Septentrio Binary Format (SBF) of a GNSS receiver: the geodetic position with its
// covariance, the dilutions of precision, the antenna attitude and the receiver's UTC time; and the text
// dialogue that sets up the receiver's output stream.
#pragma once

#include "core/time/VEKTime.h"
#include "decoders/SbfBlockStore.h"
#include "driverfw/framing/CPatternDecoder.h"
#include "driverfw/framing/HeldStarts.h"
#include "driverfw/framing/StreamDecoding.h"
#include "obs/interfaces/DirectReads.h"
#include "obs/interfaces/IDecodeNotes.h"
#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/IPosObsDecoder.h"
#include "obs/interfaces/ITimetagDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CSBFDecoder final : public CPatternDecoder,
                          public Vek::obs::NavReadsOf<CSBFDecoder>,
                          public Vek::obs::PosReadsOf<CSBFDecoder>,
                          public Vek::obs::VruReadsOf<CSBFDecoder>,
                          public ITimetagDecoder,
                          public IDecodeNotes
{
public:
    static constexpr int kHeaderLength = 8;
    static constexpr int kMinBlockLength = 8;
    static constexpr int kMaxBlockLength = 4096;
    // The streaming path starts over beyond this many buffered bytes.
    static constexpr int kStreamingBufferLimit = 100000;
    static constexpr int8_t kUnknownLeapSeconds = -128;

    enum DecodeState : int32_t
    {
        Search4MsgStart = 0,
        DecodeHeader = 1,
        DecodeBinaryData = 2,
    };
    enum Mode : int32_t
    {
        txGetStreamInfo = 0,
        txSetStreamInfo = 1,
        rxStreamedData = 2,
    };

    // The stored blocks start out with their absent markers.
    CSBFDecoder();

    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    // One decoded block into the sink once the leap seconds are known; false when no whole block is left.
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    void Init();
    // Starts the framer over; with clearBuffer also empties the buffer. Stored blocks survive.
    void Reset(bool clearBuffer);
    void Reset() override { Reset(true); }
    void Dump() override {}
    // The streaming path: one step of the framer (or, in mode 0, of the configuration reply).
    bool Decode(SYSTEMTIME* dataTime, bool useSensorTime) override;
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return 8192; }
    int GetBytesToRead() override;

    // True when at least one block decoded and the leap seconds are known. The whole-buffer path frames
    // every block the buffer holds by its length and CRC and keeps only a block still arriving.
    bool ProcessBuffer(const SYSTEMTIME& dataTime, bool useSensorTime, bool wholeBuffer);

    // What one framing attempt at the start of the buffer gave.
    enum class BlockResult
    {
        // No whole block at the start: the bytes are kept for the next datagram.
        NeedMore,
        // A whole block was taken off the buffer; it decoded into the store.
        Decoded,
        // A whole block was taken off the buffer without decoding (not kept, or its copy failed), or
        // bytes that start no block were dropped.
        Passed,
    };
    BlockResult DecodeNextBlock();

    // The hand-over of the driver: the values ready for copying go to the sink, then clear.
    bool HasHeading() const;
    bool HasPosition() const;
    bool HasAttitude() const;
    bool HasTimeTag() const;
    void ClearPosition();
    void ClearAttitude();
    void ClearTimeTag();
    void HandOver(Vek::obs::IMessageSink& sink);

    // Decodes one whole block, header included, into the store; false for a block not kept.
    bool DecodeBlock(std::span<const uint8_t> block);
    static const char* GetBlockName(int number);
    static bool IsKnownBlock(int number);
    static bool CheckCrc(std::span<const uint8_t> block);

    // The receiver's output configuration dialogue.
    void ProcessConfigurationReply();
    static CString ParseConnectionId(const CString& reply);
    static int ParseStreamId(const CString& reply, const CString& connectionId);
    static CString BuildGetOutputCommand();
    static CString BuildSetOutputCommand(int stream, const CString& connection, double intervalSeconds);
    static CString BuildStreamOffCommand(int stream);
    static CString GetIntervalName(double seconds);
    static float RoundInterval(double seconds);
    static bool IsConnectionName(const CString& text);

    // IPosObsDecoder: the position of PVTGeodetic_V2, else of PVTGeodetic. Updated only while a PVT block
    // and its covariances wait to be handed over: a block of another kind leaves the position as it was.
    int GetPosObsCount() override { return 1; }
    bool IsPosObsUpdated(int) override { return HasPosition(); }
    CString GetPosObsName(int) override { return CString(); }
    bool IsGeographic(int) override { return true; }
    double GetLatitude(int) override;
    double GetLongitude(int) override;
    double GetHeight(int) override;
    bool IsGridPosition(int) override { return false; }
    double GetEasting(int) override { return 0.0; }
    double GetNorthing(int) override { return 0.0; }
    bool IsCartesianPosition(int) override { return false; }
    double GetCartesianX(int) override { return 0.0; }
    double GetCartesianY(int) override { return 0.0; }
    double GetCartesianZ(int) override { return 0.0; }
    int GetFixQuality(int) override;
    // Standard deviations are 0 (absent) while their variances are.
    double GetPositionStdDev(int) override;
    double GetCorrectionAge(int) override;
    double GetLatitudeStdDev(int) override;
    double GetLongitudeStdDev(int) override;
    double GetHeightStdDev(int) override;
    double GetErrorEllipseMajor(int) override;
    double GetErrorEllipseMinor(int) override;
    double GetErrorEllipseOrientation(int) override;
    int GetSatelliteCount(int) override;
    int GetSatelliteId(int index, int entry) override;
    int GetDopType(int index, int entry) override;
    double GetDopValue(int index, int entry) override;
    int GetReferenceStationId(int index, int entry) override;
    SYSTEMTIME GetPosObsTime(int) override;
    SYSTEMTIME GetPosObsGpsTime(int) override;

    // INavObsDecoder: the heading of AttEuler.
    int GetNavObsCount() override { return 1; }
    CString GetNavObsName(int) override { return CString(); }
    double GetNavObsValue(int) override;
    double GetNavObsStdDev(int) override { return 0.0; }
    SYSTEMTIME GetNavObsTime(int) override;
    bool IsNavObsUpdated(int) override { return HasHeading(); }

    // IVruObsDecoder: the pitch and roll of AttEuler.
    int GetVruObsCount() override { return 1; }
    CString GetVruObsName(int) override { return CString(); }
    bool HasRoll(int) override;
    double GetRoll(int) override;
    double GetRollStdDev(int) override { return 0.0; }
    bool HasPitch(int) override;
    double GetPitch(int) override;
    double GetPitchStdDev(int) override { return 0.0; }
    bool HasHeave(int) override { return false; }
    double GetHeave(int) override { return 0.0; }
    double GetHeaveStdDev(int) override { return 0.0; }
    SYSTEMTIME GetVruObsTime(int) override { return GetNavObsTime(0); }
    bool IsVruObsUpdated(int) override { return HasAttitude(); }

    // ITimetagDecoder: the UTC of ReceiverTime.
    int GetTimeTagCount() override { return 1; }
    CString GetTimeTagName(int) override { return CString(); }
    bool IsTimeTagValid(int) override { return HasTimeTag(); }
    SYSTEMTIME GetTimeTag(int) override;
    CString GetTimeTagText(int) override;

    // IDecodeNotes: the positions decoded before any ReceiverTime block gave the leap seconds.
    std::vector<std::string> GetDecodeNotes() const override;

    DecodeState m_nDecodeState = Search4MsgStart;
    Mode m_nMode = txGetStreamInfo;
    std::array<uint8_t, kHeaderLength> m_header{};
    Vek::decoders::sbf::SbfBlockStore m_store;
    CString m_connectionId;
    int32_t m_nStreamId = 1;
    bool m_bUseSensorTime = true;
    CVEKTime m_datagramTime;
    int8_t m_nLeapSeconds = kUnknownLeapSeconds;
    // PVT blocks decoded while the leap seconds were unknown: none of them reached the output.
    int m_nPositionsHeldBack = 0;
    // Whole blocks of numbers the decoder does not read, by number.
    std::map<int, int> m_blocksPassedOver;
    // The CRCs computed, of every block and chance header tested.
    uint64_t CrcsComputed() const { return m_crcsComputed; }

private:
    // The Length field of the header copy.
    int HeaderLength() const;
    // Copies the 8 header bytes; true when the length lies in range and the number is known.
    bool ValidateHeader();
    // The valid PVT block: PVTGeodetic_V2, else PVTGeodetic, else none.
    enum class Pvt
    {
        None,
        V1,
        V2,
    };
    Pvt ValidPvt() const;
    CVEKTime ObsTime(uint32_t towMs, uint16_t wnc) const;
    double SemiAxis(int k) const;
    void TakeLeapSeconds(int number, bool decoded);
    void StartFramerOver();
    // Where the first block whose CRC holds starts in held after its first byte; held's size when none does.
    size_t WholeBlockBehindFront(std::span<const uint8_t> held);
    bool CrcHolds(std::span<const uint8_t> block);

    Vek::framing::HeldStarts m_starts;
    uint64_t m_crcsComputed = 0;
};
