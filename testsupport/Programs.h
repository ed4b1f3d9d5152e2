// Reference programs the tests compare with: run to the end, their standard output collected.
#pragma once

#include <functional>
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
// The same run of a program that goes on until it is ended: once its standard output holds the text,
// meanwhile is called while it still runs, and the program is then sent SIGTERM, as a user ends it.
ProgramRun run_program_until(const std::vector<std::string>& arguments, const std::string& text,
                             const std::function<void()>& meanwhile);

// Runs a script with Debian's interpreter, /usr/bin/python3, which sees Debian's Python packages.
std::string run_python(const std::string& script, const std::vector<std::string>& arguments = {});

// Where a program's text stops being UTF-8 (a byte of another code page, a cut or overlong sequence, a
// surrogate): the offset of the first byte that is not, npos when the whole text is.
size_t first_non_utf8(const std::string& text);
} // namespace Vek::TestSupport
