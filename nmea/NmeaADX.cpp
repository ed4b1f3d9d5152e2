/*
 * Builds and reads $PADX command sentences. ParseAdxCommand and FormatAdxCommand translate between
 * a command word and its mode and kind numbers; CNmeaADX uses the first to classify a sentence,
 * CNmeaADXMessage the second to build one. Encode asks the virtual Format method of the current
 * mode for the arguments and puts target, command word and checksum around them. Decode strips
 * that frame and hands the rest to ParseArguments. Set the mode, and the envelope if one is used,
 * before either call, as both settings decide the layout.
 */
#include "nmea/NmeaADX.h"

#include "nmea/SentenceFields.h"

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaADX, CNmeaBase)
IMPLEMENT_DYNAMIC(CNmeaADXMessage, CNmeaBase)

namespace
{
// The kind is the position plus 1, so the order must follow the kind constants of the header:
// "DAT" at position 5 is kind 6, kAdxDataServer.
constexpr const char* kKindNames[] = {"PWR", "UID", "APN", "FWV", "LNK", "DAT", "MST", "BSTAT"};
constexpr char kModeLetters[] = {'G', 'S', 'R'};

int ModeOf(char letter)
{
    for (int i = 0; i < 3; ++i)
    {
        if (letter == kModeLetters[i] || letter == kModeLetters[i] - 'A' + 'a')
            return i + 1;
    }
    return 0;
}

int KindOf(const CString& name)
{
    for (int i = 0; i < 8; ++i)
    {
        if (name.CompareNoCase(kKindNames[i]) == 0)
            return i + 1;
    }
    return 0;
}
} // namespace

bool ParseAdxCommand(const CString& word, int& mode, int& kind)
{
    if (word.GetLength() < 2)
        return false;
    // An unknown letter or name still returns true, with 0 in its place: "GXYZ" gives mode 1 and
    // kind 0.
    mode = ModeOf(word[0]);
    kind = KindOf(word.Mid(1));
    return true;
}

CString FormatAdxCommand(int mode, int kind)
{
    CString word;
    if (mode >= 1 && mode <= 3)
        word += kModeLetters[mode - 1];
    if (kind >= 1 && kind <= 8)
        word += kKindNames[kind - 1];
    return word;
}

// The checksum is tested as for every other sentence, so a damaged sentence is never classified.
int CNmeaADX::Decode(const CNmea0183& sentence)
{
    // Cleared ahead of the checks, so a refused sentence does not keep the mode of the one before.
    m_nMode = 0;
    if (!StartDecode(sentence))
        return 0;
    FieldWalk w(sentence);
    if (w.First() <= 0 || w.Next() <= 0)
        return 0;
    int kind = 0;
    if (!ParseAdxCommand(FieldText(w), m_nMode, kind))
        return 0;
    SetValidBits(static_cast<uint32_t>(kind));
    return 1;
}

CString CNmeaADXMessage::Encode() const
{
    CString arguments;
    bool formatted = false;
    switch (m_nMode)
    {
    case kAdxGet:
        formatted = FormatGetArguments(arguments);
        break;
    case kAdxSet:
        formatted = FormatSetArguments(arguments);
        break;
    case kAdxReply:
        formatted = FormatReplyArguments(arguments);
        break;
    default:
        return CString();
    }
    // Only a get may go out without arguments: a unit id query ends at "GUID", while a set with
    // nothing to set gives an empty string.
    if (!formatted || (arguments.IsEmpty() && m_nMode != kAdxGet))
        return CString();
    CString text;
    text.Format("$PADX,%s,%s", m_nTarget != 0 ? "MPU" : "DS", FormatAdxCommand(m_nMode, m_nKind).GetString());
    if (!arguments.IsEmpty())
        text += "," + arguments;
    AppendChecksum(text);
    return text;
}

// Target, mode, envelope and reply stay as they were set: Decode starts with this call and still
// needs the mode and envelope afterwards.
void CNmeaADXMessage::Clear()
{
    m_bError = false;
    CNmeaBase::Clear();
}

