// The project object's DTMs: linking layers, heights, quick profiles along a section, the link and contour
// settings and the contours.
#include "engine/api/tm.h"
#include "engine/project/CTMNotifier.h"
#include "engine/project/CTMProjectFile.h"

namespace
{
const char* const kContourLayer = "CONT";
const char* const kLinkFailed = "Could not link DTM layer %s";
const char* const kReplaceLayer = "Layer %s will be deleted, inclusive all objects";
const char* const kEmptyLayer0 =
    "All objects on Layer 0 will be deleted\n(The layer itself can not be deleted)";
constexpr int kLineType = 3;
constexpr int kSelectReplace = 3;
constexpr int kMarkOld = 3;
// Used as a pair by NewProfileRecords: kMarkOld before the profile is generated, kSelectNew after
// it, to tell its records from those that were there.
constexpr int kSelectNew = 7;

// The engine gives these nine values in one call, so all need a place; the code here uses type,
// flags and count.
struct RecordSummary
{
    int type = 0, layer = 0, colour = 0, info4 = 0, link = 0, info6 = 0, info7 = 0, flags = 0, count = 0;

    int Read(int context, int record)
    {
        return TM_GetRecInfo(context, record, &type, &layer, &colour, &info4, &link, &info6, &info7, &flags,
                             &count);
    }
};

// The engine reads and writes the link settings only as a whole. A change is therefore a Read, an
// assignment and a Write of the same object, which carries the untouched values through. The text
// rows lie one behind the other, so the address of the first stands for all four.
struct LinkSettings
{
    double angle = 0, distance = 0, value3 = 0;
    int ints[10] = {};
    char texts[4][TM_SETTING_TEXT_SIZE] = {};

    int Read(int context) { return TM_GetLinkSettings(context, &angle, &distance, &value3, ints, texts[0]); }
    int Write(int context) const
    {
        return TM_SetLinkSettings(context, angle, distance, value3, ints, texts[0]);
    }
};

// Handled like LinkSettings: whatever is not assigned between Read and Write goes back as it came.
struct ContourSettings
{
    double first = 0, second = 0, third = 0;
    int ints[13] = {};
    char texts[3][TM_SETTING_TEXT_SIZE] = {};

    int Read(int context) { return TM_GetContourSettings(context, &first, &second, &third, ints, texts[0]); }
    int Write(int context) const
    {
        return TM_SetContourSettings(context, first, second, third, ints, texts[0]);
    }
};
} // namespace

BOOL CTMProjectFile::IsDtmLinked(int nLayer)
{
    // Both answers are remembered, so a layer is put to the engine once. DtmLink moves a layer
    // from the "no" set to the "yes" set when it links it. An answer from memory leaves m_nStatus
    // untouched.
    if (m_setDtmLayers.count(nLayer))
        return TRUE;
    if (m_setNoDtmLayers.count(nLayer))
        return FALSE;
    if (CheckDtm(nLayer, nullptr))
    {
        m_setDtmLayers.insert(nLayer);
        return TRUE;
    }
    m_setNoDtmLayers.insert(nLayer);
    return FALSE;
}

// Asks without linking. A negative layer means the current one. The start point is handed over
// even when the answer is FALSE, and is -1 if the engine gives none.
BOOL CTMProjectFile::CheckDtm(int nLayer, int* pStartPoint)
{
    int points = 0, start = -1, triangles = 0, linked = 0;
    m_nStatus =
        TM_CheckDtm(m_hContext, nLayer < 0 ? m_nCurrentLayer : nLayer, &points, &start, &triangles, &linked);
    if (pStartPoint)
        *pStartPoint = start;
    return m_nStatus == TM_OK && linked == 1;
}

// Links the layer and, on success, corrects both remembered sets; without the erase the layer
// would stand in both. A failure leaves them as they were.
BOOL CTMProjectFile::DtmLink(int nLayer, int* pStartPoint)
{
    const int layer = nLayer < 0 ? m_nCurrentLayer : nLayer;
    int start = -1;
    m_nStatus = TM_DtmLink(m_hContext, layer, &start);
    if (pStartPoint)
        *pStartPoint = start;
    if (m_nStatus != TM_OK)
        return FALSE;
    m_setDtmLayers.insert(layer);
    m_setNoDtmLayers.erase(layer);
    return TRUE;
}

BOOL CTMProjectFile::LinkDtmLayer(int nLayer)
{
    const int layer = nLayer < 0 ? m_nCurrentLayer : nLayer;
    // A layer that is already linked is left as it is, so repeated calls cost one query.
    if (CheckDtm(layer, nullptr))
        return TRUE;
    double angle = 0, distance = 0;
    GetLinkLimits(angle, distance);
    SetLinkLimits(angle, distance, TRUE);
    if (DtmLink(layer, nullptr))
        return TRUE;
    m_strMessage.Format(kLinkFailed, GetLayerName(layer).GetString());
    Show(CTMNotifier::Error, TRUE);
    return FALSE;
}

