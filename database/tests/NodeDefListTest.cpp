#include "database/lists/NodeDefList.h"
#include "database/header/HdrList.h"
#include "database/lists/ObjDef.h"
#include "testsupport/ListBuilders.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace DbTest;

std::vector<int> NodeIds(const CPtrList& list)
{
    std::vector<int> ids;
    for (POSITION at = list.GetHeadPosition(); at;)
        ids.push_back(static_cast<const sNodeDef*>(const_cast<CPtrList&>(list).GetNext(at))->id);
    return ids;
}

struct OwnedNodes : CNodeDefList
{
    ~OwnedNodes() { DeleteAll(); }
};

struct LinkHeader : CHdrList
{
    ~LinkHeader() { DeleteAll(); }
    void Link(int first, int second)
    {
        BYTE data[112] = {};
        std::memcpy(data, &first, 4);
        std::memcpy(data + 4, &second, 4);
        AddRecord(230, 112, data, -1);
    }
};

TEST(NodeDefList, LookUps)
{
    OwnedNodes nodes;
    Add(nodes, Node(1, 5, 1, 2, 0, 0, 0));
    Add(nodes, Node(2, 6, 1, 5));
    static_cast<sNodeDef*>(nodes.GetTail())->satelliteNumber = 12;
    static_cast<sNodeDef*>(nodes.GetTail())->x = 1;
    Add(nodes, Node(3, 7, 2, 3, 1, 1, 1));

    EXPECT_EQ(nodes.GetNodeIdByNumber(20005), 1) << "numbers above 9999 are taken modulo 10000";
    EXPECT_EQ(nodes.GetNodeIdByNumber(8), -1);
    EXPECT_EQ(nodes.GetNodeObject(3), 2);
    EXPECT_EQ(nodes.GetNodeObject(0), -1);
    EXPECT_EQ(nodes.GetSatelliteNumber(2), 12);
    EXPECT_EQ(nodes.GetSatelliteNumber(0), 0);
    EXPECT_EQ(nodes.GetSatelliteNumber(9), -1);
    EXPECT_EQ(nodes.GetSatelliteNumber(1), -1) << "not a satellite";
    EXPECT_EQ(nodes.FindSatelliteNode(12, 21), 2);
    EXPECT_EQ(nodes.FindSatelliteNode(12, 8), -1) << "8 is no satellite observation type";
    EXPECT_TRUE(nodes.IsOriginNode(1));
    EXPECT_FALSE(nodes.IsOriginNode(2));
    EXPECT_EQ(nodes.FindObjectOriginNode(1), nodes.FindNode(1));
    EXPECT_EQ(nodes.FindObjectOriginNode(2), nullptr);
    EXPECT_EQ(nodes.CountObjectNodes(1), 2);
    EXPECT_EQ(nodes.CountObjectNodes(0), -1);
    EXPECT_EQ(nodes.FindByNumber(0), nullptr);
}

TEST(NodeDefList, SortingDecidesWithinTheTolerance)
{
    OwnedNodes nodes;
    Add(nodes, Node(1, 1, 1, 2, 1.0000, 5, 0));
    Add(nodes, Node(2, 2, 1, 2, 1.0004, 7, 0));
    Add(nodes, Node(3, 3, 1, 2, 3.0, 0, 0));
    ASSERT_TRUE(nodes.SortNodes(0, 0));
    EXPECT_EQ(NodeIds(nodes), (std::vector<int>{3, 2, 1})) << "X within 1 mm: Y decides, largest first";
    ASSERT_TRUE(nodes.SortNodes(0, 1));
    EXPECT_EQ(NodeIds(nodes), (std::vector<int>{1, 2, 3}));

    OwnedNodes one;
    Add(one, Node(9, 9, 1));
    EXPECT_FALSE(one.SortNodes(0, 0));
    EXPECT_EQ(NodeIds(one), std::vector<int>{9});
}

TEST(NodeDefList, SortAndGroupByObjectAndOriginNodes)
{
    OwnedNodes nodes;
    Add(nodes, Node(1, 1, 0, 2, 9));
    Add(nodes, Node(2, 2, 7, 4, 1));
    Add(nodes, Node(3, 3, 9, 3, 8));
    Add(nodes, Node(4, 4, 5, 4, 2));
    Add(nodes, Node(5, 5, 7, 4, 3));
    Add(nodes, Node(6, 6, 7, 4, 0));
    CPtrList objects;
    sObjDef five{};
    five.objectId = 5;
    sObjDef seven{};
    seven.objectId = 7;
    seven.referenceNode = 6;
    objects.AddTail(&seven);
    objects.AddTail(&five);

    ASSERT_TRUE(nodes.SortAndGroupByObject(&objects, 0, 0));
    EXPECT_EQ(NodeIds(nodes), (std::vector<int>{5, 2, 6, 4, 1}))
        << "object 7, then 5, then the fixed node; the constrained node of object 9 is dropped";

    EXPECT_EQ(nodes.GetOriginNode(6, &objects), nodes.FindNode(6)) << "an origin node itself";
    EXPECT_EQ(nodes.GetOriginNode(2, &objects), nodes.FindNode(6)) << "the reference node of object 7";
    EXPECT_EQ(nodes.GetOriginNode(4, &objects), nullptr) << "object 5 has no reference node";
    EXPECT_EQ(nodes.GetOriginNode(1, &objects), nullptr) << "a fixed node without an object";
    EXPECT_EQ(nodes.GetOriginNode(2, nullptr), nullptr);

    CPtrList one;
    one.AddTail(&five);
    EXPECT_FALSE(nodes.SortAndGroupByObject(&one, 0, 0));
    EXPECT_EQ(nodes.GetCount(), 5);
}

