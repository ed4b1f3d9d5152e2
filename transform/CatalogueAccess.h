// The coordinate-system catalogue as the transform manager and the geodetic database reach it: every call
// under one lock, since the catalogue has none of its own and its look-ups change it.
#pragma once

#include "geo2/geodb/reader/crs_catalogue.h"
#include "transform/TransformCatalogue.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

class CoordinateSystemCatalogue;

class CatalogueAccess : public TransformCatalogue, public Vek::geo2::db::crs_catalogue
{
public:
    // Over the catalogue, which it does not own.
    explicit CatalogueAccess(CoordinateSystemCatalogue& catalogue);
    CatalogueAccess(const CatalogueAccess&) = delete;
    CatalogueAccess& operator=(const CatalogueAccess&) = delete;

    // Over the process's catalogue, which each call takes from CoordinateSystemCatalogue::Instance, so that
    // a creation that failed is tried again by the next call.
    static CatalogueAccess& Process();

    int32_t CodeForWkt(const std::string& text) override;
    std::optional<Entry> FindByCode(int32_t id) override;
    std::optional<Entry> FindByName(const std::string& name) override;
    std::string canonical_crs_wkt(const std::string& text, uint8_t flag) override;

private:
    CatalogueAccess() = default;
    CoordinateSystemCatalogue& Catalogue();

    // Null for the process's catalogue.
    CoordinateSystemCatalogue* catalogue = nullptr;
    std::mutex lock;
};

// Installs the process's catalogue access as the catalogue of the transform manager and of the geodetic
// database, once at a program's start.
void InstallCoordinateSystemCatalogue();
