/*
 * Looks up single records in the project and reads or changes them through the TM_ library.
 * Counting and the search by name first set a selection in the library context and then collect
 * record numbers from it, so they disturb whatever was selected there. Block inserts are edited by
 * reading the stored body, replacing some values and sending the whole body back. Library results
 * go into m_nStatus, while the return value gives the short answer.
 */
#include "engine/api/tm.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/project/CTMRecordBodies.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr int kTypePoint = 1;
constexpr int kTypeText = 4;
constexpr int kTypeBlockInsert = 10;
constexpr int kKindPoints = 0;
constexpr double kSearchShare = 0.01;
} // namespace

int CTMProjectFile::CountPoints(const char* pszLayer, BOOL bIncludeSetPoints, BOOL bVisibleOnly)
{
    if (pszLayer)
    {
        // With bVisibleOnly an unknown or hidden layer ends here with 0, before any selection is
        // made. Without it the layer index is not used, and the name goes to the selection as
        // given.
        const int layer = FindLayer(pszLayer);
        if (bVisibleOnly && (layer < 0 || !IsLayerVisible(layer)))
            return 0;
        // Holds 16 characters plus the terminator; snprintf cuts a longer name and still
        // terminates it.
        char name[17] = {};
        std::snprintf(name, sizeof name, "%s", pszLayer);
        m_nStatus = TM_SelectByLayer(m_hContext, name, 1 << kTypePoint, 0, 3, 0);
    }
    else
        m_nStatus = TM_SelectByType(m_hContext, kTypePoint, 0, 3, 0);
    CArray<int, int> points;
    const int selected = m_nStatus == TM_OK ? WalkSelection(points) : 0;
    int count = 0;
    for (int i = 0; i < selected; ++i)
    {
        sTMPointAttr attr{};
        // With bIncludeSetPoints the attributes are not read at all. Otherwise a point counts when
        // its setrec is 0, and also when its attributes cannot be read.
        count += bIncludeSetPoints || !GetPointAttributes(points[i], attr) || attr.setrec == 0;
    }
    return count;
}

int CTMProjectFile::FindOrCreatePoint(sTMRecInfo& info, sTMPointInfo& point, BOOL bSearch)
{
    if (bSearch)
    {
        CArray<int, int> points;
        // The search covers the layer in info.layer and the view m_nView, because
        // SelectLayerRecords applies both. A point of the same name elsewhere is not found, and a
        // new one is made.
        const int count = SelectLayerRecords(GetLayerName(info.layer), kKindPoints, points);
        for (int i = 0; i < count; ++i)
            if (GetRecordName(points[i]).CompareNoCase(info.name) == 0)
            {
                info.rec = points[i];
                WritePointRecord(points[i], info, point);
                return points[i];
            }
    }
    return NewPointFromRecords(info, point);
}

CString CTMProjectFile::GetBlockName(const sTMRecInfo& info)
{
    CTMBlockInsertBody insert;
    // The type test comes first, so a record of another type returns an empty name without
    // touching m_nStatus.
    if (info.type != kTypeBlockInsert || (m_nStatus = insert.Read(m_hContext, info.rec)) != TM_OK)
        return CString();
    return insert.block;
}

BOOL CTMProjectFile::GetBlockInsert(int nRecord, sTMRecInfo& info, sTMPointInfo* pPoint)
{
    if (!GetRecInfo(nRecord, info) || info.type != kTypeBlockInsert)
        return FALSE;
    CTMBlockInsertBody insert;
    m_nStatus = insert.Read(m_hContext, nRecord);
    if (m_nStatus != TM_OK)
        return FALSE;
    // The block name takes the place of the record name in info. WriteBlockInsert reads it from
    // the same field, so info can be passed from one to the other.
    CopyRecordName(info.name, insert.block);
    if (pPoint)
        *pPoint = sTMPointInfo{nRecord, insert.x, insert.y, insert.z, {}, 0};
    return TRUE;
}

BOOL CTMProjectFile::WriteBlockInsert(const sTMRecInfo& info, BOOL bCreate, const sTMPointInfo* pPoint)
{
    CTMBlockInsertBody insert;
    // The read supplies scale, rotation and value1, which info does not carry. Creating needs it
    // as well: info.rec must be an existing insert that serves as the template.
    if (info.type != kTypeBlockInsert || (m_nStatus = insert.Read(m_hContext, info.rec)) != TM_OK)
        return FALSE;
    const size_t length = ::strnlen(info.name, sizeof insert.block - 1);
    std::memcpy(insert.block, info.name, length);
    insert.block[length] = '\0';
    insert.value2 = 1;
    if (pPoint)
    {
        insert.x = pPoint->x;
        insert.y = pPoint->y;
        insert.z = pPoint->z;
    }
    // A new insert takes layer, colour and info7 from info, but a modified one keeps its own,
    // since they are not passed on.
    if (bCreate)
    {
        int record = 0;
        m_nStatus = TM_NewBlockInsert(m_hContext, info.info7, insert.block, info.layer, info.colour,
                                      insert.value1, insert.value2, insert.x, insert.y, insert.z,
                                      insert.scaleX, insert.scaleY, insert.scaleZ, insert.rotation, &record);
    }
    else
        m_nStatus = TM_ModifyBlockInsert(m_hContext, info.rec, insert.block, insert.value1, insert.value2,
                                         insert.x, insert.y, insert.z, insert.scaleX, insert.scaleY,
                                         insert.scaleZ, insert.rotation);
    return m_nStatus == TM_OK;
}

BOOL CTMProjectFile::GetTextPosition(int nRecord, sTMPointInfo& point)
{
    // The general values come first because they give the type to check and the count that the
    // text body needs for its own read.
    CTMRecValues values;
    m_nStatus = values.Read(m_hContext, nRecord);
    if (m_nStatus != TM_OK || values.type != kTypeText)
        return FALSE;
    CTMTextBody text;
    m_nStatus = text.Read(m_hContext, nRecord, values.count);
    if (m_nStatus != TM_OK)
        return FALSE;
    point.rec = nRecord;
    point.x = text.x;
    point.y = text.y;
    point.z = text.z;
    return TRUE;
}

BOOL CTMProjectFile::ReversePolyline(int nRecord)
{
    CTMRecValues values;
    m_nStatus = values.Read(m_hContext, nRecord);
    // With fewer than two points there is no direction to reverse.
    if (m_nStatus != TM_OK || values.count <= 1)
        return FALSE;
    m_nStatus = TM_PlineReverse(m_hContext, nRecord, 1, values.count);
    return m_nStatus == TM_OK;
}

BOOL CTMProjectFile::FindObjectNear(double x, double y, int& nFound, int nMaximum)
{
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0, aspect = 0;
    int hasData = 0;
    // The search distance follows the zoom: a view from x 100 to x 600 is 500 wide, and 500 * 0.01
    // searches 5 units in x. The y distance is worked out separately from the view height.
    m_nStatus = TM_GetViewExtents(m_hContext, m_nView, &xmin, &ymin, &xmax, &ymax, &aspect, &hasData);
    if (m_nStatus != TM_OK)
        return FALSE;
    double foundX = 0, foundY = 0, foundZ = 0;
    int record = 0, type = 0;
    nFound = 0;
    m_nStatus =
        TM_SearchObject(m_hContext, x, y, 0.0, (xmax - xmin) * kSearchShare, (ymax - ymin) * kSearchShare, 0,
                        0, 0, m_nView, 0, 0, 0, &foundX, &foundY, &foundZ, &nFound, nMaximum, &record, &type);
    return m_nStatus == TM_OK && nFound > 0;
}
