// Decoder of the data messages of an Innomar SES-2000 parametric sub-bottom profiler: the sub-bottom ping,
// heading and pressure, motion, the depths of its two channels and the raw message.
#pragma once

#include "decoders/InnomarPingData.h"
#include "driverfw/framing/CCountedVarSizeDecoder.h"
#include "driverfw/framing/StreamDecoding.h"
#include "obs/interfaces/IRawDataDecoder.h"
#include "obs/slots/SbeObsStore.h"
#include "obs/slots/SlotReads.h"

#include <cstdint>
#include <memory>
#include <vector>

class InnomarSes2000Decoder : public CCountedVarSizeDecoder,
                              public Vek::obs::NavSlotReads<2>,
                              public Vek::obs::VruSlotReads<1>,
                              public Vek::obs::SbeObsStore<2>,
                              public IRawDataDecoder
{
public:
    static constexpr int kMaxMessageSize = 65565;

    InnomarSes2000Decoder();

    // Its row of the driver's decoder table: the decoder made from the driver's settings, and its decode
    // step, one message into the sink.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    // Reset is the framer's: the held ping and the sounding counter stay.
    void Dump() override {}
    // Frames the messages in turn until one parses (true), which then stamps dataTime on its values; a
    // framed message that does not parse is passed over to the next sync, the ping held before kept, and
    // the bytes after the decoded one stay for the next call. The sensor's own time is not used.
    bool Decode(SYSTEMTIME* dataTime, bool useSensorTime) override;
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return kMaxMessageSize; }
    int GetBytesToRead() override { return CCountedVarSizeDecoder::GetBytesToRead(); }

    const Vek::Decode::SBP::InnomarData* GetPing() const { return m_ping.get(); }

    // INavObsDecoder: "GYRO" (degrees) and "PRESSURE", found by their exact names.
    bool UsesNameLookup() override { return true; }
    bool FindNavObs(const char* name, int& index) override;

    // ISbeObsDecoder: "CHAN1" and "CHAN2", the depths of the two channels as sent, in metres; each sounding
    // read takes the next number of the counter, which is why this getter is not the store's alone.
    void GetSounding(int i, SYSTEMTIME& time, double& depth, double& secondValue, int32_t& counter,
                     double& value1, float& value2, float& value3, float& value4) override;

    // IRawDataDecoder: the whole last message.
    int GetRawDataCount() override { return 1; }
    CString GetRawDataName(int) override { return CString("0"); }
    bool IsRawDataUpdated(int) override { return m_updated; }
    int GetRawDataClass(int) override { return 8; }
    SYSTEMTIME GetRawDataTime(int) override { return m_time; }
    int GetManufacturerId(int) override { return 21; }
    int GetModelId(int) override { return 10000; }
    int GetPacketType(int) override { return 10700; }
    bool HasPingNumber() override { return false; }
    bool HasSoundVelocity() override { return false; }
    bool HasSampleRate() override { return false; }
    int GetPingNumber(int) override { return 0; }
    double GetSoundVelocity(int) override { return 0.0; }
    double GetSampleRate(int) override { return 0.0; }
    int GetRawDataSize(int) override { return static_cast<int>(m_message.size()); }
    const uint8_t* GetRawData(int) override { return m_message.data(); }

private:
    // The navigation, motion and sounding slots of the held ping, updated while the last step decoded one.
    void FillSlots();

    bool m_updated = false;
    SYSTEMTIME m_time{};
    std::vector<uint8_t> m_message;
    std::unique_ptr<Vek::Decode::SBP::InnomarData> m_ping;
    uint32_t m_soundings = 0;
};
