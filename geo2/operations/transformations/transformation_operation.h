// The base of the runtime operations that datum transformations build; a geographic position given to it is
// first carried to geocentric form by its datum's operation.
#pragma once

#include "geo2/operations/base/operation.h"

#include <cstdint>
#include <string>

namespace Vek::geo2
{
class transformation_operation : public operation
{
public:
    // Both endpoints of the one coordinate type.
    transformation_operation(int32_t kind_code, coordinate_type_t type, std::string source_name,
                             std::string target_name);
    transformation_operation(const transformation_operation&) = default;

    // A geographic position goes through its datum's operation to geocentric form first; throws
    // undefined_result when the owner has no such operation.
    const position_item& convert(const position_item& item) override;
    // The position held by the geodetic datum operation of the index, in geocentric or geographic form,
    // converted by this operation where it is an endpoint.
    virtual const position_item& geocentric_position_of(int32_t datum_index);
    virtual const position_item& geographic_position_of(int32_t datum_index);

protected:
    // The item carried by its datum's operation to the other form (geocentric from geographic, or
    // geographic from geocentric), then converted by this operation where it is an endpoint.
    const position_item& convert_through_datum(const position_item& item, bool to_geocentric);

private:
    operation& datum_operation(int32_t datum_index) const;
    const position_item& position_of(int32_t datum_index, coordinate_type_t type);
};
} // namespace Vek::geo2
