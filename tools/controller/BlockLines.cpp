#include "tools/controller/BlockLines.h"

#include "tools/controller/ObservationTable.h"
#include "tools/replay/ValueText.h"

#include "driverfw/base/TimeTagRecord.h"
#include "driverfw/channels/CDrvInputAdcp.h"
#include "driverfw/channels/CDrvInputEsRawSamples.h"
#include "driverfw/channels/CDrvInputMultibeamX.h"
#include "driverfw/channels/CDrvInputNavObs.h"
#include "driverfw/channels/CDrvInputPosObs.h"
#include "driverfw/channels/CDrvInputSidescan.h"
#include "driverfw/channels/CDrvInputSinglebeam.h"
#include "driverfw/channels/CDrvInputTargetObs.h"
#include "driverfw/channels/CDrvInputTimetag.h"
#include "driverfw/channels/CDrvInputUsblTarget.h"
#include "driverfw/channels/CDrvInputVruObs.h"
#include "obs/records/AdcpRecords.h"
#include "obs/records/EsRawSampleRecords.h"
#include "obs/records/MultibeamRecords.h"
#include "obs/records/NavObsRecord.h"
#include "obs/records/PosObsRecord.h"
#include "obs/records/RawDataRecords.h"
#include "obs/records/SbeObsRecord.h"
#include "obs/records/SidescanRecords.h"
#include "obs/records/UsblObsRecord.h"
#include "obs/records/VruObsRecord.h"
#include "obs/ringbuffers/CNavRingBuffer.h"
#include "obs/ringbuffers/CVRURingBuffer.h"

#include "core/encoding/codepage_conversion.h"
#include "core/survey/SurveyUnits.h"
#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"
#include "database/DefinitionTypeCatalogue.h"

#include <cstdio>
#include <cstring>
#include <optional>

