// A decoder of small counted records "AA BB <length> 00 <value> ..." that keeps every record of a decode
// call as one navigation value, with the time of the datagram whose bytes completed it.
#pragma once

#include "driverfw/framing/CCountedVarSizeDecoder.h"
#include "driverfw/framing/LengthFieldSizeCallback.h"
#include "obs/interfaces/INavObsDecoder.h"

#include <vector>

namespace Vek::framing::test
{
// Supplies a minimal decoder whose results can be predicted byte for byte. The constructor hands
// the base class the framing rules, and Decode then drains each complete record from the shared
// buffer into m_messages. The observation getters only read that list, so their indexes are valid
// until the next Decode call replaces it. An index outside the list throws from the value and time
// getters.
class CountedTestDecoder : public CCountedVarSizeDecoder, public INavObsDecoder
{
public:
    CountedTestDecoder()
    {
        SyncPattern pattern;
        pattern.syncBytes.Add(0xAA);
        pattern.syncBytes.Add(0xBB);
        pattern.minimumHeaderLength = 4;
        pattern.maximumLength = 64;
        // The length field starts at offset 2, right behind the two sync bytes, and its two bytes
        // complete the minimum header of 4.
        pattern.sizeCallback = LengthFieldSizeCallback(2, LengthFieldSizeCallback::kUInt16, true, 0);
        SetPattern(pattern);
    }

    void Dump() override {}
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return 64; }
    bool Decode(SYSTEMTIME* dataTime, bool) override
    {
        m_messages.clear();
        while (IsRecordComplete())
        {
            // The span looks into m_buffer, so the value must be copied out before RemoveRecord
            // takes the bytes away.
            const auto record = m_buffer.Span().first(static_cast<size_t>(GetRecordLength()));
            // A record of 4 bytes is header only and yields 0.0; without a data time the entry
            // gets a zeroed one.
            m_messages.push_back({record.size() > 4 ? record[4] : 0.0, dataTime ? *dataTime : SYSTEMTIME{}});
            RemoveRecord();
        }
        return !m_messages.empty();
    }

    int GetNavObsCount() override { return static_cast<int>(m_messages.size()); }
    CString GetNavObsName(int) override { return "TEST"; }
    double GetNavObsValue(int i) override { return m_messages.at(static_cast<size_t>(i)).value; }
    double GetNavObsStdDev(int) override { return 0.5; }
    SYSTEMTIME GetNavObsTime(int i) override { return m_messages.at(static_cast<size_t>(i)).time; }
    bool IsNavObsUpdated(int) override { return true; }

private:
    struct Message
    {
        double value;
        SYSTEMTIME time;
    };
    std::vector<Message> m_messages;
};
} // namespace Vek::framing::test
