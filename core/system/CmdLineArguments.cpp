/*
 * Writes and reads parameter lists of the form --name="value". Both directions work on a map from
 * names to values, and the enum versions only translate keys by their position in kKeyTexts. The
 * format has no escape for a double quote, so the writer refuses one and the reader ends a quoted
 * value at the next one.
 */
#include "core/system/CmdLineArguments.h"

#include <array>
#include <stdexcept>

namespace
{
// Indexed by eCmdLineParamKey, so the order must match the enum.
constexpr std::array<const char*, 4> kKeyTexts = {"mode", "database", "project-settings", "export-format"};
constexpr const char* kNotAKey = "Supplied argument is not part of eCmdLineParamKey";
} // namespace

void FormatCmdLineArguments(std::string& out, const std::map<std::string, std::string>& arguments)
{
    out.clear();
    for (const auto& [name, value] : arguments)
    {
        if (name.find('"') != std::string::npos || value.find('"') != std::string::npos)
        {
            out.clear();
            throw std::invalid_argument("One of the arguments names and/or values contains a quote (\")");
        }
        out += "--";
        out += name;
        out += "=\"";
        out += value;
        out += "\" ";
    }
    const size_t end = out.find_last_not_of(" \t\r\n\v\f");
    out.erase(end == std::string::npos ? 0 : end + 1);
}

void FormatCmdLineParams(std::string& out, const std::map<eCmdLineParamKey, std::string>& params)
{
    std::map<std::string, std::string> arguments;
    for (const auto& [key, value] : params)
    {
        // The unsigned cast turns a negative key into a large number, so one test covers both
        // ends. It runs before out is touched.
        if (static_cast<uint32_t>(key) >= kKeyTexts.size())
            throw std::invalid_argument(kNotAKey);
        arguments[kKeyTexts[key]] = value;
    }
    FormatCmdLineArguments(out, arguments);
}

void ParseCmdLineArguments(std::map<std::string, std::string>& out, const std::string& text)
{
    out.clear();
    size_t p = 0;
    // p is at most text.size(), so the subtraction cannot wrap.
    while (text.size() - p >= 2)
    {
        const size_t dashes = text.find("--", p);
        if (dashes == std::string::npos)
            return;
        const size_t nameStart = dashes + 2;
        const size_t equals = text.find('=', nameStart);
        if (equals == std::string::npos)
            return;
        size_t valueStart = equals + 1;
        size_t valueEnd;
        if (valueStart < text.size() && text[valueStart] == '"')
        {
            ++valueStart;
            valueEnd = text.find('"', valueStart);
        }
        else
        {
            // Without quotes the value runs up to the next "--", blanks included.
            valueEnd = text.find("--", valueStart);
        }
        if (valueEnd == std::string::npos)
            valueEnd = text.size();
        out[text.substr(nameStart, equals - nameStart)] = text.substr(valueStart, valueEnd - valueStart);
        // p rests on the closing quote, which the next search for "--" passes over.
        p = valueEnd;
    }
}

// Names that match no key are ignored, whereas CmdLineParamKeyFromName throws for them.
void ParseCmdLineParams(std::map<eCmdLineParamKey, std::string>& out, const std::string& text)
{
    std::map<std::string, std::string> arguments;
    ParseCmdLineArguments(arguments, text);
    for (const auto& [name, value] : arguments)
    {
        for (size_t key = 0; key < kKeyTexts.size(); ++key)
            if (name == kKeyTexts[key])
                out[static_cast<eCmdLineParamKey>(key)] = value;
    }
}

eCmdLineParamKey CmdLineParamKeyFromName(const std::string& name)
{
    for (size_t key = 0; key < kKeyTexts.size(); ++key)
        if (name == kKeyTexts[key])
            return static_cast<eCmdLineParamKey>(key);
    throw std::invalid_argument(kNotAKey);
}
