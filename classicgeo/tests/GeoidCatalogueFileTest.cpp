/*
 * Checks how geoid and level models are looked up by id in an XML catalogue and how user models
 * are written into it. The tests place a catalogue in temporary data folders of kind 25 or 23 and
 * read it through Lookup, which sets the id before it calls LoadFromXml. User models are written
 * in two ways: InsertXmlText puts formatted text before a marker comment, and WriteXmlElement adds
 * an element at the current position of a CatalogueDocument. What AddToCatalogueFile writes is
 * read back both with Lookup and with Python's XML parser.
 */
#include "classicgeo/geoid/CatalogueDocument.h"
#include "classicgeo/geoid/GeoidInfo.h"
#include "classicgeo/tests/GeodeticFoldersFixture.h"
#include "testsupport/Files.h"
#include "testsupport/Programs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using Vek::classicgeo::CatalogueDocument;

namespace
{
const std::string kCatalogue =
    Vek::TestSupport::read_file(VEK_SOURCE_DIR "/classicgeo/tests/data/geoid-catalogue/GEOIDMODELS.xml");

class GeoidCatalogueFileTest : public GeodeticFoldersFixture
{
protected:
    // The catalogue in the geoid folder of data folder kind 25, where user models are written too.
    std::string PutCatalogue(const std::string& content = kCatalogue) const
    {
        return Put(25, "Geoid", "GEOIDMODELS.xml", content);
    }