BOOL CTMProjectFile::DtmEdge(int nLayer, int nValue, int* pResult)
{
    int scratch = 0;
    // The engine is always given a place for the result, even when the caller wants none.
    m_nStatus =
        TM_DtmEdge(m_hContext, nLayer < 0 ? m_nCurrentLayer : nLayer, nValue, pResult ? pResult : &scratch);
    return m_nStatus == TM_OK;
}

// TRUE needs both a successful call and a triangle under the position. nStartPoint comes from
// DtmLink or CheckDtm. The corner numbers are handed out whatever the outcome, so they count only
// after TRUE.
BOOL CTMProjectFile::GetDtmElevation(int nStartPoint, double x, double y, double* pZ, int* pPoint1,
                                     int* pPoint2, int* pPoint3)
{
    int corners[3] = {}, triangle = 0, found = 0;
    double z = 0.0;
    m_nStatus = TM_GetDtmElevation(m_hContext, nStartPoint, x, y, &corners[0], &corners[1], &corners[2],
                                   &triangle, &found, &z);
    int* outputs[] = {pPoint1, pPoint2, pPoint3};
    for (int i = 0; i < 3; ++i)
        if (outputs[i])
            *outputs[i] = corners[i];
    // A position without a height keeps the engine's no-value: a 0 would read as a real height.
    if (pZ && m_nStatus == TM_OK)
        *pZ = z;
    return m_nStatus == TM_OK && found != 0;
}

BOOL CTMProjectFile::GetDtmTriangleSets(double x, double y, double* pZ, int nLayer, int* pSets)
{
    int start = -1;
    // The layer is linked first because the height query needs the start point this call returns.
    m_nStatus = TM_DtmLink(m_hContext, nLayer < 0 ? m_nCurrentLayer : nLayer, &start);
    if (m_nStatus != TM_OK)
        return FALSE;
    int corners[3] = {};
    const BOOL found = GetDtmElevation(start, x, y, pZ, &corners[0], &corners[1], &corners[2]);
    // The result has two meanings. Without pSets it tells only that the query worked, even if no
    // triangle was found; with pSets it needs a triangle whose three corners all belong to sets.
    if (!pSets)
        return m_nStatus == TM_OK;
    if (!found)
        return FALSE;
    BOOL all = TRUE;
    for (int i = 0; i < 3; ++i)
    {
        int record = 0;
        sTMPointAttr attr{};
        m_nStatus = TM_PtNum2PtRec(m_hContext, corners[i], &record);
        // A corner that cannot be resolved counts as belonging to no set. The loop still goes on,
        // so pSets is filled completely: corners in sets 12, none and 15 give 12, 0, 15 and FALSE.
        if (m_nStatus != TM_OK || !GetPointAttributes(record, attr))
            attr.setrec = 0;
        pSets[i] = attr.setrec;
        all = all && attr.setrec > 0;
    }
    return all;
}

// Gives -1 both for a point that belongs to no set and for one that cannot be read, so a valid
// result is always above 0.
int CTMProjectFile::GetPointSet(int nPointNumber)
{
    int record = 0;
    m_nStatus = TM_PtNum2PtRec(m_hContext, nPointNumber, &record);
    sTMPointAttr attr{};
    if (m_nStatus != TM_OK || !GetPointAttributes(record, attr))
        return -1;
    return attr.setrec > 0 ? attr.setrec : -1;
}

void CTMProjectFile::SetLinkLimits(double dAngle, double dDistance, BOOL bKeep)
{
    LinkSettings settings;
    m_nStatus = settings.Read(m_hContext);
    settings.angle = dAngle;
    settings.distance = dDistance;
    // bKeep leaves the other settings alone; without it two of the integer settings are reset
    // along with the new limits.
    if (!bKeep)
    {
        settings.ints[0] = 0;
        settings.ints[8] = 0;
    }
    m_nStatus = settings.Write(m_hContext);
}

void CTMProjectFile::MarkDtmLinkSettings()
{
    LinkSettings settings;
    m_nStatus = settings.Read(m_hContext);
    settings.ints[3] = 1;
    m_nStatus = settings.Write(m_hContext);
}

