/*
 * Checks which geoid and level models a CGeoidList holds, in which order, and which of them count
 * as usable. The fixture supplies a catalogue listing with awkward ids, one model without its
 * file, and the files of the rest. Lists are filled by the constructor or, after RemoveAll, from
 * the XML catalogue file, and are read through the list's own first and next calls or directly
 * from its two vectors.
 */
#include "classicgeo/geoid/GeoidList.h"
#include "classicgeo/tests/GeoidCatalogueFixture.h"
#include "testsupport/Files.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The list keeps the position of the enumeration itself, hence the non-const reference. GetFirstId
// starts over, and an invalid id ends the loop.
std::vector<int> Enumerate(CGeoidList& list)
{
    std::vector<int> ids;
    for (int id = list.GetFirstId(); CGeoidList::IsValidId(id); id = list.GetNextId())
        ids.push_back(id);
    return ids;
}

// Reads the stored order directly, so repeated ids and entries of either vector can be checked
// without the enumeration.
std::vector<int> IdsOf(const std::vector<CGeoidInfo>& entries)
{
    std::vector<int> ids;
    for (const auto& entry : entries)
        ids.push_back(entry.id);
    return ids;
}

class GeoidListTest : public GeoidCatalogue
{
protected:
    GeoidListTest()
    {
        Put(25, "Geoid", "present.gtx");
        for (const int id : {57, 1005, 999, 1000, 900, 1900, 1001, 5000})
            AddGrid(id, "present.gtx", 9);
        AddGrid(3, "missing.gtx", 9);
        // Not in the order of the ids, and with ids that belong to no list or are built in.
        listing = {57, 999, 3, 1000, 1005, 900, 1900, 5000, 1001};
    }
};

TEST_F(GeoidListTest, EnumeratesInCatalogueOrderBehindTheBuiltInEntries)
{
    const struct
    {
        // The threshold minId applies to the built-in entries at the front only: with 2000, model
        // 57 is still listed. Entries 900 and 1900 close their families wherever the listing has
        // them. With keepId 57, model 3 goes because its file is missing, although usableOnly is
        // 0.
        int kind, minId, keepId, usableOnly;
        std::vector<int> ids;
    } cases[] = {
        {0, 2, -1, 0, {57, 3, 900}},
        {0, 1, -1, 0, {1, 57, 3, 900}},
        {0, 0, -1, 0, {0, 1, 57, 3, 900}},
        {1, 1000, -1, 0, {1000, 1005, 1001, 1900}},
        {1, 1001, -1, 0, {1005, 1001, 1900}},
        // Both families: the first level entry is never listed, whatever the threshold.
        {2, 0, -1, 0, {0, 1, 57, 3, 900, 1005, 1001, 1900}},
        {2, 2000, -1, 0, {57, 3, 900, 1005, 1001, 1900}},
        {0, 0, 57, 0, {0, 1, 57, 900}},
        {1, 1000, 57, 0, {1000, 1005, 1001, 1900}},
        // The fixed built-in entries stay without a file; an enabled model without its file goes.
        {0, 0, -1, 1, {0, 1, 57, 900}},
        {3, 0, -1, 0, {}},
    };
    for (const auto& c : cases)
    {
        CGeoidList list(c.kind, c.minId, c.keepId, c.usableOnly);
        EXPECT_EQ(Enumerate(list), c.ids)
            << c.kind << ' ' << c.minId << ' ' << c.keepId << ' ' << c.usableOnly;
        EXPECT_EQ(Enumerate(list), c.ids) << "a second enumeration starts over";
    }
}

TEST_F(GeoidListTest, EmptyCatalogueListsOnlyTheBuiltInEntries)
{
    listing.clear();
    models.clear();
    CGeoidList list(2, 0, -1, 1);
    EXPECT_EQ(Enumerate(list), (std::vector<int>{0, 1, 900, 1900}));
}

TEST_F(GeoidListTest, UsabilityIsLookedUpInTheListOfTheId)
{
    CGeoidList list(2, 0, -1, 0);
    EXPECT_TRUE(list.IsUsable(57));
    EXPECT_TRUE(list.IsUsable(1005));
    EXPECT_FALSE(list.IsUsable(999));
    EXPECT_FALSE(list.IsUsable(4));
    EXPECT_FALSE(list.IsUsable(3));
    // The index is a position, not an id: the models are 0, 1, 57, 3, 900, so position 3 happens
    // to hold id 3.
    EXPECT_EQ(list.GeoidModels[3].status, 3) << "the missing file marks the entry invalid";
    list.RemoveAll();
    EXPECT_EQ(list.GetFirstId(), -1);
}

TEST_F(GeoidListTest, CatalogueFileListsGeoidModelsThenTheLevelModelsAfterThem)
{
    Put(25, "Geoid", "GEOIDMODELS.xml",
        Vek::TestSupport::read_file(VEK_SOURCE_DIR "/classicgeo/tests/data/geoid-catalogue/GEOIDMODELS.xml"));
    for (const int id : {2, 5, 7, 8})
        AddGrid(id, "present.gtx", 9);
    listing.clear();
    // Kind 3 takes nothing from the catalogue listing, and clearing the list leaves the XML file
    // as the only source of entries. Ids that occur repeatedly in it are kept repeatedly.
    CGeoidList all(3, 0, -1, 0);
    all.RemoveAll();
    ASSERT_TRUE(all.LoadFromXml());
    EXPECT_EQ(IdsOf(all.GeoidModels), (std::vector<int>{2, 5, 7, 8, 8, 8}));
    EXPECT_EQ(IdsOf(all.LevelModels), (std::vector<int>{1005}));

    CGeoidList usable(3, 0, -1, 1);
    usable.RemoveAll();
    ASSERT_TRUE(usable.LoadFromXml());
    EXPECT_EQ(IdsOf(usable.GeoidModels), (std::vector<int>{2, 5, 8, 8}));
    EXPECT_TRUE(usable.LevelModels.empty());

    Put(25, "Geoid", "GEOIDMODELS.xml", "<MODELS><GeoidModel id=\"2\" status=\"fixed\"/></MODELS>");
    CGeoidList other(3, 0, -1, 0);
    other.RemoveAll();
    EXPECT_FALSE(other.LoadFromXml());
    EXPECT_TRUE(other.GeoidModels.empty());
}
} // namespace
