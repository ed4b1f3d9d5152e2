#include "driverfw/channels/CDrvInputPosObs.h"

#include "database/lists/ObsDefList.h"
#include "database/lists/SysDefList.h"
#include "database/lists/TypePredicates.h"
#include "driverfw/channels/ChannelSupport.h"
#include "driverfw/channels/SlotMap.h"

#include <algorithm>
#include <cstring>

CDrvInputPosObs::~CDrvInputPosObs()
{
    CleanupPosObsMap();
}

void CDrvInputPosObs::CleanupPosObsMap()
{
    Vek::driverfw::DeleteEntries(m_posObsMap);
}

bool CDrvInputPosObs::OnCmdInit(const CObsDefList& definitions, CIpcBufferClient& buffer,
                                const CSysDefList* systems)
{
    for (POSITION position = definitions.GetHeadPosition(); position;)
    {
        const auto* definition = static_cast<const sObsDef*>(definitions.GetNext(position));
        if (!IsPositionObs(definition))
            continue;
        CString slot = Vek::driverfw::SlotId(*definition);
        if (systems)
        {
            // A system whose slot flag is 0 puts all its position definitions into one slot.
            const sSysDef* system = systems->FindSystem(definition->systemId);
            if (system && system->parameter48 == 0)
                slot = CString();
        }
        CPosObs* entry = FindPosObs(slot);
        if (!entry)
        {
            entry = new CPosObs{};
            InitPositionRecord(&entry->record, nullptr);
            m_posObsMap.SetAt(slot, entry);
        }
        sPosObsRecord& record = entry->record;
        switch (definition->type)
        {
        case 30:
        case 69:
            record.latitudeId = definition->id;
            entry->latitudeDefinition = *definition;
            record.coordinateValue = definition->typeParameter[1];
            record.coordinateKind = definition->type == 69 ? 1 : 0;
            break;
        case 31:
        case 68:
            record.longitudeId = definition->id;
            entry->longitudeDefinition = *definition;
            record.coordinateValue = definition->typeParameter[1];
            record.coordinateKind = definition->type == 68 ? 1 : 0;
            break;
        default:
            record.heightId = definition->id;
            entry->definedHeightId = definition->id;
            entry->heightDefinition = *definition;
            record.heightModel = definition->typeParameter[1];
            record.heightUnit = definition->typeParameter[0];
            break;
        }
    }
    const int entries = GetPosObsCount();
    if (entries == 0)
        return false;
    if (m_posBlock == 0)
        m_posBlock = Vek::driverfw::AddChannelBlock(buffer, BT_POS_OBS, entries, sizeof(sPosObsRecord));
    else
        Vek::driverfw::GrowChannelBlock(buffer, m_posBlock, entries, sizeof(sPosObsRecord));
    return m_posBlock != 0;
}

bool CDrvInputPosObs::UpdateFromDecoder(IPosObsDecoder& decoder, const double* utcToGps,
                                        Vek::obs::IChartTransform* transform)
{
    if (decoder.GetPosObsCount() < 1)
        return false;
    const double offset = utcToGps ? *utcToGps : 0.0;
    bool updated = false;
    for (const auto& [i, entry] : Vek::driverfw::BuildSlotMap(
             m_posObsMap, decoder.UsesNameLookup(),
             [&](const char*name, int&index) { return decoder.FindPosObs(name, index); },
             [&](int index) { return decoder.GetPosObsName(index); },
             [&](int index) { return decoder.IsPosObsUpdated(index); },
             [&](int index) { return decoder.NextUpdatedPosObs(index); }, m_posSlotMap))
    {
        sPosObsRecord& record = entry->record;
        PosObsValues values;
        decoder.GetPosObsValues(i, values);
        CVEKTime utc = Vek::driverfw::DecoderTime(values.time, m_alignTime);
        CVEKTime gps = Vek::driverfw::DecoderTime(values.gpsTime, m_alignTime);
        if (utc.IsValid() && !gps.IsValid())
            gps = utc + offset;
        else if (gps.IsValid() && !utc.IsValid())
            utc = gps - offset;
        record.time = TimeToSystemTime(utc);
        record.gpsTime = gps.GetGpsTime();

        bool converted = false;
        if (values.geographic)
        {
            record.latitude = values.latitude;
            record.longitude = values.longitude;
            // A position the message gave no height carries no height id: its 0.0 is no value, and a
            // reader that looks the height up by its id finds no record rather than a height of 0.
            record.height = values.height;
            record.heightId = values.hasHeight ? entry->definedHeightId : -1;
            converted = true;
        }
        else if (transform)
        {
            double point[3] = {decoder.GetEasting(i), decoder.GetNorthing(i), decoder.GetHeight(i)};
            transform->Transform(point, 1, 0, 0, 0, 0);
            // Leaves the convergence at this position for the navigation channel.
            transform->GetGridConvergence(point, 0, 0, 0);
            record.latitude = point[0];
            record.longitude = point[1];
            // The grid position's height is not carried over: its 0.0 is no value, so it has no height id.
            record.height = 0.0;
            record.heightId = -1;
            converted = true;
        }
        if (converted)
        {
            record.coordinateKind = 0;
            if (record.heightUnit < 0)
                record.heightUnit = 0;
        }

        record.fixQuality = values.fixQuality;
        record.positionStdDev = static_cast<float>(values.stdDev);
        record.correctionAge = static_cast<float>(values.correctionAge);
        record.latitudeStdDev = static_cast<float>(values.latitudeStdDev);
        record.longitudeStdDev = static_cast<float>(values.longitudeStdDev);
        record.heightStdDev = static_cast<float>(values.heightStdDev);
        record.ellipseMajor = static_cast<float>(values.ellipseMajor);
        record.ellipseMinor = static_cast<float>(values.ellipseMinor);
        record.ellipseOrientation = static_cast<float>(values.ellipseOrientation);
        record.satelliteCount = values.satelliteCount;
        PosObsEntries entries;
        decoder.GetPosObsEntries(i, entries);
        std::copy(entries.satellites.begin(), entries.satellites.end(), record.satelliteIds);
        std::copy(entries.referenceStations.begin(), entries.referenceStations.end(), record.stationIds);
        std::copy(entries.dopTypes.begin(), entries.dopTypes.end(), record.qualityTypes);
        for (size_t k = 0; k < entries.dopValues.size(); ++k)
            record.qualityValues[k] = static_cast<float>(entries.dopValues[k]);
        CompletePositionErrors(&record, false);
        updated = true;
    }
    return updated;
}

bool CDrvInputPosObs::UpdateIpcBlock(CIpcBufferClient& buffer, const SYSTEMTIME& blockTime,
                                     SYSTEMTIME& latestTime)
{
    return Vek::driverfw::WriteChannelBlock(buffer, m_posBlock, m_posObsMap, blockTime, latestTime,
                                            [](CPosObs&) { return true; });
}
