/*
 * Turns a grid file name into a path. An installed resolver decides alone; without one the data
 * roots are searched in order, and the first regular file found inside its root wins. The root
 * search gives an empty path when nothing matches.
 */
#include "geo2/grids/grid_settings.h"

#include <system_error>

namespace Vek::geo2
{
namespace
{
grid_file_resolver& installed_resolver()
{
    static grid_file_resolver resolver;
    return resolver;
}

// Compares whole components, so /data/grids2 does not lie under /data/grids, as a test on the text
// prefix would have it.
bool lies_under(const std::filesystem::path& path, const std::filesystem::path& root)
{
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p)
    {
        if (r->empty())
            continue;
        if (p == path.end() || *p != *r)
            return false;
    }
    return true;
}
} // namespace

grid_settings& current_grid_settings()
{
    static grid_settings settings;
    return settings;
}

void set_grid_file_resolver(grid_file_resolver resolver)
{
    installed_resolver() = std::move(resolver);
}

std::filesystem::path find_in_data_roots(const std::string& name)
{
    if (name.empty())
        return {};
    const std::filesystem::path named(name);
    for (const auto& root_folder : current_grid_settings().data_roots)
    {
        // Containment is decided on the names, so links placed inside a root keep working.
        std::error_code error;
        const auto root = std::filesystem::absolute(root_folder, error).lexically_normal();
        if (error)
            continue;
        // Normalised before the containment test, so that ../x.gsb under /data/grids becomes
        // /data/x.gsb and is passed over.
        const auto candidate = (named.is_absolute() ? named : root / named).lexically_normal();
        if (!lies_under(candidate, root))
            continue;
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate;
    }
    return {};
}

std::filesystem::path resolve_grid_file(const std::string& name)
{
    const auto& resolver = installed_resolver();
    return resolver ? resolver(name) : find_in_data_roots(name);
}
} // namespace Vek::geo2
