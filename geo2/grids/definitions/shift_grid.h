// The definition of a grid correction: a shift read from a pair of difference files or from one file,
// which builds the grid position or grid height operation.
#pragma once

#include "geo2/grids/definitions/shift.h"

namespace Vek::geo2
{
class shift_grid : public shift
{
public:
    shift_grid();
    shift_grid(const shift_grid&) = default;
    shift_grid& operator=(const shift_grid&) = default;

    // Components 0x0F: a grid position operation; 0xF0: a grid height operation; null otherwise.
    std::unique_ptr<operation> create_operation() const override;
    int32_t operation_type() const override;
    // A plain shift_grid with the same values.
    std::unique_ptr<shift> clone() const override { return std::make_unique<shift_grid>(*this); }

    bool is_same_grid(const shift_grid& other) const;
    bool is_rdnaptrans() const;
    void set_file(const std::string& text);

    std::string first_file;
    std::string second_file;
    std::string single_file;
};

// The formats with their fixed values; a clone of any of them is a plain shift_grid.
class shift_geographic : public shift_grid
{
public:
    shift_geographic();
};

class shift_ntv2 : public shift_geographic
{
public:
    // ".gsb" is added unless the name holds it.
    explicit shift_ntv2(const std::string& file = {});
};

class shift_nadcon : public shift_geographic
{
public:
    // ".los" and ".las" are added to the base name unless it holds them.
    explicit shift_nadcon(const std::string& base_name = {});
};

class shift_projected : public shift_grid
{
public:
    shift_projected();
};

class shift_ostn02 : public shift_projected
{
public:
    shift_ostn02();
};

class shift_ostn15 : public shift_projected
{
public:
    shift_ostn15();
};

class shift_rdnaptrans : public shift_projected
{
public:
    shift_rdnaptrans();
};
} // namespace Vek::geo2
