// Imports a river survey table of cross-section profiles into an engine project: single points, profile
// lines and routes, and in geoid mode the geoid model's area and lines built from the two-point profiles.
#pragma once

#include "platform/mfc/CArray.h"
#include "platform/mfc/CString.h"

#include <array>
#include <cstdint>
#include <map>

class CTMProjectFile;

// One data line of the table.
struct sProfilPoint
{
    char date[11];
    char name[81];
    double riverKm;
    double easting;
    double northing;
    double depth;
    char section[81];
    double height;
    double lowWater;
    double station;
    int32_t bank; // -1 "Links", 1 "Rechts", 0 otherwise
    int32_t code;
    int32_t pointType; // -1 when the table gives none
};
static_assert(sizeof(sProfilPoint) == 256 && offsetof(sProfilPoint, riverKm) == 96 &&
              offsetof(sProfilPoint, section) == 128 && offsetof(sProfilPoint, bank) == 240);

class CProfil2000
{
public:
    // A two-point profile widened by the link distance across it at both ends.
    struct CSection
    {
        double leftX, leftY, leftZ;
        double rightX, rightY, rightZ;
        double dx, dy;
    };

    // Counters, by index.
    enum
    {
        kHeaderLines,
        kSinglePoints,
        kVertices,
        kProfiles,
        kGeoidProfiles,
        kRoutes,
        kCounterCount
    };

    // Reads the settings (writing their defaults back where missing) and finds or makes the layers.
    CProfil2000(CTMProjectFile* pProject, bool bGeoidMode);
    // In geoid mode writes the geoid model, or, with fewer than two profiles, takes the import's profiles
    // off the geoid layer again so that the model there stays as it was.
    virtual ~CProfil2000();
    CProfil2000(const CProfil2000&) = delete;
    CProfil2000& operator=(const CProfil2000&) = delete;

    // One text line of the file: true for a header line and for a data line of point type 0 to 4. A data
    // line too short for a recorded column, or whose easting, northing or height is empty or not a finite
    // number, gives false and writes nothing.
    bool ProcessLine(const CString& strLine);
    void Reset();
    void IncrementCounter(int k);
    int GetCounter(int k) const { return k >= 0 && k < kCounterCount ? m_counters[k] : 0; }

    std::map<int, int> m_columns;
    CString m_strImportFile;
    std::array<int32_t, kCounterCount> m_counters{};
    CTMProjectFile* m_pProject = nullptr;
    int32_t m_nPointsLayer = -1;
    int32_t m_nLinesLayer = -1;
    int32_t m_nRoutesLayer = -1;
    int32_t m_nGeoidAreaLayer = -1;
    int32_t m_nGeoidLinesLayer = -1;
    CString m_strPointsLayer;
    CString m_strLinesLayer;
    CString m_strRoutesLayer;
    bool m_bGeoidMode = false;
    CArray<CSection, const CSection&> m_sections;
    int32_t m_nLinkAcross = 10;
    int32_t m_nLinkAlong = 10;
    int32_t m_nLinkAngle = 160;
    int32_t m_nLinkDistance = 1000;

private:
    void ReadSettings();
    void AddPoint(const sProfilPoint& point);
    void WriteGeoidModel();
    // Writes a set with its name, comment and the import file as hyperlink; the set, or -1.
    int WriteSet(const double* x, const double* y, const double* z, int nCount, const CString& strName,
                 const CString& strComment, int nLayer, int nColour);
    // Deletes the records of the geoid area layer made before the import (bOld) or by it.
    void DeleteGeoidRecords(bool bOld);

    // Records that existed when the import began; the geoid layer's older records are the old model.
    int m_nRecordsBefore = 0;
};
