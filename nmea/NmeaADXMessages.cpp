/*
 * Translates the arguments of each $PADX command kind between sentence fields and typed members. A
 * setter or a parsed field stores its value and sets a validity bit, and the formatters consult
 * those bits before they write. Encode and Decode of the base class drive the Format and Parse
 * overrides; Decode clears the object first. Parsing first checks the field count for the mode,
 * and in get mode it reads no more than the index of the kinds that have one. Past that check, a
 * field that cannot be taken just leaves its bit clear.
 */
#include "nmea/NmeaADXMessages.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaADXPower, CNmeaADXMessage)
IMPLEMENT_DYNAMIC(CNmeaADXUnitID, CNmeaADXMessage)
IMPLEMENT_DYNAMIC(CNmeaADXAPN, CNmeaADXMessage)
IMPLEMENT_DYNAMIC(CNmeaADXFirmware, CNmeaADXMessage)
IMPLEMENT_DYNAMIC(CNmeaADXLinQup, CNmeaADXMessage)
IMPLEMENT_DYNAMIC(CNmeaADXDataServer, CNmeaADXMessage)
IMPLEMENT_DYNAMIC(CNmeaADXModemStatus, CNmeaADXMessage)
IMPLEMENT_DYNAMIC(CNmeaADXBatteryStatus, CNmeaADXMessage)

namespace
{
// What a log may show of a text that can hold a credential: whether there is one.
const char* Masked(const CString& text)
{
    return text.IsEmpty() ? "" : "***";
}

// The text, or empty when its bit is clear.
const char* TextOrEmpty(bool valid, const CString& text)
{
    // The pointer leads into the string's own buffer, so it must be used before that string
    // changes or goes; the Format methods pass members and use it at once.
    return valid ? text.GetString() : "";
}
} // namespace

void CNmeaADXPower::SetSwitches(bool first, bool second)
{
    m_bSwitch1 = first;
    m_bSwitch2 = second;
    SetValidBits(0x3u);
}

bool CNmeaADXPower::FormatSetArguments(CString& arguments) const
{
    if (HasError() || !IsValid(0) || !IsValid(1))
        return false;
    arguments.Format("%d,%d", m_bSwitch1 ? 1 : 0, m_bSwitch2 ? 1 : 0);
    return true;
}

bool CNmeaADXPower::ParseArguments(const std::vector<CString>& arguments)
{
    if (!HasEnough(arguments, 0, 2))
        return false;
    if (GetMode() == kAdxGet)
        return true;
    // Any non-empty text but "0" counts as on. The results are not tested, so the fields "1" and
    // "" set bit 0 only and the sentence still decodes.
    TakeFlag(arguments, 0, m_bSwitch1, 0, "0", false);
    TakeFlag(arguments, 1, m_bSwitch2, 1, "0", false);
    return true;
}

void CNmeaADXUnitID::SetUnitId(int id)
{
    m_nUnitId = id;
    SetValid(0);
}

bool CNmeaADXUnitID::FormatSetArguments(CString& arguments) const
{
    return FormatNumber(arguments, m_nUnitId, 0);
}

bool CNmeaADXUnitID::ParseArguments(const std::vector<CString>& arguments)
{
    if (!HasEnough(arguments, 0, 1))
        return false;
    if (GetMode() == kAdxGet)
        return true;
    // An empty id passes the count check but leaves bit 0 clear, so GetUnitId has to be asked
    // whether there is one.
    TakeNumber(arguments, 0, m_nUnitId, 0);
    return true;
}

void CNmeaADXAPN::SetIndex(int index)
{
    m_nIndex = index;
    SetValid(0);
}

void CNmeaADXAPN::SetText(int n, const CString& text)
{
    if (n < 1 || n > 3)
        return;
    m_strTexts[n - 1] = text;
    // Bit n, not n - 1, because bit 0 belongs to the index.
    SetValid(n);
}

CString CNmeaADXAPN::GetText() const
{
    CString arguments;
    // When Format refuses, for want of an index or after an error, the text stays empty and is
    // returned so.
    Format(arguments, true);
    return arguments;
}

