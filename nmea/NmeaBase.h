// CNmeaBase: the base of the sentence classes, with validity bits and the encoders' checksum and positions.
#pragma once

#include "nmea/FieldWalk.h"
#include "nmea/Nmea0183.h"
#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"

#include <cstdint>

class CNmeaBase : public CObject
{
    DECLARE_DYNAMIC(CNmeaBase)

public:
    CNmeaBase() = default;

    // 1 when the sentence was taken (the bits tell which values it held), 0 when it was refused.
    virtual int Decode(const CNmea0183& sentence) = 0;
    virtual CString GetText() const;
    // Marks every value stale; the values themselves stay.
    virtual void Clear();

    // Appends '*', the XOR of the characters after the leading '$' in two upper-case hex digits, and CR LF.
    static void AppendChecksum(CString& text);
    // "ddmm.mmmmmm,N" and "dddmm.mmmmmm,E" of an angle in degrees, north and east positive.
    static CString FormatLatitude(double latitude);
    static CString FormatLongitude(double longitude);

    uint32_t GetValidity() const { return m_nValid; }

protected:
    bool IsValid(int bit) const { return (m_nValid >> bit) & 1u; }
    void SetValid(int bit) { m_nValid |= 1u << bit; }
    void SetValidBits(uint32_t bits) { m_nValid |= bits; }

    // Clears the bits and returns whether the sentence passes its checksum test.
    bool StartDecode(const CNmea0183& sentence);

    // Copies value to out and returns 1 when its bit is set; else returns 0 and leaves out alone.
    template <typename T> int Get(int bit, const T& value, T& out) const
    {
        if (!IsValid(bit))
            return 0;
        out = value;
        return 1;
    }
    // value plus addend when addend's bit is set; needs value's bit.
    int GetSum(int bit, double value, int addendBit, double addend, double& out) const
    {
        if (!IsValid(bit))
            return 0;
        out = value + (IsValid(addendBit) ? addend : 0.0);
        return 1;
    }
    // The time (used when longer than 5 characters), latitude and longitude of fields 1 to 5 as bits 0 to 2.
    void DecodeTimeAndPosition(Vek::nmea::FieldWalk& walk, int& hours, int& minutes, double& seconds,
                               double& latitude, double& longitude);
    int GetTime(int bit, int hours, int minutes, double seconds, int& h, int& m, double& s) const;
    // The time with whole seconds and milliseconds, both truncated toward zero; seconds that do not fit an
    // int give no time rather than an undefined one.
    int GetTimeMs(int bit, int hours, int minutes, double seconds, int& h, int& m, int& s, int& ms) const;
    // Three numbers at once, such as a date or a time of whole seconds.
    int GetTriple(int bit, int first, int second, int third, int& a, int& b, int& c) const;

private:
    uint32_t m_nValid = 0;
};
