#include "navmath/LeverArm.h"

#include <gtest/gtest.h>

namespace
{
TEST(LeverArm, InducedHeightAndCorrections)
{
    struct Row
    {
        const char* label;
        double got, want;
    } rows[] = {
        {"zero attitude", LeverArmInducedHeight({3, -4, 2}, 0, 0, 0), 0},
        {"z offset roll 90 order A", LeverArmInducedHeight({0, 0, 1}, 0, 90, 0), -1},
        {"z offset roll 90 order B", LeverArmInducedHeight({0, 0, 1}, 0, 90, 1), -1},
        {"starboard offset roll 30", LeverArmInducedHeight({1, 0, 0}, 0, 30, -1), -0.5},
        {"forward offset pitch 30", LeverArmInducedHeight({0, 1, 0}, 30, 0, 0), 0.5},
        {"convention 2 gives nothing", LeverArmInducedHeight({1, 1, 1}, 30, 30, 2), 0},
        {"change", LeverArmInducedHeightChange({0, 1, 0}, 30, 0, 0, 0, 0), 0.5},
        {"heave at reference, level", LeverArmHeaveAtReference({5, 5, 5}, 0, 0, 1.5, 0, 0, 0.25, -1), 1.25},
        {"heave at reference, pitched", LeverArmHeaveAtReference({0, 1, 0}, 30, 0, 1, 0, 0, 0, -1), 0.5},
        {"heave at offset", LeverArmHeaveAtOffset({0, 1, 0}, 30, 0, 1, 0, 0, 99, 0), 1.5},
        {"to reference, convention 2", LeverArmToReference({0, 0, 2}, 10, true, 5, 5, 2), 8},
        {"to reference, depth", LeverArmToReference({0, 1, 2}, 10, false, 30, 0, 0), 12.232050807568877},
        {"from reference undoes to", LeverArmFromReference({0, 1, 2}, 12.232050807568877, false, 30, 0, 0),
         10},
        {"tilt 60", TiltHeightChange(2, 60, 0), -1},
        {"tilt none", TiltHeightChange(2, 0, 0), 0},
        {"tilt difference", TiltHeightChangeDifference(2, 60, 0, 0, 0), -1},
        {"vertical to slant", VerticalToSlant(1, true, 60, 0), 2},
        {"vertical to slant negated", VerticalToSlant(1, false, 0, 0), -1},
        {"slant to vertical", SlantToVertical(2, true, 0, 60), 1},
    };
    for (const auto& r : rows)
        EXPECT_NEAR(r.got, r.want, 1e-12) << r.label;
}
} // namespace
