// What the classic geoid catalogue needs of the newer geodesy's catalogue of geoid and height models,
// which stands above the classic engine: the descriptions by identifier with the grid model parameters
// the import reads. The newer library installs its catalogue; with none installed no model is found.
#pragma once

#include "classicgeo/shifts/ShiftModelCatalogue.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vek::classicgeo
{
using GeoidModelIdentifier = std::array<uint8_t, 16>;

// The classic id sign-extended to 64 bits little-endian, then eight zero bytes.
GeoidModelIdentifier MakeGeoidModelIdentifier(int id);
// The first 32-bit integer of an identifier, little-endian.
int ClassicGeoidId(const GeoidModelIdentifier& identifier);

// The grid model parameters of one description; an absent parameter holds no value.
struct GeoidModelDescription
{
    int code = 0;
    std::string name;
    std::string areaOfUseName;
    // Parameter 7.
    std::optional<ShiftModelEllipsoid> sourceEllipsoid;
    // Parameter 14, as written in the definition.
    std::string dataFileName;
    // Parameters 15, 16 and 18: file format, file unit and interpolation codes.
    std::optional<int> fileFormat;
    std::optional<int> fileUnit;
    std::optional<int> interpolation;
    // Parameters 20 and 26.
    std::optional<double> noDataValue;
    std::optional<double> defaultAccuracy;
};

struct CataloguedGeoidModel
{
    GeoidModelIdentifier identifier;
    GeoidModelDescription description;
};

class GeoidModelCatalogue
{
public:
    virtual ~GeoidModelCatalogue() = default;
    // The first description whose identifier equals the given one.
    virtual std::optional<GeoidModelDescription> FindById(const GeoidModelIdentifier& identifier) const = 0;
    // Copies of every description in catalogue order: those of the definition files, then those derived
    // from the EPSG dataset.
    virtual std::vector<CataloguedGeoidModel> All() const = 0;
};

// Returns the previous one; null uninstalls.
GeoidModelCatalogue* SetGeoidModelCatalogue(GeoidModelCatalogue* catalogue);
GeoidModelCatalogue* GetGeoidModelCatalogue();
} // namespace Vek::classicgeo
