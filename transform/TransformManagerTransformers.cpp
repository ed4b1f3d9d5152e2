/*
 * Finds, builds and caches transformers between pairs of coordinate systems. The getters reduce
 * handles, names or base systems to two 32-bit codes and end in GetTransformer, which asks the
 * cache and otherwise goes on to BuildTransformer. Changing a system's transformation text
 * reinitialises the cached transformers in place, so pointers already handed out see the change.
 */
#include "transform/TransformManager.h"

namespace Vek::geo2
{
namespace
{
int32_t CodeOf(const CrsHandle& handle)
{
    return LowerCodeHalf(handle.Code());
}

// The endpoint test of the maintenance operations: the very code, with nothing in the upper half.
bool HasEndpointCode(const WktTransformer& transformer, int32_t code)
{
    // The step through uint32_t prevents sign extension: code -1 is compared as
    // 0x00000000FFFFFFFF, not as a 64-bit -1.
    const int64_t exact = static_cast<int64_t>(static_cast<uint32_t>(code));
    return (transformer.Source() && transformer.Source()->Code() == exact) ||
           (transformer.Target() && transformer.Target()->Code() == exact);
}
} // namespace

uint64_t TransformManager::MakeTransformerKey(int32_t sourceCode, int32_t targetCode)
{
    // The source fills the upper half, the target the lower, so 4326 to 3857 and 3857 to 4326 have
    // separate keys. Without the cast on the target, a negative one would sign-extend and
    // overwrite the source's bits.
    return static_cast<uint64_t>(static_cast<uint32_t>(sourceCode)) << 32 | static_cast<uint32_t>(targetCode);
}

WktTransformer* TransformManager::GetTransformer(int32_t sourceCode, int32_t targetCode, int32_t mode)
{
    // The key leaves out mode, which therefore counts only when the pair is built. A pair whose
    // last build failed reads as a miss and is built again on each call.
    if (WktTransformer* cached = FindTransformer(MakeTransformerKey(sourceCode, targetCode)))
        return cached;
    return CreateTransformer(sourceCode, targetCode, mode);
}

WktTransformer* TransformManager::GetTransformer(const CrsHandle* source, const CrsHandle* target,
                                                 int32_t mode)
{
    if (!source || !target)
        return nullptr;
    return GetTransformer(CodeOf(*source), CodeOf(*target), mode);
}

WktTransformer* TransformManager::FindTransformer(uint64_t key) const
{
    const auto found = transformers.find(key);
    // Null means either an unknown key or a slot stored without a transformer.
    return found == transformers.end() ? nullptr : found->second.transformer.get();
}

WktTransformer* TransformManager::GetTransformerToDefault(const CrsHandle* handle)
{
    if (defaultCode == WktCrs::kEmptySystemCode || !handle)
        return nullptr;
    return GetTransformer(CodeOf(*handle), defaultCode);
}

WktTransformer* TransformManager::GetTransformerFromDefault(const CrsHandle* handle)
{
    if (defaultCode == WktCrs::kEmptySystemCode || !handle)
        return nullptr;
    return GetTransformer(defaultCode, CodeOf(*handle));
}

WktTransformer* TransformManager::GetTransformerByNames(const std::string& sourceName,
                                                        const std::string& targetName)
{
    const std::optional<TransformCatalogue::Entry> source = catalogue->FindByName(sourceName);
    const std::optional<TransformCatalogue::Entry> target = catalogue->FindByName(targetName);
    if (!source || !target)
        return nullptr;
    return GetTransformer(source->id, target->id);
}

WktTransformer* TransformManager::GetReverseTransformer(const WktTransformer* transformer)
{
    if (!transformer || !transformer->IsValid() || !transformer->Source() || !transformer->Target())
        return nullptr;
    // The reverse is a transformer of its own, in its own slot. Its mode is the default one, not
    // that of the transformer given.
    return GetTransformer(LowerCodeHalf(transformer->Target()->Code()),
                          LowerCodeHalf(transformer->Source()->Code()));
}

// Keeps one cache for each direction, keyed by the handle's own code, so that a repeated request
// needs neither the base system's text nor its definition.
WktTransformer* TransformManager::BaseGeographic(const CrsHandle& handle, bool toBase)
{
    std::map<int32_t, WktTransformer*>& cache = toBase ? this->toBase : fromBase;
    const int32_t code = CodeOf(handle);
    if (const auto found = cache.find(code); found != cache.end())
        return found->second;
    const std::shared_ptr<WktCrs> base = ObtainCrs(handle.BaseGeographicWkt());
    if (!base)
        return nullptr;
    const int32_t baseCode = LowerCodeHalf(base->Code());
    WktTransformer* transformer = toBase ? GetTransformer(code, baseCode) : GetTransformer(baseCode, code);
    // A null from a failed build is cached too and returned until ReinitialiseUsers erases the
    // entry; a base system that could not be obtained returns earlier and leaves no entry.
    cache[code] = transformer;
    return transformer;
}

WktTransformer* TransformManager::GetTransformerToBaseGeographic(const CrsHandle& handle)
{
    return BaseGeographic(handle, true);
}

WktTransformer* TransformManager::GetTransformerToBaseGeographic(const CrsHandle* handle)
{
    return handle ? BaseGeographic(*handle, true) : nullptr;
}

WktTransformer* TransformManager::GetTransformerFromBaseGeographic(const CrsHandle& handle)
{
    return BaseGeographic(handle, false);
}

WktTransformer* TransformManager::GetTransformerFromBaseGeographic(const CrsHandle* handle)
{
    return handle ? BaseGeographic(*handle, false) : nullptr;
}

WktTransformer* TransformManager::GetUtmTransformer(const CrsHandle* handle, double longitude,
                                                    double latitude)
{
    if (!handle || !handle->IsGeographic() || !epsg)
        return nullptr;
    // A handle without codes asks with 0; a zone code of 0 in return means that there is no zone
    // system to convert to.
    const epsg_code geographicCode = handle->Codes() ? handle->Codes()->geographicCrsCode : 0;
    const epsg_code zoneCode = UtmZoneCrsCode(*epsg, geographicCode, longitude, latitude);
    if (zoneCode == 0)
        return nullptr;
    return GetTransformer(CodeOf(*handle), LowerCodeHalf(zoneCode));
}

WktTransformer* TransformManager::CreateTransformer(int32_t sourceCode, int32_t targetCode, int32_t mode)
{
    // Unlike GetTransformer, this does not look in the cache: it builds anew, and the result takes
    // over the pair's slot.
    return BuildTransformer(sourceCode, targetCode, 0, true, mode);
}

WktTransformer* TransformManager::CreateTransformerWithTransformation(int32_t sourceCode, int32_t targetCode,
                                                                      int32_t transformationCode, bool option,
                                                                      int32_t mode)
{
    return BuildTransformer(sourceCode, targetCode, transformationCode, option, mode);
}

std::shared_ptr<WktCrs> TransformManager::DefinitionForTransformer(int32_t code)
{
    if (std::shared_ptr<WktCrs> cached = FindCrs(code))
        return cached;
    if (const std::optional<TransformCatalogue::Entry> entry = catalogue->FindByCode(code))
        ObtainCrs(entry->text);
    // The cache is asked again instead of using what ObtainCrs returned, so the result is the
    // system filed under this very code, or null if the text left none there.
    return FindCrs(code);
}

WktTransformer* TransformManager::BuildTransformer(int32_t sourceCode, int32_t targetCode,
                                                   int32_t transformationCode, bool option, int32_t mode)
{
    if (sourceCode == 0 || targetCode == 0)
        return nullptr;
    // The transformer receives raw pointers to both systems, so the slot holds shared ownership of
    // them beside it.
    TransformerSlot slot;
    slot.source = DefinitionForTransformer(sourceCode);
    slot.target = DefinitionForTransformer(targetCode);
    if (!slot.source || !slot.target)
        return nullptr;
    slot.transformer = std::make_unique<WktTransformer>(epsg, geoids, slot.source.get(), slot.target.get(),
                                                        transformationCode, option, mode);
    // An invalid transformer is dropped, but its slot is still stored: the pair then reads as a
    // miss, even if an earlier build had succeeded.
    if (!slot.transformer->IsValid())
        slot.transformer.reset();
    // Taken before the move empties the slot; the object itself stays at its address.
    WktTransformer* result = slot.transformer.get();
    StoreSlot(MakeTransformerKey(sourceCode, targetCode), std::move(slot));
    return result;
}

void TransformManager::StoreSlot(uint64_t key, TransformerSlot slot)
{
    TransformerSlot& stored = transformers[key];
    // The whole slot is set aside, not destroyed, because callers, toBase and fromBase may still
    // hold the old pointer. A slot without a transformer has handed out none and is simply
    // overwritten.
    if (stored.transformer)
        replaced.push_back(std::move(stored));
    stored = std::move(slot);
}

void TransformManager::ReinitialiseUsers(int32_t code)
{
    // Erasing the entries also forgets a cached null, so the next base request tries the pair
    // again.
    toBase.erase(code);
    fromBase.erase(code);
    for (auto& [key, slot] : transformers)
        if (slot.transformer && HasEndpointCode(*slot.transformer, code))
            slot.transformer->Reinitialise();
}

bool TransformManager::SetDatumTransformation(int32_t code, const std::string& text)
{
    std::shared_ptr<WktCrs> crs = FindCrs(code);
    // A system not yet in use is loaded from the catalogue, so its text can be set before any
    // transformer needs it.
    if (!crs)
        if (const std::optional<TransformCatalogue::Entry> entry = catalogue->FindByCode(code))
            crs = ObtainCrs(entry->text);
    if (!crs)
        return false;
    // The text must be set before the users are reinitialised, or they would start again from the
    // old one. They are reinitialised whatever the result.
    const bool result = crs->SetTransformationText(text);
    ReinitialiseUsers(code);
    return result;
}

// Reaches only systems at the ends of cached transformers, and returns true even when none
// matched.
bool TransformManager::SetDatumTransformationForGeographic(int64_t geographicCode, const std::string& text)
{
    for (auto& [key, slot] : transformers)
    {
        WktTransformer* transformer = slot.transformer.get();
        if (!transformer || !transformer->Source() || !transformer->Target() ||
            !transformer->Source()->Codes() || !transformer->Target()->Codes())
            continue;
        // One flag for both ends: where source and target share the geographic code, both texts
        // are set but the transformer is reinitialised once.
        bool matched = false;
        if (transformer->Source()->Codes()->geographicCrsCode == geographicCode)
        {
            slot.source->SetTransformationText(text);
            matched = true;
        }
        if (transformer->Target()->Codes()->geographicCrsCode == geographicCode)
        {
            slot.target->SetTransformationText(text);
            matched = true;
        }
        if (matched)
            transformer->Reinitialise();
    }
    return true;
}

void TransformManager::Invalidate(int32_t code)
{
    ReinitialiseUsers(code);
}

} // namespace Vek::geo2
