// A height reference tied to the ellipsoidal heights of one geodetic datum through an ordered list of
// owned height models; it builds the vertical datum operation and keeps that operation in step with its
// models.
#pragma once

#include "geo2/items/bases/geodetic_item.h"
#include "geo2/operations/base/operation_builder.h"
#include "geo2/operations/datums/datum_item.h"
#include "geo2/operations/datums/datums_item.h"
#include "geo2/operations/datums/vertical_model.h"

#include <memory>
#include <string>
#include <vector>

namespace Vek::geo2
{
class vertical_datum : public operation_builder, public geodetic_item, public datum_item, public datums_item
{
public:
    vertical_datum() : vertical_datum(std::string()) {}
    explicit vertical_datum(const std::string& name_text);
    // The copy clones the models and owns no operation.
    vertical_datum(const vertical_datum& other);
    vertical_datum& operator=(const vertical_datum& other);

    std::unique_ptr<operation> create_operation() const override;
    int32_t operation_type() const override { return operation_kind::vertical_datum; }
    void set_default_unit() override;
    void set_default_area() override;
    // The models take the datum's status too.
    void set_status(status_type_t value) override;

    // Each returns the stored model, or null when the model is invalid or (other than a fixed offset)
    // already held.
    vertical_model* add_model(const vertical_model& model);
    vertical_model* add_fixed_offset(double offset_metres, const std::string& datum_name,
                                     int32_t datum_index);
    vertical_model* add_fixed_offset(double value, const unit_of_measure& length_unit,
                                     const std::string& datum_name, int32_t datum_index);
    // Index -1: the sum of all fixed offsets; else that fixed offset in list order, 0 beyond them.
    double fixed_offset(int32_t index) const;
    double fixed_offset(int32_t index, const unit_of_measure& length_unit) const;
    // The first held fixed offset equal to one of this offset, or null.
    vertical_model* find_fixed_offset(double offset_metres, const std::string& datum_name,
                                      int32_t datum_index) const;
    vertical_model* find_fixed_offset(double value, const unit_of_measure& length_unit,
                                      const std::string& datum_name, int32_t datum_index) const;
    vertical_model* find_equal_model(const vertical_model& model) const;
    // The first model on this geodetic datum (index and name) with this file name when it is a TIN model
    // file, else with this code.
    vertical_model* find_model(int32_t code, const std::string& file_name, const std::string& datum_name,
                               int32_t datum_index) const;
    // Removes the first fixed offset equal to the old one, then adds the new one.
    void replace_fixed_offset(double new_metres, double old_metres, const std::string& datum_name,
                              int32_t datum_index);
    void replace_fixed_offset(double new_value, double old_value, const unit_of_measure& length_unit,
                              const std::string& datum_name, int32_t datum_index);
    // Renames the geodetic datum reference and the models' references that used the old name.
    void rename_geodetic_datum(const std::string& old_name, const std::string& new_name);
    // Resets the identity and every reference and deletes the models; name, unit and area stay.
    void clear();
    // Fills an empty vertical transformation name from the geodetic datum, this datum and its models:
    // "WGS 84 to MSL height (offset)".
    void update_names();
    // Removes every fixed offset, then adds this one.
    void set_fixed_offset(double offset_metres, const std::string& datum_name, int32_t datum_index);
    void set_fixed_offset(double value, const unit_of_measure& length_unit, const std::string& datum_name,
                          int32_t datum_index);
    // The owned operation drops the model's operation too.
    void remove_model(const vertical_model* model);
    void remove_models_of_kind(int32_t kind);
    void delete_models();
    void assign_models(const std::vector<std::unique_ptr<vertical_model>>& list);
    const std::vector<std::unique_ptr<vertical_model>>& models() const { return held; }

    std::string geodetic_datum_name;
    int32_t geodetic_datum_index = -1;

private:
    std::vector<std::unique_ptr<vertical_model>> held;
};
} // namespace Vek::geo2