int CNmeaADXMessage::Decode(const CNmea0183& sentence)
{
    Clear();
    std::vector<CString> fields;
    if (!SplitCheckedFields(sentence, fields))
    {
        m_bError = true;
        return 0;
    }
    if (fields[0].CompareNoCase("DS") == 0)
        m_nTarget = 0;
    else if (fields[0].CompareNoCase("MPU") == 0)
        m_nTarget = 1;
    else
        m_bError = true;
    // Drops the target and the command word, so a successful split must have left at least two
    // fields.
    fields.erase(fields.begin(), fields.begin() + 2);
    if (!m_bError && m_bEnvelope && m_nMode == kAdxReply)
    {
        // The envelope takes the first and the last field, hence the minimum of two: "O,7,done"
        // leaves "7" for ParseArguments.
        if (fields.size() < 2 || !ParseReplyEnvelope(fields.front(), fields.back()))
        {
            m_bError = true;
        }
        else
        {
            fields.pop_back();
            fields.erase(fields.begin());
        }
    }
    if (!m_bError && !ParseArguments(fields))
        m_bError = true;
    return m_bError ? 0 : 1;
}

bool CNmeaADXMessage::FormatGetArguments(CString& arguments) const
{
    arguments.Empty();
    return true;
}

// A kind that overrides neither this nor the reply method, such as CNmeaADXFirmware, can be
// encoded in get mode only.
bool CNmeaADXMessage::FormatSetArguments(CString& arguments) const
{
    arguments.Empty();
    return false;
}

// A reply carries the same values as a set, so a kind needs to format them once. With the
// envelope, code 'O', values "7" and text "done" give "O,7,done".
bool CNmeaADXMessage::FormatReplyArguments(CString& arguments) const
{
    CString values;
    if (!FormatSetArguments(values))
        return false;
    if (m_bEnvelope)
        arguments.Format("%c,%s,%s", m_cReplyCode, values.GetString(), m_strReplyText.GetString());
    else
        arguments = values;
    return true;
}

bool CNmeaADXMessage::ParseReplyEnvelope(const CString& first, const CString& last)
{
    if (first.IsEmpty())
        return false;
    switch (first[0])
    {
    case 'E':
    case 'e':
        m_cReplyCode = 'E';
        break;
    case 'O':
    case 'o':
        m_cReplyCode = 'O';
        break;
    case 'R':
    case 'r':
        m_cReplyCode = 'R';
        break;
    default:
        break;
    }
    m_strReplyText = last;
    return true;
}

bool CNmeaADXMessage::FormatNumber(CString& arguments, int value, int bit) const
{
    if (HasError() || !IsValid(bit))
        return false;
    arguments.Format("%d", value);
    return true;
}

bool CNmeaADXMessage::TakeNumber(const std::vector<CString>& arguments, size_t i, int& value, int bit)
{
    if (i >= arguments.size() || arguments[i].IsEmpty())
        return false;
    value = AtoI(arguments[i]);
    SetValid(bit);
    return true;
}

bool CNmeaADXMessage::TakeText(const std::vector<CString>& arguments, size_t i, CString& text, int bit,
                               bool evenEmpty)
{
    if (i >= arguments.size() || (arguments[i].IsEmpty() && !evenEmpty))
        return false;
    text = arguments[i];
    SetValid(bit);
    return true;
}

bool CNmeaADXMessage::TakeFlag(const std::vector<CString>& arguments, size_t i, bool& flag, int bit,
                               const char* word, bool equal)
{
    if (i >= arguments.size() || arguments[i].IsEmpty())
        return false;
    // With word "0" and equal false, "1" gives false == false, so true, and "0" gives true ==
    // false, so false.
    flag = (arguments[i] == word) == equal;
    SetValid(bit);
    return true;
}

bool CNmeaADXMessage::HasEnough(const std::vector<CString>& arguments, size_t getMinimum,
                                size_t setMinimum) const
{
    if (m_nMode == kAdxGet)
        return arguments.size() >= getMinimum;
    if (m_nMode == kAdxSet || m_nMode == kAdxReply)
        return arguments.size() >= setMinimum;
    // Any other mode has no minimum; the Take methods check the index themselves.
    return true;
}
