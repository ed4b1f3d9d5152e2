// Small definition records for the list tests.
#pragma once

#include "database/lists/NodeDefList.h"
#include "database/lists/ObsDefList.h"
#include "database/lists/SysDefList.h"

#include <cstring>

namespace DbTest
{
inline sObsDef Obs(int id, int system, int type, int from = 0, int to = -1, int link = 0,
                   const char* tag1 = "", const char* tag2 = "")
{
    // The braces zero the members that are not set below, so two records built from the same
    // arguments hold the same values.
    sObsDef r{};
    r.id = id;
    r.systemId = system;
    r.type = type;
    r.fromNode = from;
    r.toNode = to;
    r.linkNumber = link;
    // snprintf cuts a text that is too long for its field and still ends it with a zero.
    std::snprintf(r.name, sizeof r.name, "obs %d", id);
    std::snprintf(r.tag1, sizeof r.tag1, "%s", tag1);
    std::snprintf(r.tag2, sizeof r.tag2, "%s", tag2);
    return r;
}

// Only id, number and object must be given; the name follows from id, not from number, so Node(7,
// 12, 1) is "node 7".
inline sNodeDef Node(int id, int number, int object, int type = 2, double x = 0, double y = 0, double z = 0)
{
    sNodeDef r{};
    r.id = id;
    r.number = number;
    r.objectId = object;
    r.type = type;
    r.x = x;
    r.y = y;
    r.z = z;
    std::snprintf(r.name, sizeof r.name, "node %d", id);
    return r;
}

inline sSysDef Sys(int id, int type, int key1 = 0, int key2 = 0, int key3 = 0)
{
    sSysDef r;
    r.format = 2;
    r.systemId = id;
    r.systemType = type;
    r.key1 = key1;
    r.key2 = key2;
    r.key3 = key3;
    std::snprintf(r.name, sizeof r.name, "system %d", id);
    return r;
}

template <class List, class Record> void Add(List& list, const Record& record)
{
    // The list gets a heap copy, so the caller may pass a temporary, as in Add(list, Node(1, 10,
    // 3)); nothing here keeps the pointer, so its release is left to the list.
    list.AddTail(new Record(record));
}
} // namespace DbTest
