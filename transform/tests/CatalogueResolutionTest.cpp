// Resolution of coordinate-system texts into the catalogue's own texts: PROJ's WKT 1, WKT 2 and geocentric
// texts of EPSG systems, user-defined systems, the cache, and failures.
#include "testsupport/Programs.h"
#include "transform/catalogue/CoordinateSystemCatalogue.h"
#include "transform/tests/CatalogueFixtures.h"

#include <gtest/gtest.h>

namespace
{
using catalogue_fixtures::DatasetCatalogueTest;

// Runs PROJ's projinfo program, which must be installed where the tests run, and returns its text
// for the system in the given dialect. Line ends are cut off, also when there are several or a
// carriage return is among them, and empty output stays empty.
std::string Projinfo(const std::string& format, const std::string& crs)
{
    std::string text = Vek::TestSupport::run_program({"projinfo", "-q", "--single-line", "-o", format, crs});
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Tests turn this into a neighbouring grid by replacing the first "9.5", which occurs only as the
// central meridian; another value containing 9.5 ahead of it would be changed instead.
const std::string harbourGrid =
    R"(PROJCS["Harbour Grid",GEOGCS["Harbour Geo",DATUM["Harbour_Datum",SPHEROID["International 1924",6378388,297]],)"
    R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],)"
    R"(PARAMETER["latitude_of_origin",0],PARAMETER["central_meridian",9.5],PARAMETER["scale_factor",1],)"
    R"(PARAMETER["false_easting",100000],PARAMETER["false_northing",0],UNIT["metre",1]])";

class CatalogueResolution : public DatasetCatalogueTest
{
};

TEST_F(CatalogueResolution, ProjTextsOfEpsgSystemsResolveToTheCommonEntries)
{
    const auto catalogue = Catalogue();
    const std::string utm = catalogue->WktByCode(32631);
    const std::string geographic = catalogue->WktByCode(4326);
    ASSERT_FALSE(utm.empty());
    // The count before any resolution, compared at the end to show that no row was filed as a user
    // system.
    const size_t userEntries = static_cast<size_t>(catalogue->UserEntryCount());
    // The first four rows are one system in different dialects. The geocentric 4978 and the
    // three-dimensional 4979 have no text of their own as a result: both lead to the
    // two-dimensional 4326.
    const struct
    {
        const char* label;
        std::string text;
        // A reference to one of the two strings above, which outlive the rows.
        const std::string& expected;
    } rows[] = {
        {"WKT 1", Projinfo("WKT1_GDAL", "EPSG:32631"), utm},
        {"WKT 2", Projinfo("WKT2_2019", "EPSG:32631"), utm},
        {"WKT 2 of 2015", Projinfo("WKT2_2015", "EPSG:32631"), utm},
        {"WKT 1 of ESRI", Projinfo("WKT1_ESRI", "EPSG:32631"), utm},
        {"geocentric", Projinfo("WKT1_GDAL", "EPSG:4978"), geographic},
        {"WKT 2 geographic 3D", Projinfo("WKT2_2015", "EPSG:4979"), geographic},
        {"WKT 2 of 2019 geographic 3D", Projinfo("WKT2_2019", "EPSG:4979"), geographic},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(catalogue->ResolveCrs(row.text, true), row.expected)
            << row.label << ": " << catalogue->LastError();
        // A text the catalogue has handed out resolves to itself, so callers may pass results in
        // again.
        EXPECT_EQ(catalogue->ResolveCrs(row.expected, true), row.expected) << row.label;
    }
    EXPECT_EQ(static_cast<size_t>(catalogue->UserEntryCount()), userEntries);
    EXPECT_EQ(catalogue->WktByCode(32631), utm);
}

