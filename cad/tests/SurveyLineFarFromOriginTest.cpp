// Survey lines at map-grid coordinates answer as the same lines near the origin, also once written and read
// back: KP, offset, section, height difference and the point at a KP, on straight and arc sections, and
// past the line's ends.
#include "cad/surveyline/CSurveyLine.h"
#include "core/archive/ByteVectorArchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace
{

struct FarLine
{
    std::vector<sSectionRecord> far;
    std::vector<sSectionRecord> near;
};

// Random lines of straight sections and arcs with sloping heights, placed at the origin given. The near
// copy holds every far coordinate less the origin, which subtraction gives exactly: the two hold the same
// line.
FarLine RandomFarLine(std::mt19937& random, double originX, double originY, int kind)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    FarLine line;
    double x = originX + 1000 * unit(random), y = originY + 1000 * unit(random);
    double heading = 360 * unit(random), z = -20 * unit(random);
    const int count = kind == 0 ? 4 : kind == 1 ? 1 : 3;
    const auto vertex = [&](double radius)
    {
        AppendVertex(line.far, radius, x, y, z, 0, 0);
        AppendVertex(line.near, radius, x - originX, y - originY, z, 0, 0);
    };
    for (int i = 0; i < count; ++i)
    {
        const bool arc = kind == 1 || (kind == 2 && i == 1);
        double radius = 0, length = 50 + 150 * unit(random);
        if (arc)
        {
            radius = (50 + 450 * unit(random)) * (unit(random) < 0.5 ? -1 : 1);
            length = 2 * std::fabs(radius) * std::sin((20 + 150 * unit(random)) * std::numbers::pi / 360);
        }
        vertex(radius);
        heading += 90 * (unit(random) - 0.5);
        x += length * std::sin(heading * std::numbers::pi / 180);
        y += length * std::cos(heading * std::numbers::pi / 180);
        z += 5 * (unit(random) - 0.5);
    }
    vertex(0);
    return line;
}

CSurveyLine ReadBack(const CSurveyLine& line)
{
    Vek::byte_vector bytes;
    {
        Vek::ByteVectorArchive out(bytes);
        line.serialize_to(out, 0);
    }
    Vek::ByteVectorArchive in(bytes);
    CSurveyLine read;
    read.serialize_from(in);
    return read;
}

// A survey needs its positions to the millimetre; these ask for a thousand times better.
constexpr double kTolerance = 1e-6;

class SurveyLineFarFromOrigin : public ::testing::TestWithParam<std::pair<double, double>>
{
};

TEST_P(SurveyLineFarFromOrigin, AnswersAsTheSameLineNearTheOrigin)
{
    const auto [originX, originY] = GetParam();
    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int k = 0; k < 30; ++k)
    {
        FarLine records = RandomFarLine(random, originX, originY, k % 3);
        CSurveyLine near(records.near);
        CSurveyLine far = ReadBack(CSurveyLine(records.far));
        ASSERT_EQ(far.GetSectionCount(), near.GetSectionCount());
        const double start = near.GetStartKp(CSurveyLine::kFirst), end = near.GetEndKp(CSurveyLine::kLast);
        EXPECT_NEAR(far.GetEndKp(CSurveyLine::kLast), end, kTolerance) << k;
        for (int j = 0; j < 20; ++j)
        {
            const std::string label = "line " + std::to_string(k) + " query " + std::to_string(j);
            // Also a little before the start and past the end.
            const double kp = start + (end - start) * (1.2 * unit(random) - 0.1);
            const double offset = 40 * (unit(random) - 0.5);
            double nx = 0, ny = 0, nz = 0, fx = 0, fy = 0, fz = 0;
            ASSERT_EQ(far.PointAtKp(kp, offset, &fx, &fy, &fz), near.PointAtKp(kp, offset, &nx, &ny, &nz))
                << label;
            EXPECT_NEAR(fx - originX, nx, kTolerance) << label;
            EXPECT_NEAR(fy - originY, ny, kTolerance) << label;
            EXPECT_NEAR(fz, nz, kTolerance) << label;

            const double qx = nx + 2 * unit(random), qy = ny + 2 * unit(random), qz = nz + unit(random);
            const double fqx = qx + originX, fqy = qy + originY;
            EXPECT_EQ(far.FindSection(fqx, fqy), near.FindSection(qx, qy)) << label;
            EXPECT_NEAR(far.GetKp(fqx, fqy), near.GetKp(qx, qy), kTolerance) << label;
            EXPECT_NEAR(far.GetOffset(fqx, fqy), near.GetOffset(qx, qy), kTolerance) << label;
            EXPECT_NEAR(far.GetHeightDifference(fqx, fqy, qz), near.GetHeightDifference(qx, qy, qz),
                        kTolerance)
                << label;
            EXPECT_NEAR(far.GetDistanceFromStart(fqx, fqy), near.GetDistanceFromStart(qx, qy), kTolerance)
                << label;
        }
    }
}

