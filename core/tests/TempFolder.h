// A fresh folder under the system's temporary directory for one test, removed with everything in it.
#pragma once

#include <filesystem>

#include <cstdlib>
#include <fstream>
#include <string>

// Its own namespace: the platform tests' TempFolder of the same name links into the same test program.
namespace Vek::core::test
{
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vek_test_XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string operator/(const std::string& relative) const { return (m_path / relative).string(); }

    // Writes a file (and the folders above it) below the temporary folder; returns its full path.
    std::string Write(const std::string& relative, const std::string& content = "x") const
    {
        const std::filesystem::path file = m_path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file.string(), std::ios::binary) << content;
        return file.string();
    }

private:
    std::filesystem::path m_path;
};
} // namespace Vek::core::test