bool CNmeaADXAPN::FormatGetArguments(CString& arguments) const
{
    // The query names the index it asks for; without one this fails and Encode gives an empty
    // string.
    return FormatNumber(arguments, m_nIndex, 0);
}

bool CNmeaADXAPN::FormatSetArguments(CString& arguments) const
{
    return Format(arguments, false);
}

bool CNmeaADXAPN::Format(CString& arguments, bool masked) const
{
    if (HasError() || !IsValid(0))
        return false;
    const char* texts[3];
    for (int i = 0; i < 3; ++i)
    {
        const char* text = TextOrEmpty(IsValid(i + 1), m_strTexts[i]);
        texts[i] = masked ? Masked(text) : text;
    }
    // A text that is not set keeps its comma, so the later ones hold their places: index 1 with
    // texts 1 and 3 gives "1,***,,***" when masked.
    arguments.Format("%d,%s,%s,%s", m_nIndex, texts[0], texts[1], texts[2]);
    return true;
}

bool CNmeaADXAPN::ParseArguments(const std::vector<CString>& arguments)
{
    if (!HasEnough(arguments, 1, 4))
        return false;
    TakeNumber(arguments, 0, m_nIndex, 0);
    if (GetMode() == kAdxGet)
        return true;
    // Text 1 is taken only when filled, texts 2 and 3 also when empty; a set bit on those two
    // therefore means that the field was there, not that it holds something.
    for (int i = 1; i < 4; ++i)
        TakeText(arguments, static_cast<size_t>(i), m_strTexts[i - 1], i, i >= 2);
    return true;
}

bool CNmeaADXFirmware::ParseArguments(const std::vector<CString>& arguments)
{
    if (!HasEnough(arguments, 0, 3))
        return false;
    if (GetMode() == kAdxGet)
        return true;
    // An empty text leaves its bit clear and the others are still read.
    for (int i = 0; i < 3; ++i)
        TakeText(arguments, static_cast<size_t>(i), m_strTexts[i], i, false);
    return true;
}

void CNmeaADXLinQup::SetLink(const CString& text, int number)
{
    m_strText = text;
    m_nNumber = number;
    SetValidBits(0x3u);
}

bool CNmeaADXLinQup::FormatSetArguments(CString& arguments) const
{
    if (HasError() || !IsValid(0) || !IsValid(1))
        return false;
    arguments.Format("%s,%d", m_strText.GetString(), m_nNumber);
    return true;
}

bool CNmeaADXLinQup::ParseArguments(const std::vector<CString>& arguments)
{
    if (!HasEnough(arguments, 0, 2))
        return false;
    if (GetMode() == kAdxGet)
        return true;
    TakeText(arguments, 0, m_strText, 0, false);
    TakeNumber(arguments, 1, m_nNumber, 1);
    return true;
}

namespace
{
// The bits of data-server texts 1 to 4; the port has bit 0.
constexpr int kServerTextBits[4] = {1, 2, 3, 4};
} // namespace

void CNmeaADXDataServer::SetPort(int port)
{
    m_nPort = port;
    SetValid(0);
}

void CNmeaADXDataServer::SetText(int n, const CString& text)
{
    if (n < 1 || n > 4)
        return;
    m_strTexts[n - 1] = text;
    SetValid(kServerTextBits[n - 1]);
}

int CNmeaADXDataServer::GetText(int n, CString& text) const
{
    return n >= 1 && n <= 4 ? Get(kServerTextBits[n - 1], m_strTexts[n - 1], text) : 0;
}

CString CNmeaADXDataServer::GetText() const
{
    CString arguments;
    Format(arguments, true);
    return arguments;
}

bool CNmeaADXDataServer::FormatSetArguments(CString& arguments) const
{
    return Format(arguments, false);
}

