#include "database/catalogue/EventRecordCatalogue.h"

#include "core/time/TimeConversions.h"
#include "database/blockfile/ByteReader.h"
#include "database/header/HdrList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace
{
using Vek::database::ByteReader;
using Vek::database::PutBytes;

// Header records whose int at offset 0 chooses the format of their event record.
constexpr int kFormatNumberIds[] = {65, 68, 219, 220, 221, 226, 238, 240, 243, 254, 257, 258, 260, 262, 265};

// The event record of a header record: current for a format number of 1 or more, else old.
struct EventOfHeader
{
    int headerId;
    int current;
    int old;
};
constexpr EventOfHeader kEventOfHeader[] = {
    {34, 85, 85},    {183, 85, 85},   {190, 85, 85},   {40, 87, 87},    {196, 87, 87},   {218, 87, 87},
    {73, 98, 98},    {125, 83, 83},   {126, 104, 104}, {128, 86, 86},   {129, 96, 96},   {131, 115, 115},
    {132, 116, 116}, {133, 117, 117}, {134, 102, 102}, {143, 146, 146}, {144, 145, 145}, {191, 145, 145},
    {147, 148, 148}, {149, 150, 150}, {151, 232, 232}, {155, 156, 156}, {157, 158, 158}, {170, 172, 172},
    {192, 172, 172}, {173, 175, 175}, {177, 178, 178}, {185, 186, 186}, {205, 165, 165}, {207, 211, 211},
    {215, 216, 216}, {219, 222, 85},  {220, 223, 145}, {221, 224, 172}, {226, 227, 87},  {234, 235, 235},
    {238, 239, 158}, {240, 239, 239}, {243, 239, 239}, {257, 239, 239}, {265, 239, 239}, {241, 242, 242},
    {249, 250, 250}, {251, 252, 252}, {254, 255, 178}, {258, 259, 165}, {260, 261, 86},  {262, 263, 263},
};

struct FormatLabel
{
    int headerId;
    const char* old;
    const char* current;
};
constexpr FormatLabel kFormatLabels[] = {
    {65, "E52nn", "E52nn"},
    {207, "Initial", "Current"},
    {219, "E14n0", "E1475"},
    {220, "E8500", "E8575"},
    {221, "E9101", "E9175"},
    {226, "E17n0", "E1775"},
    {238, "E9000", "E9001"},
    {240, "E9001", "E9001"},
    {243, "E9001", "E9001"},
    {242, "Old", "Current"},
    {244, "Initial", "Suffix"},
    {245, "Initial", "Suffix"},
    {254, "E8601", "E8602"},
    {257, "V9004 E9001", "V9005 E9001"},
    {265, "V9004 E9001", "V9005 E9001"},
    {258, "E62nn", "E6282"},
    {260, "E16n0", "E1682"},
    {262, "E9900", "E9900"},
    {264, "Initial", "Initial"},
};

// Total size = base + first multiplier x first count + second multiplier x second count, the counts
// read at their offsets (16-bit unsigned or 32-bit signed).
struct VariablePart
{
    int base;
    int offset1;
    int width1;
    int multiplier1;
    int offset2;
    int multiplier2;
};

struct EventSize
{
    int id;
    int fixed;
    VariablePart variable;
};
constexpr VariablePart kNone{0, -1, 0, 0, -1, 0};
constexpr EventSize kEventSizes[] = {
    {83, 64, kNone},
    {86, 64, kNone},
    {87, 64, kNone},
    {96, 64, kNone},
    {85, 24, kNone},
    {104, 24, kNone},
    {150, 24, kNone},
    {156, 24, kNone},
    {94, 40, kNone},
    {117, 40, kNone},
    {98, 104, kNone},
    {102, 72, kNone},
    {115, 256, kNone},
    {116, 120, kNone},
    {145, 40, {40, 20, 2, 32, -1, 0}},
    {172, 40, {40, 18, 2, 24, -1, 0}},
    {255, 40, {40, 32, 4, 1, -1, 0}},
    {146, 216, kNone},
    {250, 216, kNone},
    {148, 136, {136, 80, 4, 36, 76, 4}},
    {152, 48, kNone},
    {158, 32, {32, 24, 4, 1, -1, 0}},
    {175, 32, {32, 28, 4, 1, -1, 0}},
    {186, 32, {32, 28, 4, 1, -1, 0}},
    {165, 160, kNone},
    {178, 312, kNone},
    {211, 152, kNone},
    {227, 152, kNone},
    {242, 152, kNone},
    {216, 56, kNone},
    {222, 112, kNone},
    {232, 112, kNone},
    {223, 112, {32, 28, 4, 1, -1, 0}},
    {224, 112, {32, 28, 4, 1, -1, 0}},
    {235, 320, {40, 32, 4, 1, -1, 0}},
    {239, 88, {88, 80, 4, 1, -1, 0}},
    {252, 96, kNone},
    {259, 288, kNone},
    {261, 128, kNone},
    {263, 92, {32, 28, 4, 1, -1, 0}},
};

struct TimeStamp
{
    int id;
    int offset;
    int systemTimeOffset;
};
constexpr TimeStamp kTimeStamps[] = {
    {83, 8, -1},    {85, 8, -1},    {104, 8, -1},   {150, 8, -1},   {156, 8, -1},  {158, 8, -1},
    {175, 8, -1},   {186, 8, -1},   {232, 8, -1},   {239, 8, -1},   {255, 8, -1},  {148, 8, 24},
    {211, 8, 34},   {222, 8, 34},   {223, 8, 34},   {224, 8, 34},   {263, 8, 34},  {227, 8, 32},
    {259, 8, 32},   {261, 8, 32},   {235, 8, 42},   {94, 24, -1},   {117, 24, -1}, {145, 24, -1},
    {172, 24, -1},  {252, 24, -1},  {152, 32, -1},  {216, 32, -1},  {250, 40, -1}, {86, 48, -1},
    {87, 48, -1},   {96, 48, -1},   {242, 48, -1},  {102, 56, -1},  {98, 72, -1},  {116, 104, -1},
    {165, 128, -1}, {146, 200, -1}, {115, 240, -1}, {178, 296, -1},
};

struct SecondTime
{
    int id;
    int offset;
};
constexpr SecondTime kSecondTimes[] = {{98, 88}, {148, 120}, {165, 144}, {227, 136}, {259, 48}, {261, 112}};

template <class Row, size_t N> const Row* Find(const Row (&rows)[N], int id)
{
    const Row* row =
        std::find_if(std::begin(rows), std::end(rows), [id](const Row& r) { return r.id == id; });
    return row == std::end(rows) ? nullptr : row;
}

const EventOfHeader* EventRowOf(int headerId)
{
    for (const EventOfHeader& row : kEventOfHeader)
        if (row.headerId == headerId)
            return &row;
    return nullptr;
}

const FormatLabel* LabelRowOf(int headerId)
{
    for (const FormatLabel& row : kFormatLabels)
        if (row.headerId == headerId)
            return &row;
    return nullptr;
}

const char* LabelOf(int headerId, int n)
{
    if (headerId == 65 && n == 60)
        return "E8800";
    if (headerId == 245)
        return n < 0 ? "Initial" : "Suffix";
    if (headerId == 258 && n < 0)
        return "E620n";
    const FormatLabel* row = LabelRowOf(headerId);
    if (!row)
        return nullptr;
    return n < 1 ? row->old : row->current;
}
} // namespace

