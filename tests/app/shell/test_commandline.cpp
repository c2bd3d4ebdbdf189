#include "shell_commandline.h"
#include "shell_identity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct CommandLineCase
{
    std::vector<std::wstring> arguments;
    std::vector<std::wstring> files;
    bool reuse;
};

class CommandLineTable : public ::testing::TestWithParam<CommandLineCase>
{
};

TEST_P(CommandLineTable, OptionsStartWithADashAndFilesAreMadeAbsolute)
{
    std::vector<ulvo::String> arguments;
    for (const std::wstring& argument : GetParam().arguments)
        arguments.emplace_back(argument);
    const ryn::CommandLine parsed = ryn::parseCommandLine(arguments, L"/home/me/runs");
    std::vector<std::wstring> files;
    for (const ulvo::String& file : parsed.files)
        files.push_back(file.ToStdWstring());
    EXPECT_EQ(GetParam().files, files);
    EXPECT_EQ(GetParam().reuse, parsed.reuse);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTable,
    ::testing::Values(
        // A log with an extension, a dash option, an absolute path and a name without extension:
        // the absolute path is a file like any other here.
        CommandLineCase{{L"run1.wnlog", L"-x", L"/data/run2.kpo", L"README"},
                        {L"/home/me/runs/run1.wnlog", L"/data/run2.kpo"},
                        false},
        CommandLineCase{{L"--reuse", L"a/../b.wnlog"}, {L"/home/me/runs/b.wnlog"}, true},
        // "--" ends the options: what follows is a file even with a dash.
        CommandLineCase{{L"--", L"-odd.wnlog", L"--reuse"}, {L"/home/me/runs/-odd.wnlog"}, false},
        // The extension belongs to the last path element only.
        CommandLineCase{{L"logs.d/plain", L"trailing.", L".hidden"}, {L"/home/me/runs/.hidden"}, false},
        CommandLineCase{{L""}, {}, false}));

TEST(ProgramIdentity, TitleAndVersionComeFromTheProjectVersion)
{
    EXPECT_EQ(ulvo::String(L"Ulvo Ryndesk 4.2.38"), ryn::mainFrameTitle());
    EXPECT_EQ(ulvo::String(L"4.2.38.1946"), ryn::versionText());
}

} // namespace
