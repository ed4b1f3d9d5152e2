// NTv2 shifts of Debian's proj-data grids against PROJ's cct (+proj=hgridshift), forward and inverse, at
// random points inside each grid's top-level sub-grids and on and beside their edges.
#include "classicgeo/grids/NTv2Grid.h"
#include "classicgeo/tests/Angles.h"
#include "classicgeo/tests/CctReference.h"
#include "classicgeo/tests/GeodeticFoldersFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>
#include <random>

namespace
{
constexpr const char* kProjData = "/usr/share/proj/";
constexpr int kPoints = 150;

class NTv2ProjReference : public GeodeticFoldersFixture, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(NTv2ProjReference, ShiftsAgreeWithCct)
{
    const std::string name = GetParam();
    const std::string source = kProjData + name;
    ASSERT_TRUE(std::filesystem::exists(source)) << source << " (Debian package proj-data)";
    const std::filesystem::path shift = std::filesystem::path(DataFolder(25)) / "Shift";
    std::filesystem::create_directories(shift);
    std::filesystem::create_symlink(source, shift / name);

    CNTv2Grid grid;
    grid.Load(name.substr(0, name.size() - 4).c_str());
    ASSERT_EQ(grid.GetStatus(), 12) << "found with .gsb appended";

    const Vek::classicgeo::Ntv2File file = Vek::classicgeo::Ntv2File::Load(source);
    std::vector<const Vek::classicgeo::Ntv2SubGrid*> tops;
    for (const auto& sub : file.SubGrids())
        if (sub.parent == "NONE")
            tops.push_back(&sub);
    ASSERT_FALSE(tops.empty());
    std::mt19937_64 random(std::hash<std::string>{}(name));
    std::uniform_real_distribution<double> unit(0.001, 0.999);
    std::vector<CctPoint> points;
    for (int i = 0; i < kPoints; ++i)
    {
        const auto* top = tops[i % tops.size()];
        const double west = -top->west / 3600, east = -top->east / 3600;
        points.push_back({west + (east - west) * unit(random),
                          top->south / 3600 + (top->north - top->south) / 3600 * unit(random)});
    }
    // The edges of each top-level sub-grid: its corners and the middles of its sides, on the edge, 1e-12
    // degree to either side of it (a position on the edge rounds to either side) and a thousandth of a cell
    // to either side (inside, or plainly outside).
    for (const auto* top : tops)
    {
        const double west = -top->west / 3600, east = -top->east / 3600;
        const double south = top->south / 3600, north = top->north / 3600;
        const double cell = top->latitudeIncrement / 3600 * 1e-3;
        for (const double offset : {0.0, 1e-12, -1e-12, cell, -cell})
            for (const double lat : {south - offset, (south + north) / 2, north + offset})
                for (const double lon : {west - offset, (west + east) / 2, east + offset})
                    if (lat != (south + north) / 2 || lon != (west + east) / 2)
                        points.push_back({lon, lat});
    }
    const std::vector<CctPoint> forward = CctGridShift(source, points, false);
    const std::vector<CctPoint> inverse = CctGridShift(source, points, true);
    ASSERT_EQ(forward.size(), points.size());
    ASSERT_EQ(inverse.size(), points.size());
    int compared = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        double lat = points[i].lat * kDeg, lon = points[i].lon * kDeg;
        const bool shifted = grid.Shift(lat, lon);
        ASSERT_EQ(shifted, std::isfinite(forward[i].lat)) << name << " point " << i;
        if (shifted)
        {
            EXPECT_NEAR(lon / kDeg, forward[i].lon, 1e-9) << name << " point " << i;
            EXPECT_NEAR(lat / kDeg, forward[i].lat, 1e-9) << name << " point " << i;
            ++compared;
        }
        lat = points[i].lat * kDeg;
        lon = points[i].lon * kDeg;
        const bool inverted = grid.InverseShift(lat, lon);
        if (i < static_cast<std::size_t>(kPoints))
            ASSERT_EQ(inverted, std::isfinite(inverse[i].lat)) << name << " inverse point " << i;
        else if (!inverted && std::isfinite(inverse[i].lat))
        {
            // At an edge the point before the shift may lie beyond the grid, where PROJ's iteration still
            // answers from the edge cell: a refusal is sound exactly there.
            double lonBack = inverse[i].lon * kDeg, latBack = inverse[i].lat * kDeg;
            EXPECT_FALSE(grid.Shift(latBack, lonBack)) << name << " edge inverse point " << i;
        }
        else
            ASSERT_EQ(inverted, std::isfinite(inverse[i].lat)) << name << " edge inverse point " << i;
        if (inverted && std::isfinite(inverse[i].lat))
        {
            EXPECT_NEAR(lon / kDeg, inverse[i].lon, 1e-9) << name << " inverse point " << i;
            EXPECT_NEAR(lat / kDeg, inverse[i].lat, 1e-9) << name << " inverse point " << i;
        }
    }
    EXPECT_GT(compared, kPoints * 9 / 10) << "most points lie on grid nodes that carry shifts";
}

INSTANTIATE_TEST_SUITE_P(ProjData, NTv2ProjReference,
                         ::testing::Values("BETA2007.gsb", "ntf_r93.gsb", "CHENYX06.gsb",
                                           "nzgd2kgrid0005.gsb"));
} // namespace
