/*
 * Converts stored values between unit types, brings system records to the current driver codes,
 * adds a default logger system and checks the grid files of a datum shift. The unit conversions
 * share one ratio function whose result 0 means "leave the value alone", rounding included. The
 * code upgrade works on single records and looks at their format, while the remap runs over a list
 * whatever the format. The grid file check goes through an implementation that has to be installed
 * first with SetShiftGridFiles; until then a positive shift id is reported as a missing file.
 */
#include "database/maintenance/DefinitionMaintenance.h"

#include "core/survey/SurveyUnits.h"
#include "core/system/InstallSlot.h"
#include "database/lists/DefinitionListOps.h"
#include "database/lists/SysDef.h"
#include "database/maintenance/ShiftGridFiles.h"
#include "navmath/Rounding.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr int kAsciiLoggerCode = 150133;
constexpr int kOutputSystem = 15;
constexpr int kRadians = 5;
constexpr int kMissingGridFile = 512;

// Constant initialization has the slot ready before dynamic initializers run, so an implementation
// may be installed from one of them.
constinit Vek::InstallSlot<Vek::database::IShiftGridFiles*>
    installedGeodesy("check of datum shift grid files");

// The factor from one unit type to another, 0 when nothing is to change.
double ConversionRatio(int fromType, int toType)
{
    if (fromType == toType)
        return 0;
    const double f = GetUnitTypeFactor(fromType);
    const double g = GetUnitTypeFactor(toType);
    // A factor of 0 or below marks a type that cannot be converted; the test also keeps the
    // division below from a zero divisor.
    if (f <= 0 || g <= 0)
        return 0;
    // With factors 0.3048 and 1 the ratio is 0.3048, so a value of 10 becomes 3.048.
    const double r = f / g;
    // Folding 1 into 0 makes the callers skip Scale altogether, so a value that needs no
    // conversion is not rounded either.
    return r == 1 ? 0 : r;
}

void Scale(double& v, double ratio, int decimals)
{
    v *= ratio;
    if (decimals >= 0)
        v = RoundToDecimals(v, decimals);
}

struct CodeUpgrade
{
    int newCode;
    // 0 keeps the system type that the record already has.
    int systemType;
};

// Old driver codes (four-digit and early six-digit forms) of speed logs and underwater sensors.
CodeUpgrade UpgradedCode(int code)
{
    struct Row
    {
        int oldCode;
        CodeUpgrade upgrade;
    };
    static constexpr Row kRows[] = {
        {1010, {310001, 31}}, {1054, {310002, 31}}, {1055, {300001, 30}}, {1056, {300002, 30}},
        {1057, {300003, 30}}, {1058, {300004, 30}}, {1064, {310003, 31}}, {1066, {310004, 31}},
        {1069, {310005, 31}}, {1070, {310006, 31}}, {1071, {310007, 31}}, {1073, {310008, 31}},
        {1081, {310009, 31}}, {1082, {310010, 31}}, {1084, {310011, 31}}, {1085, {310012, 31}},
        {1086, {310013, 31}}, {1087, {310014, 31}}, {1088, {310015, 31}}, {1089, {300005, 30}},
        {1090, {310016, 31}}, {1091, {310017, 31}}, {1092, {310018, 31}}, {1093, {310019, 31}},
        {1094, {310020, 31}}, {1096, {300007, 30}}, {1097, {310022, 31}},
    };
    // Would fold to 1072 below, which has no row, so it is handled before the lookup; the system
    // type stays as it is.
    if (code == 100072)
        return {312001, 0};
    if (code == 100083)
        return {310006, 31};
    // Folds the early six-digit form onto the four-digit one, so that 100054 finds the row of
    // 1054.
    const int key = code >= 100000 && code < 101000 ? code - 100000 + 1000 : code;
    for (const Row& row : kRows)
        if (row.oldCode == key)
            return row.upgrade;
    return {code, 0};
}
} // namespace

Vek::database::IShiftGridFiles* Vek::database::SetShiftGridFiles(IShiftGridFiles* geodesy)
{
    return installedGeodesy.Install(geodesy);
}

void ConvertUnitTypeFloat(float& v, int fromType, int toType, int decimals)
{
    // Ratio and rounding are worked out in double and narrowed once at the end; a value that is
    // not converted survives the round trip unchanged.
    double wide = v;
    ConvertUnitTypeDouble(wide, fromType, toType, decimals);
    v = static_cast<float>(wide);
}

