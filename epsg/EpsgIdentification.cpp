/*
 * Finds the EPSG codes that belong to a coordinate system given as WKT. IdentifyCrs takes the
 * geographic, geocentric, projected and compound or vertical parts in that order, because later
 * parts use codes found by earlier ones. For the main systems an authority code in the text comes
 * first, then the name, then in several cases the datum or another property. Zero means "not
 * found" throughout, so each fallback runs only while its code is still zero. Units, area of use
 * and projection method are filled in at the end, from the text or from the dataset.
 */
#include "epsg/EpsgDatabase.h"
#include "geo2/wkt/wkt_keyword_tests.h"
#include "geo2/wkt/wkt_keywords.h"
#include "geo2/wkt/wkt_object.h"

namespace Vek::geo2
{
namespace
{
constexpr const char* kCrsTable = "epsg_coordinatereferencesystem";
constexpr const char* kCrsCode = "coord_ref_sys_code";
constexpr const char* kSourceGeographic = "source_geogcrs_code";
} // namespace

epsg_code EpsgDatabase::GetAuthorityCode(const wkt::wkt_object* node)
{
    // A null node is accepted, so the result of a failed search can be passed straight in. Only an
    // authority node naming EPSG counts: AUTHORITY["EPSG","4326"] gives 4326, while a code from
    // another authority gives 0 and leaves the caller to search by name.
    if (node == nullptr)
        return 0;
    const wkt::wkt_object* authority = node->child_with_value(wkt::kw_authority, kEpsgAuthority);
    return authority == nullptr ? 0 : static_cast<epsg_code>(authority->int_value(1));
}

bool EpsgDatabase::IdentifyCrsText(const std::string& text, EpsgCrsCodes& codes)
{
    const wkt::wkt_object root(text);
    return IdentifyCrs(&root, codes);
}

namespace
{
// The unit that a coordinate system's dataset description names.
epsg_code UnitOfCoordinateSystem(EpsgDatabase& db, epsg_code crsCode)
{
    const epsg_code cs = db.QueryInt(kCrsCode, crsCode, "coord_sys_code", kCrsTable);
    if (cs == 0)
        return 0;
    epsg_code unit = 0;
    std::string errors;
    // The coordinate system's name doubles as its description. GetAxesWkt is called only for the
    // unit it reports through its second argument; the axes text and any messages are dropped, so
    // failure shows as 0.
    db.GetAxesWkt(db.GetCoordinateSystemName(cs), unit, errors);
    return unit;
}

epsg_code DatumCode(const EpsgDatabase& db, const wkt::wkt_object& datum)
{
    // Goes from the most certain evidence to the least: the authority code, the name as written,
    // the canonical name, and last the canonical name with a suffix. CanonicalDatumName changes
    // name in place, so the last two searches both use the changed spelling.
    if (const epsg_code code = EpsgDatabase::GetAuthorityCode(&datum))
        return code;
    std::string name = datum.name();
    if (const epsg_code code = db.FindCodeByName(db.GeodeticDatumCodesByName(), name))
        return code;
    db.CanonicalDatumName(name);
    if (const epsg_code code = db.FindCodeByName(db.GeodeticDatumCodesByName(), name))
        return code;
    // The dataset names a datum ensemble with a word that WKT texts of its members never carry.
    return db.FindCodeByName(db.GeodeticDatumCodesByName(), name + " ensemble");
}
} // namespace

bool EpsgDatabase::IdentifyCrs(const wkt::wkt_object* node, EpsgCrsCodes& codes)
{
    // Clears whatever the caller passed in; the tests for zero below rely on it.
    codes = {};
    if (node == nullptr)
        return false;
    // If the node isn't itself a coordinate system, its first child is taken as one, which steps
    // over a single enclosing node.
    const wkt::wkt_object* top = wkt::is_crs_object(*node) ? node : node->first_child();
    if (top == nullptr)
        return false;
    CodePairs pairs;

    const wkt::wkt_object* geogcs = top->find(wkt::kw_geogcs);
    if (geogcs != nullptr)
    {
        codes.geographicCrsCode = GetAuthorityCode(geogcs);
        if (codes.geographicCrsCode == 0)
            codes.geographicCrsCode = FindCodeByName(geographicCrsCodesByName, geogcs->name());
        // Some texts give a GEOGCS the name of a geocentric system. The geographic code is then
        // derived from the geocentric one.
        if (codes.geographicCrsCode == 0)
        {
            codes.geocentricCrsCode = FindCodeByName(geocentricCrsCodesByName, geogcs->name());
            if (codes.geocentricCrsCode != 0)
                codes.geographicCrsCode =
                    GetGeographic3dCrsCode(codes.geocentricCrsCode, kGeocentricKind, pairs);
        }
        const wkt::wkt_object* datum = geogcs->find(wkt::kw_datum);
        // The last resort is the datum: any 2D geographic system in use on the same datum is
        // accepted, so the system found may have another name than the text.
        if (codes.geographicCrsCode == 0 && datum != nullptr)
        {
            codes.datumCode = DatumCode(*this, *datum);
            if (codes.datumCode != 0)
                codes.geographicCrsCode = QueryInt("datum_code", codes.datumCode, kCrsCode, kCrsTable,
                                                   "COORD_REF_SYS_KIND='geographic 2D' AND DEPRECATED=0");
        }
        // The code may belong to a 2D or a 3D system and its kind isn't known here, so both are
        // tried, 2D first.
        if (codes.geographicCrsCode != 0 && codes.geocentricCrsCode == 0)
        {
            codes.geocentricCrsCode = GetGeocentricCrsCode(codes.geographicCrsCode, kGeographic2dKind, pairs);
            if (codes.geocentricCrsCode == 0)
                codes.geocentricCrsCode =
                    GetGeocentricCrsCode(codes.geographicCrsCode, kGeographic3dKind, pairs);
        }
    }

    if (const wkt::wkt_object* geoccs = top->find(wkt::kw_geoccs))
    {
        codes.geocentricCrsCode = GetAuthorityCode(geoccs);
        if (codes.geocentricCrsCode == 0)
            codes.geocentricCrsCode = FindCodeByName(geocentricCrsCodesByName, geoccs->name());
        const wkt::wkt_object* datum = geoccs->find(wkt::kw_datum);
        if (codes.geocentricCrsCode == 0 && datum != nullptr)
        {
            codes.datumCode = DatumCode(*this, *datum);
            if (codes.datumCode != 0)
                codes.geocentricCrsCode = QueryInt("datum_code", codes.datumCode, kCrsCode, kCrsTable,
                                                   "COORD_REF_SYS_KIND='geocentric'");
        }
        // For a geocentric text this replaces the geographic code set by the block above, so that
        // the two codes belong together.
        if (codes.geocentricCrsCode != 0)
            codes.geographicCrsCode = GetGeographic3dCrsCode(codes.geocentricCrsCode, kGeocentricKind, pairs);
    }

    const wkt::wkt_object* projcs = top->find(wkt::kw_projcs);
    if (projcs != nullptr)
    {
        codes.projectedCrsCode = GetAuthorityCode(projcs);
        if (codes.projectedCrsCode == 0)
            codes.projectedCrsCode = FindCodeByName(projectedCrsCodesByName, projcs->name());
        // Matching by properties needs the geographic system as its base, which is why GEOGCS is
        // handled before PROJCS. The reverse also works: a known projected code supplies a missing
        // geographic one through its source system.
        if (codes.geographicCrsCode != 0 && codes.projectedCrsCode == 0)
            MatchProjectedCrs(*projcs, codes);
        if (codes.geographicCrsCode == 0 && codes.projectedCrsCode != 0)
            codes.geographicCrsCode =
                QueryInt(kCrsCode, codes.projectedCrsCode, kSourceGeographic, kCrsTable);
    }

    const wkt::wkt_object* compound = top->find(wkt::kw_compd_cs);
    const wkt::wkt_object* vertcs = top->find(wkt::kw_vert_cs);
    if (compound != nullptr)
    {
        codes.compoundCrsCode = GetAuthorityCode(compound);
        if (codes.compoundCrsCode == 0)
            codes.compoundCrsCode = FindCodeByName(compoundCrsCodesByName, compound->name());
        // The parts come from the compound system's own record. Code 7405, for example, leads to
        // vertical 5701 and horizontal 27700, whose source is 4277. Horizontal codes already found
        // in the text are kept. If the compound system isn't found, the vertical code stays zero
        // and the result can't be complete.
        if (codes.compoundCrsCode != 0)
        {
            codes.verticalCrsCode = QueryInt(kCrsCode, codes.compoundCrsCode, "cmpd_vertcrs_code", kCrsTable);
            const epsg_code horizontal =
                QueryInt(kCrsCode, codes.compoundCrsCode, "cmpd_horizcrs_code", kCrsTable);
            const std::string kind = GetCrsKind(horizontal);
            if (kind == kGeographic2dKind && codes.geographicCrsCode == 0)
                codes.geographicCrsCode = horizontal;
            if (kind == kProjectedKind && codes.projectedCrsCode == 0)
            {
                codes.projectedCrsCode = horizontal;
                if (codes.geographicCrsCode == 0)
                    codes.geographicCrsCode = QueryInt(kCrsCode, horizontal, kSourceGeographic, kCrsTable);
            }
        }
    }
    else if (vertcs != nullptr)
    {
        codes.verticalCrsCode = GetAuthorityCode(vertcs);
        if (codes.verticalCrsCode == 0)
            codes.verticalCrsCode = FindCodeByName(verticalCrsCodesByName, vertcs->name());
        const wkt::wkt_object* vertDatum = top->find(wkt::kw_vert_datum);
        if (codes.verticalCrsCode == 0 && vertDatum != nullptr)
        {
            codes.verticalDatumCode = GetAuthorityCode(vertDatum);
            if (codes.verticalDatumCode == 0)
                codes.verticalDatumCode = FindVerticalDatumCodeByName(vertDatum->name());
            // One vertical datum can carry heights and depths in different units, so the axis
            // direction and the unit are needed to pick a system.
            if (codes.verticalDatumCode != 0)
            {
                codes.verticalUnitCode = GetUnitCode(vertcs);
                codes.verticalCrsCode = FindVerticalCrsForDatum(
                    codes.verticalDatumCode, GetAxisDirection(vertcs), codes.verticalUnitCode);
            }
        }
        if (codes.verticalCrsCode == 0)
            codes.verticalCrsCode = FindVerticalCrsCodeByName(vertcs->name());
        // A provisional value for the compound search below: one identified horizontal part is
        // enough here. It is worked out again further down, where a projected text needs both its
        // codes.
        codes.horizontalIdentified = (geogcs != nullptr && codes.geographicCrsCode != 0) ||
                                     (projcs != nullptr && codes.projectedCrsCode != 0);
        const epsg_code horizontal =
            codes.projectedCrsCode != 0 ? codes.projectedCrsCode : codes.geographicCrsCode;
        // Even without a COMPD_CS node, a horizontal and a vertical system together may form a
        // compound system in the dataset. The projected code is preferred, since a projected text
        // has a geographic code as well.
        if (codes.verticalCrsCode != 0 && codes.horizontalIdentified && horizontal != 0)
        {
            codes.compoundCrsCode = FindCompoundCrsCode(horizontal, codes.verticalCrsCode);
            const auto rotated = longitudeRotationTargets.find(codes.geographicCrsCode);
            // The second try puts the system that longitudeRotationTargets gives for the
            // geographic code in the horizontal place.
            if (codes.compoundCrsCode == 0 && rotated != longitudeRotationTargets.end())
                codes.compoundCrsCode = FindCompoundCrsCode(rotated->second, codes.verticalCrsCode);
        }
    }
    codes.verticalIdentified = vertcs != nullptr && codes.verticalCrsCode != 0;

    // The unit written in the text comes before the one in the dataset, which is asked only if the
    // text gives none.
    if (vertcs != nullptr && codes.verticalUnitCode == 0)
        codes.verticalUnitCode = GetUnitCode(vertcs);
    if (codes.verticalUnitCode == 0 && vertcs != nullptr && codes.verticalCrsCode != 0)
        codes.verticalUnitCode = UnitOfCoordinateSystem(*this, codes.verticalCrsCode);

    if (projcs != nullptr)
        codes.horizontalIdentified =
            geogcs != nullptr && codes.geographicCrsCode != 0 && codes.projectedCrsCode != 0;
    else if (geogcs != nullptr)
        codes.horizontalIdentified = codes.geographicCrsCode != 0;
    // Without a COMPD_CS, an unknown vertical system doesn't prevent completeness;
    // verticalIdentified tells that separately. A text with only a GEOCCS or only a VERT_CS is
    // never complete, although its codes may be set, so callers who need those must read codes and
    // not just the result.
    codes.complete = compound != nullptr ? codes.horizontalIdentified && codes.verticalIdentified &&
                                               codes.compoundCrsCode != 0
                                         : codes.horizontalIdentified;

    const wkt::wkt_object* horizontalNode = projcs != nullptr ? projcs : geogcs;
    // Looks only at direct children: a PROJCS also contains its GEOGCS, whose angular unit must
    // not be mistaken for the projected one.
    if (codes.horizontalUnitCode == 0 && horizontalNode != nullptr)
        if (const wkt::wkt_object* unit = horizontalNode->child(wkt::kw_unit))
            codes.horizontalUnitCode = GetUnitCode(unit);
    if (codes.horizontalUnitCode == 0 && codes.horizontalIdentified)
        codes.horizontalUnitCode = UnitOfCoordinateSystem(
            *this, codes.projectedCrsCode != 0 ? codes.projectedCrsCode : codes.geographicCrsCode);

    if (codes.complete)
    {
        // The most specific system decides the area: compound before projected before geographic.
        const epsg_code specific = codes.compoundCrsCode != 0    ? codes.compoundCrsCode
                                   : codes.projectedCrsCode != 0 ? codes.projectedCrsCode
                                                                 : codes.geographicCrsCode;
        codes.areaOfUseCode = QueryInt(kCrsCode, specific, "area_of_use_code", kCrsTable);
    }

    const wkt::wkt_object* projection = top->find(wkt::kw_projection);
    if (codes.projectionMethodCode == 0 && projection != nullptr)
    {
        // A known projected system leads to its method through its conversion, as in 27700 to
        // 19916 to 9807. This is exact, whereas a name can fit several methods, such as
        // Polar_Stereographic for 9810, 9829 and 9830; the name search then takes the first.
        if (codes.projectedCrsCode != 0 && codes.horizontalIdentified)
        {
            const epsg_code conversion =
                QueryInt(kCrsCode, codes.projectedCrsCode, "projection_conv_code", kCrsTable);
            codes.projectionMethodCode =
                QueryInt("coord_op_code", conversion, "coord_op_method_code", "epsg_coordoperation");
        }
        else if (const std::vector<epsg_code> methods = FindMethodCodes(projection->name()); !methods.empty())
            codes.projectionMethodCode = methods.front();
    }

    // This must come last, since it overrides complete. The codes of the base system stay set, but
    // they don't describe the fitted system itself.
    if (top->find(wkt::kw_fitted_cs) != nullptr)
    {
        codes.complete = false;
        codes.fitted = true;
    }
    return codes.complete;
}
} // namespace Vek::geo2
