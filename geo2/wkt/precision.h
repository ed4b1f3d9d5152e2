// Precision policies of WKT number texts: how many decimals a value gets, and in which notation.
#pragma once

#include <cstdint>

namespace Vek::geo2::wkt
{

struct number_format
{
    enum notation_kind : int32_t
    {
        fixed,
        scientific,
    };

    int32_t decimals = 0;
    notation_kind notation = fixed;
};

class precision
{
public:
    virtual ~precision() = default;
    // Decimals for a value of this magnitude (not negative).
    virtual int32_t decimals(double magnitude) const = 0;
    // Fixed notation from 1e-5 to 1e8 and for values indistinguishable from 0, scientific beyond.
    number_format format_spec(double x) const;
};

class with_extra_decimals
{
public:
    // A negative count is taken as 0.
    explicit with_extra_decimals(int32_t extra);
    int32_t extra_decimals() const { return extra_; }

protected:
    // base + the extra decimals, kept within what a number text can show.
    int32_t plus_extra(int32_t base) const;

private:
    int32_t extra_;
};

class fixed_precision : public precision
{
public:
    explicit fixed_precision(int32_t decimals) : decimals_(decimals) {}
    int32_t decimals(double magnitude) const override;

private:
    int32_t decimals_;
};

// More decimals for smaller values, so that every value keeps about the same significant digits.
class balanced_precision : public precision, public with_extra_decimals
{
public:
    explicit balanced_precision(int32_t extra = 0) : with_extra_decimals(extra) {}
    int32_t decimals(double magnitude) const override;
};

// Decimals down to 0.1 mm in the unit of the values (or the matching angle on the Earth or time); units
// of no declared kind fall back to the balanced policy.
class unit_based_precision : public precision, public with_extra_decimals
{
public:
    // kind and factor as a unit of measure holds them (kind 0 to 4, or 10 plus a kind; factor to the base
    // unit of the kind). A factor that is not a finite positive number gives no decimals and is refused
    // with std::invalid_argument.
    unit_based_precision(int32_t extra, int32_t unit_kind, double unit_factor);
    int32_t decimals(double magnitude) const override;

private:
    int32_t kind_;
    double factor_;
};

} // namespace Vek::geo2::wkt