    // Keeps the result of LoadFromXml beside the fields it filled, so a test can tell a model that
    // was not found from one whose fields merely hold defaults.
    struct Found : CGeoidInfo
    {
        bool found = false;
    };
    static Found Lookup(int id)
    {
        Found info;
        info.id = id;
        info.found = info.LoadFromXml();
        return info;
    }
};

// A user model with every written field set, the texts holding the reserved characters.
CGeoidInfo UserModel(int id)
{
    CGeoidInfo info;
    info.id = id;
    info.GeoidName = "Quay <North> & \"Pier\" 'B'";
    info.DatumName = "Quay Datum";
    info.ShortName = "Quay";
    info.CalcOption = 32;
    info.CalcFunction = "f";
    info.MinMaxFunction = "g";
    info.GeoidFile = "quay.vgfvom";
    // Written as the name vgfvom rather than as a number, and turned back into 42 on reading.
    info.FileOption = 42;
    info.FileUnit = 2;
    info.FileType = 0x8000;
    info.FileDatum = -2;
    info.GeoidData = "quay.txt";
    info.DataOption = 22;
    info.DataUnit = 2;
    info.DataType = 0x4000;
    info.DataDatum = -3;
    info.Download = "http://example.org/?a=1&b=2";
    info.Property = "Port authority";
    info.Reference = "Survey 2024";
    info.Mask = -9999;
    // Has more decimals than the text form keeps: InsertXmlText writes 0.001, while
    // WriteXmlElement writes 0.001250.
    info.Factor = 0.00125;
    info.Offset = 1.5;
    info.StDev = 0.05;
    return info;
}

TEST_F(GeoidCatalogueFileTest, LooksUpModelsByIdWithTheirStatusAndFileOrder)
{
    PutCatalogue();
    const auto egm = Lookup(2);
    ASSERT_TRUE(egm.found);
    EXPECT_EQ(egm.status, 0);
    EXPECT_EQ(egm.GeoidName, "Earth Gravitational Model 1996");
    EXPECT_EQ(egm.CalcOption, 10);
    EXPECT_EQ(egm.FileOption, 28);
    // Neither data folder holds the file: the bare name stays.
    EXPECT_EQ(egm.GeoidFile, "egm96_15.gtx");
    EXPECT_EQ(egm.DataField, 3);
    EXPECT_EQ(egm.Reference, "<NGA> & <NIMA>");
    EXPECT_DOUBLE_EQ(egm.Factor, 0.15);
    // Not a number: 0, not the default.
    EXPECT_EQ(egm.StDev, 0.0);
    // Absent: the default stays.
    EXPECT_EQ(egm.Mask, -999.0);

    // ShortName before DatumName: only DatumName is seen, and all after it is read.
    const auto harbour = Lookup(5);
    // The search for each element moves only forward. Looking for DatumName goes past the earlier
    // ShortName, so ShortName can no longer be reached and keeps its default, Horizontal Datum,
    // while Download and Mask are still read.
    ASSERT_TRUE(harbour.found);
    EXPECT_EQ(harbour.status, 1);
    EXPECT_EQ(harbour.GeoidName, "Harbour & Approaches");
    EXPECT_EQ(harbour.DatumName, "Harbour Datum");
    EXPECT_EQ(harbour.ShortName, "Horizontal Datum");
    EXPECT_EQ(harbour.Download, "http://example.org/h");
    EXPECT_EQ(harbour.Mask, -88.5);

    EXPECT_FALSE(Lookup(7).found) << "a disabled geoid model is not found";
    EXPECT_EQ(Lookup(8).GeoidName, "Third of id 8, enabled");
    // Status 2 means disabled. It hides a geoid model such as id 7 but not a level model, so for
    // levels the caller has to look at the status.
    const auto level = Lookup(1005);
    ASSERT_TRUE(level.found) << "a disabled level model is found";
    EXPECT_EQ(level.status, 2);
    EXPECT_EQ(level.DatumName, "Lowest Astronomical Tide");
    EXPECT_FALSE(Lookup(1999).found);
    EXPECT_FALSE(Lookup(3).found);
}

TEST_F(GeoidCatalogueFileTest, FindsModelFilesInTheDataFolders)
{
    PutCatalogue();
    // The grid lies in folder kind 23 and the catalogue in kind 25, so the bare file name has to
    // be searched for beyond the catalogue's own folder and replaced by the full path.
    const std::string grid = Put(23, "Geoid", "egm96_15.gtx");
    EXPECT_EQ(Lookup(2).GeoidFile, grid.c_str());
}

TEST_F(GeoidCatalogueFileTest, UnreadableCataloguesFindNothing)
{
    // The first two cases do hold a model of id 2. In the second the document breaks only after
    // that model's start tag, so it has to be refused as a whole and not read up to the error.
    const struct
    {
        const char* what;
        const char* content;
    } cases[] = {
        {"another root", "<MODELS><GeoidModel id=\"2\" status=\"fixed\"/></MODELS>"},
        {"not well-formed", "<GEOIDMODELS><GeoidModel id=\"2\" status=\"fixed\"></GEOIDMODELS>"},
        {"empty", ""},
    };
    for (const auto& c : cases)
    {
        PutCatalogue(c.content);
        EXPECT_FALSE(Lookup(2).found) << c.what;
    }
}

TEST_F(GeoidCatalogueFileTest, AbsentCatalogueFindsNothing)
{
    EXPECT_FALSE(Lookup(2).found);
    EXPECT_FALSE(UserModel(150).AddToCatalogueFile());
}

TEST_F(GeoidCatalogueFileTest, TextFormOfAUserModelStandsBeforeItsMarker)
{
    // The two comments are insertion points: a geoid model goes before GEOID_LINES and a level
    // model before LEVEL_LINES. They stay in the text after an insertion, so the same CString can
    // take three models one after another.
    CString text =
        "<GEOIDMODELS>\n\t<!-- GEOID_LINES = 900 -->\n\t<!-- LEVEL_LINES = 1900 -->\n</GEOIDMODELS>\n";
    CGeoidInfo model = UserModel(150);
    model.GeoidName = "A & B";
    ASSERT_TRUE(model.InsertXmlText(text));
    const std::string written = text.str();
    EXPECT_NE(written.find(
                  "<!-- User created model \"A &amp; B\" -->\n\t<GeoidModel id=\"150\" status=\"enabled\">\n"
                  "\t\t<GeoidName>A &amp; B</GeoidName>\n"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("\t\t<Factor>0.001</Factor>\n"), std::string::npos);
    EXPECT_NE(written.find("\t\t<StDev>0.050</StDev>\n\t</GeoidModel>\n\t<!-- GEOID_LINES = 900 -->"),
              std::string::npos);
    EXPECT_EQ(written.find("DataField"), std::string::npos);

    // A name that would end the comment early leaves the catalogue readable.
    CGeoidInfo dashes = UserModel(151);
    // XML allows no double hyphen inside a comment, and the name is also written into the comment
    // above the element. SetDoc parses the whole text, model 150 included, and so shows that the
    // comment is still well-formed.
    dashes.GeoidName = "Quay -- North -";
    ASSERT_TRUE(dashes.InsertXmlText(text));
    CatalogueDocument document;
    EXPECT_TRUE(document.SetDoc(text)) << text.str();

    CGeoidInfo level = UserModel(1150);
    ASSERT_TRUE(level.InsertXmlText(text));
    EXPECT_NE(text.str().find("\t</LevelModel>\n\t<!-- LEVEL_LINES = 1900 -->"), std::string::npos);
}

TEST_F(GeoidCatalogueFileTest, OnlyUserIdsWithTheirMarkerAreInserted)
{
    const CString withMarkers = "<!-- GEOID_LINES = 900 --><!-- LEVEL_LINES = 1900 -->";
    // The first four ids lie just outside the ranges that hold the user ids 150 and 1150; 2 and -1
    // lie far from them. A refusal has to leave the text untouched, hence a fresh copy for each
    // id.
    for (const int id : {99, 200, 1099, 1200, 2, -1})
    {
        CString text = withMarkers;
        EXPECT_FALSE(UserModel(id).InsertXmlText(text)) << id;
        EXPECT_EQ(text, withMarkers);
    }
    CString onlyGeoid = "<!-- GEOID_LINES = 900 -->";
    EXPECT_FALSE(UserModel(1150).InsertXmlText(onlyGeoid));
    EXPECT_EQ(onlyGeoid, "<!-- GEOID_LINES = 900 -->");
}

TEST_F(GeoidCatalogueFileTest, AddedUserModelsReadBackEqual)
{
    PutCatalogue();
    const CGeoidInfo added = UserModel(150);
    ASSERT_TRUE(added.AddToCatalogueFile());
    ASSERT_TRUE(UserModel(1150).AddToCatalogueFile());

    const auto read = Lookup(150);
    ASSERT_TRUE(read.found);
    EXPECT_EQ(read.status, 1);
    for (const auto& [field, expected, actual] : {
             std::tuple{"GeoidName", added.GeoidName, read.GeoidName},
             std::tuple{"DatumName", added.DatumName, read.DatumName},
             std::tuple{"ShortName", added.ShortName, read.ShortName},
             std::tuple{"CalcFunction", added.CalcFunction, read.CalcFunction},
             std::tuple{"MinMaxFunction", added.MinMaxFunction, read.MinMaxFunction},
             std::tuple{"GeoidFile", added.GeoidFile, read.GeoidFile},
             std::tuple{"GeoidData", added.GeoidData, read.GeoidData},
             std::tuple{"Download", added.Download, read.Download},
             std::tuple{"Property", added.Property, read.Property},
             std::tuple{"Reference", added.Reference, read.Reference},
         })
        EXPECT_EQ(actual, expected) << field;
    for (const auto& [field, expected, actual] : {
             std::tuple{"CalcOption", added.CalcOption, read.CalcOption},
             std::tuple{"FileOption", added.FileOption, read.FileOption},
             std::tuple{"FileUnit", added.FileUnit, read.FileUnit},
             std::tuple{"FileType", added.FileType, read.FileType},
             std::tuple{"FileDatum", added.FileDatum, read.FileDatum},
             std::tuple{"DataOption", added.DataOption, read.DataOption},
             std::tuple{"DataUnit", added.DataUnit, read.DataUnit},
             std::tuple{"DataType", added.DataType, read.DataType},
             std::tuple{"DataDatum", added.DataDatum, read.DataDatum},
         })
        EXPECT_EQ(actual, expected) << field;
    EXPECT_EQ(read.DataField, -1) << "not written, so the default stays";
    // The text form has three decimals, so 0.00125 comes back as 0.001 and not as the value that
    // was added.
    EXPECT_EQ(read.Factor, 0.001);
    EXPECT_EQ(read.Mask, -9999.0);
    EXPECT_EQ(Lookup(1150).GeoidName, added.GeoidName);
    EXPECT_EQ(Lookup(2).GeoidName, "Earth Gravitational Model 1996") << "the models already there stay";

    // An independent XML parser reads the same model from the written file.
    const std::string script = R"(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
for model in root:
    if model.get('id') in ('150', '1150'):
        print(model.tag, model.get('id'), model.get('status'))
        for child in model:
            print(child.tag + '=' + (child.text or ''))
)";
    const std::string python = Vek::TestSupport::run_program(
        {"/usr/bin/python3", "-c", script, DataFolder(25) + "/Geoid/GEOIDMODELS.xml"});
    const auto lines = Vek::TestSupport::lines_of(python);
    // Each of the two models prints a line for itself and one for each of its 23 children: 2 x 24
    // = 48. The level model therefore starts at index 24, and the assertion guards the indexes
    // used below.
    ASSERT_EQ(lines.size(), 48u) << python;
    EXPECT_EQ(lines[0], "GeoidModel 150 enabled");
    EXPECT_EQ(lines[1], "GeoidName=" + added.GeoidName.str());
    EXPECT_EQ(lines[7], "GeoidFile=quay.vgfvom");
    EXPECT_EQ(lines[8], "FileOption=vgfvom");
    EXPECT_EQ(lines[17], "Download=" + added.Download.str());
    EXPECT_EQ(lines[21], "Factor=0.001");
    EXPECT_EQ(lines[24], "LevelModel 1150 enabled");
}

TEST_F(GeoidCatalogueFileTest, AddingFailsWithoutMarkerOrWritableFolder)
{
    const std::string path = PutCatalogue("<GEOIDMODELS>\n</GEOIDMODELS>\n");
    EXPECT_FALSE(UserModel(150).AddToCatalogueFile());
    EXPECT_EQ(Vek::TestSupport::read_file(path), "<GEOIDMODELS>\n</GEOIDMODELS>\n");

    // Read from another data folder, while kind 25 has no geoid folder to write to.
    std::filesystem::remove_all(DataFolder(25) + "/Geoid");
    // This catalogue has both markers, so what stops the call below is the absent folder, which it
    // must not create.
    Put(23, "Geoid", "GEOIDMODELS.xml", kCatalogue);
    EXPECT_FALSE(UserModel(150).AddToCatalogueFile());
    EXPECT_FALSE(std::filesystem::exists(DataFolder(25) + "/Geoid"));
}

TEST_F(GeoidCatalogueFileTest, ModelsAddedFromAnotherDataFolderGoToTheUsersFolder)
{
    Put(23, "Geoid", "GEOIDMODELS.xml", kCatalogue);
    std::filesystem::create_directories(DataFolder(25) + "/Geoid");
    // The catalogue is read from kind 23 and written, with the new model, to kind 25. The lookup
    // then has to find the model although the file in kind 23 is unchanged.
    ASSERT_TRUE(UserModel(150).AddToCatalogueFile());
    EXPECT_TRUE(Lookup(150).found);
    EXPECT_EQ(Vek::TestSupport::read_file(DataFolder(23) + "/Geoid/GEOIDMODELS.xml"), kCatalogue);
}

TEST_F(GeoidCatalogueFileTest, DocumentWriterAddsEscapedElementsAndStaysInside)
{
    CatalogueDocument document;
    ASSERT_TRUE(document.SetDoc("<GEOIDMODELS><GeoidModel id=\"2\"/></GEOIDMODELS>"));
    // Sets up the position the writer starts from: the new element is added as a sibling after the
    // current one, so the document has to stand on a child of the root, not on the root itself.
    ASSERT_TRUE(document.FindElem("GEOIDMODELS") && document.IntoElem() && document.FindElem("GeoidModel"));
    CGeoidInfo model = UserModel(150);
    model.GeoidName = "A & B";
    ASSERT_TRUE(model.WriteXmlElement(document));
    // Writing leaves the document inside the new model, on StDev with six decimals, so a caller
    // has to use OutOfElem before moving on to the next model.
    EXPECT_EQ(document.GetData(), "0.050000") << "positioned at the last child written";
    EXPECT_FALSE(UserModel(5).WriteXmlElement(document));

    const std::string text = document.GetDoc().str();
    EXPECT_NE(text.find("<GeoidModel id=\"2\"/><GeoidModel id=\"150\" status=\"enabled\"><GeoidName>A &amp; "
                        "B</GeoidName>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<Factor>0.001250</Factor>"), std::string::npos);
    EXPECT_EQ(text.find("DataField"), std::string::npos);

    CatalogueDocument reread;
    ASSERT_TRUE(reread.SetDoc(document.GetDoc()));
    // The first search for GeoidModel stops at id 2; repeating it moves on to the next sibling, id
    // 150.
    ASSERT_TRUE(reread.FindElem("GEOIDMODELS") && reread.IntoElem() && reread.FindElem("GeoidModel") &&
                reread.FindElem("GeoidModel"));
    EXPECT_EQ(reread.GetAttrib("id"), "150");
    ASSERT_TRUE(reread.IntoElem() && reread.FindElem("GeoidName"));
    EXPECT_EQ(reread.GetData(), "A & B");
}

TEST(CatalogueDocumentTest, FindsSiblingsExactlyAndKeepsItsPlaceWhenNoneMatches)
{
    CatalogueDocument document;
    ASSERT_TRUE(document.SetDoc("<r><a>1</a><b>2</b><A>3</A><a>4<c/></a></r>"));
    ASSERT_TRUE(document.FindElem("r") && document.IntoElem());
    ASSERT_TRUE(document.FindElem("b"));
    EXPECT_FALSE(document.FindElem("B"));
    EXPECT_EQ(document.GetData(), "2") << "a failed search leaves the position";
    // The search goes forward from b and compares case: it passes A with its text 3 and stops at
    // the second a, whose text 4 is not returned because a child element stands beside it.
    ASSERT_TRUE(document.FindElem("a"));
    EXPECT_EQ(document.GetData(), "") << "text of an element with child elements";
    EXPECT_TRUE(document.OutOfElem());
    EXPECT_EQ(document.GetAttrib("missing"), "");
}
} // namespace
