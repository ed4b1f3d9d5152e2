#include "database/tree/DefinitionTree.h"
#include "database/lists/ObjDef.h"
#include "testsupport/ListBuilders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace DbTest;

// "text:image:data-id" of the children of an item, nested children in brackets.
std::string Describe(const CTreeCtrl& tree, HTREEITEM parent)
{
    std::string out;
    for (HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item))
    {
        int image = 0;
        int selected = 0;
        tree.GetItemImage(item, image, selected);
        EXPECT_EQ(image, selected);
        out += std::string(tree.GetItemText(item).GetString()) + ":" + std::to_string(image);
        if (tree.ItemHasChildren(item))
        {
            out += '[';
            out += Describe(tree, item);
            out += ']';
        }
        out += " ";
    }
    return out;
}

struct TreeLists
{
    CObsDefList observations;
    CNodeDefList nodes;
    CSysDefList systems;
    TreeLists()
    {
        Add(systems, Sys(1, 11));
        Add(systems, Sys(2, 18));
        Add(systems, Sys(3, 16));
        Add(systems, Sys(4, 1));
        Add(observations, Obs(1, 1, 30, 1));
        Add(observations, Obs(2, 1, 33, 2));
        Add(observations, Obs(3, 1, 33, 2));
        Add(observations, Obs(4, 3, 1, 9));
        Add(observations, Obs(5, 2, 58, 1));
        Add(nodes, Node(1, 1, 7, 2));
        Add(nodes, Node(2, 2, 8, 5));
    }
    ~TreeLists()
    {
        observations.DeleteAll();
        nodes.DeleteAll();
        systems.DeleteAll();
    }
};

TEST(DefinitionTree, SystemObservationTree)
{
    TreeLists l;
    CTreeCtrl tree;
    EXPECT_EQ(FillSystemObservationTree(0, tree, TVI_ROOT, l.systems, l.observations, true), -1);
    EXPECT_EQ(Describe(tree, TVI_ROOT), "system 1:51[obs 1:99 obs 2:97 obs 3:97 ] ")
        << "time synchronisation and offset systems left out, a system without observations dropped";
    const HTREEITEM first = tree.GetChildItem(tree.GetRootItem());
    EXPECT_EQ(tree.GetItemData(first), reinterpret_cast<DWORD_PTR>(l.observations.FindObservation(1)));

    tree.DeleteAllItems();
    FillSystemObservationTree(0, tree, TVI_ROOT, l.systems, l.observations, false);
    EXPECT_EQ(Describe(tree, TVI_ROOT), "system 1:51[obs 1:99 obs 2:97 obs 3:97 ] system 3:56[obs 4:88 ] ");

    tree.DeleteAllItems();
    EXPECT_EQ(FillSystemObservationTree(1, tree, TVI_ROOT, l.systems, l.observations, false), 0);
    EXPECT_EQ(tree.GetCount(), 5u);
    EXPECT_EQ(FillSystemObservationTree(3, tree, TVI_ROOT, l.systems, l.observations, false), 2);
    EXPECT_EQ(tree.GetCount(), 5u);
}

TEST(DefinitionTree, ObservationsOfASystemShowDifferentialCorrectionsByNode)
{
    TreeLists l;
    CTreeCtrl tree;
    l.observations.FillTreeForSystem(tree, TVI_ROOT, 1, 100, &l.nodes, 200);
    EXPECT_EQ(Describe(tree, TVI_ROOT), "obs 1:112 node 2:204 ") << "each node once";
    tree.DeleteAllItems();
    l.observations.FillTreeForNode(tree, TVI_ROOT, 2, 100);
    EXPECT_EQ(Describe(tree, TVI_ROOT), "");
    l.observations.FillTreeForNode(tree, TVI_ROOT, 1, 100);
    EXPECT_EQ(Describe(tree, TVI_ROOT), "obs 1:112 obs 5:134 ");
}

TEST(DefinitionTree, SystemObjectFollowsTheFirstObservationWithANode)
{
    TreeLists l;
    EXPECT_EQ(GetSystemObjectId(l.systems.FindSystem(1), &l.observations, &l.nodes), 7);
    EXPECT_EQ(GetSystemObjectId(l.systems.FindSystem(3), &l.observations, &l.nodes), 0)
        << "node 9 is missing";
    EXPECT_EQ(GetSystemObjectId(l.systems.FindSystem(1), nullptr, &l.nodes), -1);
}
TEST(DefinitionTree, ObjectItemsAndReferenceNames)
{
    sObjDef object{};
    object.objectId = 1;
    object.objectType = 10;
    std::memset(object.name, 'V', sizeof object.name);
    CTreeCtrl tree;
    const HTREEITEM item = InsertObjDefTreeItem(tree, TVI_ROOT, &object, 20);
    EXPECT_EQ(tree.GetItemText(item), CString(std::string(36, 'V').c_str()))
        << "a full name stops at its field";
    EXPECT_EQ(Describe(tree, TVI_ROOT).substr(37), "27 ") << "the main survey vessel's image";
    EXPECT_EQ(tree.GetItemData(item), reinterpret_cast<DWORD_PTR>(&object));

    object.objectId = 2;
    std::snprintf(object.name, sizeof object.name, "Tow fish");
    EXPECT_EQ(GetObjectReferenceName(5, &object), "Vessel Object 5");
    EXPECT_EQ(GetObjectReferenceName(2, &object), "Tow fish");
    EXPECT_EQ(GetObjectReferenceName(0, &object), "Tow fish");
    EXPECT_EQ(GetObjectReferenceName(-2, &object), "Mean of All Objects");
    EXPECT_EQ(GetObjectReferenceName(1, nullptr), "???");
    EXPECT_EQ(GetObjDefNameOr(nullptr, "none"), "none");
}
} // namespace
