// Fuzz target of the geoid grid files: the input is probed as the header of a layout the catalogue reads,
// loaded as that layout when it is read directly or as a working grid file and interpolated across and
// beyond its extent, and imported as that layout when it is a binary one.
#include "FuzzWays.h"
#include "classicgeo/geoid/GeoidGrid.h"
#include "classicgeo/geoid/GeoidInfo.h"
#include "classicgeo/geoid/GeoidModel.h"
#include "fuzz/FuzzEntry.h"
#include "fuzz/FuzzScratch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <iterator>

namespace
{
class FuzzFile
{
public:
    FuzzFile() : m_path(Vek::fuzz::ScratchPath("vek_fuzz_geoidgrid")) {}
    ~FuzzFile()
    {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    void Write(const uint8_t* data, size_t size) const { Vek::fuzz::WriteScratchFile(m_path, data, size); }
    std::string Path() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};
} // namespace

VEK_FUZZ_ENTRY(geoidgrid)(const uint8_t* data, size_t size)
{
    static const FuzzFile file;
    file.Write(data, size);
    // One layout per input (every layout in the seed replay): a header probe, a load and an import each
    // read the whole file again.
    constexpr int kLayouts[] = {10, 11, 12, 13, 16, 17, 19, 20, 21, 25, 26, 28};
    constexpr size_t kWays = std::size(kLayouts);
    const auto among = [](int option, std::initializer_list<int> options)
    { return std::find(options.begin(), options.end(), option) != options.end(); };
    for (size_t way = 0; way < kWays; ++way)
    {
        if (!Vek::fuzz::RunsWay(size, way, kWays))
            continue;
        const int option = kLayouts[way];
        CGeoidInfo info;
        info.FileOption = option;
        info.GeoidFile = file.Path().c_str();
        info.ReadGridHeader();
        info.ComputeGridSize();
        if (among(option, {10, 13, 17, 19, 20, 28}))
            for (const int kind : {10, 11})
            {
                if (!Vek::fuzz::RunsWay(size / kWays, static_cast<size_t>(kind - 10), 2))
                    continue;
                CGeoidModel model;
                model.ModelId = 2;
                model.CalcKind = kind;
                model.ModelPath = file.Path().c_str();
                if (!model.LoadGridData(option))
                    continue;
                const CGeoidGrid& grid = *model.GridData;
                for (const double f : {-0.1, 0.0, 0.37, 0.5, 0.999, 1.0})
                    model.GetGeoidHeight(grid.Min1 + (grid.Max1 - grid.Min1) * f,
                                         grid.Min2 + (grid.Max2 - grid.Min2) * f, 0);
            }
        // Imported as each binary layout: the header never takes more memory than the file's nodes need.
        if (among(option, {12, 13, 16, 17, 19, 28}))
        {
            CGeoidModel model;
            model.ModelId = 2;
            model.CalcKind = 10;
            model.ModelPath = file.Path().c_str();
            model.Info.DataOption = option;
            model.Info.DataType = 32768;
            if (model.ImportGridFile(nullptr))
                model.GetGeoidHeight(model.GridData->Min1, model.GridData->Min2, 0);
        }
    }
    return 0;
}