TEST_F(CatalogueResolution, ANewUserSystemIsAddedOnceUnderAUniqueName)
{
    const auto catalogue = Catalogue();
    // A copy with the meridian at 7: the same name on a different grid, which must end up as an
    // entry of its own.
    const std::string neighbour = std::string(harbourGrid).replace(harbourGrid.find("9.5"), 3, "7");
    const std::string first = catalogue->ResolveCrs(neighbour, true);
    ASSERT_FALSE(first.empty()) << catalogue->LastError();
    const std::string name = CoordinateSystemCatalogue::NameOfText(first);
    EXPECT_EQ(name, "Harbour Grid") << "the user's own name of a system the dataset does not know";

    const std::string resolved = catalogue->ResolveCrs(harbourGrid, true);
    ASSERT_FALSE(resolved.empty()) << catalogue->LastError();
    // The name is already taken by the neighbour, so the second system is stored with a number
    // after it, starting at 2.
    EXPECT_EQ(CoordinateSystemCatalogue::NameOfText(resolved), name + " 2");
    EXPECT_EQ(catalogue->UserEntryCount(), 2);
    EXPECT_NE(folder.Read("user_coords.dat").find(name + " 2"), std::string::npos);

    // Both the text first given and the renamed text stored for it must lead to the same entry;
    // otherwise each call would add one more.
    EXPECT_EQ(catalogue->ResolveCrs(harbourGrid, true), resolved);
    EXPECT_EQ(catalogue->ResolveCrs(resolved, true), resolved);
    EXPECT_EQ(catalogue->UserEntryCount(), 2);

    // A second catalogue over the same folder starts with an empty cache, so it can know the
    // system only from the file written by the first.
    const auto next = Catalogue();
    EXPECT_EQ(next->ResolveCrs(harbourGrid, true), resolved) << "found again in the user file";
    EXPECT_EQ(next->UserEntryCount(), 2);
}

TEST_F(CatalogueResolution, WithoutPersistTheUserFileIsNotTouched)
{
    const auto catalogue = Catalogue();
    // Forces the load first, so whatever loading writes is already in the snapshot taken next.
    ASSERT_FALSE(catalogue->WktByCode(4326).empty());
    const std::string written = folder.Read("user_coords.dat");
    const std::string resolved = catalogue->ResolveCrsPlain(harbourGrid);
    ASSERT_FALSE(resolved.empty()) << catalogue->LastError();
    EXPECT_EQ(catalogue->UserEntryCount(), 1);
    // The system can be used in this catalogue, but the flag keeps it out of the user file.
    EXPECT_FALSE(catalogue->UserEntry(0)->persist);
    EXPECT_EQ(folder.Read("user_coords.dat"), written);
}

TEST_F(CatalogueResolution, AShiftedVariantOfACommonSystemLeavesTheCommonEntryAlone)
{
    const auto catalogue = Catalogue();
    const std::string common = catalogue->WktByCode(4326);
    // The datum and ellipsoid are those of 4326, but the TOWGS84 shift of 1, 2, 3 makes it a
    // variant. Storing it over the common entry would change 4326 for everyone who looks it up.
    const std::string shifted =
        R"(GEOGCS["My WGS",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563],TOWGS84[1,2,3,0,0,0,0]],)"
        R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])";
    const std::string resolved = catalogue->ResolveCrs(shifted, true);
    EXPECT_FALSE(resolved.empty()) << catalogue->LastError();
    EXPECT_EQ(catalogue->WktByCode(4326), common);
    // The blank makes this a new key for the cache, so the resolution runs again and must reach
    // the same result.
    EXPECT_EQ(catalogue->ResolveCrs(" " + shifted, true), resolved);
    EXPECT_EQ(catalogue->WktByCode(4326), common);

    // A user entry that the text matches exactly, identified as the common system.
    const std::string own = std::string(shifted).replace(shifted.find("1,2,3"), 5, "4,5,6");
    ASSERT_NE(catalogue->AddUserEntry(own), nullptr);
    // The exact match with a user entry wins over the identification as 4326, so the text comes
    // back with its shift of 4, 5, 6.
    EXPECT_EQ(catalogue->ResolveCrs(own, true), own);
    EXPECT_EQ(catalogue->WktByCode(4326), common);
}

TEST_F(CatalogueResolution, ATextOfACommonSystemUnderTheSuitesOwnCodeLeavesTheCommonEntryAlone)
{
    const auto catalogue = Catalogue();
    const std::string utm = catalogue->WktByCode(32631);
    ASSERT_FALSE(utm.empty());
    // Cuts the closing bracket of the PROJCS and adds a second AUTHORITY as its last child; the
    // final bracket closes the system again. It relies on the text ending in that bracket.
    const std::string own = utm.substr(0, utm.size() - 1) + R"(,AUTHORITY["WEPSG","77"]])";
    EXPECT_FALSE(catalogue->ResolveCrs(own, true).empty()) << catalogue->LastError();
    EXPECT_EQ(catalogue->WktByCode(32631), utm);
    // The foreign code must not reach the user file, although the text is resolved with persist
    // set.
    EXPECT_EQ(folder.Read("user_coords.dat").find("WEPSG"), std::string::npos);
}

