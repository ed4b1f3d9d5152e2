// Whole files and golden files: a result compared line by line with the file that holds what it must be.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Vek::TestSupport
{
// The bytes of a file; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);

// The lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

// Succeeds when both hold the same lines; else names the first line that differs and the counts.
::testing::AssertionResult same_lines(const std::vector<std::string>& actual,
                                      const std::vector<std::string>& expected);

// Succeeds when text equals the golden file byte for byte; else says where they part.
::testing::AssertionResult matches_golden(const std::string& text, const std::filesystem::path& golden);
} // namespace Vek::TestSupport
