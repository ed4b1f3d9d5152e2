#include "testsupport/Unprivileged.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Vek::TestSupport
{
namespace
{
bool hand_over(const std::filesystem::path& folder, uid_t user, gid_t group)
{
    if (::lchown(folder.c_str(), user, group) != 0)
        return false;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (::lchown(it->path().c_str(), user, group) != 0)
            return false;
    return !error;
}

[[noreturn]] void run_as(const passwd& user, const std::filesystem::path& folder,
                         const std::function<void()>& checks)
{
    if (!hand_over(folder, user.pw_uid, user.pw_gid) || ::setgroups(0, nullptr) != 0 ||
        ::setresgid(user.pw_gid, user.pw_gid, user.pw_gid) != 0 ||
        ::setresuid(user.pw_uid, user.pw_uid, user.pw_uid) != 0 || ::geteuid() == 0)
    {
        std::fprintf(stderr, "cannot become %s\n", user.pw_name);
        std::fflush(stderr);
        ::_exit(2);
    }
    checks();
    std::fflush(stdout);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
}
} // namespace

void run_unprivileged(const std::filesystem::path& folder, const std::function<void()>& checks)
{
    if (::geteuid() != 0)
    {
        checks();
        return;
    }
    const passwd* user = ::getpwnam("nobody");
    ASSERT_NE(user, nullptr) << "no user nobody to run the permission checks as";
    const passwd copy = *user;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        run_as(copy, folder, checks);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the checks as " << copy.pw_name << " failed (their messages are above), status " << status;
}
} // namespace Vek::TestSupport
