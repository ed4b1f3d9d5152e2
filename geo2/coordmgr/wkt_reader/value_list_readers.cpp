/*
 * Sorts single WKT parameter records into the value structures for matrices, their rates and
 * polynomials, and finds spheroids and prime meridians by authority in a list of texts. The record
 * readers handle one parameter per call and build up a structure over several calls, so whatever
 * the text leaves out keeps its earlier value. The two authorized readers share
 * find_authorized_definition, which copies out the matching element for the ordinary spheroid or
 * meridian reader.
 */
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"

#include "core/text/NumberConversions.h"
#include "core/text/StringFunctions.h"
#include "geo2/wkt/wkt_keywords.h"
#include "geo2/wkt/wkt_units.h"

#include <algorithm>

namespace Vek::geo2::wkt
{
namespace
{
// The index of a name among three, or -1.
int32_t index_among(const std::string& name, const std::string& first, const std::string& second,
                    const std::string& third)
{
    if (name == first)
        return 0;
    if (name == second)
        return 1;
    return name == third ? 2 : -1;
}

// A record without a valid unit leaves the unit gathered so far, so a later plain number does not
// undo an earlier unit.
void take_valid_unit(const wkt_parameter& record, unit_of_measure& unit)
{
    if (unit_is_valid(record.unit))
        unit = record.unit;
}
} // namespace

// Stores one record in its slot and returns true if it was a numeric matrix value. The
// param_matrix record returns false although it is understood, so false alone does not mean an
// error.
bool wkt_reader::read_matrix_value(const wkt_parameter& record, matrix_values& values)
{
    if (record.name == param_matrix)
    {
        // The variant is the position in this list, so param_variant_rc gives 2. An unknown text
        // keeps the variant already set.
        const int32_t variant =
            index_among(record.value, param_affine_zyx, param_helmert_ra, param_variant_rc);
        if (variant >= 0)
            values.variant = variant;
        return false;
    }
    const double x = record.number();
    if (const int32_t i = index_among(record.name, param_dx, param_dy, param_dz); i >= 0)
    {
        values.translations[static_cast<size_t>(i)] = x;
        // level keeps the highest group seen: 1 for translations, 2 for rotations or scale, 3 for
        // the pivot. std::max makes the order of records irrelevant: dx, ex, dy takes it from 1 to
        // 2 and leaves it there.
        values.level = std::max(values.level, 1);
        take_valid_unit(record, values.length_unit);
    }
    else if (const int32_t j = index_among(record.name, param_ex, param_ey, param_ez); j >= 0)
    {
        values.rotations[static_cast<size_t>(j)] = x;
        values.level = std::max(values.level, 2);
        take_valid_unit(record, values.angle_unit);
    }
    else if (const int32_t k = index_among(record.name, param_cx, param_cy, param_cz); k >= 0)
    {
        values.pivot[static_cast<size_t>(k)] = x;
        values.level = std::max(values.level, 3);
        // Pivot and translations share one length unit, so the last valid one read applies to
        // both.
        take_valid_unit(record, values.length_unit);
    }
    else if (record.name == param_ppm)
    {
        values.scale = x;
        values.level = std::max(values.level, 2);
        take_valid_unit(record, values.scale_unit);
    }
    else
        return append_error("Warning: unidentified parameter in matrix value list. ");
    return true;
}

// Returns true for a rate record. param_t_0 and param_t_trans are stored but return false, so the
// result tells the caller whether a rate was read, not whether the record was known.
bool wkt_reader::read_matrix_rate(const wkt_parameter& record, matrix_rates& rates)
{
    const double x = record.number();
    if (record.name == param_t_0)
        rates.t_0 = x;
    else if (record.name == param_t_trans)
        rates.t_trans = x;
    else if (const int32_t i = index_among(record.name, param_rate_dx, param_rate_dy, param_rate_dz); i >= 0)
    {
        rates.translation_rates[static_cast<size_t>(i)] = x;
        take_valid_unit(record, rates.length_rate_unit);
        return true;
    }
    else if (const int32_t j = index_among(record.name, param_rate_ex, param_rate_ey, param_rate_ez); j >= 0)
    {
        rates.rotation_rates[static_cast<size_t>(j)] = x;
        take_valid_unit(record, rates.angle_rate_unit);
        return true;
    }
    else if (record.name == param_rate_ppm)
    {
        rates.scale_rate = x;
        take_valid_unit(record, rates.scale_rate_unit);
        return true;
    }
    else
        return append_error("Warning: unidentified parameter in matrix rates list. ");
    return false;
}

// The exact names are tested before the two first-letter tests, because those take any remaining
// name with the right first letter as a coefficient.
bool wkt_reader::read_poly_value(const wkt_parameter& record, polynomial_values& values)
{
    const double x = record.number();
    if (const int32_t i = index_among(record.name, param_x_offset, param_y_offset, param_z_offset); i >= 0)
    {
        values.offsets[static_cast<size_t>(i)] = x;
        take_valid_unit(record, values.offset_unit);
    }
    else if (record.name == param_factor || record.name == param_src_factor)
        values.source_factor = x;
    else if (record.name == param_tgt_factor)
        values.target_factor = x;
    else if (record.name == param_dim)
    {
        // The dimension has to come before the coefficients, since their index is computed from
        // it. A dim of 3 gives both vectors 9 entries, with new ones set to 0.0. The range test
        // also keeps a negative number away from the size_t cast.
        const int32_t dim = StringToInt(record.value, 0);
        if (dim < 0 || dim > max_polynomial_dim)
            return append_error("Polynomial dimension out of range. ");
        values.dim = dim;
        values.a.resize(static_cast<size_t>(dim * dim), 0.0);
        values.b.resize(static_cast<size_t>(dim * dim), 0.0);
    }
    else if (!record.name.empty() && record.name.front() == ToLower(param_a).front())
        return read_poly_coefficient(record, values.dim, values.a);
    else if (!record.name.empty() && record.name.front() == ToLower(param_b).front())
        return read_poly_coefficient(record, values.dim, values.b);
    else
        return append_error("Warning: unidentified parameter in poly list. ");
    return true;
}

// Stores one coefficient in a row-major vector of dim by dim entries: the number after param_u is
// the row and the one after param_v the column. With dim 3, row 1 and column 2 give index 3 * 1 +
// 2 = 5.
bool wkt_reader::read_poly_coefficient(const wkt_parameter& record, int32_t dim, std::vector<double>& vector)
{
    const std::string& name = record.name;
    if (name.size() < 2)
        return false;
    size_t index = 0;
    // A two-character name carries no pair of exponents and addresses entry 0; a longer one needs
    // both markers, with param_u before param_v.
    if (name.size() > 2)
    {
        const size_t u = name.find(param_u);
        const size_t v = name.find(param_v);
        if (u == std::string::npos || v == std::string::npos || v < u)
            return false;
        // -1 stands for text that is not a number, and such a name is refused without a message.
        const int32_t i = StringToInt(name.substr(u + 1, v - u - 1), -1);
        const int32_t j = StringToInt(name.substr(v + 1), -1);
        if (i == -1 || j == -1)
            return false;
        // An exponent of dim or more would address another term, or nothing at all.
        if (i < 0 || j < 0 || i >= dim || j >= dim)
            return append_error("Warning: polynomial coefficient " + name + " out of range. ");
        index = static_cast<size_t>(dim) * static_cast<size_t>(i) + static_cast<size_t>(j);
    }
    // This guards entry 0 as well, which has not passed the exponent test and would lie outside an
    // empty vector.
    if (index >= vector.size())
        return append_error("Warning: polynomial coefficient " + name + " out of range. ");
    vector[index] = record.number();
    return true;
}

bool wkt_reader::find_authorized_definition(const std::string& keyword, const std::string& authority_name,
                                            int32_t code, const std::vector<std::string>& texts,
                                            wkt_object& out)
{
    // The texts are searched in order and the first match wins.
    for (const std::string& text : texts)
    {
        const wkt_object parsed(text);
        const wkt_object& element = container_element(parsed);
        if (!element.is_keyword(keyword))
            continue;
        for (const wkt_object& child : element.children())
        {
            if (child.is_keyword(kw_authority) && child.value_count() == 2 &&
                child.value(0) == authority_name && StringToInt(child.value(1), 0) == code)
            {
                // Copied out because element refers to parsed, which ends with this pass of the
                // loop.
                out = element;
                return true;
            }
        }
    }
    return append_error("Not enough parameters in authorized definition. ");
}

bool wkt_reader::read_authorized_spheroid(const std::vector<std::string>& texts,
                                          const std::string& authority_name, int32_t code,
                                          datum_ellipsoid& ellipsoid)
{
    wkt_object found;
    // The && keeps read_spheroid from running on an empty element when nothing was found.
    return find_authorized_definition(kw_spheroid, authority_name, code, texts, found) &&
           read_spheroid(found, ellipsoid);
}

bool wkt_reader::read_authorized_prime_meridian(const std::vector<std::string>& texts,
                                                const std::string& authority_name, int32_t code,
                                                datum_meridian& meridian)
{
    wkt_object found;
    // A PRIMEM read on its own has no enclosing GEOGCS to supply the angle unit, so degree is
    // passed.
    return find_authorized_definition(kw_primem, authority_name, code, texts, found) &&
           read_prime_meridian(found, meridian, unit_of_measure_degree());
}
} // namespace Vek::geo2::wkt
