// The EPSG dataset's catalogue export read back as the catalogue's system file: every exported system is
// found by its code under its kind and region, with the name the export gave it.
#include "geo2/wkt/wkt_object.h"
#include "transform/tests/CatalogueFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <vector>

namespace
{
using catalogue_fixtures::DatasetCatalogueTest;
using Vek::geo2::wkt::wkt_object;

struct ExportedSystem
{
    std::string kind;
    std::string region;
    std::string name;
    int32_t code = 0;
};

std::string DirectoryName(const std::string& line)
{
    const size_t first = line.find('"');
    return line.substr(first + 1, line.rfind('"') - first - 1);
}

// The systems of an exported file, read line by line as the format lays them out: kinds at the left
// margin, regions one tab in, entries two tabs in.
std::vector<ExportedSystem> ReadExport(const std::string& path)
{
    std::vector<ExportedSystem> systems;
    std::ifstream in(path);
    std::string kind;
    std::string region;
    for (std::string line; std::getline(in, line);)
    {
        if (line.starts_with("<dir="))
            kind = DirectoryName(line);
        else if (line.starts_with("\t<dir="))
            region = DirectoryName(line);
        else if (line.starts_with("\t\t"))
        {
            const wkt_object tree(line.substr(2));
            const wkt_object* system = tree.first_child();
            const wkt_object* authority = system == nullptr ? nullptr : system->child("AUTHORITY");
            systems.push_back({kind, region, system == nullptr ? "" : system->name(),
                               authority == nullptr ? 0 : authority->int_value(1)});
        }
    }
    return systems;
}

class EpsgCatalogueReadBack : public DatasetCatalogueTest
{
};

TEST_F(EpsgCatalogueReadBack, EveryExportedSystemIsFiledUnderItsKindAndRegion)
{
    ASSERT_TRUE(db->ExportCoordinateSystemCatalogue(folder / "wm_coords.wkt")) << db->LastError();
    const std::vector<ExportedSystem> exported = ReadExport(folder / "wm_coords.wkt");
    ASSERT_GT(exported.size(), 5000u);

    const auto catalogue = Catalogue();
    ASSERT_TRUE(catalogue->SystemFileRead()) << catalogue->LastError();
    std::set<std::string> kinds;
    for (const CatalogueSection* section : catalogue->RootSection()->subsections)
        kinds.insert(section->name);
    for (const char* kind :
         {"Geographic Coordinate Systems", "Projected Coordinate Systems", "Compound Coordinate Systems",
          "Vertical Coordinate Systems", "Geographic 3D Coordinate Systems"})
        EXPECT_TRUE(kinds.contains(kind)) << kind;

    std::set<int32_t> codes;
    size_t misfiled = 0;
    for (const ExportedSystem& system : exported)
    {
        ASSERT_NE(system.code, 0) << system.name;
        const auto filed = catalogue->IdMap().find(system.code);
        ASSERT_NE(filed, catalogue->IdMap().end()) << system.name << " " << system.code;
        const CatalogueEntry& entry = *filed->second;
        // A geographic 3D system carries the code of its 2D base, so both share one entry and its name.
        if (codes.insert(system.code).second)
        {
            EXPECT_EQ(entry.name, system.name) << system.code;
        }
        const bool listed = std::any_of(entry.sections.begin(), entry.sections.end(),
                                        [&](const CatalogueSection* section)
                                        {
                                            return section->name == system.region &&
                                                   section->parent != nullptr &&
                                                   section->parent->name == system.kind;
                                        });
        misfiled += listed ? 0 : 1;
        EXPECT_TRUE(listed) << system.name << " not under " << system.kind << " / " << system.region;
        if (misfiled > 10)
            break;
    }
}
} // namespace