int CTMProjectFile::GetLinkLimits(double& dAngle, double& dDistance)
{
    // The object starts zeroed, so a failed read gives limits of 0 unless the engine has filled
    // them; the returned status tells the difference.
    LinkSettings settings;
    m_nStatus = settings.Read(m_hContext);
    dAngle = settings.angle;
    dDistance = settings.distance;
    return m_nStatus;
}

int CTMProjectFile::SetContourSettings(double dFirst, double dThird)
{
    ContourSettings settings;
    m_nStatus = settings.Read(m_hContext);
    // The second value stays as the engine has it; only the first, the third and one integer
    // setting change.
    settings.first = dFirst;
    settings.third = dThird;
    settings.ints[3] = 0;
    m_nStatus = settings.Write(m_hContext);
    return m_nStatus;
}

int CTMProjectFile::GetContourSettings(double& dFirst, double& dThird)
{
    ContourSettings settings;
    m_nStatus = settings.Read(m_hContext);
    dFirst = settings.first;
    dThird = settings.third;
    return m_nStatus;
}

// The old contour layer goes first, then the source layer is linked, and only then is the target
// layer made. FALSE also covers a user who declines, in which case nothing has been changed.
BOOL CTMProjectFile::GenerateContours(int nLayer, double dLinkAngle, double dLinkDistance, double dFirst,
                                      double dThird)
{
    int layer = nLayer < 0 ? m_nCurrentLayer : nLayer;
    const int old = FindLayer(kContourLayer);
    if (old >= 0)
    {
        // The old contours go only when the user agrees; the layer may hold work of the user's own.
        if (old == 0)
            m_strMessage = kEmptyLayer0;
        else
            m_strMessage.Format(kReplaceLayer, GetLayerName(old).GetString());
        // Contours cannot be made from the contour layer itself, since emptying it would take away
        // the source points. That is tested before the user is asked.
        if (old == layer || !Show(CTMNotifier::Question, TRUE) || !DeleteLayer(old, FALSE))
            return FALSE;
        // Deleting a layer moves the later ones down by one: with the contours on layer 2 and the
        // source on 5, the source is 4 afterwards. Layer 0 is only emptied, so nothing moves.
        if (old > 0 && old < layer)
            --layer;
    }
    SetLinkLimits(dLinkAngle, dLinkDistance, FALSE);
    if (!DtmLink(layer, nullptr))
        return FALSE;
    // Created after linking, so a failed link leaves no empty contour layer behind.
    const int contours = FindOrCreateLayer(kContourLayer);
    SetContourSettings(dFirst, dThird);
    m_nStatus = TM_GenerateContours(m_hContext, 0, layer, contours, contours);
    return m_nStatus == TM_OK;
}

// Appends the line's control points to the profile; bFirst empties it beforehand, so several lines
// can be gathered into one. Reading stops at the first point that fails, and the points before it
// stay.
BOOL CTMProjectFile::ReadProfileLine(int nRecord, sTMProfile& profile, BOOL bFirst)
{
    if (bFirst)
        profile.points.RemoveAll();
    RecordSummary summary;
    m_nStatus = summary.Read(m_hContext, nRecord);
    for (int i = 1; m_nStatus == TM_OK && i <= summary.count; ++i)
    {
        sProfileAttr point{nRecord, i, 0.0, 0.0};
        m_nStatus = TM_PlineGetCp(m_hContext, nRecord, i, &point.x, &point.y);
        if (m_nStatus == TM_OK)
            profile.points.Add(point);
    }
    return m_nStatus == TM_OK;
}

int CTMProjectFile::StartQuickProfile(const sTMProfile& profile, int& nLines)
{
    int points = 0;
    double length = 0.0;
    nLines = 0;
    m_nStatus = TM_QuickProfile(m_hContext, 0, "*", profile.x1, profile.y1, profile.x2, profile.y2, &points,
                                &nLines, &length);
    return m_nStatus;
}

// The engine puts the profile into the project as line records. They are read into one profile and
// deleted again, so the project does not keep them. The result is that of the last line read, and
// FALSE if the section meets nothing.
BOOL CTMProjectFile::QuickProfile(sTMProfile& profile)
{
    int lines = 0;
    if (StartQuickProfile(profile, lines) != TM_OK)
        return FALSE;
    BOOL read = FALSE;
    int taken = 0;
    // Walks from the highest record down and stops once as many lines are taken as the engine
    // reported. The profile flag keeps ordinary lines from being read and deleted.
    for (int record = GetObjectCount(); record >= 1 && taken < lines; --record)
    {
        RecordSummary summary;
        if (summary.Read(m_hContext, record) != TM_OK || summary.type != kLineType ||
            !(summary.flags & TM_FLAG_PROFILE))
            continue;
        read = ReadProfileLine(record, profile, taken == 0);
        const int status = m_nStatus;
        TM_DeleteRecs(m_hContext, record);
        m_nStatus = status;
        ++taken;
    }
    return read;
}

