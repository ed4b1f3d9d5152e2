/*
 * Reads the tables of the dataset into maps in memory and answers lookups of units, ellipsoids,
 * meridians and areas from them. LoadCaches opens the connection and runs the loaders once; units
 * come first because the ellipsoid loader converts axis lengths with them. Maps by name are keyed
 * by normalised names, so a lookup has to normalise its argument in the same style. Areas are
 * apart from this: LoadAreas fills their cache on request, and GetAreaOfUse queries single rows
 * when the cache cannot answer.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/EpsgStatement.h"
#include "geo2/items/angles/packed_angles.h"
#include <cmath>
#include <numbers>

namespace Vek::geo2
{
namespace
{
constexpr epsg_code kGradUnit = 9105;
constexpr epsg_code kSexagesimalDmsUnit = 9110;

geo2::authority EpsgAuthority(epsg_code code)
{
    return {kEpsgAuthority, static_cast<int32_t>(code)};
}

template <class Map> bool Lookup(const Map& map, epsg_code code, typename Map::mapped_type& out)
{
    // On a miss the output is left untouched, so callers have to test the result before using it.
    const auto found = map.find(code);
    if (found == map.end())
        return false;
    out = found->second;
    return true;
}

// Code 0 looks the item up by its canonical name; any other code is looked up directly.
template <class Item>
bool LookupByCodeOrName(const EpsgDatabase::NameCodeMap& names, const std::map<epsg_code, Item>& cache,
                        epsg_code code, const std::string& name, Item& out)
{
    if (code == 0)
    {
        // Style 2 is the style the loaders use for their keys; another style here would miss
        // entries that exist.
        const auto found = names.find(EpsgDatabase::NormalizedName({}, name, 2));
        if (found == names.end())
            return false;
        code = found->second;
    }
    return Lookup(cache, code, out);
}
} // namespace

bool EpsgDatabase::LoadCaches()
{
    if (cachesLoaded)
        return true;
    // A failed open leaves cachesLoaded unset, so the next call tries again.
    if (!Open())
        return false;
    // Must run before the ellipsoids, which are skipped when their unit is not in unitCache.
    LoadUnits();
    LoadEllipsoidsAndPrimeMeridians();
    LoadVerticalDatumNames();
    LoadGeodeticDatumNames();
    LoadCrsNames();
    LoadLongitudeRotations();
    LoadConversionsAndMethods();
    const bool result = LoadParameterNames();
    cachesLoaded = true;
    return result;
}

bool EpsgDatabase::LoadUnits()
{
    EpsgStatement statement;
    if (!Prepare(statement, "SELECT uom_code,unit_of_meas_name,unit_of_meas_type,target_uom_code,factor_b,"
                            "factor_c FROM epsg_unitofmeasure;"))
        return false;
    while (statement.Step())
    {
        const epsg_code code = statement.Int(0);
        if (code == 0)
            continue;
        const std::string name = statement.Text(1);
        const double b = statement.Real(4);
        const double c = statement.Real(5);
        // The factor converts to the target unit: a foot stored as 0.3048 and 1 gives 0.3048, a
        // degree stored as 3.14159265 and 180 gives about 0.0174533. A c within the tolerance of
        // zero gives 1.0 instead of a division by zero.
        const double factor = std::abs(c) > unit_tolerance ? b / c : 1.0;
        unitCache[code] = unit_of_measure(name, {}, EpsgAuthority(code), unit_kind::unknown, factor);
        // A name that normalises like an earlier one (a variant in brackets) keeps the earlier code.
        unitCodesByName.try_emplace(NormalizedName({}, name, 2), code);
    }
    return true;
}

bool EpsgDatabase::LoadEllipsoidsAndPrimeMeridians()
{
    EpsgStatement ellipsoids;
    if (Prepare(ellipsoids, "SELECT * FROM epsg_ellipsoid;"))
        while (ellipsoids.Step())
        {
            const epsg_code code = ellipsoids.Int(0);
            unit_of_measure unit;
            // Without a known unit the axis lengths cannot be converted, so the row is left out
            // altogether.
            if (code == 0 || !GetUnit(ellipsoids.Int(3), unit))
                continue;
            std::string name = ellipsoids.Text(1);
            const double inverseFlattening = ellipsoids.Real(4);
            // Both axes are scaled by the unit's factor: 20926348 feet of 0.3048 become about
            // 6378350.87 metres.
            const double a = ellipsoids.Real(2) * unit.factor;
            const double b = ellipsoids.Real(5) * unit.factor;
            // An inverse flattening of 0 marks an ellipsoid given by its two axes or a sphere, so
            // the shape is then derived from a and b.
            datum_ellipsoid item = inverseFlattening != 0.0
                                       ? datum_ellipsoid(name, a, inverseFlattening)
                                       : datum_ellipsoid(name, ellipsoid_from_axes(a, b));
            item.authority = EpsgAuthority(code);
            ellipsoidCache[code] = item;
            // Only the key is normalised; the cached item was built with the name as the dataset
            // spells it. Unlike the units, a later row with the same key replaces the earlier
            // code.
            NormalizeName({}, name, 2);
            ellipsoidCodesByName[name] = code;
        }

    EpsgStatement meridians;
    if (!Prepare(meridians, "SELECT prime_meridian_code,prime_meridian_name,greenwich_longitude,uom_code "
                            "FROM epsg_primemeridian;"))
        return false;
    while (meridians.Step())
    {
        const epsg_code code = meridians.Int(0);
        if (code == 0)
            continue;
        std::string name = meridians.Text(1);
        double degrees = meridians.Real(2);
        // 100 grads are 90 degrees, so the Paris meridian at 2.5969213 grads becomes 2.33722917
        // degrees. Sexagesimal values are unpacked below, and other units are taken as degrees
        // already.
        if (meridians.Int(3) == kGradUnit)
            degrees *= 0.9;
        else if (meridians.Int(3) == kSexagesimalDmsUnit)
            degrees = packed_dms_to_degrees(degrees);
        // Normalised twice: style 0 gives the name the item shows, and style 2 further down turns
        // that name into the lookup key.
        NormalizeName({}, name, 0);
        // The item holds radians, so code that writes the longitude has to divide by the factor of
        // its unit.
        datum_meridian item(name, degrees * std::numbers::pi / 180.0);
        item.authority = EpsgAuthority(code);
        primeMeridianCache[code] = item;
        NormalizeName({}, name, 2);
        primeMeridianCodesByName[name] = code;
    }
    return true;
}

bool EpsgDatabase::LoadVerticalDatumNames()
{
    // Vertical and geodetic datums go into separate maps, so a name that occurs in both types
    // still finds the code of the type wanted.
    return LoadNameCodeMap(verticalDatumCodesByName, "datum_code", "datum_name", "epsg_datum",
                           "datum_type='vertical'");
}

bool EpsgDatabase::LoadGeodeticDatumNames()
{
    return LoadNameCodeMap(geodeticDatumCodesByName, "datum_code", "datum_name", "epsg_datum",
                           "datum_type='geodetic'");
}

bool EpsgDatabase::LoadCrsNames()
{
    // Gives code 0, meaning no system, an entry with an empty name.
    crsNames[0] = "";
    EpsgStatement statement;
    if (!Prepare(statement, "SELECT coord_ref_sys_code,coord_ref_sys_name,coord_ref_sys_kind "
                            "FROM epsg_coordinatereferencesystem;"))
        return false;
    struct KindTarget
    {
        const char* kind;
        NameCodeMap* names;
        CodeSet* codes;
    };
    // Geographic 3D systems share the code set of the 2D ones but have no name map. Systems 4326
    // and 4979 are both called "WGS 84", and this way the name finds 4326 whatever the row order.
    const KindTarget targets[] = {{kGeographic2dKind, &geographicCrsCodesByName, &geographicCrsCodes},
                                  {kGeographic3dKind, nullptr, &geographicCrsCodes},
                                  {kGeocentricKind, &geocentricCrsCodesByName, &geocentricCrsCodes},
                                  {kProjectedKind, &projectedCrsCodesByName, &projectedCrsCodes},
                                  {kVerticalKind, &verticalCrsCodesByName, &verticalCrsCodes},
                                  {kCompoundKind, &compoundCrsCodesByName, &compoundCrsCodes}};
    while (statement.Step())
    {
        const epsg_code code = statement.Int(0);
        std::string name = statement.Text(1);
        const std::string kind = statement.Text(2);
        // Stored before normalising and before the kind is looked at, so the name is available by
        // code even for systems that enter none of the maps below.
        crsNames[code] = name;
        // A name that cannot be normalised keeps the system out of the code sets too, not just out
        // of the name maps.
        if (!NormalizeName({}, name, 2))
            continue;
        for (const KindTarget& target : targets)
        {
            if (kind != target.kind)
                continue;
            target.codes->insert(code);
            if (target.names == nullptr)
                continue;
            std::string key = name;
            // Geocentric names are keyed without their "_geocentric" part, 11 characters long, so
            // "x_geocentric" is found as "x". The search restarts after each removal until no
            // occurrence is left.
            if (target.names == &geocentricCrsCodesByName)
                for (size_t at = key.find("_geocentric"); at != std::string::npos;
                     at = key.find("_geocentric"))
                    key.erase(at, 11);
            (*target.names)[key] = code;
        }
    }
    return true;
}

bool EpsgDatabase::LoadLongitudeRotations()
{
    EpsgStatement statement;
    if (!Prepare(statement, "SELECT source_crs_code,target_crs_code FROM epsg_coordoperation "
                            "WHERE coord_op_method_code=9601;"))
        return false;
    while (statement.Step())
    {
        const epsg_code source = statement.Int(0);
        const epsg_code target = statement.Int(1);
        if (target == 0)
            continue;
        // Kept in both directions. GetDatumWkt follows the target of a rotated system to find its
        // TOWGS84 values. A system with several rotations keeps the last row read.
        longitudeRotationTargets[source] = target;
        longitudeRotationSources[target] = source;
    }
    return true;
}

bool EpsgDatabase::LoadConversionsAndMethods()
{
    EpsgStatement conversions;
    // A query that cannot be prepared leaves its own map empty and does not stop the method names
    // below from loading.
    if (Prepare(conversions,
                "SELECT coord_op_code,area_of_use_code,coord_op_method_code FROM epsg_coordoperation "
                "WHERE coord_op_type='conversion';"))
        while (conversions.Step())
            if (const epsg_code operation = conversions.Int(0))
                conversionMethodCodes[operation] = conversions.Int(2);

    EpsgStatement methods;
    if (Prepare(methods, "SELECT coord_op_method_code,coord_op_method_name FROM epsg_coordoperationmethod;"))
        while (methods.Step())
        {
            const epsg_code code = methods.Int(0);
            if (code == 0)
                continue;
            std::string name = methods.Text(1);
            // By code the name stays as the dataset writes it; the normalised form serves only as
            // the key for lookup by name.
            methodNames[code] = name;
            NormalizeName({}, name, 2);
            methodCodesByName[name] = code;
        }
    return true;
}

bool EpsgDatabase::LoadParameterNames()
{
    EpsgStatement statement;
    if (Prepare(statement, "SELECT parameter_code,parameter_name FROM epsg_coordoperationparam"))
        while (statement.Step())
        {
            const epsg_code code = statement.Int(0);
            if (code == 0)
                continue;
            parameterNames[code] = statement.Text(1);
            // These names use style 4, not the style 2 of the lookup keys, so a name compared with
            // them needs style 4 as well.
            normalizedParameterNames[code] = NormalizedName({}, parameterNames[code], 4);
        }
    return true;
}

area_of_use_degrees EpsgDatabase::ReadArea(EpsgStatement& statement) const
{
    using Vek::unit::degrees;
    // The indexes follow the column order of kAreaQuery: code, name, south, north, west, east. A
    // change to that query has to be matched here.
    const double south = statement.Real(2);
    const double north = statement.Real(3);
    const double west = statement.Real(4);
    double east = statement.Real(5);
    // An area across the antimeridian has its west above its east. West 170 and east -170 become
    // 170 and 190, so that east is not below west.
    if (west > east)
        east += 360.0;
    area_of_use_degrees area(statement.Text(1), degrees(west), degrees(east), degrees(south), degrees(north));
    area.authority = EpsgAuthority(statement.Int(0));
    return area;
}

void EpsgDatabase::LoadAreas()
{
    if (connection == nullptr || areasLoaded)
        return;
    // Rows that were already read are taken over instead of querying the table again. The clear is
    // needed because a moved-from map has an unspecified content.
    std::map<epsg_code, area_of_use_degrees> rows = std::move(readAreas);
    readAreas.clear();
    if (rows.empty())
    {
        EpsgStatement statement;
        if (Prepare(statement, std::string(kAreaQuery) + ";"))
            while (statement.Step())
                if (const epsg_code code = statement.Int(0))
                    rows[code] = ReadArea(statement);
    }
    // A box set before the load stays where no row of the dataset has its code.
    for (const auto& [code, area] : areaCache)
        if (!rows.contains(code))
            addedAreas.insert(code);
    // merge moves over only the codes that rows lacks, so dataset rows win over boxes cached
    // earlier. The loop above must come first, since afterwards rows contains every code of
    // areaCache.
    rows.merge(areaCache);
    areaCache = std::move(rows);
    areasLoaded = true;
}

bool EpsgDatabase::GetAreaOfUse(epsg_code code, area_of_use_degrees& area)
{
    if (connection == nullptr)
        return false;
    // Before the full load the cache is not consulted, and a code missing from it afterwards still
    // gets a query of its own.
    if (areasLoaded && Lookup(areaCache, code, area))
        return true;
    EpsgStatement statement({code});
    return QueryArea(statement, " WHERE area_code=?;", area);
}

bool EpsgDatabase::QueryArea(EpsgStatement& statement, const char* condition, area_of_use_degrees& area)
{
    if (!Prepare(statement, std::string(kAreaQuery) + condition))
        return false;
    // The area is written only for a row with a code other than 0; if several rows match, the last
    // one stays.
    bool found = false;
    while (statement.Step())
        if (statement.Int(0) != 0)
        {
            area = ReadArea(statement);
            found = true;
        }
    return found;
}

bool EpsgDatabase::GetUnit(epsg_code code, unit_of_measure& unit) const
{
    if (Lookup(unitCache, code, unit))
        return true;
    // Only the authority is reset on a miss; the other fields keep what the caller had in them.
    unit.authority = EpsgAuthority(0);
    return false;
}

bool EpsgDatabase::GetEllipsoid(epsg_code code, const std::string& name, datum_ellipsoid& ellipsoid) const
{
    return LookupByCodeOrName(ellipsoidCodesByName, ellipsoidCache, code, name, ellipsoid);
}

bool EpsgDatabase::GetPrimeMeridian(epsg_code code, const std::string& name, datum_meridian& meridian) const
{
    return LookupByCodeOrName(primeMeridianCodesByName, primeMeridianCache, code, name, meridian);
}

namespace
{
bool UnitCodes(EpsgDatabase& database, std::vector<epsg_code>& codes, const EpsgDatabase::NameCodeMap& names,
               bool loaded)
{
    codes.clear();
    // False means the query failed, while true with an empty list means no unit matched. The list
    // is cleared in both cases.
    if (!loaded)
        return false;
    unit_of_measure unit;
    // Keeps only codes present in the unit cache, so the list is empty until LoadCaches has run.
    for (const auto& [name, code] : names)
        if (database.GetUnit(code, unit))
            codes.push_back(code);
    return true;
}
} // namespace

bool EpsgDatabase::GetAngleUnitCodes(std::vector<epsg_code>& codes)
{
    NameCodeMap names;
    // The bounds let 9101 to 9106 through, which keeps the packed sexagesimal forms 9110 and 9121
    // out of the list.
    const bool loaded = LoadNameCodeMap(names, "uom_code", "unit_of_meas_name", "epsg_unitofmeasure",
                                        "target_uom_code=9101 AND uom_code>9100 AND uom_code<9107");
    return UnitCodes(*this, codes, names, loaded);
}

bool EpsgDatabase::GetLengthUnitCodes(std::vector<epsg_code>& codes)
{
    NameCodeMap names;
    // Codes 9001 to 9099 that convert to the metre, 9001.
    const bool loaded = LoadNameCodeMap(names, "uom_code", "unit_of_meas_name", "epsg_unitofmeasure",
                                        "target_uom_code=9001 AND uom_code>9000 AND uom_code<9100");
    return UnitCodes(*this, codes, names, loaded);
}
} // namespace Vek::geo2