bool CNmeaADXDataServer::Format(CString& arguments, bool masked) const
{
    // Text 1 or text 2 must be set; the port and the other texts may be missing.
    if (HasError() || !(IsValid(1) || IsValid(2)))
        return false;
    const char* texts[4];
    for (int i = 0; i < 4; ++i)
    {
        const char* text = TextOrEmpty(IsValid(kServerTextBits[i]), m_strTexts[i]);
        texts[i] = masked ? Masked(text) : text;
    }
    // A port that is not set is written as an empty field, not as 0. TakeNumber skips empty
    // fields, so it reads back as not set.
    if (IsValid(0))
        arguments.Format("%s,%d,%s,%s,%s", texts[0], m_nPort, texts[1], texts[2], texts[3]);
    else
        arguments.Format("%s,,%s,%s,%s", texts[0], texts[1], texts[2], texts[3]);
    return true;
}

bool CNmeaADXDataServer::ParseArguments(const std::vector<CString>& arguments)
{
    if (!HasEnough(arguments, 0, 5))
        return false;
    if (GetMode() == kAdxGet)
        return true;
    TakeText(arguments, 0, m_strTexts[0], 1, true);
    TakeNumber(arguments, 1, m_nPort, 0);
    // The port sits at argument 1, between texts 1 and 2. From argument 2 on, argument i is text
    // i, at array place i - 1 with bit i, which must agree with kServerTextBits.
    for (int i = 2; i < 5; ++i)
        TakeText(arguments, static_cast<size_t>(i), m_strTexts[i - 1], i, true);
    return true;
}

void CNmeaADXModemStatus::SetIndex(int index)
{
    m_nIndex = index;
    SetValid(0);
}

bool CNmeaADXModemStatus::GetSignalStrength(int& dbm) const
{
    if (HasError() || !IsValid(2))
        return false;
    const int level = m_nValues[0];
    // Level 20 gives 2 * 20 - 113 = -73 dBm. A level outside 0 to 31, such as 99, gives 0 and
    // still returns true, so a caller has to test for 0 as well.
    dbm = level < 0 || level > 31 ? 0 : 2 * level - 113;
    return true;
}

bool CNmeaADXModemStatus::FormatGetArguments(CString& arguments) const
{
    return FormatNumber(arguments, m_nIndex, 0);
}

bool CNmeaADXModemStatus::ParseArguments(const std::vector<CString>& arguments)
{
    if (!HasEnough(arguments, 1, 5))
        return false;
    TakeNumber(arguments, 0, m_nIndex, 0);
    if (GetMode() == kAdxGet)
        return true;
    TakeFlag(arguments, 1, m_bFlag, 1, "1", true);
    // Argument i goes to array place i - 2 with bit i. The signal level is thus argument 2 with
    // bit 2, the bit GetSignalStrength tests.
    for (int i = 2; i < 5; ++i)
        TakeNumber(arguments, static_cast<size_t>(i), m_nValues[i - 2], i);
    return true;
}

void CNmeaADXBatteryStatus::SetValue(int n, int value)
{
    if (n < 1 || n > 6)
        return;
    m_nValues[n - 1] = value;
    SetValid(n - 1);
}

void CNmeaADXBatteryStatus::SetErrorState(bool error)
{
    m_bErrorState = error;
    SetValid(6);
}

bool CNmeaADXBatteryStatus::FormatSetArguments(CString& arguments) const
{
    arguments.Empty();
    const bool usable = !HasError();
    for (int i = 0; i < 6; ++i)
    {
        if (usable && IsValid(i))
            arguments.AppendFormat("%d", m_nValues[i]);
        // The comma is written even without a number, so each value keeps its place.
        arguments += ',';
    }
    if (usable && IsValid(6))
        arguments += m_bErrorState ? 'E' : 'O';
    // Six commas are always there, so only a longer text holds a value: number 1 alone as 5 gives
    // "5,,,,,,", 7 characters. With nothing set, or in error, the length is 6 and the result
    // false.
    return arguments.GetLength() > 6;
}

bool CNmeaADXBatteryStatus::ParseArguments(const std::vector<CString>& arguments)
{
    if (!HasEnough(arguments, 0, 7))
        return false;
    if (GetMode() == kAdxGet)
        return true;
    for (int i = 0; i < 6; ++i)
        TakeNumber(arguments, static_cast<size_t>(i), m_nValues[i], i);
    // Any non-empty text but "O" counts as the error state; an empty one leaves bit 6 clear.
    TakeFlag(arguments, 6, m_bErrorState, 6, "O", false);
    return true;
}
