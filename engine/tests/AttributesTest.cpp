// Attribute definitions from the definition file, their byte layouts, and values on records.
#include "engine/store/attribute_definition.h"
#include "engine/tests/EngineTestSupport.h"

#include "testsupport/Files.h"

#include <cstring>
#include <vector>

namespace
{
using EngineTest::Context;
using EngineTest::definition_index;
using Vek::TestSupport::TempFolder;
using namespace Vek::engine;

// Parses the definitions file directly, with no context or project, so a failure here points to
// the file or the parser and not to the attribute calls.
TEST(EngineAttributes, TheShippedDefinitionsHaveTheOlderBufferLayouts)
{
    const auto definitions =
        parse_attribute_definitions(Vek::TestSupport::read_file(EngineTest::definitions_file()));
    ASSERT_TRUE(definitions.has_value());
    std::vector<std::string> names;
    for (const auto& d : *definitions)
        names.push_back(d.name);
    // The order counts as well as the names, because calls address a definition by its index:
    // Point is 0, HyperLink is 5, and the next new definition gets 6.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Point", "Line", "PointTML", "LineTML", "Comments", "HyperLink"}));
    const attribute_definition& point = (*definitions)[0];
    EXPECT_EQ(point.size, 48);
    // Doubles sit on multiples of 8. The int setrec fills bytes 24 to 27 and attr1 still starts at
    // 32, so four bytes of padding lie between them; attr2 at 40 plus 8 bytes gives the size of
    // 48. Code that copies the whole buffer depends on these numbers.
    const std::vector<std::pair<const char*, int>> offsets = {{"kp", 0},      {"radius1", 8}, {"radius2", 16},
                                                              {"setrec", 24}, {"attr1", 32},  {"attr2", 40}};
    for (const auto& [name, offset] : offsets)
        EXPECT_EQ(point.find(name)->offset, offset) << name;
    const attribute_definition& line = (*definitions)[1];
    EXPECT_EQ(line.size, 24);
    EXPECT_EQ(line.find("kpscalefactor")->offset, 8);
    EXPECT_EQ(line.find("radiuspoints")->offset, 16);
}

TEST(EngineAttributes, MalformedDefinitionFilesAreRefused)
{
    // Each row breaks one rule, and its label is printed when the parser accepts it. The long name
    // has 33 characters. In the last row the sixteen texts a to p take 16 * 4096 = 65536 bytes,
    // exactly 64 KiB, so it is the final int q that goes over the limit.
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"a field before any definition", "int kp\n"},
        {"an unknown type", "definition A\nfloat kp\n"},
        {"a text without its size", "definition A\ntext t\n"},
        {"a text of size 0", "definition A\ntext t 0\n"},
        {"a field twice", "definition A\nint a\ndouble a\n"},
        {"a definition twice", "definition A\ndefinition A\n"},
        {"a word too many", "definition A\nint a b\n"},
        {"a name too long", "definition ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456\n"},
        {"a definition over 64 KiB", "definition A\ntext a 4096\ntext b 4096\ntext c 4096\ntext d 4096\n"
                                     "text e 4096\ntext f 4096\ntext g 4096\ntext h 4096\ntext i 4096\n"
                                     "text j 4096\ntext k 4096\ntext l 4096\ntext m 4096\ntext n 4096\n"
                                     "text o 4096\ntext p 4096\nint q\n"},
    };
    for (const auto& [label, text] : rows)
        EXPECT_FALSE(parse_attribute_definitions(text).has_value()) << label;
    // A file without definitions is valid: the result holds an empty list, which callers must tell
    // apart from the missing value that stands for a refused file.
    EXPECT_TRUE(parse_attribute_definitions("# only a comment\n\n").has_value());
}

class EngineAttributeValues : public ::testing::Test
{
protected:
    // The assertions are fatal, so when one fails here GoogleTest skips the test body and no test
    // runs against a half-made project.
    void SetUp() override
    {
        int lock = 0;
        ASSERT_EQ(TM_NewProject(c, (folder / "p.pro").c_str(), &lock), TM_OK);
        ASSERT_EQ(TM_LoadAttribDefFile(c, EngineTest::definitions_file().c_str()), TM_OK);
        // The null stands where the point number would be returned; the attribute calls take the
        // record handle, which goes to point.
        ASSERT_EQ(TM_NewPtRec(c, 0, 0, 0, 0, 0, 0, nullptr, &point), TM_OK);
    }
    // Declared before the context so that it is destroyed after it: the folder is still there
    // while the context that has the project in it is closed.
    TempFolder folder;
    Context c;
    int point = 0;
};

