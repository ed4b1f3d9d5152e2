// Display texts of a geodetic set-up (qualified names, its vertical models) and helpers of the selection
// lists that show them.
#pragma once

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"

struct sDatumEllipsoid;
struct sDatumShiftParams;
struct sGeodeticSetup;

// style 2: "name <qualifier>", 3: "name [qualifier]", any other "name (qualifier)"; trailing blanks of
// both are dropped, and an empty qualifier leaves the name alone.
CString FormatNameWithQualifier(const CString& name, const CString& qualifier, int style);

// Names of a "Datum Ellipsoid" entry; withGrid qualifies the name before its first "(" with the attached
// HARN grid or prime meridian. byId names a grid by its definition rather than by its method. Empty for
// null or an empty name.
CString GetDatumDisplayName(const sDatumEllipsoid* datumEntry, bool withGrid, bool byId);
CString GetEllipsoidDisplayName(const sDatumEllipsoid* datumEntry, bool withGrid, bool byId);
// "from to to"; flags bit 0 qualifies the datum names with their grids, bit 1 the pair with the shift
// (style 2, for the parametric methods). Empty when an argument is missing or a name is empty.
CString GetDatumPairDisplayName(const sDatumShiftParams* shift, const sDatumEllipsoid* fromEntry,
                                const sDatumEllipsoid* toEntry, int flags, bool byId);
// The type name, with withGrid qualified by a projection correction grid (method 15).
CString GetProjectionTypeDisplayName(int type, int shiftId, int shiftMethod, bool withGrid, bool byId);
// The same for a "Projection" header record, with the record's name in place of the type name.
CString GetProjectionRecordDisplayName(const unsigned char* projectionRecord, bool withGrid, bool byId);

// Names of a set-up's datum entry (index 0 to 4), shift slot (0 to 3) and projection, each with a text for
// nothing defined in place of an empty name. extra qualifies the projection with its correction grid.
CString GetSetupDatumName(const sGeodeticSetup* setup, int index);
CString GetSetupEllipsoidName(const sGeodeticSetup* setup, int index);
CString GetSetupShiftDisplayName(const sGeodeticSetup* setup, int slot);
CString GetSetupProjectionDisplayName(const sGeodeticSetup* setup, bool extra);
CString GetSetupProjectionName(const sGeodeticSetup* setup, bool extra);

// The datum name of the chart-datum selection's level model (id above 1000), else of its geoid model
// (id above 0), else the text for no vertical model.
CString GetSetupVerticalModelName(const sGeodeticSetup* setup);
CString GetChartDatumGeoidName(const sGeodeticSetup* setup);
CString GetChartDatumLevelName(const sGeodeticSetup* setup);

// Leading datum entries with a datum number (at most 5) and leading shift slots with both datum numbers
// (at most 4); 0 for null.
int CountDatums(const sDatumEllipsoid* entries);
int CountSetupDatums(const sGeodeticSetup* setup);
int CountShifts(const sDatumShiftParams* slots);
int CountSetupShifts(const sGeodeticSetup* setup);

// Index of the first entry with that item data, else -1.
int FindComboItemByData(const CComboBox* combo, DWORD_PTR data);
// The files of a folder with the given extensions, as the model file lists show them.
bool FillFileComboBox(CComboBox* combo, const CString& folder, const CStringArray& extensions,
                      bool fullPaths);

namespace Vek::classicgeo
{
// The text, or the string resource fallbackId in place of an empty one.
CString TextOr(const CString& text, UINT fallbackId);
} // namespace Vek::classicgeo
