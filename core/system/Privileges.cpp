/*
 * Answers questions about administrator rights from user and group ids, and about clock and
 * priority rights from the capability mask in the process status.
 */
#include "core/system/Privileges.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kCapabilitySysNice = 23;
constexpr int kCapabilitySysTime = 25;
} // namespace

bool IsUserInAdminGroup()
{
    if (getuid() == 0 || geteuid() == 0)
        return true;
    // A size of 0 only asks for the number of groups, which then sizes the buffer.
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<size_t>(count > 0 ? count : 0));
    if (count <= 0 || getgroups(count, groups.data()) < 0)
        return false;
    for (const char* name : {"sudo", "wheel"})
        if (const group* admin = getgrnam(name))
            for (gid_t id : groups)
                if (id == admin->gr_gid)
                    return true;
    return false;
}

bool IsAdminByAccessCheck()
{
    return geteuid() == 0;
}

bool HasTimeAndPriorityPrivileges(const char* processStatus)
{
    const char* line = processStatus ? std::strstr(processStatus, "CapPrm:") : nullptr;
    if (!line)
        return false;
    const unsigned long long permitted = std::strtoull(line + std::strlen("CapPrm:"), nullptr, 16);
    // Bits 25 and 23 together are 0x2800000. A mask of 0x2000000 has only the first and fails, as
    // both are required.
    const unsigned long long needed = (1ull << kCapabilitySysTime) | (1ull << kCapabilitySysNice);
    return (permitted & needed) == needed;
}

bool HasTimeAndPriorityPrivileges()
{
    std::ifstream file("/proc/self/status");
    // If the file cannot be opened the text is empty, and the answer is false.
    const std::string status(std::istreambuf_iterator<char>(file), {});
    return HasTimeAndPriorityPrivileges(status.c_str());
}
