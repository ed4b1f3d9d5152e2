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
