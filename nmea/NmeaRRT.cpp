/*
 * Converts a route record between its sentence and stored numbers and texts. The letter strings
 * below serve both directions: Decode turns a letter into its place in the string, counted from 1,
 * and Encode turns the number back into the letter. Number 0 stands for an unknown letter. Texts
 * pass through the setters, which cut them to length.
 */
#include "nmea/NmeaRRT.h"

#include "nmea/FieldWalk.h"

#include <string_view>

using namespace Vek::nmea;

IMPLEMENT_DYNAMIC(CNmeaRRT, CNmeaBase)

namespace
{
// The letters of numbers 1 on, in order.
constexpr std::string_view kStatusLetters = "AQ";
constexpr std::string_view kStateLetters = "AE";
constexpr std::string_view kTypeLetters = "AVPN";

// In "AVPN" the letter P is at index 2 and gives 3, so reordering a string would change the stored
// numbers.
int NumberOf(std::string_view letters, char letter)
{
    const size_t found = letters.find(letter);
    return found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
}

// Set stores its numbers unchecked, so one outside the string gives an empty text here instead of
// an index out of range.
CString LetterOf(std::string_view letters, int number)
{
    return number >= 1 && number <= static_cast<int>(letters.size())
               ? CString(letters[static_cast<size_t>(number - 1)])
               : CString();
}
} // namespace

int CNmeaRRT::Decode(const CNmea0183& sentence)
{
    if (!sentence.IsChecksumValid())
        return 0;
    FieldWalk w(sentence);
    char letter = 0;
    // An unknown letter stores 0 in place of the old status, while an empty or unreadable field
    // keeps it.
    if (w.First() > 0 && ScanChar(w.Field(), letter))
        m_nStatus = StatusFromLetter(letter);
    if (w.Next() > 0)
        SetText1(w.Text());
    if (w.Next() > 0)
        SetText2(w.Text());
    if (w.Next() > 0)
        SetText3(w.Text());
    if (w.Next() > 0 && ScanChar(w.Field(), letter))
        m_nState = StateFromLetter(letter);
    if (w.Next() > 0 && ScanChar(w.Field(), letter))
        m_nType = TypeFromLetter(letter);
    return 1;
}

CString CNmeaRRT::Encode(const CString& talker) const
{
    CString text;
    // State and type may be empty texts, but their commas are still written, so the fields keep
    // their positions.
    text.Format("$%sRRT,%s,%s,%s,%s,%s,%s", talker.GetString(), GetStatusText().GetString(),
                m_strText1.GetString(), m_strText2.GetString(), m_strText3.GetString(),
                GetStateText().GetString(), GetTypeText().GetString());
    AppendChecksum(text);
    return text;
}

void CNmeaRRT::Set(int status, const CString& text1, const CString& text2, const CString& text3, int state,
                   int type)
{
    m_nStatus = status;
    SetText1(text1);
    SetText2(text2);
    SetText3(text3);
    m_nState = state;
    m_nType = type;
}

// A status that is neither A nor Q is sent as M.
CString CNmeaRRT::GetStatusText() const
{
    // Number 0 goes out as M, and M decodes to 0 again.
    const CString letter = LetterOf(kStatusLetters, m_nStatus);
    return letter.IsEmpty() ? CString("M") : letter;
}

CString CNmeaRRT::GetStateText() const
{
    return LetterOf(kStateLetters, m_nState);
}

CString CNmeaRRT::GetTypeText() const
{
    return LetterOf(kTypeLetters, m_nType);
}

int CNmeaRRT::StatusFromLetter(char letter)
{
    return NumberOf(kStatusLetters, letter);
}

int CNmeaRRT::StateFromLetter(char letter)
{
    return NumberOf(kStateLetters, letter);
}

int CNmeaRRT::TypeFromLetter(char letter)
{
    return NumberOf(kTypeLetters, letter);
}
