/*
 * Follows the engineering grid that an engineering_datum holds through its whole life: defined
 * from points, cloned, moved, replaced, handed over and released. Pointer comparisons show who
 * owns the grid, since a copy must hold one of its own while a move or a handover must not lose
 * it. The operation made from the datum is then run to show that it uses the grid held.
 */
#include "geo2/operations/affine/affine.h"
#include "geo2/projections/methods/engineering_datum.h"

#include <gtest/gtest.h>

using namespace Vek::geo2;

namespace
{
position_item projected_input(int32_t datum)
{
    return position_item("", datum, coordinate_type::projected_metres, {1000, 2000, 5});
}

TEST(EngineeringDatumTest, DefaultsAndGridsThatAreNotEngineeringGrids)
{
    const engineering_datum plain;
    EXPECT_EQ(plain.operation_type(), 3);
    EXPECT_EQ(plain.unit.name, "meter");
    EXPECT_TRUE(plain.after_vertical);
    EXPECT_EQ(plain.held_grid(), nullptr);

    // An affine is a transform but no engineering grid, so the datum ends up holding none.
    const affine shift(make_translation(1, 2, 3));
    EXPECT_EQ(engineering_datum("site", &shift).held_grid(), nullptr);
    engineering_grid grid;
    // The datum is given the address of a local object and must hold a clone, or it would delete
    // something on the stack.
    const engineering_datum site("site", &grid);
    ASSERT_NE(site.held_grid(), nullptr);
    EXPECT_NE(site.held_grid(), &grid);
    EXPECT_EQ(site.name, "site");
}

TEST(EngineeringDatumTest, ReferencePointsReachTheGridInMetres)
{
    engineering_datum site("site");
    // The points are given in feet and held in metres: 100 becomes 30.48 and 1000 becomes 304.8.
    site.define_two_points({100, 0, 0}, {100, 1000, 0}, {0, 0, 0}, {0, 1000, 0}, unit_of_measure_foot());
    ASSERT_NE(site.held_grid(), nullptr);
    EXPECT_EQ(site.unit.factor, 0.3048);
    EXPECT_EQ(site.held_grid()->local_point_1, (point3{30.48, 0, 0}));
    EXPECT_NEAR(site.held_grid()->global_point_2[1], 304.8, 1e-12);

    // Defining the datum again replaces the earlier grid, and in metres the coordinates go in
    // unchanged.
    site.define_one_point({10, 10, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, 0.0, 0.0, unit_of_measure_meter());
    EXPECT_EQ(site.held_grid()->local_point_1, (point3{10, 10, 0}));
}

TEST(EngineeringDatumTest, CopiesCloneTheGridAndTheOperationFollowsIt)
{
    engineering_datum site("site");
    // The first two points lie 100 apart along y and the last two 100 apart along x, both pairs
    // rising by 10: a quarter turn with no change of length.
    site.define_two_points({0, 0, 0}, {0, 100, 10}, {1000, 2000, 50}, {1100, 2000, 60},
                           unit_of_measure_meter());
    site.after_vertical = false;
    // The name is set so that an empty one in the copy and in the assigned datum proves that the
    // transformation reference is not carried over.
    site.transformation_reference().name = "to site";
    const engineering_datum copy(site);
    EXPECT_TRUE(copy.transformation_reference().name.empty());
    ASSERT_NE(copy.held_grid(), nullptr);
    EXPECT_NE(copy.held_grid(), site.held_grid());
    EXPECT_FALSE(copy.after_vertical);
    engineering_datum assigned;
    assigned = site;
    EXPECT_NE(assigned.held_grid(), site.held_grid());
    EXPECT_TRUE(assigned.transformation_reference().name.empty());
    engineering_datum carried(site);
    // Copying has just dropped the reference, so it is named again before the move, which does
    // keep it along with the grid.
    carried.transformation_reference().name = "to site";
    engineering_datum moved(std::move(carried));
    ASSERT_NE(moved.held_grid(), nullptr);
    EXPECT_EQ(moved.transformation_reference().name, "to site");

    auto op = copy.create_operation();
    // The index is the datum number that the input position carries.
    op->set_index(1);
    const position_item& local = op->forward(projected_input(1));
    ASSERT_TRUE(local.is_defined());
    EXPECT_EQ(local.coordinate, copy.held_grid()->apply({1000, 2000, 5}));

    // Without a grid an operation is still created, but the position it returns is undefined.
    site.release_engineering_grid();
    auto without = site.create_operation();
    without->set_index(1);
    EXPECT_FALSE(without->forward(projected_input(1)).is_defined());
}

// Handing the datum its own grid, with or without cloning, leaves it as it was.
TEST(EngineeringDatumTest, SettingTheHeldGridKeepsItAndOthersAreClonedOrTaken)
{
    engineering_datum site("site");
    site.define_two_points({0, 0, 0}, {0, 100, 10}, {1000, 2000, 50}, {1100, 2000, 60},
                           unit_of_measure_meter());
    // held_grid() gives a const pointer and the setter takes a mutable one. The grid still belongs
    // to the datum, so this pointer must not be deleted here.
    engineering_grid* held = const_cast<engineering_grid*>(site.held_grid());
    for (bool clone : {false, true})
    {
        site.set_engineering_grid(held, clone);
        // The assertion ends the test at once if the grid was replaced, because the next line
        // would otherwise read through a pointer that may no longer be valid.
        ASSERT_EQ(site.held_grid(), held) << clone;
        EXPECT_EQ(site.held_grid()->rotation_angle(), held->rotation_angle());
    }

    engineering_grid other;
    site.set_engineering_grid(&other, true);
    EXPECT_NE(site.held_grid(), &other);
    auto taken = std::make_unique<engineering_grid>();
    engineering_grid* given = taken.get();
    // Without cloning the datum takes ownership, so the unique_ptr has to let go first or the grid
    // would be deleted twice. The address kept in given shows that the very same object is held.
    site.set_engineering_grid(taken.release(), false);
    EXPECT_EQ(site.held_grid(), given);
    site.set_engineering_grid(nullptr, true);
    EXPECT_EQ(site.held_grid(), nullptr);
}
} // namespace
