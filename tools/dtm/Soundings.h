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
    // The line of each sounding, from 1.
    std::vector<size_t> line;
    std::vector<RefusedLine> refused;
};

// Three finite numbers a line, parted by blanks, tabs or commas; '#' starts a comment that runs to the end
// of the line, a line of no fields is passed over, a CR before the LF is taken off.
Soundings ReadSoundings(std::string_view text);

// The first two fields of a position line (SplitFields) as x and y, anything after them ignored, as a
// sounding line's depth; false with the reason when the line holds no position.
bool ReadPosition(const std::vector<std::string_view>& fields, double& x, double& y, std::string& reason);

// The first `most` fields of a line, parted by blanks, tabs or commas, up to a '#', which starts a comment.
// The line is read no further than those fields, so that a line of any length costs what they cost.
std::vector<std::string_view> SplitFields(std::string_view line, size_t most);

// A field as a refusal quotes it: whole when it is short, else its start and its length.
std::string Quoted(std::string_view field);
} // namespace Vek::tools::dtm
