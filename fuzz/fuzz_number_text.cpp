// Fuzz target of the lenient number, date and time-of-day text readers.
#include "core/text/NumberConversions.h"
#include "core/text/NumberTexts.h"
#include "core/time/DateTimeStrings.h"
#include "fuzz/FuzzEntry.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Runs one text through the narrow and wide readers, mostly just to see that they return, and
// traps on two results that cannot be right.
VEK_FUZZ_ENTRY(number_text)(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Readers given this pointer stop at the first zero byte; those given the string see the whole
    // input.
    const char* c = text.c_str();
    const std::u16string wide(text.begin(), text.end());

    (void)StringToInt(text, -1);
    (void)StringToInt64(text, -1);
    (void)StringToDouble(text, -1.0);
    (void)WStringToInt(wide, -1);
    (void)WStringToDouble(wide, -1.0);
    // The fallback of -1 is also the lowest result allowed, so a minus sign must not count: the
    // text -12 may not give -12.
    if (ExtractInteger(text, -1) < -1 || ExtractIntegerW(wide, -1) < -1)
        __builtin_trap();
    (void)DateStringToTime(text);
    (void)TimeStringToSeconds(text);

    double number = 0.0;
    (void)ExtractNumber(CString(c), &number);
    if (IsNumberText(c) && !IsIntegerText(c) && CString(c).Find('.') < 0)
        __builtin_trap();
    CString rounded(c);
    int decimals = static_cast<int>(size % 8);
    RoundDecimalText(rounded, &decimals);
    CString trimmed(c);
    TrimTrailingZeros(trimmed, static_cast<int>(size % 4));
    (void)HexTextToInt(CString(c));
    return 0;
}
