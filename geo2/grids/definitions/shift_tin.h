// The definition of a height correction by a TIN model file, which builds the TIN height operation;
// shift_pro and shift_vgf preset the engine-project and vgf formats.
#pragma once

#include "geo2/grids/definitions/shift.h"

namespace Vek::geo2
{
class shift_tin : public shift
{
public:
    shift_tin();
    shift_tin(const shift_tin&) = default;
    shift_tin& operator=(const shift_tin&) = default;

    // Components 0xF0: a TIN height operation; null otherwise.
    std::unique_ptr<operation> create_operation() const override;
    int32_t operation_type() const override;
    // A plain shift_tin with the same values, the preset format included.
    std::unique_ptr<shift> clone() const override { return std::make_unique<shift_tin>(*this); }

    bool is_same_tin(const shift_tin& other) const;
    void set_file(const std::string& text);

    std::string file_name;
};

class shift_pro : public shift_tin
{
public:
    shift_pro();
};

class shift_vgf : public shift_tin
{
public:
    shift_vgf();
};
} // namespace Vek::geo2
