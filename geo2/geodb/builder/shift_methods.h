// The suite's shift method number of an EPSG operation method or transformation code, in the numbering
// of the classic datum set-up (flag 0) or of the coordinate manager's builders (flag 1).
#pragma once

#include <cstdint>
#include <string>

namespace Vek::geo2::db
{
// -1 for a code that names no shift method of the suite.
int32_t shift_method_number(int32_t code, const std::string& file_name, bool builder_numbers);
} // namespace Vek::geo2::db
