// A fresh folder under the system's temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Owns one folder on disk. Copying is deleted because the destructor of either copy would remove
// the folder under the other.
class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp replaces the X characters in place, so it needs a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "vek-platform-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path(const std::string& name) const { return m_path + "/" + name; }
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        // The temporary stream is closed at the end of this statement, before the path is
        // returned.
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
    // A file that can't be opened reads as an empty string.
    std::string Read(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};
