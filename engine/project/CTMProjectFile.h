// One engine context with one open project file: opening or creating it, its lock, saving and its
// project-level queries and layers.
#pragma once

#include "platform/mfc/CArray.h"
#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/mfc/CUIntArray.h"
#include "platform/win32/WinGeometry.h"

#include <cstddef>
#include <cstdint>
#include <functional>

#include <memory>
#include <set>
#include <vector>

class CComboBox;
class CTMPlotSurface;
class CDWordArray;
class CTMLayerListSink;
class CTMRecordListSink;
class CTMNotifier;

namespace Vek::engine::dxf
{
struct drawing;
}

struct sTMLayerInfo
{
    int index;
    char name[17];
    int colour;
    int colour2;
    BOOL visible;
    BOOL locked;
    BOOL isolated;
    BOOL current;
    int selectedCount;
    BOOL dtmLinked;
};

struct sTMPointAttr
{
    double kp;
    double radius1;
    double radius2;
    int32_t setrec;
    double attr1;
    double attr2;
};
static_assert(sizeof(sTMPointAttr) == 48 && offsetof(sTMPointAttr, setrec) == 24 &&
              offsetof(sTMPointAttr, attr1) == 32);

struct sTMLineAttr
{
    int32_t scaleFlag;
    double kpscalefactor;
    int32_t radiuspoints;
};
static_assert(sizeof(sTMLineAttr) == 24 && offsetof(sTMLineAttr, kpscalefactor) == 8 &&
              offsetof(sTMLineAttr, radiuspoints) == 16);

struct sTMHyperlinkAttr
{
    char hyperlink[256];
    char comment[256];
};

// One control point of a profile line: its record, its index from 1, and its distance and height.
struct sProfileAttr
{
    int record;
    int index;
    double x;
    double y;
};

// A quick profile: the section line and the control points of the profile lines the DTM gave along it.
struct sTMProfile
{
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    CArray<sProfileAttr, const sProfileAttr&> points;
};

struct sTMProjectHeader
{
    float version;
    int value9;
    int value10;
};

// One record's information as the project object reads and writes it; text and block names are cut to 80.
struct sTMRecInfo
{
    int32_t rec;
    int32_t type;
    int32_t layer;
    int32_t colour;
    int32_t info4;
    int32_t link;
    int32_t info6;
    int32_t info7;
    int32_t flags;
    int32_t count;
    char name[81];
    char hyperlink[256];
    char comment[256];
};
static_assert(sizeof(sTMRecInfo) == 636 && offsetof(sTMRecInfo, count) == 36 &&
              offsetof(sTMRecInfo, name) == 40 && offsetof(sTMRecInfo, hyperlink) == 121 &&
              offsetof(sTMRecInfo, comment) == 377);

// One point record with its attributes; isRadiusPoint tells a set entry that was read as a radius point.
struct sTMPointInfo
{
    int32_t rec;
    double x;
    double y;
    double z;
    sTMPointAttr attr;
    int32_t isRadiusPoint;
};
static_assert(sizeof(sTMPointInfo) == 88 && offsetof(sTMPointInfo, attr) == 32 &&
              offsetof(sTMPointInfo, isRadiusPoint) == 80);

// One section of a line between two regular vertices; index is its start vertex, from 1.
struct sTMSegment
{
    int32_t rec;
    int32_t index;
    double x1;
    double y1;
    double z1;
    double x2;
    double y2;
    double z2;
    double kp1;
    double kp2;
    double radius;
    double attr1;
    double attr2;
};
static_assert(sizeof(sTMSegment) == 96 && offsetof(sTMSegment, x1) == 8 && offsetof(sTMSegment, attr2) == 88);

// A point or set as callers outside the engine layer see it: kind 0 point, 1 line of one section, 2 route.
struct sTMLineSummary
{
    char path[260];
    char name[81];
    int32_t count;
    int32_t kind;
    int32_t reserved;
    double x1;
    double y1;
    double x2;
    double y2;
    double spare1;
    double spare2;
    double attr1;
    double attr2;
    double radius;
    double kp1;
    double kp2;
    int32_t colour;
    int32_t pointFlag;
    int32_t rec;
};
static_assert(sizeof(sTMLineSummary) == 464 && offsetof(sTMLineSummary, count) == 344 &&
              offsetof(sTMLineSummary, x1) == 360 && offsetof(sTMLineSummary, colour) == 448 &&
              offsetof(sTMLineSummary, rec) == 456);

