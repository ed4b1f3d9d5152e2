/*
 * Creates points, lines and sets, and gives survey lines their kp, radius and attributes. Sets
 * built from coordinates meet in BuildSet, which links each block of points to the set before
 * PutPointBlocks sends the next. NewSurveyLine then returns to its two points to add the values
 * that coordinates cannot carry. Between such steps m_nStatus acts as the go-ahead, so code that
 * calls other methods in between saves and restores it where their result must not count.
 */
#include "engine/api/tm.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/project/CTMRecordBodies.h"

#include <vector>

namespace
{
constexpr int kTypeSet = 5;
constexpr int kAppend = 100000;
const char* const kConvertedLayer = "CONVERTED PLINES";
} // namespace

BOOL CTMProjectFile::NewPoint(double x, double y, double z, const char* pszName, int* pPointNumber,
                              int* pRecord, double dRadius, BOOL bCircle, int nLayer)
{
    // Resolved once, so that the point and its circle land on the same layer.
    nLayer = LayerOrCurrent(nLayer);
    int number = 0, record = 0;
    m_nStatus = TM_NewPtRec(m_hContext, x, y, z, nLayer, m_nView, 0, &number, &record);
    if (m_nStatus != TM_OK)
        return FALSE;
    // Number and record are handed out before the circle is tried, so they are valid even if that
    // fails.
    if (pPointNumber)
        *pPointNumber = number;
    if (pRecord)
        *pRecord = record;
    if (bCircle && dRadius > 0)
    {
        int circle = 0;
        m_nStatus = TM_CreatePlineCircle(m_hContext, x, y, dRadius, m_nView, nLayer, &circle);
    }
    if (pszName && *pszName)
        SetRecordName(record, pszName);
    return m_nStatus == TM_OK;
}

BOOL CTMProjectFile::NewPoint(const sTMPointInfo& point, double dRadius, BOOL bCircle, int nLayer)
{
    return NewPoint(point, nullptr, dRadius, bCircle, nLayer);
}

BOOL CTMProjectFile::NewPoint(const sTMPointInfo& point, const char* pszName, double dRadius, BOOL bCircle,
                              int nLayer)
{
    // Only the coordinates of point are used; its attributes are not written.
    return NewPoint(point.x, point.y, point.z, pszName, nullptr, nullptr, dRadius, bCircle, nLayer);
}

int CTMProjectFile::LabelPoint(int nRecord)
{
    m_nStatus = TM_PutPtLabel(m_hContext, nRecord, 0.1, 0.0, 0.0, 0.0, 0.0, 0, 0, 1, 107, 0, 0);
    // This is a library status, not a BOOL: success is TM_OK.
    return m_nStatus;
}

BOOL CTMProjectFile::NewPolyline(const double* pPoints, const char* pszName, int nLayer)
{
    // pPoints must hold four doubles, x and y for each of two points.
    return NewPolylineN(pPoints, 2, pszName, nLayer) >= 0;
}

int CTMProjectFile::NewLineFromSegment(sTMRecInfo& info, const sTMSegment& segment)
{
    // The resolved layer is stored back in info, so PutRecInfo below writes the layer the line was
    // really created on.
    info.layer = LayerOrCurrent(info.layer);
    const double xy[] = {segment.x1, segment.y1, segment.x2, segment.y2};
    const int line = NewPolylineN(xy, 2, nullptr, info.layer);
    if (line < 0)
        return -1;
    info.rec = line;
    PutRecInfo(line, info);
    return line;
}

