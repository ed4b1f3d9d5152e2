#include "core/files/PathFunctions.h"

#include "core/encoding/utf_conversion.h"
#include "core/files/RelativeWalk.h"
#include "platform/mfc/NativePath.h"

#include <algorithm>

namespace
{
// Checks the text as UTF-8 the way the conversion to wide text would, dropping zero characters.
std::string CheckedUtf8(const std::string& text)
{
    return Vek::wide_to_utf8(Vek::utf8_to_wide(text));
}

std::filesystem::path AbsoluteWithSlashes(const std::filesystem::path& path)
{
    return std::filesystem::absolute(ToForwardSlashes(path.string()));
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

std::filesystem::path PathFromUtf8(const std::string& text)
{
    return ToForwardSlashes(CheckedUtf8(text));
}

std::string PathToUtf8(const std::filesystem::path& path)
{
    return CheckedUtf8(path.string());
}

std::filesystem::path RelativePath(const std::filesystem::path& base, const std::filesystem::path& target)
{
    return *Vek::core::RelativeWalk(AbsoluteWithSlashes(base), AbsoluteWithSlashes(target));
}

std::string ToForwardSlashes(std::string text)
{
    return Vek::platform::ForwardSlashes(std::move(text));
}