// The current view of a project object and the element of its view stack: the world rectangle, the engine's
// ratio of y scale to x scale, the drawing area of the last plot in pixels and whether there is a drawing.
struct TMViewPort
{
    double xmin;
    double ymin;
    double xmax;
    double ymax;
    double aspect;
    int width;
    int height;
    int hasData;
    int spare1;
    int spare2;
};

class CTMProjectFile : public CObject
{
    DECLARE_DYNAMIC(CTMProjectFile)

public:
    // Opens the project, or creates it from "Template.pro" beside it or empty; m_nStatus tells whether the
    // object holds a usable project. A project another process holds opens read-only.
    CTMProjectFile(const char* pszProjectFile, BOOL bLoadAttribDefs, BOOL bShowMessages,
                   BOOL bCreateSurveyLinesLayer);
    ~CTMProjectFile() override;
    CTMProjectFile(const CTMProjectFile&) = delete;
    CTMProjectFile& operator=(const CTMProjectFile&) = delete;

    // Clears a "Locked for Read" note beside the project unless another live process holds the project.
    BOOL ReleaseReadLock();
    BOOL SaveProject(const char* pszPath, int nWriteMode, BOOL bShowMessages);
    BOOL CompressProject(BOOL bShowMessages);
    CString GetLockStatusText() const;
    // True while another process holds the project this object opened: it is never written there.
    BOOL IsReadOnly() const { return !m_strHeldPath.IsEmpty(); }

    BOOL IsProjectDirty();
    void SetDirtyFlag(int nDirty);
    CString GetProjectPath(BOOL bFolderOnly) const;
    // False, keeping the old path, for a path longer than the 255 characters a project path may hold.
    BOOL SetProjectPath(const CString& strPath);
    int GetObjectCount();
    int GetRecordCount() { return GetObjectCount(); }
    int GetMaxObjects();
    BOOL SetMaxObjects(int nObjects);
    float GetVersion(BOOL bEngine);
    sTMProjectHeader ReadProjectHeader();
    BOOL SetCurrentView(int nView);
    int GetCurrentView() const { return m_nView; }
    double GetUnitFactor();
    int SetUnitFactor(double dFactor);
    CString GetUnitName();
    int GetImageNames(CStringArray& names);
    BOOL AddImage(const CString& strFile, double a, double b, double c, double d);

    // Drawing exchange. DXF is read and written here, DGN (v7) through GDAL; DWG is a closed format with
    // no reader or writer on this system, so its calls fail with TM_ERR_UNSUPPORTED and say so in
    // m_strMessage. The opens are true when the stored path named such a drawing and a project of the same
    // name with ".pro" has been made for it, whatever the import gave. The DGN calls take the drawing's
    // levels as layers; their second and third names and their four numbers are not used.
    BOOL OpenDwgOrDxf();
    BOOL ImportDwg(BOOL bDxf, const char* pszFile);
    // The file, or the project's path when null, with ".dxf" or ".dwg" added when it lacks it. bSelected
    // writes the selected records of the current view only; bQuiet leaves the result in m_strMessage.
    BOOL ExportDwg(BOOL bDxf, const char* pszFile, BOOL bSelected, BOOL bQuiet);
    BOOL OpenDgn();
    BOOL ImportDgn(const char* pszDgnFile, const char* pszSecond, int a, int b, int c, int d);
    BOOL ExportDgn(const char* pszDgnFile, const char* pszSecond, const char* pszThird);

