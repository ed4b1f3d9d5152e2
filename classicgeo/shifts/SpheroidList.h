// The ellipsoids of the classic engine by small integer id, with name, axes and EPSG code, read from the
// text file "SPHEROID.DAT"; callers find an id by name, axes or code.
#pragma once

#include "platform/mfc/CObList.h"
#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CTypedPtrList.h"

#include <cstdint>

class CSpheroidInfo : public CObject
{
    DECLARE_DYNAMIC(CSpheroidInfo)

public:
    CSpheroidInfo() = default;

    // Both tests of FindByAxes on this spheroid.
    bool Matches(double semiMajorAxis, double inverseFlattening) const;

    int32_t id = -1;
    CString name;
    double semiMajorAxis = 0.0;
    double semiMinorAxis = 0.0;
    // 0 for a sphere; values above 1000 are read as a sphere.
    double inverseFlattening = 0.0;
    double axisScale = 1.0;
    int32_t code = -1;
};

class CSpheroidList : public CTypedPtrList<CObList, CSpheroidInfo*>
{
public:
    CSpheroidList() : CTypedPtrList(10) {}
    ~CSpheroidList() override;
    CSpheroidList(const CSpheroidList&) = delete;
    CSpheroidList& operator=(const CSpheroidList&) = delete;

    // Reads the file named by the process-wide spheroid file name.
    int Load();
    // 1 when the file was read to its end, else 0; the records read before a read error stay.
    // Line 1 "V<n>" gives the version (else version 0, and line 1 is skipped all the same); blank and "#"
    // lines are skipped; records are "id*name*a*1/f[*code]" from version 1 on, "name*a*1/f[*code]" before,
    // numbered from 1.
    int ReadFile(const CString& fileName);
    void DeleteAll();

    // By id, or by an EPSG code above 0.
    CSpheroidInfo* FindById(int key) const;
    // Both sides trimmed of spaces, case ignored.
    CSpheroidInfo* FindByName(const CString& name) const;
    // Relative axis difference at most 1e-10 and relative inverse flattening difference at most 3e-9; a
    // stored sphere matches only a given 0.
    CSpheroidInfo* FindByAxes(double semiMajorAxis, double inverseFlattening) const;
};

// The process-wide spheroid file name, "SPHEROID.DAT" at start-up; a relative name is opened from the
// process's current folder.
CString GetSpheroidFileName();
void SetSpheroidFileName(const CString& fileName);
// The version of the file read last.
int GetSpheroidFileVersion();

// Loads a list; "" when no spheroid has the id or code.
CString GetSpheroidName(int key);
// 0 when a = b, else a / (a - b).
double InverseFlatteningFromAxes(double semiMajorAxis, double semiMinorAxis);
// a when 1/f is 0, else (1 - f) a.
double SemiMinorAxisFromInverseFlattening(double semiMajorAxis, double inverseFlattening);