BOOL CTMProjectFile::QuickProfileSelected(sTMProfile& profile)
{
    int lines = 0;
    if (StartQuickProfile(profile, lines) != TM_OK)
        return FALSE;
    // Unlike in QuickProfile, a section that meets nothing is a success here; the profile's points
    // are left as they were.
    if (lines == 0)
        return TRUE;
    m_nStatus = TM_SelectByType(m_hContext, kLineType, 0, kSelectReplace, 0);
    CArray<int, int> records;
    // The handles are gathered before the loop, so deleting records does not disturb the walk. The
    // user's selection is replaced on the way.
    WalkSelection(records);
    BOOL read = FALSE;
    int taken = 0;
    for (INT_PTR i = 0; i < records.GetSize() && taken < lines; ++i)
    {
        RecordSummary summary;
        if (summary.Read(m_hContext, records[i]) != TM_OK || !(summary.flags & TM_FLAG_PROFILE))
            continue;
        read = ReadProfileLine(records[i], profile, taken == 0);
        const int status = m_nStatus;
        TM_DeleteRecs(m_hContext, records[i]);
        m_nStatus = status;
        ++taken;
    }
    return read;
}

// Generates the profile and leaves exactly its records selected for WalkSelection. Existing
// records have to be marked before the profile is made, or they could not be told from the new
// ones. A section without lines gives -1 although m_nStatus is TM_OK.
int CTMProjectFile::NewProfileRecords(const sTMProfile& profile, int& nLines)
{
    nLines = 0;
    m_nStatus = TM_ChangeRecStatus(m_hContext, kMarkOld, 0, 0);
    if (m_nStatus != TM_OK || StartQuickProfile(profile, nLines) != TM_OK || nLines == 0)
        return -1;
    m_nStatus = TM_ChangeRecStatus(m_hContext, kSelectNew, 0, 0);
    return m_nStatus;
}

BOOL CTMProjectFile::QuickProfilePoints(sTMProfile& profile)
{
    int lines = 0;
    if (NewProfileRecords(profile, lines) != TM_OK)
        return FALSE;
    CArray<int, int> records;
    WalkSelection(records);
    BOOL read = FALSE;
    BOOL first = TRUE;
    for (INT_PTR i = 0; i < records.GetSize() && i < lines; ++i)
    {
        RecordSummary summary;
        // A record without points adds nothing and does not use up the first place, yet it is
        // deleted like the others.
        if (summary.Read(m_hContext, records[i]) == TM_OK && summary.count >= 1)
        {
            read = ReadProfileLine(records[i], profile, first);
            first = FALSE;
        }
        const int status = m_nStatus;
        TM_DeleteRecs(m_hContext, records[i]);
        m_nStatus = status;
    }
    return read;
}

// Gives one profile for each line instead of joining them, and each repeats the ends of the
// section. The list is empty if the section yields nothing or the engine fails.
std::vector<std::unique_ptr<sTMProfile>> CTMProjectFile::QuickProfiles(double x1, double y1, double x2,
                                                                       double y2)
{
    std::vector<std::unique_ptr<sTMProfile>> profiles;
    sTMProfile section;
    section.x1 = x1;
    section.y1 = y1;
    section.x2 = x2;
    section.y2 = y2;
    int lines = 0;
    if (NewProfileRecords(section, lines) != TM_OK)
        return profiles;
    CArray<int, int> records;
    WalkSelection(records);
    for (INT_PTR i = 0; i < records.GetSize(); ++i)
    {
        auto profile = std::make_unique<sTMProfile>();
        profile->x1 = x1;
        profile->y1 = y1;
        profile->x2 = x2;
        profile->y2 = y2;
        if (!ReadProfileLine(records[i], *profile, TRUE))
            continue;
        profiles.push_back(std::move(profile));
        TM_DeleteRecs(m_hContext, records[i]);
    }
    return profiles;
}

BOOL CTMProjectFile::GetRecordArea(int nRecord, int nValue1, int nValue2)
{
    double station = 0.0, length = 0.0, area = 0.0;
    int polyseg = 0, count = 0;
    m_nStatus = TM_ComputePolysegRec(m_hContext, nRecord, 0, 0.0, &station, &length, &polyseg);
    if (m_nStatus != TM_OK)
        return FALSE;
    m_nStatus = TM_AreaOfPolyseg(m_hContext, polyseg, &area, nValue1, nValue2, &count);
    m_nStatus = TM_DeletePolyseg(m_hContext, polyseg);
    return m_nStatus == TM_OK;
}
