/*
 * Describes a geodetic datum, builds its operation and tells whether it is one of the well-known
 * datums. Each recognition call builds a predefined datum to compare with, settles the name
 * question in one of the two matches overloads and leaves the verdict to matches_by_name, where
 * the mode selects the criteria. The operation receives the meridian longitude as a plain number,
 * so a later change of the meridian shows only in an operation built afterwards.
 */
#include "geo2/operations/datums/geodetic_datum.h"

#include "core/text/NumberConversions.h"
#include "core/text/StringFunctions.h"
#include "geo2/operations/datums/geodetic_datum_operation.h"

#include <cmath>

namespace Vek::geo2
{
geodetic_datum::geodetic_datum()
    : geodetic_datum(std::string(), datum_ellipsoid_wgs_84(), datum_meridian_greenwich())
{
}

// The one name goes to both the geodetic item and the datum identity; they differ only once one of
// them is set separately, as predefined does.
geodetic_datum::geodetic_datum(const std::string& name_text, const datum_ellipsoid& shape,
                               const datum_meridian& meridian)
    : geodetic_item(name_text), datum_item(name_text), ellipsoid(shape), prime_meridian(meridian)
{
    set_default_unit();
}

geodetic_datum::geodetic_datum(const datum_ellipsoid& shape, const datum_meridian& meridian)
    : geodetic_datum(shape.name, shape, meridian)
{
}

geodetic_datum::geodetic_datum(const geodetic_datum& other)
    : operation_builder(other), geodetic_item(other), datum_item(other), ellipsoid(other.ellipsoid),
      prime_meridian(other.prime_meridian)
{
}

geodetic_datum& geodetic_datum::operator=(const geodetic_datum& other)
{
    if (this != &other)
    {
        // The operation held so far is dropped even when the other datum owns none, whereas copy
        // construction never carries one over.
        operation_builder::operator=(other);
        geodetic_item::operator=(other);
        datum_item::operator=(other);
        ellipsoid = other.ellipsoid;
        prime_meridian = other.prime_meridian;
    }
    return *this;
}

std::unique_ptr<operation> geodetic_datum::create_operation() const
{
    return std::make_unique<geodetic_datum_operation>(*this);
}

bool geodetic_datum::is_equal(const geodetic_datum& other) const
{
    return ellipsoid == other.ellipsoid && prime_meridian == other.prime_meridian;
}

// The callers work out the name match before the mode is looked at, so modes 0 and 2 simply ignore
// it.
bool geodetic_datum::matches_by_name(bool name_matches, const geodetic_datum& other, int32_t mode,
                                     double tolerance) const
{
    switch (mode)
    {
    case 0:
        return is_equal(other);
    case 1:
        return name_matches;
    case 2:
        return ellipsoid.is_near(other.ellipsoid, tolerance);
    case 3:
        return name_matches && ellipsoid.is_near(other.ellipsoid, tolerance);
    default:
        // Only this datum's meridian is tested, not the other's. For the predefined datums, which
        // all lie on Greenwich, that comes to the same.
        return name_matches && ellipsoid.is_near(other.ellipsoid, tolerance) &&
               std::fabs(prime_meridian.longitude) < unit_tolerance;
    }
}

bool geodetic_datum::matches(const std::string& text, const geodetic_datum& other, int32_t mode,
                             double tolerance) const
{
    // Searches the geodetic item's name, not the datum identity: for the predefined WGS 84 datum
    // the text "WGS" is found in "WGS 84", while "World Geodetic System 1984" does not contain it.
    return matches_by_name(StringContains(name, text, true), other, mode, tolerance);
}

bool geodetic_datum::matches(const std::vector<std::string>& words, const geodetic_datum& other, int32_t mode,
                             double tolerance) const
{
    return matches_by_name(StringContainsList(ellipsoid.name, words, true, true), other, mode, tolerance);
}

bool geodetic_datum::is_wgs84(int32_t mode, double tolerance) const
{
    return matches(std::vector<std::string>{"WGS", "84"}, geodetic_datum_wgs_84(), mode, tolerance);
}

bool geodetic_datum::is_grs80(int32_t mode, double tolerance) const
{
    return matches(std::vector<std::string>{"GRS", "80"}, geodetic_datum_grs_1980(), mode, tolerance);
}

bool geodetic_datum::is_itrf(int32_t mode, double tolerance) const
{
    // The ellipsoid is compared with GRS 1980, so in mode 2, which ignores names, this gives the
    // same answer as is_grs80.
    return matches(std::string("ITRF"), geodetic_datum_grs_1980(), mode, tolerance);
}

void geodetic_datum::set_default_unit()
{
    apply_default_unit(unit_of_measure_degree());
}

void geodetic_datum::set_default_area()
{
    apply_world_area();
}

namespace
{
geodetic_datum predefined(const datum_ellipsoid& shape, const char* name_text, const char* code,
                          const char* datum_name, const char* datum_code)
{
    geodetic_datum datum(shape, datum_meridian_greenwich());
    datum.name = name_text;
    datum.authority.name = "EPSG";
    // An unreadable code would give 0 here but -1 in set_authority below; the codes passed in this
    // file are all decimal, so neither fallback comes into play.
    datum.authority.code = StringToInt(code, 0);
    datum.identity.name = datum_name;
    datum.set_authority("EPSG", datum_code);
    return datum;
}
} // namespace

geodetic_datum geodetic_datum_wgs_84()
{
    return predefined(datum_ellipsoid_wgs_84(), "WGS 84", "4326", "World Geodetic System 1984", "6326");
}

geodetic_datum geodetic_datum_grs_1980()
{
    return predefined(datum_ellipsoid_grs_1980(), "GRS 1980", "4019", "Geodetic Reference System 1980",
                      "6019");
}
} // namespace Vek::geo2
