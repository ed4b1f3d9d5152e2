/*
 * Checks how model ids are packed and classed, and how a selection record is filled, copied and
 * normalised. A packed id is the group times 65536 plus the item, so both parts can be taken out
 * again. The record tests start from the Selection helper, then look at the ids, source kinds and
 * file names that normalising changes and at the fields it must leave alone.
 */
#include "core/survey/GeoidModelSelection.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(GeoidModelIds, PackingAndRanges)
{
    // The default group is 1000, so item 12 without a level packs to 1000 * 65536 + 12 = 65536012.
    // The largest pair here, 1998 * 65536 + 998 = 130941926, still fits an int32_t. Item 0 stays 0
    // whatever the level.
    struct Row
    {
        const char* label;
        int32_t got;
        int32_t want;
    } rows[] = {
        {"item of a negative id", GetPackedItemId(-5), -5},
        {"item of a packed id", GetPackedItemId(65536000 + 12), 12},
        {"group of a geoid id", GetPackedGroupId(12), 1000},
        {"group of a level id", GetPackedGroupId(1500), 1500},
        {"group of a packed id", GetPackedGroupId((1001 << 16) + 12), 1001},
        {"packed with no level", MakePackedId(12, 0), 65536012},
        {"packed with a level", MakePackedId(12, 1001), 1001 * 65536 + 12},
        {"zero item stays", MakePackedId(0, 1001), 0},
        {"group of the default", MakePackedGroup(1000), 65536000},
        {"level 1998 packs without overflow", GetPackedGroupId(MakePackedId(998, 1998)), 1998},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.got, r.want) << r.label;

    for (int32_t id : {0, 1, 900, 1000, 1900})
        EXPECT_TRUE(IsSpecialModelId(id)) << id;
    EXPECT_FALSE(IsSpecialModelId(2));
    // The system range is 2 to 998 and the user range 1001 to 1998, so the special id 1000 lies in
    // neither.
    EXPECT_TRUE(IsSystemRangeId(2) && IsSystemRangeId(998) && !IsSystemRangeId(999));
    EXPECT_TRUE(IsUserRangeId(1001) && IsUserRangeId(1998) && !IsUserRangeId(1000));
}

// Sets code 4, value1 1.5 and a level file name, so that a test can tell what normalising kept
// from what it cleared.
sGeoidModelSelection Selection(int32_t geoidId, int32_t kind, const char* file, int32_t levelId)
{
    sGeoidModelSelection s;
    InitGeoidModelSelection(s, 4);
    s.geoidModelId = geoidId;
    s.geoidSourceKind = kind;
    std::strcpy(s.geoidFileName, file);
    s.levelModelId = levelId;
    std::strcpy(s.levelFileName, "level.bin");
    s.value1 = 1.5;
    return s;
}

TEST(GeoidModelSelection, InitialValues)
{
    sGeoidModelSelection s;
    // The fill pattern makes a field that the initialiser forgets show up as nonzero.
    std::memset(&s, 0xAB, sizeof s);
    InitGeoidModelSelection(s, -7);
    EXPECT_EQ(s.code, -7);
    EXPECT_EQ(s.geoidSourceKind, 0);
    EXPECT_EQ(s.levelSourceKind, 0);
    EXPECT_EQ(s.levelModelId, 1000);
    EXPECT_EQ(s.reserved2[6], 0);
    EXPECT_EQ(s.value2, 0.0);
}

TEST(GeoidModelSelection, NormalisationOfIdsKindsAndNames)
{
    // Geoid id 0 means the file name is dropped, and level 0 becomes the default 1000, which has
    // no file either.
    sGeoidModelSelection none = Selection(0, -2, "geoid.bin", 0);
    NormalizeGeoidModelSelection(none, false);
    EXPECT_STREQ(none.geoidFileName, "");
    EXPECT_EQ(none.levelModelId, 1000);
    EXPECT_STREQ(none.levelFileName, "");
    EXPECT_EQ(none.code, 4);
    EXPECT_EQ(none.value1, 1.5);

    // Level 900 moves to 1900, backslashes become slashes and the extension is replaced whatever
    // its case. The flag decides whether the folder stays: false keeps "C:/models/", true leaves
    // the bare name.
    sGeoidModelSelection s900 = Selection(900, -2, "C:\\models/a.PRO", 900);
    sGeoidModelSelection copy;
    CopyGeoidModelSelection(copy, s900, false);
    EXPECT_EQ(copy.geoidSourceKind, -2);
    EXPECT_STREQ(copy.geoidFileName, "C:/models/a.vgfvom");
    EXPECT_EQ(copy.levelModelId, 1900);
    EXPECT_STREQ(copy.levelFileName, "level.bin");
    NormalizeGeoidModelSelection(s900, true);
    EXPECT_STREQ(s900.geoidFileName, "a.vgfvom");

    // Kind -2 turns into -3 for ids 7, 1002 and 95 but stays for 900 and 4. Kind 0 is left as it
    // is.
    sGeoidModelSelection moved = Selection(7, -2, "g.gtx", 1002);
    moved.levelSourceKind = -2;
    NormalizeGeoidModelSelection(moved, false);
    EXPECT_EQ(moved.geoidSourceKind, -3);
    EXPECT_EQ(moved.levelSourceKind, -3);
    EXPECT_STREQ(moved.levelFileName, "level.bin");

    EXPECT_EQ(AdjustModelSourceKind(0, 7), 0);
    EXPECT_EQ(AdjustModelSourceKind(-2, 4), -2);
    EXPECT_EQ(AdjustModelSourceKind(-2, 95), -3);
}

TEST(GeoidModelSelection, LongCanonicalNameStaysTerminated)
{
    // 256 letters and ".pro" make 260 characters. The longer ".vgfvom" would give 263, so the
    // result is cut at 260 and must not spill into reserved1.
    std::string longName(256, 'x');
    longName += ".pro";
    sGeoidModelSelection s = Selection(5, 0, longName.c_str(), 1000);
    NormalizeGeoidModelSelection(s, false);
    EXPECT_EQ(std::strlen(s.geoidFileName), 260u);
    EXPECT_EQ(s.reserved1[0], 0);
}
} // namespace
