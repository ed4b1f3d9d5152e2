/*
 * Turns the parameter list of a NADCON or NTv2 shift into a transformation_grid. Both readers
 * collect file names and an accuracy from the records, in whatever order they come and with the
 * last duplicate winning, then pick a grid variant and pass the lot to make_shift_transformation,
 * which builds the object. An empty list or a missing file name ends the read before out is
 * touched.
 */
#include "geo2/coordmgr/wkt_reader/transformation_names.h"
#include "geo2/coordmgr/wkt_reader/wkt_reader.h"
#include "geo2/wkt/wkt_keywords.h"

#include <cmath>

namespace Vek::geo2::wkt
{
namespace
{
bool is_accuracy(const wkt_parameter& record)
{
    return record.name == param_transformation_accuracy || record.name == param_accuracy;
}
} // namespace

bool wkt_reader::read_nadcon_shift(const wkt_parameter_list& list, std::unique_ptr<transformation_grid>& out,
                                   const authority& owner)
{
    if (list.empty())
        return append_error("Not enough parameters in NADCON shift. ");
    shift_nadcon shift;
    shift.first_file.clear();
    shift.second_file.clear();
    double accuracy = 0.0;
    for (const wkt_parameter& record : list)
    {
        // The longitude file goes into the first slot and the latitude file into the second,
        // whatever their order in the text; the two slots are not interchangeable.
        if (record.name == param_latitude_difference_file)
            shift.second_file = record.value;
        else if (record.name == param_longitude_difference_file)
            shift.first_file = record.value;
        else if (is_accuracy(record))
            accuracy = record.number();
    }
    if (shift.first_file.empty() || shift.second_file.empty())
        return append_error("Empty or no files specified in NADCON shift. ");
    // Both files must carry the HPGN mark; one HPGN name beside an ordinary one gives plain
    // nadcon.
    const int32_t variant = is_hpgn_name(shift.first_file) && is_hpgn_name(shift.second_file)
                                ? grid_variant::nadcon_hpgn
                                : grid_variant::nadcon;
    return make_shift_transformation(list, variant, shift, accuracy, owner, out);
}

bool wkt_reader::read_ntv2_shift(const wkt_parameter_list& list, std::unique_ptr<transformation_grid>& out,
                                 const authority& owner)
{
    if (list.empty())
        return append_error("Not enough parameters in NTv2 shift. ");
    shift_ntv2 shift;
    shift.first_file.clear();
    double accuracy = 0.0;
    for (const wkt_parameter& record : list)
    {
        if (record.name == param_latitude_and_longitude_difference_file)
            shift.first_file = record.value;
        else if (is_accuracy(record))
            accuracy = record.number();
    }
    if (shift.first_file.empty())
        return append_error("Empty or no file specified in NTv2 shift. ");
    // The file name plays no part here: the owner's authority alone selects the RD variant.
    const int32_t variant = is_ntv2_rd_authority(owner) ? grid_variant::rdnaptrans : grid_variant::ntv2;
    return make_shift_transformation(list, variant, shift, accuracy, owner, out);
}

bool wkt_reader::make_shift_transformation(const wkt_parameter_list& list, int32_t variant,
                                           const shift_grid& shift, double accuracy, const authority& owner,
                                           std::unique_ptr<transformation_grid>& out)
{
    // The same list may also hold matrix parameters, which become the fallback under the position
    // vector convention. The result of this call is not tested, so it does not decide whether the
    // grid is made.
    std::unique_ptr<transformation_matrix> fallback;
    create_parameterized_transformation(list, fallback, method_position_vector, owner);
    out = std::make_unique<transformation_grid>(variant, &shift, fallback.get());
    // An accuracy of zero, which is also the value when no record gave one, is not set on the
    // grid.
    if (std::fabs(accuracy) > parameter_zero)
        out->set_accuracy(accuracy, false);
    return true;
}
} // namespace Vek::geo2::wkt
