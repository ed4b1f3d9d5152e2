#include "database/geodetic/DatumShiftReversal.h"
#include "testsupport/Programs.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Point = std::array<double, 3>;

const std::vector<Point> kPoints = {
    {3909834.0, 301295.0, 5017923.0},
    {-2694045.0, -4293642.0, 3857878.0},
    {1155870.0, 5579505.0, 2936200.0},
    {4331300.0, 567550.0, 4633100.0},
};

sDatumShiftParams Shift(int method, std::array<double, 7> values, int convention = 0, int unit = 0)
{
    sDatumShiftParams p{};
    p.fromDatum = 2;
    p.toDatum = 5;
    p.rotationConvention = convention;
    p.rotationUnit = unit;
    p.method = method;
    p.dX = values[0];
    p.dY = values[1];
    p.dZ = values[2];
    p.rX = values[3];
    p.rY = values[4];
    p.rZ = values[5];
    p.scale = values[6];
    return p;
}

// The record as a Helmert step of the reference program, rotations in arc seconds.
std::vector<std::string> HelmertArguments(const sDatumShiftParams& p)
{
    const double toArcSeconds = p.rotationUnit == 1 ? 1e-6 / (0.017453292519943295 / 3600.0) : 1.0;
    auto number = [](double v)
    {
        std::ostringstream text;
        text.precision(17);
        text << v;
        return text.str();
    };
    std::vector<std::string> args = {"+proj=helmert",
                                     "+x=" + number(p.dX),
                                     "+y=" + number(p.dY),
                                     "+z=" + number(p.dZ),
                                     "+rx=" + number(p.rX * toArcSeconds),
                                     "+ry=" + number(p.rY * toArcSeconds),
                                     "+rz=" + number(p.rZ * toArcSeconds),
                                     "+s=" + number(p.scale),
                                     p.rotationConvention == 1 ? "+convention=coordinate_frame"
                                                               : "+convention=position_vector"};
    if (p.method != -1 && p.method != 1 && p.method != 2)
        args.push_back("+exact");
    return args;
}

std::vector<Point> Transform(const sDatumShiftParams& p, bool inverse)
{
    Vek::TestSupport::TempFolder folder;
    std::ostringstream input;
    input.precision(17);
    for (const Point& point : kPoints)
        input << point[0] << ' ' << point[1] << ' ' << point[2] << '\n';
    std::vector<std::string> args = {"cct", "-d", "8"};
    for (const std::string& a : HelmertArguments(p))
        args.push_back(a);
    if (inverse)
        args.push_back("+inv");
    args.push_back(folder.Write("points.txt", input.str()));
    std::istringstream output(Vek::TestSupport::run_program(args));
    std::vector<Point> result;
    std::string line;
    while (std::getline(output, line))
    {
        std::istringstream fields(line);
        Point point{};
        if (fields >> point[0] >> point[1] >> point[2])
            result.push_back(point);
    }
    return result;
}

// Negated angles taken in the same order undo an exact rotation to the second order in the angles: for
// the rotations of real datum shifts (a few microradians) that stays far below 0.1 mm on the Earth.
TEST(DatumShiftReversal, ReversedShiftsMatchTheReferenceInverse)
{
    const struct
    {
        const char* name;
        sDatumShiftParams shift;
    } rows[] = {
        {"three parameters", Shift(1, {-87.0, -98.0, -121.0, 0, 0, 0, 0})},
        {"small angle", Shift(-1, {446.448, -125.157, 542.06, 0.15, 0.247, 0.842, -20.4894})},
        {"small angle, other convention", Shift(-1, {-89.5, -93.8, -123.1, 0.0, 0.0, -0.156, 1.2}, 1)},
        {"exact", Shift(0, {446.448, -125.157, 542.06, 0.15, 0.247, 0.842, -20.4894})},
        {"exact, microradians", Shift(7, {565.04, 49.91, 465.84, -1.9848, 1.7439, -3.0, 4.0772}, 0, 1)},
    };
    for (const auto& row : rows)
    {
        const std::vector<Point> expected = Transform(row.shift, true);
        sDatumShiftParams reversed = row.shift;
        ReverseDatumShift(&reversed, nullptr, nullptr, nullptr);
        EXPECT_EQ(reversed.fromDatum, 5) << row.name;
        EXPECT_EQ(reversed.toDatum, 2) << row.name;
        const std::vector<Point> actual = Transform(reversed, false);
        ASSERT_EQ(actual.size(), kPoints.size()) << row.name;
        ASSERT_EQ(expected.size(), kPoints.size()) << row.name;
        for (size_t i = 0; i < kPoints.size(); ++i)
            for (size_t k = 0; k < 3; ++k)
                EXPECT_NEAR(actual[i][k], expected[i][k], 1e-4)
                    << row.name << " point " << i << " axis " << k;
    }
}

