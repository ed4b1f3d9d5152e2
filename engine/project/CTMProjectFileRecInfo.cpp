/*
 * Moves record headers, names, links and point data between the project database and the caller's
 * structures. GetRecInfo and PutRecInfo are the base: the point record calls use them first and
 * then transfer coordinates and attributes. What counts as a name depends on the type, since a
 * text record gives its text and a block insert its block. Results pass through m_nStatus, which
 * later calls overwrite, so some methods save or reset it around optional reads.
 */
#include "engine/api/tm.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/project/CTMRecordBodies.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr int kTypeLine = 3;
constexpr int kTypeText = 4;
constexpr int kTypeSet = 5;
constexpr int kTypeBlockInsert = 10;
constexpr int kFlagWritten = 0x80;
} // namespace

// Succeeds once the header values are read; a name that cannot be read is just left empty. Without
// attribute definitions the hyperlink and comment fields keep what the caller had in them.
BOOL CTMProjectFile::GetRecInfo(int nRecord, sTMRecInfo& info)
{
    CTMRecValues values;
    m_nStatus = values.Read(m_hContext, nRecord);
    if (m_nStatus != TM_OK)
        return FALSE;
    info.rec = nRecord;
    info.type = values.type;
    info.layer = values.layer;
    info.colour = values.colour;
    info.info4 = values.info4;
    info.link = values.link;
    info.info6 = values.info6;
    info.info7 = values.info7;
    info.flags = values.flags;
    info.count = values.count;
    info.name[0] = '\0';
    if (info.type == kTypeText)
    {
        CTMTextBody text;
        if (text.Read(m_hContext, nRecord, info.count) == TM_OK)
            CopyRecordName(info.name, text.text);
    }
    else if (info.type == kTypeBlockInsert)
    {
        CTMBlockInsertBody insert;
        if (insert.Read(m_hContext, nRecord) == TM_OK)
            CopyRecordName(info.name, insert.block);
    }
    else if (TM_GetRecName(m_hContext, nRecord, sizeof info.name, info.name) != TM_OK)
        info.name[0] = '\0';
    if (m_bAttribDefs)
    {
        sTMHyperlinkAttr strings{};
        GetHyperlink(nRecord, strings);
        std::memcpy(info.hyperlink, strings.hyperlink, sizeof info.hyperlink);
        std::memcpy(info.comment, strings.comment, sizeof info.comment);
        // The strings are optional, so a status left by GetHyperlink must not make the record look
        // unreadable to callers that test m_nStatus, as MatchRecord does.
        m_nStatus = TM_OK;
    }
    return TRUE;
}

BOOL CTMProjectFile::GetSegmentCount(int nRecord, sTMRecInfo& info, int& nSegments)
{
    if (!GetRecInfo(nRecord, info))
        return FALSE;
    nSegments = SegmentsOf(nRecord, info.type, info.count);
    return TRUE;
}

// Radius points are entries but do not bound a segment: a set of 6 entries with 2 radius points
// has 6 - 2 - 1 = 3 segments. Types other than line and set have none.
int CTMProjectFile::SegmentsOf(int nRecord, int nType, int nCount)
{
    if (nType == kTypeLine)
        return nCount - 1;
    if (nType != kTypeSet)
        return 0;
    // Reading the attributes may change m_nStatus, so the caller's status is put back afterwards.
    const int status = m_nStatus;
    sTMLineAttr attr{};
    const int radiusPoints = GetLineAttributes(nRecord, attr) ? attr.radiuspoints : 0;
    m_nStatus = status;
    return nCount - radiusPoints - 1;
}

// The caller's info.type picks the way the name is written, so it must match the record. Type,
// link and count are not written here.
BOOL CTMProjectFile::PutRecInfo(int nRecord, const sTMRecInfo& info)
{
    if (info.type == kTypeText)
    {
        CTMRecValues values;
        values.Read(m_hContext, nRecord);
        CTMTextBody text;
        // The text body is read before Modify, with the entry count taken from the stored record
        // and not from info.
        m_nStatus = text.Read(m_hContext, nRecord, values.count);
        if (m_nStatus == TM_OK)
            m_nStatus = text.Modify(m_hContext, nRecord, info.name);
    }
    else
        SetRecordName(nRecord, info.name);
    m_nStatus = TM_SetRecInfo(m_hContext, nRecord, TM_ITEM_COLOUR, info.colour);
    if (m_nStatus == TM_OK)
        m_nStatus = TM_SetRecInfo(m_hContext, nRecord, TM_ITEM_LAYER, info.layer);
    // Only bit 0x80 is the caller's to write; the record keeps its other flags.
    CTMRecValues stored;
    if (m_nStatus == TM_OK)
        m_nStatus = stored.Read(m_hContext, nRecord);
    // With stored flags 0x05 and caller flags 0x82 the result is 0x85: bit 0x80 comes from the
    // caller and its 0x02 is dropped.
    if (m_nStatus == TM_OK)
        m_nStatus = TM_SetRecInfo(m_hContext, nRecord, TM_ITEM_FLAGS,
                                  (stored.flags & ~kFlagWritten) | (info.flags & kFlagWritten));
    if (m_nStatus == TM_OK && m_bAttribDefs)
    {
        sTMHyperlinkAttr strings{};
        std::memcpy(strings.hyperlink, info.hyperlink, sizeof strings.hyperlink);
        std::memcpy(strings.comment, info.comment, sizeof strings.comment);
        // The bytes were copied as they stand, so the last one is forced to zero to end strings
        // that fill their buffer.
        strings.hyperlink[sizeof strings.hyperlink - 1] = strings.comment[sizeof strings.comment - 1] = '\0';
        SetHyperlink(nRecord, strings);
    }
    return m_nStatus == TM_OK;
}

