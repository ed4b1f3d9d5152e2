#include "transform/CatalogueAccess.h"

#include "transform/catalogue/CoordinateSystemCatalogue.h"

namespace
{
std::optional<TransformCatalogue::Entry> EntryOf(const CatalogueEntry* entry)
{
    if (entry == nullptr)
        return std::nullopt;
    return TransformCatalogue::Entry{entry->id, entry->text};
}
} // namespace

CatalogueAccess::CatalogueAccess(CoordinateSystemCatalogue& crsCatalogue) : catalogue(&crsCatalogue) {}

CatalogueAccess& CatalogueAccess::Process()
{
    static CatalogueAccess access;
    return access;
}

CoordinateSystemCatalogue& CatalogueAccess::Catalogue()
{
    return catalogue != nullptr ? *catalogue : CoordinateSystemCatalogue::Instance();
}

// The transform manager asks for codes while it holds its own lock: nothing the catalogue does under this
// lock may reach the transform manager, or the two would wait for each other.
int32_t CatalogueAccess::CodeForWkt(const std::string& text)
{
    const std::lock_guard guard(lock);
    return Catalogue().CodeForWkt(text);
}

std::optional<TransformCatalogue::Entry> CatalogueAccess::FindByCode(int32_t id)
{
    const std::lock_guard guard(lock);
    return EntryOf(Catalogue().FindByCode(id, nullptr));
}

std::optional<TransformCatalogue::Entry> CatalogueAccess::FindByName(const std::string& name)
{
    const std::lock_guard guard(lock);
    return EntryOf(Catalogue().FindByName(name));
}

std::string CatalogueAccess::canonical_crs_wkt(const std::string& text, uint8_t flag)
{
    const std::lock_guard guard(lock);
    return Catalogue().ResolveCrsText(text, flag | CoordinateSystemCatalogue::kResolveKeepStored);
}

void InstallCoordinateSystemCatalogue()
{
    InstallTransformCatalogue([]() -> TransformCatalogue& { return CatalogueAccess::Process(); });
    Vek::geo2::db::install_crs_catalogue(&CatalogueAccess::Process());
}
