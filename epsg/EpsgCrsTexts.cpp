/*
 * Builds the WKT text of a coordinate reference system from its code. GetCrsWkt reads the row and
 * picks a builder by kind, and the builders nest: a compound system contains a horizontal and a
 * vertical one, a projected system its geographic base, and a geographic system its datum with
 * spheroid and TOWGS84. Most elements carry their own authority, and problems are appended to
 * errors while the text goes on or is given up as empty. Units, ellipsoids, meridians, methods and
 * longitude rotations come from the caches, which have to be loaded first.
 */
#include "epsg/EpsgDatabase.h"
#include "epsg/EpsgStatement.h"
#include "geo2/wkt/number_text.h"
#include "geo2/wkt/wkt_keywords.h"
#include "geo2/wkt/wkt_object.h"
#include <array>
#include <cmath>
#include <cstdio>

namespace Vek::geo2
{
namespace
{
constexpr epsg_code kDegreeUnit = 9102;
constexpr epsg_code kMetreUnit = 9001;
constexpr epsg_code kArcSecondUnit = 9104;
constexpr epsg_code kPartsPerMillionUnit = 9202;
constexpr epsg_code kWgs84Crs = 4326;
constexpr int32_t kHelmertMethodSet = 2;
// With this style geographic names are normalised and projections take their WKT names; with any
// other, both stay as the dataset has them.
constexpr int32_t kWktNameStyle = 1;
// The extra decimals of balanced numbers in the EPSG texts.
constexpr int32_t kTextExtraDecimals = 2;
constexpr epsg_code kCoordinateFrameRotation = 9607;
constexpr const char* kHydrographyScope = "Hydrography";

void AddAuthority(const authority& value, wkt::wkt_object& node)
{
    // An item without a name or a positive code gets no AUTHORITY element instead of a meaningless
    // one.
    if (value.code <= 0 || value.name.empty())
        return;
    wkt::wkt_object element;
    element.keyword = wkt::kw_authority;
    element.add_quoted_value(value.name);
    element.add_quoted_value(std::to_string(value.code));
    node.add_child(element);
}

std::string SpheroidText(const datum_ellipsoid& ellipsoid)
{
    wkt::wkt_object node;
    node.keyword = wkt::kw_spheroid;
    node.add_quoted_value(ellipsoid.name);
    node.add_unquoted_value(wkt::number_text(ellipsoid.semi_major_axis, 4));
    // WKT wants the inverse flattening, 298.257223563 for WGS 84. A sphere has a flattening of 0
    // and is written as 0, which avoids the division by zero.
    node.add_unquoted_value(
        wkt::number_text(ellipsoid.flattening == 0.0 ? 0.0 : 1.0 / ellipsoid.flattening, 10));
    AddAuthority(ellipsoid.authority, node);
    return node.to_string(false);
}

std::string PrimeMeridianText(const datum_meridian& meridian, const unit_of_measure& unit)
{
    wkt::wkt_object node;
    node.keyword = wkt::kw_primem;
    node.add_quoted_value(meridian.name);
    // The longitude is held in radians, so dividing by the factor gives the unit: 0.0407923 by
    // 0.0174533 is about 2.33723 degrees. A factor that is not positive is replaced by 1.
    const double factor = unit.factor > 0.0 ? unit.factor : 1.0;
    node.add_unquoted_value(wkt::number_text(meridian.longitude / factor, -1, kTextExtraDecimals));
    AddAuthority(meridian.authority, node);
    return node.to_string(false);
}

// Empty for a unit without a name whose factor is 1, which says nothing.
std::string UnitText(const unit_of_measure& unit)
{
    if (unit.name.empty() && unit.factor == 1.0)
        return {};
    wkt::wkt_object node;
    node.keyword = wkt::kw_unit;
    // Only this one name is changed to the American spelling; other names are written as they are.
    node.add_quoted_value(unit.name == "metre" ? std::string("meter") : unit.name);
    node.add_unquoted_value(wkt::number_text(unit.factor, 16));
    AddAuthority(unit.authority, node);
    return node.to_string(false);
}

// Appends the element and its comma; nothing for an element that could not be built.
void AppendElement(std::string& text, const std::string& element)
{
    if (!element.empty())
        text += element + ",";
}
} // namespace

bool EpsgDatabase::QueryCrsRow(epsg_code code, CrsRow& row)
{
    EpsgStatement statement({code});
    if (!Prepare(statement,
                 "SELECT coord_ref_sys_code,coord_ref_sys_name,area_of_use_code,coord_ref_sys_kind,"
                 "coord_sys_code,datum_code,source_geogcrs_code,projection_conv_code,"
                 "cmpd_horizcrs_code,cmpd_vertcrs_code FROM epsg_coordinatereferencesystem "
                 "WHERE coord_ref_sys_code=?;") ||
        !statement.Step())
        return false;
    // Filled by position, so the columns of the query, the indexes here and the members of CrsRow
    // have to stay in the same order.
    row = {statement.Int(0), statement.Text(1), statement.Int(2), statement.Text(3), statement.Int(4),
           statement.Int(5), statement.Int(6),  statement.Int(7), statement.Int(8),  statement.Int(9)};
    return true;
}

bool EpsgDatabase::QueryDatumRow(epsg_code code, DatumRow& row)
{
    EpsgStatement statement({code});
    if (!Prepare(statement, "SELECT datum_code,datum_name,ellipsoid_code,prime_meridian_code,datum_scope "
                            "FROM epsg_datum WHERE datum_code=?;") ||
        !statement.Step())
        return false;
    // Also filled by position; a column added to the query has to be added at the same place in
    // DatumRow.
    row = {statement.Int(0), statement.Text(1), statement.Int(2), statement.Int(3), statement.Text(4)};
    return true;
}

std::string EpsgDatabase::QueryCrsName(epsg_code code)
{
    EpsgStatement statement({code});
    if (!Prepare(statement, "SELECT coord_ref_sys_name FROM epsg_coordinatereferencesystem WHERE "
                            "coord_ref_sys_code=?;"))
        return {};
    // Stays empty when no row has the code.
    std::string name;
    while (statement.Step())
        name = statement.Text(0);
    return name;
}

std::string EpsgDatabase::GetCrsWkt(epsg_code code, bool addTowgs84, int32_t nameStyle, std::string& errors)
{
    CrsRow row;
    if (!QueryCrsRow(code, row))
        return {};
    if (row.kind == kCompoundKind)
        return GetCompoundCrsWkt(row, addTowgs84, nameStyle, errors);
    // Passes the code rather than the row, because the compound builder knows its vertical part
    // only by code; the row is read again there.
    if (row.kind == kVerticalKind)
        return GetVerticalCrsWkt(code, errors);
    if (row.kind == kProjectedKind)
        return GetProjectedCrsWkt(row, addTowgs84, nameStyle, errors);
    // Area 0 is passed since the system stands alone here. Within a projected or compound system
    // the builders pass that system's area instead.
    if (row.kind == kGeographic2dKind)
        return GetGeographicCrsWkt(row, 0, addTowgs84, nameStyle, errors);
    if (row.kind == kGeographic3dKind || row.kind == kGeocentricKind)
        return GetGeographic3dCrsWkt(row, 0, addTowgs84, errors);
    return {};
}

std::string EpsgDatabase::GetGeographicCrsWkt(const CrsRow& row, epsg_code areaCode, bool addTowgs84,
                                              int32_t nameStyle, std::string& errors)
{
    const std::string name = nameStyle == kWktNameStyle
                                 ? NormalizedName(Prefixes().geographic, row.name, ExportNameStyle())
                                 : row.name;
    std::string text = "GEOGCS[" + Quote(name) + ",";
    DatumRow datum;
    // Without a datum row the element is reduced to its name and authority, and nothing is added
    // to errors.
    if (QueryDatumRow(row.datumCode, datum))
    {
        AppendElement(text, GetDatumWkt(datum, row.code, areaCode, addTowgs84, errors));
        epsg_code unitCode = 0;
        // Called only for the unit code; the axes text is discarded, so 2D systems are written
        // without AXIS elements.
        GetAxesWkt(GetCoordinateSystemName(row.coordinateSystemCode), unitCode, errors);
        datum_meridian meridian;
        unit_of_measure degree;
        // The meridian is written in degrees even if the axes use another unit such as grads.
        if (GetPrimeMeridian(datum.primeMeridianCode, {}, meridian) && GetUnit(kDegreeUnit, degree))
            AppendElement(text, PrimeMeridianText(meridian, degree));
        else
            errors += "No prime m found. ";
        AppendElement(text, GetUnitWkt(unitCode != 0 ? unitCode : kDegreeUnit, errors));
    }
    return text + AuthorityWkt(row.code) + "]";
}

namespace
{
// The single point in which the two 3D builders differ: Degree ignores the unit of the axes, while
// AxisOrMetre uses it and falls back to the metre when the description names none.
enum class GeographicUnit
{
    Degree,
    AxisOrMetre,
};
} // namespace

static std::string Geographic3dText(EpsgDatabase& db, const EpsgDatabase::CrsRow& row, epsg_code areaCode,
                                    bool addTowgs84, GeographicUnit unitChoice, std::string& errors)
{
    std::string text = "GEOGCS[" +
                       EpsgDatabase::Quote(EpsgDatabase::NormalizedName(db.Prefixes().geographic, row.name,
                                                                        db.ExportNameStyle())) +
                       ",";
    EpsgDatabase::DatumRow datum;
    if (db.QueryDatumRow(row.datumCode, datum))
    {
        AppendElement(text, db.GetDatumWkt(datum, row.code, areaCode, addTowgs84, errors));
        epsg_code unitCode = 0;
        const std::string axes =
            db.GetAxesWkt(db.GetCoordinateSystemName(row.coordinateSystemCode), unitCode, errors);
        datum_meridian meridian;
        unit_of_measure degree;
        if (db.GetPrimeMeridian(datum.primeMeridianCode, {}, meridian) && db.GetUnit(kDegreeUnit, degree))
            AppendElement(text, PrimeMeridianText(meridian, degree));
        else
            errors += "No prime m found. ";
        // Appended as it is, because each AXIS element already ends in a comma and an empty text
        // adds nothing.
        text += axes;
        const epsg_code unit = unitChoice == GeographicUnit::Degree ? kDegreeUnit
                               : unitCode != 0                      ? unitCode
                                                                    : kMetreUnit;
        AppendElement(text, db.GetUnitWkt(unit, errors));
    }
    return text + EpsgDatabase::AuthorityWkt(row.code) + "]";
}

std::string EpsgDatabase::GetGeographic3dCrsWkt(const CrsRow& row, epsg_code areaCode, bool addTowgs84,
                                                std::string& errors)
{
    return Geographic3dText(*this, row, areaCode, addTowgs84, GeographicUnit::Degree, errors);
}

std::string EpsgDatabase::GetGeographicCrsWktWithAxisUnit(const CrsRow& row, epsg_code areaCode,
                                                          bool addTowgs84, std::string& errors)
{
    return Geographic3dText(*this, row, areaCode, addTowgs84, GeographicUnit::AxisOrMetre, errors);
}

std::string EpsgDatabase::GetProjectedCrsWkt(const CrsRow& row, bool addTowgs84, int32_t nameStyle,
                                             std::string& errors)
{
    CrsRow base;
    // A projected system cannot be written without its base, so the whole text is given up.
    if (!QueryCrsRow(row.baseCode, base))
    {
        errors += "Geographic system not found.";
        return {};
    }
    std::string text =
        "PROJCS[" + Quote(NormalizedName(Prefixes().projected, row.name, ExportNameStyle())) + ",";
    // The area of the projected system goes along so that the search for TOWGS84 values is made
    // for that area.
    text += GetGeographicCrsWkt(base, row.areaCode, addTowgs84, nameStyle, errors) + ",";
    // The cache holds only operations of the conversion type. A code missing from it gives an
    // empty result, and the part built so far is dropped.
    const auto conversion = conversionMethodCodes.find(row.conversionCode);
    if (conversion == conversionMethodCodes.end())
    {
        errors += "projection conversion has no matching method. ";
        return {};
    }
    const epsg_code method = conversion->second;
    if (methodNames.contains(method))
    {
        const std::string projection =
            nameStyle == kWktNameStyle ? GetWktProjectionName(method) : GetMethodName(method);
        // An empty name means the method has no counterpart in the chosen style. Nothing is
        // returned then, rather than a system without its projection.
        if (projection.empty())
        {
            errors += "projection not supported. ";
            return {};
        }
        text += "PROJECTION[" + Quote(projection) + "," + AuthorityWkt(method) + "],";
        // The authority is joined directly behind this text, so the parameters have to bring their
        // own trailing comma.
        text += GetParametersWkt(method, GetConversionParameters(row.conversionCode), errors, true);
    }
    return text + AuthorityWkt(row.code) + "]";
}

std::string EpsgDatabase::GetCompoundCrsWkt(const CrsRow& row, bool addTowgs84, int32_t nameStyle,
                                            std::string& errors)
{
    CrsRow horizontal;
    if (!QueryCrsRow(row.horizontalCode, horizontal))
    {
        errors += "Horizontal system not found.";
        return {};
    }
    std::string horizontalText;
    // A projected part uses its own area for the TOWGS84 search, while a geographic part is given
    // the area of the compound system.
    if (horizontal.kind == kProjectedKind)
        horizontalText = GetProjectedCrsWkt(horizontal, addTowgs84, nameStyle, errors);
    else if (horizontal.kind == kGeographic2dKind)
        horizontalText = GetGeographicCrsWkt(horizontal, row.areaCode, addTowgs84, nameStyle, errors);
    else
        errors += "No horizontal system added - may be an unsupported 3D CRS.";
    // The horizontal part is essential and its absence empties the result; a missing vertical part
    // below is merely left out.
    if (horizontalText.empty())
        return {};
    std::string text = "COMPD_CS[" + Quote(NormalizedName(Prefixes().compound, row.name, ExportNameStyle())) +
                       "," + horizontalText;
    if (const std::string vertical = GetVerticalCrsWkt(row.verticalCode, errors); !vertical.empty())
        text += "," + vertical;
    return text + "," + AuthorityWkt(row.code) + "]";
}

std::string EpsgDatabase::GetVerticalCrsWkt(epsg_code code, std::string& errors)
{
    CrsRow row;
    if (!QueryCrsRow(code, row))
    {
        errors += "Vertical system not found.";
        return {};
    }
    // Ends quietly, without an entry in errors, when the row has no datum or no coordinate system
    // to describe.
    if (row.datumCode == 0 || row.coordinateSystemCode == 0)
        return {};
    std::string text =
        "VERT_CS[" + Quote(NormalizedName(Prefixes().vertical, row.name, ExportNameStyle())) + ",";
    AppendElement(text, GetVerticalDatumWkt(row.datumCode, errors));
    epsg_code unitCode = 0;
    // Appended directly because the axes bring their own commas. The call also sets unitCode, so
    // it has to come before the unit is written.
    text += GetAxesWkt(GetCoordinateSystemName(row.coordinateSystemCode), unitCode, errors);
    AppendElement(text, GetUnitWkt(unitCode != 0 ? unitCode : kMetreUnit, errors));
    return text + AuthorityWkt(code) + "]";
}

std::string EpsgDatabase::GetVerticalDatumWkt(epsg_code datumCode, std::string& errors)
{
    DatumRow datum;
    if (!QueryDatumRow(datumCode, datum))
    {
        errors += "Vertical datum not found. ";
        return {};
    }
    // The type depends only on how the scope begins, with a match in exactly this spelling:
    // "Hydrography." gives 2006, and an empty scope gives 2005.
    const char* type = datum.scope.starts_with(kHydrographyScope) ? "2006" : "2005";
    return "VERT_DATUM[" + Quote(NormalizedName(Prefixes().vertical, datum.name, ExportNameStyle())) + "," +
           type + "," + AuthorityWkt(datumCode) + "]";
}

std::string EpsgDatabase::GetDatumWkt(const DatumRow& datum, epsg_code crsCode, epsg_code areaCode,
                                      bool addTowgs84, std::string& errors)
{
    std::string text =
        "DATUM[" + Quote(NormalizedName(Prefixes().datum, datum.name, ExportNameStyle())) + ",";
    if (addTowgs84)
    {
        // A system on another prime meridian takes the transformation of the system it is rotated
        // to: for NTF (Paris), 4807, the search is made with NTF, 4275. The spheroid and the
        // authority still belong to the datum passed in.
        const auto rotated = longitudeRotationTargets.find(crsCode);
        const epsg_code system = rotated == longitudeRotationTargets.end() ? crsCode : rotated->second;
        AppendElement(text, GetTowgs84Wkt(system, areaCode, errors));
    }
    datum_ellipsoid ellipsoid;
    if (GetEllipsoid(datum.ellipsoidCode, {}, ellipsoid))
        AppendElement(text, SpheroidText(ellipsoid));
    else
        errors += "No spheroid found. ";
    return text + AuthorityWkt(datum.code) + "]";
}

std::string EpsgDatabase::GetTowgs84Wkt(epsg_code crsCode, epsg_code areaCode, std::string& errors)
{
    std::string version;
    const epsg_code transformation =
        FindTransformation(crsCode, kWgs84Crs, areaCode, kHelmertMethodSet, version);
    std::string text;
    EpsgStatement statement({transformation});
    // Code 0 means that no transformation was found, and the query is then skipped.
    if (transformation != 0 &&
        Prepare(statement, "SELECT coord_op_method_code,parameter_code,parameter_value,uom_code FROM "
                           "epsg_coordoperationparamvalue WHERE coord_op_code=?;"))
    {
        // dx, dy, dz, rx, ry, rz, ds by parameter codes 8605 to 8611, in TOWGS84's metres, arc-seconds
        // and parts per million whatever units they are stored in.
        std::array<double, 7> values{};
        while (statement.Step())
        {
            const epsg_code parameter = statement.Int(1);
            // Other parameters are ignored. A transformation with three shifts alone leaves the
            // rotations and the scale at 0.
            if (parameter < 8605 || parameter > 8611)
                continue;
            const bool rotation = parameter >= 8608 && parameter <= 8610;
            const epsg_code towgs84Unit = rotation            ? kArcSecondUnit
                                          : parameter == 8611 ? kPartsPerMillionUnit
                                                              : kMetreUnit;
            // A rotation of 1 microradian is multiplied by 0.000001 / 0.00000484814 and becomes
            // about 0.206265 arc-seconds.
            const double x = statement.Real(2) * ConversionFactor(statement.Int(3), towgs84Unit);
            // Parameter 8605 goes to index 0, 8608 to 3 and 8611 to 6. Coordinate frame rotations
            // have the opposite sign to the position vector convention of TOWGS84, so these three
            // values are negated.
            values[static_cast<size_t>(parameter - 8605)] =
                rotation && statement.Int(0) == kCoordinateFrameRotation ? -x : x;
        }
        std::array<char, 256> buffer{};
        // %g writes at most 13 characters for a double, so seven values with commas and keyword
        // need little more than 100 of the 256. Values are rounded to six significant digits.
        std::snprintf(buffer.data(), buffer.size(), "TOWGS84[%g,%g,%g,%g,%g,%g,%g]", values[0], values[1],
                      values[2], values[3], values[4], values[5], values[6]);
        text = buffer.data();
    }
    if (text.empty())
        errors += "No TOWGS84 found. ";
    return text;
}

double EpsgDatabase::ConversionFactor(epsg_code from, epsg_code to) const
{
    const auto source = unitCache.find(from);
    const auto target = unitCache.find(to);
    // Equal or unknown units give 1.0, which leaves the value as stored. The test for a factor of
    // 0 guards the division below.
    if (from == to || source == unitCache.end() || target == unitCache.end() || target->second.factor == 0.0)
        return 1.0;
    // The source factor leads to the common base unit and the division leads on to the target:
    // feet to metres is 0.3048 / 1.
    return source->second.factor / target->second.factor;
}

std::string EpsgDatabase::GetUnitWkt(epsg_code unitCode, std::string& errors) const
{
    const auto found = unitCache.find(unitCode);
    if (found == unitCache.end())
    {
        errors += "Could not find units code. ";
        return {};
    }
    // Can still be empty without an error, for a cached unit with no name and a factor of 1;
    // AppendElement then adds nothing.
    return UnitText(found->second);
}

std::string EpsgDatabase::AuthorityWkt(epsg_code code)
{
    return "AUTHORITY[\"EPSG\",\"" + std::to_string(code) + "\"]";
}
} // namespace Vek::geo2
