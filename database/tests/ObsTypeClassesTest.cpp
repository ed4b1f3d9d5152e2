#include "database/lists/ObsDef.h"
#include "database/lists/TypePredicates.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
std::set<int> TypesWhere(BOOL (*test)(const sObsDef*))
{
    std::set<int> types;
    for (int type = -1; type <= 130; ++type)
    {
        sObsDef definition{};
        definition.type = type;
        if (test(&definition))
            types.insert(type);
    }
    return types;
}

std::set<int> Range(int low, int high)
{
    std::set<int> types;
    for (int type = low; type <= high; ++type)
        types.insert(type);
    return types;
}

std::set<int> Join(std::initializer_list<std::set<int>> parts)
{
    std::set<int> all;
    for (const auto& part : parts)
        all.insert(part.begin(), part.end());
    return all;
}

TEST(ObsTypeClasses, FamiliesOfTypes)
{
    EXPECT_EQ(TypesWhere(IsPositionObs), Join({Range(30, 32), Range(68, 69)}));
    EXPECT_EQ(TypesWhere(IsNavObs), Join({Range(1, 13),
                                          {49, 51, 52, 56, 59, 61, 70, 77},
                                          Range(81, 88),
                                          Range(91, 95),
                                          {97},
                                          Range(99, 109)}));
    EXPECT_EQ(TypesWhere(IsUsblObs), Range(43, 45));
    EXPECT_EQ(TypesWhere(IsPitchRollHeaveObs), Range(46, 48));
    EXPECT_EQ(TypesWhere(IsAzimuthObs), Join({Range(8, 13), {57}}));
    EXPECT_EQ(TypesWhere(IsSignedAngleObs), Join({{49}, Range(92, 94)}));
    EXPECT_FALSE(IsNavObs(nullptr));
}

TEST(ObsTypeClasses, HeightSigns)
{
    std::set<int> up, down;
    for (int type = -1; type <= 130; ++type)
    {
        sObsDef definition{};
        definition.type = type;
        const int sign = GetHeightObsSign(&definition);
        if (sign > 0)
            up.insert(type);
        if (sign < 0)
            down.insert(type);
    }
    EXPECT_EQ(up, (std::set<int>{32, 40, 46, 47, 48, 52, 59}));
    EXPECT_EQ(down, (std::set<int>{50, 51, 73}));
    EXPECT_EQ(GetHeightObsSign(nullptr), 0);
}
} // namespace
