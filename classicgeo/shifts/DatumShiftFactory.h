// The datum-shift factory: the shift class by the method code of a "Datum Shift" record, configured
// from the record, its extension, the epoch records' rates and the two datums.
#pragma once

#include "classicgeo/shifts/DatumShift.h"

#include "core/survey/DatumRecordChecks.h"

#include <memory>

// The parameters of a shift propagated to the epoch of its epoch records: returns the epoch kind when
// the rates were applied, 4 when the epochs are invalid, any other kind unchanged (no rates applied).
int BuildShiftParameters(sDatumShiftParams& outRecord, sDatumShiftAccumulator& outExtension,
                         const sDatumShiftParams& shiftRecord, const sDatumShiftAccumulator& shiftExtension,
                         const sDatumShiftParams& epochRecord, const sDatumShiftAccumulator& epochExtension);

// Null for a method code without a class here. projectionBlock: the set-up's seven projection
// parameters.
std::unique_ptr<CDatumShift>
NewDatumShift(int shiftId, int methodCode, const sDatumShiftParams& shiftRecord,
              const sDatumShiftAccumulator& shiftExtension, const sDatumEllipsoid& sourceEntry,
              const sDatumEllipsoid& targetEntry, std::shared_ptr<CEllipsoid> sourceEllipsoid,
              std::shared_ptr<CEllipsoid> targetEllipsoid, const double* projectionBlock);
// NewDatumShift on the parameters propagated by BuildShiftParameters.
std::unique_ptr<CDatumShift>
NewDatumShiftForSlot(int shiftId, int methodCode, const sDatumShiftParams& shiftRecord,
                     const sDatumShiftAccumulator& shiftExtension, const sDatumShiftParams& epochRecord,
                     const sDatumShiftAccumulator& epochExtension, const sDatumEllipsoid& sourceEntry,
                     const sDatumEllipsoid& targetEntry, std::shared_ptr<CEllipsoid> sourceEllipsoid,
                     std::shared_ptr<CEllipsoid> targetEllipsoid, const double* projectionBlock);

namespace Vek::classicgeo
{
// The 16-bit id and method of the datum grid attached to a "Datum Ellipsoid" record (bytes 44 and 46).
int DatumGridId(const sDatumEllipsoid& entry);
int DatumGridMethod(const sDatumEllipsoid& entry);
void SetDatumGrid(sDatumEllipsoid& entry, int id, int method);
} // namespace Vek::classicgeo