    // Layers: indexes from 0, a negative index meaning the current layer where a call says so; names of at
    // most 16 characters compared without regard to case.
    int FindLayer(const char* pszName);
    int FindOrCreateLayer(const char* pszName);
    void SetSurveyLinesLayerCurrent();
    int SetCurrentLayer(const char* pszName);
    BOOL SetCurrentLayer(int nIndex);
    int GetNumLayers();
    void ResetLayerState(int nPreferred);
    int SetCurrentLayerIndex(int nIndex);
    CString GetLayerName(int nIndex);
    BOOL SetLayerName(int nIndex, const char* pszName);
    BOOL GetLayerState(int nIndex, int* pColour, int* pColour2, int* pVisible, int* pLocked, int* pIsolated,
                       int* pCurrent, int* pDtmLinked);
    BOOL GetLayerInfo(sTMLayerInfo& info);
    BOOL ModifyLayer(const sTMLayerInfo& info);
    BOOL SetLayerProperties(int nIndex, int nColour, int nColour2, BOOL bVisible, BOOL bLocked, BOOL bIsolate,
                            BOOL bMakeCurrent);
    int GetLayerColour(int nIndex);
    BOOL SetLayerColours(int nIndex, int nColour, int nColour2);
    BOOL SetLayerVisible(int nIndex, BOOL bVisible);
    BOOL SetLayerLocked(int nIndex, BOOL bLocked);
    BOOL IsLayerVisible(int nIndex);
    BOOL IsLayerLocked(int nIndex);
    BOOL IsLayerMarked(int nIndex);
    BOOL IsDtmLayer(int nIndex);
    void SetDtmLayer(int nIndex, BOOL bDtm);
    int GetIsolatedLayer();
    int EndLayerIsolation();
    BOOL DeleteLayer(int nIndex, BOOL bAsk);
    BOOL DeleteLayer(const char* pszName, BOOL bAsk);
    int FillLayerComboBox(CComboBox& box, BOOL bSkipLayer0);
    // Marks the name of each layer with a linked DTM with " (linked)".
    int FillLayerListBox(CTMLayerListSink& sink, BOOL bSkipLayer0);
    int GetLayerNames(CStringArray& names, CUIntArray& indexes, BOOL bSkipLayer0);
    void SetNewLayerColours(int nColour, int nColour2);
    void GetNewLayerColours(int& nColour, int& nColour2) const;

    // Selection and kinds: engine record types (1 point, 3 line, 4 text, 5 set, ...) and the system's kinds
    // (0 point, 1 line, 2 route, 3 set, 4 text, 5 type 8).
    static CString GetRecordTypeName(int nType);
    static CString GetKindName(int nKind);
    BOOL IsValidRecord(int nRecord);
    BOOL IsValidPoint(int nValue);
    // The layer's records of the kind in the current view, in handle order.
    int SelectLayerRecords(const char* pszLayer, int nKind, CArray<int, int>& records);
    int CountLayerRecords(const char* pszLayer, int nKind);
    int GetPointCount(int nRecord);
    int GetSegmentCount(int nRecord);
    int CountSingleSegmentLines(const char* pszLayer, BOOL bVisibleOnly);
    int CountMultiSegmentLines(const char* pszLayer, BOOL bVisibleOnly);

    // Record lists for dialogs, by record kind: 0 points of no set, 1 sets of one section, 2 sets of more,
    // -1 every set, -2 every record, -3 closed sets of more than one section; other kinds list every record,
    // as do those a method does not take (the fillers take 0, 1, 2 and, but for the list control, -1).
    // Unnamed records are listed as "noname (layer=...) (rec=...)" with bShowUnnamed, else left out.
    int GetRecordNames(CStringArray& names, CDWordArray& records, int nKind, BOOL bShowUnnamed);
    // The entries before the placeholder " No <kind> found" that an empty box gets; the box is enabled only
    // with entries.
    int FillRecordCombo(CTMRecordListSink& combo, int nKind, BOOL bShowUnnamed);
    int FillRecordList(CTMRecordListSink& list, int nKind, BOOL bShowUnnamed);
    // Column 0 headed by the kind's name, column 1 the layer's with bShowLayer; no placeholder.
    int FillRecordListCtrl(CTMRecordListSink& list, int nKind, BOOL bShowLayer, BOOL bShowUnnamed);
    int FindLineByName(const char* pszName, const char* pszLayer);
    BOOL DeleteRecord(int nRecord);
    int CopyRecord(int nRecord);

