// The text of a decoded value: the shortest that reads back as the value, without float noise.
#pragma once

#include <string>

namespace Vek::tools
{
// The shortest text that reads back as value; a sensor's 32-bit float widened to double is written as the
// shortest text of that float, without the digits its widening made up.
std::string ShortestText(double value);
} // namespace Vek::tools
