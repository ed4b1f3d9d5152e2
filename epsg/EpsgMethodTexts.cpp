/*
 * Turns method codes and parameter values into the names and elements of WKT texts. A fixed table
 * holds the methods whose spelling differs from the dataset's; other names are built from the
 * stored method name. GetParametersWkt writes the parameter list that the transformation texts put
 * after their method node, and it relies on Quote for names and empty values.
 */
#include "epsg/EpsgDatabase.h"
#include "geo2/wkt/number_text.h"
#include "geo2/wkt/wkt_quoting.h"
#include <algorithm>

namespace Vek::geo2
{
namespace
{
struct MethodNamePair
{
    const char* wkt;
    const char* epsg;
};

// The WKT and EPSG-style names of the projection methods that WKT texts spell their own way; a null WKT
// name leaves that form to the dataset's name.
const std::map<epsg_code, MethodNamePair>& KnownMethodNames()
{
    // Several codes may share a WKT name, so a name can't always be turned back into one code:
    // 9810, 9829 and 9830 differ only in their EPSG-style names. When adding an entry, give it an
    // EPSG-style name always, because GetMethodName returns that field without testing for null.
    static const std::map<epsg_code, MethodNamePair> names{
        {1024, {"Popular_Visualisation_Pseudo_Mercator", "Popular Visualisation Pseudo Mercator"}},
        {1026, {"Popular_Visualisation_Pseudo_Mercator", "Popular Visualisation Pseudo Mercator"}},
        {1027, {"Lambert_Azimuthal_Equal_Area", "Lambert Azimuthal Equal Area"}},
        {9820, {"Lambert_Azimuthal_Equal_Area", "Lambert Azimuthal Equal Area"}},
        {1028, {"Equidistant_Cylindrical", "Equidistant Cylindrical"}},
        {9842, {"Equidistant_Cylindrical", "Equidistant Cylindrical"}},
        {1029, {"Equidistant_Cylindrical_Spherical", "Equidistant Cylindrical Spherical"}},
        {9823, {"Equidistant_Cylindrical_Spherical", "Equidistant Cylindrical Spherical"}},
        {1044, {nullptr, "Mercator Variant C"}},
        {1051, {"Lambert_Conformal_Conic_2SP_Michigan", "Lambert Conformal Conic 2SP Michigan"}},
        {9801, {"Lambert_Conformal_Conic_1SP", "Lambert Conformal Conic 1SP"}},
        {9802, {"Lambert_Conformal_Conic_2SP", "Lambert Conformal Conic 2SP"}},
        {9803, {"Lambert_Conformal_Conic_2SP_Belgium", "Lambert Conformal Conic 2SP Belgium"}},
        {9804, {"Mercator_1SP", "Mercator 1SP"}},
        {9805, {"Mercator_2SP", "Mercator 2SP"}},
        {9806, {"Cassini_Soldner", "Cassini Soldner"}},
        {9807, {"Transverse_Mercator", "Transverse Mercator"}},
        {9824, {"Transverse_Mercator", "Transverse Mercator"}},
        {9808, {"Transverse_Mercator_South_Orientated", "Transverse Mercator South Orientated"}},
        {9809, {"Oblique_Stereographic", "Oblique Stereographic"}},
        {9810, {"Polar_Stereographic", "Polar Stereographic Variant A"}},
        {9829, {"Polar_Stereographic", "Polar Stereographic Variant B"}},
        {9830, {"Polar_Stereographic", "Polar Stereographic Variant C"}},
        {9811, {"New_Zealand_Map_Grid", "New Zealand Map Grid"}},
        {9812, {"Hotine_Oblique_Mercator", "Hotine Oblique Mercator"}},
        {9813, {"Oblique_Mercator", "Oblique Mercator"}},
        {9815, {"Oblique_Mercator", "Oblique Mercator"}},
        {9818, {"Polyconic", "Polyconic"}},
        {9822, {"Albers_Conic_Equal_Area", "Albers Conic Equal Area"}},
        {9825, {"Plate_Carree", "Plate Carree"}},
        {9826, {"Lambert_Conformal_Conic_1SP_West", "Lambert Conformal Conic 1SP WEST"}},
    };
    return names;
}

const MethodNamePair* FindKnownMethod(epsg_code methodCode)
{
    const auto found = KnownMethodNames().find(methodCode);
    // The pointer leads into the static table and stays valid for the rest of the program.
    return found == KnownMethodNames().end() ? nullptr : &found->second;
}

// The extra decimals of balanced numbers in the EPSG texts.
constexpr int32_t kTextExtraDecimals = 2;
} // namespace

std::string EpsgDatabase::GetWktProjectionName(epsg_code methodCode) const
{
    // Code 1044 is in the table without a WKT name, so it goes on to the stored name like a method
    // that isn't listed. An unknown code gives an empty string.
    if (const MethodNamePair* known = FindKnownMethod(methodCode); known != nullptr && known->wkt != nullptr)
        return known->wkt;
    const auto stored = methodNames.find(methodCode);
    return stored == methodNames.end() ? std::string() : NormalizedName({}, stored->second, 4);
}

std::string EpsgDatabase::GetMethodName(epsg_code methodCode) const
{
    if (const MethodNamePair* known = FindKnownMethod(methodCode); known != nullptr)
        return known->epsg;
    // Without a table entry the EPSG-style name is the WKT name with spaces for underscores; an
    // unknown code stays empty.
    std::string name = GetWktProjectionName(methodCode);
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

std::string EpsgDatabase::GetParametersWkt(epsg_code, const ProjectionParameterMap& parameters,
                                           std::string& errors, bool withUnit,
                                           const std::set<std::string>& fileReferences) const
{
    // An empty list counts as an error, but a list holding nothing except the unit entry passes
    // without a message.
    if (parameters.empty())
    {
        errors += "No parameters. ";
        return {};
    }
    std::string text;
    for (const auto& [name, value] : parameters)
    {
        // The unit travels in the same map under a reserved key, with its code stored as a double.
        // It isn't a parameter, so it is skipped here and written after the loop if the caller
        // wants it.
        if (name == kUnitParameterKey)
            continue;
        text += "PARAMETER[" + Quote(name) + ",";
        // A parameter whose name contains "file" stands for a file name, which a number can't
        // express, so it gets an empty quoted string. Names listed in fileReferences are exempt
        // and keep their number.
        const bool fileParameter = name.find("file") != std::string::npos && !fileReferences.contains(name);
        text += fileParameter ? Quote({}) : wkt::number_text(value, -1, kTextExtraDecimals);
        // The comma after the last element stays too; callers append something or remove it.
        text += "],";
    }
    const auto unit = parameters.find(kUnitParameterKey);
    if (withUnit && unit != parameters.end())
    {
        const auto code = static_cast<epsg_code>(unit->second);
        // A unit that isn't in the cache is left out silently.
        if (unitCache.contains(code))
            if (const std::string element = GetUnitWkt(code, errors); !element.empty())
                text += element + ",";
    }
    return text;
}

std::string EpsgDatabase::Quote(const std::string& text)
{
    return '"' + wkt::escape_quotes(text) + '"';
}
} // namespace Vek::geo2