    // Records: names of at most 80 characters, trimmed of blanks at both ends.
    CString GetRecordName(int nRecord);
    BOOL SetRecordName(int nRecord, const char* pszName);
    // Makes the points in blocks of ten with the first free point numbers; the arrays receive the number
    // and record of every point written, however many. Gives the count written, -1 when the engine failed.
    int PutPoints(const double* x, const double* y, const double* z, int nCount,
                  CArray<int, int>& pointNumbers, CArray<int, int>& records, int nLayer);
    int PutPoints(const double* x, const double* y, const double* z, int nCount, int nLayer);
    // -1 for no entries, else 1 when the set was made and 0 when not.
    int NewSet(const int* pPointNumbers, int nCount, const char* pszName, int nLayer);
    BOOL NewLine(double x1, double y1, double x2, double y2, const char* pszName, int nLayer);
    // The new line, or -1.
    int NewPolylineN(const double* xy, int nCount, const char* pszName, int nLayer);
    BOOL NewCircle(double x, double y, double dRadius, int nLayer);
    BOOL NewText(double x, double y, double z, const char* pszText, int nLayer);
    int PutPointsAndSet(const double* x, const double* y, const double* z, int nCount, const char* pszName,
                        int nLayer);

    // Attributes: the program's "LineDatabaseManager.adf", or the file given.
    BOOL LoadAttributeDefinitions(BOOL bLoad);
    BOOL LoadAttributeDefinitions(const CString& strFile);
    BOOL HasAttribute(int nDefinition, int nRecord);
    BOOL GetPointAttributes(int nRecord, sTMPointAttr& attr);
    BOOL SetPointAttributes(int nRecord, const sTMPointAttr& attr);
    BOOL GetLineAttributes(int nRecord, sTMLineAttr& attr);
    BOOL SetLineAttributes(int nRecord, const sTMLineAttr& attr);
    BOOL GetHyperlink(int nRecord, sTMHyperlinkAttr& attr);
    BOOL SetHyperlink(int nRecord, const sTMHyperlinkAttr& attr);

    // Record information, points, polylines and sets. Vertices and entries count from 1; a set entry with a
    // negative point number is a radius point, the centre of the arc between the regular entries around it.
    BOOL GetRecInfo(int nRecord, sTMRecInfo& info);
    BOOL GetSegmentCount(int nRecord, sTMRecInfo& info, int& nSegments);
    BOOL PutRecInfo(int nRecord, const sTMRecInfo& info);
    BOOL SetRecLink(sTMRecInfo* pInfo, const int& nLink);
    // Links every record of one layer to the first line or set of the other (that record only when given).
    BOOL LinkLayerRecords(int nFromLayer, int nToLayer, int nRecord);
    BOOL ReadPointInfo(int nPointRecord, sTMPointInfo& point);
    BOOL ReadPointRecord(int nRecord, sTMRecInfo& info, sTMPointInfo& point);
    BOOL WritePointInfo(int nPointRecord, const sTMPointInfo& point);
    BOOL WritePointRecord(int nRecord, sTMRecInfo& info, sTMPointInfo& point);
    BOOL GetPlineSegment(int nRecord, sTMSegment& segment, int nIndex);
    BOOL GetPlineSegmentInfo(int nRecord, sTMRecInfo& info, sTMSegment& segment, int nIndex);
    BOOL MovePlineSegment(int nRecord, const sTMSegment& segment, int nIndex);
    BOOL MovePlineSegmentInfo(int nRecord, sTMRecInfo& info, const sTMSegment& segment, int nIndex);
    BOOL InsertPlineControlPoint(int nRecord, int nIndex);
    BOOL DeletePlineControlPoint(int nRecord, int nIndex);
    // One slot per section; a slot left all zero where no section could be read. Gives the slot count.
    int GetPlineSegments(int nRecord, CArray<sTMSegment, const sTMSegment&>& segments);
    // Appends one element per control point (record, index, x, y), emptying the profile's list first with
    // bClear; false when the record has no point.
    BOOL GetPlineControlPoints(int nRecord, sTMProfile& profile, BOOL bClear);
    int GetSetPointNumber(int nRecord, int nIndex);
    BOOL ReadSetPoint(int nRecord, sTMPointInfo& point, int nIndex);
    BOOL WriteSetPoint(int nRecord, sTMPointInfo& point, int nIndex);
    // The section starting at entry nIndex, the last one for the entry count; it spans a radius point.
    BOOL GetSetSegment(int nRecord, sTMSegment& segment, int nIndex);
    int GetSetSegments(int nRecord, CArray<sTMSegment, const sTMSegment&>& segments);
    BOOL MoveSetSegment(int nRecord, const sTMSegment& segment, int nIndex);
    BOOL MoveSetSegmentInfo(int nRecord, sTMRecInfo& info, const sTMSegment& segment, int nIndex);
    BOOL DeleteSetPoints(int nRecord, int nFirst, int nLast);
    BOOL InsertSetPoint(int nRecord, int nIndex, BOOL bRadiusPoint);
    BOOL GetLineSummary(int nRecord, sTMLineSummary& summary);
    // False only when the user declines a line database file above the recommended 2.5 MB.
    BOOL CheckLineDatabaseSize(const char* pszPath);
    // A point made from a record's information and a point's values; the record, or -1.
    int NewPointFromRecords(sTMRecInfo& info, sTMPointInfo& point);

