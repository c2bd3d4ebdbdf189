/*
 * Checks that GDK_GL is "disable" while the toolkit starts if the user has not set it, that a
 * user's own value is left alone, and that the user's state is back afterwards. The skip has to
 * run before the restore, which acts once.
 */
#include "shell_toolkitenv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{

std::optional<std::string> glFlags()
{
    const char* value = std::getenv("GDK_GL");
    // Unset must stay distinct from any value, since the first case expects the variable to be
    // gone again after the restore.
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

struct ToolkitEnvCase
{
    std::optional<std::string> users;
    std::string whileStarting;
};

class ToolkitEnvTable : public ::testing::TestWithParam<ToolkitEnvCase>
{
protected:
    void SetUp() override { setUsers(GetParam().users); }
    void TearDown() override { ::unsetenv("GDK_GL"); }

    static void setUsers(const std::optional<std::string>& value)
    {
        if (value)
            ::setenv("GDK_GL", value->c_str(), 1);
        else
            ::unsetenv("GDK_GL");
    }
};

TEST_P(ToolkitEnvTable, TheToolkitStartsWithoutItsGlProbeAndLaterProgramsGetTheUsersOwnValue)
{
    ryn::skipToolkitGlProbe();
    EXPECT_EQ(glFlags(), GetParam().whileStarting);
    ryn::restoreToolkitEnvironment();
    EXPECT_EQ(glFlags(), GetParam().users);
    // A second start-up step restores nothing more.
    setUsers(std::string("always"));
    // In the first case a restore that replayed the saved state would unset the variable here and
    // lose "always".
    ryn::restoreToolkitEnvironment();
    EXPECT_EQ(glFlags(), std::optional<std::string>("always"));
}

INSTANTIATE_TEST_SUITE_P(UsersValues, ToolkitEnvTable,
                         ::testing::Values(ToolkitEnvCase{std::nullopt, "disable"},
                                           ToolkitEnvCase{std::string("always"), "always"},
                                           ToolkitEnvCase{std::string(""), ""}));

} // namespace
