// TM_ calls of the selection, the search and the record status.
//
// Selection modes: 3 replaces the selection, 0 keeps only what is selected already, 1 adds, 2 removes.
// A type mask has bit n set for record type n. Views are 0 to 4.
#pragma once

#include "engine/api/tm_results.h"

constexpr int TM_SELECT_NARROW = 0;
constexpr int TM_SELECT_ADD = 1;
constexpr int TM_SELECT_REMOVE = 2;
constexpr int TM_SELECT_REPLACE = 3;

// Record status operations of TM_ChangeRecStatus.
constexpr int TM_STATUS_CLEAR_SELECTION = 1;
constexpr int TM_STATUS_MARK_OLD = 3;   // every record counts as old from now on
constexpr int TM_STATUS_SELECT_NEW = 7; // selects the records made since the last TM_STATUS_MARK_OLD

extern "C"
{
    int TM_SelectByType(int context, int type, int reserved, int mode, int reserved2);
    int TM_SelectByLayer(int context, const char* layerName, int mask, int reserved, int mode, int reserved2);
    // Records of the view whose type is in the mask; mode 0 narrows the selection to them.
    int TM_SelectByView(int context, int view, int mask, int reserved, int mode, int reserved2);
    int TM_SelectFlagCount(int context, int reserved, int reserved2, int* count);
    // The first selected record at or after start.
    int TM_Search4SelectRec(int context, int reserved, int reserved2, int start, int step, int* found);
    int TM_ChangeRecStatus(int context, int operation, int reserved, int reserved2);
    // Records of the view with a point or vertex within the tolerances of (x, y), nearest first, at most
    // maximum of them; gives the nearest one's point, handle and type, and the number found.
    int TM_SearchObject(int context, double x, double y, double z, double toleranceX, double toleranceY,
                        int reserved1, int reserved2, int reserved3, int view, int reserved4, int reserved5,
                        int reserved6, double* foundX, double* foundY, double* foundZ, int* foundCount,
                        int maximum, int* record, int* type);
    // 0 for a live record or a point number in use, TM_ERR_RECORD or TM_ERR_NOT_FOUND otherwise.
    int TM_ValidRec(int context, int record, int reserved);
    int TM_ValidPoint(int context, int pointNumber);
}
