/*
 * Implements the string on one std::string, working byte by byte with int positions. Positions and
 * counts outside the text are pulled into range when slicing, inserting or deleting, while GetAt,
 * SetAt and Truncate throw. Editing methods change m_text and return the object, a count or the
 * new length; slicing methods return a new string. Writing through GetBuffer takes two steps:
 * ReleaseBuffer has to follow to set the length again.
 */
#include "platform/mfc/CString.h"

#include "platform/mfc/CException.h"
#include "platform/resources/ResourceStrings.h"
#include "platform/text/AppendFormatted.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr const char* kWhiteSpace = " \t\n\v\f\r";

// Changes only ASCII letters, so accented Windows-1252 letters keep their case whatever the
// locale.
char AsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

int Clamp(int value, int low, int high)
{
    return std::min(std::max(value, low), high);
}
} // namespace

CString::CString(const char* text, int length)
{
    // length is an upper limit: copying stops at the first zero, so ("abc", 10) gives three
    // characters.
    if (text && length > 0)
        m_text.assign(text, strnlen(text, static_cast<size_t>(length)));
}

CString::CString(char ch, int repeat)
{
    if (repeat > 0)
        m_text.assign(static_cast<size_t>(repeat), ch);
}

char CString::GetAt(int index) const
{
    if (index < 0 || index >= GetLength())
        throw CInvalidArgException();
    return m_text[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char ch)
{
    if (index < 0 || index >= GetLength())
        throw CInvalidArgException();
    m_text[static_cast<size_t>(index)] = ch;
}

CString& CString::operator=(const char* text)
{
    m_text = text ? text : "";
    return *this;
}

CString& CString::operator=(char ch)
{
    m_text.assign(1, ch);
    return *this;
}

CString& CString::operator+=(const CString& text)
{
    m_text += text.m_text;
    return *this;
}

CString& CString::operator+=(const char* text)
{
    Append(text);
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_text += ch;
    return *this;
}

void CString::Append(const char* text)
{
    if (text)
        m_text += text;
}

void CString::Append(const char* text, int length)
{
    if (text && length > 0)
        m_text.append(text, strnlen(text, static_cast<size_t>(length)));
}

int CString::Compare(const char* text) const
{
    return std::strcmp(m_text.c_str(), text ? text : "");
}

// Bytes compare as unsigned, so 0xE9 sorts after "z" instead of before it. "ABC" against "abd"
// stops at the third byte with 'c' - 'd' = -1, and equal strings stop at their shared zero.
int CString::CompareNoCase(const char* text) const
{
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_text.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text ? text : "");
    for (;; ++a, ++b)
    {
        const int ca = static_cast<unsigned char>(AsciiLower(static_cast<char>(*a)));
        const int cb = static_cast<unsigned char>(AsciiLower(static_cast<char>(*b)));
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    // first is fixed before count because the limit on count depends on it: Mid(3, 10) on "hello"
    // becomes first 3, count 2 and gives "lo".
    first = Clamp(first, 0, GetLength());
    count = Clamp(count, 0, GetLength() - first);
    return CString(m_text.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const
{
    return Mid(0, count);
}

CString CString::Right(int count) const
{
    count = Clamp(count, 0, GetLength());
    return Mid(GetLength() - count, count);
}

// Keeps the longest leading run of characters from the set: "12ab" with "0123456789" gives "12". A
// null set gives an empty string.
CString CString::SpanIncluding(const char* charSet) const
{
    return Left(static_cast<int>(std::strspn(m_text.c_str(), charSet ? charSet : "")));
}

CString CString::SpanExcluding(const char* charSet) const
{
    return Left(static_cast<int>(std::strcspn(m_text.c_str(), charSet ? charSet : "")));
}

CString& CString::MakeUpper()
{
    std::transform(m_text.begin(), m_text.end(), m_text.begin(), AsciiUpper);
    return *this;
}

CString& CString::MakeLower()
{
    std::transform(m_text.begin(), m_text.end(), m_text.begin(), AsciiLower);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_text.begin(), m_text.end());
    return *this;
}

int CString::Replace(char oldCh, char newCh)
{
    int count = 0;
    for (char& c : m_text)
    {
        if (c == oldCh)
        {
            c = newCh;
            ++count;
        }
    }
    return count;
}

// Builds the result apart from the text, so inserted text is not searched again: "a" to "aa" turns
// "aba" into "aabaa" and returns 2. Matches do not overlap, and with none the text stays
// untouched.
int CString::Replace(const char* oldText, const char* newText)
{
    if (!oldText || !*oldText)
        return 0;
    const std::string_view from(oldText);
    const std::string_view to(newText ? newText : "");
    int count = 0;
    std::string result;
    size_t pos = 0;
    for (size_t hit; (hit = m_text.find(from, pos)) != std::string::npos; pos = hit + from.size())
    {
        result.append(m_text, pos, hit - pos);
        result.append(to);
        ++count;
    }
    if (count)
    {
        result.append(m_text, pos, std::string::npos);
        m_text.swap(result);
    }
    return count;
}

int CString::Remove(char ch)
{
    // std::remove moves the kept characters to the front and returns their new end; the leftover
    // tail is what gets counted and erased.
    const auto end = std::remove(m_text.begin(), m_text.end(), ch);
    const int removed = static_cast<int>(m_text.end() - end);
    m_text.erase(end, m_text.end());
    return removed;
}

int CString::Insert(int index, char ch)
{
    // A position past the end appends, and a negative one inserts at the front.
    m_text.insert(static_cast<size_t>(Clamp(index, 0, GetLength())), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char* text)
{
    if (text)
        m_text.insert(static_cast<size_t>(Clamp(index, 0, GetLength())), text);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    index = Clamp(index, 0, GetLength());
    count = Clamp(count, 0, GetLength() - index);
    m_text.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

void CString::Truncate(int length)
{
    if (length < 0 || length > GetLength())
        throw CInvalidArgException();
    m_text.resize(static_cast<size_t>(length));
}

CString& CString::Trim()
{
    // Cutting the right end first leaves fewer characters to shift when the left end is erased.
    return TrimRight().TrimLeft();
}

CString& CString::Trim(char target)
{
    return TrimRight(target).TrimLeft(target);
}

CString& CString::Trim(const char* targets)
{
    return TrimRight(targets).TrimLeft(targets);
}

CString& CString::TrimLeft()
{
    return TrimLeft(kWhiteSpace);
}

CString& CString::TrimLeft(char target)
{
    // A target of '\0' makes an empty set, which the overload below ignores, so nothing is
    // trimmed.
    const char targets[2] = {target, '\0'};
    return TrimLeft(targets);
}

CString& CString::TrimLeft(const char* targets)
{
    // When every character is in the set the search returns npos, and min turns that into the full
    // length, emptying the text.
    if (targets && *targets)
        m_text.erase(0, std::min(m_text.size(), m_text.find_first_not_of(targets)));
    return *this;
}

CString& CString::TrimRight()
{
    return TrimRight(kWhiteSpace);
}

CString& CString::TrimRight(char target)
{
    const char targets[2] = {target, '\0'};
    return TrimRight(targets);
}

CString& CString::TrimRight(const char* targets)
{
    if (targets && *targets)
    {
        const size_t last = m_text.find_last_not_of(targets);
        // last is the final character to keep; npos means there is none, so the whole text goes.
        m_text.erase(last == std::string::npos ? 0 : last + 1);
    }
    return *this;
}

int CString::Find(char ch, int start) const
{
    if (start >= GetLength())
        return -1;
    const size_t hit = m_text.find(ch, static_cast<size_t>(std::max(start, 0)));
    return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

int CString::Find(const char* text, int start) const
{
    // Unlike in the character search, start may equal the length here, so an empty text is found
    // at the end: Find("", 3) on "abc" gives 3.
    if (!text || start > GetLength())
        return -1;
    const size_t hit = m_text.find(text, static_cast<size_t>(std::max(start, 0)));
    return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

int CString::ReverseFind(char ch) const
{
    const size_t hit = m_text.rfind(ch);
    return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

int CString::FindOneOf(const char* charSet) const
{
    if (!charSet || !*charSet)
        return -1;
    const size_t hit = m_text.find_first_of(charSet);
    return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

// With "a,,b" and ",", start 0 yields "a" and moves start to 2; the next call skips the second
// comma, yields "b" and sets start to 4; the third sets it to -1. Tokens are never empty, so an
// empty result comes with start -1.
CString CString::Tokenize(const char* tokens, int& start) const
{
    if (start < 0 || start >= GetLength())
    {
        start = -1;
        return CString();
    }
    // Without delimiters the rest of the text is one token.
    if (!tokens || !*tokens)
    {
        const int from = start;
        start = GetLength();
        return Mid(from);
    }
    const size_t begin = m_text.find_first_not_of(tokens, static_cast<size_t>(start));
    if (begin == std::string::npos)
    {
        start = -1;
        return CString();
    }
    size_t end = m_text.find_first_of(tokens, begin);
    if (end == std::string::npos)
        end = m_text.size();
    // Steps over the delimiter that ended the token, but not past the end of the text.
    start = static_cast<int>(std::min(end + 1, m_text.size()));
    return CString(m_text.substr(begin, end - begin));
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args)
{
    // Formatting into a separate string keeps arguments that point into the current text valid, as
    // in s.Format("%s!", s.GetString()).
    std::string result;
    Vek::platform::AppendFormatted(result, format, args);
    m_text.swap(result);
}

void CString::AppendFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

void CString::AppendFormatV(const char* format, va_list args)
{
    Vek::platform::AppendFormatted(m_text, format, args);
}

// Growth is filled with zeros and counts in GetLength until ReleaseBuffer cuts it back: on an
// empty string, GetBuffer(100), writing "abc" and ReleaseBuffer() leave length 3. The pointer
// holds only until the text is next changed.
char* CString::GetBuffer(int minLength)
{
    if (minLength > GetLength())
        m_text.resize(static_cast<size_t>(minLength));
    return m_text.data();
}

char* CString::GetBufferSetLength(int length)
{
    m_text.resize(static_cast<size_t>(std::max(length, 0)));
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength)
{
    // The search is bounded by the size, so a buffer filled without a zero keeps its full length.
    if (newLength < 0)
        newLength = static_cast<int>(strnlen(m_text.c_str(), m_text.size()));
    m_text.resize(static_cast<size_t>(std::min(newLength, GetLength())));
}

void CString::Preallocate(int length)
{
    if (length > 0)
        m_text.reserve(static_cast<size_t>(length));
}

BOOL CString::LoadString(UINT id)
{
    const char* text = Vek::platform::VekFindResourceString(id);
    if (!text)
        return FALSE;
    m_text = text;
    return TRUE;
}

CString operator+(const CString& a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, const char* b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const char* a, const CString& b)
{
    // The constructor turns a null pointer into empty text, so the result is then just b.
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, char b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(char a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
