// The base of every datum transformation kind: its parameters, the runtime operation it builds and the
// two datums it joins.
#pragma once

#include "geo2/items/bases/item_bases.h"
#include "geo2/operations/base/operation_builder.h"
#include "geo2/operations/transformations/transformation_item.h"
#include "geo2/operations/transforms/transform.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vek::geo2
{
class transformation : public operation_builder, public transformation_item
{
public:
    transformation() = default;
    transformation(int32_t kind_value, int32_t type_value, double first, double second, double third,
                   double scale_value);
    transformation(int32_t kind_value, int32_t type_value, const datum_ellipsoid& source,
                   const datum_ellipsoid& target, double first, double second, double third,
                   double scale_value);
    // The copy builds its own operation when asked.
    transformation(const transformation& other);
    // The operation built last stays.
    transformation& operator=(const transformation& other);

    virtual std::unique_ptr<transformation> clone() const = 0;
    // An identity when the transformation changes nothing.
    virtual std::unique_ptr<transform> create_transform() const = 0;
    virtual bool is_identity() const = 0;
    // The opposite direction: ellipsoids and datums exchanged; the kinds also invert their parameters.
    virtual void reverse();
    // The EPSG method code of the kind and variant; 0 here.
    virtual int32_t method_code() const { return 0; }
    virtual std::string own_method_name() const { return {}; }

    // The stored method name, else the kind's own.
    std::string method_name() const override;
    // The stored method authority when it names one, else "EPSG" with the method code.
    geo2::authority method_authority() const override;

    authorized_index_item source_datum;
    authorized_index_item target_datum;
};

// Exchanges names, indices and authorities.
void swap_datums(authorized_index_item& a, authorized_index_item& b);
} // namespace Vek::geo2
