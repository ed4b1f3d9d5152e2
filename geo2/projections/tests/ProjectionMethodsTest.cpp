#include "geo2/projections/methods/projection_methods.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Vek::geo2;

namespace
{
// A point where the method holds: the polar ones near their pole, the New Zealand grid over its islands.
point3 sample_point(int32_t code)
{
    if (code == 9811)
        return {3.03, -0.7, 0};
    return {0.05, code == 9810 || code == 9829 || code == 9830 ? 1.2 : 0.3, 0};
}

// Every listed method makes a projection that reports its own code and name, and a reverse that comes
// back to the same point.
TEST(ProjectionMethodsTest, EveryListedMethodMakesItsProjection)
{
    // The equal-area cone has none until its two standard parallels differ.
    const auto make = [](int32_t code)
    {
        auto made = make_projection(code);
        if (made && std::abs(code) == 9822)
            made->set_value(projection_parameter_id_t::standard_parallel_2, 0.6, true);
        return made;
    };
    for (const projection_method& method : projection_methods())
    {
        const auto forward = make(method.code);
        ASSERT_NE(forward, nullptr) << method.code;
        EXPECT_EQ(forward->method_code(), method.code);
        if (method.code != 9824)
        {
            EXPECT_EQ(forward->method_name(), method.name) << method.code;
        }
        const auto reverse = make(-method.code);
        EXPECT_EQ(reverse->method_code(), -method.code);
        EXPECT_EQ(reverse->source_type(), coordinate_type::projected_metres);
        const point3 g = sample_point(method.code);
        const point3 back = reverse->apply(forward->apply(g));
        EXPECT_NEAR(back[0], g[0], 1e-10) << method.code;
        EXPECT_NEAR(back[1], g[1], 1e-10) << method.code;
    }
    EXPECT_EQ(make_projection(1234), nullptr);
}
} // namespace