    // Creating points, lines and sets; a negative layer is the current one. Sets are survey lines: each of
    // their points names its set in its "setrec" attribute.
    BOOL NewPoint(double x, double y, double z, const char* pszName, int* pPointNumber, int* pRecord,
                  double dRadius, BOOL bCircle, int nLayer);
    BOOL NewPoint(const sTMPointInfo& point, double dRadius, BOOL bCircle, int nLayer);
    BOOL NewPoint(const sTMPointInfo& point, const char* pszName, double dRadius, BOOL bCircle, int nLayer);
    int LabelPoint(int nRecord);
    // A line of two points, x1, y1, x2, y2.
    BOOL NewPolyline(const double* pPoints, const char* pszName, int nLayer);
    int NewLineFromSegment(sTMRecInfo& info, const sTMSegment& segment);
    // The set, or -1; nColour other than -1 colours the layer while the points are made.
    int NewSetFromArrays(const double* x, const double* y, const double* z, int nCount, const char* pszName,
                         int nLayer, int nColour);
    // nCount x, y, z triples.
    int NewSetFromPoints(const double* pPoints, int nCount, const char* pszName, int nLayer, int nColour);
    // Appends the points to the set, or makes a set of them on the current layer for a set of 0.
    int AddPointsToSet(int nSet, const double* x, const double* y, const double* z, int nCount);
    // A survey line of one section, with the section's KPs, radius and attributes on its points.
    int NewSurveyLine(sTMRecInfo& info, const sTMSegment& segment);
    // Appends a point at the origin with the section's end KP; the caller then places it. 0 for a set of
    // fewer than two entries.
    int AppendLinePoint(int nSet, const sTMRecInfo& info, sTMSegment& segment);
    BOOL ConvertLineToSet(int nLine, int nArgument, BOOL bToConvertedLayer, int* pNewSet);

    // Points of a layer (all layers for null), without the points of sets unless bIncludeSetPoints.
    int CountPoints(const char* pszLayer, BOOL bIncludeSetPoints, BOOL bVisibleOnly);
    // With bSearch, the point of the same name (case ignored) on the information's layer in the current view
    // is updated; otherwise, or when there is none, a point is made. The point's record, or -1.
    int FindOrCreatePoint(sTMRecInfo& info, sTMPointInfo& point, BOOL bSearch);
    CString GetBlockName(const sTMRecInfo& info);
    // The insertion point goes to pPoint when one is given.
    BOOL GetBlockInsert(int nRecord, sTMRecInfo& info, sTMPointInfo* pPoint);
    // Renames (at most 59 characters) and moves the block insert, or makes a copy of it with bCreate.
    BOOL WriteBlockInsert(const sTMRecInfo& info, BOOL bCreate, const sTMPointInfo* pPoint);
    BOOL GetTextPosition(int nRecord, sTMPointInfo& point);
    BOOL ReversePolyline(int nRecord);
    // Records of the current view within 1% of its extents of (x, y), at most nMaximum of them.
    BOOL FindObjectNear(double x, double y, int& nFound, int nMaximum);

