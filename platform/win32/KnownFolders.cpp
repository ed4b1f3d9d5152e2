/*
 * Answers Windows folder queries from environment variables, with defaults below the home folder
 * or in fixed places. SHGetFolderPathA resolves the folder number to a path first and then checks
 * or creates the folder.
 */
#include "platform/win32/KnownFolders.h"

#include "platform/win32/FolderTree.h"

#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace
{
std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// An empty variable counts as unset, so the next candidate is used.
std::string FirstSet(std::initializer_list<std::string> candidates)
{
    for (const auto& candidate : candidates)
        if (!candidate.empty())
            return candidate;
    return {};
}

// A folder below the home folder; empty when there is no home folder.
std::string BelowHome(const char* below)
{
    std::string home = Environment("HOME");
    // Without HOME, the user database supplies the home folder.
    if (home.empty())
        if (const passwd* user = getpwuid(getuid()))
            home = user->pw_dir;
    return home.empty() ? std::string() : home + below;
}

std::string UserDataFolder()
{
    return FirstSet({Environment("XDG_DATA_HOME"), BelowHome("/.local/share")});
}

std::string FolderOf(int folder)
{
    switch (folder)
    {
    case CSIDL_LOCAL_APPDATA:
        return FirstSet({Environment("LOCALAPPDATA"), UserDataFolder()});
    case CSIDL_PERSONAL:
        return FirstSet({Environment("XDG_DOCUMENTS_DIR"), BelowHome("/Documents")});
    case CSIDL_COMMON_DOCUMENTS:
        return FirstSet({Environment("VEK_COMMON_DOCUMENTS"), UserDataFolder()});
    case CSIDL_PROGRAM_FILES_COMMON:
        return FirstSet({Environment("VEK_PROGRAM_FILES_COMMON"), std::string("/usr/local/share")});
    case CSIDL_PROGRAM_FILES_COMMONX86:
        // Falls back to the whole lookup of the plain common folder, including its own variable.
        return FirstSet({Environment("VEK_PROGRAM_FILES_COMMON_X86"), FolderOf(CSIDL_PROGRAM_FILES_COMMON)});
    default:
        return {};
    }
}

} // namespace

HRESULT SHGetFolderPathA(HANDLE, int folder, HANDLE, DWORD, LPSTR path)
{
    if (!path)
        return E_INVALIDARG;
    // The create flag shares the argument with the folder number and must be masked off before the
    // switch.
    const std::string found = FolderOf(folder & ~CSIDL_FLAG_CREATE);
    if (found.empty())
        return E_INVALIDARG;
    // MAX_PATH has to cover the terminator too, so a path of exactly that length is refused.
    if (found.size() >= MAX_PATH)
        return E_FAIL;
    if ((folder & CSIDL_FLAG_CREATE) ? !Vek::Platform::MakeFolderTree(found, 0755)
                                     : !Vek::Platform::IsFolder(found))
        return E_FAIL;
    std::memcpy(path, found.c_str(), found.size() + 1);
    return S_OK;
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer)
{
    // With a null buffer, getcwd allocates one of the needed size, which must be freed here.
    char* current = ::getcwd(nullptr, 0);
    if (!current)
        return 0;
    const std::string text(current);
    std::free(current);
    // The two results count differently. For "/home/u", a size of 7 returns 8, the room needed
    // with the terminator, and writes nothing; a size of 8 returns 7, the length written. A result
    // below size and above 0 therefore means success.
    if (!buffer || text.size() + 1 > size)
        return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}
