/*
 * Compares texts in two stages: bytes decide whether a result matches its golden file, and lines
 * are split only after a mismatch, to say where it lies.
 */
#include "testsupport/Files.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace Vek::TestSupport
{
std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // "a\nb" and "a\nb\n" both give a and b, an empty text gives no lines, and a '\r' before the
    // '\n' stays in its line.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

::testing::AssertionResult same_lines(const std::vector<std::string>& actual,
                                      const std::vector<std::string>& expected)
{
    // Only the length both share is compared here, so a missing or surplus tail is reported by the
    // count check below.
    for (size_t i = 0; i < std::min(actual.size(), expected.size()); ++i)
        if (actual[i] != expected[i])
            return ::testing::AssertionFailure()
                   << "line " << i + 1 << " differs:\n  expected: " << expected[i]
                   << "\n  actual:   " << actual[i];
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure()
               << actual.size() << " lines where " << expected.size() << " are expected; the first "
               << std::min(actual.size(), expected.size()) << " agree";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult matches_golden(const std::string& text, const std::filesystem::path& golden)
{
    // Checked apart because read_file gives an empty text for a missing file, which an empty
    // result would match.
    if (!std::filesystem::exists(golden))
        return ::testing::AssertionFailure() << "missing golden file " << golden.string();
    const std::string expected = read_file(golden);
    if (text == expected)
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult lines = same_lines(lines_of(text), lines_of(expected));
    // The bytes differ though the lines agree, which splitting hides, as with a missing last '\n'.
    if (lines)
        return ::testing::AssertionFailure()
               << golden.filename().string() << ": the same lines with other line ends or a final line end";
    return ::testing::AssertionFailure() << golden.filename().string() << ": " << lines.message();
}
} // namespace Vek::TestSupport
