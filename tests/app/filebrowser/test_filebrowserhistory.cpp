/*
 * Tests the browser's back and forward history as one list of folders with an index of the current
 * one. A table of steps runs in order on a single history, and after each step the returned path,
 * the index, the entries and both can-go answers are checked. An empty path stands for "no move",
 * and an index of -1 for an empty history.
 */
#include "filebrowser_history.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

class FileBrowserHistoryTest : public ::testing::Test
{
protected:
    ulvo::ShellPath target(const std::string& name)
    {
        const std::string path = fixture.path(name);
        std::filesystem::create_directories(path);
        return ulvo::ShellPath::fromPath(ulvo::fromUtf8(path.c_str()));
    }

    ulvo::testing::FixtureFolder fixture;
};

TEST_F(FileBrowserHistoryTest, GoesBackAndForwardAndAPushDropsTheForwardPart)
{
    const ulvo::ShellPath a = target("a");
    const ulvo::ShellPath b = target("b");
    const ulvo::ShellPath c = target("c");
    const ulvo::ShellPath d = target("d");
    const ulvo::ShellPath none;
    FileBrowserHistory history;
    EXPECT_FALSE(history.canGoBack());
    EXPECT_FALSE(history.canGoForward());
    EXPECT_EQ(history.goBack(), none);
    EXPECT_EQ(history.goForward(), none);
    struct Step
    {
        const char* what;
        std::function<ulvo::ShellPath()> act;
        ulvo::ShellPath returned;
        int current;
        std::vector<ulvo::ShellPath> entries;
    };
    // Wraps a push so that the table can hold it and run it later. The path is captured by copy,
    // and the empty result matches `none`, since a push returns nothing to compare.
    const auto push = [&](const ulvo::ShellPath& path)
    {
        return [&history, path]
        {
            history.push(path);
            return ulvo::ShellPath();
        };
    };
    const auto back = [&] { return history.goBack(); };
    const auto forward = [&] { return history.goForward(); };
    // The rows depend on each other: each expected state starts from what the rows above left
    // behind, so a row cannot be moved or taken out alone.
    const std::vector<Step> steps = {
        {"the empty path is ignored", push(none), none, -1, {}},
        {"first", push(a), none, 0, {a}},
        {"the folder shown now again", push(a), none, 0, {a}},
        {"second", push(b), none, 1, {a, b}},
        {"third", push(c), none, 2, {a, b, c}},
        {"back", back, b, 1, {a, b, c}},
        {"back again", back, a, 0, {a, b, c}},
        {"back at the first", back, none, 0, {a, b, c}},
        {"forward", forward, b, 1, {a, b, c}},
        {"back to the first", back, a, 0, {a, b, c}},
        {"a push drops the forward part", push(d), none, 1, {a, d}},
        {"forward at the last", forward, none, 1, {a, d}},
    };
    for (const Step& step : steps)
    {
        EXPECT_EQ(step.act(), step.returned) << step.what;
        EXPECT_EQ(history.current(), step.current) << step.what;
        EXPECT_EQ(history.entries(), step.entries) << step.what;
        EXPECT_EQ(history.canGoBack(), step.current > 0) << step.what;
        // After the push of d the index is 1 with two entries, and 1 + 1 < 2 is false: no way
        // forward. The size is cast to int because the index is signed and starts at -1.
        EXPECT_EQ(history.canGoForward(), step.current >= 0 && step.current + 1 < int(step.entries.size()))
            << step.what;
    }
}

} // namespace