TEST(NodeDefList, AlignedNodesShareTheOtherTwoAxes)
{
    OwnedNodes nodes;
    Add(nodes, Node(1, 1, 1, 2, 0, 2, 3));
    Add(nodes, Node(2, 2, 1, 2, 9, 2.0005, 3));
    Add(nodes, Node(3, 3, 2, 2, 5, 2, 3));
    Add(nodes, Node(4, 4, 1, 2, 7, 2, 3));
    EXPECT_EQ(nodes.FindAlignedNode(1, 0), nodes.FindNode(2));
    EXPECT_EQ(nodes.CountAlignedNodes(1, 0), 2) << "node 3 is on another object";
    EXPECT_EQ(nodes.FindAlignedNode(1, 1), nullptr);
    EXPECT_EQ(nodes.CountAlignedNodes(0, 0), 0);
}

TEST(NodeDefList, NodeLinksOfTheHeader)
{
    OwnedNodes nodes;
    Add(nodes, Node(1, 11, 1));
    Add(nodes, Node(2, 12, 1));
    Add(nodes, Node(3, 21, 2));
    Add(nodes, Node(4, 22, 2));
    LinkHeader header;
    EXPECT_EQ(nodes.GetLinkedNodeId(1, header), -1) << "no node links at all";
    header.Link(11, 12);
    EXPECT_EQ(nodes.GetLinkedNodeId(1, header), 0) << "links within one object";
    header.Link(22, 12);
    header.Link(21, 11);
    EXPECT_EQ(nodes.GetLinkedNodeId(1, header), 2);
    EXPECT_EQ(nodes.GetLinkedNodeId(2, header), 4);
    EXPECT_EQ(nodes.CountObjectLinks(1, header), 2);

    OwnedNodes linked;
    EXPECT_TRUE(nodes.CollectLinkedNodes(linked, 12, header, false));
    EXPECT_EQ(NodeIds(linked), (std::vector<int>{1, 4}));
    EXPECT_FALSE(nodes.CollectLinkedNodes(linked, 12, header, true)) << "nothing new";
    EXPECT_FALSE(nodes.CollectLinkedNodes(linked, 99, header, false));

    BYTE dredging[552] = {};
    const int32_t fields[] = {7, 0, 21, 22};
    std::memcpy(dredging, fields, sizeof fields);
    const int32_t enabled = 1;
    std::memcpy(dredging + 44, &enabled, 4);
    header.AddRecord(207, 552, dredging, -1);
    BYTE tool[200] = {};
    const int32_t number = 11;
    std::memcpy(tool + 12, &number, 4);
    header.AddRecord(217, 200, tool, -1);
    EXPECT_EQ(nodes.CollectDredgingNodes(linked, 7, header), 3);
    EXPECT_EQ(NodeIds(linked), (std::vector<int>{3, 4, 1}));
    EXPECT_EQ(nodes.CollectDredgingNodes(linked, 8, header), 0);
}

TEST(NodeDefList, CopiesAndBorrowedViews)
{
    OwnedNodes nodes;
    Add(nodes, Node(1, 1, 1, 2));
    Add(nodes, Node(2, 2, 2, 1));
    Add(nodes, Node(3, 3, 1, 5));
    OwnedNodes target;
    EXPECT_TRUE(CNodeDefList::CopyObjectNodesUnique(target, 1, nodes, false));
    EXPECT_FALSE(CNodeDefList::CopyObjectNodesUnique(target, 1, nodes, true));
    EXPECT_TRUE(CNodeDefList::CopyNodesOfType(target, 1, nodes, true));
    EXPECT_EQ(NodeIds(target), (std::vector<int>{1, 3, 2}));
    const CNodeDefList objectOne(1, nodes);
    EXPECT_EQ(NodeIds(objectOne), (std::vector<int>{1, 3}));
    const_cast<CNodeDefList&>(objectOne).DeleteAll();

    CNodeDefView view;
    EXPECT_TRUE(CNodeDefList::ViewObjectNodes(view, 1, nodes, false));
    EXPECT_TRUE(CNodeDefList::ViewObjectNodes(view, 1, nodes, true)) << "met, though already present";
    EXPECT_EQ(NodeIds(view), (std::vector<int>{1, 3}));
    EXPECT_EQ(static_cast<sNodeDef*>(view.GetHead()), nodes.FindNode(1));
    EXPECT_FALSE(CNodeDefList::ViewObjectNodes(view, 5, nodes, false));
    EXPECT_TRUE(view.IsEmpty());

    CComboBox combo;
    EXPECT_EQ(nodes.FillComboBox(combo, 3, 1), 2);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(combo.GetItemData(1), 3u);
    EXPECT_EQ(nodes.FillComboBox(combo, 0, 0), 3);
    CStringArray names;
    CDWordArray ids;
    nodes.GetObjectNodeNames(1, names, ids);
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_EQ(names[1], "node 3");
    EXPECT_EQ(ids[1], 3u);
}
} // namespace
