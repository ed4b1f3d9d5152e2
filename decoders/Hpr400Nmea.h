// Decoders of the NMEA-style sentences of Simrad HPR 400 USBL systems, one CR LF line per Decode:
// "$PSIMSSB" (a transponder's position), "$PSIMSNS" (transceiver sensor data) and "$PSIMSSR" (raw
// transponder data).
#pragma once

#include "decoders/GeographicPosObs.h"
#include "driverfw/framing/CTerminatedDecoder.h"
#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/ITargetObsDecoder.h"
#include "obs/interfaces/IUsblTargetDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"
#include "platform/mfc/CStringArray.h"

#include <array>
#include <cstdint>
#include <vector>

// What the three sentences share: the head and CR LF checks, the split into fields, the time field and
// the sentence's message time.
class CSimradHpr400Sentence : public CTerminatedDecoder
{
public:
    void Dump() override {}
    bool Interrogate() override { return false; }
    char GetTerminator() override { return '\n'; }
    // Decodes the buffered sentence; with useMessageTime its time of day on the date nearest to dataTime.
    bool Decode(SYSTEMTIME* dataTime, bool useMessageTime) override;
    // The NMEA checksum of the sentence; always true when ignore.
    virtual bool ValidateChecksum(bool ignore);

    // Time of day of the sentence.
    int m_nHours = 0;
    int m_nMinutes = 0;
    double m_dSeconds = 0.0;

protected:
    CSimradHpr400Sentence(const char* head, int minimumFields) : m_head(head), m_minimumFields(minimumFields)
    {
    }
    // Reads the fields after the time; false rejects the sentence.
    virtual bool ParseFields(const CStringArray& fields) = 0;

private:
    const char* m_head;
    int m_minimumFields;
};

// Status of "$PSIMSSB" and "$PSIMSSR": 'A' (1) is a good fix.
inline constexpr int32_t kHprStatusOk = 1;

