// What the shift definition list needs of the newer geodesy's catalogue of grid shift models, which
// stands above the classic engine: a model's code, names, EPSG method, ellipsoids, data file and accuracy.
// The newer library installs its catalogue; with none installed only the built-in definitions exist.
#pragma once

#include <optional>
#include <string>

namespace Vek::classicgeo
{
struct ShiftModelEllipsoid
{
    std::string name;
    double semiMajorAxis = 0.0;
    double flattening = 0.0;
    int epsgCode = 0;
};

// The name holds "WGS" and "84" (or "GRS" and "80"), any case, and both semi-axes match within 0.1 mm.
bool IsWgs84ModelEllipsoid(const ShiftModelEllipsoid& ellipsoid);
bool IsGrs80ModelEllipsoid(const ShiftModelEllipsoid& ellipsoid);

struct ShiftModelDescription
{
    int code = 0;
    std::string name;
    std::string areaOfUseName;
    int epsgMethodCode = 0;
    ShiftModelEllipsoid source;
    ShiftModelEllipsoid target;
    // As written in the definition.
    std::string dataFileName;
    std::optional<double> defaultAccuracy;
};

class ShiftModelCatalogue
{
public:
    virtual ~ShiftModelCatalogue() = default;
    virtual bool HasModels() const = 0;
    // The model whose identifier is formed from the classic id.
    virtual std::optional<ShiftModelDescription> FindById(int id) const = 0;
};

// Returns the previous one; null uninstalls.
ShiftModelCatalogue* SetShiftModelCatalogue(ShiftModelCatalogue* catalogue);
ShiftModelCatalogue* GetShiftModelCatalogue();
} // namespace Vek::classicgeo
