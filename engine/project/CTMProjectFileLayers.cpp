/*
 * Finds, creates, edits, lists and deletes the layers of the open project through engine calls
 * that address a layer by index from 0 or by name. Most results pass through m_nStatus, which
 * helpers such as GetLayerName and GetNumLayers overwrite, so it describes the latest call that
 * stored a status. Property edits read the whole layer record, replace some values and write it
 * back. m_nCurrentLayer mirrors the engine's current layer by index, and some methods move only
 * this mirror.
 */
#include "engine/api/tm.h"
#include "engine/project/CTMLayerListSink.h"
#include "engine/project/CTMNotifier.h"
#include "engine/project/CTMProjectFile.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
// Sixteen characters and the terminating zero.
constexpr int kNameSize = 17;
constexpr int kAllTypes = 1983;
const char* const kSurveyLinesLayer = "SURVEYLINES";
const char* const kDeleteLayer = "Layer %s will be deleted, inclusive all objects";
const char* const kDeleteLayer0 =
    "All objects on Layer 0 will be deleted\n(The layer itself can not be deleted)";
const char* const kDeleteFailed = "Could not delete layer %s";
const char* const kLinked = " (linked)";

// A layer name cut to the 16 characters a layer holds.
struct LayerName
{
    // The array is zeroed before this body runs and at most 16 characters are copied, so the last
    // byte stays zero and ends the text. A 20-character name keeps its first 16, and null becomes
    // an empty name.
    explicit LayerName(const char* name) { std::strncpy(text, name ? name : "", kNameSize - 1); }
    char text[kNameSize] = {};
};

// The eleven values the engine keeps of a layer.
struct LayerValues
{
    double d1 = 0, d2 = 0;
    int colour = 0, colour2 = 0, value5 = 0, dtm = 0, visible = 0, locked = 0, value9 = 0, value10 = 0,
        value11 = 0;

    int Read(int context, int index)
    {
        return TM_GetLayerInfo(context, index, &d1, &d2, &colour, &colour2, &value5, &dtm, &visible, &locked,
                               &value9, &value10, &value11);
    }
    // The index follows the two doubles here but comes second in Read. 0 is passed in the place of
    // value10, so the value10 that was read is not handed back.
    int Write(int context, int index) const
    {
        return TM_SetLayerInfo(context, d1, d2, index, colour, colour2, value5, dtm, visible, locked, value9,
                               0, value11);
    }
};
} // namespace

// Compares names without case and returns the first match, or -1. A failed count leaves count at 0
// and also ends in -1. The name is not cut here, so callers with long names must cut it first, as
// FindOrCreateLayer does.
int CTMProjectFile::FindLayer(const char* pszName)
{
    int count = 0;
    m_nStatus = TM_NumLayers(m_hContext, &count);
    for (int i = 0; i < count; ++i)
        if (GetLayerName(i).CompareNoCase(pszName) == 0)
            return i;
    return -1;
}

int CTMProjectFile::FindOrCreateLayer(const char* pszName)
{
    // Cut before the search: otherwise a name of more than 16 characters would miss the layer
    // already stored under its short form, and a second one would be requested.
    const LayerName name(pszName);
    const int found = FindLayer(name.text);
    // A layer that exists only moves m_nCurrentLayer; the engine is not told to make it current.
    if (found >= 0)
        m_nCurrentLayer = found;
    else
        m_nStatus = TM_NewLayer(m_hContext, m_nNewLayerColour, m_nNewLayerColour2, 0, 1, 0, 1, 0, name.text,
                                &m_nCurrentLayer);
    return m_nCurrentLayer;
}

void CTMProjectFile::SetSurveyLinesLayerCurrent()
{
    // The layer must exist before the engine can make it current by name. The index is then asked
    // back so that m_nCurrentLayer agrees with the engine.
    FindOrCreateLayer(kSurveyLinesLayer);
    m_nStatus = TM_SetCurrentLayer(m_hContext, kSurveyLinesLayer);
    if (m_nStatus == TM_OK)
        m_nStatus = TM_GetLayerIndex(m_hContext, kSurveyLinesLayer, &m_nCurrentLayer);
}

int CTMProjectFile::SetCurrentLayer(const char* pszName)
{
    const LayerName name(pszName);
    m_nStatus = TM_SetCurrentLayer(m_hContext, name.text);
    if (m_nStatus == TM_OK)
        m_nStatus = TM_GetLayerIndex(m_hContext, name.text, &m_nCurrentLayer);
    // -1 tells a failure apart from layer 0, which is a valid result.
    return m_nStatus == TM_OK ? m_nCurrentLayer : -1;
}