BOOL CTMProjectFile::SetRecLink(sTMRecInfo* pInfo, const int& nLink)
{
    if (!pInfo)
        return FALSE;
    // The caller's structure gets the new link before the database call, and keeps it even if that
    // call fails.
    pInfo->link = nLink;
    m_nStatus = TM_SetRecInfo(m_hContext, pInfo->rec, TM_ITEM_LINK, nLink);
    return m_nStatus == TM_OK;
}

BOOL CTMProjectFile::LinkLayerRecords(int nFromLayer, int nToLayer, int nRecord)
{
    if (nFromLayer < 0 || nToLayer < 0 || nFromLayer == nToLayer)
        return FALSE;
    const int objects = GetObjectCount();
    int target = 0;
    // Takes the first line or set on nToLayer; a negative nRecord accepts any of them, otherwise
    // only that record qualifies.
    for (int rec = 1; rec <= objects && !target; ++rec)
    {
        CTMRecValues values;
        if (values.Read(m_hContext, rec) == TM_OK && (values.type == kTypeLine || values.type == kTypeSet) &&
            values.layer == nToLayer && (nRecord < 0 || rec == nRecord))
            target = rec;
    }
    if (!target)
        return FALSE;
    // Every readable record on the source layer is linked, whatever its type. The return value
    // tells only that a target was found.
    for (int rec = 1; rec <= objects; ++rec)
    {
        CTMRecValues values;
        if (values.Read(m_hContext, rec) == TM_OK && values.layer == nFromLayer)
            m_nStatus = TM_SetRecInfo(m_hContext, rec, TM_ITEM_LINK, target);
    }
    return TRUE;
}

BOOL CTMProjectFile::ReadPointInfo(int nPointRecord, sTMPointInfo& point)
{
    int number = 0;
    point.rec = nPointRecord;
    // Coordinates are addressed by point number, not by record, so the number has to be looked up
    // first.
    m_nStatus = TM_PtRec2PtNum(m_hContext, nPointRecord, &number);
    if (m_nStatus == TM_OK)
        m_nStatus = TM_GetPtXyz(m_hContext, number, &point.x, &point.y, &point.z);
    if (m_nStatus == TM_OK)
        GetPointAttributes(nPointRecord, point.attr);
    return m_nStatus == TM_OK;
}

BOOL CTMProjectFile::ReadPointRecord(int nRecord, sTMRecInfo& info, sTMPointInfo& point)
{
    return GetRecInfo(nRecord, info) && ReadPointInfo(nRecord, point);
}

BOOL CTMProjectFile::WritePointInfo(int nPointRecord, const sTMPointInfo& point)
{
    int number = 0;
    m_nStatus = TM_PtRec2PtNum(m_hContext, nPointRecord, &number);
    if (m_nStatus == TM_OK)
        m_nStatus = TM_PutPtXyz(m_hContext, number, point.x, point.y, point.z);
    if (m_nStatus == TM_OK)
        SetPointAttributes(nPointRecord, point.attr);
    return m_nStatus == TM_OK;
}

BOOL CTMProjectFile::WritePointRecord(int nRecord, sTMRecInfo& info, sTMPointInfo& point)
{
    // If the header cannot be written, coordinates and attributes are left untouched.
    return PutRecInfo(nRecord, info) && WritePointInfo(nRecord, point);
}

int CTMProjectFile::NewPointFromRecords(sTMRecInfo& info, sTMPointInfo& point)
{
    // Settled before the record is made because PutRecInfo writes info.layer again. The caller
    // sees the layer and the new record number in info.
    if (info.layer < 0)
        info.layer = m_nCurrentLayer;
    int number = 0, record = -1;
    m_nStatus = TM_NewPtRec(m_hContext, point.x, point.y, point.z, info.layer, m_nView, 0, &number, &record);
    if (m_nStatus != TM_OK)
        return -1;
    info.rec = record;
    PutRecInfo(record, info);
    SetPointAttributes(record, point.attr);
    return record;
}