int CTMProjectFile::BuildSet(int nSet, const double* x, const double* y, const double* z, int nCount,
                             int nLayer, int nColour)
{
    nLayer = LayerOrCurrent(nLayer);
    sTMLayerInfo layer{};
    layer.index = nLayer;
    // The layer's present colours must be read first, as they are put back afterwards. If they
    // cannot be read, or nColour is -1, the layer is left alone.
    const bool recolour = nColour != -1 && GetLayerInfo(layer);
    if (recolour)
        SetLayerColours(nLayer, nColour, nColour);
    const int written =
        PutPointBlocks(x, y, z, nCount, nLayer,
                       [&](const int* numbers, const int* records, int n)
                       {
                           // The lambda changes nSet itself: the first block creates the set and
                           // later blocks find its record there. With 25 points, the set starts
                           // with 10 and gains 10 and then 5. An existing set passed in skips the
                           // creation.
                           if (!nSet)
                               m_nStatus = TM_NewSetRec(m_hContext, nLayer, m_nView, n, numbers, &nSet);
                           else
                               for (int i = 0; i < n && m_nStatus == TM_OK; ++i)
                                   m_nStatus = TM_SetAddPt(m_hContext, 0, nSet, kAppend, numbers[i]);
                           // This follows the linking because the attributes store the set's
                           // record, which a new set gets just above.
                           for (int i = 0; i < n && m_nStatus == TM_OK && m_bAttribDefs; ++i)
                               SetPointAttributes(records[i], sTMPointAttr{0, 0, 0, nSet, 0, 0});
                           // FALSE makes PutPointBlocks stop and return -1.
                           return m_nStatus == TM_OK;
                       });
    if (recolour)
    {
        // Restoring the colours may change m_nStatus, so the outcome of the point writes is kept.
        // The colours are put back after a failure too.
        const int status = m_nStatus;
        SetLayerColours(nLayer, layer.colour, layer.colour2);
        m_nStatus = status;
    }
    return written > 0 && m_nStatus == TM_OK ? nSet : -1;
}

int CTMProjectFile::NewSetFromArrays(const double* x, const double* y, const double* z, int nCount,
                                     const char* pszName, int nLayer, int nColour)
{
    const int set = BuildSet(0, x, y, z, nCount, nLayer, nColour);
    if (set > 0 && pszName && *pszName)
        SetRecordName(set, pszName);
    return set;
}

int CTMProjectFile::NewSetFromPoints(const double* pPoints, int nCount, const char* pszName, int nLayer,
                                     int nColour)
{
    std::vector<double> x, y, z;
    for (int i = 0; i < nCount; ++i)
    {
        // The input is packed as x, y, z: for i = 2 the values are at 6, 7 and 8.
        x.push_back(pPoints[3 * i]);
        y.push_back(pPoints[3 * i + 1]);
        z.push_back(pPoints[3 * i + 2]);
    }
    return NewSetFromArrays(x.data(), y.data(), z.data(), nCount, pszName, nLayer, nColour);
}

int CTMProjectFile::AddPointsToSet(int nSet, const double* x, const double* y, const double* z, int nCount)
{
    // A set number of 0 or below starts a new set on the current layer, so callers should keep the
    // returned record. The -1 leaves the layer colours unchanged.
    return BuildSet(nSet > 0 ? nSet : 0, x, y, z, nCount, m_nCurrentLayer, -1);
}

int CTMProjectFile::NewSurveyLine(sTMRecInfo& info, const sTMSegment& segment)
{
    const double x[] = {segment.x1, segment.x2}, y[] = {segment.y1, segment.y2},
                 z[] = {segment.z1, segment.z2};
    const int set = NewSetFromArrays(x, y, z, 2, info.name, info.layer, info.colour);
    if (set < 0)
        return -1;
    // BuildSet colours the layer only while it writes, so the set record needs its own colour
    // here.
    m_nStatus = TM_SetRecInfo(m_hContext, set, TM_ITEM_COLOUR, info.colour);
    info.rec = set;
    sTMPointInfo point{};
    // Reading the point first keeps its position and setrec in the write. Radius, attr1 and attr2
    // go on the start point alone, where GetSetSegment looks for them.
    if (ReadSetPoint(set, point, 1))
    {
        point.attr.kp = segment.kp1;
        point.attr.radius1 = segment.radius;
        point.attr.attr1 = segment.attr1;
        point.attr.attr2 = segment.attr2;
        WriteSetPoint(set, point, 1);
    }
    if (m_nStatus == TM_OK && ReadSetPoint(set, point, 2))
    {
        point.attr.kp = segment.kp2;
        WriteSetPoint(set, point, 2);
    }
    // The scale factor it records keeps the section's KPs when the project is opened again.
    if (m_nStatus == TM_OK)
        RescaleKp(set, segment.kp1, segment.kp2, 1, -1, FALSE);
    return m_nStatus == TM_OK ? set : -1;
}

