// A geodetic datum: an ellipsoid and a prime meridian under a name. Its geodetic item part names the
// geographic coordinate reference system ("WGS 84", 4326), its datum identity the datum itself ("World
// Geodetic System 1984", 6326); it builds the operation through which positions enter the conversion chains.
#pragma once

#include "geo2/items/bases/geodetic_item.h"
#include "geo2/items/ellipsoids/datum_ellipsoid.h"
#include "geo2/items/meridians/datum_meridian.h"
#include "geo2/operations/base/operation_builder.h"
#include "geo2/operations/datums/datum_item.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vek::geo2
{
class geodetic_datum : public operation_builder, public geodetic_item, public datum_item
{
public:
    // Unnamed, on WGS 84 and Greenwich.
    geodetic_datum();
    geodetic_datum(const std::string& name_text, const datum_ellipsoid& shape,
                   const datum_meridian& meridian);
    // Named after the ellipsoid.
    geodetic_datum(const datum_ellipsoid& shape, const datum_meridian& meridian);
    // Owns no operation.
    geodetic_datum(const geodetic_datum& other);
    // Takes a clone of the other's operation.
    geodetic_datum& operator=(const geodetic_datum& other);

    std::unique_ptr<operation> create_operation() const override;
    int32_t operation_type() const override { return operation_kind::geodetic_datum; }
    // The shapes within 0.1 mm and the meridians within 0.1 mm of arc; names are not compared.
    virtual bool is_equal(const geodetic_datum& other) const;

    // Mode 0: is_equal; 1: this datum's name contains the text (ignoring case); 2: the ellipsoids within
    // the tolerance (metres); 3: both; any other: both and this datum on the Greenwich meridian.
    bool matches(const std::string& text, const geodetic_datum& other, int32_t mode, double tolerance) const;
    // The same with an ellipsoid name that must contain every one of the words.
    bool matches(const std::vector<std::string>& words, const geodetic_datum& other, int32_t mode,
                 double tolerance) const;
    bool is_wgs84(int32_t mode, double tolerance) const;
    bool is_grs80(int32_t mode, double tolerance) const;
    bool is_itrf(int32_t mode, double tolerance) const;

    void set_default_unit() override;
    void set_default_area() override;

    geo2::datum_ellipsoid ellipsoid;
    geo2::datum_meridian prime_meridian;

private:
    bool matches_by_name(bool name_matches, const geodetic_datum& other, int32_t mode,
                         double tolerance) const;
};

geodetic_datum geodetic_datum_wgs_84();
geodetic_datum geodetic_datum_grs_1980();
} // namespace Vek::geo2
