#include "database/catalogue/HeaderRecordCatalogue.h"

#include "database/blockfile/ByteReader.h"
#include "database/header/HdrList.h"
#include "database/lists/NodeDefList.h"
#include "database/lists/ObsDef.h"
#include "database/lists/SysDefList.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <initializer_list>

namespace
{
using Vek::database::ByteReader;

struct CatalogueRow
{
    int id;
    const char* code;
    const char* name;
};

// One row per record id, in id order.
constexpr CatalogueRow kRows[] = {
    {0, "undef", "Undefined"},
    {1, "iHxxxx", "Line Name"},
    {2, "iH0001", "Project Name"},
    {3, "iH0002", "Project Data"},
    {4, "iH0003", "Media Format"},
    {5, "iH0004", "Client"},
    {6, "iH0005", "Contractor"},
    {7, "iH0006", "Contractor"},
    {8, "iH0007", "Contractor"},
    {9, "iH00n8", "Line Data"},
    {10, "iH00n9", "Waypoint Data"},
    {11, "iH0100", "Magnetic Variation"},
    {12, "iH0101", "Magnetic Variation"},
    {13, "iH011n", "Datum Ellipsoid"},
    {14, "iHx12x", "Datum Shift"},
    {15, "iH0130", "Datum Shift"},
    {16, "iH0140", "Projection"},
    {17, "iH0150", "Transverse Mercator"},
    {18, "iH0160", "Mercator"},
    {19, "iH0170", "Lambert"},
    {20, "iH0180", "Oblique Mercator"},
    {21, "iH0181", "Tangent Plane"},
    {22, "iH0190", "Stereographic"},
    {23, "iH0199", "Projection"},
    {24, "iH0200", "Summary"},
    {25, "iH021x", "Object"},
    {26, "iH022x", "Streamer"},
    {27, "iH023x", "Gun Array"},
    {28, "iH024x", "Towed Buoy"},
    {29, "iH10xx", "Reference Point"},
    {30, "iH11n0", "Steered Point"},
    {31, "iH12n0", "Navigation"},
    {32, "iH12n1", "Quality"},
    {33, "iH13n0", "Vessel Time"},
    {34, "iH14xx", "Singlebeam"},
    {35, "iH15x0", "Sound Velocity"},
    {36, "iH15x1", "Sound Velocity"},
    {37, "iH16x0", "USBL System"},
    {38, "iH16x1", "USBL System"},
    {39, "iH16n2", "USBL System"},
    {40, "iH17xx", "PRH Sensor"},
    {41, "iH17x1", "PRH Sensor"},
    {42, "iH21n0", "Streamer Geometry"},
    {43, "iH21n1", "Streamer Geometry"},
    {44, "iH21n2", "Streamer Compass"},
    {45, "iH21n3", "Streamer Depth"},
    {46, "iH22n0", "Compass Location"},
    {47, "iH2300", "Compass Correction"},
    {48, "iH23n0", "Compass Correction"},
    {49, "iH2301", "Compass Correction"},
    {50, "iH23n1", "Compass Correction"},
    {51, "iH24n0", "Seismic Receiver"},
    {52, "iH24n1", "Auxiliary Channel"},
    {53, "iH25n0", "Streamer Depth"},
    {54, "iH31n0", "Gun Array Geometry"},
    {55, "iH31n1", "Gun Definition"},
    {56, "iH32n0", "Gun Array Depth"},
    {57, "iH32n1", "Gun Array Depth"},
    {58, "iH32n2", "Gun Array Depth"},
    {59, "iH33n0", "Gun Firing Sequence"},
    {60, "iH34n0", "Gun Array Pressure"},
    {61, "iH34n1", "Gun Array Pressure"},
    {62, "iH41n0", "Towed Buoy"},
    {63, "iH5066", "Fixed Node"},
    {64, "iH5166", "Variable Node"},
    {65, "iH52nn", "Observation"},
    {66, "iH5306", "Observation"},
    {67, "iH5307", "Composite Range"},
    {68, "iH54nn", "Observation"},
    {69, "iH5500", "Quality"},
    {70, "iH56n0", "Corrections"},
    {71, "iH600n", "GNSS System"},
    {72, "iH610n", "DGPS Station"},
    {73, "iH620n", "GNSS Position"},
    {74, "iH6300", "GNSS Strategy"},
    {75, "iH6301", "DGPS Strategy"},
    {76, "iH65nx", "GNSS Data"},
    {77, "iH66nn", "DGPS Source"},
    {78, "iH67n0", "GNSS Height"},
    {79, "iH7000", "User Defined"},
    {80, "iH7010", "User Defined"},
    {81, "iH7020", "User Defined"},
    {82, "iH7021", "User Defined"},
    {83, "iE1xxx", "Fix"},
    {84, "iE12n0", "Navigation"},
    {85, "iE14n0", "Singlebeam"},
    {86, "iE16n0", "USBL"},
    {87, "iE17n0", "PRH Sensor"},
    {88, "iE22n0", "Compass Data"},
    {89, "iE24n1", "Auxiliary Data"},
    {90, "iE25n0", "Streamer Data"},
    {91, "iE32n0", "Gun Array Depth"},
    {92, "iE33n0", "Gun Firing Sequence"},
    {93, "iE34n0", "Gun Array Pressure"},
    {94, "iE52nn", "Observation"},
    {95, "iE54nn", "Observation"},
    {96, "iE55nn", "Quality"},
    {97, "iE55nn", "Corrections"},
    {98, "iE620n", "GNSS Position"},
    {99, "iE621n", "GNSS Position"},
    {100, "iE6303", "GNSS Data"},
    {101, "iE640n", "GNSS Data"},
    {102, "iE65nn", "DGPS Source"},
    {103, "iE7010", "User Defined"},
    {104, "iT1001", "Cycle"},
    {105, "iT14n0", "Singlebeam"},
    {106, "iT16n0", "USBL"},
    {107, "iT17n0", "PRH Sensor"},
    {108, "iT52nn", "Observation"},
    {109, "iT54nn", "Observation"},
    {110, "iT55nn", "Quality"},
    {111, "iT56nn", "Corrections"},
    {112, "iT620n", "GNSS Position"},
    {113, "iT621n", "GNSS Position"},
    {114, "iT6303", "GNSS Data"},
    {115, "iT631x", "GNSS Ephemeris"},
    {116, "iT632x", "GNSS UTC Iono"},
    {117, "iT6330", "GNSS Meteo"},
    {118, "iT640n", "GNSS Data"},
    {119, "iT65nn", "DGPS Source"},
    {120, "iT67n0", "GNSS Height"},
    {121, "iT7010", "User Defined"},
    {122, "iC0001", "Comment"},
    {123, "iC0002", "None"},
    {124, "iC0003", "None"},
    {125, "iV1xxx", "Fix"},
    {126, "iV1001", "Cycle"},
    {127, "iV12n0", "Navigation"},
    {128, "iV16n0", "USBL"},
    {129, "iV55nn", "Quality"},
    {130, "iV621n", "GNSS Position"},
    {131, "iV631x", "GNSS Ephemeris"},
    {132, "iV632x", "GNSS UTC Iono"},
    {133, "iV6330", "GNSS Meteo"},
    {134, "iV65nn", "DGPS Source"},
    {135, "iV0001", "Survey Comment"},
    {136, "iV0002", "Line Comment"},
    {137, "iV0003", "Event Comment"},
    {138, "iH8000", "Closure"},
    {139, "iH0020", "UTC to GPS"},
    {140, "iH8100", "Corrections"},
    {141, "iH81n0", "Corrections"},
    {142, "iV5066", "Fixed Node"},
    {143, "iV8600", "P5/94"},
    {144, "iH85x0", "Multibeam"},
    {145, "iE8500", "Multibeam"},
    {146, "iE8600", "P5/94"},
    {147, "iV8700", "Gun Controller"},
    {148, "iE8700", "Gun Controller"},
    {149, "iV1002", "Heartbeat"},
    {150, "iT1002", "Heartbeat"},
    {151, "iV1003", "Version"},
    {152, "iE8800", "Manual Layback"},
    {153, "iH0021", "Survey Unit"},
    {154, "iH17x2", "PRH Sensor"},
    {155, "iV8900", "Side Scan Sonar"},
    {156, "iE8900", "Side Scan Sonar"},
    {157, "iV9000", "Raw Data"},
    {158, "iE9000", "Raw Data"},
    {159, "iV1004", "Last ID"},
    {160, "iV1466", "Chart Datum"},
    {161, "iV1005", "Last ID"},
    {162, "iV10x1", "Squat Model"},
    {163, "iV10x2", "Squat Model"},
    {164, "iH6266", "GNSS Position"},
    {165, "iE62nn", "GNSS Position"},
    {166, "iH021n", "Object"},
    {167, "iH022n", "Streamer"},
    {168, "iH023n", "Gun Array"},
    {169, "iH024n", "Towed Buoy"},
    {170, "iH91x1", "Multitransducer"},
    {171, "iH9102", "Multitransducer"},
    {172, "iE9101", "Multitransducer"},
    {173, "iH9201", "Side Scan Sonar"},
    {174, "iH920n", "Side Scan Sonar"},
    {175, "iE9201", "Side Scan Sonar"},
    {176, "iH0000", "Line Name"},
    {177, "iV8601", "Eventing OLD"},
    {178, "iE8601", "Eventing OLD"},
    {179, "iV1470", "Chart Datum"},
    {180, "iH5070", "Fixed Node"},
    {181, "iH6270", "GNSS Position"},
    {182, "iH10x0", "Reference Point"},
    {183, "iH14nn", "Singlebeam"},
    {184, "iV1471", "Chart Datum"},
    {185, "iV9300", "Target"},
    {186, "iE9300", "Target"},
    {187, "iV9400", "SVP"},
    {188, "iV0120", "Datum Shift"},
    {189, "iH8200", "Output"},
    {190, "iH14nx", "Singlebeam"},
    {191, "iH8500", "Multibeam"},
    {192, "iH9101", "Multitransducer"},
    {193, "iH1500", "Sound Velocity"},
    {194, "iH1501", "Sound Velocity"},
    {195, "iH16n1", "USBL System"},
    {196, "iH17x0", "PRH Sensor"},
    {197, "iH10n0", "Reference Point"},
    {198, "iV1472", "Chart Datum"},
    {199, "iH6272", "GNSS Position"},
    {200, "iH65nn", "DGPS Source"},
    {201, "iH51n0", "Variable Node"},
    {202, "iH16n0", "USBL System"},
    {203, "iV1474", "Chart Datum"},
    {204, "iH5000", "Fixed Node"},
    {205, "iH62nn", "GNSS Position"},
    {206, "iH0120", "Datum Shift"},
    {207, "iH9500", "Dredging"},
    {208, "iH9510", "Dredging"},
    {209, "iH9511", "Dredging"},
    {210, "iH951n", "Dredging"},
    {211, "iE9500", "Dredging"},
    {212, "iH9600", "Trigger"},
    {213, "iV10n1", "Squat Model"},
    {214, "iV10n2", "Squat Model"},
    {215, "iV1000", "Fix"},
    {216, "iE1000", "Fix"},
    {217, "iH9501", "Dredging"},
    {218, "iH17n0", "PRH Sensor"},
    {219, "iH1475", "Singlebeam"},
    {220, "iH8575", "Multibeam"},
    {221, "iH9175", "Multitransducer"},
    {222, "iE1475", "Singlebeam"},
    {223, "iE8575", "Multibeam"},
    {224, "iE9175", "Multitransducer"},
    {225, "iH9512", "Dredging"},
    {226, "iH1775", "PRH Sensor"},
    {227, "iE1775", "PRH Sensor"},
    {228, "iV0140", "Chart Datum"},
    {229, "iH025n", "Pipe Bundle"},
    {230, "iH4200", "Node Link"},
    {231, "iH9700", "Control"},
    {232, "iT1003", "Event"},
    {233, "iH0010", "Meta Data"},
    {234, "iH9800", "Raw Data"},
    {235, "iE9800", "Raw Data"},
    {236, "iH0141", "Local Grid"},
    {237, "iH0191", "Rectangular"},
    {238, "iV9001", "Raw Data"},
    {239, "iE9001", "Raw Data"},
    {240, "iV9002", "Water Column"},
    {241, "iV1006", "PPS"},
    {242, "iE1006", "PPS"},
    {243, "iV9003", "Snippets"},
    {244, "iH5900", "Simplified ATT"},
    {245, "iH59nn", "Full Harmonics ATT"},
    {246, "iH0121", "Datum Epoch"},
    {247, "iV0121", "Datum Epoch"},
    {248, "iH8400", "Multibeam"},
    {249, "iV1007", "PPS Timetag"},
    {250, "iE1007", "PPS Timetag"},
    {251, "iV1008", "PPS Pulse"},
    {252, "iE1008", "PPS Pulse"},
    {253, "iH9103", "Bending Model"},
    {254, "iV8602", "Eventing"},
    {255, "iE8602", "Eventing"},
    {256, "iV0300", "Driver Setting"},
    {257, "iV9004", "Sub Bottom Profiling"},
    {258, "iH6282", "GNSS Position"},
    {259, "iE6282", "GNSS Position"},
    {260, "iV1682", "USBL"},
    {261, "iE1682", "USBL"},
    {262, "iH9900", "ADCP"},
    {263, "iE9900", "ADCP"},
    {264, "iH9520", "Dumping"},
    {265, "iV9005", "Sub Bottom Profiling"},
    {266, "iV9005n", "Sub Bottom Profiling"},
    {267, "iH021m", "Object"},
    {268, "iH021s", "Shape"},
    {269, "iH0400", "BLOB"},
    {270, "iH0401", "BLOB"},
    {271, "iV1009", "Last ID"},
    {272, "iH0110", "WKT1"},
};
static_assert(std::size(kRows) == kLastHeaderRecordId + 1);

constexpr bool RowsInIdOrder()
{
    for (size_t i = 0; i < std::size(kRows); ++i)
        if (kRows[i].id != static_cast<int>(i))
            return false;
    return true;
}
static_assert(RowsInIdOrder());

const CatalogueRow* RowOf(int recordId)
{
    return recordId >= 0 && recordId <= kLastHeaderRecordId ? &kRows[recordId] : nullptr;
}

// A table indexed by record id, built from lists of ids that share a value.
template <class T> struct IdGroup
{
    T value;
    std::initializer_list<int> ids;
};

template <class T>
std::array<T, kLastHeaderRecordId + 1> ById(std::initializer_list<IdGroup<T>> groups, T none)
{
    std::array<T, kLastHeaderRecordId + 1> table;
    table.fill(none);
    for (const IdGroup<T>& group : groups)
        for (int id : group.ids)
            table[static_cast<size_t>(id)] = group.value;
    return table;
}

// Offsets of the three keys; -1 where the id has no such key. The second key of record 204 is the value at
// 32 plus 1.
struct KeyOffsets
{
    int first;
    int second;
    int third;
};

const std::array<KeyOffsets, kLastHeaderRecordId + 1>& KeyTable()
{
    static const auto table = ById<KeyOffsets>(
        {
            {{0, -1, -1}, {12,  13,  30,  31,  32,  33,  66,  67,  69,  72,  126, 138, 143, 147, 155, 157,
                           173, 177, 185, 187, 189, 193, 194, 197, 207, 213, 214, 229, 256, 268, 269}},
            {{0, 4, -1},
             {39, 54, 55, 56, 57, 58, 59, 60, 61, 127, 129, 188, 195, 202, 206, 230, 246, 247, 248, 270}},
            {{0, 4, 8}, {73, 128, 205}},
            {{0, 8, -1}, {134}},
            {{0, 16, -1}, {71}},
            {{0, 32, -1}, {204}},
            {{4, -1, -1}, {68,  77,  131, 171, 201, 208, 209, 210, 212, 220, 221, 225,
                           231, 238, 240, 243, 249, 251, 253, 254, 257, 262, 264, 265}},
            {{4, 8, -1}, {70, 174, 219, 226, 234, 241, 266}},
            {{4, 44, -1}, {65}},
            {{4, 20, -1}, {200}},
            {{4, 8, 12}, {260}},
            {{8, -1, -1}, {217, 228}},
            {{8, 12, -1}, {78}},
            {{8, 12, 16}, {258}},
            {{16, 8, -1}, {244, 245}},
            {{40, -1, -1}, {166, 167, 168, 169, 267}},
        },
        KeyOffsets{-1, -1, -1});
    return table;
}

// Where an entry's label comes from: a text at an offset of the data, or a fixed text.
struct LabelSource
{
    int offset;
    const char* text;
};

const std::array<LabelSource, kLastHeaderRecordId + 1>& LabelTable()
{
    static const auto table = ById<LabelSource>(
        {
            {{8, nullptr}, {39, 58, 65, 72, 200, 201}},
            {{12, nullptr}, {56, 66, 128}},
            {{4, nullptr}, {69, 204}},
            {{39, nullptr}, {71}},
            {{28, nullptr}, {73}},
            {{27, nullptr}, {77}},
            {{100, nullptr}, {193}},
            {{616, nullptr}, {205}},
            {{32, nullptr}, {219}},
            {{16, nullptr}, {220, 260}},
            {{20, nullptr}, {221, 244, 245}},
            {{72, nullptr}, {226}},
            {{632, nullptr}, {258}},
            {{-1, "--- Cycle Record"}, {126}},
            {{-1, "--- Heartbeat"}, {149}},
            {{-1, "--- Version Info"}, {151}},
            {{-1, "--- Last Used ID's"}, {159}},
            {{-1, "--- Last Used ID's (extension)"}, {161}},
            {{-1, "--- Fix Info"}, {215}},
            {{-1, "--- PPS"}, {241}},
            {{-1, "--- Last Used ID's (extension 2)"}, {271}},
            {{-1, "-"}, {195, 202}},
        },
        LabelSource{-1, nullptr});
    return table;
}

int32_t FieldAt(const BYTE* data, int recordId, int offset)
{
    return ByteReader(data, static_cast<size_t>(FixedRecordSize(recordId))).i32(static_cast<size_t>(offset));
}

CString TextAt(const BYTE* data, int recordId, int offset)
{
    const auto size = static_cast<size_t>(FixedRecordSize(recordId));
    if (static_cast<size_t>(offset) >= size)
        return CString();
    const auto* text = reinterpret_cast<const char*>(data) + offset;
    const size_t length = strnlen(text, size - static_cast<size_t>(offset));
    return CString(std::string(text, length).c_str());
}

HeaderRecordGroups Group(const CHdrList& header, bool geodeticOnly)
{
    HeaderRecordGroups groups;
    for (POSITION at = header.GetHeadPosition(); at;)
    {
        auto* entry = static_cast<sHdrEntry*>(const_cast<CHdrList&>(header).GetNext(at));
        if (!geodeticOnly || IsGeodeticHeaderRecord(entry->recordId))
            groups[entry->recordId].push_back(entry->data);
    }
    return groups;
}

bool InList(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

bool IsObservationRecordType(int type)
{
    return InRange(type, 1, 12) || InList(type, {49, 51, 52, 56, 59, 61, 70, 77, 60, 97}) ||
           InRange(type, 81, 88) || InRange(type, 91, 95) || InRange(type, 99, 109);
}

// Record ids whose int at offset 0 or 4 holds the system id of the observations of that type.
struct SystemRecord
{
    int type;
    int recordId;
    int offset;
};
constexpr SystemRecord kSystemRecords[] = {
    {53, 143, 0},  {55, 147, 0},  {62, 155, 0},  {76, 207, 0},  {78, 185, 0}, {79, 185, 0},
    {54, 220, 4},  {63, 238, 4},  {73, 221, 4},  {75, 254, 4},  {96, 240, 4}, {98, 243, 4},
    {110, 249, 4}, {111, 251, 4}, {112, 257, 4}, {113, 262, 4},
};

// A full-size entry of one of the ids that matches, in list order.
sHdrEntry* FirstEntry(const CHdrList& header, std::initializer_list<int> ids,
                      const std::function<bool(const sHdrEntry&)>& match)
{
    for (POSITION at = header.GetHeadPosition(); at;)
    {
        auto* entry = static_cast<sHdrEntry*>(const_cast<CHdrList&>(header).GetNext(at));
        if (InList(entry->recordId, ids) && entry->size >= FixedRecordSize(entry->recordId) && match(*entry))
            return entry;
    }
    return nullptr;
}
} // namespace

CString GetHeaderRecordName(int recordId, bool code)
{
    const CatalogueRow* row = RowOf(recordId);
    if (row)
        return code ? row->code : row->name;
    CString text;
    if (!code)
        text.Format("Unsupported (%d)", recordId);
    return text;
}

CString GetHeaderEntryLabel(int recordId, const BYTE* data)
{
    const CatalogueRow* row = RowOf(recordId);
    if (!row)
        return CString();
    if (data && (recordId == 249 || recordId == 251))
    {
        CString text;
        text.Format(recordId == 249 ? "PPS timetag %d" : "PPS pulse %d", FieldAt(data, recordId, 4));
        return text;
    }
    const LabelSource& label = LabelTable()[static_cast<size_t>(recordId)];
    if (label.text)
        return label.text;
    if (label.offset >= 0 && data)
        return TextAt(data, recordId, label.offset);
    return row->code;
}

void GetHeaderRecordKeys(int recordId, const BYTE* data, int* key1, int* key2, int* key3)
{
    const KeyOffsets none{-1, -1, -1};
    const KeyOffsets& offsets = data && RowOf(recordId) ? KeyTable()[static_cast<size_t>(recordId)] : none;
    auto read = [&](int* key, int offset, int plus)
    {
        if (key)
            *key = offset < 0 ? -1 : FieldAt(data, recordId, offset) + plus;
    };
    read(key1, offsets.first, 0);
    read(key2, offsets.second, recordId == 204 ? 1 : 0);
    read(key3, offsets.third, 0);
}

bool IsGeodeticHeaderRecord(int recordId)
{
    return InRange(recordId, 11, 13) || InRange(recordId, 15, 23) ||
           InList(recordId, {139, 153, 188, 206, 228, 236, 237, 246, 247, 272});
}

HeaderRecordGroups GroupHeaderRecordsById(const CHdrList& header)
{
    return Group(header, false);
}

HeaderRecordGroups GroupGeodeticHeaderRecords(const CHdrList& header)
{
    return Group(header, true);
}

sHdrEntry* FindDefiningHeaderRecord(const sObsDef* observation, const CHdrList& header,
                                    const CNodeDefList& nodes, const CSysDefList& systems)
{
    if (!observation || observation->type == 0 || observation->linkNumber < 0)
        return nullptr;
    const sObsDef& o = *observation;
    const int type = o.type;
    auto at = [](const sHdrEntry& e, int offset) { return FieldAt(e.data, e.recordId, offset); };
    auto ofSystem = [&](const sHdrEntry& e) { return systems.GetHeaderSystemId(&e) == o.systemId; };
    const sNodeDef* from = o.fromNode > 0 ? nodes.FindNode(o.fromNode) : nullptr;
    const sNodeDef* to = o.toNode > 0 ? nodes.FindNode(o.toNode) : nullptr;

    if (IsObservationRecordType(type))
        return FirstEntry(header, {65}, [&](const sHdrEntry& e) { return at(e, 4) == o.linkNumber; });
    if (InRange(type, 20, 23))
        return to ? FirstEntry(header, {129},
                               [&](const sHdrEntry& e)
                               { return at(e, 0) == o.linkNumber && at(e, 4) == to->satelliteNumber; })
                  : nullptr;
    if (InList(type, {30, 31, 32, 68, 69}))
        return from ? FirstEntry(header, {258, 205},
                                 [&](const sHdrEntry& e)
                                 { return ofSystem(e) && at(e, e.recordId == 258 ? 12 : 4) == from->number; })
                    : nullptr;
    if (type == 33)
        return from && to
                   ? FirstEntry(header, {134},
                                [&](const sHdrEntry& e)
                                { return at(e, 0) == from->number && at(e, 8) == to->satelliteNumber; })
                   : nullptr;
    if (InRange(type, 43, 45))
        return to ? FirstEntry(header, {260, 128},
                               [&](const sHdrEntry& e)
                               { return ofSystem(e) && at(e, e.recordId == 260 ? 12 : 8) == to->number; })
                  : nullptr;
    if (InRange(type, 46, 48))
        return FirstEntry(header, {226}, ofSystem);
    if (type == 50)
        return FirstEntry(header, {219}, ofSystem);
    if (type == 90)
        return FirstEntry(header, {234}, ofSystem);
    if (type == 74)
        return o.linkNumber == 173
                   ? FirstEntry(header, {173}, [&](const sHdrEntry& e) { return at(e, 0) == o.systemId; })
                   : nullptr;
    for (const SystemRecord& r : kSystemRecords)
        if (r.type == type)
            return FirstEntry(header, {r.recordId},
                              [&](const sHdrEntry& e) { return at(e, r.offset) == o.systemId; });
    return nullptr;
}
