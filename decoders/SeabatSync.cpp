/*
 * Cuts fixed-length telegrams that start with '$' out of the byte buffer and offers the heave in
 * each as a single motion observation. Step calls Decode, which drops cut or unreadable telegrams
 * until one reads or the bytes run short. It then passes the decoder itself to the sink and resets
 * it afterwards, keeping the bytes of later telegrams.
 */
#include "decoders/SeabatSync.h"

#include <charconv>
#include <cmath>

CSeabatSync::CSeabatSync()
{
    const auto start = static_cast<unsigned char>(kStart);
    SetPattern(&start, 1);
}

void CSeabatSync::Reset()
{
    CBaseDecoder::Reset();
    m_dataTime = SYSTEMTIME{};
    m_dHeave = 0.0;
}

std::optional<double> CSeabatSync::ParseNumber(std::string_view text)
{
    // from_chars takes neither leading blanks nor a plus sign, so both are stripped first: "
    // +1.25" becomes "1.25". Returning early on an all-blank field also keeps front() off an empty
    // text.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    const size_t last = text.find_last_not_of(' ');
    text = text.substr(first, last - first + 1);
    if (text.front() == '+')
        text.remove_prefix(1);
    // The telegram writes its heave as a plain decimal: an exponent form is a corrupt field, not a heave
    // of 1e300.
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    // from_chars stops at the first character it cannot use, so "1.5e3" yields 1.5 with end at the
    // 'e' and is refused here. It accepts "inf" and "nan", hence the finite check.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool CSeabatSync::Decode(SYSTEMTIME* dataTime, bool)
{
    m_bMessageDecoded = false;
    for (;;)
    {
        if (!SyncToPattern() || m_buffer.GetSize() < kTelegramSize)
            return false;
        const std::span<const BYTE> bytes = m_buffer.Span().first(kTelegramSize);
        const std::string_view telegram(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // The search starts at 1 to pass over the telegram's own '$'. A second one at index 10
        // drops 10 bytes and leaves the new start in front.
        const size_t next = telegram.find(kStart, 1);
        if (next != std::string_view::npos)
        {
            m_buffer.SkipRefused(&Vek::framing::RejectionCounts::cut, next);
            continue;
        }
        const std::optional<double> heave = ParseNumber(telegram.substr(kHeaveAt, kHeaveLength));
        if (!heave)
        {
            m_buffer.SkipRefused(&Vek::framing::RejectionCounts::unread, kTelegramSize);
            continue;
        }
        m_dataTime = dataTime != nullptr ? *dataTime : SYSTEMTIME{};
        RemoveLeadingBytes(kTelegramSize);
        // The value kept is ten times the telegram's number: 1.25 becomes 12.5.
        m_dHeave = *heave * 10.0;
        m_bMessageDecoded = true;
        return true;
    }
}

std::unique_ptr<CBaseDecoder> CSeabatSync::Make(const Vek::framing::StreamDecoderSettings&)
{
    return std::make_unique<CSeabatSync>();
}

bool CSeabatSync::Step(CBaseDecoder& base, const SYSTEMTIME& time,
                       const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink)
{
    auto& decoder = static_cast<CSeabatSync&>(base);
    if (!Vek::framing::DecodeNextMessage(decoder, time, options))
        return false;
    sink.Motion(decoder);
    sink.HandOver();
    decoder.ResetKeepingBytes();
    return true;
}
