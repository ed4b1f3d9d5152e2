#include "classicgeo/shifts/ShiftGridFiles.h"
#include "classicgeo/files/GeodeticSetupTexts.h"
#include "classicgeo/tests/ShiftCatalogueFixture.h"
#include "core/log/VLog.h"
#include "database/maintenance/DefinitionMaintenance.h"
#include "database/maintenance/ShiftGridFiles.h"
#include "testsupport/LogCapture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
std::string GridText(const CString& text)
{
    return text.GetString();
}

class GridFiles : public Catalogue
{
protected:
    void Model(int code, int epsgMethod, const std::string& file)
    {
        Vek::classicgeo::ShiftModelDescription model;
        model.code = code;
        model.epsgMethodCode = epsgMethod;
        model.dataFileName = file;
        models[code] = model;
    }
};

TEST_F(GridFiles, NamesByMethodAndDefinition)
{
    Model(2001, 9613, "conus");
    Model(2002, 9613, "conus.las");
    Model(2003, 9615, "NTV2_0.GSB");
    Model(2004, 9615, "ntv2_0");
    Model(2005, 1234, "special.grd");
    Model(2006, 9615, "");
    const struct
    {
        int id;
        int count;
        int method;
        const char* file1;
        const char* file2;
    } rows[] = {
        {53, 2, 6, "OSTN02E.BIN", "OSTN02N.BIN"},
        {55, 2, 16, "OSTN15E.BIN", "OSTN15N.BIN"},
        {58, 2, 8, "RDNAPTRANSX2C.grd", "RDNAPTRANSY2C.grd"},
        {157, 2, 15, "BD72LB72E.bin", "BD72LB72N.bin"},
        {0, 0, 0, "", ""},
        {8903, 0, 8900, "", ""},
        {2001, 2, 2, "conus.las", "conus.los"},
        {2002, 2, 2, "conus.las.las", "conus.las.los"},
        {2003, 1, 12, "NTV2_0.GSB", ""},
        {2004, 1, 12, "ntv2_0.gsb", ""},
        {2005, 1, -1, "special.grd", ""},
        {2006, 0, 12, "", ""},
        {9999, -1, -1, "", ""},
    };
    for (const auto& row : rows)
    {
        int method = 77;
        CString file1 = "old", file2 = "old";
        EXPECT_EQ(GetShiftGridFiles(row.id, method, file1, file2), row.count) << row.id;
        EXPECT_EQ(method, row.method) << row.id;
        EXPECT_EQ(GridText(file1), row.file1) << row.id;
        EXPECT_EQ(GridText(file2), row.file2) << row.id;
    }
}

TEST_F(GridFiles, GridPathsStripOrKeepTheExtension)
{
    const std::string las = Put(25, "NadCon", "conus.las");
    const std::string los = Put(25, "NadCon", "conus.los");
    const std::string gsb = Put(23, "Shift", "ntv2_0.gsb");
    const std::string east = Put(22, "Shift", "OSTN15E.BIN");
    EXPECT_EQ(GridText(GetNadConLatitudeFilePath("C:\\grids\\conus.las")), las) << "the grid opens conus.las";
    EXPECT_EQ(GridText(GetNadConLongitudeFilePath("conus.las")), los);
    EXPECT_TRUE(NadConFilesExist("conus"));
    EXPECT_EQ(GridText(GetNTv2FilePath("ntv2_0")), gsb);
    EXPECT_EQ(GridText(GetNTv2FilePath("NTV2_0.GSB")), "NTV2_0.GSB")
        << "names differing in case are other files";
    EXPECT_TRUE(NTv2FileExists("ntv2_0.gsb"));
    EXPECT_FALSE(NTv2FileExists("other"));
    EXPECT_EQ(GridText(GetShiftBinFilePath("OSTN15E.BIN")), east);
    EXPECT_FALSE(EastNorthFilesExist("OSTN15")) << "OSTN15E.bin is not OSTN15E.BIN";
    EXPECT_FALSE(EastNorthFilePairExists("OSTN15E.BIN", "OSTN15N.BIN")) << "the north file is missing";
    Put(23, "Shift", "OSTN15N.BIN");
    EXPECT_TRUE(EastNorthFilePairExists("OSTN15E.BIN", "OSTN15N.BIN"));
    EXPECT_FALSE(EastNorthFilesExist(""));
    EXPECT_FALSE(NadConFilesExist("missing"));
}