int GetEventRecordIdOfEntry(int headerRecordId, int n)
{
    if (headerRecordId == 65)
        return n == 60 ? 152 : 94;
    if (headerRecordId == 258 && n < 0)
        return 98;
    const EventOfHeader* row = EventRowOf(headerRecordId);
    if (!row)
        return 0;
    return n >= 1 ? row->current : row->old;
}

int GetEventRecordIdOfEntry(const sHdrEntry* entry)
{
    if (!entry)
        return 0;
    int n = 0;
    if (std::find(std::begin(kFormatNumberIds), std::end(kFormatNumberIds), entry->recordId) !=
            std::end(kFormatNumberIds) &&
        entry->data && entry->size >= 4)
        n = ByteReader(entry->data, static_cast<size_t>(entry->size)).i32(0);
    return GetEventRecordIdOfEntry(entry->recordId, n);
}

CString GetEventRecordFormatLabel(int headerRecordId, int n, int mode)
{
    const char* label = LabelOf(headerRecordId, n);
    CString text;
    if (!label)
        text.Format("%d", n);
    else if (mode == 1)
        text.Format("%d (%s)", n, label);
    else if (mode == -1)
        text.Format("%s (%d)", label, n);
    else
        text = label;
    return text;
}

void GetEventRecordSize(int eventRecordId, int& fixedSize, bool& hasVariablePart)
{
    const EventSize* row = Find(kEventSizes, eventRecordId);
    fixedSize = row ? row->fixed : 0;
    hasVariablePart = row && row->variable.offset1 >= 0;
}

int GetEventRecordTotalSize(int eventRecordId, const BYTE* record)
{
    const EventSize* row = Find(kEventSizes, eventRecordId);
    if (!row)
        return 0;
    const VariablePart& v = row->variable;
    if (!record || v.offset1 < 0)
        return row->fixed;
    const ByteReader fields(record, static_cast<size_t>(row->fixed));
    const auto at = static_cast<size_t>(v.offset1);
    const int64_t count1 = v.width1 == 2 ? fields.get<uint16_t>(at) : fields.i32(at);
    const int64_t count2 = v.offset2 >= 0 ? fields.i32(static_cast<size_t>(v.offset2)) : 0;
    const int64_t variable = v.multiplier1 * count1 + v.multiplier2 * count2;
    if (variable < 0 || v.base + variable > kMaxEventRecordSize)
        return 0;
    return static_cast<int>(v.base + variable);
}

CVEKTime GetEventRecordTime(int eventRecordId, const BYTE* record)
{
    const TimeStamp* row = Find(kTimeStamps, eventRecordId);
    if (!row || !record)
        return CVEKTime();
    const auto at = static_cast<size_t>(row->offset);
    const ByteReader fields(record, at + 16);
    if (eventRecordId == 242 && fields.i32(4) == 0)
        return CVEKTime(SystemTimeToMjdTime(fields.get<SYSTEMTIME>(at)));
    return CVEKTime(fields.get<MjdTime>(at));
}

void SetEventRecordTime(int eventRecordId, BYTE* record, const CVEKTime& time)
{
    const TimeStamp* row = Find(kTimeStamps, eventRecordId);
    if (!row || !record)
        return;
    PutBytes(record + row->offset, time.GetMjdTime());
    if (row->systemTimeOffset >= 0)
        PutBytes(record + row->systemTimeOffset, TimeToSystemTime(time));
}

bool ClearEventRecordSecondTime(int eventRecordId, BYTE* record)
{
    const SecondTime* row = Find(kSecondTimes, eventRecordId);
    if (!row)
        return false;
    if (record)
        std::memset(record + row->offset, 0, sizeof(MjdTime));
    return true;
}
