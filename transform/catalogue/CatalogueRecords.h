// The entries and sections of the coordinate-system catalogue: plain records that the catalogue owns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CatalogueSection;

struct CatalogueEntry
{
    // Never 0 once filed: an EPSG code, a code of the suite's own ranges, or 1 for no selection.
    int32_t id = 0;
    std::string name;
    // Compact WKT on one line.
    std::string text;
    // Written to the user file.
    bool persist = true;
    int32_t epsgCode = 0;
    // Area of use in degrees; all four 0 means not filled in yet.
    double west = 0.0;
    double south = 0.0;
    double east = 0.0;
    double north = 0.0;
    // The text holds a datum, so it is the whole definition.
    bool complete = false;
    bool vertical = false;
    // What the EPSG dataset said beside the text it gave.
    std::string notes;
    // Every section that lists the entry.
    std::vector<CatalogueSection*> sections;
    // Of the last name search.
    int32_t score = 0;
};

struct CatalogueSection
{
    // Empty for the root.
    std::string name;
    // In the order of adding.
    std::vector<CatalogueEntry*> entries;
    // In the order of creation.
    std::vector<CatalogueSection*> subsections;
    CatalogueSection* parent = nullptr;
};

// The EPSG dataset's version as the dataset states it.
struct EpsgDatasetVersion
{
    // The leading decimal number of the version: 9.8 for 9.8.15; 0 when the dataset names none.
    double number = 0.0;
    std::string text;
};
