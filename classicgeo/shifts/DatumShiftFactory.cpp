/*
 * Builds a configured datum shift object from a method code, the shift's records and the two datum
 * entries. NewDatumShiftForSlot first moves the parameters to an epoch with BuildShiftParameters,
 * then hands them to NewDatumShift, which gets the class from MakeShift and sets it up in a fixed
 * order that ends with Init. The accessors at the top read and write the grid fields of a datum
 * entry by byte position, and NewDatumShift uses one of them to choose the working space.
 */
#include "classicgeo/shifts/DatumShiftFactory.h"

#include "classicgeo/shifts/ED50WGS84Sea.h"
#include "classicgeo/shifts/FixedHeightShift.h"
#include "classicgeo/shifts/Molodensky.h"
#include "classicgeo/shifts/NTv2Shift.h"
#include "classicgeo/shifts/NadConShift.h"
#include "classicgeo/shifts/OSTNShift.h"
#include "classicgeo/shifts/OsiOsniShift.h"
#include "classicgeo/shifts/RdnaptransShift.h"

#include <cstring>

namespace Vek::classicgeo
{
namespace
{
// Copies the bytes out with memcpy, so the field needs no alignment, and widens with the sign:
// bytes FF FF give -1, not 65535. The offset is not checked, so a caller must keep offset + 2
// within the record.
int ReadInt16(const sDatumEllipsoid& entry, std::size_t offset)
{
    int16_t value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&entry) + offset, sizeof value);
    return value;
}
} // namespace

int DatumGridId(const sDatumEllipsoid& entry)
{
    return ReadInt16(entry, 44);
}

int DatumGridMethod(const sDatumEllipsoid& entry)
{
    return ReadInt16(entry, 46);
}

void SetDatumGrid(sDatumEllipsoid& entry, int id, int method)
{
    // Both values are cut to 16 bits and written in one four-byte copy, the id at 44 and the
    // method at 46. Their order in the array must match the offsets read by DatumGridId and
    // DatumGridMethod.
    const int16_t fields[2] = {static_cast<int16_t>(id), static_cast<int16_t>(method)};
    std::memcpy(reinterpret_cast<unsigned char*>(&entry) + 44, fields, sizeof fields);
}
} // namespace Vek::classicgeo

namespace
{
// An epoch is a decimal year. The start epoch may equal this floor, while the epoch propagated to
// must lie above it.
constexpr double kEpochFloor = 1900.0;

// The shift class of a method code with the grids it needs attached.
std::unique_ptr<CDatumShift> MakeShift(int shiftId, int methodCode, const sDatumEllipsoid& sourceEntry,
                                       const sDatumEllipsoid& targetEntry, CEllipsoid* sourceEllipsoid,
                                       CEllipsoid* targetEllipsoid)
{
    switch (methodCode)
    {
    case 0:
    case 20:
    case 10:
    case 30:
    case 4:
    case 5:
    case 8:
    case 8900:
        // The method code is not passed on to the object, so shifts of these codes differ only by
        // the id, records and ellipsoids that NewDatumShift sets.
        return std::make_unique<CDatumShift>();
    case 1:
        return std::make_unique<CED50WGS84Sea>();
    case 2:
    {
        // One shift holds the grid slot for both datums, so each entry is offered to the same
        // slot.
        auto shift = std::make_unique<CNadConShift>();
        AttachNadConGrid(shiftId, sourceEntry, shift->GridSlot(), nullptr);
        AttachNadConGrid(shiftId, targetEntry, shift->GridSlot(), nullptr);
        return shift;
    }
    case 3:
        // The HARN grid belongs to the datum whose ellipsoid it matches.
        AttachNadConGrid(shiftId, sourceEntry, nullptr, sourceEllipsoid);
        AttachNadConGrid(shiftId, targetEntry, nullptr, targetEllipsoid);
        // Unlike code 2, the shift's own slot is not passed for attaching; the calls above get the
        // ellipsoids instead.
        return std::make_unique<CNadConShift>();
    case 6:
    case 16:
        return std::make_unique<COSTNShift>();
    case 7:
        return std::make_unique<COSIOSNIShift>();
    case 9:
        return std::make_unique<CRDNAPTRANS>();
    case 11:
        return std::make_unique<CMolodensky>();
    case 12:
    {
        auto shift = std::make_unique<CNTv2Shift>();
        AttachNTv2Grid(shiftId, shift->GridSlot());
        return shift;
    }
    case 19:
        return std::make_unique<CFixedHeightShift>();
    default:
        return nullptr;
    }
}
} // namespace