TEST(DatumShiftReversal, ThreeParametersNegateAndExchange)
{
    sDatumShiftParams shift = Shift(1, {10, -20, 30, 0, 0, 0, 0});
    sDatumShiftAccumulator result{};
    ReverseDatumShift(&shift, nullptr, nullptr, &result);
    EXPECT_EQ(shift.dX, -10.0);
    EXPECT_EQ(shift.dY, 20.0);
    EXPECT_EQ(shift.dZ, -30.0);
    EXPECT_EQ(shift.scale, 0.0);
    EXPECT_FALSE(std::signbit(shift.rX));
    EXPECT_EQ(shift.rX, 0.0);
    EXPECT_EQ(result.fromDatum, 5);
    EXPECT_EQ(result.toDatum, 2);
}

TEST(DatumShiftReversal, CompanionFollowsTheShiftMethodAndTinyValuesBecomeZero)
{
    sDatumShiftParams shift = Shift(2, {1, 2, 3, 0, 0, 0, 0});
    sDatumShiftParams companion = Shift(-1, {0.01, 0.02, 0.03, 5e-10, 0.5, 0.25, 0.1});
    sDatumShiftAccumulator accumulator{};
    accumulator.totalX = 7.0;
    ReverseDatumShift(&shift, &accumulator, &companion, nullptr);
    // A translation-only shift negates its companion too, instead of reversing it by the small angles.
    EXPECT_EQ(companion.dX, -0.01);
    EXPECT_EQ(companion.dZ, -0.03);
    EXPECT_EQ(companion.scale, -0.1);
    EXPECT_EQ(companion.rX, 0.0);
    EXPECT_EQ(companion.rY, -0.5);
    EXPECT_EQ(companion.fromDatum, 5);
    EXPECT_EQ(accumulator.totalX, 0.0);
    EXPECT_EQ(accumulator.fromDatum, 5);
    EXPECT_EQ(accumulator.toDatum, 2);

    sDatumShiftParams small = Shift(-1, {4, 5, 6, 0, 0, 0, 0});
    ReverseDatumShift(&small, nullptr, nullptr, nullptr);
    EXPECT_EQ(small.dX, -4.0);
    EXPECT_EQ(small.dZ, -6.0);
    EXPECT_EQ(small.scale, 0.0);
}

TEST(DatumShiftReversal, AccumulatingModeAddsTheTranslations)
{
    sDatumShiftParams shift = Shift(-1, {2, 3, 4, 0.1, 0, 0, 1.5});
    sDatumShiftAccumulator accumulator{2, 5, 1, 0, 1.0, 1.0, 1.0};
    ReverseDatumShift(&shift, &accumulator, nullptr, nullptr);
    EXPECT_EQ(accumulator.totalX, 3.0);
    EXPECT_EQ(accumulator.totalY, 4.0);
    EXPECT_EQ(accumulator.totalZ, 5.0);
    EXPECT_EQ(shift.dX, -2.0);
    EXPECT_EQ(shift.dZ, -4.0);
    EXPECT_EQ(shift.scale, -1.5);
    EXPECT_EQ(shift.rX, -0.1);
    EXPECT_EQ(accumulator.fromDatum, 5);
}

TEST(DatumShiftReversal, SingleRecordUsesItsOwnMethod)
{
    const sDatumShiftParams original = Shift(-1, {446.448, -125.157, 542.06, 0.15, 0.247, 0.842, -20.4894});
    sDatumShiftParams record = original;
    sDatumShiftAccumulator result{};
    ReverseDatumShiftRecord(&record, &result);
    sDatumShiftParams direct = original;
    ReverseDatumShift(&direct, nullptr, nullptr, nullptr);
    EXPECT_EQ(record.dX, direct.dX);
    EXPECT_EQ(record.dY, direct.dY);
    EXPECT_EQ(record.scale, direct.scale);
    EXPECT_EQ(record.rZ, direct.rZ);
    EXPECT_EQ(result.fromDatum, 5);
    EXPECT_EQ(result.toDatum, 2);
    ReverseDatumShiftRecord(nullptr, &result);
}
} // namespace