BOOL CTMProjectFile::SetCurrentLayer(int nIndex)
{
    m_nStatus = TM_SetCurrentLayer(m_hContext, GetLayerName(nIndex));
    if (m_nStatus != TM_OK)
        return FALSE;
    m_nCurrentLayer = ClampLayer(nIndex);
    return m_nStatus == TM_OK;
}

int CTMProjectFile::GetNumLayers()
{
    int count = 0;
    m_nStatus = TM_NumLayers(m_hContext, &count);
    return count;
}

// Forces an index into the existing layers: with 5 layers, 9 becomes 4 and -3 becomes 0. Without
// layers the upper limit is -1, and the outer max still gives 0. The call overwrites m_nStatus
// through GetNumLayers.
int CTMProjectFile::ClampLayer(int nIndex)
{
    return std::max(0, std::min(nIndex, GetNumLayers() - 1));
}

void CTMProjectFile::ResetLayerState(int nPreferred)
{
    m_nCurrentLayer = ClampLayer(nPreferred);
    m_setDtmLayers.clear();
    m_setNoDtmLayers.clear();
}

int CTMProjectFile::SetCurrentLayerIndex(int nIndex)
{
    m_nCurrentLayer = ClampLayer(nIndex);
    return 0;
}

// A negative index stands for the current layer. The buffer starts zeroed, so a call that writes
// nothing yields an empty name.
CString CTMProjectFile::GetLayerName(int nIndex)
{
    char name[kNameSize] = {};
    m_nStatus = TM_GetLayerName(m_hContext, nIndex < 0 ? m_nCurrentLayer : nIndex, name);
    return name;
}

BOOL CTMProjectFile::SetLayerName(int nIndex, const char* pszName)
{
    m_nStatus = TM_SetLayerName(m_hContext, nIndex, LayerName(pszName).text);
    return m_nStatus == TM_OK;
}

BOOL CTMProjectFile::GetLayerState(int nIndex, int* pColour, int* pColour2, int* pVisible, int* pLocked,
                                   int* pIsolated, int* pCurrent, int* pDtmLinked)
{
    sTMLayerInfo info{};
    info.index = nIndex;
    if (!GetLayerInfo(info))
        return FALSE;
    // Values and outputs are paired by position, so both arrays must keep the same order. A null
    // output is skipped, and after a failed read no output is touched.
    const int values[] = {info.colour,   info.colour2, info.visible,  info.locked,
                          info.isolated, info.current, info.dtmLinked};
    int* outputs[] = {pColour, pColour2, pVisible, pLocked, pIsolated, pCurrent, pDtmLinked};
    for (size_t i = 0; i < std::size(outputs); ++i)
        if (outputs[i])
            *outputs[i] = values[i];
    return TRUE;
}

// Takes info.index as input and fills in the rest. The object count comes from a selection made by
// layer name, so even a plain query acts on the engine's selection. IsLayerVisible and
// IsLayerLocked read the record directly and avoid that.
BOOL CTMProjectFile::GetLayerInfo(sTMLayerInfo& info)
{
    LayerValues values;
    m_nStatus = values.Read(m_hContext, info.index);
    if (m_nStatus != TM_OK)
        return FALSE;
    info.colour = values.colour;
    info.colour2 = values.colour2;
    info.visible = values.visible == 1;
    info.locked = values.locked == 1;
    info.isolated = GetIsolatedLayer() == info.index;
    info.current = info.index == m_nCurrentLayer;
    info.dtmLinked = CheckDtm(info.index, nullptr);
    std::memset(info.name, 0, sizeof info.name);
    std::strncpy(info.name, GetLayerName(info.index), sizeof info.name - 1);
    // The name has to be in place by now, since the selection uses it. If selecting or counting
    // fails, the result is FALSE although the other fields are already filled.
    info.selectedCount = 0;
    m_nStatus = TM_SelectByLayer(m_hContext, info.name, kAllTypes, 0, 3, 0);
    if (m_nStatus == TM_OK)
        m_nStatus = TM_SelectFlagCount(m_hContext, 0, 0, &info.selectedCount);
    return m_nStatus == TM_OK;
}

