// Decoder of the suite's own DTM output stream: one packet per ping with the ping's grid position,
// attitude, heading and soundings, published as a geographic position and along/across-heading beams.
#pragma once

#include "classicgeo/engine/ChartDatum.h"
#include "driverfw/framing/ByteOrder.h"
#include "driverfw/framing/RejectionCounts.h"
#include "driverfw/logging/ILogger.h"
#include "obs/interfaces/CountedDecoder.h"
#include "obs/slots/MultibeamObsStore.h"
#include "obs/slots/SlotReads.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ValdoDtmOutputBinaryDecoder
    : public CountedDecoder,
      public Vek::obs::MultibeamObsStore<1>,
      public Vek::obs::PosSlotReads<1, Vek::obs::kUpdatedSlots | Vek::obs::kSlotEntries>,
      public Vek::obs::NavSlotReads<1>,
      public Vek::obs::VruSlotReads<1>,
      public Vek::framing::IPacketRejections
{
public:
    static constexpr int kPingHeaderSize = 58;
    static constexpr int kBeamSize = 22;
    static constexpr int kMaxPacketSize = 65536;

    struct PingHeader
    {
        uint8_t stx = 2;
        int32_t pingNumber = 0;
        // Seconds since 1970-01-01 UTC; -1 for no ping.
        double time = -1.0;
        double easting = 0.0;
        double northing = 0.0;
        float height = 0.0f;
        float roll = 0.0f;
        float pitch = 0.0f;
        float heading = 0.0f;
        uint32_t beamCount = 0;
    };

    // decoderRecord is the driver's decoder record, which begins with the survey's geodetic set-up; null
    // leaves the decoder without a set-up, so it gives no position.
    ValdoDtmOutputBinaryDecoder(Vek::Logging::ILogger* logger, const uint8_t* decoderRecord);

    // The decoder table's builder.
    static std::unique_ptr<CountedDecoder> Build(const std::map<std::string, std::string>& options,
                                                 Vek::Logging::ILogger* logger, const uint8_t* decoderRecord);

    void SetPacket(const char* data, int length) override;
    int GetMaxPacketSize() override { return kMaxPacketSize; }
    int GetBytesToRead() override { return kMaxPacketSize; }
    void Reset() override;
    bool Decode(const SYSTEMTIME& ppsTime, bool useSensorTime) override;
    std::map<int, std::string> GetObservationNames() override { return {}; }
    int GetMaxBeamCount() override { return 32768; }

    IMultibeamDecoder* AsMultibeamDecoder() override { return this; }
    INavObsDecoder* AsNavObsDecoder() override { return this; }
    IVruObsDecoder* AsVruObsDecoder() override { return this; }
    IPosObsDecoder* AsPosObsDecoder() override { return this; }

    // The ping of system "1" as XYZ beams: values 2 to 4 are the sounding along and across the heading and
    // its height; beam j beyond the ping throws std::out_of_range.
    void GetBeamXyz(int i, int j, int32_t& beamNumber, double& value1, double& value2, double& value3,
                    double& value4, double& value5, uint8_t& quality) override;

    // Packets too short for their ping (cut), of another kind (garbage), and the bytes behind a ping
    // (garbage); kept across Reset.
    Vek::framing::RejectionCounts GetPacketRejections() const override { return m_rejections; }

private:
    void SetDefaultPing();
    bool Parse();
    void Publish();
    // The beams from the packet, turned from the grid to the heading.
    void ReadBeams(const Vek::framing::FieldReader& packet);
    void Log(const std::string& text);

    Vek::Logging::ILogger* m_logger;
    std::vector<uint8_t> m_packet;
    Vek::framing::RejectionCounts m_rejections;
    PingHeader m_header;
    CChartDatum m_chartDatum;
};
