#include "tools/controller/InstalledDocument.h"

#include "core/system/SystemInformation.h"

#include <filesystem>
#include <system_error>

namespace Vek::tools
{
std::string InstalledDocument(const std::string& name)
{
    const std::filesystem::path path =
        (std::filesystem::path(GetProgramPath(true).str()) / ".." / "share" / "doc" / "vek" / name)
            .lexically_normal();
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) ? path.string() : std::string();
}
} // namespace Vek::tools
