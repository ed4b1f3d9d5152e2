/*
 * Sorts bare integer codes into groups by fixed ranges, each predicate on its own and without
 * state.
 */
#include "classicgeo/geoid/GeoidOptions.h"

#include "core/files/PathTexts.h"

bool IsGeographicOption(int o)
{
    return o == 0 || o == 1 || (o >= 10 && o <= 19) || o == 27 || o == 28;
}

bool IsGridOption(int o)
{
    return o == 2 || (o >= 20 && o <= 26);
}

bool IsLineOption(int o)
{
    return o == 3 || (o >= 30 && o <= 35);
}

bool IsTinOption(int o)
{
    return o >= 40 && o <= 42;
}

// Overlaps the other groups: 1 is also geographic, 2 a grid and 3 a line option, so the order of
// tests matters to a caller.
bool IsDllOption(int o)
{
    return o >= 1 && o <= 3;
}

bool IsLineKind(int k)
{
    return k == 30 || k == 31;
}

bool IsTinKind(int k)
{
    return k == 32;
}

bool IsExplicitPathKind(int k)
{
    return k == 31 || k == 32;
}

bool IsSatelliteDatum(int datum, int strict)
{
    // Without strict, -2 and -3 satisfy both datum predicates; strict separates them.
    return datum == -2 || (datum == -3 && strict == 0);
}

bool IsGrs80Datum(int datum, int strict)
{
    return datum == -3 || (datum == -2 && strict == 0);
}

bool IsTinFileName(const CString& name)
{
    const CString extension = PathExtension(name, false);
    return extension.CompareNoCase("vgfvom") == 0 || extension.CompareNoCase("vgf") == 0 ||
           extension.CompareNoCase("pro") == 0;
}

bool IsProjectFileName(const CString& name)
{
    // Such names also pass IsTinFileName.
    return PathExtension(name, false).CompareNoCase("pro") == 0;
}
