#include "classicgeo/geoid/ModelLibrary.h"
#include "classicgeo/geoid/GeoidData.h"
#include "classicgeo/geoid/GeoidModel.h"
#include "core/system/SystemInformation.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
constexpr const char* kLibrary = "TestGeoidModel.so";

class ModelLibraries : public ::testing::Test
{
protected:
    ModelLibraries() { Vek::classicgeo::EnableModelLibraries(true); }
    ~ModelLibraries() override { Vek::classicgeo::EnableModelLibraries(false); }
};

TEST(ModelLibrary, NothingIsLoadedUnlessSwitchedOn)
{
    Vek::classicgeo::ModelLibrary library;
    EXPECT_FALSE(Vek::classicgeo::ModelLibrariesEnabled());
    EXPECT_FALSE(library.Open(kLibrary));
    EXPECT_TRUE(Vek::classicgeo::ModelLibraryPath(kLibrary).IsEmpty());
}

TEST_F(ModelLibraries, LoadsOnlyPlainNamesFromTheProgramsLibraryFolder)
{
    Vek::classicgeo::ModelLibrary library;
    ASSERT_TRUE(library.Open(kLibrary));
    const auto height = library.FindHeightFunction("TestGeoidHeight");
    ASSERT_NE(height, nullptr);
    EXPECT_DOUBLE_EQ(height(52, 6, 0.5), 10 + 2 + 2 - 0.5);
    EXPECT_EQ(library.FindHeightFunction("Missing"), nullptr);
    library.Close();
    EXPECT_EQ(library.FindHeightFunction("TestGeoidHeight"), nullptr);

    Vek::TestSupport::TempFolder elsewhere;
    const std::string copy = elsewhere.Path(kLibrary);
    std::filesystem::copy_file((GetProgramPath(true) + "geoid-libraries/" + kLibrary).GetString(), copy);
    for (const std::string& name : {copy, std::string("../classicgeo/geoid-libraries/") + kLibrary,
                                    std::string("geoid-libraries\\") + kLibrary, std::string("."),
                                    std::string(".."), std::string(), std::string("Absent.so")})
        EXPECT_FALSE(library.Open(name.c_str())) << name;
}

TEST_F(ModelLibraries, TheProbeReadsTheExtentFunction)
{
    CGeoidInfo info;
    info.FileOption = 1;
    info.GeoidFile = kLibrary;
    EXPECT_FALSE(info.ReadGridHeader()) << "no extent function named";
    info.MinMaxFunction = "Absent";
    EXPECT_TRUE(info.ReadGridHeader());
    EXPECT_DOUBLE_EQ(info.MaxLat, 90);
    info.MinMaxFunction = "TestGeoidExtent";
    EXPECT_TRUE(info.ReadGridHeader());
    EXPECT_DOUBLE_EQ(info.MinLat, 50);
    EXPECT_DOUBLE_EQ(info.MaxLon, 10);
    EXPECT_DOUBLE_EQ(info.DelLon, 0.5);
    info.GeoidFile = "/tmp/TestGeoidModel.so";
    EXPECT_FALSE(info.ReadGridHeader());
}

TEST_F(ModelLibraries, AModelAnswersTheLibrarysHeights)
{
    CGeoidModel model;
    model.ModelId = 5;
    model.CalcKind = 1;
    model.ModelPath = kLibrary;
    model.Factor = 2;
    model.Offset = 1;
    model.Info.CalcFunction = "TestGeoidHeight";
    model.Info.MinMaxFunction = "TestGeoidExtent";
    model.Info.FileOption = 1;
    model.Info.GeoidFile = kLibrary;
    model.Info.ReadGridHeader();
    ASSERT_TRUE(model.ImportDll(nullptr));
    ASSERT_TRUE(model.IsReady());
    EXPECT_EQ(model.DllData->Rows, 9);
    EXPECT_EQ(model.DllData->Columns, 11);

    EXPECT_DOUBLE_EQ(model.GetGeoidHeight(52, 6, 0.5), 1 + 2 * (10 + 2 + 2) - 0.5);
    EXPECT_DOUBLE_EQ(model.GetGeoidHeight(50.5, 6, 0), -999) << "the library's no-value";
    EXPECT_DOUBLE_EQ(model.GetGeoidHeight(54.004, 6, 0), 1 + 2 * (10 + 4 + 2));
    EXPECT_DOUBLE_EQ(model.GetGeoidHeight(54.01, 6, 0), -999);
    EXPECT_DOUBLE_EQ(model.GetGeoidHeight(52, 4.99, 0), -999);

    model.Info.MinMaxFunction.Empty();
    EXPECT_FALSE(model.ImportDll(nullptr));
    model.CloseModel(0);
    EXPECT_DOUBLE_EQ(model.GetGeoidHeight(52, 6, 0), -999);
}

TEST_F(ModelLibraries, AModelLibraryNeedsItsHeightFunction)
{
    CGeoidDLL dll(kLibrary, "Missing");
    EXPECT_FALSE(dll.Open(nullptr, 0));
    EXPECT_FALSE(dll.IsOpen());
    EXPECT_DOUBLE_EQ(dll.GetValue(52, 6, 0), -999);
    CGeoidDLL unnamed(kLibrary, "");
    EXPECT_FALSE(unnamed.Open(nullptr, 0));
}
} // namespace