void ConvertUnitTypeDouble(double& v, int fromType, int toType, int decimals)
{
    if (const double r = ConversionRatio(fromType, toType); r != 0)
        Scale(v, r, decimals);
}

void ConvertUnitTypePair(double& a, double& b, int fromType, int toType, int decimals)
{
    if (const double r = ConversionRatio(fromType, toType); r != 0)
    {
        Scale(a, r, decimals);
        Scale(b, r, decimals);
    }
}

void ConvertUnitTypeTriple(double v[3], int fromType, int toType, int decimals)
{
    if (const double r = ConversionRatio(fromType, toType); r != 0)
        for (int i = 0; i < 3; ++i)
            Scale(v[i], r, decimals);
}

void ConvertPositionUnits(double p[3], bool projected, int fromType, int toType, int angleType, int decimals)
{
    if (projected)
    {
        ConvertUnitTypeTriple(p, fromType, toType, decimals);
        return;
    }
    // The decimals are not applied to the angles, only to the height below.
    if (angleType == kRadians)
        DegreesToRadiansPair(p[0], p[1]);
    ConvertUnitTypeDouble(p[2], fromType, toType, decimals);
}

bool UpgradeSystemTypeCode(sSysDef* record)
{
    // Just the low byte of the format counts. The format is not advanced here, so a second call
    // starts over: 1072 first becomes 100072, and a further pass would turn that into 312001.
    if (!record || (record->format & 0xFF) >= 1)
        return true;
    const CodeUpgrade upgrade = UpgradedCode(record->driverCode);
    record->driverCode = upgrade.newCode;
    if (upgrade.systemType != 0)
        record->systemType = upgrade.systemType;
    // Only the four-digit codes of the old coding move; a negative code is none and stays as read.
    if (record->driverCode >= 0 && record->driverCode < 10000)
        record->driverCode += record->driverCode / 100 * 9900;
    return false;
}

bool RemapSystemTypeCodes(CPtrList& systems)
{
    static constexpr std::pair<int, int> kRemaps[] = {
        {200188, 200057}, {180083, 180076}, {120245, 120231}, {50203, 50185}, {30181, 30169}};
    bool changed = false;
    Vek::database::ForEachRecord<sSysDef>(systems,
                                          [&](sSysDef& r)
                                          {
                                              // The loop goes on after a match. No replacement is
                                              // itself a source code, so a record changes at most
                                              // once; a new row whose source is an earlier row's
                                              // target would chain.
                                              for (const auto& [from, to] : kRemaps)
                                                  if (r.driverCode == from)
                                                  {
                                                      r.driverCode = to;
                                                      changed = true;
                                                  }
                                          });
    return changed;
}

void AddDefaultAsciiLogger(CPtrList& systems, int& newId)
{
    // Starting at 0 gives the logger id 1 in an empty list.
    int largest = 0;
    bool present = false;
    Vek::database::ForEachRecord<sSysDef>(systems,
                                          [&](const sSysDef& r)
                                          {
                                              largest = std::max(largest, r.systemId);
                                              present = present || r.driverCode == kAsciiLoggerCode;
                                          });
    // newId is not written in this case, so the caller must have set it beforehand.
    if (present)
        return;
    newId = largest + 1;
    sSysDef record;
    // A format of at least 1 keeps UpgradeSystemTypeCode from touching the new record.
    record.format = 2;
    record.systemType = kOutputSystem;
    record.driverCode = kAsciiLoggerCode;
    record.systemId = newId;
    Vek::database::CopyFieldText(record.name, "ASCII Logger", sizeof "ASCII Logger", sizeof record.name - 1);
    record.flag = 1;
    Vek::database::AppendCopy(systems, record);
}

int CheckDatumShiftFiles(int shiftId, Vek::project::ProjectFolders* settings, int report)
{
    if (shiftId <= 0)
        return 0;
    Vek::database::IShiftGridFiles* geodesy = installedGeodesy.Use();
    // Gives the same code as a missing file, so the caller cannot tell the two cases apart.
    if (!geodesy)
        return kMissingGridFile;
    int kind = -1;
    CString file1;
    CString file2;
    // The returned count is not used; an unknown shift leaves kind at -1 and goes on to the check
    // below, which has its own code for it.
    geodesy->GetShiftGridFiles(shiftId, kind, file1, file2);
    CString message;
    // The message text ends here; the caller gets the code alone.
    return geodesy->VerifyShiftGridFiles(shiftId, kind, file1, file2, settings, message, report);
}
