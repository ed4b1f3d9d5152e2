#include "transform/CrsHandle.h"
#include "transform/TransformManager.h"

void CrsHandleFromWkt(const std::string& text, CrsHandle& handle)
{
    Vek::geo2::TransformManager::Instance().GetCrs(text, handle);
}

void CrsHandleFromCatalogueCode(int32_t code, CrsHandle& handle)
{
    const std::optional<TransformCatalogue::Entry> entry = InstalledTransformCatalogue().FindByCode(code);
    CrsHandleFromWkt(entry ? entry->text : std::string(), handle);
}
