// Decoder of the "$PHOCT" sentence of IXSEA motion and heading sensors: time, heading, roll, pitch and
// heave with their status letters, the values at the lever arm, the speeds and the rate of turn.
#pragma once

#include "driverfw/framing/CPatternDecoder.h"
#include "driverfw/framing/StreamDecoding.h"
#include "obs/interfaces/IDecodeNotes.h"
#include "obs/slots/NavObsStore.h"
#include "obs/slots/SlotReads.h"
#include "platform/mfc/CString.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Twelve navigation values and eight motion slots of the same roll and pitch, filled from the sentence
// after every decode and reset.
class CIXSeaNmea : public CPatternDecoder,
                   public Vek::obs::NavObsStore<12>,
                   public Vek::obs::VruSlotReads<8, Vek::obs::kUpdatedSlots>,
                   public IDecodeNotes
{
public:
    static constexpr int kMaxSentenceLength = 256;

    CIXSeaNmea();

    // Its row of the driver's decoder table: the decoder made from the driver's settings, and its decode
    // step, one message into the sink.
    static std::unique_ptr<CBaseDecoder> Make(const Vek::framing::StreamDecoderSettings& settings);
    static bool Step(CBaseDecoder& decoder, const SYSTEMTIME& time,
                     const Vek::framing::StreamDecodeOptions& options, Vek::obs::IMessageSink& sink);

    void Reset() override;
    void Dump() override {}
    // Decodes sentences from '$' to CR LF with dataTime up to the first one accepted, and keeps the bytes
    // after it; true when one was accepted.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    bool Interrogate() override { return false; }
    int GetMaxMessageSize() override { return kMaxSentenceLength; }
    int GetBytesToRead() override { return kMaxSentenceLength; }

    // True when the stored sentence's checksum matches, or ignoreChecksum; a sentence without checksum
    // digits never matches.
    bool ValidateChecksum(bool ignoreChecksum) const
    {
        return (m_bChecksumPresent && m_nComputedChecksum == m_nChecksum) || ignoreChecksum;
    }
    // "T" 1, "E" 2, "I" 3, anything else 0.
    static int ParseStatus(std::string_view text);

    // IDecodeNotes: the values of sentences taken whose field held text but no decimal number.
    std::vector<std::string> GetDecodeNotes() const override;

    // A value counts as updated when its field held a number, an index outside the twelve always; such an
    // index has a standard deviation of -1. Roll and pitch are the sentence's one pair at any index.
    bool IsNavObsUpdated(int index) override
    {
        return index < 0 || index >= GetNavObsCount() || NavSlotAt(index).updated;
    }
    double GetNavObsStdDev(int index) override
    {
        return index >= 0 && index < GetNavObsCount() ? NavSlotAt(index).stdDev : -1.0;
    }
    double GetRoll(int) override { return m_dRoll; }
    double GetPitch(int) override { return m_dPitch; }
    // The same answers in one call each for the channels.
    int NextUpdatedNavObs(int index) override { return NextUpdatedNavSlot(index); }
    void GetNavObsValues(int index, NavObsValues& values) override
    {
        CopyNavSlotValues(index, values);
        if (index < 0 || static_cast<size_t>(index) >= m_navSlots.size())
            values.stdDev = -1.0;
    }
    void GetVruObsValues(int index, VruObsValues& values) override
    {
        CopyVruSlotValues(index, values);
        if (values.hasRoll)
            values.roll = m_dRoll;
        if (values.hasPitch)
            values.pitch = m_dPitch;
    }

    static double StatusStdDev(int status);

    int m_nVersion = 0;
    WORD m_wHour = 0;
    WORD m_wMinute = 0;
    WORD m_wSecond = 0;
    WORD m_wMilliseconds = 0;
    bool m_bTimeValid = false;
    int m_nChecksum = 0;
    // False when the last sentence had no checksum digits.
    bool m_bChecksumPresent = false;
    // Of the stored sentence's bytes between '$' and the last '*', 0 without them; bytes above 0x7F count
    // as negative chars, so that an odd number of them leaves it negative, which no checksum field matches.
    int m_nComputedChecksum = 0;
    double m_dHeading = 0.0;
    int m_nHeadingStatus = 0;
    double m_dRoll = 0.0;
    int m_nRollStatus = 0;
    double m_dPitch = 0.0;
    int m_nPitchStatus = 0;
    int m_nHeaveStatus = 0;
    double m_dHeave = 0.0;
    double m_dHeaveLever = 0.0;
    double m_dSurgeLever = 0.0;
    double m_dSwayLever = 0.0;
    double m_dHeaveSpeed = 0.0;
    double m_dSurgeSpeed = 0.0;
    double m_dSwaySpeed = 0.0;
    double m_dHeadingRot = 0.0;
    // Whether each value's field held a finite number; a value without one is not published.
    bool m_bHeadingRead = false;
    bool m_bRollRead = false;
    bool m_bPitchRead = false;
    bool m_bHeaveRead = false;
    bool m_bHeaveLeverRead = false;
    bool m_bSurgeLeverRead = false;
    bool m_bSwayLeverRead = false;
    bool m_bHeaveSpeedRead = false;
    bool m_bSurgeSpeedRead = false;
    bool m_bSwaySpeedRead = false;
    bool m_bHeadingRotRead = false;
    // The fields of the last sentence that held text but no decimal number: their values are not published.
    int m_nRefusedFields = 0;
    // Such fields of the sentences taken since construction.
    uint64_t m_refusedValues = 0;
    // The last sentence accepted, line end included; kept in place, so that storing it allocates nothing
    // once it has held one sentence.
    std::string m_strSentence;

private:
    void ClearValues();
    // The slots are filled from the values on their first read after a decode or reset: a reader that
    // asks for some of them pays for no more.
    void FillNavSlotsOnRead() override;
    void FillVruSlotsOnRead() override;
    // Reads one sentence, line end included; false, with nothing changed, when it is not a well-formed
    // "$PHOCT" sentence or its time is needed and not valid.
    bool DecodeSentence(std::string_view sentence, SYSTEMTIME* dataTime, bool useMessageTime);
};
