/*
 * Frames SES-2000 messages, has InnomarData parse each one and publishes the result as navigation,
 * motion, sounding and raw data. Decode takes at most one good message per call, keeps its ping,
 * bytes and time, and then has FillSlots bring the slots into line with the outcome. Step runs
 * that decode and passes the decoder itself to the sink, which reads it through its interfaces.
 */
#include "decoders/InnomarSes2000.h"

#include "driverfw/framing/ByteOrder.h"
#include "driverfw/framing/LengthFieldSizeCallback.h"

#include <cstring>
#include <stdexcept>

using Vek::Decode::SBP::InnomarData;
using Vek::framing::FieldReader;

namespace
{
// The same header layout as in InnomarPingData.cpp; offsets found in both must change together.
constexpr size_t kDepth = 267;
constexpr size_t kPressure = 286;
constexpr size_t kHeading = 290;
constexpr size_t kRoll = 292;
constexpr size_t kPitch = 294;
constexpr size_t kHeave = 298;
constexpr size_t kPingValue = 346;
} // namespace

InnomarSes2000Decoder::InnomarSes2000Decoder()
{
    SyncPattern pattern;
    // Only these eight characters are searched for; the longer identifier is compared in Parse.
    for (const char c : {'$', 'S', 'E', 'S', '2', '0', '0', '0'})
        pattern.syncBytes.Add(static_cast<BYTE>(c));
    pattern.minimumHeaderLength = static_cast<int>(InnomarData::kHeaderLength);
    pattern.maximumLength = kMaxMessageSize;
    pattern.sizeCallback = LengthFieldSizeRule(13, LengthFieldSizeRule::kUInt32, true, 0);
    SetPattern(pattern);
    m_bCutByInnerRecord = true;
    m_sbeSlots[0].name = CString("CHAN1");
    m_sbeSlots[1].name = CString("CHAN2");
    // Named as the channels find them, so that a description written from the decoder's slots takes them.
    m_navSlots[0].name = CString("GYRO");
    m_navSlots[1].name = CString("PRESSURE");
}

bool InnomarSes2000Decoder::Decode(SYSTEMTIME* dataTime, bool)
{
    m_updated = false;
    while (IsRecordComplete())
    {
        const std::span<const uint8_t> record = m_buffer.Span().first(static_cast<size_t>(GetRecordLength()));
        try
        {
            // A throw leaves the assignment undone, so the earlier ping survives a bad message.
            m_ping = InnomarData::Parse(record);
        }
        catch (const std::runtime_error&)
        {
            // Without a checksum a cut message takes the start of the next for its own: the search goes
            // on from its second byte.
            RefuseRecord(&Vek::framing::RejectionCounts::cut);
            continue;
        }
        // record is a view into the buffer, so its bytes are copied before RemoveRecord takes them
        // out.
        m_message.assign(record.begin(), record.end());
        m_time = dataTime != nullptr ? *dataTime : SYSTEMTIME{};
        RemoveRecord();
        m_updated = true;
        break;
    }
    // Runs after a failed call as well, to take the fresh marks off the earlier values.
    FillSlots();
    m_bMessageDecoded = m_updated;
    return m_updated;
}

void InnomarSes2000Decoder::FillSlots()
{
    const bool fresh = m_updated && m_ping;
    for (Vek::obs::NavSlot& slot : m_navSlots)
    {
        slot.updated = fresh;
        slot.time = m_time;
    }
    Vek::obs::VruSlot& motion = m_vruSlots[0];
    // Set on every call; whether the slot holds new values is told by the three flags below.
    motion.updated = true;
    motion.hasRoll = motion.hasPitch = motion.hasHeave = fresh;
    motion.time = m_time;
    for (Vek::obs::SbeSlot& sounding : m_sbeSlots)
        sounding.hasData = fresh;
    // The old numbers stay in the slots, marked as not fresh.
    if (!fresh)
        return;
    const FieldReader f(m_ping->Header(), false);
    for (size_t i = 0; i < m_sbeSlots.size(); ++i)
    {
        Vek::obs::SbeSlot& sounding = m_sbeSlots[i];
        sounding.time = m_time;
        // The depth as sent: the heave reduction belongs to the sub-bottom channel only.
        sounding.depth = f.U32(kDepth + 4 * i) / 100.0;
        sounding.value1 = f.U16(kPingValue);
    }
    m_navSlots[0].value = f.I16(kHeading) / 10.0;
    m_navSlots[1].value = f.F32(kPressure);
    motion.roll = f.I16(kRoll) / 10.0;
    motion.pitch = f.I16(kPitch) / 10.0;
    motion.heave = f.I16(kHeave) / 1000.0;
}

bool InnomarSes2000Decoder::FindNavObs(const char* name, int& index)
{
    if (name == nullptr)
        return false;
    for (size_t i = 0; i < m_navSlots.size(); ++i)
        if (m_navSlots[i].name == name)
        {
            index = static_cast<int>(i);
            return true;
        }
    return false;
}

void InnomarSes2000Decoder::GetSounding(int i, SYSTEMTIME& time, double& depth, double& secondValue,
                                        int32_t& counter, double& value1, float& value2, float& value3,
                                        float& value4)
{
    // The outputs and the counter stay untouched for another index or before the first ping.
    if ((i != 0 && i != 1) || !m_ping)
        return;
    SbeObsStore::GetSounding(i, time, depth, secondValue, counter, value1, value2, value3, value4);
    // Replaces the number the store gave. Both channels share the count, so reading CHAN1 and then
    // CHAN2 first gives 1 and 2; the mask keeps it from turning negative, 0x7FFFFFFF being
    // followed by 0.
    counter = static_cast<int32_t>(++m_soundings & 0x7FFFFFFF);
}

std::unique_ptr<CBaseDecoder> InnomarSes2000Decoder::Make(const Vek::framing::StreamDecoderSettings&)
{
    return std::make_unique<InnomarSes2000Decoder>();
}

bool InnomarSes2000Decoder::Step(CBaseDecoder& base, const SYSTEMTIME& time,
                                 const Vek::framing::StreamDecodeOptions& options,
                                 Vek::obs::IMessageSink& sink)
{
    // The cast is unchecked: base must be a decoder that Make created.
    auto& decoder = static_cast<InnomarSes2000Decoder&>(base);
    if (!Vek::framing::DecodeNextMessage(decoder, time, options))
        return false;
    sink.Navigation(decoder);
    sink.Motion(decoder);
    sink.Singlebeam(decoder);
    sink.Raw(decoder);
    sink.HandOver();
    return true;
}