int BuildShiftParameters(sDatumShiftParams& outRecord, sDatumShiftAccumulator& outExtension,
                         const sDatumShiftParams& shiftRecord, const sDatumShiftAccumulator& shiftExtension,
                         const sDatumShiftParams& epochRecord, const sDatumShiftAccumulator& epochExtension)
{
    // The copies come first so that the outputs are filled on every return, including those that
    // apply no rates.
    outRecord = shiftRecord;
    outExtension = shiftExtension;
    const int kind = epochExtension.mode;
    if (kind != 1 && kind != 2)
        return kind;
    const double t0 = epochExtension.totalX;
    if (t0 < kEpochFloor)
        return 4;
    // Kind 1 uses totalY as the epoch to propagate to. Kind 2 prefers totalZ, but only when it
    // lies above the floor, and otherwise keeps totalY.
    double epoch = epochExtension.totalY;
    if (kind == 2 && epochExtension.totalZ > kEpochFloor)
        epoch = epochExtension.totalZ;
    // The negated comparison also turns away an epoch that is not a number. Equal epochs return 4
    // as well, with the parameters left as copied.
    if (!(epoch > kEpochFloor) || epoch == t0)
        return 4;
    // The rates are per year and the interval keeps its sign. From 1989.0 to 2010.5 is 21.5 years,
    // so a dX rate of 0.01 adds 0.215; an epoch before t0 takes the parameters back in time.
    const double years = epoch - t0;
    outRecord.dX += epochRecord.dX * years;
    outRecord.dY += epochRecord.dY * years;
    outRecord.dZ += epochRecord.dZ * years;
    outRecord.rX += epochRecord.rX * years;
    outRecord.rY += epochRecord.rY * years;
    outRecord.rZ += epochRecord.rZ * years;
    outRecord.scale += epochRecord.scale * years;
    return kind;
}

std::unique_ptr<CDatumShift>
NewDatumShift(int shiftId, int methodCode, const sDatumShiftParams& shiftRecord,
              const sDatumShiftAccumulator& shiftExtension, const sDatumEllipsoid& sourceEntry,
              const sDatumEllipsoid& targetEntry, std::shared_ptr<CEllipsoid> sourceEllipsoid,
              std::shared_ptr<CEllipsoid> targetEllipsoid, const double* projectionBlock)
{
    // MakeShift only borrows the ellipsoids through raw pointers, so it has to run before the
    // shared pointers are moved into the shift below.
    auto shift = MakeShift(shiftId, methodCode, sourceEntry, targetEntry, sourceEllipsoid.get(),
                           targetEllipsoid.get());
    if (!shift)
        return nullptr;
    shift->SetEllipsoids(std::move(sourceEllipsoid), std::move(targetEllipsoid));
    // One datum with grid method 3 is enough. Working space 1 is also what the shifts on latitude
    // and longitude set in their constructors.
    if (Vek::classicgeo::DatumGridMethod(sourceEntry) == 3 ||
        Vek::classicgeo::DatumGridMethod(targetEntry) == 3)
        shift->SetWorkingSpace(1);
    // A subclass that cannot set itself up still makes an object; its conversions then refuse points or
    // fall back as the class says.
    shift->SetTransformationCode(shiftId);
    // Init stays last because subclasses derive their state there from what was set before:
    // CMolodensky reads the ellipsoids, and CFixedHeightShift reads the state chosen by
    // SetTransformationCode.
    shift->SetParameters(shiftRecord);
    shift->SetRotationPoint(shiftExtension);
    shift->LoadGrids(projectionBlock);
    shift->Init();
    return shift;
}

std::unique_ptr<CDatumShift>
NewDatumShiftForSlot(int shiftId, int methodCode, const sDatumShiftParams& shiftRecord,
                     const sDatumShiftAccumulator& shiftExtension, const sDatumShiftParams& epochRecord,
                     const sDatumShiftAccumulator& epochExtension, const sDatumEllipsoid& sourceEntry,
                     const sDatumEllipsoid& targetEntry, std::shared_ptr<CEllipsoid> sourceEllipsoid,
                     std::shared_ptr<CEllipsoid> targetEllipsoid, const double* projectionBlock)
{
    sDatumShiftParams record;
    sDatumShiftAccumulator extension;
    // The returned kind is not used. When the epochs are invalid, the shift is still built, on the
    // parameters as they stand in shiftRecord.
    BuildShiftParameters(record, extension, shiftRecord, shiftExtension, epochRecord, epochExtension);
    return NewDatumShift(shiftId, methodCode, record, extension, sourceEntry, targetEntry,
                         std::move(sourceEllipsoid), std::move(targetEllipsoid), projectionBlock);
}
