// Fuzz target of the east/north binary shift grid: the input is written once, opened as both the east and
// the north file from a temporary data folder, in the column order (method 13) or the row order (method 15)
// by its length, and shifted at positions across and beyond its extent.
#include "classicgeo/files/GeodeticEnvironment.h"
#include "classicgeo/grids/EastNorthGrid.h"
#include "fuzz/FuzzEntry.h"
#include "fuzz/FuzzScratch.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace
{
class FuzzFolders : public Vek::classicgeo::GeodeticEnvironment
{
public:
    FuzzFolders()
    {
        m_root = Vek::fuzz::ScratchPath("vek_fuzz_eastnorth");
        std::filesystem::create_directories(m_root / "Shift");
        Vek::classicgeo::SetGeodeticEnvironment(this);
    }
    ~FuzzFolders() override
    {
        Vek::classicgeo::SetGeodeticEnvironment(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    std::string DataFolder(int kind) const override { return kind == 25 ? m_root.string() : ""; }
    std::optional<std::string> ReadUserSetting(const char*) const override { return std::nullopt; }
    std::vector<std::string> ProjectGeoidFolders(const Vek::project::ProjectFolders&) const override
    {
        return {};
    }

    void Write(const uint8_t* data, size_t size) const
    {
        Vek::fuzz::WriteScratchFile(m_root / "Shift" / "grid.bin", data, size);
    }

private:
    std::filesystem::path m_root;
};
} // namespace

VEK_FUZZ_ENTRY(eastnorth)(const uint8_t* data, size_t size)
{
    static const FuzzFolders folders;
    folders.Write(data, size);
    CEastNorthGrid grid;
    grid.Open("grid", "grid", -999, size % 2 == 0 ? 13 : 15);
    for (double f : {-0.1, 0.0, 0.37, 0.5, 1.0})
    {
        double e = grid.xmin + (grid.xmax - grid.xmin) * f;
        double n = grid.ymin + (grid.ymax - grid.ymin) * f;
        grid.Shift(e, n);
        grid.InverseShift(e, n);
    }
    return 0;
}
