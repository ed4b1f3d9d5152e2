// The project object's own values on engine records: point KPs and radii, line scale factors, hyperlinks
// and comments, in either the named or the older buffer form.
#include "engine/api/tm.h"
#include "engine/project/CTMProjectFile.h"
#include "engine/tests/EngineTestSupport.h"

#include "testsupport/TempFolder.h"

#include <cstring>
#include <string>

namespace
{
using EngineTest::ScriptedNotifier;
using Vek::TestSupport::TempFolder;

// A fresh project holding one point record, whose number the tests use as the target of their
// attribute calls.
class ProjectAttributes : public ::testing::Test
{
protected:
    ProjectAttributes() : project((folder / "attributes.pro").c_str(), FALSE, FALSE, FALSE)
    {
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_EQ(project.m_nStatus, 0);
        int number = 0;
        EXPECT_EQ(TM_NewPtRec(project.m_hContext, 1, 2, 3, 0, 0, 0, &number, &point), TM_OK);
    }

    // Has to stand above project, which takes its path from the folder while being built.
    TempFolder folder;
    CTMProjectFile project;
    int point = 0;
};

TEST_F(ProjectAttributes, PointAndLineValuesGoBackAndForthAndTheScaleFlagIgnoresTinyScales)
{
    ASSERT_TRUE(project.LoadAttributeDefinitions(CString(EngineTest::definitions_file())));
    // Six different values, so two swapped fields would show. All are exact in binary, which
    // allows comparison without a tolerance.
    const sTMPointAttr written{1.5, -200.0, 3.0, 7, 4.25, -5.5};
    ASSERT_TRUE(project.SetPointAttributes(point, written));
    sTMPointAttr read{};
    ASSERT_TRUE(project.GetPointAttributes(point, read));
    EXPECT_EQ(read.kp, written.kp);
    EXPECT_EQ(read.radius1, written.radius1);
    EXPECT_EQ(read.radius2, written.radius2);
    EXPECT_EQ(read.setrec, written.setrec);
    EXPECT_EQ(read.attr1, written.attr1);
    EXPECT_EQ(read.attr2, written.attr2);

    struct Row
    {
        double factor;
        int scaled;
    };
    // The rows bracket the tolerance around 1: a factor off by 0.0000005 counts as unscaled, one
    // off by 0.00001 as scaled. Zero means no scale, and a negative factor is judged too.
    for (const Row row : {Row{0.0, 0}, Row{1.0000005, 0}, Row{1.00001, 1}, Row{-1.00001, 1}, Row{0.5, 1}})
    {
        SCOPED_TRACE(row.factor);
        // The flag goes in as 0, so a 1 read back was derived from the factor. The factor itself
        // must return unrounded, even where it counts as unscaled.
        ASSERT_TRUE(project.SetLineAttributes(point, {0, row.factor, 3}));
        sTMLineAttr line{};
        ASSERT_TRUE(project.GetLineAttributes(point, line));
        EXPECT_EQ(line.kpscalefactor, row.factor);
        EXPECT_EQ(line.radiuspoints, 3);
        EXPECT_EQ(line.scaleFlag, row.scaled);
    }
}

TEST_F(ProjectAttributes, APointWithOnlyTheOlderBufferReadsFromItAndIsWrittenInTheNamedForm)
{
    ASSERT_TRUE(project.LoadAttributeDefinitions(CString(EngineTest::definitions_file())));
    // Written field by field through the engine under the older definition, so the point has no
    // buffer in the named form and the read below must fall back.
    ASSERT_EQ(TM_PutDblAttrib(project.m_hContext, project.m_nPointDef, "kp", point, 1, 12.5), TM_OK);
    ASSERT_EQ(TM_PutIntAttrib(project.m_hContext, project.m_nPointDef, "setrec", point, 1, 9), TM_OK);
    ASSERT_EQ(TM_PutDblAttrib(project.m_hContext, project.m_nPointDef, "attr2", point, 1, -1.0), TM_OK);
    sTMPointAttr read{};
    ASSERT_TRUE(project.GetPointAttributes(point, read));
    EXPECT_EQ(read.kp, 12.5);
    EXPECT_EQ(read.setrec, 9);
    EXPECT_EQ(read.attr2, -1.0);

    // Writing the same values back creates the named buffer that the point lacked until now.
    ASSERT_TRUE(project.SetPointAttributes(point, read));
    EXPECT_TRUE(project.HasAttribute(project.m_nPointTMLDef, point));
}

TEST_F(ProjectAttributes, CommentsAndHyperlinksAloneMakeTheDefinitionsUsableButRefusePointWrites)
{
    const std::string file = folder.Write("only.adf", "definition Comments\ntext comment1 256\n"
                                                      "definition HyperLink\ntext hyperlink 256\n");
    ASSERT_TRUE(project.LoadAttributeDefinitions(CString(file)));
    // Filled with ones so that the zero KP below proves the read cleared it, rather than left it
    // alone.
    sTMPointAttr attr{1, 1, 1, 1, 1, 1};
    EXPECT_TRUE(project.GetPointAttributes(point, attr));
    EXPECT_EQ(attr.kp, 0.0);
    // Reading succeeds with zeros, but a write has no point definition to go to and is refused.
    EXPECT_FALSE(project.SetPointAttributes(point, attr));

    sTMHyperlinkAttr link{};
    // Two empty texts are accepted without attaching a buffer to the point.
    ASSERT_TRUE(project.SetHyperlink(point, link));
    EXPECT_FALSE(project.HasAttribute(project.m_nHyperLinkDef, point));
    std::strcpy(link.hyperlink, "https://example.org/a");
    std::strcpy(link.comment, "checked");
    ASSERT_TRUE(project.SetHyperlink(point, link));
    sTMHyperlinkAttr read{};
    ASSERT_TRUE(project.GetHyperlink(point, read));
    EXPECT_STREQ(read.hyperlink, "https://example.org/a");
    EXPECT_STREQ(read.comment, "checked");
}

TEST_F(ProjectAttributes, AMissingDefinitionFileIsToldAndLeavesTheDefinitionsUnavailable)
{
    // Must exist before the load, since it collects the message that the failure raises.
    ScriptedNotifier notifier;
    EXPECT_FALSE(project.LoadAttributeDefinitions(CString(folder / "missing.adf")));
    EXPECT_FALSE(project.m_bAttribDefs);
    ASSERT_EQ(notifier.messages.size(), 1u);
    // rfind from position 0 yields 0 just when the message starts with this text; what follows is
    // left open.
    EXPECT_EQ(notifier.messages[0].rfind("Could not find attribute definition file", 0), 0u);
    sTMPointAttr attr{};
    // With no definitions loaded even reading fails, unlike the case above where comments and
    // hyperlinks alone were enough.
    EXPECT_FALSE(project.GetPointAttributes(point, attr));
}
} // namespace