TEST_F(CatalogueResolution, AUserSystemNamedLikeACommonOneLeavesTheCommonEntryAlone)
{
    // A common system of the user file that the dataset does not know, and a user's system of its name
    // on another grid: the name finds the common entry first, whose text is not the user's to change.
    folder.Write("user_coords.dat", catalogue_fixtures::header + "<dir=\"Common Coordinate Systems\">\n  " +
                                        harbourGrid + "\n</dir>\n");
    // Made after the file is written, because Load reads the user file from the folder.
    const auto catalogue = Catalogue();
    catalogue->Load();
    // Confirms the setting: the name leads to the common entry with the meridian at 9.5, not to a
    // user entry.
    ASSERT_EQ(catalogue->FindByName("Harbour Grid")->text, harbourGrid);
    const std::string own = std::string(harbourGrid).replace(harbourGrid.find("9.5"), 3, "7");
    ASSERT_NE(catalogue->AddUserEntry(own), nullptr);

    // Resolved twice, here and below, with the common entry checked after each, since the second
    // call can take another path once the first has stored its result.
    const std::string resolved = catalogue->ResolveCrs(own, true);
    EXPECT_FALSE(resolved.empty()) << catalogue->LastError();
    EXPECT_EQ(catalogue->FindByName("Harbour Grid")->text, harbourGrid);
    EXPECT_EQ(catalogue->ResolveCrs(own, true), resolved);
    EXPECT_EQ(catalogue->FindByName("Harbour Grid")->text, harbourGrid);
}

TEST_F(CatalogueResolution, FailuresAreReportedEachTimeAndNotRemembered)
{
    const auto catalogue = Catalogue();
    // Cleared first, so the empty error checked below shows that an empty text is no failure.
    catalogue->SetLastError({});
    EXPECT_EQ(catalogue->ResolveCrs({}, true), "");
    EXPECT_EQ(catalogue->LastError(), "");
    EXPECT_FALSE(catalogue->IsLoaded());

    // The error is cleared before each attempt, so the second has to report the failure anew and
    // cannot pass on the message of the first.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        catalogue->SetLastError({});
        EXPECT_EQ(catalogue->ResolveCrs("this is no WKT", true), "") << attempt;
        EXPECT_FALSE(catalogue->LastError().empty()) << attempt;
    }
    // Only successes are cached; a remembered failure would return an empty text without its
    // error.
    EXPECT_EQ(catalogue->ResolveCacheSize(), 0u);
}

TEST_F(CatalogueResolution, TheCacheKeepsOnlyTheLatestTexts)
{
    const auto catalogue = Catalogue();
    const std::string utm = catalogue->WktByCode(32631);
    const std::string input = Projinfo("WKT1_GDAL", "EPSG:32631");
    // The cache is keyed by the text as given, so each number of blanks makes a new key for the
    // same system. The last ten go past the limit, and older keys have to make room.
    for (size_t blanks = 0; blanks < CoordinateSystemCatalogue::kResolveCacheLimit + 10; ++blanks)
        ASSERT_EQ(catalogue->ResolveCrs(std::string(blanks, ' ') + input, true), utm) << blanks;
    EXPECT_EQ(catalogue->ResolveCacheSize(), CoordinateSystemCatalogue::kResolveCacheLimit);
}

TEST_F(CatalogueResolution, TheLegacyResolutionFindsUsersNamesAndCodes)
{
    const auto catalogue = Catalogue();
    const std::string utm = catalogue->WktByCode(32631);
    const std::string added = catalogue->ResolveCrsLegacy(harbourGrid, true);
    // This way of resolving stores and returns the text just as it was given.
    EXPECT_EQ(added, harbourGrid);
    EXPECT_EQ(catalogue->UserEntryCount(), 1);
    EXPECT_NE(folder.Read("user_coords.dat").find("Harbour Grid"), std::string::npos);
    std::string renamed = harbourGrid;
    renamed.replace(renamed.find("Harbour Grid"), 12, "Renamed Grid");
    // Only the name differs, so nothing is added and the text stored earlier comes back under its
    // old name.
    EXPECT_EQ(catalogue->ResolveCrsLegacy(renamed, true), harbourGrid) << "the user's equivalent";
    // A system of the dataset gives the catalogue's text here too, not PROJ's.
    EXPECT_EQ(catalogue->ResolveCrsLegacy(Projinfo("WKT1_GDAL", "EPSG:32631"), true), utm);
    catalogue->SetLastError({});
    EXPECT_EQ(catalogue->ResolveCrsLegacy("no WKT", true), "");
    EXPECT_FALSE(catalogue->LastError().empty());
}
} // namespace
