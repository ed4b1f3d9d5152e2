/*
 * Prints help and version answers on standard output, puts the reason for a refused command line
 * on standard error, and reads numbers strictly. Both AnswersStandardOptions overloads run through
 * AnswerAny, which walks argv in order and stops at the first argument that AnswersStandardOption
 * has answered. Text views need not end with a zero byte, so they are printed with an explicit
 * length throughout.
 */
#include "core/system/StandardOptions.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Vek::cli
{
namespace
{
// Taking usage as a callable lets a ready text and a function that builds one share this loop.
template <class Usage>
bool AnswerAny(int argc, const char* const* argv, std::string_view program, const Usage& usage)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view argument = argv[i] ? argv[i] : "";
        // What follows "--" belongs to another program.
        if (argument == "--")
            return false;
        if (argument == "--help" || argument == "-h")
        {
            // This is a string_view or a std::string, depending on the overload; the local keeps
            // an owned text alive while it is printed.
            const auto text = usage();
            return AnswersStandardOption(argument, program, text);
        }
        // Help was dealt with above, so only --version can match here and the empty usage is never
        // printed.
        if (AnswersStandardOption(argument, program, {}))
            return true;
    }
    return false;
}
} // namespace

bool AnswersStandardOption(std::string_view argument, std::string_view program, std::string_view usage)
{
    if (argument == "--help" || argument == "-h")
        std::fwrite(usage.data(), 1, usage.size(), stdout);
    else if (argument == "--version")
        std::printf("%.*s %.*s\n", static_cast<int>(program.size()), program.data(),
                    static_cast<int>(kVersion.size()), kVersion.data());
    else
        return false;
    std::fflush(stdout);
    return true;
}

bool AnswersStandardOptions(int argc, const char* const* argv, std::string_view program,
                            std::string_view usage)
{
    return AnswerAny(argc, argv, program, [&] { return usage; });
}

bool AnswersStandardOptions(int argc, const char* const* argv, std::string_view program,
                            std::string (*usage)())
{
    return AnswerAny(argc, argv, program, usage);
}

int RefuseCommandLine(std::string_view program, std::string_view reason)
{
    const int length = static_cast<int>(program.size());
    std::fprintf(stderr, "%.*s: %.*s\nTry '%.*s --help'.\n", length, program.data(),
                 static_cast<int>(reason.size()), reason.data(), length, program.data());
    return 2;
}

bool ParseNumber(std::string_view text, double& value)
{
    double read = 0.0;
    // from_chars stops at the first character it cannot use: for "12x" end points at the 'x',
    // short of the text's end, and the text is refused. An empty text or one out of range such as
    // "1e999" sets error. It does accept "nan" and "inf", hence the isfinite test.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(read))
        return false;
    // Written only after the checks, so a refused text leaves the caller's value as it was.
    value = read;
    return true;
}

std::string SystemReason(std::string_view what, int error)
{
    return std::string(what) + ": " + std::strerror(error);
}
} // namespace Vek::cli