    // DTMs: a layer's points linked into triangles, addressed by their start point number. The heights
    // keep the engine's no-value, -9.99e29, where the DTM has none.
    BOOL IsDtmLinked(int nLayer);
    BOOL CheckDtm(int nLayer, int* pStartPoint);
    BOOL DtmLink(int nLayer, int* pStartPoint);
    BOOL LinkDtmLayer(int nLayer);
    BOOL DtmEdge(int nLayer, int nValue, int* pResult);
    BOOL GetDtmElevation(int nStartPoint, double x, double y, double* pZ, int* pPoint1, int* pPoint2,
                         int* pPoint3);
    BOOL GetDtmTriangleSets(double x, double y, double* pZ, int nLayer, int* pSets);
    int GetPointSet(int nPointNumber);
    void SetLinkLimits(double dAngle, double dDistance, BOOL bKeep);
    int GetLinkLimits(double& dAngle, double& dDistance);
    int SetContourSettings(double dFirst, double dThird);
    int GetContourSettings(double& dFirst, double& dThird);
    // Asks before it replaces an existing "CONT" layer; declined, it makes no contours and gives false.
    BOOL GenerateContours(int nLayer, double dLinkAngle, double dLinkDistance, double dFirst, double dThird);
    BOOL QuickProfile(sTMProfile& profile);
    BOOL QuickProfileSelected(sTMProfile& profile);
    BOOL QuickProfilePoints(sTMProfile& profile);
    std::vector<std::unique_ptr<sTMProfile>> QuickProfiles(double x1, double y1, double x2, double y2);
    BOOL GetRecordArea(int nRecord, int nValue1, int nValue2);

    // Survey lines: point sets whose points carry KPs and signed radii (positive turning clockwise), with a
    // radius point ("RP", a negative entry) at the centre of every arc. Ranges of entries count from 1, -1
    // meaning the first or the last.
    // A section's length along its arc (with bUseArc) or chord, and its direction in degrees: the tangent at
    // the start along the arc, else the chord.
    static double GetSegmentLength(const sTMSegment& segment, BOOL bUse3D, BOOL bUseArc);
    static double GetSegmentDirection(const sTMSegment& segment, BOOL bUseArc);
    // The length as above and the chord's direction.
    static void GetSegmentLengthAndDirection(const sTMSegment& segment, double& dLength, double& dDirection,
                                             BOOL bUse3D, BOOL bUseArc);
    BOOL UpdateRadiusPoints(int nRecord);
    int UpdateAllRadiusPoints();
    BOOL DeleteRadiusPoints(int nRecord);
    int DeleteAllRadiusPoints();
    BOOL RadiiFromRadiusPoints(int nRecord);
    void AllRadiiFromRadiusPoints();
    BOOL ClearRadii(int nRecord);
    int ClearAllRadii();
    int GetKpDirection(int nRecord);
    int GetRadiusPointCount(int nRecord);
    double GetKpScaleFactor(int nRecord);
    BOOL IsClosed(int nRecord, BOOL bCheckEnds);
    BOOL CloseLine(int nRecord);
    BOOL ReverseLine(int nRecord, BOOL bKeepPointKp);
    BOOL ShiftLine(int nRecord, double dx, double dy);
    BOOL ShiftPoint(int nPointRecord, double dx, double dy);
    BOOL ComputeKp(int nRecord, double dStartKp, int nFirst, int nLast, BOOL b3D);
    BOOL RescaleKp(int nRecord, double dKpStart, double dKpEnd, int nFirst, int nLast, BOOL b3D);
    BOOL AssignKp(int nRecord, const double* pKps, int nCount, int nFirst, int nLast);
    BOOL ApplyKpScale(int nRecord, double dScale);
    int RemoveSmallSections(int nRecord, double dMinLength, int nFirst, int nLast);

    // A line beside a survey line, offset to the right for a positive offset (0 copies it), optionally cut to
    // the part beside entries first..last; the new record, 0 on failure.
    int OffsetLine(int nRecord, double dOffset, const char* pszPrefix, int nFirst, int nLast);
    // A line across a survey line at a KP given in metres, left and right metres long, along a bearing in
    // degrees or, relative, turned from the line's own direction; named by the prefix and the KP in km.
    int CreateCrossLine(int nRecord, double dKp, double dLeft, double dRight, const char* pszPrefix,
                        BOOL bRelative, double dAngle, int nDecimals);

