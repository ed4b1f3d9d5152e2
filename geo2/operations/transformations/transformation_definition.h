// A registered datum transformation: the two datums it joins, by name and index, and the transformation
// that carries positions from one to the other, which it owns.
#pragma once

#include "geo2/items/bases/geodetic_item.h"
#include "geo2/items/bases/item_bases.h"
#include "geo2/operations/transformations/transformation.h"

#include <memory>
#include <string>

namespace Vek::geo2
{
class transformation_definition : public geodetic_item
{
public:
    transformation_definition();
    // Clones the other's transformation.
    transformation_definition(const transformation_definition& other);
    transformation_definition& operator=(const transformation_definition&) = delete;

    transformation* owned_transformation() const { return held.get(); }
    // Takes the transformation, or a clone of it; the one already owned changes nothing.
    void set_transformation(transformation* given, bool take_copy);
    void release_transformation() { held.reset(); }
    // The names go to the owned transformation's datums too; the definition is renamed "S to T" when asked
    // or when it has no name.
    void set_datum_names(const std::string& source_name, const std::string& target_name, bool rename);
    void set_datum_indices(int32_t source_index, int32_t target_index);

    // A new operation, kept by the transformation and named after the datums; null without one.
    operation* build_operation();
    // The same, for the caller to own.
    std::unique_ptr<operation> create_operation() const;
    // The operation built last, or null.
    operation* cached_operation() const;
    // Exchanges the datums and turns the transformation round.
    void reverse();
    // The same, and the transformation's operation rebuilt for the new direction.
    void reverse_with_operation();

    bool is_automatic() const override;
    void set_default_unit() override;
    void set_default_area() override;

    authorized_index_item source_datum;
    authorized_index_item target_datum;

private:
    void rename_from_datums();

    std::unique_ptr<transformation> held;
};
} // namespace Vek::geo2
