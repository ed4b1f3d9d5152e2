// A NADCON shift grid pair held in memory: a latitude-shift file (".las") and a longitude-shift file
// (".los", positive west) in arc-seconds on one grid, shifting geographic positions forward and back.
//
// File layout (both files, little-endian): a 96-byte header (56 bytes identification, 8 bytes program,
// int32 ncols, nrows, nz, float32 xmin, dx, ymin, dy, angle), then nrows records from the south of
// 4 × (ncols + 1) bytes each, a skipped word and ncols float32 values from the west; the header is the
// first record. Both headers must agree and both files must hold every row.
#pragma once

#include "classicgeo/core/GeographicShiftGrid.h"

#include "core/survey/DatumRecordChecks.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class CEllipsoid;

namespace Vek::classicgeo
{
// One file of a NADCON pair: its header fields and its rows of values from the south, each from the west.
struct NadConFile
{
    int32_t ncols = 0;
    int32_t nrows = 0;
    int32_t nz = 0;
    float xmin = 0;
    float dx = 0;
    float ymin = 0;
    float dy = 0;
    float angle = 0;
    std::vector<float> rows;
};

// Null when the bytes hold no header, fewer than two rows or 23 columns (the header is the first record),
// or fewer rows than announced.
std::optional<NadConFile> ReadNadConFile(std::span<const uint8_t> bytes);
} // namespace Vek::classicgeo

class CNadConGrid : public Vek::classicgeo::GeographicShiftGrid
{
public:
    // Loads GetNadConLatitudeFilePath and GetNadConLongitudeFilePath of the base name; the status becomes
    // the method code (2 NADCON, 3 HARN) on success, -1 otherwise.
    CNadConGrid(const CString& baseName, int methodCode);
    // From two files read already; they must agree in every header field.
    CNadConGrid(const Vek::classicgeo::NadConFile& latitudes, const Vek::classicgeo::NadConFile& longitudes,
                int methodCode);

    int Status() const override { return status; }
    // Radians in and out; the longitude comes back in (-pi, pi).
    bool Forward(double& latitude, double& longitude) const override;
    // The position whose forward shift is the one given, within 1e-10 degrees after at most 10 evaluations.
    bool Inverse(double& latitude, double& longitude) const override;

    int32_t ncols = 0;
    int32_t nrows = 0;
    int32_t nz = 0;
    float dx = 0;
    float dy = 0;
    float angle = 0;
    double xmin = 0;
    double xmax = 0;
    double ymin = 0;
    double ymax = 0;
    double xmaxWrapped = 0;
    double xminWrapped = 0;
    double xTolerance = 0;
    double yTolerance = 0;

private:
    // Degrees; the shifted position from the unshifted one, false outside the grid.
    bool Interpolate(double x, double y, double& shiftedX, double& shiftedY) const;
    double WrappedLongitude(double longitudeDegrees) const;

    std::vector<float> latRows;
    std::vector<float> lonRows;
    int32_t status = -1;
};

// For a NADCON definition (method 2) loads the grid into a datum shift's slot, for a HARN definition
// (method 3) into the datum ellipsoid, when the definition's local ellipsoid is the spheroid of these axes.
// 1 when the method has its target and the spheroid is known, whether or not a grid was made; else 0.
int AttachNadConGrid(int shiftId, double semiMajorAxis, double inverseFlattening,
                     std::unique_ptr<CNadConGrid>* datumShiftSlot, CEllipsoid* datumEllipsoid);
// The same with the axes of a "Datum Ellipsoid" record: its semi-major axis times its axis unit factor and
// its inverse flattening.
int AttachNadConGrid(int shiftId, const sDatumEllipsoid& datum, std::unique_ptr<CNadConGrid>* datumShiftSlot,
                     CEllipsoid* datumEllipsoid);
