#include "classicgeo/shifts/PrimeMeridian.h"
#include "classicgeo/core/Ellipsoid.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
TEST(PrimeMeridian, ParisTurnsLongitudesToGreenwichAndBack)
{
    const CPrimeMeridian paris("Paris", 2.33722917, 8900);
    double lon = 0.0;
    paris.ToGreenwich(lon);
    EXPECT_DOUBLE_EQ(lon, 0.04079234439015428);
    paris.FromGreenwich(lon);
    EXPECT_DOUBLE_EQ(lon, 0.0);
    EXPECT_EQ(paris.GetId(), 8900);
}

TEST(PrimeMeridian, RotateBackUndoesRotate)
{
    const CPrimeMeridian m("Ferro", -17.666666667, 8900);
    double x = 4.2e6, y = -1.3e6;
    m.Rotate(x, y);
    EXPECT_NEAR(std::hypot(x, y), std::hypot(4.2e6, -1.3e6), 1e-8);
    m.RotateBack(x, y);
    EXPECT_NEAR(x, 4.2e6, 1e-8);
    EXPECT_NEAR(y, -1.3e6, 1e-8);
}

TEST(PrimeMeridian, DefaultIsGreenwichAndAttachingReplacesTheRecord)
{
    const CPrimeMeridian greenwich;
    EXPECT_EQ(greenwich.GetId(), -1);
    EXPECT_EQ(greenwich.GetName(), "Greenwich");
    EXPECT_EQ(greenwich.GetLongitude(), 0.0);

    CEllipsoid e("Bessel 1841", 6377397.155, 299.1528128, 1.0, 1.0);
    EXPECT_EQ(AttachPrimeMeridian("Ferro", -17.666666667, e), 1);
    EXPECT_EQ(AttachPrimeMeridian("Paris", 2.33722917, e), 1);
    ASSERT_NE(e.GetPrimeMeridian(), nullptr);
    EXPECT_EQ(e.GetPrimeMeridian()->GetName(), "Paris");
    EXPECT_EQ(e.GetPrimeMeridian()->GetId(), 8900);
}
} // namespace
