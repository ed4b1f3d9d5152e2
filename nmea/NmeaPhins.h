// The $PIXSE sentences of an inertial navigation system: attitude and heave, position, speed, their
// standard deviations and the status word. The caller picks the class from the subtype word of field 1.
#pragma once

#include "nmea/NmeaBase.h"
#include "nmea/SentenceFields.h"

#include <cstdint>
#include <limits>

// The value in single precision; beyond its range, the infinity of its sign.
inline float NarrowToFloat(double value)
{
    constexpr double kLargest = std::numeric_limits<float>::max();
    if (value > kLargest || value < -kLargest)
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

// Two or three values after the subtype word, as doubles or floats, bits 0 to count - 1.
template <typename T, int Count> class CNmeaPhinsValues : public CNmeaBase
{
public:
    int Decode(const CNmea0183& sentence) override
    {
        if (!StartDecode(sentence))
            return 0;
        Vek::nmea::FieldWalk w(sentence);
        w.First();
        for (int i = 0; i < Count; ++i)
        {
            double value = 0.0;
            if (w.Next() > 0 && Vek::nmea::ScanDouble(Vek::nmea::FieldText(w), value) && InRange(value))
            {
                m_values[i] = static_cast<T>(value);
                SetValid(i);
            }
        }
        return 1;
    }

protected:
    // A float value reads only what single precision holds, as a scan into a float converts.
    static bool InRange(double value)
    {
        return sizeof(T) == sizeof(double) ||
               (value <= std::numeric_limits<float>::max() && value >= -std::numeric_limits<float>::max());
    }

    T m_values[Count] = {};
};

// "$PIXSE,ATITUD,<v1>,<v2>" and the heave sentence "$PIXSE,HEAVE_,<x>,<y>,<heave>": the heave stays
// readable until the next heave sentence, whatever is decoded between.
class CNmeaPhinsATT : public CNmeaPhinsValues<double, 2>
{
    DECLARE_DYNAMIC(CNmeaPhinsATT)

public:
    int Decode(const CNmea0183& sentence) override;
    // The heave branch alone: no checksum test, no prefix test, the bits left as they are.
    int DecodeHeave(const CNmea0183& sentence);

    int GetValue1(double& value) const { return Get(0, m_values[0], value); }
    int GetValue2(double& value) const { return Get(1, m_values[1], value); }
    int GetHeave(double& heave) const;

private:
    double m_dHeave = 0.0;
    bool m_bHeaveValid = false;
};

// "$PIXSE,POSITI,...": three doubles.
class CNmeaPhinsPOS : public CNmeaPhinsValues<double, 3>
{
    DECLARE_DYNAMIC(CNmeaPhinsPOS)

public:
    int GetValue1(double& value) const { return Get(0, m_values[0], value); }
    int GetValue2(double& value) const { return Get(1, m_values[1], value); }
    int GetValue3(double& value) const { return Get(2, m_values[2], value); }
};

// "$PIXSE,SPEED_,...": three doubles.
class CNmeaPhinsSPD : public CNmeaPhinsValues<double, 3>
{
    DECLARE_DYNAMIC(CNmeaPhinsSPD)

public:
    int GetValue1(double& value) const { return Get(0, m_values[0], value); }
    int GetValue2(double& value) const { return Get(1, m_values[1], value); }
    int GetValue3(double& value) const { return Get(2, m_values[2], value); }
};

// "$PIXSE,STDPOS,...": three doubles, read back in single precision.
class CNmeaPhinsSTDPOS : public CNmeaPhinsValues<double, 3>
{
    DECLARE_DYNAMIC(CNmeaPhinsSTDPOS)

public:
    int GetValue1(float& value) const { return GetFloat(0, value); }
    int GetValue2(float& value) const { return GetFloat(1, value); }
    int GetValue3(float& value) const { return GetFloat(2, value); }

private:
    int GetFloat(int i, float& value) const { return Get(i, NarrowToFloat(m_values[i]), value); }
};

// "$PIXSE,STDSPD,...": three floats.
class CNmeaPhinsSTDSPD : public CNmeaPhinsValues<float, 3>
{
    DECLARE_DYNAMIC(CNmeaPhinsSTDSPD)

public:
    bool GetValue1(float& value) const { return Get(0, m_values[0], value); }
    bool GetValue2(float& value) const { return Get(1, m_values[1], value); }
    bool GetValue3(float& value) const { return Get(2, m_values[2], value); }
};

// "$PIXSE,STDHRP,...": three floats.
class CNmeaPhinsSTDHRP : public CNmeaPhinsValues<float, 3>
{
    DECLARE_DYNAMIC(CNmeaPhinsSTDHRP)

public:
    bool GetValue1(float& value) const { return Get(0, m_values[0], value); }
    bool GetValue2(float& value) const { return Get(1, m_values[1], value); }
    bool GetValue3(float& value) const { return Get(2, m_values[2], value); }
};

// "$PIXSE,STATUS,<hex>": the 32-bit status word, with no validity bit.
class CNmeaPhinsSTATUS : public CNmeaBase
{
    DECLARE_DYNAMIC(CNmeaPhinsSTATUS)

public:
    int Decode(const CNmea0183& sentence) override;
    uint32_t GetStatus() const { return m_nStatus; }

private:
    uint32_t m_nStatus = 0;
};
