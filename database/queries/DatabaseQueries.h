// Questions asked of a whole project database file and changes made to it as a unit: fix ranges and time
// spans from its event chains, version and unit, history appends and copies of its definitions.
#pragma once

#include "platform/mfc/CFile.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>

class CHdrList;

// The file arguments are open files at any position; outputs are zero unless their chain is found.
void GetFixRange(CFile& file, int& firstFix, SYSTEMTIME& firstTime, int& lastFix, SYSTEMTIME& lastTime);
// Ends at the first event that was met before, so a chain that points back on itself ends.
void GetNodeEventSpan(CFile& file, SYSTEMTIME& first, SYSTEMTIME& last);
// False when the chain is missing or does not run forward inside its block; what was found stays.
bool GetObservationFixRange(CFile& file, const CHdrList& header, int& firstFix, SYSTEMTIME& firstTime,
                            int& lastFix, SYSTEMTIME& lastTime);
bool GetHeartbeatSpan(CFile& file, const CHdrList& header, SYSTEMTIME& first, SYSTEMTIME& last);
double GetSurveyDuration(const CHdrList& header);

CString GetDatabaseVersionText(CFile& file);
int GetDatabaseBuildNumber(CFile& file);
int32_t GetVersionBlockValue(CFile& file);

// file is a closed file object that these open on path and close again; a read-only file stays read-only.
CString GetDatabaseUnitName(CFile& file, const char* path);
// Only the history block changes: a block that no longer fits where it stands is freed and the grown one
// appended at the end of the file.
bool AppendHistoryEntry(CFile& file, const char* path, int action, int value);

// Writes the header, system definitions and history blocks of source at the destination's position and
// returns the number written (the caller updates the destination's block count); 0 without destination.
int CopyDefinitions(CFile& source, CFile* destination, bool reportErrors, int postProcess, bool clearLinks);
