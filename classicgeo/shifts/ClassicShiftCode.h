// The classic shift method code, or the classic shift id, of an EPSG transformation method.
#pragma once

#include <string>

// With asMethod, the shift method code; without it, the classic shift id. -1 for a method without one.
// The data file name tells HARN from NADCON ("hpgn") and OSTN02 from OSTN15 ("ostn02"), case ignored.
int GetClassicShiftCode(int epsgMethodCode, const std::string& dataFileName, bool asMethod);
