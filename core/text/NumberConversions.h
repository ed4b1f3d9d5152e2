// Lenient conversions between numbers and narrow or UTF-16 texts: unreadable text gives the caller's default.
#pragma once

#include <cstdint>
#include <ios>
#include <string>

// Fixed notation with the given decimals.
std::string FixedToString(double value, int decimals);
std::u16string FixedToWString(double value, int decimals);
// Notation by the float field (std::ios_base::scientific, std::ios_base::fixed, else the stream default)
// with the given precision.
std::string DoubleToString(double value, int precision, std::ios_base::fmtflags floatField);
std::u16string DoubleToWString(double value, int precision, std::ios_base::fmtflags floatField);
std::string IntToString(int64_t value);
std::u16string IntToWString(int64_t value);

// The longest number at the start after white space and a sign; the default when there is none or it
// does not fit the result type. Characters after the number are ignored.
int StringToInt(const std::string& text, int defaultValue);
int StringToLong(const std::string& text, int defaultValue);
int WStringToInt(const std::u16string& text, int defaultValue);
int WStringToLong(const std::u16string& text, int defaultValue);
int64_t StringToInt64(const std::string& text, int64_t defaultValue);
int64_t WStringToInt64(const std::u16string& text, int64_t defaultValue);
double StringToDouble(const std::string& text, double defaultValue);
double WStringToDouble(const std::u16string& text, double defaultValue);

// The last run of decimal digits in the text ("ab12cd34ef" gives 34, "-15" gives 15); the default
// without one or when it does not fit an int.
int ExtractInteger(const std::string& text, int defaultValue);
int ExtractIntegerW(const std::u16string& text, int defaultValue);

// vsscanf over the text; -1 for a null text or format.
int ScanString(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));
