#include "database/computations/ComputationStatus.h"

#include <cstring>
#include <iterator>

namespace
{
struct StatusBit
{
    uint32_t bit;
    const char* text;
};

constexpr StatusBit kLsaBits[] = {
    {0x1, "No degrees of freedom"}, {0x2, "No unknowns"},     {0x4, "No observations"},
    {0x8, "No solution"},           {0x10, nullptr},          {0x20, nullptr},
    {0x40, "No reference time"},    {0x80, "F-test failure"}, {0x100, "Large shift"},
};

constexpr StatusBit kKindBits[] = {
    {0x10000000, "[Predicted]"}, {0x20000000, "[Old]"}, {0x40000000, "[Invalid]"}, {0x80000000, "[Reset]"}};

constexpr StatusBit kShortKindBits[] = {
    {0x10000000, "Predicted"}, {0x20000000, "Old"}, {0x40000000, "Invalid"}, {0x80000000, "Reset"}};

constexpr StatusBit kProblemBits[] = {
    {0x100000, "Old data"},     {0x200000, "No rotation"}, {0x400000, "No MWLM"},
    {0x800000, "Outside MWLM"}, {0x1, "No check"},         {0x2, "No data"},
    {0x4, "Disabled"},          {0x8, "Standby"},          {0x10, "Stale"},
    {0x20, "Blocked"},          {0x40, "Unlinked"},        {0x80, "Unknown node"},
    {0x100, "Bad data"},        {0x80000, "Disconnected"}, {0x200, "Snooped"},
    {0x400, "W-test failure"},  {0x800, "F-test failure"}, {0x1000, "No range"},
    {0x2000, "No correction"},  {0x4000, "Wrong IODE"},    {0x8000, "No ephemeris"},
    {0x10000, "Bad ephemeris"}, {0x20000, "Unhealthy"},    {0x40000, "Below mask"},
};

void Append(CString& text, const CString& separator, const CString& part)
{
    if (!text.IsEmpty())
        text += separator;
    text += part;
}

// The text of the first kind bit that is set, or null.
const char* KindText(uint32_t status, const StatusBit (&kinds)[4])
{
    for (const StatusBit& kind : kinds)
        if (status & kind.bit)
            return kind.text;
    return nullptr;
}
} // namespace

CString GetLsaStatusText(uint32_t status, int node, float limit, const CString& separator)
{
    if (status == 0)
        return "OK";
    CString text;
    for (const StatusBit& b : kLsaBits)
    {
        if (!(status & b.bit))
            continue;
        CString part;
        if (b.bit == 0x10)
            part.Format("LSA singular at node %d", node);
        else if (b.bit == 0x20)
            part.Format("No convergence below %2.2G", static_cast<double>(limit));
        else
            part = b.text;
        Append(text, separator, part);
    }
    return text;
}

CString GetObsStatusText(uint32_t status, const CString& separator)
{
    if (status == 0)
        return "OK";
    CString text;
    if (const char* kind = KindText(status, kKindBits))
        text = kind;
    for (const StatusBit& b : kProblemBits)
        if (status & b.bit)
            Append(text, separator, b.text);
    return text;
}

CString GetObsStatusShortText(uint32_t status)
{
    if (status == 0)
        return "OK";
    const char* kind = KindText(status, kShortKindBits);
    return kind ? CString(kind) : CString();
}

CString GetDopName(uint32_t kind)
{
    static constexpr const char* kNames[] = {"GDOP", "PDOP", "HDOP", "VDOP", "TDOP", "user", "RTCM"};
    return kind < std::size(kNames) ? kNames[kind] : "N/A";
}

bool IsResultAcceptable(int quality, uint32_t status)
{
    return quality <= 0 || status == 0 || status == 0x1 || (status & 0x10000000) ||
           (quality > 1 && status == 0x200000);
}

void SetExclusiveOption(void* record, uint32_t options, float valueA, float valueB)
{
    if (!record)
        return;
    float value = 0;
    if (options & 0x10)
    {
        options &= ~0x20u;
        value = valueA;
    }
    else if (options & 0x20)
    {
        options &= ~0x10u;
        value = valueB;
    }
    auto* bytes = static_cast<uint8_t*>(record);
    std::memcpy(bytes, &options, sizeof options);
    std::memcpy(bytes + sizeof options, &value, sizeof value);
}
