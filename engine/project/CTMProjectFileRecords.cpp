/*
 * Names records and creates points, sets, polylines, circles and texts. Points from arrays go
 * through PutPointBlocks, which sends them in blocks of at most ten and hands the resulting
 * numbers and records to a callback. PutPoints gathers those into arrays, and PutPointsAndSet
 * feeds the gathered point numbers to NewSet. Sets are built from point numbers, not from point
 * records, so the two arrays must not be swapped. Layer arguments pass through LayerOrCurrent
 * before they reach the library.
 */
#include "engine/api/tm.h"
#include "engine/project/CTMProjectFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

namespace
{
constexpr int kBlock = 10;
constexpr int kRecordNameLength = 80;
} // namespace

CString CTMProjectFile::GetRecordName(int nRecord)
{
    char name[kRecordNameLength + 1] = {};
    m_nStatus = TM_GetRecName(m_hContext, nRecord, sizeof name, name);
    return m_nStatus == TM_OK ? CString(name) : CString();
}

BOOL CTMProjectFile::SetRecordName(int nRecord, const char* pszName)
{
    CString name = pszName;
    // Trimming before the cut keeps outer blanks from using up the 80 characters: five blanks
    // followed by 80 letters keep all 80 letters.
    name.Trim();
    name.Truncate(std::min(name.GetLength(), kRecordNameLength));
    m_nStatus = TM_PutRecName(m_hContext, nRecord, name.GetLength(), name);
    return m_nStatus == TM_OK;
}

int CTMProjectFile::PutPointBlocks(const double* x, const double* y, const double* z, int nCount, int nLayer,
                                   const std::function<BOOL(const int*, const int*, int)>& written)
{
    // Zero or a negative count comes back unchanged, with no library call and no callback.
    if (nCount <= 0)
        return nCount;
    nLayer = LayerOrCurrent(nLayer);
    char storedNames[kBlock * TM_PT_OUT_NAME_SLOT] = {};
    for (int done = 0; done < nCount;)
    {
        // 23 points go out as blocks of 10, 10 and 3, with done at 0, 10 and 20.
        const int block = std::min(kBlock, nCount - done);
        int first = 0;
        // Asked again for each block, because the block before has used up numbers. With 41 as the
        // first free number, the names run from "41" to "50".
        m_nStatus = TM_FirstAvailablePt(m_hContext, &first);
        char names[kBlock][TM_PT_NAME_SLOT] = {};
        for (int i = 0; i < kBlock; ++i)
            std::snprintf(names[i], sizeof names[i], "%d", first + i);
        int count = 0, numbers[kBlock] = {}, made[kBlock] = {};
        int out1 = 0, out2 = 0, out3 = 0, out4 = 0, out5 = 0;
        m_nStatus =
            TM_PutPtArray(m_hContext, x + done, y + done, z + done, names[0], block, nLayer, m_nView, 0, 0, 0,
                          1, 0, storedNames, &count, numbers, made, &out1, &out2, &out3, &out4, &out5);
        // The callback must copy what it needs, as both arrays end with this pass of the loop.
        // When it returns FALSE the result is -1, but points already written stay in the project.
        if (m_nStatus != TM_OK || !written(numbers, made, count))
            return -1;
        done += count;
        // A short block ends the run with the total so far: 10 stored, then 7 of 10, returns 17.
        // This also stops the loop when count is 0 and done would no longer advance.
        if (count < block)
            return done;
    }
    return nCount;
}

int CTMProjectFile::PutPoints(const double* x, const double* y, const double* z, int nCount,
                              CArray<int, int>& pointNumbers, CArray<int, int>& records, int nLayer)
{
    pointNumbers.RemoveAll();
    records.RemoveAll();
    // Entry i of both arrays belongs to the same point. After a failure they still hold the blocks
    // that were completed.
    return PutPointBlocks(x, y, z, nCount, nLayer,
                          [&](const int* numbers, const int* made, int count)
                          {
                              for (int i = 0; i < count; ++i)
                              {
                                  pointNumbers.Add(numbers[i]);
                                  records.Add(made[i]);
                              }
                              return TRUE;
                          });
}

int CTMProjectFile::PutPoints(const double* x, const double* y, const double* z, int nCount, int nLayer)
{
    CArray<int, int> pointNumbers, records;
    return PutPoints(x, y, z, nCount, pointNumbers, records, nLayer);
}

int CTMProjectFile::NewSet(const int* pPointNumbers, int nCount, const char* pszName, int nLayer)
{
    // Three results are possible: -1 for too few points, 0 for a failed library call and 1 for
    // success. The new record number is not returned.
    if (nCount < 1)
        return -1;
    int record = 0;
    m_nStatus = TM_NewSetRec(m_hContext, LayerOrCurrent(nLayer), m_nView, nCount, pPointNumbers, &record);
    if (m_nStatus == TM_OK && pszName && *pszName)
        SetRecordName(record, pszName);
    return m_nStatus == TM_OK ? 1 : 0;
}

// The set takes every point written, not only the first block's ten.
int CTMProjectFile::PutPointsAndSet(const double* x, const double* y, const double* z, int nCount,
                                    const char* pszName, int nLayer)
{
    CArray<int, int> pointNumbers, records;
    // A failed write gives -1, which NewSet turns away, so no set is made from part of the points.
    const int written = PutPoints(x, y, z, nCount, pointNumbers, records, nLayer);
    return NewSet(pointNumbers.GetData(), written, pszName, nLayer);
}

int CTMProjectFile::NewPolylineN(const double* xy, int nCount, const char* pszName, int nLayer)
{
    // nCount counts points, not doubles: xy holds two values for each, so NewLine passes four
    // doubles and a count of 2.
    int record = -1;
    m_nStatus = TM_NewPlineRec(m_hContext, LayerOrCurrent(nLayer), m_nView, nCount, xy, &record);
    if (m_nStatus != TM_OK)
        return -1;
    // A failed rename shows in m_nStatus but does not change the returned record.
    if (pszName && *pszName)
        SetRecordName(record, pszName);
    return record;
}

BOOL CTMProjectFile::NewLine(double x1, double y1, double x2, double y2, const char* pszName, int nLayer)
{
    const double xy[] = {x1, y1, x2, y2};
    return NewPolylineN(xy, 2, pszName, nLayer) >= 0;
}

BOOL CTMProjectFile::NewCircle(double x, double y, double dRadius, int nLayer)
{
    // Refused before any library call, so m_nStatus keeps its earlier value.
    if (dRadius <= 0)
        return FALSE;
    int record = 0;
    m_nStatus = TM_CreatePlineCircle(m_hContext, x, y, dRadius, m_nView, LayerOrCurrent(nLayer), &record);
    return m_nStatus == TM_OK;
}

BOOL CTMProjectFile::NewText(double x, double y, double z, const char* pszText, int nLayer)
{
    // Null must be caught here because strlen below reads the text.
    if (!pszText || !*pszText)
        return FALSE;
    int record = 0;
    m_nStatus = TM_NewTextRec(m_hContext, x, y, z, 3.0, 0.0, 1.0, 0.0, 2, LayerOrCurrent(nLayer), 15, m_nView,
                              0, 0, 2, 0, static_cast<int>(std::strlen(pszText)), pszText, &record);
    return m_nStatus == TM_OK;
}
