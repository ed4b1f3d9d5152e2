#include "transform/GridTransformation.h"

#include "epsg/AreaBox.h"
#include "epsg/EpsgDatabase.h"
#include "geo2/items/models/grid_settings.h"
#include "geo2/wkt/wkt_object.h"
#include "geo2/wkt/wkt_value.h"

#include <string_view>
#include <utility>

namespace Vek::transform
{
namespace
{
using Vek::geo2::wkt::wkt_object;

constexpr int32_t kWithGridFiles = 1;
constexpr int32_t kTransformForm = 0;
// A grid made for a part of the systems' area (one state's grid of a national datum) is no transformation
// for the whole of it.
constexpr double kMinimumOverlap = 0.75;

// The folders grid files are looked up in, separated by ", "; "no folder" when there is none.
std::string GridFolderList()
{
    std::string list;
    for (const auto& folder : Vek::geo2::current_grid_settings().data_roots)
        list += (list.empty() ? "" : ", ") + folder.string();
    return list.empty() ? "no folder" : list;
}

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

// How PROJ ranks two transformations of a pair: the one over the larger area first, then the one of stated
// accuracy, then the more accurate.
bool RanksBefore(Vek::geo2::EpsgDatabase& dataset, const Vek::geo2::EpsgDatabase::TransformationRow& a,
                 const Vek::geo2::EpsgDatabase::TransformationRow& b)
{
    Vek::geo2::area_of_use_degrees areaA;
    Vek::geo2::area_of_use_degrees areaB;
    if (!dataset.GetAreaOfUse(a.areaCode, areaA) || !dataset.GetAreaOfUse(b.areaCode, areaB))
        return false;
    const double pseudoA = Vek::geo2::AreaBox::Of(areaA).PseudoArea();
    const double pseudoB = Vek::geo2::AreaBox::Of(areaB).PseudoArea();
    if (pseudoA != pseudoB)
        return pseudoA > pseudoB;
    if ((a.accuracy > 0.0) != (b.accuracy > 0.0))
        return a.accuracy > 0.0;
    return a.accuracy < b.accuracy;
}

// The dataset's search prefers a transformation made for the systems' own area. Where it finds one without
// grid files, a grid transformation between the same systems that PROJ ranks before it (BETA2007 over the
// whole of Germany against a Helmert of its western states) is the pair's transformation all the same: the
// one taken where its grid holds the point, and the one PROJ runs there.
int64_t GridRankedFirst(Vek::geo2::EpsgDatabase& dataset, int64_t from, int64_t to, int64_t areaCode,
                        int64_t withoutGrid)
{
    Vek::geo2::EpsgDatabase::TransformationRow chosen;
    if (!dataset.QueryTransformationRow(withoutGrid, chosen))
        return withoutGrid;
    int64_t best = withoutGrid;
    for (const int64_t listed : dataset.ListTransformationsBetween(from, to))
    {
        Vek::geo2::EpsgDatabase::TransformationRow row;
        if (listed <= 0 || !dataset.QueryTransformationRow(listed, row) ||
            !Vek::geo2::EpsgDatabase::kGridFileMethodCodes.contains(row.methodCode) ||
            dataset.IsDeprecatedOperation(listed) ||
            dataset.AreaOverlapFraction(areaCode, row.areaCode) <= kMinimumOverlap ||
            !RanksBefore(dataset, row, chosen))
            continue;
        best = listed;
        chosen = row;
    }
    return best;
}

Candidate Load(Vek::geo2::EpsgDatabase& dataset, int64_t from, int64_t to, int64_t areaCode)
{
    Candidate candidate;
    std::string version;
    candidate.code =
        dataset.FindTransformationWithOverlap(from, to, areaCode, kWithGridFiles, version, kMinimumOverlap);
    if (candidate.code == 0)
        return candidate;
    Vek::geo2::EpsgDatabase::TransformationRow row;
    if (dataset.QueryTransformationRow(candidate.code, row) &&
        !Vek::geo2::EpsgDatabase::kGridFileMethodCodes.contains(row.methodCode))
        candidate.code = GridRankedFirst(dataset, from, to, areaCode, candidate.code);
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

// Puts the installed names in place of the dataset's. against is set when an installed file shifts the
// other way than the dataset's transformation (PROJ's grid package holds some grids only for the way back).
// The files found under neither name go to missing; true when every file is installed.
bool UseInstalledFiles(Vek::geo2::EpsgDatabase& dataset, wkt_object& transform,
                       std::vector<std::string>& missing, bool& renamed, bool& against)
{
    for (wkt_object* parameter : FileParameters(transform))
    {
        const std::string file = parameter->value(1);
        if (Installed(file))
            continue;
        std::string installed;
        bool installedInverse = false;
        const bool packaged = dataset.FindInstalledGridName(file, installed, installedInverse);
        if (packaged && Installed(installed))
        {
            parameter->set_quoted_value(1, installed);
            renamed = true;
            against = against || installedInverse;
            continue;
        }
        // The user is told the file to install: the name PROJ's grid package gives it where it has one,
        // which is the name looked for, not the dataset's.
        missing.push_back(packaged ? installed : file);
    }
    return missing.empty();
}

// The transformation's text as its installed files shift: its two systems exchanged when they shift the other
// way. A text that is no longer the dataset's transformation of its code loses the code, which the
// transformer would otherwise take from the dataset as it is written there.
std::string InstalledText(wkt_object& transform, const std::string& name, bool renamed, bool against)
{
    if (against)
    {
        std::vector<size_t> systems;
        for (size_t k = 0; k < transform.child_count(); ++k)
            if (transform.child_at(k)->is_keyword("GEOGCS"))
                systems.push_back(k);
        if (systems.size() != 2)
            return {};
        std::swap(*transform.child_at(systems[0]), *transform.child_at(systems[1]));
        transform.set_quoted_value(0, "Inverse of " + name);
    }
    if (renamed || against)
        for (size_t k = transform.child_count(); k-- > 0;)
            if (transform.child_at(k)->is_keyword("AUTHORITY"))
                transform.remove_child(k);
    return transform.to_string(false);
}
} // namespace

GridTransformation FindGridTransformation(Vek::geo2::EpsgDatabase& dataset, int64_t sourceCode,
                                          int64_t targetCode, int64_t areaCode)
{
    GridTransformation found;
    if (sourceCode == 0 || targetCode == 0)
        return found;
    // A system on another prime meridian than Greenwich's has its grids on its Greenwich twin (NTF (Paris) on
    // NTF), whichever end of the pair it is.
    const auto& rotations = dataset.LongitudeRotationTargets();
    if (const auto rotated = rotations.find(sourceCode); rotated != rotations.end())
        sourceCode = rotated->second;
    if (const auto rotated = rotations.find(targetCode); rotated != rotations.end())
        targetCode = rotated->second;
    // The dataset's transformation from the source to the target, else the one the other way: a grid shifts
    // either way, the way back by iteration.
    for (const bool backward : {false, true})
    {
        Candidate candidate = backward ? Load(dataset, targetCode, sourceCode, areaCode)
                                       : Load(dataset, sourceCode, targetCode, areaCode);
        // A transformation without grid files is no grid transformation, whichever way it runs. A deprecated
        // one is passed over: EPSG deprecated NTF to RGF93 (2) for naming the file made for the way back.
        if (candidate.code == 0 || FileParameters(*candidate.transform).empty() ||
            dataset.IsDeprecatedOperation(candidate.code))
            continue;
        const std::string name = candidate.transform->value(0);
        std::vector<std::string> missing;
        bool renamed = false;
        bool against = false;
        if (!UseInstalledFiles(dataset, *candidate.transform, missing, renamed, against))
        {
            // The first transformation found is the one named as missing.
            if (found.code == 0)
            {
                found.code = candidate.code;
                found.name = name;
                found.missing = missing;
            }
            continue;
        }
        std::string text = InstalledText(*candidate.transform, name, renamed, against);
        if (text.empty())
            continue;
        found = GridTransformation{};
        found.code = candidate.code;
        found.name = name;
        if (Vek::geo2::EpsgDatabase::TransformationRow row;
            dataset.QueryTransformationRow(candidate.code, row))
            found.areaCode = row.areaCode;
        found.reversed = backward != against;
        found.installedText = std::move(text);
        return found;
    }
    return found;
}

GridTransformation MissingGridsOf(Vek::geo2::EpsgDatabase& dataset, int64_t code)
{
    GridTransformation found;
    std::string errors;
    wkt_object tree(dataset.GetTransformationWkt(code, kTransformForm, errors));
    wkt_object* transform = tree.find("TRANSFORM");
    std::vector<std::string> missing;
    bool renamed = false;
    bool against = false;
    if (!transform || FileParameters(*transform).empty() ||
        UseInstalledFiles(dataset, *transform, missing, renamed, against))
        return found;
    found.code = code;
    found.name = transform->value(0);
    found.missing = std::move(missing);
    return found;
}

GridTransformation MissingGridBetween(Vek::geo2::EpsgDatabase& dataset, int64_t sourceCode,
                                      int64_t targetCode, int64_t areaCode)
{
    for (const bool backward : {false, true})
        for (const int64_t listed : backward ? dataset.ListTransformationsBetween(targetCode, sourceCode)
                                             : dataset.ListTransformationsBetween(sourceCode, targetCode))
        {
            Vek::geo2::EpsgDatabase::TransformationRow row;
            if (listed <= 0 || !dataset.QueryTransformationRow(listed, row) ||
                !Vek::geo2::EpsgDatabase::kGridFileMethodCodes.contains(row.methodCode) ||
                dataset.IsDeprecatedOperation(listed) ||
                dataset.AreaOverlapFraction(areaCode, row.areaCode) <= 0.0)
                continue;
            if (GridTransformation found = MissingGridsOf(dataset, listed); found.code != 0)
                return found;
        }
    return {};
}

GridTransformation MissingGridThroughThird(Vek::geo2::EpsgDatabase& dataset, int64_t sourceCode,
                                           int64_t targetCode, int64_t areaCode)
{
    // Between two systems of one datum there is no datum shift to make, through a third or otherwise.
    if (dataset.GetDatumCode(sourceCode) == dataset.GetDatumCode(targetCode))
        return {};
    // Of several, the one that covers most of the area, as the route PROJ would rank first over most of it.
    GridTransformation best;
    double bestShare = 0.0;
    for (const auto& [end, other] : {std::pair{sourceCode, targetCode}, std::pair{targetCode, sourceCode}})
        for (const auto& [row, fromDatum, toDatum] :
             dataset.TransformationsOfDatum(dataset.GetDatumCode(end)))
        {
            if (row.sourceCode != end && row.targetCode != end)
                continue;
            const int64_t third = row.sourceCode == end ? row.targetCode : row.sourceCode;
            const double share = dataset.AreaOverlapFraction(areaCode, row.areaCode);
            if (third == other || !Vek::geo2::EpsgDatabase::kGridFileMethodCodes.contains(row.methodCode) ||
                share <= bestShare ||
                (dataset.ListTransformationsBetween(third, other).empty() &&
                 dataset.ListTransformationsBetween(other, third).empty()))
                continue;
            if (GridTransformation found = MissingGridsOf(dataset, row.code); found.code != 0)
            {
                best = std::move(found);
                bestShare = share;
            }
        }
    return best;
}

std::string DescribeForUser(Vek::geo2::EpsgDatabase& dataset, int64_t code)
{
    std::string title;
    std::string accuracy;
    std::string area;
    std::string text;
    std::string errors;
    Vek::geo2::epsg_code method = 0;
    std::string description = "EPSG:" + std::to_string(code);
    if (!dataset.DescribeTransformation(code, title, accuracy, area, text, errors, method))
        return description;
    // The title is "EPSG Code <code> : <name> : <version>".
    constexpr std::string_view kSeparator = " : ";
    const size_t first = title.find(kSeparator);
    const size_t last = title.rfind(kSeparator);
    if (first != std::string::npos && last > first)
        description += " " + title.substr(first + kSeparator.size(), last - first - kSeparator.size());
    // An accuracy the dataset does not state is stored as none, which reads as 0.
    if (!accuracy.empty() && accuracy != "0")
        description += ", accuracy " + accuracy + " m";
    return description;
}

std::string MissingGridsText(const std::vector<std::string>& files)
{
    std::string list;
    for (size_t i = 0; i < files.size(); ++i)
        list += (i == 0 ? "" : i + 1 == files.size() ? " and " : ", ") + files[i];
    return (files.size() == 1 ? "the grid file " + list + ", which is"
                              : "the grid files " + list + ", which are") +
           " in none of: " + GridFolderList();
}
} // namespace Vek::transform
