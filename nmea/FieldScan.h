// Reads sentence fields as C sscanf does for the conversions sentences use, without the C locale.
#pragma once

#include <initializer_list>

namespace Vek::nmea
{
// Digits as sentences write them, whatever the locale.
inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The value of a hexadecimal digit of either case, -1 for any other character.
inline int HexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// One output of Scan: an int for %d, an unsigned for %X, a double for %lf, a char for %c.
class ScanTarget
{
public:
    enum class Kind
    {
        Int,
        Unsigned,
        Double,
        Char,
    };
    ScanTarget(int* target) : m_kind(Kind::Int), m_target(target) {}
    ScanTarget(unsigned* target) : m_kind(Kind::Unsigned), m_target(target) {}
    ScanTarget(double* target) : m_kind(Kind::Double), m_target(target) {}
    ScanTarget(char* target) : m_kind(Kind::Char), m_target(target) {}

    Kind GetKind() const { return m_kind; }
    void* Get() const { return m_target; }

private:
    Kind m_kind;
    void* m_target;
};

// The conversions of Scan one at a time over a zero-terminated text, for the field forms that sentences
// share, without reading a format: Int(a, 2) then Double(b) is Scan with "%2d%lf", and stores each item as
// soon as it is converted in the same way.
class FieldScanner
{
public:
    explicit FieldScanner(const char* text) : m_p(text) {}

    // %d, %X and %lf with a width (0 for none), after any white space.
    bool Int(int& out, int width = 0);
    bool Hex(unsigned& out, int width = 0);
    bool Double(double& out, int width = 0);
    // %c: the next character, white space included; false at the end of the text.
    bool Char(char& out);
    // A character of the format other than white space or a conversion: the text must go on with it.
    bool Literal(char c);
    // White space in the format: passes over any in the text.
    void SkipSpace();

private:
    const char* m_p;
};

// Scans the zero-terminated text with the format and returns the number of items converted, as sscanf
// does: %d, %X (or %x), %lf and %c with an optional width, white space and literal characters.
// Each item is stored as soon as it is converted. Unlike sscanf, the decimal point is always '.',
// numbers that overflow their type and the words inf and nan are not converted, and %lf reads no
// hexadecimal numbers. A conversion that does not match its target throws std::logic_error.
int Scan(const char* text, const char* format, std::initializer_list<ScanTarget> targets);
} // namespace Vek::nmea