class CSimradUsblHpr400NmeaSsbl : public CSimradHpr400Sentence,
                                  public IUsblTargetDecoder,
                                  public Vek::decoders::GeographicPosObs,
                                  public INavObsDecoder,
                                  public ITargetObsDecoder,
                                  public IVruObsDecoder
{
public:
    enum CoordinateSystem : int32_t
    {
        kCartesian = 1,
        kPolar = 2,
        kUtm = 3,
        kRadians = 4,
    };
    enum Orientation : int32_t
    {
        kHeading = 1,
        kNorth = 2,
        kEast = 3,
    };
    enum AdditionalKind : int32_t
    {
        kNoAdditional = 1,
        kCompass = 2,
        kInclinometer = 3,
        kDepth = 4,
        kTemperature = 5,
        kVelocity = 6,
    };

    CSimradUsblHpr400NmeaSsbl() : CSimradHpr400Sentence("$PSIMSSB", 13) {}
    void Reset() override;
    // A fix is valid with status 'A' and a coordinate system and orientation that give offsets.
    bool IsFixValid() const;

    // IUsblTargetDecoder: the fix relative to the transceiver.
    int GetUsblTargetCount() override { return IsFixValid() ? 1 : 0; }
    CString GetUsblTargetName(int) override { return m_sCode; }
    double GetTargetX(int) override;
    double GetTargetY(int) override;
    double GetTargetZ(int) override { return m_dDepth; }
    double GetTargetAccuracy(int) override { return m_nStatus == kHprStatusOk ? m_dAccuracy : -m_dAccuracy; }
    double GetTransceiverHeading(int) override { return 0.0; }
    double GetTransceiverRoll(int) override { return 0.0; }
    double GetTransceiverPitch(int) override { return 0.0; }
    SYSTEMTIME GetUsblTargetTime(int) override { return m_dataTime; }
    bool IsUsblTargetUpdated(int) override { return IsFixValid(); }

    // IPosObsDecoder: a geographic fix, given in radians.
    int GetPosObsCount() override { return IsPosObsUpdated(0) ? 1 : 0; }
    bool IsPosObsUpdated(int) override;
    CString GetPosObsName(int) override;
    double GetLatitude(int) override;
    double GetLongitude(int) override;
    double GetHeight(int) override { return -m_dDepth; }
    int GetFixQuality(int) override { return m_nStatus == kHprStatusOk ? 1 : -1; }
    double GetPositionStdDev(int) override { return m_dAccuracy; }
    double GetCorrectionAge(int) override { return 0.0; }
    double GetLatitudeStdDev(int) override { return 0.0; }
    double GetLongitudeStdDev(int) override { return 0.0; }
    double GetHeightStdDev(int) override { return 0.0; }
    SYSTEMTIME GetPosObsTime(int) override { return m_dataTime; }

    // INavObsDecoder: the depth, and the additional depth or compass value.
    int GetNavObsCount() override { return IsNavObsUpdated(0) ? 3 : 0; }
    CString GetNavObsName(int index) override;
    double GetNavObsValue(int index) override { return index == 0 ? m_dDepth : m_dAdditional1; }
    double GetNavObsStdDev(int) override { return m_nStatus == kHprStatusOk ? 1.0 : -1.0; }
    SYSTEMTIME GetNavObsTime(int) override { return m_dataTime; }
    bool IsNavObsUpdated(int index) override;

    // ITargetObsDecoder.
    int GetTargetObsCount() override { return IsFixValid() ? 1 : 0; }
    int GetTargetObsId(int) override;
    CString GetTargetObsName(int) override { return m_sCode; }
    int GetTargetObsType(int) override { return m_nOrientation == kHeading ? 1 : 0; }
    double GetTargetObsX(int) override { return GetTargetX(0); }
    double GetTargetObsY(int) override { return GetTargetY(0); }
    double GetTargetObsZ(int) override { return m_dDepth; }
    double GetTargetObsQuality(int) override { return m_nStatus == kHprStatusOk ? 1.0 : -1.0; }
    double GetTargetObsHeading(int) override { return -1.0; }
    double GetTargetObsAttr2(int) override { return -1.0; }
    double GetTargetObsAttr1(int) override { return -1.0; }
    double GetTargetObsRoll(int) override { return 999.0; }
    double GetTargetObsPitch(int) override { return 999.0; }
    SYSTEMTIME GetTargetObsTime(int) override { return m_dataTime; }
    bool IsTargetObsUpdated(int) override { return IsFixValid(); }

    // IVruObsDecoder: the inclinometer's roll and pitch.
    int GetVruObsCount() override { return 1; }
    CString GetVruObsName(int) override { return m_sCode; }
    bool HasRoll(int) override { return true; }
    double GetRoll(int) override { return m_dAdditional1; }
    double GetRollStdDev(int) override { return 0.0; }
    bool HasPitch(int) override { return true; }
    double GetPitch(int) override { return m_dAdditional2; }
    double GetPitchStdDev(int) override { return 0.0; }
    bool HasHeave(int) override { return false; }
    double GetHeave(int) override { return 0.0; }
    double GetHeaveStdDev(int) override { return 0.0; }
    SYSTEMTIME GetVruObsTime(int) override { return m_dataTime; }
    bool IsVruObsUpdated(int) override { return m_nAdditionalKind == kInclinometer; }

    CString m_sCode;
    int32_t m_nStatus = 0;
    int32_t m_nCoordinateSystem = 0;
    int32_t m_nOrientation = 0;
    double m_dCoordinate1 = 0.0;
    double m_dCoordinate2 = 0.0;
    double m_dDepth = 0.0;
    double m_dAccuracy = 0.0;
    int32_t m_nAdditionalKind = 0;
    double m_dAdditional1 = 0.0;
    double m_dAdditional2 = 0.0;

protected:
    bool ParseFields(const CStringArray& fields) override;
};

class CSimradUsblHpr400NmeaSensor : public CSimradHpr400Sentence, public INavObsDecoder
{
public:
    CSimradUsblHpr400NmeaSensor() : CSimradHpr400Sentence("$PSIMSNS", 9) {}
    void Reset() override;
    // A sentence without '*' passes; otherwise the two hexadecimal digits after the first '*'.
    bool ValidateChecksum(bool ignore) override;

