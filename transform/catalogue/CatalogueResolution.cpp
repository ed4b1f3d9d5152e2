// Resolution of a project's coordinate-system text into the catalogue's own text of the same system.
#include "transform/catalogue/CoordinateSystemCatalogue.h"

#include "geo2/wkt/wkt_object.h"
#include "transform/TransformNames.h"
#include "transform/WktCrs.h"

#include <algorithm>

using Vek::geo2::wkt::wkt_object;

namespace
{
// Ends in a space because the definition's own error text is appended directly to it.
const std::string kAddError = "Could not add Coordinate Reference System. It may be an invalid WKT string. ";

// The EPSG route may be taken: nothing in the text leads the system elsewhere than the dataset's system.
bool MayStandForEpsgSystem(const wkt_object& tree, const Vek::geo2::EpsgCrsCodes& codes)
{
    return tree.find("TOWGS84") == nullptr && tree.find("TRANSFORM") == nullptr &&
           tree.find("FITTED_CS") == nullptr && codes.complete &&
           !CoordinateSystemCatalogue::IsEngineering(tree);
}
} // namespace

// The stored text of a matching entry wins over the caller's wording here, while ResolveCrsPlain
// passes no flags and so gets the rewritten text back from an identified match. The cache is keyed
// by text alone, so a text already resolved through either method gives the remembered result in
// both.
std::string CoordinateSystemCatalogue::ResolveCrs(const std::string& text, bool persist)
{
    return ResolveCrsText(text, (persist ? kResolvePersist : 0) | kResolveKeepStored);
}

std::string CoordinateSystemCatalogue::ResolveCrsPlain(const std::string& text)
{
    return ResolveCrsText(text, 0);
}

// Keeps resolveCache and resolveOrder in step: each key in the map stands once in the queue,
// oldest first. An empty result is not remembered, so a text that failed is tried again on the
// next call.
void CoordinateSystemCatalogue::RememberResolved(const std::string& text, const std::string& result)
{
    if (result.empty() || resolveCache.contains(text))
        return;
    if (resolveCache.size() >= kResolveCacheLimit)
    {
        // The key is read from the front of the queue, so the erase has to come before the pop.
        resolveCache.erase(resolveOrder.front());
        resolveOrder.pop_front();
    }
    resolveCache.emplace(text, result);
    resolveOrder.push_back(text);
}

// Gives the entry filed under the identified EPSG code the text of the user's equivalent entry, so
// that a lookup by code yields the same definition. Nothing happens when no entry has the code or
// when it is the user's entry itself.
void CoordinateSystemCatalogue::ShareTextWithEpsgEntry(const Vek::geo2::EpsgCrsCodes& codes,
                                                       const CatalogueEntry* userEntry, bool complete)
{
    EnsureLoadedWithSystemFile();
    CatalogueEntry* entry = FindInSection(rootSection, static_cast<int32_t>(codes.BestCode()));
    if (entry == nullptr || entry == userEntry)
        return;
    // The common entries are the dataset's systems, which no user's text replaces.
    if (std::find(entry->sections.begin(), entry->sections.end(), commonSection) != entry->sections.end())
        return;
    if (!SetEntryText(entry, userEntry->text))
        return;
    entry->complete = true;
    if (complete)
        CompleteEntry(entry);
}

