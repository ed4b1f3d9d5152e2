// Geoid model selections: packed ids, datums completed from the catalogue, the checks of the selected
// models and their files with the report text, and the standard deviation of a pair.
#include "classicgeo/geoid/GeoidModelSelectionChecks.h"
#include "classicgeo/files/GeodeticSetupTexts.h"
#include "classicgeo/tests/GeoidCatalogueFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace
{
std::string Text(int id)
{
    return GetGeodeticSetupText(id).GetString();
}

// The size test must come first: with a shorter text the unsigned subtraction would wrap around,
// and compare would throw for a position past the end.
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The ids cover three situations: 105 and 1105 have their files, 106 and 1106 are catalogued but
// their files are absent, and ids such as 555 and 1555 are not catalogued at all. The accuracies
// 0.3 and 0.4 combine to a round 0.5.
class GeoidModelSelectionChecks : public GeoidCatalogue
{
protected:
    GeoidModelSelectionChecks()
    {
        Put(25, "Geoid", "geoid.gtx");
        Put(25, "Geoid", "level.gtx");
        auto& geoid = AddGrid(105, "geoid.gtx", 9);
        geoid.sourceEllipsoid =
            Vek::classicgeo::ShiftModelEllipsoid{"WGS 84", 6378137.0, 1 / 298.257223563, 4326};
        geoid.defaultAccuracy = 0.3;
        AddGrid(1105, "level.gtx", 9).defaultAccuracy = 0.4;
        AddGrid(106, "absent.gtx", 9);
        AddGrid(1106, "absent-level.gtx", 9);
    }
};

TEST_F(GeoidModelSelectionChecks, PackedIdsAndNormalisation)
{
    // The level id sits above the low 16 bits and the geoid id within them: 1105 * 65536 + 105 =
    // 72417385.
    EXPECT_EQ(MakePackedId(105, 1105), 1105 * 65536 + 105);
    int geoid = 0, level = 1105;
    double offset = 2.5;
    // Without a geoid model the rest is meaningless, so the level becomes 1000, the offset 0 and
    // the packed id 0. With a geoid model, only the missing level id is replaced by 1000 and the
    // offset stays.
    EXPECT_EQ(NormalizeModelIds(geoid, level, offset), 0);
    EXPECT_EQ(level, 1000);
    EXPECT_EQ(offset, 0.0);
    geoid = 105, level = 0, offset = 2.5;
    EXPECT_EQ(NormalizeModelIds(geoid, level, offset), 1000 * 65536 + 105);
    EXPECT_EQ(offset, 2.5);
}

TEST_F(GeoidModelSelectionChecks, CompleteModelDatums)
{
    struct Case
    {
        const char* label;
        int geoidId, levelId, chartDatum;
        int expectedGeoidDatum, expectedLevelDatum, expectedLevelId, expectedResult;
        double expectedOffset;
    };
    // Model 105 gets -2 from its WGS 84 ellipsoid, and 1105, which has no ellipsoid, gets 0. Geoid
    // ids 0 and 1 and level 1000 take the chart datum instead.
    const Case cases[] = {
        {"catalogue datums", 105, 1105, 3, -2, 0, 1105, 1105 * 65536 + 105, 1.5},
        {"manual offset takes the chart datum", 1, 1000, 3, 3, 3, 1000, 1000 * 65536 + 1, 1.5},
        {"manual offset with a level model", 1, 1105, 3, 3, 0, 1105, 1105 * 65536 + 1, 1.5},
        {"no geoid model drops the level model", 0, 1105, 3, 3, 3, 1000, 0, 0.0},
    };
    for (const Case& c : cases)
    {
        // Both datums start at 7, a value that no case expects, so one that was left unset shows
        // up.
        int geoid = c.geoidId, level = c.levelId, geoidDatum = 7, levelDatum = 7;
        double offset = 1.5;
        EXPECT_EQ(CompleteModelDatums(geoid, geoidDatum, level, levelDatum, offset, c.chartDatum),
                  c.expectedResult)
            << c.label;
        EXPECT_EQ(geoidDatum, c.expectedGeoidDatum) << c.label;
        EXPECT_EQ(levelDatum, c.expectedLevelDatum) << c.label;
        EXPECT_EQ(level, c.expectedLevelId) << c.label;
        EXPECT_EQ(offset, c.expectedOffset) << c.label;
    }
}

TEST_F(GeoidModelSelectionChecks, MakeSelectionFromTheCatalogue)
{
    sGeoidModelSelection selection;
    MakeGeoidModelSelection(&selection, 3, 105, 1105, 0.75, 0.0);
    EXPECT_EQ(selection.code, 3);
    EXPECT_EQ(selection.geoidSourceKind, -2);
    EXPECT_STREQ(selection.geoidFileName, GetCatalogueModelFile(105).GetString());
    EXPECT_EQ(std::filesystem::path(selection.levelFileName).filename(), "level.gtx");
    EXPECT_EQ(selection.value1, 0.75);
    EXPECT_NEAR(selection.value2, 0.5, 1e-12) << "sqrt(0.3^2 + 0.4^2) without a given deviation";

    CString geoidName = "mine.gtx", levelName;
    // This overload takes file names. A name that is given wins over the catalogue, and a
    // deviation other than zero is stored as it is instead of being computed from the models.
    MakeGeoidModelSelection(&selection, 3, 105, geoidName, 1105, levelName, 0.0, 0.2);
    EXPECT_STREQ(selection.geoidFileName, "mine.gtx");
    EXPECT_EQ(levelName, GetCatalogueModelFile(1105))
        << "an empty name takes the catalogue's, also for the caller";
    EXPECT_EQ(selection.value2, 0.2);

    sGeoidModelSelection copy{};
    // The three flags choose the parts to copy or compare. Only the first part was copied, so
    // comparing the second one, alone or with the others, must fail against the cleared target.
    EXPECT_TRUE(CopyGeoidModelSelectionParts(&selection, &copy, true, false, false));
    EXPECT_TRUE(CompareGeoidModelSelectionParts(&selection, &copy, true, false, false));
    EXPECT_FALSE(CompareGeoidModelSelectionParts(&selection, &copy, false, true, false));
    EXPECT_FALSE(CompareGeoidModelSelectionParts(&selection, &copy, true, true, true));
    EXPECT_FALSE(CopyGeoidModelSelectionParts(nullptr, &copy, true, true, true));
}

TEST_F(GeoidModelSelectionChecks, StoredNamesAreCut)
{
    char field[kModelFileNameSize];
    const std::string longName(300, 'n');
    // Cutting a long name still counts as success; false means that an empty name was stored. The
    // field keeps 260 characters plus the terminator.
    EXPECT_TRUE(StoreModelFileName(field, longName.c_str()));
    EXPECT_EQ(std::string(field), longName.substr(0, 260));
    EXPECT_FALSE(StoreModelFileName(field, ""));
    EXPECT_STREQ(field, "");
    EXPECT_FALSE(ModelFileNamesEqual("Model.gtx", "model.gtx"));
}

TEST_F(GeoidModelSelectionChecks, CheckModelIds)
{
    CString geoidPath, levelPath;
    // The result is a set of bits that add up: 0x400 and 0x800 for a missing geoid or level file,
    // 0x40 and 0x80 for an id that is not catalogued. Bit 4 accompanies geoid models 105 and 106
    // here even when their files are found, so a result other than zero does not by itself mean
    // failure. CheckGeoidModel reports without that bit.
    EXPECT_EQ(CheckModelIds(1, 1000, geoidPath, levelPath, nullptr, 1), 0u);
    EXPECT_EQ(CheckModelIds(105, 1000, geoidPath, levelPath, nullptr, 0), 4u);
    EXPECT_EQ(CheckModelIds(105, 1105, geoidPath, levelPath, nullptr, 1), 4u);
    EXPECT_EQ(CheckModelIds(106, 1105, geoidPath, levelPath, nullptr, 1), 4u | 0x400u);
    EXPECT_EQ(CheckPackedModelIds(MakePackedId(105, 1106), nullptr, 1), 4u | 0x800u);
    CString path;
    EXPECT_EQ(CheckGeoidModel(105, path, nullptr, 0), 0u);
    EXPECT_EQ(CheckGeoidModel(555, path, nullptr, 0), 0x40u);
    EXPECT_EQ(CheckGeoidModel(106, path, nullptr, 0), 0x400u);
}

TEST_F(GeoidModelSelectionChecks, CheckTextSaysWhatIsUsedInstead)
{
    struct Case
    {
        const char* label;
        int geoidId, levelId;
        uint32_t status;
        int fallbackText; // 0: no message
    };
    const Case cases[] = {
        {"geoid file missing", 106, 1105, 0x400, 43008},
        {"level file missing", 105, 1106, 0x800, 43009},
        {"both fine", 105, 1105, 0, 0},
        {"geoid not catalogued", 555, 1000, 0x40, 0},
        {"level not catalogued", 105, 1555, 0x80, 0},
    };
    for (const Case& c : cases)
    {
        CString geoidPath, levelPath, message;
        // For the same pairs this variant returns the status without bit 4, so 105 with 1105 gives
        // 0. Ids that are not catalogued set their bit but produce no message.
        EXPECT_EQ(CheckModelIdsWithText(c.geoidId, c.levelId, geoidPath, levelPath, nullptr, message, 2),
                  c.status)
            << c.label;
        if (!c.fallbackText)
        {
            EXPECT_TRUE(message.IsEmpty()) << c.label << ": " << message.GetString();
            continue;
        }
        const std::string text = message.GetString();
        EXPECT_EQ(text.rfind("Geoid file ", 0), 0u) << c.label << ": " << text;
        // The text ends with the sentence on the replacement, a blank line and a common closing
        // text. Only the start and the end are compared, as the middle depends on the file.
        EXPECT_TRUE(EndsWith(text, Text(c.fallbackText) + "\n\n" + Text(43001))) << c.label << ": " << text;
        // The message still holds the text of the call before, so the check below also shows that
        // a call without a report empties it.
        EXPECT_EQ(CheckModelIdsWithText(c.geoidId, c.levelId, geoidPath, levelPath, nullptr, message, 0),
                  c.status);
        EXPECT_TRUE(message.IsEmpty()) << c.label << ": no text without a report";
    }
}

TEST_F(GeoidModelSelectionChecks, ProjectFilesAreLookedUpAsWorkingFiles)
{
    // While no project extension is set, .pro is exchanged for .vgfvom before the search, and the
    // path keeps the new name even when the file is not found. With the setting pro the name is
    // searched as given, so the existing working file no longer matches.
    CString path = "model.pro";
    EXPECT_EQ(ResolveGeoidFilePath(0, path, nullptr, 0), 0x400u);
    EXPECT_EQ(path, "model.vgfvom");
    const std::string working = Put(25, "Geoid", "model.vgfvom");
    path = "model.pro";
    EXPECT_EQ(ResolveGeoidFilePath(0, path, nullptr, 0), 0u);
    EXPECT_EQ(path, working.c_str());
    settings["ProjectGeoidFileExt"] = "pro";
    path = "model.pro";
    EXPECT_EQ(ResolveGeoidFilePath(0, path, nullptr, 0), 0x400u);
    EXPECT_EQ(path, "model.pro");
    path.Empty();
    // An empty path is not an error: there is no file to look for, and the result is 0 rather than
    // 0x400.
    EXPECT_EQ(ResolveGeoidFilePath(0, path, nullptr, 0), 0u);

    CString geoidPath, levelPath;
    // With both names empty the result is 1. Once names are given, each file is looked up, and
    // only the absent level file sets its bit.
    EXPECT_EQ(ResolveModelFilePaths(105, 1105, geoidPath, levelPath, nullptr, 0), 1u);
    geoidPath = "geoid.gtx";
    levelPath = "absent-level.gtx";
    EXPECT_EQ(ResolveModelFilePaths(105, 1105, geoidPath, levelPath, nullptr, 0), 0x800u);
}

TEST_F(GeoidModelSelectionChecks, PackedIdsWithChecks)
{
    int out = -1;
    EXPECT_TRUE(MakeCheckedPackedModelId(out, 105, 1105, 1));
    EXPECT_EQ(out, MakePackedId(105, 1105));
    // A missing level file costs only the level part, which falls back to 1000. A missing geoid
    // file clears the whole packed id, as a level model is not kept without a geoid model.
    EXPECT_FALSE(MakeCheckedPackedModelId(out, 105, 1106, 1));
    EXPECT_EQ(out, MakePackedId(105, 1000)) << "the geoid part stays";
    EXPECT_FALSE(MakeCheckedPackedModelId(out, 106, 1105, 1));
    EXPECT_EQ(out, 0);
    int item = 0, group = 0;
    // Splitting fills both parts even when the check fails; the return value alone tells the
    // outcome. With 0 as the last argument the files are not checked, and the same id succeeds.
    EXPECT_FALSE(SplitPackedModelId(MakePackedId(106, 1105), item, group, 1));
    EXPECT_EQ(item, 106);
    EXPECT_EQ(group, 1105);
    EXPECT_TRUE(SplitPackedModelId(MakePackedId(106, 1105), item, group, 0));
    int packed = MakePackedId(106, 1105);
    // Each setter replaces one half and leaves the other: 106 becomes 105 while level 1105 stays.
    EXPECT_TRUE(SetPackedItemId(packed, 105, 1));
    EXPECT_EQ(packed, MakePackedId(105, 1105));
    EXPECT_FALSE(SetPackedGroupId(packed, 1106, 1));
    EXPECT_TRUE(SetPackedGroupId(packed, 1106, 0));
    EXPECT_EQ(packed, MakePackedId(105, 1106));
}

TEST_F(GeoidModelSelectionChecks, StandardDeviationOfAPair)
{
    // The deviations of the two models combine as the root of the sum of squares: sqrt(0.09 +
    // 0.16) = 0.5.
    EXPECT_NEAR(GetGeoidLevelStdDev(105, 1105), 0.5, 1e-12);
    EXPECT_NEAR(GetPackedIdStdDev(MakePackedId(105, 1105)), 0.5, 1e-12);
    // Ids outside the models count as the neutral ones, -5 as geoid 0 and level 0 as 1000. The
    // next check shows that level 1000 adds nothing to the deviation of geoid 1.
    EXPECT_NEAR(GetGeoidLevelStdDev(-5, 0), std::hypot(GetModelStdDev(0), GetModelStdDev(1000)), 1e-12);
    EXPECT_NEAR(GetGeoidLevelStdDev(1, 0), GetModelStdDev(1), 1e-12);
}
} // namespace