// A negative argument keeps the stored value. The record is read first because the engine call
// writes its values together, and a partial change would otherwise lose the rest.
BOOL CTMProjectFile::WriteLayerValues(int nIndex, int nColour, int nColour2, int nDtm, int nVisible,
                                      int nLocked)
{
    LayerValues values;
    m_nStatus = values.Read(m_hContext, nIndex);
    if (m_nStatus != TM_OK)
        return FALSE;
    values.colour = nColour < 0 ? values.colour : nColour;
    values.colour2 = nColour2 < 0 ? values.colour2 : nColour2;
    values.dtm = nDtm < 0 ? values.dtm : nDtm;
    values.visible = nVisible < 0 ? values.visible : nVisible;
    values.locked = nLocked < 0 ? values.locked : nLocked;
    m_nStatus = values.Write(m_hContext, nIndex);
    return m_nStatus == TM_OK;
}

BOOL CTMProjectFile::ModifyLayer(const sTMLayerInfo& info)
{
    // The rename comes first and is not undone if the properties then fail.
    if (!SetLayerName(info.index, info.name))
        return FALSE;
    return SetLayerProperties(info.index, info.colour, info.colour2, info.visible, info.locked, info.isolated,
                              info.current);
}

BOOL CTMProjectFile::SetLayerProperties(int nIndex, int nColour, int nColour2, BOOL bVisible, BOOL bLocked,
                                        BOOL bIsolate, BOOL bMakeCurrent)
{
    // The -1 leaves the DTM flag as it is. A false bIsolate or bMakeCurrent requests nothing: it
    // neither ends an isolation nor changes the current layer.
    if (!WriteLayerValues(nIndex, nColour, nColour2, -1, bVisible ? 1 : 0, bLocked ? 1 : 0))
        return FALSE;
    if (bIsolate)
        m_nStatus = TM_SetLayerIsolate(m_hContext, 1, nIndex);
    if (bMakeCurrent && m_nStatus == TM_OK)
        SetCurrentLayer(GetLayerName(nIndex).GetString());
    return m_nStatus == TM_OK;
}

// Returns 0 when the record cannot be read, because info starts zeroed. A failure only in counting
// the objects still returns the real colour.
int CTMProjectFile::GetLayerColour(int nIndex)
{
    sTMLayerInfo info{};
    info.index = nIndex;
    GetLayerInfo(info);
    return info.colour;
}

// Reads the layer record, replaces the values given (-1 keeps one) and writes the record back.
BOOL CTMProjectFile::ChangeLayer(int nIndex, int nColour, int nColour2, int nVisible, int nLocked)
{
    sTMLayerInfo info{};
    info.index = nIndex;
    if (!GetLayerInfo(info))
        return FALSE;
    info.colour = nColour < 0 ? info.colour : nColour;
    info.colour2 = nColour2 < 0 ? info.colour2 : nColour2;
    info.visible = nVisible < 0 ? info.visible : nVisible;
    info.locked = nLocked < 0 ? info.locked : nLocked;
    // The isolated and current flags just read travel along, so a layer that has them gets them
    // set again.
    return ModifyLayer(info);
}

BOOL CTMProjectFile::SetLayerColours(int nIndex, int nColour, int nColour2)
{
    // With no second colour the first is used for both: colours 5 and -1 store 5 and 5.
    return ChangeLayer(nIndex, nColour, nColour2 == -1 ? nColour : nColour2, -1, -1);
}

BOOL CTMProjectFile::SetLayerVisible(int nIndex, BOOL bVisible)
{
    return ChangeLayer(nIndex, -1, -1, bVisible ? 1 : 0, -1);
}

BOOL CTMProjectFile::SetLayerLocked(int nIndex, BOOL bLocked)
{
    return ChangeLayer(nIndex, -1, -1, -1, bLocked ? 1 : 0);
}

BOOL CTMProjectFile::IsLayerVisible(int nIndex)
{
    LayerValues values;
    m_nStatus = values.Read(m_hContext, nIndex);
    if (m_nStatus != TM_OK || values.visible != 1)
        return FALSE;
    // Isolation overrides the layer's own flag: while layer 4 is isolated, layer 2 counts as
    // hidden even if its flag is on.
    const int isolated = GetIsolatedLayer();
    return isolated == -1 || isolated == nIndex;
}

BOOL CTMProjectFile::IsLayerLocked(int nIndex)
{
    LayerValues values;
    m_nStatus = values.Read(m_hContext, nIndex);
    return m_nStatus == TM_OK && values.locked == 1;
}

BOOL CTMProjectFile::IsLayerMarked(int nIndex)
{
    LayerValues values;
    m_nStatus = values.Read(m_hContext, nIndex);
    return m_nStatus == TM_OK && values.value10 == 1;
}

