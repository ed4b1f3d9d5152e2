// The one relative-path walk under every relative-path function of the framework.
#pragma once

#include <filesystem>
#include <optional>

namespace Vek::core
{
// The path that leads from the folder `from` to `to`: the elements both share from the start (compared
// exactly) are dropped, every element left of `from` except "." and empty ones becomes "..", and the
// elements left of `to` follow. Equal paths give the empty path. None when one path is absolute and the
// other is not, or their roots differ: no walk leads from one to the other.
std::optional<std::filesystem::path> RelativeWalk(const std::filesystem::path& from,
                                                  const std::filesystem::path& to);
} // namespace Vek::core
