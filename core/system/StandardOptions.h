// The options every program of the system answers alike: --help and --version on standard output.
#pragma once

#include <string>
#include <string_view>

namespace Vek::cli
{
// The release the programs report.
inline constexpr std::string_view kVersion = "0.1.0";

// "--help" or "-h" prints usage, "--version" prints "<program> <version>", each on standard output, and
// the program then ends with exit code 0: true. Any other argument: false, nothing printed.
bool AnswersStandardOption(std::string_view argument, std::string_view program, std::string_view usage);

// Whether any argument asks for help or the version.
bool AnswersStandardOptions(int argc, const char* const* argv, std::string_view program,
                            std::string_view usage);
// As above, for a usage text that is made from tables: made only when help is asked for, not at every start.
bool AnswersStandardOptions(int argc, const char* const* argv, std::string_view program,
                            std::string (*usage)());

// A refused command line as GNU tools say it: "<program>: <reason>" and "Try '<program> --help'." on
// standard error, so that the reason does not scroll away behind the usage. Gives the exit code 2.
int RefuseCommandLine(std::string_view program, std::string_view reason);

// Whether the whole text is a finite number, which it then gives; garbage, a trailing word, "nan" and
// "inf" are refused instead of being read as 0 or reaching an integer cast.
bool ParseNumber(std::string_view text, double& value);

// "<what>: <the system's text of error>", for messages that name a file or a port and the reason.
std::string SystemReason(std::string_view what, int error);
} // namespace Vek::cli
