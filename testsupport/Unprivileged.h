// Checks of permission bits, which root passes whatever they say: run as an unprivileged user.
#pragma once

#include <filesystem>
#include <functional>

namespace Vek::TestSupport
{
// Runs checks (gtest assertions) as a user that permission bits stop. Under root they run in a forked
// child that first gives the tree at folder to the user "nobody" and takes on its identity; the test
// fails when the child reports a failed check or does not end normally. Other users run them in place.
void run_unprivileged(const std::filesystem::path& folder, const std::function<void()>& checks);
} // namespace Vek::TestSupport
