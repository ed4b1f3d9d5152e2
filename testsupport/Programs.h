// Reference programs the tests compare with: run to the end, their standard output collected.
#pragma once

#include <string>
#include <vector>

namespace Vek::TestSupport
{
// Runs a program (looked up on PATH when the name has no '/') with these arguments, no shell between,
// and returns what it wrote to standard output. Throws std::runtime_error when it cannot start or
// does not exit with 0: a reference that failed must not read as an empty reference.
std::string run_program(const std::vector<std::string>& arguments);
// The same run; returns the exit code, or 128 + the signal that ended it, and keeps the standard output
// in output. Throws only when the program cannot start.
int run_program_status(const std::vector<std::string>& arguments, std::string& output);

// What a program run as a user runs it printed, each stream apart, and how it ended.
struct ProgramRun
{
    int status = -1; // the exit code, or 128 + the signal that ended it
    std::string out;
    std::string err;
};
// The same run with input as its standard input (empty: an empty input). Throws only when the program
// cannot start.
ProgramRun run_program_streams(const std::vector<std::string>& arguments, const std::string& input = {});

// Runs a script with Debian's interpreter, /usr/bin/python3, which sees Debian's Python packages.
std::string run_python(const std::string& script, const std::vector<std::string>& arguments = {});
} // namespace Vek::TestSupport