TEST_F(EngineAttributeValues, ValuesAreKeptPerRecordInTheDefinitionsLayout)
{
    const int old = definition_index(c, "Point");
    const int named = definition_index(c, "PointTML");
    int has = 1;
    ASSERT_EQ(TM_RecHasAttribute(c, named, point, &has), TM_OK);
    EXPECT_EQ(has, 0);
    double kp = 0;
    // Before the first put, a read fails and does not give zero, so a caller can tell an unset row
    // from a stored 0.
    EXPECT_EQ(TM_GetDblAttrib(c, named, "kp", point, 1, &kp), TM_ERR_NOT_FOUND) << "no row yet";
    // The first put makes the row and the next two fill other fields of the same row, which is why
    // one buffer read below finds all three values.
    ASSERT_EQ(TM_PutDblAttrib(c, old, "kp", point, 1, 1.25), TM_OK);
    ASSERT_EQ(TM_PutIntAttrib(c, old, "setrec", point, 1, 42), TM_OK);
    ASSERT_EQ(TM_PutDblAttrib(c, old, "attr2", point, 1, -7.5), TM_OK);
    unsigned char buffer[48] = {};
    ASSERT_EQ(TM_GetAttribBuffer(c, old, point, 1, 48, buffer), TM_OK);
    double value = 0;
    int32_t setrec = 0;
    // Copied out with memcpy because a byte array promises neither the alignment nor the type of a
    // double; the offsets are those the layout test checks.
    std::memcpy(&value, buffer, 8);
    EXPECT_EQ(value, 1.25);
    std::memcpy(&setrec, buffer + 24, 4);
    EXPECT_EQ(setrec, 42);
    std::memcpy(&value, buffer + 40, 8);
    EXPECT_EQ(value, -7.5);
    ASSERT_EQ(TM_RecHasAttribute(c, named, point, &has), TM_OK);
    EXPECT_EQ(has, 0) << "the older form is its own definition";

    struct Row
    {
        const char* label;
        int result;
    };
    int number = 0;
    EXPECT_EQ(TM_GetIntAttrib(c, old, "kp", point, 1, &number), TM_ERR_TYPE) << "kp is a double";
    EXPECT_EQ(TM_PutDblAttrib(c, old, "nothing", point, 1, 0), TM_ERR_NOT_FOUND);
    // An unknown definition index and an unknown field name give the same code, while a record
    // that does not exist has a code of its own.
    EXPECT_EQ(TM_PutDblAttrib(c, 99, "kp", point, 1, 0), TM_ERR_NOT_FOUND);
    EXPECT_EQ(TM_PutDblAttrib(c, old, "kp", point, 0, 0), TM_ERR_ARGUMENT) << "elements count from 1";
    EXPECT_EQ(TM_PutDblAttrib(c, old, "kp", 77, 1, 0), TM_ERR_RECORD);
}

TEST_F(EngineAttributeValues, StringsAreCutToTheirFieldAndTheCallersBuffer)
{
    const int link = definition_index(c, "HyperLink");
    const std::string long_text(300, 'h');
    ASSERT_EQ(TM_PutStringAttrib(c, link, "hyperlink", point, 1, 300, long_text.c_str()), TM_OK);
    char text[300] = {};
    // The buffer has room for 300 bytes, so the cut to 255 characters comes from the field. In the
    // next read the buffer is the limit: size 5 gives four characters and the terminating null.
    ASSERT_EQ(TM_GetStringAttrib(c, link, "hyperlink", point, 1, 300, text), TM_OK);
    EXPECT_EQ(std::string(text), std::string(255, 'h'));
    ASSERT_EQ(TM_GetStringAttrib(c, link, "hyperlink", point, 1, 5, text), TM_OK);
    EXPECT_STREQ(text, "hhhh");
    ASSERT_EQ(TM_PutStringAttrib(c, link, "hyperlink", point, 1, 256, ""), TM_OK);
    ASSERT_EQ(TM_GetStringAttrib(c, link, "hyperlink", point, 1, 300, text), TM_OK);
    EXPECT_STREQ(text, "");
}

TEST_F(EngineAttributeValues, ANewLayoutOfADefinitionKeepsTheValuesOfItsFields)
{
    const int named = definition_index(c, "LineTML");
    ASSERT_EQ(TM_PutDblAttrib(c, named, "kpscalefactor", point, 1, 0.5), TM_OK);
    ASSERT_EQ(TM_PutIntAttrib(c, named, "radiuspoints", point, 1, 3), TM_OK);
    // The new layout swaps the two old fields and puts flag in front of them, so the values
    // survive only if they are carried over by field name and not by position.
    const std::string changed =
        folder.Write("changed.adf", "definition LineTML\nint flag\nint radiuspoints\n"
                                    "double kpscalefactor\ndefinition Extra\nint e\n");
    ASSERT_EQ(TM_LoadAttribDefFile(c, changed.c_str()), TM_OK);
    EXPECT_EQ(definition_index(c, "LineTML"), named) << "the index stays";
    EXPECT_EQ(definition_index(c, "Extra"), 6);
    double scale = 0;
    // flag starts at -1 so that the 0 expected below must have been written by the call, as the
    // value of a field the old layout lacked.
    int radiuspoints = 0, flag = -1;
    ASSERT_EQ(TM_GetDblAttrib(c, named, "kpscalefactor", point, 1, &scale), TM_OK);
    ASSERT_EQ(TM_GetIntAttrib(c, named, "radiuspoints", point, 1, &radiuspoints), TM_OK);
    ASSERT_EQ(TM_GetIntAttrib(c, named, "flag", point, 1, &flag), TM_OK);
    EXPECT_EQ(scale, 0.5);
    EXPECT_EQ(radiuspoints, 3);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(TM_LoadAttribDefFile(c, folder.Write("bad.adf", "definition\n").c_str()), TM_ERR_FORMAT);
    EXPECT_EQ(TM_LoadAttribDefFile(c, (folder / "missing.adf").c_str()), TM_ERR_FILE);
}
} // namespace