    // Keeps the sets and their points consistent with the points' "setrec" attributes: points follow their
    // set's layer and handle, shared closing points are parted and KPs start at the sets' start stations.
    // Sets naming missing points and points naming missing sets are removed only with bRemove; either way
    // each is described in pRemovals. Gives their number.
    int CheckSetsAndPoints(BOOL bRemove, CStringArray* pRemovals);

    // The view: plots of the world rectangle through the engine's drawing callbacks, a stack of saved views,
    // and the mapping between window pixels and world coordinates.
    void Plot(CTMPlotSurface& dc, const RECT* pRect, BOOL bKeepAspect);
    // Plots in the fixed world the engine uses for symbols of n units, without computing a view.
    void PlotFixedWorld(CTMPlotSurface& dc, const RECT* pRect, BOOL bKeepAspect, int n);
    // With factor 0, the engine's extents of the view made square and widened by 1.2; otherwise the
    // current rectangle widened by the factor. Each axis spans at least 5 units times the factor.
    void ComputeViewExtents(double dFactor);
    // Direction 0 up, 1 down, 2 left, 3 right by the fraction of the view's size.
    void PanView(int nDirection, double dFraction);
    void CentreView(double x, double y);
    void SetViewExtents(double x1, double y1, double x2, double y2);
    void PushView();
    BOOL PopView();
    BOOL IsViewSizeUnset() const;
    double GetViewRatio() const;
    void ClientToWorld(int px, int py, double& x, double& y) const;
    void WorldToClient(double x, double y, POINT& point) const;
    const TMViewPort& GetView() const { return m_view; }

    // The grid and display settings of the current view.
    int GetGridSettings(BOOL& bOn, double& dx, double& dy, int& i1, int& i2);
    // Keeps the engine's grid origin.
    int SetGridSettings(BOOL bOn, double dx, double dy, int i1, int i2);
    // 1 a dot, 2 and 3 a small cross; 1 when the settings cannot be read.
    int GetPointSymbolSize();
    // Clamped to 1..3; the point callback follows the size.
    void SetPointSymbolSize(int n);

    int UndoInit(int n);
    int SetUndoCommand();
    BOOL Undo();
    BOOL IsUndoAvailable() const { return m_bUndoAvailable; }

    // The drawing callbacks of every plot of the process: they draw on the surface of the plot that runs,
    // and do nothing between plots.
    void RegisterGraphicCallbacks();
    static void SetPenColour(int nIndex);
    static void MoveTo(int x, int y);
    static void LineTo(int x, int y);
    static void DrawDot(int x, int y);
    static void DrawCross(int x, int y);
    // The pen colour an engine colour index draws with; indexes from 64 up draw with the last colour.
    static COLORREF GetPenColour(int nIndex);

