#include "core/files/RelativeWalk.h"

std::optional<std::filesystem::path> Vek::core::RelativeWalk(const std::filesystem::path& from,
                                                             const std::filesystem::path& to)
{
    if (from.root_name() != to.root_name() || from.has_root_directory() != to.has_root_directory())
        return std::nullopt;
    auto fromElement = from.begin();
    auto toElement = to.begin();
    while (fromElement != from.end() && toElement != to.end() && *fromElement == *toElement)
        ++fromElement, ++toElement;

    std::filesystem::path result;
    for (; fromElement != from.end(); ++fromElement)
        if (*fromElement != "." && !fromElement->empty())
            result /= "..";
    for (; toElement != to.end(); ++toElement)
        result /= *toElement;
    return result;
}