BOOL CTMProjectFile::IsDtmLayer(int nIndex)
{
    LayerValues values;
    m_nStatus = values.Read(m_hContext, nIndex);
    return m_nStatus == TM_OK && values.dtm == 1;
}

void CTMProjectFile::SetDtmLayer(int nIndex, BOOL bDtm)
{
    WriteLayerValues(nIndex, -1, -1, bDtm ? 1 : 0, -1, -1);
    if (bDtm)
        MarkDtmLinkSettings();
}

// Returns -1 both when nothing is isolated and when the query fails. m_nStatus is left alone, so
// callers keep the status of their own last call.
int CTMProjectFile::GetIsolatedLayer()
{
    int on = 0, index = -1;
    if (TM_GetLayerIsolate(m_hContext, &on, &index) != TM_OK || !on)
        return -1;
    return index;
}

// Returns the engine status, so success is TM_OK and not TRUE.
int CTMProjectFile::EndLayerIsolation()
{
    m_nStatus = TM_SetLayerIsolate(m_hContext, 0, m_nCurrentLayer);
    return m_nStatus;
}

BOOL CTMProjectFile::DeleteLayer(const char* pszName, BOOL bAsk)
{
    const int index = FindLayer(pszName);
    return index == -1 ? FALSE : DeleteLayer(index, bAsk);
}

BOOL CTMProjectFile::DeleteLayer(int nIndex, BOOL bAsk)
{
    if (nIndex < 0)
        return FALSE;
    const CString name = GetLayerName(nIndex);
    if (nIndex == 0)
        m_strMessage = kDeleteLayer0;
    else
        m_strMessage.Format(kDeleteLayer, name.GetString());
    // A declined question returns TRUE with nothing deleted, so TRUE does not prove that the layer
    // is gone.
    if (!Show(CTMNotifier::Question, bAsk))
        return TRUE;
    // Objects go before their layer, in views 0 to 4. Their return codes are not kept; for a layer
    // above 0 the result rests on deleting the layer itself.
    for (int view = 0; view <= 4; ++view)
        TM_DeleteObjectsOnLayer(m_hContext, view, nIndex);
    if (nIndex > 0)
        m_nStatus = TM_DeleteLayer(m_hContext, nIndex);
    if (m_nStatus != TM_OK)
    {
        m_strMessage.Format(kDeleteFailed, name.GetString());
        Show(CTMNotifier::Warning, bAsk);
    }
    return m_nStatus == TM_OK;
}

// The count is read again after every name: a sink may be a control whose owner changes the layers.
int CTMProjectFile::FillLayers(CTMLayerListSink& sink, BOOL bSkipLayer0, BOOL bMarkLinked)
{
    sink.Reset();
    // The sink gets the real layer index with each name, so skipping layer 0 does not renumber:
    // the first entry then carries index 1.
    for (int i = bSkipLayer0 ? 1 : 0; i < GetNumLayers(); ++i)
        sink.AddLayer(bMarkLinked && CheckDtm(i, nullptr) ? GetLayerName(i) + kLinked : GetLayerName(i), i);
    return sink.GetCount();
}

int CTMProjectFile::FillLayerListBox(CTMLayerListSink& sink, BOOL bSkipLayer0)
{
    return FillLayers(sink, bSkipLayer0, TRUE);
}

int CTMProjectFile::FillLayerComboBox(CComboBox& box, BOOL bSkipLayer0)
{
    CTMLayerComboSink sink(box);
    return FillLayers(sink, bSkipLayer0, FALSE);
}

// Fills two parallel arrays: indexes[k] is the layer of names[k]. With layer 0 skipped, names[0]
// belongs to layer 1.
int CTMProjectFile::GetLayerNames(CStringArray& names, CUIntArray& indexes, BOOL bSkipLayer0)
{
    names.RemoveAll();
    indexes.RemoveAll();
    for (int i = bSkipLayer0 ? 1 : 0; i < GetNumLayers(); ++i)
    {
        names.Add(GetLayerName(i));
        indexes.Add(static_cast<UINT>(i));
    }
    return static_cast<int>(names.GetSize());
}

// Only stores the pair; FindOrCreateLayer applies it to layers it makes later, and existing layers
// keep their colours.
void CTMProjectFile::SetNewLayerColours(int nColour, int nColour2)
{
    m_nNewLayerColour = nColour;
    m_nNewLayerColour2 = nColour2;
}

void CTMProjectFile::GetNewLayerColours(int& nColour, int& nColour2) const
{
    nColour = m_nNewLayerColour;
    nColour2 = m_nNewLayerColour2;
}
