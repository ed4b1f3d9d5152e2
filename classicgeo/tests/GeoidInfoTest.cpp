/*
 * Checks how a geoid model entry gets its values: from the built-in table, from a catalogue
 * description, and from the header of its grid file. Loading by id runs through all of these: the
 * catalogue is asked with an identifier made from the id, the description is translated to the
 * entry's own codes, and the file header then supplies the extent and the node counts. Tests that
 * need a catalogue or data folders use the GeoidCatalogue fixture, whose models, files and project
 * folders they fill before the call under test. The others run without it.
 */
#include "classicgeo/geoid/GeoidInfo.h"
#include "classicgeo/geoid/GeoidModelImport.h"
#include "classicgeo/tests/GeoidCatalogueFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace
{
// Makes a complete little grid: a 40-byte header followed by four zero bytes per node.
// GtxBytes(40, 10, 0.5, 3, 5) gives 40 + 3 * 5 * 4 = 100 bytes. One step serves both directions.
// The cast makes the product a size_t before the multiplication, so it is not computed in int.
std::string GtxBytes(double south, double west, double step, int32_t rows, int32_t columns)
{
    std::string bytes(40, '\0');
    const double doubles[4] = {south, west, step, step};
    std::memcpy(bytes.data(), doubles, sizeof doubles);
    std::memcpy(bytes.data() + 32, &rows, 4);
    std::memcpy(bytes.data() + 36, &columns, 4);
    return bytes + std::string(static_cast<std::size_t>(rows) * columns * 4, '\0');
}

TEST(GeoidInfo, IdsThatNoSourceKnowsGiveTheDefaults)
{
    // The constructor does not keep an id it cannot resolve: the entry becomes id 0, and the
    // counts stay at -999, the mark for a grid size that is not known.
    for (const int id : {-5, 12345, 998})
    {
        const CGeoidInfo info(id);
        EXPECT_EQ(info.id, 0) << id;
        EXPECT_EQ(info.GeoidName, "Datum Ellipsoid");
        EXPECT_EQ(info.LatCount, -999);
        EXPECT_EQ(info.LonCount, -999);
        EXPECT_EQ(info.NodeCount, -999);
    }
}

TEST(GeoidInfo, BuiltInEntriesNeedNoCatalogue)
{
    const CGeoidInfo manual(1);
    EXPECT_EQ(manual.id, 1);
    EXPECT_EQ(manual.DatumName, "Manual Height Offset");
    EXPECT_EQ(manual.ShortName, "Manual Offset");
    EXPECT_DOUBLE_EQ(manual.StDev, 0.1);

    const CGeoidInfo local(900);
    EXPECT_EQ(local.id, 900);
    // 32 and 42 are the codes that the keywords vgfvom and vgf are read as, so entry 900 is set up
    // for a project model although its file name is still empty.
    EXPECT_EQ(local.CalcOption, 32);
    EXPECT_EQ(local.FileOption, 42);
    EXPECT_EQ(local.FileType, 0x8000);
    EXPECT_TRUE(local.GeoidFile.IsEmpty());
    EXPECT_EQ(CGeoidInfo(1900).GeoidName, "Local Height Level Model - VGF Vertical Offset Model");
    EXPECT_EQ(CGeoidInfo(1000).ShortName, "No Level Correction");
    EXPECT_FALSE(CGeoidInfo::IsBuiltInId(2));
    // Asking for an id that is not built in is not an error; it returns the default entry, so
    // callers must check IsBuiltInId or the returned id.
    EXPECT_EQ(CGeoidInfo::GetBuiltIn(2).id, 0);
}

TEST(GeoidInfo, CountsFollowTheExtentAlsoInACopy)
{
    CGeoidInfo info;
    info.DelLat = 0.5;
    info.DelLon = 0.5;
    info.ComputeGridSize();
    // Both edges count as nodes: 180 / 0.5 + 1 = 361 rows and 360 / 0.5 + 1 = 721 columns.
    EXPECT_EQ(info.LatCount, 361);
    EXPECT_EQ(info.LonCount, 721);
    EXPECT_EQ(info.NodeCount, 361 * 721);

    // The extent changes without a call to ComputeGridSize. The copy still has 90 / 0.5 + 1 = 181
    // rows, so copying derives the counts from the extent instead of taking over the old 361.
    info.MaxLat = 0;
    const CGeoidInfo copy(info);
    EXPECT_EQ(copy.LatCount, 181);
    CGeoidInfo assigned;
    assigned = copy;
    EXPECT_EQ(assigned.NodeCount, 181 * 721);

    // A zero step gives no grid, and the node count returns to -999 instead of dividing by zero.
    info.DelLon = 0;
    info.ComputeGridSize();
    EXPECT_EQ(info.NodeCount, -999);
}

TEST_F(GeoidCatalogue, UsableOnlyForModelIdsWithTheirFile)
{
    CGeoidInfo info;
    // Id 999 is refused even with the enabled status 1, while id 5 passes with the same status and
    // no file name.
    info.id = 999;
    info.status = 1;
    EXPECT_FALSE(info.IsUsable());
    info.id = 5;
    EXPECT_TRUE(info.IsUsable());
    info.status = 2;
    EXPECT_FALSE(info.IsUsable());

    info.status = 1;
    info.GeoidFile = Put(25, "Geoid", "present.gtx").c_str();
    EXPECT_TRUE(info.IsUsable());
    // The query is not read-only: when the named file cannot be found it changes the status from 1
    // to 3, so a later call meets a different entry.
    info.GeoidFile = "missing.gtx";
    EXPECT_FALSE(info.IsUsable());
    EXPECT_EQ(info.status, 3);
}

TEST_F(GeoidCatalogue, ResolvesTheModelFileForGridsAndTheGivenNameForTins)
{
    const std::string grid = Put(23, "Geoid", "grid.gtx");
    const std::string tin = Put(22, "Geoid", "local.vgfvom");
    CGeoidInfo info;
    info.GeoidFile = "grid.gtx";
    info.CalcOption = 10;

    // For a grid the path passed in only has to be non-empty. Its text is replaced by the resolved
    // file of the model, but an empty path is refused although grid.gtx could be found.
    CString path = "ignored.bin";
    EXPECT_TRUE(info.ResolveFilePath(path, nullptr));
    EXPECT_EQ(path, grid.c_str());

    path = "";
    EXPECT_FALSE(info.ResolveFilePath(path, nullptr));
    EXPECT_TRUE(path.IsEmpty());

    // A file that no data folder holds is not found, though the path holds its name.
    info.GeoidFile = "elsewhere.gtx";
    path = "x";
    EXPECT_FALSE(info.ResolveFilePath(path, nullptr));
    EXPECT_EQ(path, "elsewhere.gtx");

    // With kind 32 the given path is the name that is searched, and GeoidFile, still
    // elsewhere.gtx, plays no part. A name that is not found stays as it was.
    info.CalcOption = 32;
    path = "local.vgfvom";
    EXPECT_TRUE(info.ResolveFilePath(path, nullptr));
    EXPECT_EQ(path, tin.c_str());
    path = "absent.vgfvom";
    EXPECT_FALSE(info.ResolveFilePath(path, nullptr));
    EXPECT_EQ(path, "absent.vgfvom");

    // Without settings the current project's folders are searched after the data folders.
    const std::string project = Put(22, "Project/Geoid", "harbour.vgfvom");
    currentProjectFolders = {std::filesystem::path(project).parent_path().string()};
    path = "harbour.vgfvom";
    EXPECT_TRUE(info.ResolveFilePath(path, nullptr));
    EXPECT_EQ(path, project.c_str());
}

TEST_F(GeoidCatalogue, ImportsADescriptionOfTheCatalogue)
{
    const std::string file = Put(25, "Geoid", "egm08_25.gtx");
    // The reference leads to the model held by the catalogue fixture. The third argument is the
    // file format: 9 becomes file option 28 below.
    auto& model = AddGrid(42, "egm08_25.gtx", 9);
    model.name = "EGM2008 height";
    model.areaOfUseName = "World";
    model.sourceEllipsoid =
        Vek::classicgeo::ShiftModelEllipsoid{"WGS 84", 6378137.0, 1 / 298.257223563, 7030};
    model.defaultAccuracy = 0.05;

    CGeoidInfo info;
    info.SetFromGridModel(model);
    EXPECT_EQ(info.status, 1);
    EXPECT_EQ(info.id, 42);
    // The short name is the file name without its extension, followed by the area of use in
    // brackets. GeoidName and DatumName both take the model name.
    EXPECT_EQ(info.ShortName, "egm08_25 (World)");
    EXPECT_EQ(info.GeoidName, "EGM2008 height");
    EXPECT_EQ(info.DatumName, "EGM2008 height");
    EXPECT_EQ(info.GeoidFile, file.c_str());
    EXPECT_EQ(info.CalcOption, 10);
    EXPECT_EQ(info.FileOption, 28);
    EXPECT_EQ(info.FileUnit, 0);
    EXPECT_EQ(info.FileType, 0x8000);
    EXPECT_EQ(info.FileDatum, -2);
    EXPECT_DOUBLE_EQ(info.Mask, -999.0);
    EXPECT_DOUBLE_EQ(info.StDev, 0.05);
}

TEST(GeoidModelImport, MapsTheGridModelCodes)
{
    Vek::classicgeo::GeoidModelDescription model;
    // Several formats share one option: 6, 8 and 15 give 10 just as format 0 does. A format
    // therefore cannot be recovered from its option.
    const std::pair<int, int> formats[] = {{0, 10}, {1, 11}, {2, 12}, {3, 13},  {4, 16},  {5, 17},  {6, 10},
                                           {7, 19}, {8, 10}, {9, 28}, {10, 20}, {11, 21}, {15, 10}, {20, 42}};
    for (const auto& [format, option] : formats)
    {
        model.fileFormat = format;
        EXPECT_EQ(FileOptionFromGridModel(model), option) << format;
    }
    // Interpolation 7 gets the same kind as 0, and unit 9 below the same code as unit 1. The units
    // 1 to 4 are otherwise shifted down by one.
    const std::pair<int, int> interpolations[] = {{0, 10}, {1, 11}, {2, 32}, {7, 10}};
    for (const auto& [interpolation, kind] : interpolations)
    {
        model.interpolation = interpolation;
        EXPECT_EQ(CalcOptionFromGridModel(model), kind) << interpolation;
    }
    const std::pair<int, int> units[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {9, 0}};
    for (const auto& [unit, code] : units)
    {
        model.fileUnit = unit;
        EXPECT_EQ(FileUnitFromGridModel(model), code) << unit;
    }
    EXPECT_EQ(FileDatumFromGridModel(model), 0);
    model.sourceEllipsoid =
        Vek::classicgeo::ShiftModelEllipsoid{"GRS 1980", 6378137.0, 1 / 298.257222101, 7019};
    EXPECT_EQ(FileDatumFromGridModel(model), -3);
    // Only the name changes here, while the axis, flattening and code stay. The result drops from
    // -3 to 0, so the ellipsoid is recognised by its name.
    model.sourceEllipsoid->name = "Other";
    EXPECT_EQ(FileDatumFromGridModel(model), 0);
}

TEST(GeoidModelImport, NamesWithoutFileAndBuiltInCodes)
{
    Vek::classicgeo::GeoidModelDescription model;
    model.code = 7;
    model.name = "Named only";
    CGeoidInfo named;
    named.SetFromGridModel(model);
    // Without a data file the short name falls back to the model name, and without that to a fixed
    // text.
    EXPECT_EQ(named.ShortName, "Named only");

    model.name.clear();
    CGeoidInfo bare;
    bare.SetFromGridModel(model);
    EXPECT_EQ(bare.ShortName, "Horizontal Datum");
    EXPECT_DOUBLE_EQ(bare.StDev, 0.0);

    // For a built-in id the table wins over the description: the name of the file and the no-data
    // value 5 set here must not reach the entry.
    model.code = 900;
    model.dataFileName = "ignored.gtx";
    model.noDataValue = 5.0;
    const CGeoidInfo local(model);
    EXPECT_EQ(local.ShortName, "VGF Vertical Offset Model");
    EXPECT_EQ(local.CalcOption, 32);
    EXPECT_DOUBLE_EQ(local.Mask, -999.0);
}

TEST(GeoidModelImport, IdentifiersHoldTheSignExtendedId)
{
    // The braces clear the whole identifier, then the first eight bytes are set. The id is widened
    // to 64 bits with its sign and stored low byte first: -1 fills all eight bytes, and 258 = 1 *
    // 256 + 2 gives 2, 1.
    Vek::classicgeo::GeoidModelIdentifier minusOne{};
    std::fill_n(minusOne.begin(), 8, 0xFF);
    EXPECT_EQ(Vek::classicgeo::MakeGeoidModelIdentifier(-1), minusOne);
    const Vek::classicgeo::GeoidModelIdentifier id258{2, 1};
    EXPECT_EQ(Vek::classicgeo::MakeGeoidModelIdentifier(258), id258);
}

TEST_F(GeoidCatalogue, LoadsByIdWithTheExtentOfTheModelFile)
{
    // This file needs real content because its header is probed. The far edges follow from the
    // counts: 40 + 2 * 0.5 = 41 and 10 + 4 * 0.5 = 12, with 3 * 5 = 15 nodes.
    Put(25, "Geoid", "small.gtx", GtxBytes(40, 10, 0.5, 3, 5));
    AddGrid(12, "small.gtx", 9).noDataValue = -50.0;
    const CGeoidInfo info(12);
    ASSERT_EQ(info.id, 12);
    // The fixture records the identifiers it is asked for; the last one must be that of id 12.
    EXPECT_EQ(identifiers.back(), Vek::classicgeo::MakeGeoidModelIdentifier(12));
    EXPECT_DOUBLE_EQ(info.MinLat, 40);
    EXPECT_DOUBLE_EQ(info.MaxLat, 41);
    EXPECT_DOUBLE_EQ(info.MaxLon, 12);
    EXPECT_EQ(info.NodeCount, 15);
    EXPECT_DOUBLE_EQ(info.Mask, -88.8888) << "the probe sets the no-value of the layout";

    CGeoidInfo entry;
    entry.id = 13;
    // A failed load leaves the id of an existing entry alone, unlike the constructor, which falls
    // back to id 0.
    EXPECT_FALSE(entry.LoadFromGeo2Catalogue());
    EXPECT_EQ(entry.id, 13);
    EXPECT_EQ(CGeoidInfo(13).id, 0);
}
} // namespace
