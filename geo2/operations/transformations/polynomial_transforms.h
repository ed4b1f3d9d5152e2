// The polynomials of the EPSG polynomial transformations, in two variables U and V with the third value
// passed through: complete polynomials of total degree 2 to 6, and products of powers up to N in each
// variable; and the constant offset that reduces a point to the evaluation point.
#pragma once

#include "geo2/operations/errors/geo_errors.h"
#include "geo2/operations/transforms/transform.h"

#include <array>
#include <cstddef>
#include <string>

namespace Vek::geo2
{
// Terms by total degree t = 0 .. N, within a degree by falling power of U: 1, U, V, U², UV, V², U³, ...
template <int N> class complete_polynomial : public transform
{
    static_assert(N >= 2 && N <= 6);

public:
    static constexpr size_t term_count = (N + 1) * (N + 2) / 2;
    using coefficients = std::array<double, term_count>;

    complete_polynomial(const coefficients& first, const coefficients& second) : a(first), b(second) {}

    point3 apply(const point3& input) const override
    {
        std::array<double, N + 1> u_powers{1.0};
        std::array<double, N + 1> v_powers{1.0};
        for (int i = 1; i <= N; ++i)
        {
            u_powers[i] = u_powers[i - 1] * input[0];
            v_powers[i] = v_powers[i - 1] * input[1];
        }
        double first = 0.0;
        double second = 0.0;
        size_t k = 0;
        for (int t = 0; t <= N; ++t)
            for (int i = t; i >= 0; --i, ++k)
            {
                const double term = u_powers[i] * v_powers[t - i];
                first += a[k] * term;
                second += b[k] * term;
            }
        return {first, second, input[2]};
    }
    std::unique_ptr<transform> clone() const override { return std::make_unique<complete_polynomial>(*this); }
    // The polynomial has no closed inverse: its operation inverts by iteration.
    std::unique_ptr<transform> inverse() const override
    {
        throw geo_error("geo2::polynomial_" + std::to_string(N) + " has NO inverse");
    }
    uint32_t tag() const override { return (make_tag("pol0") & ~0xFFu) | static_cast<uint32_t>('0' + N); }

    coefficients a;
    coefficients b;
};

using polynomial_2 = complete_polynomial<2>;
using polynomial_3 = complete_polynomial<3>;
using polynomial_4 = complete_polynomial<4>;
using polynomial_5 = complete_polynomial<5>;
using polynomial_6 = complete_polynomial<6>;

// The term U^i V^j (0 <= i, j <= N) has the index i (N + 1) + j.
template <int N> class polynomial : public transform
{
    static_assert(N >= 2 && N <= 6);

public:
    static constexpr size_t term_count = (N + 1) * (N + 1);
    using coefficients = std::array<double, term_count>;

    polynomial(const coefficients& first, const coefficients& second) : a(first), b(second) {}

    point3 apply(const point3& input) const override
    {
        double first = 0.0;
        double second = 0.0;
        double u_power = 1.0;
        for (int i = 0; i <= N; ++i)
        {
            double first_row = 0.0;
            double second_row = 0.0;
            double v_power = 1.0;
            for (int j = 0; j <= N; ++j)
            {
                first_row += a[static_cast<size_t>(i * (N + 1) + j)] * v_power;
                second_row += b[static_cast<size_t>(i * (N + 1) + j)] * v_power;
                v_power *= input[1];
            }
            first += u_power * first_row;
            second += u_power * second_row;
            u_power *= input[0];
        }
        return {first, second, input[2]};
    }
    std::unique_ptr<transform> clone() const override { return std::make_unique<polynomial>(*this); }
    std::unique_ptr<transform> inverse() const override
    {
        throw geo_error("geo2::polynomial has NO inverse");
    }
    uint32_t tag() const override { return make_tag("poln"); }

    coefficients a;
    coefficients b;
};

class offset : public transform
{
public:
    explicit offset(const point3& shift) : shift(shift) {}

    point3 apply(const point3& input) const override
    {
        return {input[0] + shift[0], input[1] + shift[1], input[2] + shift[2]};
    }
    std::unique_ptr<transform> clone() const override { return std::make_unique<offset>(*this); }
    std::unique_ptr<transform> inverse() const override
    {
        return std::make_unique<offset>(point3{-shift[0], -shift[1], -shift[2]});
    }
    uint32_t tag() const override { return make_tag("shft"); }

    point3 shift;
};
} // namespace Vek::geo2
