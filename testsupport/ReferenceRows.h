// Reads a reference table, by default from the calling test's data folder (VEK_TEST_DATA_DIR): one case
// per line of numbers, '#' lines are comments.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Vek::testsupport
{
inline std::vector<std::vector<double>> LoadRowsFrom(const std::string& path)
{
    std::vector<std::vector<double>> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::vector<double> row;
        double v = 0;
        while (fields >> v)
            row.push_back(v);
        rows.push_back(row);
    }
    return rows;
}

inline std::vector<std::vector<double>> LoadRows(const char* name)
{
    return LoadRowsFrom(std::string(VEK_TEST_DATA_DIR) + "/" + name);
}
} // namespace Vek::testsupport
