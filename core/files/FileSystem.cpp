#include "core/files/FileSystem.h"

#include "core/files/PathFunctions.h"
#include "core/files/RelativeWalk.h"
#include "core/text/StringFunctions.h"

#include <algorithm>
#include <filesystem>
#include <regex>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{
fs::path ToPath(const std::string& text)
{
    return fs::path(ToForwardSlashes(text));
}

// Runs a query and gives fallback when the file system reports an error.
template <typename Result, typename Query> Result OrOnError(Result fallback, Query query)
{
    try
    {
        return query();
    }
    catch (const fs::filesystem_error&)
    {
        return fallback;
    }
}

// The elements of a lexically normal path without the "." that stand for a leading "./" or a trailing
// separator.
std::vector<fs::path> NormalElements(const std::string& text)
{
    std::vector<fs::path> elements;
    for (const fs::path& element : ToPath(text).lexically_normal())
        if (!element.empty() && element != ".")
            elements.push_back(element);
    return elements;
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// True when the text from at on is dots, each followed by separators, the last one by none or more.
bool EndsInDots(const std::string& text, size_t at)
{
    while (at < text.size() && text[at] == '.')
    {
        size_t after = at + 1;
        while (after < text.size() && IsSeparator(text[after]))
            ++after;
        if (after == text.size())
            return true;
        if (after == at + 1)
            return false;
        at = after;
    }
    return false;
}

// A directory as the kernel knows it, so that a folder reached again through a link is recognised.
struct FolderId
{
    dev_t device;
    ino_t inode;
    bool operator==(const FolderId&) const = default;
};

bool IdentifyFolder(const fs::path& folder, FolderId& id)
{
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0)
        return false;
    id = {info.st_dev, info.st_ino};
    return true;
}

class FileFinder
{
public:
    FileFinder(std::vector<std::string>& results, const std::string& pattern, bool recursive, bool fullPaths)
        : m_results(results),
          m_expression(WildcardToRegex(pattern), std::regex::ECMAScript | std::regex::icase),
          m_recursive(recursive), m_fullPaths(fullPaths)
    {
    }

    void Search(const fs::path& folder)
    {
        FolderId id;
        const bool known = IdentifyFolder(folder, id);
        if (known && std::find(m_descent.begin(), m_descent.end(), id) != m_descent.end())
            return;
        if (known)
            m_descent.push_back(id);
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            Visit(entry);
        if (known)
            m_descent.pop_back();
    }

private:
    void Visit(const fs::directory_entry& entry)
    {
        // An entry whose target cannot be read (a dangling link, a loop of links) is neither a folder
        // nor a file; it is passed over like any other entry.
        std::error_code error;
        const fs::file_status status = entry.status(error);
        if (error)
            return;
        if (m_recursive && fs::is_directory(status))
        {
            Search(entry.path());
            return;
        }
        if (!fs::is_regular_file(status))
            return;
        const std::string text = entry.path().string();
        if (std::regex_match(text, m_expression))
            m_results.push_back(m_fullPaths ? text : entry.path().filename().string());
    }

    std::vector<std::string>& m_results;
    const std::regex m_expression;
    const bool m_recursive;
    const bool m_fullPaths;
    std::vector<FolderId> m_descent;
};

// A name from outside must not lead out of the folder it is looked up in.
bool StaysInsideFolder(const fs::path& name)
{
    return !name.empty() && name.is_relative() &&
           std::none_of(name.begin(), name.end(), [](const fs::path& element) { return element == ".."; });
}
} // namespace

bool FsExists(const std::string& path)
{
    return OrOnError(false, [&] { return fs::exists(ToPath(path)); });
}

bool FsIsDirectory(const std::string& path)
{
    return OrOnError(false, [&] { return fs::is_directory(ToPath(path)); });
}

std::string FsFileName(const std::string& path)
{
    return OrOnError(std::string(), [&] { return ToPath(path).filename().string(); });
}

std::string FsParentPath(const std::string& path)
{
    return OrOnError(std::string(), [&] { return ToPath(path).parent_path().string(); });
}

std::string FsRemoveExtension(const std::string& path)
{
    return OrOnError(std::string(), [&] { return ToPath(path).replace_extension().string(); });
}

std::string FsCurrentPath()
{
    return OrOnError(std::string(), [] { return fs::current_path().string(); });
}

bool FsCreateDirectories(const std::string& path)
{
    return OrOnError(false, [&] { return fs::create_directories(ToPath(path)); });
}

std::string FsRelativePath(const std::string& path, const std::string& base, bool allowParent)
{
    return OrOnError(
        path,
        [&]
        {
            const std::optional<fs::path> walk = Vek::core::RelativeWalk(fs::weakly_canonical(ToPath(base)),
                                                                         fs::weakly_canonical(ToPath(path)));
            const std::string relative = !walk ? std::string() : walk->empty() ? "." : walk->string();
            if (relative.empty() ||
                (relative.size() >= 3 && relative.compare(0, 2, "..") == 0 && !allowParent))
                return path;
            return relative;
        });
}

bool FsIsInside(const std::string& path, const std::string& folder)
{
    const std::vector<fs::path> inner = NormalElements(path);
    const std::vector<fs::path> outer = NormalElements(folder);
    return inner.size() > outer.size() && std::equal(outer.begin(), outer.end(), inner.begin());
}

std::string FsCleanDotPath(const std::string& path)
{
    // The two fixed patterns "^(\.[\\/]+)+" and "(\.[\\/]+)*\.[\\/]*$", read by hand: dots, each followed
    // by separators, at the start; at the end, the earliest run of such dots that ends in a dot with or
    // without separators.
    size_t start = 0;
    while (start + 1 < path.size() && path[start] == '.' && IsSeparator(path[start + 1]))
    {
        ++start;
        while (start < path.size() && IsSeparator(path[start]))
            ++start;
    }
    std::string cleaned = path.substr(start);
    for (size_t at = 0; at < cleaned.size(); ++at)
    {
        if (EndsInDots(cleaned, at))
        {
            cleaned.resize(at);
            break;
        }
    }
    return cleaned;
}

bool FsFindFiles(std::vector<std::string>& results, const std::string& folder, const std::string& pattern,
                 bool recursive, bool fullPaths)
{
    const fs::path root = ToPath(folder);
    if (!fs::exists(fs::status(root)))
        return false;
    const size_t before = results.size();
    FileFinder(results, pattern, recursive, fullPaths).Search(root);
    return results.size() > before;
}

bool FsFindFilesInFolders(std::vector<std::string>& results, const std::vector<std::string>& folders,
                          const std::string& pattern, bool recursive, bool fullPaths, bool stopAtFirstHit)
{
    const size_t before = results.size();
    for (const std::string& folder : folders)
        if (FsFindFiles(results, folder, pattern, recursive, fullPaths) && stopAtFirstHit)
            break;
    return results.size() > before;
}

bool FsCopyFromFolders(const std::string& name, const std::vector<std::string>& folders,
                       const std::string& targetFolder)
{
    const fs::path relative = ToPath(name);
    if (!StaysInsideFolder(relative))
        return false;
    for (const std::string& folder : folders)
    {
        const fs::path source = ToPath(folder) / relative;
        if (!fs::is_regular_file(source))
            continue;
        std::error_code error;
        fs::copy_file(source, ToPath(targetFolder) / relative, fs::copy_options::none, error);
        return !error;
    }
    return false;
}