    // INavObsDecoder: the sensor value of field 8.
    int GetNavObsCount() override { return 1; }
    CString GetNavObsName(int) override { return CString(); }
    double GetNavObsValue(int) override { return m_dValue; }
    double GetNavObsStdDev(int) override { return 0.0; }
    SYSTEMTIME GetNavObsTime(int) override { return m_dataTime; }
    bool IsNavObsUpdated(int) override { return true; }

    double m_dValue = 0.0;

protected:
    bool ParseFields(const CStringArray& fields) override;
};

class CSimradUsblHpr400NmeaSsblRaw : public CSimradHpr400Sentence,
                                     public IUsblTargetDecoder,
                                     public INavObsDecoder,
                                     public ITargetObsDecoder
{
public:
    enum TrailingKind : int32_t
    {
        kPressure = 1,
        kPressureTemperature = 2,
        kInclination = 3,
        kCompass = 4,
    };

    CSimradUsblHpr400NmeaSsblRaw() : CSimradHpr400Sentence("$PSIMSSR", 20) {}
    void Reset() override;

    // IUsblTargetDecoder: the two solutions, the second under two names.
    int GetUsblTargetCount() override { return IsOk() ? 3 : 0; }
    CString GetUsblTargetName(int index) override;
    double GetTargetX(int index) override { return Value(index == 0 ? 8 : 11); }
    double GetTargetY(int index) override { return Value(index == 0 ? 7 : 10); }
    double GetTargetZ(int index) override { return Value(index == 0 ? 9 : 12); }
    double GetTargetAccuracy(int) override { return IsOk() ? 1.0 : -1.0; }
    double GetTransceiverHeading(int) override { return 0.0; }
    double GetTransceiverRoll(int) override { return 0.0; }
    double GetTransceiverPitch(int) override { return 0.0; }
    SYSTEMTIME GetUsblTargetTime(int) override { return m_dataTime; }
    bool IsUsblTargetUpdated(int) override { return IsOk(); }

    // INavObsDecoder: the trailing values, named by their kind.
    int GetNavObsCount() override { return static_cast<int>(m_trailing.size()); }
    CString GetNavObsName(int index) override;
    // Throws std::invalid_argument for an index outside the trailing values.
    double GetNavObsValue(int index) override;
    double GetNavObsStdDev(int) override { return IsOk() ? 1.0 : -1.0; }
    SYSTEMTIME GetNavObsTime(int) override { return m_dataTime; }
    bool IsNavObsUpdated(int) override { return IsOk(); }

    // ITargetObsDecoder: the first solution.
    int GetTargetObsCount() override { return IsOk() ? 1 : 0; }
    int GetTargetObsId(int) override;
    CString GetTargetObsName(int) override { return m_sCode; }
    int GetTargetObsType(int) override { return 1; }
    double GetTargetObsX(int) override { return GetTargetX(0); }
    double GetTargetObsY(int) override { return GetTargetY(0); }
    double GetTargetObsZ(int) override { return GetTargetZ(0); }
    double GetTargetObsQuality(int) override { return IsOk() ? 1.0 : -1.0; }
    double GetTargetObsHeading(int) override { return -1.0; }
    double GetTargetObsAttr2(int) override { return -1.0; }
    double GetTargetObsAttr1(int) override { return -1.0; }
    double GetTargetObsRoll(int) override { return 999.0; }
    double GetTargetObsPitch(int) override { return 999.0; }
    SYSTEMTIME GetTargetObsTime(int) override { return m_dataTime; }
    bool IsTargetObsUpdated(int) override { return IsOk(); }

    CString m_sCode;
    int32_t m_nStatus = 0;
    // Fields 5 to 14.
    std::array<double, 10> m_values{};
    int32_t m_nTrailingKind = 0;
    std::vector<double> m_trailing;

protected:
    bool ParseFields(const CStringArray& fields) override;

private:
    bool IsOk() const { return m_nStatus == kHprStatusOk; }
    double Value(int field) const { return m_values[static_cast<size_t>(field - 5)]; }
};
