// Fuzz target of the readers of time and date texts and of the time type's text constructor.
#include "core/time/TimeTextParsers.h"
#include "core/time/VEKTime.h"
#include "fuzz/FuzzEntry.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

VEK_FUZZ_ENTRY(time_texts)(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* c = text.c_str();
    SYSTEMTIME time = {};
    double zone = 0.0;
    (void)ParseIsoDateTime(CString(text), &time, &zone);
    int h, m, s, f;
    (void)ParseHmsText(c, &h, &m, &s, &f);
    (void)ParseDateYmd(c);
    (void)ParseDateDmy(c);
    (void)ParseDateMdy(c);
    (void)ParseTimeText(c);
    (void)TimeTextToSeconds(c);
    (void)ParseDottedDate(c);
    try
    {
        // Malformed texts raise the date library's exceptions, which pass to the caller.
        const CVEKTime parsed(text);
        (void)parsed.ToIsoExtendedString();
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