    int m_nStatus = 0;
    char m_szProjectFile[256] = {};
    CString m_strMessage;
    BOOL m_bAttribDefs = FALSE;
    int m_nPointDef = -1;
    int m_nLineDef = -1;
    int m_nPointTMLDef = -1;
    int m_nLineTMLDef = -1;
    int m_nCommentsDef = -1;
    int m_nHyperLinkDef = -1;
    int m_hContext = 0;
    int m_nLockStatus = 0;
    int m_nView = 0;
    int m_nCurrentLayer = 0;
    std::set<int> m_setDtmLayers;
    std::set<int> m_setNoDtmLayers;
    int m_nNewLayerColour = 14;
    int m_nNewLayerColour2 = 14;

private:
    void OpenExisting(BOOL bShowMessages);
    // Names the project beside a drawing, its name with ".pro", and makes it for a readable drawing; false,
    // with the status, when it cannot.
    BOOL NewProjectForDrawing(const CString& drawing, bool bReadable);
    // The status of reading or writing a DXF file; a failure's cause goes to m_strMessage.
    int ImportDxf(const char* pszFile);
    // The system's errno goes to reason when the file system refused the write.
    int ExportDxf(const CString& path, BOOL bSelected, int& reason);
    // The drawing's entities as the project's records, and the records of the current view (or the
    // selected ones) as a drawing: the part that DXF and DGN exchange share.
    int ImportDrawing(const Vek::engine::dxf::drawing& drawing);
    int CollectDrawing(BOOL bSelected, Vek::engine::dxf::drawing& drawing);
    void ReadProject();
    void FinishOpen(BOOL bCreated, BOOL bLoadAttribDefs, BOOL bCreateSurveyLinesLayer);
    BOOL WriteUnitFactor(double dFactor);
    // False for OK not given; a message that asks nothing answers true.
    bool Show(int nKind, BOOL bShowMessages);
    int ClampLayer(int nIndex);
    int WalkSelection(CArray<int, int>& records);
    int SelectSets(const char* pszLayer, BOOL bVisibleOnly, CArray<int, int>& sets);
    BOOL ChangeLayer(int nIndex, int nColour, int nColour2, int nVisible, int nLocked);
    BOOL WriteLayerValues(int nIndex, int nColour, int nColour2, int nDtm, int nVisible, int nLocked);
    // Sections of a set (entries less radius points, less one) or of a polyline (vertices less one); else 0.
    int SegmentsOf(int nRecord, int nType, int nCount);
    int ReadSegments(int nRecord, int nType, CArray<sTMSegment, const sTMSegment&>& segments);
    int LayerOrCurrent(int nLayer) const { return nLayer < 0 ? m_nCurrentLayer : nLayer; }
    // Makes the points in blocks of ten with the first free point numbers and hands each block's point
    // numbers and records on; a FALSE from there stops. The count written, -1 on a failure.
    int PutPointBlocks(const double* x, const double* y, const double* z, int nCount, int nLayer,
                       const std::function<BOOL(const int*, const int*, int)>& written);
    int BuildSet(int nSet, const double* x, const double* y, const double* z, int nCount, int nLayer,
                 int nColour);
    // The ends of the set section at entry nIndex (the last section for the entry count), across a radius
    // point; false when the entry is no section's start.
    BOOL ReadSetSection(int nRecord, int nIndex, sTMPointInfo& start, sTMPointInfo& end, int& nStart,
                        int& nEnd);

    void PartClosingPoint(int nSet);
    int PolysegToRecordLike(int nPolyseg, int nSource);
    void TransferKps(int nSource, int nLine, double dOffset);
    int ForEachSet(BOOL (CTMProjectFile::*pOperation)(int));
    BOOL AfterShift(int nSet);
    int FillLayers(CTMLayerListSink& sink, BOOL bSkipLayer0, BOOL bMarkLinked);
    // Kinds 0, 1 and 2 always; -1 with bSets; -3 with bClosedRoutes. The entry text and layer of a match.
    BOOL MatchRecord(int nRecord, int nKind, BOOL bSets, BOOL bClosedRoutes, BOOL bShowUnnamed,
                     CString& strText, int& nLayer);
    // Every match in record order, as text, record and layer.
    void ForEachMatch(int nKind, BOOL bSets, BOOL bClosedRoutes, BOOL bShowUnnamed,
                      const std::function<void(const CString&, int, int)>& found);
    int FillRecordBox(CTMRecordListSink& box, int nKind, BOOL bShowUnnamed, BOOL bSelectPlaceholder);
    // Sets the seventh link setting, which a DTM layer's links take.
    void MarkDtmLinkSettings();
    int StartQuickProfile(const sTMProfile& profile, int& nLines);
    BOOL ReadProfileLine(int nRecord, sTMProfile& profile, BOOL bFirst);
    int NewProfileRecords(const sTMProfile& profile, int& nLines);

    // Steps 2 to 5 of a plot: the surface and a black pen taken, the clip and the drawing area set. Gives the
    // paint rectangle and the pen to put back.
    RECT BeginPlot(CTMPlotSurface& dc, const RECT* pRect, BOOL bKeepAspect, COLORREF& oldPen);
    static void EndPlot(CTMPlotSurface& dc, COLORREF oldPen);

    TMViewPort m_view = {};
    CArray<TMViewPort, const TMViewPort&> m_viewStack;
    CString m_strUndoCommand = "Undo";
    BOOL m_bUndoAvailable = FALSE;

    // The path of a project another process held when this object opened it; empty when writable.
    CString m_strHeldPath;
};
