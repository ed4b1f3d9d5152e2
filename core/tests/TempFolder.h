// A fresh folder under the system's temporary directory for one test, removed with everything in it.
#pragma once

#include <boost/filesystem.hpp>

#include <cstdlib>
#include <fstream>
#include <string>

class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (boost::filesystem::temp_directory_path() / "vek_test_XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~TempFolder()
    {
        boost::system::error_code ignored;
        boost::filesystem::permissions(m_path, boost::filesystem::owner_all, ignored);
        boost::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const boost::filesystem::path& path() const { return m_path; }
    std::string operator/(const std::string& relative) const { return (m_path / relative).string(); }

    // Writes a file (and the folders above it) below the temporary folder; returns its full path.
    std::string Write(const std::string& relative, const std::string& content = "x") const
    {
        const boost::filesystem::path file = m_path / relative;
        boost::filesystem::create_directories(file.parent_path());
        std::ofstream(file.string(), std::ios::binary) << content;
        return file.string();
    }

private:
    boost::filesystem::path m_path;
};
