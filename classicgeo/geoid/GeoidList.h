// The catalogue of vertical models as two ordered lists, geoid models and level models, filtered for one
// use and enumerated by id, typically to fill a selection list.
#pragma once

#include "classicgeo/geoid/GeoidInfo.h"
#include "platform/mfc/CObject.h"

#include <cstddef>
#include <vector>

class CGeoidList : public CObject
{
public:
    // kind: 0 geoid models, 1 level models, 2 both. minId skips the built-in entries at the start of
    // the lists by position. keepId 0 or more keeps only the fixed geoid models and that one.
    CGeoidList(int kind, int minId, int keepId, int usableOnly);
    ~CGeoidList() override;

    // Appends without clearing and without filtering.
    bool Load();
    bool LoadFromGeo2Catalogue();
    bool LoadFromXml();
    void Filter();

    // -1 ends the enumeration. With kind 2 the first level entry is never enumerated.
    int GetFirstId();
    int GetNextId();
    static bool IsValidId(int id) { return id >= 0; }
    // May mark the entry invalid when its model file is missing.
    bool IsUsable(int id);
    void RemoveAll();

    static bool CatalogueExists();

    int Kind;
    int MinId;
    int KeepId;
    int UsableOnly;
    std::vector<CGeoidInfo> GeoidModels;
    std::vector<CGeoidInfo> LevelModels;
    // Indexes into the lists; the list's size is its end.
    std::size_t GeoidCursor = 0;
    std::size_t LevelCursor = 0;
};
