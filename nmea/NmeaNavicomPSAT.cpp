/*
 * Tells the PSAT sentences apart by the word in field 1 and decodes two of them, HPR and VDBG,
 * into stored values. Each Decode checks that word again itself, so a sentence of the other kind
 * returns 0. One FieldWalk then moves through the fields in sentence order; a value that converts
 * gets its validity bit, a bad one goes unflagged and the walk carries on. In VDBG, fixed marker
 * letters also confirm that the walk is still in step.
 */
#include "nmea/NmeaNavicomPSAT.h"

#include "nmea/SentenceFields.h"

#include <cmath>

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaNavicomPSAT, CNmeaBase)
IMPLEMENT_DYNAMIC(CNmeaNavicomPitchRoll, CNmeaNavicomPSAT)
IMPLEMENT_DYNAMIC(CNmeaNavicomDebug, CNmeaNavicomPSAT)

int CNmeaNavicomPSAT::Classify(const CNmea0183& sentence)
{
    FieldWalk w(sentence);
    if (w.First() <= 0)
        return kNone;
    const CString word = FieldText(w);
    return word == "HPR" ? kHPR : word == "VDBG" ? kVDBG : kNone;
}

int CNmeaNavicomPitchRoll::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() <= 0 || FieldText(w) != "HPR")
        return 0;
    if (w.Next() > 0 && ScanTime(FieldText(w), m_nHours, m_nMinutes, m_dSeconds))
        SetValid(0);
    double* angles[] = {&m_dHeading, &m_dPitch, &m_dRoll};
    for (int i = 0; i < 3; ++i)
    {
        if (w.Next() > 0 && ScanDouble(FieldText(w), *angles[i]))
            SetValid(1 + i);
    }
    // An empty or missing type counts as a valid 'X'; one that is present but unreadable gets no
    // bit.
    if (w.Next() <= 0)
    {
        m_cType = 'X';
        SetValid(4);
    }
    else if (ScanChar(FieldText(w), m_cType))
    {
        SetValid(4);
    }
    return 1;
}

namespace
{
// The next field's own text scanned into an int, counted when converted.
int CountInt(FieldWalk& walk, int& value)
{
    return walk.Next() > 0 && ScanInt(FieldText(walk), value) ? 1 : 0;
}

// The next field, a marker: accepted when empty or missing, else its letter must be the one given.
bool MarkerHolds(FieldWalk& walk, char marker)
{
    char letter = 0;
    return walk.Next() <= 0 || (ScanChar(FieldText(walk), letter) && letter == marker);
}
} // namespace

int CNmeaNavicomDebug::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() <= 0 || FieldText(w) != "VDBG")
        return 0;
    if (w.Next() > 0 && ScanInt(FieldText(w), m_nTenths))
        SetValid(0);
    for (int i = 0; i < 3; ++i)
    {
        if (w.Next() > 0 && ScanDouble(FieldText(w), m_dReals[i]))
            SetValid(1 + i);
    }
    if (w.Next() > 0 && ScanChar(FieldText(w), m_cLetter))
        SetValid(4);
    if (w.Next() > 0 && ScanInt(FieldText(w), m_nValue))
        SetValid(5);
    // A wrong marker returns 0 while the bits set above stay set, so read the bits together with
    // the return value.
    if (!MarkerHolds(w, 'H'))
        return 0;
    int converted = 0;
    // Entries are stored as they convert, and the walk also moves past a bad one, so later entries
    // keep their places.
    for (int& entry : m_nTable)
        converted += CountInt(w, entry);
    if (!MarkerHolds(w, 'W'))
        return 0;
    // The twelve entries share bit 6: eleven good ones leave the whole table unflagged.
    if (converted == static_cast<int>(kTableSize))
        SetValid(6);
    if (w.Next() > 0 && ScanInt(FieldText(w), m_nField22))
        SetValid(7);
    if (w.Next() > 0 && ScanDouble(FieldText(w), m_dField23))
        SetValid(8);
    converted = 0;
    for (int& entry : m_nTriple)
        converted += CountInt(w, entry);
    if (!MarkerHolds(w, 'G'))
        return 0;
    if (converted == 3)
        SetValid(9);
    // Unlike the triple, these three have a bit each, 10 to 12.
    for (int i = 0; i < 3; ++i)
    {
        if (w.Next() > 0 && ScanInt(FieldText(w), m_nLast[i]))
            SetValid(10 + i);
    }
    return 1;
}

bool CNmeaNavicomDebug::GetTimeSeconds(double& seconds) const
{
    return Get(0, m_nTenths / 10.0, seconds);
}

bool CNmeaNavicomDebug::GetTime(int& hours, int& minutes, double& seconds) const
{
    if (!IsValid(0))
        return false;
    // Whole days drop out first: 900615 tenths are 90061.5 s, less 86400 leaves 3661.5 s, which
    // reads as 1 h, 1 min and 1.5 s.
    const double t = std::fmod(m_nTenths / 10.0, 86400.0);
    const double inHour = std::fmod(t, 3600.0);
    hours = static_cast<int>(t / 3600.0);
    minutes = static_cast<int>(inHour / 60.0);
    seconds = std::fmod(inHour, 60.0);
    return true;
}

bool CNmeaNavicomDebug::GetTriple(int& first, int& second, int& third) const
{
    if (!IsValid(9))
        return false;
    first = m_nTriple[0];
    second = m_nTriple[1];
    third = m_nTriple[2];
    return true;
}
