// What the transform manager asks of the coordinate-system catalogue: the catalogue's code of a WKT text
// and the entries filed under a code or a name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class TransformCatalogue
{
public:
    struct Entry
    {
        int32_t id = 0;
        std::string text;
    };

    virtual ~TransformCatalogue() = default;

    // 1 when the catalogue has no code for the text. The manager asks while it holds its lock, so no
    // implementation may call back into a transform manager.
    virtual int32_t CodeForWkt(const std::string& text) = 0;
    virtual std::optional<Entry> FindByCode(int32_t id) = 0;
    virtual std::optional<Entry> FindByName(const std::string& name) = 0;
};

// The process-wide catalogue, as the program installs it at start, that the process-wide transform
// manager is built over.
using TransformCatalogueProvider = TransformCatalogue& (*)();
// Returns the previous provider; null uninstalls.
TransformCatalogueProvider InstallTransformCatalogue(TransformCatalogueProvider provider);
// Throws std::runtime_error while no catalogue is installed.
TransformCatalogue& InstalledTransformCatalogue();