// Lines derived from a line at map-grid coordinates run where those of the same line near the origin run.
TEST_P(SurveyLineFarFromOrigin, DerivedLinesMatchTheSameNearTheOrigin)
{
    const auto [originX, originY] = GetParam();
    std::mt19937 random(20261219);
    const auto expectSame = [&](const CSurveyLine& far, const CSurveyLine& near, const std::string& label)
    {
        ASSERT_EQ(far.GetSectionCount(), near.GetSectionCount()) << label;
        for (int i = 0; i < near.GetSectionCount(); ++i)
        {
            sSectionRecord f, n;
            far.GetSectionRecord(i, f);
            near.GetSectionRecord(i, n);
            EXPECT_NEAR(f.startX - originX, n.startX, kTolerance) << label << " section " << i;
            EXPECT_NEAR(f.startY - originY, n.startY, kTolerance) << label << " section " << i;
            EXPECT_NEAR(f.endX - originX, n.endX, kTolerance) << label << " section " << i;
            EXPECT_NEAR(f.endY - originY, n.endY, kTolerance) << label << " section " << i;
            EXPECT_NEAR(f.endZ, n.endZ, kTolerance) << label << " section " << i;
            EXPECT_NEAR(f.endKp, n.endKp, kTolerance) << label << " section " << i;
            EXPECT_NEAR(f.radius, n.radius, kTolerance) << label << " section " << i;
        }
    };
    for (int k = 0; k < 30; ++k)
    {
        FarLine records = RandomFarLine(random, originX, originY, k % 3);
        CSurveyLine near(records.near), far(records.far);
        const std::string label = "line " + std::to_string(k);
        CSurveyLine farDense, nearDense, farChords, nearChords, farTrack, nearTrack;
        ASSERT_EQ(far.Densify(farDense, 7.5), near.Densify(nearDense, 7.5)) << label;
        expectSame(farDense, nearDense, label + " densified");
        ASSERT_EQ(far.ArcsToChords(farChords, 2.0), near.ArcsToChords(nearChords, 2.0)) << label;
        expectSame(farChords, nearChords, label + " chords");
        const double sx = near.GetStartX(CSurveyLine::kFirst), sy = near.GetStartY(CSurveyLine::kFirst);
        ASSERT_EQ(farTrack.MakeBargeTrack(&far, 12.5, 3, sx + originX, sy + originY, 0, 30),
                  nearTrack.MakeBargeTrack(&near, 12.5, 3, sx, sy, 0, 30))
            << label;
        EXPECT_GT(nearTrack.GetSectionCount(), 0) << label;
        expectSame(farTrack, nearTrack, label + " barge track");
    }
}

// Northern and southern UTM grids (false northing 1e7) and a local grid with negative coordinates.
INSTANTIATE_TEST_SUITE_P(Places, SurveyLineFarFromOrigin,
                         ::testing::Values(std::pair{512345.678, 6234567.891},
                                           std::pair{799000.5, 9999000.25}, std::pair{-98765.4, -4321987.6}));

} // namespace
