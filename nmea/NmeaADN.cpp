/*
 * Reads ADN sentences in two stages. CNmeaADN finds only the message type from the second field; a
 * CNmeaADNMessage then splits the sentence, checks that type against the one it expects and hands
 * the remaining fields to ParseArguments of the derived class. The heartbeat class places its
 * arguments through a column table chosen by device name, and a valid bit records each item that
 * was present.
 */
#include "nmea/NmeaADN.h"

#include "nmea/FixQuality.h"
#include "nmea/SentenceFields.h"

#include <array>

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaADN, CNmeaBase)
IMPLEMENT_DYNAMIC(CNmeaADNMessage, CNmeaBase)
IMPLEMENT_DYNAMIC(CNmeaADNBatteryStatus, CNmeaADNMessage)
IMPLEMENT_DYNAMIC(CNmeaADNHeartBeat, CNmeaADNMessage)

int ClassifyAdnType(const CString& word)
{
    if (word == "BATT")
        return kAdnBattery;
    if (word == "HB")
        return kAdnHeartBeat;
    return kAdnNone;
}

int HeartBeatQuality(int code)
{
    // The result is on the same scale as the numbers of FixQuality: code 9 gives 4, and a code
    // outside 1 to 11 gives 0, the invalid quality.
    if (code == 1)
        return 1;
    if (code >= 2 && code <= 4)
        return 2;
    if (code >= 5 && code <= 7)
        return 5;
    if (code >= 8 && code <= 10)
        return 4;
    if (code == 11)
        return 6;
    return 0;
}

// The checksum is tested as for every other sentence, so a damaged sentence is never classified.
int CNmeaADN::Decode(const CNmea0183& sentence)
{
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() <= 0 || w.Next() <= 0)
        return 0;
    const int type = ClassifyAdnType(FieldText(w));
    // The type itself is stored as the valid bits, so here they name a message kind and not the
    // fields read.
    SetValidBits(static_cast<uint32_t>(type));
    return type != kAdnNone ? 1 : 0;
}

void CNmeaADNMessage::Clear()
{
    m_bError = false;
    CNmeaBase::Clear();
}

int CNmeaADNMessage::Decode(const CNmea0183& sentence)
{
    Clear();
    std::vector<CString> fields;
    if (!SplitCheckedFields(sentence, fields))
    {
        m_bError = true;
        return 0;
    }
    m_strDevice = fields[0];
    m_bError = ClassifyAdnType(fields[1]) != m_nExpectedType;
    // With device and type removed, argument 0 is the third field; the argument indexes below
    // count from there.
    fields.erase(fields.begin(), fields.begin() + 2);
    if (!m_bError && !ParseArguments(fields))
        m_bError = true;
    return m_bError ? 0 : 1;
}

bool CNmeaADNBatteryStatus::ParseArguments(const std::vector<CString>& arguments)
{
    if (arguments.size() < 6)
        return false;
    for (int i = 0; i < 6; ++i)
    {
        // An empty argument still holds its place but leaves its bit unset, which tells a missing
        // value from a sent 0.
        if (!arguments[i].IsEmpty())
        {
            m_nValues[i] = AtoI(arguments[i]);
            SetValid(i);
        }
    }
    return true;
}

namespace
{
// Valid bits by slot. Together with 7 and 8 for the first quality and 11 and 12 for the second,
// they cover 0 to 17 without overlap, so a changed number must not collide with another.
constexpr int kValueBits[8] = {0, 1, 2, 3, 6, 13, 14, 15};
constexpr int kRealBits[6] = {4, 5, 9, 10, 16, 17};

enum class Item
{
    Value,
    Real,
    Quality1,
    Quality2,
};
struct Row
{
    Item item;
    int slot;
};
// The members in the order of the argument columns below.
constexpr Row kRows[] = {
    {Item::Value, 0}, {Item::Value, 1}, {Item::Value, 2},    {Item::Value, 3},
    {Item::Real, 0},  {Item::Real, 1},  {Item::Value, 4},    {Item::Quality1, 0},
    {Item::Real, 2},  {Item::Real, 3},  {Item::Quality2, 0}, {Item::Value, 5},
    {Item::Value, 6}, {Item::Value, 7}, {Item::Real, 4},     {Item::Real, 5},
};
constexpr int kRowCount = static_cast<int>(std::size(kRows));
using Column = std::array<int, kRowCount>;
// The argument of each member, -1 for none.
constexpr Column kOther = {0, 1, -1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
constexpr Column kAdq2 = {-1, 0, 1, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
// Read by row: the 3 in the sixth place sends argument 3 to kRows[5], which is real slot 1 with
// valid bit 5.
constexpr Column kDuo = {-1, 0, 1, 2, -1, 3, 4, -1, 5, 6, 7, 8, 9, 10, -1, -1};
constexpr Column kXr = {-1, 0, 1, 2, 3, 4, 5, -1, 6, 7, 8, 9, 10, 11, -1, -1};
} // namespace

bool CNmeaADNHeartBeat::ParseArguments(const std::vector<CString>& arguments)
{
    if (arguments.size() < 3)
        return false;
    const CString& device = GetDeviceName();
    const bool modeLetter = device == "DUO" || device == "XR";
    const Column& column = device == "ADQ2" ? kAdq2 : device == "DUO" ? kDuo : device == "XR" ? kXr : kOther;
    for (int row = 0; row < kRowCount; ++row)
    {
        const int index = column[row];
        // A sentence shorter than its column is accepted, and the members without an argument just
        // stay unset.
        if (index < 0 || index >= static_cast<int>(arguments.size()) || arguments[index].IsEmpty())
            continue;
        const CString& argument = arguments[index];
        const int slot = kRows[row].slot;
        switch (kRows[row].item)
        {
        case Item::Value:
            m_nValues[slot] = AtoI(argument);
            SetValid(kValueBits[slot]);
            break;
        case Item::Real:
            m_dReals[slot] = AtoF(argument);
            SetValid(kRealBits[slot]);
            break;
        case Item::Quality1:
            m_nCode1 = AtoI(argument);
            m_nQuality1 = HeartBeatQuality(m_nCode1);
            SetValid(7);
            SetValid(8);
            break;
        case Item::Quality2:
            // DUO and XR send a mode letter here, the other devices a numeric code. The letter R
            // gives quality 4; bit 12 stays unset because there is no code to report.
            if (modeLetter)
            {
                m_nQuality2 = CharToMode(argument[0]);
            }
            else
            {
                m_nCode2 = AtoI(argument);
                m_nQuality2 = HeartBeatQuality(m_nCode2);
                SetValid(12);
            }
            SetValid(11);
            break;
        }
    }
    return true;
}

int CNmeaADNHeartBeat::GetValue(int n, int& value) const
{
    // n counts from 1 while the arrays count from 0: n = 5 reads slot 4 under valid bit 6. Any n
    // outside 1 to 8 returns 0 and leaves value untouched.
    return n >= 1 && n <= 8 ? Get(kValueBits[n - 1], m_nValues[n - 1], value) : 0;
}

int CNmeaADNHeartBeat::GetReal(int n, double& value) const
{
    return n >= 1 && n <= 6 ? Get(kRealBits[n - 1], m_dReals[n - 1], value) : 0;
}
