// Projection parameter codes of the dataset against the keywords of WKT texts, both ways, and the dataset's
// names of the parameters.
#include "core/text/StringFunctions.h"
#include "epsg/EpsgDatabase.h"
#include "geo2/wkt/wkt_keywords.h"
#include <algorithm>
#include <initializer_list>

namespace Vek::geo2
{
namespace
{
using Group = std::initializer_list<epsg_code>;

// The method families in which the same role has a parameter code of its own; a method may be in two.
constexpr Group kGroupA{9801, 9807, 9808, 9810, 9824};
constexpr Group kGroupB{1026, 9804, 9805};
constexpr Group kGroupC{1044, 1051, 9802, 9803, 9816, 9822, 9826};
constexpr Group kGroupD{1041, 1042, 1043, 9819};
constexpr Group kGroupE{9812, 9813, 9814, 9815};
// These two methods are in kGroupE as well. FalseOffset tests this group first to give them the
// natural origin's codes, while their other parameters follow kGroupE.
constexpr Group kGroupF{9812, 9813};
constexpr Group kGroupG{9829, 9830};
constexpr Group kGroupH{9821, 9823};
constexpr epsg_code kPolarStereographicVariantC = 9830;

bool InGroup(Group group, epsg_code method)
{
    return std::find(group.begin(), group.end(), method) != group.end();
}

// The same WKT keyword stands for different dataset parameters, depending on the method: 9802
// gives 8821, 9815 gives 8811 and 9829 gives 8832. A method in none of the groups gets the natural
// origin's 8801.
epsg_code LatitudeOfOrigin(epsg_code method)
{
    if (InGroup(kGroupA, method) || InGroup(kGroupB, method))
        return 8801;
    if (InGroup(kGroupE, method) || InGroup(kGroupD, method))
        return 8811;
    if (InGroup(kGroupC, method))
        return 8821;
    if (InGroup(kGroupG, method))
        return 8832;
    if (InGroup(kGroupH, method))
        return 8828;
    return 8801;
}

epsg_code CentralMeridian(epsg_code method)
{
    // 1044 is named here because it also belongs to kGroupC; if that group were tested first, it
    // would get 8822 instead of 8802.
    if (InGroup(kGroupA, method) || InGroup(kGroupB, method) || method == 1044)
        return 8802;
    if (InGroup(kGroupE, method))
        return 8812;
    if (InGroup(kGroupC, method))
        return 8822;
    if (InGroup(kGroupG, method) || InGroup(kGroupD, method))
        return 8833;
    if (InGroup(kGroupH, method))
        return 8829;
    return 8802;
}

epsg_code ScaleFactor(epsg_code method)
{
    // 1051 has a scale parameter of its own. It is in kGroupC, which has no branch below, so
    // without this test it would end at 8805.
    if (method == 1051)
        return 1038;
    if (InGroup(kGroupA, method) || InGroup(kGroupB, method))
        return 8805;
    if (InGroup(kGroupE, method))
        return 8815;
    if (InGroup(kGroupD, method))
        return 8819;
    return 8805;
}

// False easting and northing: the codes of the origin, of the projection centre and of the false origin.
// Of the polar stereographic variants only C has a false origin; the dataset gives variant B the
// natural origin's false easting and northing.
epsg_code FalseOffset(epsg_code method, epsg_code natural, epsg_code centre, epsg_code falseOrigin)
{
    // kGroupF must come before kGroupE, which contains its methods. For a false easting, 9812
    // therefore gives 8806, whereas 9815 goes on to the next test and gives 8816.
    if (InGroup(kGroupA, method) || InGroup(kGroupB, method) || InGroup(kGroupF, method))
        return natural;
    if (InGroup(kGroupE, method))
        return centre;
    if (InGroup(kGroupC, method) || method == kPolarStereographicVariantC)
        return falseOrigin;
    return natural;
}

// For kGroupD the first parallel is the pseudo standard parallel, 8818, the same code that the
// separate pseudo_standard_parallel_1 keyword yields.
epsg_code StandardParallel1(epsg_code method)
{
    if (InGroup(kGroupD, method) && !InGroup(kGroupB, method) && !InGroup(kGroupC, method))
        return 8818;
    return 8823;
}

// The code of a WKT keyword, 0 for a name that is not one.
epsg_code KeywordParameterCode(epsg_code method, const std::string& name)
{
    namespace k = wkt;
    // The origin and centre spellings are treated alike, since producers mix them; the method, not
    // the spelling, decides the code. Comparison is exact, so the caller has to pass an already
    // normalised name.
    if (name == k::param_latitude_of_origin || name == k::param_latitude_of_center)
        return LatitudeOfOrigin(method);
    if (name == k::param_central_meridian || name == k::param_longitude_of_center ||
        name == k::param_longitude_of_origin)
        return CentralMeridian(method);
    if (name == k::param_scale_factor)
        return ScaleFactor(method);
    if (name == k::param_false_easting)
        return FalseOffset(method, 8806, 8816, 8826);
    if (name == k::param_false_northing)
        return FalseOffset(method, 8807, 8817, 8827);
    if (name == k::param_azimuth)
        return 8813;
    if (name == k::param_rectified_grid_angle)
        return 8814;
    if (name == k::param_pseudo_standard_parallel_1)
        return 8818;
    if (name == k::param_standard_parallel_1)
        return StandardParallel1(method);
    if (name == k::param_standard_parallel_2)
        return 8824;
    if (name == k::param_initial_longitude)
        return 8830;
    if (name == k::param_zone_width)
        return 8831;
    return 0;
}
} // namespace

// Several codes fold into one keyword, so this is not a strict inverse of GetParameterCode. For
// method 9829, latitude_of_origin maps to 8832, but 8832 comes back as standard_parallel_1. Codes
// without a keyword give an empty string, which GetConversionParameters uses to skip them.
std::string EpsgDatabase::GetProjectionParameterName(epsg_code parameterCode)
{
    switch (parameterCode)
    {
    case 8801:
    case 8821:
    case 8828:
        return wkt::param_latitude_of_origin;
    case 8811:
        return wkt::param_latitude_of_center;
    case 8802:
    case 8822:
    case 8833:
        return wkt::param_central_meridian;
    case 8812:
        return wkt::param_longitude_of_center;
    case 8829:
        return wkt::param_longitude_of_origin;
    case 1038:
    case 8805:
    case 8815:
    case 8819:
        return wkt::param_scale_factor;
    case 8806:
    case 8816:
    case 8826:
        return wkt::param_false_easting;
    case 8807:
    case 8817:
    case 8827:
        return wkt::param_false_northing;
    case 8813:
        return wkt::param_azimuth;
    case 8814:
        return wkt::param_rectified_grid_angle;
    case 8818:
        return wkt::param_pseudo_standard_parallel_1;
    case 8823:
    case 8832:
        return wkt::param_standard_parallel_1;
    case 8824:
        return wkt::param_standard_parallel_2;
    case 8830:
        return wkt::param_initial_longitude;
    case 8831:
        return wkt::param_zone_width;
    default:
        return {};
    }
}

epsg_code EpsgDatabase::GetParameterCode(epsg_code methodCode, const std::string& name) const
{
    // Lower case and underscores make "Latitude_Of_Origin" and "latitude of origin" the same key.
    // With method 9802 both give 8821.
    const std::string normalized = NormalizedName({}, name, 2);
    if (normalized.empty())
        return 0;
    if (const epsg_code code = KeywordParameterCode(methodCode, normalized))
        return code;
    // Reached for names that are no WKT keyword. The table is keyed by code, so the search by name
    // is linear, and the stored names are lowered for the comparison because the key is in lower
    // case. The method plays no part here.
    for (const auto& [code, storedName] : normalizedParameterNames)
        if (ToLower(storedName) == normalized)
            return code;
    return 0;
}

std::string EpsgDatabase::GetParameterName(epsg_code parameterCode) const
{
    const auto found = parameterNames.find(parameterCode);
    return found == parameterNames.end() ? std::string() : found->second;
}

std::string EpsgDatabase::GetNormalizedParameterName(epsg_code parameterCode) const
{
    const auto found = normalizedParameterNames.find(parameterCode);
    return found == normalizedParameterNames.end() ? std::string() : found->second;
}

std::string EpsgDatabase::ResolveWktParameterName(const std::string& name) const
{
    // The alias is looked up with the name exactly as given, before any change of case, and its
    // replacement is returned as stored. Only a name without an alias is lowered.
    const auto found = wktParameterNameAliases.find(name);
    return found == wktParameterNameAliases.end() ? ToLower(name) : found->second;
}

std::string EpsgDatabase::GetWktParameterName(epsg_code parameterCode) const
{
    // Goes from code to normalised name and then through the aliases, so the result can differ
    // from the keyword that GetProjectionParameterName gives for the same code.
    return ResolveWktParameterName(GetNormalizedParameterName(parameterCode));
}
} // namespace Vek::geo2
