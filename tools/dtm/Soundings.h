// Soundings: the "x y z" lines of a survey's text file, read with the number of every line refused.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Vek::tools::dtm
{
// One line of the file that is no sounding: its number from 1 and why.
struct RefusedLine
{
    size_t number = 0;
    std::string reason;
};

struct Soundings
{
    std::vector<double> x, y, z;
    std::vector<RefusedLine> refused;
};

// Three finite numbers a line, parted by blanks, tabs or commas; a blank line and a line starting with '#'
// are passed over, a CR before the LF is taken off.
Soundings ReadSoundings(std::string_view text);

// The first two fields of a position line (SplitFields) as x and y, anything after them ignored, as a
// sounding line's depth; false with the reason when the line holds no position.
bool ReadPosition(const std::vector<std::string_view>& fields, double& x, double& y, std::string& reason);

// The fields of a line, parted by blanks, tabs or commas.
std::vector<std::string_view> SplitFields(std::string_view line);
} // namespace Vek::tools::dtm
