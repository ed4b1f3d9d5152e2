// The entries of a point set as the survey-line operations read and change them: each entry's point with
// its coordinates and the system's point attributes, inserted and deleted with the radius points kept whole.
#pragma once

#include "engine/project/CTMProjectFile.h"

#include <functional>
#include <vector>

namespace TMSetEntries
{
struct Entry
{
    int number = 0; // the set's entry: negative for a radius point
    int record = 0; // the point record
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    sTMPointAttr attr{};
    bool IsRadius() const { return number < 0; }
};

// The number of entries of a set, -1 for any other record.
int Count(CTMProjectFile& project, int nSet);
int Layer(CTMProjectFile& project, int nSet);
// Entry i from 1; false outside 1..count or when its point is missing.
bool Read(CTMProjectFile& project, int nSet, int i, Entry& entry);
// Every entry that can be read, in order.
std::vector<Entry> ReadAll(CTMProjectFile& project, int nSet);
// Changes the set's line attributes when they can be read, and writes them back.
void ChangeLine(CTMProjectFile& project, int nSet, const std::function<void(sTMLineAttr&)>& change);
// Writes the entry's coordinates and attributes to the point of entry i, which then belongs to the set.
bool Write(CTMProjectFile& project, int nSet, int i, Entry entry);
// Inserts at entry i a new point copied from entry i (a nameless point at 0, 0, 0 on layer 0 outside
// 1..count); a radius point is named "RP" and entered with a negative number. Refused before a radius point.
bool Insert(CTMProjectFile& project, int nSet, int i, bool bRadius);
// Deletes entries first..last (last below first: just first) with their point records, taking a radius
// point beside the range with it; a radius point in the range clears the radius of the point before it.
// Refused for sets of two entries or fewer.
bool Delete(CTMProjectFile& project, int nSet, int first, int last);
} // namespace TMSetEntries