namespace Vek::tools
{
namespace
{
// Each record of the block read as Record, when its records are large enough to hold one.
template <class Record, class Show> std::string EachRecord(const OutputBlock& block, const Show& show)
{
    std::string text;
    const uint32_t stride = RecordBytesRead(block);
    if (stride < sizeof(Record))
        return text;
    for (size_t at = 0; at + stride <= block.records.size(); at += stride)
    {
        Record record;
        std::memcpy(&record, block.records.data() + at, sizeof record);
        text += "  " + show(record);
    }
    return text;
}

template <class... Values> std::string Text(const char* format, Values... values)
{
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

} // namespace

std::string UnitText(int32_t type)
{
    const int unit = GetDefaultObsUnitType(type);
    std::string abbreviation =
        unit < 0 ? std::string() : Vek::cp1252_to_utf8(GetUnitDisplayAbbr(unit, false).str());
    // Angles in "deg", as the table's columns have them.
    if (const size_t sign = abbreviation.find("\u00B0"); sign != std::string::npos)
        abbreviation.replace(sign, 2, "deg");
    return abbreviation;
}

namespace
{
// "VESSELHEADING=271.5 deg": the description's tags (the type's name without them) and the unit of the
// type's values.
std::string NavigationValue(const ObservationDescription& o, double value)
{
    // The catalogues' texts are in the ANSI code page of the stored records; what the controller prints is
    // UTF-8 ("m/s²", "µrad").
    // A tagged value goes under the slot's name: the two tags joined, as the channels match them and
    // vek_replay names the slot.
    std::string name = o.tag1.empty() && o.tag2.empty()
                           ? Vek::cp1252_to_utf8(GetObsTypeName(o.type, 0, 0).str())
                           : o.tag1 + o.tag2;
    const std::string unit = UnitText(o.type);
    return name + "=" + ShortestText(value) + (unit.empty() ? "" : " " + unit);
}

// The values under the description's tags in its order; a value of an id it does not name by its id after
// them.
std::string NavigationValues(const OutputBlock& block,
                             const std::vector<ObservationDescription>& observations)
{
    std::vector<sNavObsRecord> records;
    for (size_t at = 0; RecordBytesRead(block) >= sizeof(sNavObsRecord) &&
                        at + RecordBytesRead(block) <= block.records.size();
         at += RecordBytesRead(block))
        std::memcpy(&records.emplace_back(), block.records.data() + at, sizeof(sNavObsRecord));
    std::string text;
    std::vector<bool> named(records.size(), false);
    for (const ObservationDescription& o : observations)
        for (size_t i = 0; i < records.size(); ++i)
            if (!named[i] && records[i].id == o.id)
            {
                text += "  " + NavigationValue(o, records[i].value);
                named[i] = true;
            }
    for (size_t i = 0; i < records.size(); ++i)
        if (!named[i])
            text += "  " + std::to_string(records[i].id) + "=" + ShortestText(records[i].value);
    return text;
}
// A raw-data ring: the datagrams it holds and the newest of them (the record size is only the room each
// slot has).
std::string RawDataValues(const OutputBlock& block)
{
    const uint32_t stride = RecordBytesRead(block);
    if (stride < sizeof(sRawDataHeader))
        return {};
    std::optional<sRawDataHeader> newest;
    int held = 0;
    for (size_t at = 0; at + stride <= block.records.size(); at += stride)
    {
        sRawDataHeader record;
        std::memcpy(&record, block.records.data() + at, sizeof record);
        if (record.time.wYear == 0)
            continue;
        ++held;
        if (!newest ||
            CVEKTime(SystemTimeToMjdTime(record.time)) >= CVEKTime(SystemTimeToMjdTime(newest->time)))
            newest = record;
    }
    if (!newest)
        return {};
    return Text("  %d: %d datagrams held, the newest of %d bytes (type %d, ping %d) at %s", newest->id, held,
                newest->dataSize, newest->packetType, newest->pingNumber, TimeField(newest->time).c_str());
}
} // namespace

const char* BlockTypeName(int32_t type)
{
    switch (type)
    {
    case kTimeTagBlockType:
        return "datagram time";
    case CDrvInputPosObs::BT_POS_OBS:
        return "position";
    case CDrvInputNavObs::BT_NAV_OBS:
        return "navigation";
    case CNavRingBuffer::kRingBlockType:
        return "navigation ring";
    case CDrvInputVruObs::BT_VRU_OBS:
        return "motion";
    case CVRURingBuffer::kRingBlockType:
        return "motion ring";
    case CDrvInputUsblTarget::BT_USBL_OBS:
        return "usbl";
    case CDrvInputSinglebeam::BT_SINGLEBEAM:
        return "singlebeam";
    case CDrvInputMultibeamX::BT_MULTIBEAM_PING:
        return "multibeam";
    case CDrvInputAdcp::BT_ADCP_ENSEMBLE:
        return "adcp";
    case CDrvInputTimetag::BT_TIMETAG:
        return "time tag";
    case 73:
        return "raw data";
    case 110:
        return "water column";
    case CDrvInputSidescan::BT_SIDESCAN:
        return "side-scan";
    case CDrvInputEsRawSamples::BT_ES_RAW_SAMPLES:
        return "raw samples";
    case CDrvInputTargetObs::BT_TARGETS:
        return "targets";
    default:
        return "block";
    }
}

std::string BlockLine(const OutputBlock& block, const std::vector<ObservationDescription>& observations)
{
    std::string values;
    switch (block.type)
    {
    case CDrvInputPosObs::BT_POS_OBS:
        values = EachRecord<sPosObsRecord>(
            block,
            [](const sPosObsRecord& r)
            {
                // A grid position's coordinates are metres, a geographic one's
                // degrees.
                const char* unit = r.coordinateKind == 1 ? " m" : " deg";
                // A record without a height id holds no height.
                return std::to_string(r.latitudeId) + ": " + ShortestText(r.latitude) + unit + ", " +
                       ShortestText(r.longitude) + unit + ", " +
                       (r.heightId == -1 ? std::string("no height") : ShortestText(r.height) + " m");
            });
        break;
    case CDrvInputNavObs::BT_NAV_OBS:
        values = NavigationValues(block, observations);
        break;
    case CDrvInputVruObs::BT_VRU_OBS:
        values = EachRecord<sVruObsRecord>(block,
                                           [](const sVruObsRecord& r)
                                           {
                                               return std::to_string(r.pitchId != 0 ? r.pitchId : r.rollId) +
                                                      ": roll=" + ShortestText(r.roll) +
                                                      " deg pitch=" + ShortestText(r.pitch) +
                                                      " deg heave=" + ShortestText(r.heave) + " m";
                                           });
        break;
    case CDrvInputUsblTarget::BT_USBL_OBS:
        values = EachRecord<sUsblObsRecord>(block,
                                            [](const sUsblObsRecord& r)
                                            {
                                                return std::to_string(r.xId) + ": dX=" + ShortestText(r.x) +
                                                       " m dY=" + ShortestText(r.y) +
                                                       " m dZ=" + ShortestText(r.z) + " m";
                                            });
        break;
    case CDrvInputSinglebeam::BT_SINGLEBEAM:
        values = EachRecord<sSbeObsRecord>(block,
                                           [](const sSbeObsRecord& r)
                                           {
                                               return std::to_string(r.id) +
                                                      ": depth=" + ShortestText(r.depth) +
                                                      " m sv=" + ShortestText(r.soundVelocity) + " m/s";
                                           });
        break;
    case CDrvInputMultibeamX::BT_MULTIBEAM_PING:
        values = EachRecord<sMbePingHeader>(block,
                                            [](const sMbePingHeader& r) {
                                                return Text("%d: ping %d at %s, %u beams", r.id, r.pingNumber,
                                                            TimeField(r.time).c_str(), r.beamCount);
                                            });
        break;
    case CDrvInputAdcp::BT_ADCP_ENSEMBLE:
        values = EachRecord<sAdcpEnsembleHeader>(block,
                                                 [](const sAdcpEnsembleHeader& r) {
                                                     return Text("%d: ensemble %d, %d cells of %.2f m", r.id,
                                                                 r.ensembleNumber, r.cellCount, r.cellSize);
                                                 });
        break;
    case 73:
    case 110:
        values = RawDataValues(block);
        break;
    case CDrvInputSidescan::BT_SIDESCAN:
        values = EachRecord<sSssBlockHeader>(
            block, [](const sSssBlockHeader& r)
            { return Text("%d: %d lines at %s", r.obsId, r.lineCount, TimeField(r.time).c_str()); });
        break;
    case CDrvInputEsRawSamples::BT_ES_RAW_SAMPLES:
        values = EachRecord<sEsRawSampleHeader>(
            block, [](const sEsRawSampleHeader& r)
            { return Text("%d: %d samples at %s", r.id, r.sampleCount, TimeField(r.time).c_str()); });
        break;
    default:
        values = Text("  %u records", block.record_count);
        break;
    }
    return Text("  %s (block %d, type %d):", BlockTypeName(block.type), block.number, block.type) + values +
           "\n";
}

bool BlockLines::Moved(const std::vector<OutputBlock>& blocks) const
{
    for (const OutputBlock& block : blocks)
    {
        const auto seen = m_seen.find(block.number);
        if (seen == m_seen.end() ? block.record_count > 0 : seen->second != block.time)
            return true;
    }
    return false;
}

std::string BlockLines::Changed(const std::vector<OutputBlock>& blocks)
{
    std::string text;
    for (const OutputBlock& block : blocks)
    {
        const auto seen = m_seen.find(block.number);
        const bool moved = seen == m_seen.end() ? block.record_count > 0 : seen->second != block.time;
        m_seen[block.number] = block.time;
        if (!moved)
            continue;
        switch (block.type)
        {
        case kTimeTagBlockType:
        case CDrvInputTimetag::BT_TIMETAG:
        case CNavRingBuffer::kRingBlockType:
        case CVRURingBuffer::kRingBlockType:
            continue;
        case CDrvInputPosObs::BT_POS_OBS:
        case CDrvInputVruObs::BT_VRU_OBS:
            // The row shows a block of one record whole.
            if (block.record_count <= 1)
                continue;
            break;
        case CDrvInputNavObs::BT_NAV_OBS:
        {
            sNavObsRecord only{};
            if (block.record_count == 1 && FirstRecord(std::vector<OutputBlock>{block}, block.type, only) &&
                m_headingIds.contains(only.id))
                continue;
            break;
        }
        default:
            break;
        }
        text += BlockLine(block, m_observations);
    }
    return text;
}
} // namespace Vek::tools
