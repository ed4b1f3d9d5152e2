#include "nmea/FieldScan.h"

#include "core/text/ExactDecimal.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace Vek::nmea
{
namespace
{
bool IsSpace(char c)
{
    // Tab, line feed, vertical tab, form feed and carriage return are the codes 9 to 13.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The input of one conversion: at most width characters from p, or all of them for an unbounded one, which
// has no count to keep.
template <bool Bounded> class Input
{
public:
    Input(const char*& p, int width) : m_p(p), m_left(width) {}
    char Peek() const { return !Bounded || m_left > 0 ? *m_p : '\0'; }
    void Take()
    {
        ++m_p;
        if constexpr (Bounded)
            --m_left;
    }
    const char* Where() const { return m_p; }
    // Takes count characters at once.
    void Skip(int count) requires(!Bounded) { m_p += count; }

private:
    const char*& m_p;
    int m_left;
};

// An optional sign; returns true for '-'.
template <typename Input> bool TakeSign(Input& in)
{
    const char c = in.Peek();
    if (c == '+' || c == '-')
    {
        in.Take();
        return c == '-';
    }
    return false;
}

template <bool Bounded> bool ScanInt(const char*& p, int width, int& out)
{
    Input<Bounded> in(p, width);
    const bool negative = TakeSign(in);
    if (!IsDigit(in.Peek()))
        return false;
    int64_t value = 0;
    while (IsDigit(in.Peek()))
    {
        value = value * 10 + (in.Peek() - '0');
        if (value > static_cast<int64_t>(std::numeric_limits<int>::max()) + 1)
            return false;
        in.Take();
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(value);
    return true;
}

bool ScanHex(const char*& p, int width, unsigned& out)
{
    Input<true> in(p, width > 0 ? width : std::numeric_limits<int>::max());
    const bool negative = TakeSign(in);
    bool digits = false;
    if (in.Peek() == '0')
    {
        in.Take();
        digits = true;
        if (in.Peek() == 'x' || in.Peek() == 'X')
            in.Take();
    }
    uint64_t value = 0;
    for (int d = HexValue(in.Peek()); d >= 0; d = HexValue(in.Peek()))
    {
        value = value * 16 + static_cast<unsigned>(d);
        if (value > std::numeric_limits<unsigned>::max())
            return false;
        digits = true;
        in.Take();
    }
    if (!digits)
        return false;
    out = negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    return true;
}

// Takes the digits that follow and adds them to the mantissa, which only the first 19 digits of a number
// can fill without wrapping; returns how many.
template <bool Bounded> int TakeDigits(Input<Bounded>& in, uint64_t& mantissa)
{
    if constexpr (!Bounded)
    {
        // Two digits a step, half the branches; the character after a digit is at worst the terminator.
        // The mantissa wraps as it does digit by digit.
        const char* const start = in.Where();
        const char* p = start;
        for (; IsDigit(p[0]) && IsDigit(p[1]); p += 2)
            mantissa = mantissa * 100 + static_cast<uint64_t>((p[0] - '0') * 10 + (p[1] - '0'));
        if (IsDigit(*p))
            mantissa = mantissa * 10 + static_cast<uint64_t>(*p++ - '0');
        in.Skip(static_cast<int>(p - start));
        return static_cast<int>(p - start);
    }
    int count = 0;
    for (char c = in.Peek(); IsDigit(c); c = in.Peek())
    {
        mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
        ++count;
        in.Take();
    }
    return count;
}

// Takes the longest prefix of the form [sign] digits [. digits] and converts it. Sentences write their
// numbers without an exponent: one that follows ("1e300") makes the field no number at all, where sscanf
// would give a value the sender never wrote.
template <bool Bounded> bool ScanDouble(const char*& p, int width, double& out)
{
    Input<Bounded> in(p, width);
    const bool negative = TakeSign(in);
    const char* number = in.Where();
    uint64_t mantissa = 0;
    const int whole = TakeDigits(in, mantissa);
    int decimals = 0;
    if (in.Peek() == '.')
    {
        in.Take();
        decimals = TakeDigits(in, mantissa);
    }
    if (whole + decimals == 0)
        return false;
    const char* end = in.Where();
    if (in.Peek() == 'e' || in.Peek() == 'E')
    {
        in.Take();
        TakeSign(in);
        if (IsDigit(in.Peek()))
            return false;
    }
    p = end;
    double value = 0.0;
    if (whole + decimals <= kExactDecimalDigits)
        value = ExactDecimal(mantissa, decimals);
    else
    {
        const auto result = std::from_chars(number, p, value, std::chars_format::fixed);
        if (result.ec != std::errc() || !std::isfinite(value))
            return false;
    }
    out = negative ? -value : value;
    return true;
}

[[noreturn]] void Mismatch(const char* format)
{
    throw std::logic_error(std::string("scan target does not match the format ") + format);
}
} // namespace

void FieldScanner::SkipSpace()
{
    while (IsSpace(*m_p))
        ++m_p;
}

bool FieldScanner::Int(int& out, int width)
{
    SkipSpace();
    return width > 0 ? ScanInt<true>(m_p, width, out) : ScanInt<false>(m_p, 0, out);
}

bool FieldScanner::Hex(unsigned& out, int width)
{
    SkipSpace();
    return ScanHex(m_p, width, out);
}

bool FieldScanner::Double(double& out, int width)
{
    SkipSpace();
    return width > 0 ? ScanDouble<true>(m_p, width, out) : ScanDouble<false>(m_p, 0, out);
}

bool FieldScanner::Char(char& out)
{
    if (*m_p == '\0')
        return false;
    out = *m_p++;
    return true;
}

bool FieldScanner::Literal(char c)
{
    if (*m_p != c)
        return false;
    ++m_p;
    return true;
}

int Scan(const char* text, const char* format, std::initializer_list<ScanTarget> targets)
{
    FieldScanner in(text);
    const ScanTarget* target = targets.begin();
    int converted = 0;
    for (const char* f = format; *f; ++f)
    {
        if (IsSpace(*f))
        {
            in.SkipSpace();
            continue;
        }
        if (*f != '%')
        {
            if (!in.Literal(*f))
                return converted;
            continue;
        }
        int width = 0;
        while (IsDigit(f[1]))
            width = width * 10 + (*++f - '0');
        bool isLong = false;
        if (f[1] == 'l')
        {
            isLong = true;
            ++f;
        }
        const char conversion = *++f;
        if (target == targets.end())
            Mismatch(format);
        const ScanTarget out = *target++;
        bool ok = false;
        switch (conversion)
        {
        case 'd':
            if (out.GetKind() != ScanTarget::Kind::Int)
                Mismatch(format);
            ok = in.Int(*static_cast<int*>(out.Get()), width);
            break;
        case 'X':
        case 'x':
            if (out.GetKind() != ScanTarget::Kind::Unsigned)
                Mismatch(format);
            ok = in.Hex(*static_cast<unsigned*>(out.Get()), width);
            break;
        case 'f':
            if (!isLong || out.GetKind() != ScanTarget::Kind::Double)
                Mismatch(format);
            ok = in.Double(*static_cast<double*>(out.Get()), width);
            break;
        case 'c':
            if (width > 1 || out.GetKind() != ScanTarget::Kind::Char)
                Mismatch(format);
            ok = in.Char(*static_cast<char*>(out.Get()));
            break;
        default:
            Mismatch(format);
        }
        if (!ok)
            return converted;
        ++converted;
    }
    return converted;
}
} // namespace Vek::nmea
