// The vertical model a vertical datum holds for a geoid: it owns a private copy of one geoid and hands
// out its height operation tied to the model's geodetic datum.
#pragma once

#include "geo2/grids/geoids/geoid.h"
#include "geo2/operations/datums/vertical_model.h"

#include <memory>
#include <string>

namespace Vek::geo2
{
class geoid_model : public vertical_model
{
public:
    geoid_model();
    // The geoid comes from create_geoid, and may be missing.
    geoid_model(const grid_model_item& parameters, const std::string& datum_name, int32_t datum_index);
    // Holds a copy of the geoid, none for null.
    geoid_model(const geoid* model, const std::string& datum_name, int32_t datum_index);
    geoid_model(const geoid_model& other);
    geoid_model& operator=(const geoid_model& other);

    // Null without a geoid; the operation's endpoints take the model's geodetic datum.
    std::unique_ptr<operation> create_operation() const override;
    int32_t operation_type() const override;
    std::unique_ptr<vertical_model> clone() const override { return std::make_unique<geoid_model>(*this); }
    // A geoid model on the same datum whose geoid, when both hold one, is the same.
    bool equals(const vertical_model& other) const override;
    bool is_valid() const override { return held != nullptr; }
    // The geoid's own when above 0, else the model's.
    double default_accuracy() const override;

    void set_datum_name(const std::string& text) { geodetic_datum_name = text; }
    // Replaces the held geoid by a copy of this one when they differ or when forced.
    void set_geoid(const geoid* model, bool force);
    // Keeps a held geoid of the same code; otherwise takes a new one from create_geoid.
    void set_geoid(const grid_model_item& parameters);
    const geoid* held_geoid() const { return held.get(); }

    bool has_code() const { return held && held->code() >= 0; }
    // The geoid's code, -1 without a geoid.
    int32_t code() const override { return held ? held->code() : -1; }
    bool has_file() const { return held && !held->file_name().empty(); }
    std::string file_name() const override { return held ? held->file_name() : std::string(); }
    std::string geoid_name() const override { return held ? held->name : std::string(); }
    // The geoid's name when it has one, else the geodetic datum's.
    std::string model_name() const;

private:
    std::unique_ptr<geoid> held;
};
} // namespace Vek::geo2
