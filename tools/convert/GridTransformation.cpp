#include "tools/convert/GridTransformation.h"

#include "epsg/EpsgDatabase.h"
#include "geo2/items/models/grid_settings.h"
#include "geo2/wkt/wkt_object.h"
#include "geo2/wkt/wkt_value.h"

#include <utility>

namespace Vek::tools
{
namespace
{
using Vek::geo2::wkt::wkt_object;

constexpr int32_t kWithGridFiles = 1;
constexpr int32_t kTransformForm = 0;
// A grid made for a part of the systems' area (one state's grid of a national datum) is no transformation
// for the whole of it.
constexpr double kMinimumOverlap = 0.75;

// The grid file parameters: the quoted values of the PARAMETER nodes, in order.
std::vector<wkt_object*> FileParameters(wkt_object& node)
{
    std::vector<wkt_object*> found;
    for (size_t k = 0; k < node.child_count(); ++k)
    {
        wkt_object* child = node.child_at(k);
        if (child->is_keyword("PARAMETER") && child->value_count() >= 2 &&
            child->value_kind(1) == Vek::geo2::wkt::wkt_value::quoted && !child->value(1).empty())
            found.push_back(child);
        for (wkt_object* inner : FileParameters(*child))
            found.push_back(inner);
    }
    return found;
}

struct Candidate
{
    int64_t code = 0;
    wkt_object tree;
    wkt_object* transform = nullptr;
};

Candidate Load(Vek::geo2::EpsgDatabase& dataset, int64_t from, int64_t to, int64_t areaCode)
{
    Candidate candidate;
    std::string version;
    candidate.code =
        dataset.FindTransformationWithOverlap(from, to, areaCode, kWithGridFiles, version, kMinimumOverlap);
    if (candidate.code == 0)
        return candidate;
    std::string errors;
    candidate.tree = wkt_object(dataset.GetTransformationWkt(candidate.code, kTransformForm, errors));
    candidate.transform = candidate.tree.find("TRANSFORM");
    // The best of the pair may be a Helmert or an offset: no grid then, and the transformer chooses and runs
    // it as it runs any. Taken for a grid it was forced by its code, and a reversed one ran with its
    // systems exchanged but its parameters as they were, which is the forward shift.
    if (!candidate.transform || FileParameters(*candidate.transform).empty())
        candidate.code = 0;
    return candidate;
}

bool Installed(const std::string& file)
{
    return !Vek::geo2::resolve_grid_file(file).empty();
}

// Puts the installed names in place of the dataset's, for files that shift in the direction wanted
// (inverse: the other way than the dataset's transformation). The files found under neither name go to
// missing; true when every file is installed.
bool UseInstalledFiles(Vek::geo2::EpsgDatabase& dataset, wkt_object& transform, bool inverse,
                       std::vector<std::string>& missing, bool& renamed)
{
    for (wkt_object* parameter : FileParameters(transform))
    {
        const std::string file = parameter->value(1);
        std::string installed;
        bool installedInverse = false;
        const bool alternative = dataset.FindInstalledGridName(file, installed, installedInverse);
        if (!inverse && Installed(file))
            continue;
        if (alternative && installedInverse == inverse && Installed(installed))
        {
            parameter->set_quoted_value(1, installed);
            renamed = true;
            continue;
        }
        missing.push_back(file);
    }
    return missing.empty();
}
} // namespace

GridTransformation FindGridTransformation(Vek::geo2::EpsgDatabase& dataset, int64_t sourceCode,
                                          int64_t targetCode, int64_t areaCode)
{
    GridTransformation found;
    if (sourceCode == 0 || targetCode == 0)
        return found;
    Candidate forward = Load(dataset, sourceCode, targetCode, areaCode);
    if (forward.code != 0)
    {
        found.code = forward.code;
        found.name = forward.transform->value(0);
        bool renamed = false;
        if (UseInstalledFiles(dataset, *forward.transform, false, found.missing, renamed))
        {
            if (renamed)
                found.installedText = forward.transform->to_string(false);
            return found;
        }
    }
    // A grid the dataset names for the way back, installed as one that shifts this way.
    Candidate backward = Load(dataset, targetCode, sourceCode, areaCode);
    std::vector<std::string> backwardMissing;
    bool renamed = false;
    if (backward.code != 0 && UseInstalledFiles(dataset, *backward.transform, true, backwardMissing, renamed))
    {
        std::vector<size_t> systems;
        for (size_t k = 0; k < backward.transform->child_count(); ++k)
            if (backward.transform->child_at(k)->is_keyword("GEOGCS"))
                systems.push_back(k);
        if (systems.size() == 2)
        {
            std::swap(*backward.transform->child_at(systems[0]), *backward.transform->child_at(systems[1]));
            found = GridTransformation{};
            found.code = backward.code;
            found.name = backward.transform->value(0);
            found.reversed = true;
            // Run the other way on another file it is no longer the dataset's transformation of that code,
            // which the transformer would take from the dataset as it is written there.
            for (size_t k = backward.transform->child_count(); k-- > 0;)
                if (backward.transform->child_at(k)->is_keyword("AUTHORITY"))
                    backward.transform->remove_child(k);
            backward.transform->set_quoted_value(0, "Inverse of " + found.name);
            found.installedText = backward.transform->to_string(false);
            return found;
        }
    }
    if (found.code == 0 && backward.code != 0)
    {
        found.code = backward.code;
        found.name = backward.transform->value(0);
        found.missing = backwardMissing;
    }
    return found;
}

std::string GridFolderList()
{
    std::string list;
    for (const auto& folder : Vek::geo2::current_grid_settings().data_roots)
        list += (list.empty() ? "" : ", ") + folder.string();
    return list.empty() ? "no folder" : list;
}
} // namespace Vek::tools
