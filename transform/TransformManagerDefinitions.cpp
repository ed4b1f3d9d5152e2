/*
 * Keeps one shared definition per catalogue code and finds or creates it from WKT text. Texts go
 * through ObtainLocked, which compares them with the cached definitions before it creates one and
 * settles which code a new one is filed under. Definitions are shared pointers, so handles and
 * transformer slots keep theirs when the cache replaces or drops it. The lock is not recursive:
 * ObtainLocked expects it held, and whoever holds it must not call ObtainCrs.
 */
#include "transform/TransformManager.h"

namespace Vek::geo2
{

TransformManager::TransformManager(EpsgDatabase* epsgDatabase, TransformCatalogue* crsCatalogue)
    : epsg(epsgDatabase), catalogue(crsCatalogue)
{
}

TransformManager::~TransformManager()
{
    Clear();
}

void TransformManager::Clear()
{
    const std::lock_guard guard(lock);
    defaultCode = 0;
    // Transformers go before the definitions that their endpoints point at.
    while (!transformers.empty())
        transformers.erase(std::prev(transformers.end()));
    replaced.clear();
    while (!definitions.empty())
        definitions.erase(std::prev(definitions.end()));
    // These maps hold plain pointers to the transformers just destroyed, so they must be emptied
    // with them.
    toBase.clear();
    fromBase.clear();
    defaultCode = 1;
}

std::shared_ptr<WktCrs> TransformManager::ObtainCrs(const std::string& text)
{
    const std::lock_guard guard(lock);
    return ObtainLocked(text);
}

std::shared_ptr<WktCrs> TransformManager::ObtainLocked(const std::string& text)
{
    wkt::wkt_object parsed(text);
    // Metadata is left out of the comparison only; a new definition is still made from the full
    // text.
    if (const wkt::wkt_object* metadata = parsed.find("METADATA"))
        parsed.remove_descendant(metadata);
    for (const auto& [code, cached] : definitions)
        if (cached->Tree() && cached->Tree()->equals(parsed, true))
            return cached;

    std::shared_ptr<WktCrs> created = MakeWktCrs(epsg, text);
    // A text without a code of its own is compared once more as a definition before the catalogue
    // is asked.
    if (LowerCodeHalf(created->Code()) == 0)
    {
        for (const auto& [code, cached] : definitions)
            if (cached->Equals(created.get()))
                return cached;
        created->SetCode(catalogue->CodeForWkt(text));
    }

    const int32_t code = LowerCodeHalf(created->Code());
    if (const auto found = definitions.find(code); found != definitions.end())
    {
        if (found->second->Equals(created.get()))
            return found->second;
        // The superseded definition leaves the cache only: transformers and handles share it.
        const int32_t catalogueCode = catalogue->CodeForWkt(text);
        // Two different definitions claim one code. If the catalogue knows the text under another
        // code, that becomes the main code and the contested one the second. Otherwise the
        // newcomer takes the entry, as when two different texts both get the catalogue's 1.
        if (catalogueCode != code)
        {
            // Going through uint32_t keeps a negative code from spreading its sign into the upper
            // half.
            created->SetSecondCode(static_cast<int64_t>(static_cast<uint32_t>(code)));
            created->SetCode(catalogueCode);
        }
    }
    definitions[LowerCodeHalf(created->Code())] = created;
    return created;
}

void TransformManager::GetCrs(const std::string& text, CrsHandle& handle)
{
    handle = CrsHandle(ObtainCrs(text));
}

int32_t TransformManager::GetCrsCode(const std::string& text)
{
    const std::shared_ptr<WktCrs> crs = ObtainCrs(text);
    return crs ? LowerCodeHalf(crs->Code()) : 0;
}

int32_t TransformManager::FindCrsCodeByName(const std::string& name)
{
    {
        const std::lock_guard guard(lock);
        for (auto it = definitions.rbegin(); it != definitions.rend(); ++it)
            if (it->second->Name() == name)
                return it->first;
    }
    // The lock is released by now, as it must be, because GetCrsCode takes it again.
    const std::optional<TransformCatalogue::Entry> entry = catalogue->FindByName(name);
    return entry ? GetCrsCode(entry->text) : 0;
}

std::shared_ptr<WktCrs> TransformManager::FindCrs(int32_t code) const
{
    const auto found = definitions.find(code);
    return found == definitions.end() ? nullptr : found->second;
}

void TransformManager::FindCrs(int32_t code, CrsHandle& handle) const
{
    handle = CrsHandle(FindCrs(code));
}

void TransformManager::SetDefaultCrs(const CrsHandle* handle)
{
    if (handle)
        SetDefaultCrs(*handle);
}

int64_t TransformManager::SetDefaultCrs(const CrsHandle& handle)
{
    // Only the lower half is remembered, while the caller gets the whole code back.
    defaultCode = LowerCodeHalf(handle.Code());
    return handle.Code();
}

std::shared_ptr<WktCrs> TransformManager::GetDefaultCrs()
{
    if (defaultCode == WktCrs::kEmptySystemCode)
        return nullptr;
    const std::shared_ptr<WktCrs> crs = FindCrs(defaultCode);
    if (!crs || !crs->Tree())
        return nullptr;
    // Going back through the text lets ObtainCrs decide which cached definition is returned.
    return ObtainCrs(crs->Tree()->to_string(false));
}

} // namespace Vek::geo2
