// The one separator rule of the tree: paths are read with either separator, the system sees '/'.
#pragma once

#include <algorithm>
#include <string>

namespace Vek::platform
{
template <typename Char> constexpr bool IsPathSeparator(Char c)
{
    return c == Char('\\') || c == Char('/');
}

template <typename Char> std::basic_string<Char> ForwardSlashes(std::basic_string<Char> text)
{
    std::replace(text.begin(), text.end(), Char('\\'), Char('/'));
    return text;
}

// A null path is the empty path.
inline std::string NativePath(const char* path)
{
    return ForwardSlashes(std::string(path ? path : ""));
}
} // namespace Vek::platform