int CTMProjectFile::AppendLinePoint(int nSet, const sTMRecInfo& info, sTMSegment& segment)
{
    const int entries = GetPointCount(nSet);
    // Needs at least two entries. An unreadable set gives -1 entries and also ends here with 0,
    // while later failures return -1.
    if (entries + 1 <= 2)
        return 0;
    // The caller gets the index of the new entry: a set of 4 gives 5.
    segment.index = entries + 1;
    sTMRecInfo made{};
    made.layer = info.layer;
    made.colour = info.colour;
    sTMPointInfo point{};
    point.attr.setrec = nSet;
    point.attr.kp = segment.kp2;
    const int record = NewPointFromRecords(made, point);
    if (record < 0)
        return -1;
    int number = 0;
    m_nStatus = TM_PtRec2PtNum(m_hContext, record, &number);
    if (m_nStatus == TM_OK)
        m_nStatus = TM_SetAddPt(m_hContext, 0, nSet, entries + 1, number);
    // The read back updates m_nStatus, so an entry that cannot be read turns the result into -1.
    if (m_nStatus == TM_OK)
        ReadSetPoint(nSet, point, entries + 1);
    return m_nStatus == TM_OK ? nSet : -1;
}

BOOL CTMProjectFile::ConvertLineToSet(int nLine, int nArgument, BOOL bToConvertedLayer, int* pNewSet)
{
    sTMRecInfo line{};
    if (!GetRecInfo(nLine, line))
        return FALSE;
    const int target = bToConvertedLayer ? FindOrCreateLayer(kConvertedLayer) : line.layer;
    // True only if the layer was locked and this call unlocked it, so a layer that was open is not
    // locked afterwards.
    const bool unlocked = IsLayerLocked(line.layer) && SetLayerLocked(line.layer, FALSE);
    // Existing records are marked old before the conversion, so that selecting the new ones later
    // finds what it made.
    TM_ChangeRecStatus(m_hContext, TM_STATUS_MARK_OLD, 0, 0);
    const int status = TM_ConvertRec(m_hContext, nLine, kTypeSet, nArgument, 0, target);
    // Relocking comes before the status test, so a failed conversion also leaves the layer locked
    // again. The local status keeps the conversion's result through this call.
    if (unlocked)
        SetLayerLocked(line.layer, TRUE);
    m_nStatus = status;
    if (m_nStatus != TM_OK)
        return FALSE;
    m_nStatus = TM_ChangeRecStatus(m_hContext, TM_STATUS_SELECT_NEW, 0, 0);
    CArray<int, int> made;
    const int count = m_nStatus == TM_OK ? WalkSelection(made) : 0;
    for (int i = 0; i < count; ++i)
    {
        CTMRecValues values;
        if (values.Read(m_hContext, made[i]) != TM_OK || values.type != kTypeSet)
            continue;
        // Every set made takes the line's name. With several sets pNewSet ends up with the last
        // one, and with none it is not written.
        SetRecordName(made[i], line.name);
        if (pNewSet)
            *pNewSet = made[i];
    }
    // The conversion itself has succeeded, so a failed selection or rename does not count against
    // it.
    m_nStatus = TM_OK;
    return TRUE;
}
