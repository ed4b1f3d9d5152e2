// The coordinate-system catalogue as the transform manager asks for it: codes of WKT texts and the texts of
// codes and names.
#pragma once

#include "transform/TransformCatalogue.h"
#include "transform/catalogue/CoordinateSystemCatalogue.h"

#include <mutex>

class CatalogueForTransforms : public TransformCatalogue
{
public:
    explicit CatalogueForTransforms(CoordinateSystemCatalogue& catalogue) : catalogue(catalogue) {}

    int32_t CodeForWkt(const std::string& text) override;
    std::optional<Entry> FindByCode(int32_t id) override;
    std::optional<Entry> FindByName(const std::string& name) override;

    // Installs the process-wide catalogue for the process-wide transform manager; a program calls it where
    // it installs its other services.
    static void Install();

private:
    CoordinateSystemCatalogue& catalogue;
    // The catalogue has no lock of its own and its look-ups change it: the transform manager's calls,
    // which may come from several threads, take turns here.
    std::mutex turns;
};