TEST_F(GridFiles, VerificationStatusAndMessage)
{
    Put(25, "Shift", "ntv2_0.gsb");
    const std::string a = GetGeodeticSetupText(43000).GetString();
    const struct
    {
        int id;
        int method;
        const char* file1;
        const char* file2;
        int report;
        int status;
        std::string message;
    } rows[] = {
        {12, 12, "ntv2_0.gsb", "", 1, 0, ""},
        {12, 12, "C:\\x\\other.gsb", "", 2, 0x200,
         "Shift file other.gsb was not found in the Valdo search paths.\n\n" + a},
        {12, 12, "other.gsb", "", 0, 0x200, ""},
        {53, 6, "OSTN02E.BIN", "D:\\OSTN02N.BIN", 2, 0x200,
         "OSTN02 Files OSTN02E.BIN and OSTN02N.BIN were not found in the Valdo search paths.\n\n" + a},
        {53, 6, "ntv2_0.gsb", "ntv2_0.gsb", 2, 0, ""},
        {9999, -1, "", "", 2, 0x20, "Invalid shift model defined\n\n" + a},
        {9999, -1, "", "", 0, 0x20, ""},
        {8903, 8900, "", "", 2, 0, ""},
    };
    for (const auto& row : rows)
    {
        CString message = "stale";
        EXPECT_EQ(
            VerifyShiftGridFiles(row.id, row.method, row.file1, row.file2, nullptr, message, row.report),
            row.status)
            << row.id << " " << row.file1;
        EXPECT_EQ(GridText(message), row.message) << row.id << " " << row.file1;
    }
    CString untouched = "kept";
    EXPECT_EQ(VerifyShiftGridFiles(0, -1, "", "", nullptr, untouched, 1), 0);
    EXPECT_EQ(GridText(untouched), "kept") << "a non-positive id looks at nothing";
}

TEST_F(GridFiles, ReportOneLogsTheMessageOnceAsAWarning)
{
    VLog::Configure(2, VLog::OutputSignal, 0, nullptr, false, -1, true, false);
    Vek::TestSupport::LogCapture log;
    CString message;
    EXPECT_EQ(VerifyShiftGridFiles(55, 16, "OSTN15E.BIN", "OSTN15N.BIN", nullptr, message, 1), 0x200);
    CString quiet;
    VerifyShiftGridFiles(55, 16, "OSTN15E.BIN", "OSTN15N.BIN", nullptr, quiet, 2);
    VerifyShiftGridFiles(55, 16, "OSTN15E.BIN", "OSTN15N.BIN", nullptr, quiet, 0);
    log.Stop();
    VLog::Stop();
    const auto lines = log.SeveritiesAndTexts();
    ASSERT_EQ(lines.size(), 1u) << "reports 0 and 2 do not log";
    EXPECT_EQ(lines[0].first, VLog::Warning);
    EXPECT_EQ(lines[0].second, GridText(message));
}

TEST_F(GridFiles, TheDefinitionMaintenanceChecksThroughTheseFunctions)
{
    Vek::classicgeo::InstallShiftGridFiles();
    EXPECT_EQ(CheckDatumShiftFiles(55, nullptr, 0), 0x200);
    EXPECT_EQ(CheckDatumShiftFiles(9999, nullptr, 0), 0x20);
    EXPECT_EQ(CheckDatumShiftFiles(61, nullptr, 0), 0) << "a parametric shift needs no file";
    Put(25, "Shift", "OSTN15E.BIN");
    Put(25, "Shift", "OSTN15N.BIN");
    EXPECT_EQ(CheckDatumShiftFiles(55, nullptr, 0), 0);
    Vek::database::SetShiftGridFiles(nullptr);
}

TEST_F(GridFiles, NamesOfDefinitionsAndMethods)
{
    Model(2001, 9613, "conus");
    EXPECT_EQ(GridText(GetShiftName(53)), "ETRS89 to OSGB36 Grid (OSTN02)");
    EXPECT_EQ(GridText(GetShiftName(9999)), "");
    EXPECT_EQ(GridText(GetShiftFileName(157)), "BD72LB72");
    EXPECT_EQ(GridText(GetShiftFileName(2001)), "conus");
    EXPECT_EQ(GridText(GetShiftOrMeridianName(53, 6, false)), "OSTN02");
    EXPECT_EQ(GridText(GetShiftOrMeridianName(53, 6, true)), "ETRS89 to OSGB36 Grid (OSTN02)");
    EXPECT_EQ(GridText(GetShiftOrMeridianName(8903, 8900, false)), "Paris");
}
} // namespace
