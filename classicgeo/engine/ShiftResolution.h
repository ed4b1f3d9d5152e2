// Set-up steps on the "Datum Shift" records that need the shift definitions: the method of a shift named
// only by its id, a HARN or prime-meridian grid moved onto the datum it belongs to, and the correction
// grid of the RD projection.
#pragma once

#include "core/survey/DatumRecordChecks.h"
#include "database/geodetic/DatumShiftReversal.h"

// A record with a shift id above 0 and method 0 takes the definition's id and method; nothing changes
// when no definition has the id.
void ResolveShiftMethod(sDatumShiftParams* shift);
// Then copies id, method and the two following fields into the epoch record (when one is given and the
// method was resolved).
void ResolveShiftMethod(sDatumShiftParams* shift, sDatumShiftParams* epoch);
// For methods 3 and 8900 with a definition: the datum whose ellipsoid is the definition's local ellipsoid
// (the from-datum tested first) takes the shift id and method in its grid fields, and the shift record's
// become 0.
void MoveDatumGridToEllipsoid(sDatumShiftParams* shift, sDatumEllipsoid* fromDatum, sDatumEllipsoid* toDatum);
void MoveDatumGridToEllipsoid(sDatumShiftParams* shift, sDatumEllipsoid* datum);
// The RD projection's correction grid from the shift's definition: id + 100 for the RDNAPTRANS methods 4,
// 5, 8 and 9, else 158, with the method of that definition. projectionRecord: the "Projection" record's
// bytes (shift id at 76, method at 78, 16 bits each).
void SetRdProjectionShift(const sDatumShiftParams* shift, unsigned char* projectionRecord);