// Works in three stages: look in the cache, rewrite the text into the catalogue's form, then match
// it by EPSG code or against the user section. A match is reused or updated; without one the text
// is normalised, compared once more and added as a new user entry. Failure returns an empty
// string, with lastError set where a definition was rejected.
std::string CoordinateSystemCatalogue::ResolveCrsText(const std::string& text, int flags)
{
    if (const auto cached = resolveCache.find(text); cached != resolveCache.end())
        return cached->second;
    // A text that is itself the result of an earlier resolution is already in final form.
    // Returning it unchanged keeps repeated resolution stable. This is a linear search, as the map
    // is keyed by the input texts.
    if (std::any_of(resolveCache.begin(), resolveCache.end(),
                    [&](const auto& item) { return item.second == text; }))
        return text;
    std::string work = CompactWkt(text);
    if (work.empty())
        return {};

    if (std::string geographic; GeocentricToGeographic(work, geographic))
        work = geographic;
    // The order matters: ConvertWkt2 may replace the whole tree, so the geoid and vertical name
    // steps have to follow it to act on the replacement. The text is then rebuilt from the tree,
    // because everything below compares or parses it.
    wkt_object tree(work);
    ApplyProjectionAliases(tree);
    ConvertWkt2(tree);
    UpdateGeoidTransforms(geoids, tree);
    NameUnnamedVerticalSystems(tree, unnamed_vertical_cs_name);
    work = tree.to_string(false);

    Vek::geo2::EpsgCrsCodes codes;
    const bool identified = epsg != nullptr && epsg->IdentifyCrs(&tree, codes);

    CatalogueEntry* match = nullptr;
    bool userMatch = false;
    if (MayStandForEpsgSystem(tree, codes))
    {
        EnsureLoadedWithSystemFile();
        match = FindInSection(rootSection, static_cast<int32_t>(codes.BestCode()));
    }
    // Loaded here too, so that the first resolution after a start compares the user file's systems as
    // every later one does.
    EnsureLoaded();
    // The user section is searched only when the code gave no entry. The loop does not stop at a
    // hit, so of several equal entries the last one is taken.
    if (match == nullptr && userSection != nullptr)
        for (CatalogueEntry* entry : userSection->entries)
            if (wkt_object(entry->text).equals(tree, true))
            {
                match = entry;
                userMatch = true;
            }

    CatalogueEntry* resolved = nullptr;
    if (match != nullptr)
    {
        const WktCrs definition(epsg, work);
        if (definition.IsIdentified())
        {
            if ((flags & kResolveKeepStored) != 0)
                work = match->text;
            if (identified && userMatch)
                ShareTextWithEpsgEntry(codes, match, true);
            RememberResolved(text, work);
            return work;
        }
        // The matched text is not identified by the dataset, so the entry to update is looked up
        // by the definition's name first and then by equivalence with the match's text.
        resolved = FindByName(definition.Name());
        if (resolved == nullptr)
            resolved = FindUserEquivalent(match->text);
        if (resolved == nullptr)
        {
            lastError = kAddError + definition.Error();
            return {};
        }
        const bool common = std::find(resolved->sections.begin(), resolved->sections.end(), commonSection) !=
                            resolved->sections.end();
        // The text is set whether or not the caller wants persistence; only the writing of the
        // user file depends on the flag. The common entries keep their text.
        if (!common && SetEntryText(resolved, work) && (flags & kResolvePersist) != 0)
            WriteUserFile();
    }
    else
    {
        ApplyEpsgCodesAndNames(codes, tree);
        work = tree.to_string(false);
        // Normalise leaves the text as it was when it fails, so the steps below then go on with
        // the renamed but unnormalised text.
        Normalise(work);
        wkt_object normalised(work);
        // A second comparison is needed because codes, names and layout have changed since the
        // first, and a text that differed before may now equal a stored one.
        if (const CatalogueEntry* equivalent = FindUserEquivalent(work); equivalent != nullptr)
        {
            if (identified)
                ShareTextWithEpsgEntry(codes, equivalent, false);
            RememberResolved(text, equivalent->text);
            return equivalent->text;
        }
        const bool persist = (flags & kResolvePersist) != 0;
        // Only an entry bound for the user file gets a name of its own: if "Harbour" is taken, the
        // new system becomes "Harbour 2" throughout its tree.
        if (persist)
        {
            const std::string name = NameOfNode(&normalised);
            if (const std::string unique = MakeUniqueName(name, true); unique != name)
                RenameInTree(normalised, name, unique);
        }
        const WktCrs definition(epsg, work);
        if (!definition.IsValid())
        {
            lastError = kAddError + definition.Error();
            return {};
        }
        work = normalised.to_string(false);
        resolved = AddEntry(work, userSection, persist, true);
        if (persist)
            WriteUserFile();
    }
    CompleteEntry(resolved);
    // The key is the caller's original text, not the rewritten one, so the next call with it skips
    // all the steps above.
    RememberResolved(text, work);
    return work;
}

// Takes the text as it stands, without the rewriting of ResolveCrsText, unless its name is a known
// projection name. A valid definition is matched by equivalence, then by name alone, and added if
// both fail. An invalid one can still be resolved through its EPSG code.
std::string CoordinateSystemCatalogue::ResolveCrsLegacy(const std::string& text, bool persist)
{
    if (const auto cached = resolveCache.find(text); cached != resolveCache.end())
        return cached->second;
    const WktCrs definition(epsg, text);
    if (definition.IsValid())
    {
        if (IsKnownProjectionName(NameOfText(text)))
            return ResolveCrsText(text, (persist ? kResolvePersist : 0) | kResolveKeepStored);
        if (const CatalogueEntry* equivalent = FindUserEquivalent(text); equivalent != nullptr)
        {
            RememberResolved(text, equivalent->text);
            return equivalent->text;
        }
        const CatalogueEntry* entry = FindByName(NameOfText(text));
        if (entry == nullptr)
        {
            entry = AddEntry(text, userSection, persist, true);
            if (entry == nullptr)
                return {};
            if (persist)
                WriteUserFile();
        }
        RememberResolved(text, entry->text);
        return entry->text;
    }
    const wkt_object* first = definition.FirstObject();
    const wkt_object* authority =
        first == nullptr ? nullptr : first->child_with_value("AUTHORITY", epsg_authority);
    // The definition could not be used, but a WKT1 text whose first object carries an EPSG
    // authority still names its system: value 1 of that node is the code, and the catalogue's
    // entry for it supplies the text.
    if (authority != nullptr && IsWkt1(text))
        if (const CatalogueEntry* entry = FindByCode(authority->int_value(1), nullptr); entry != nullptr)
        {
            RememberResolved(text, entry->text);
            return entry->text;
        }
    lastError = kAddError + definition.Error();
    return {};
}
