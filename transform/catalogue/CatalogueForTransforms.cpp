/*
 * Passes look-ups on to the catalogue one at a time: each holds the same mutex until its result is
 * built, and a missing entry becomes an empty optional.
 */
#include "transform/catalogue/CatalogueForTransforms.h"

namespace
{
std::optional<TransformCatalogue::Entry> EntryOf(const CatalogueEntry* entry)
{
    if (entry == nullptr)
        return std::nullopt;
    return TransformCatalogue::Entry{entry->id, entry->text};
}
} // namespace

int32_t CatalogueForTransforms::CodeForWkt(const std::string& text)
{
    const std::lock_guard lock(turns);
    return catalogue.CodeForWkt(text);
}

std::optional<TransformCatalogue::Entry> CatalogueForTransforms::FindByCode(int32_t id)
{
    const std::lock_guard lock(turns);
    return EntryOf(catalogue.FindByCode(id, nullptr));
}

std::optional<TransformCatalogue::Entry> CatalogueForTransforms::FindByName(const std::string& name)
{
    const std::lock_guard lock(turns);
    return EntryOf(catalogue.FindByName(name));
}

void CatalogueForTransforms::Install()
{
    InstallTransformCatalogue(
        []() -> TransformCatalogue&
        {
            // A function-local static: the adapter is built on the first request, not in Install,
            // and later requests share it and its mutex.
            static CatalogueForTransforms adapter(CoordinateSystemCatalogue::Instance());
            return adapter;
        });
}
