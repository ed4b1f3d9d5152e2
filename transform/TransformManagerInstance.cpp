/*
 * Keeps the process-wide catalogue provider and builds the shared and the separate transform
 * managers from it. A provider must be installed before either is requested, since building calls
 * it. The shared manager is built once, so a provider installed later serves only separate
 * managers.
 */
#include "transform/TransformManager.h"

#include "geo2/coordmgr/catalogues/geoid_model_catalogue.h"

#include <atomic>
#include <stdexcept>

namespace
{
std::atomic<TransformCatalogueProvider> s_catalogueProvider = nullptr;
} // namespace

TransformCatalogueProvider InstallTransformCatalogue(TransformCatalogueProvider provider)
{
    return s_catalogueProvider.exchange(provider);
}

TransformCatalogue& InstalledTransformCatalogue()
{
    // One load into a local, so the null test and the call use the same provider even if another
    // thread swaps it.
    const TransformCatalogueProvider provider = s_catalogueProvider;
    if (!provider)
        throw std::runtime_error("No coordinate-system catalogue is installed");
    return provider();
}

namespace Vek::geo2
{

TransformManager& TransformManager::Instance()
{
    // A static whose construction throws is constructed again by the next call.
    static TransformManager manager(&EpsgDatabase::instance(), &wkt::geoid_model_catalogue::instance(),
                                    &InstalledTransformCatalogue());
    return manager;
}

std::unique_ptr<TransformManager> TransformManager::CreateSeparate()
{
    return std::make_unique<TransformManager>(
        &EpsgDatabase::instance(), &wkt::geoid_model_catalogue::instance(), &InstalledTransformCatalogue());
}

} // namespace Vek::geo2
