// A fresh folder under the system's temporary folder for one test, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>

namespace Vek::TestSupport
{
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The full path of a name below the folder.
    std::string Path(const std::string& relative) const { return (m_path / relative).string(); }
    std::string operator/(const std::string& relative) const { return Path(relative); }

    // Writes a file (and the folders above it) below the folder; returns its full path.
    std::string Write(const std::string& relative, const std::string& content = "x") const;
    std::string Read(const std::string& relative) const;

private:
    std::filesystem::path m_path;
};
} // namespace Vek::TestSupport
