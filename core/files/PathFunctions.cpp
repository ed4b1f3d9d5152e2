#include "core/files/PathFunctions.h"

#include "core/encoding/utf_conversion.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>

namespace
{
// Checks the text as UTF-8 the way the conversion to wide text would, dropping zero characters.
std::string CheckedUtf8(const std::string& text)
{
    return Vek::wide_to_utf8(Vek::utf8_to_wide(text));
}

boost::filesystem::path AbsoluteWithSlashes(const boost::filesystem::path& path)
{
    return boost::filesystem::absolute(ToForwardSlashes(path.string()), boost::filesystem::current_path());
}
} // namespace

FILE* OpenWideFile(const std::u16string& path, const std::string& mode)
{
    const std::string checkedMode = CheckedUtf8(mode);
    std::string name;
    try
    {
        name = ToForwardSlashes(Vek::wide_to_utf8(path));
    }
    catch (const Vek::utf_encoding_error&)
    {
        return nullptr;
    }
    return std::fopen(name.c_str(), checkedMode.c_str());
}

boost::filesystem::path PathFromUtf8(const std::string& text)
{
    return ToForwardSlashes(CheckedUtf8(text));
}

std::string PathToUtf8(const boost::filesystem::path& path)
{
    return CheckedUtf8(path.string());
}

boost::filesystem::path RelativePath(const boost::filesystem::path& base,
                                     const boost::filesystem::path& target)
{
    const boost::filesystem::path from = AbsoluteWithSlashes(base);
    const boost::filesystem::path to = AbsoluteWithSlashes(target);
    auto fromElement = from.begin();
    auto toElement = to.begin();
    while (fromElement != from.end() && toElement != to.end() && *fromElement == *toElement)
        ++fromElement, ++toElement;

    boost::filesystem::path result;
    for (; fromElement != from.end(); ++fromElement)
        if (*fromElement != ".")
            result /= "..";
    for (; toElement != to.end(); ++toElement)
        result /= *toElement;
    return result;
}

std::string ToForwardSlashes(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}
