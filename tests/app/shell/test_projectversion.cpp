#include "shell_projectversion.h"

#include <gtest/gtest.h>

#include <set>

TEST(ProjectVersionName, CountsOnFromTheTrailingNumberPastTakenNames)
{
    struct Case
    {
        const wchar_t* path;
        std::set<ulvo::String> taken;
        const wchar_t* next;
    };
    const Case cases[] = {
        {L"/p/run.rynp", {}, L"/p/run000.rynp"},   {L"/p/run7.rynp", {}, L"/p/run008.rynp"},
        {L"/p/run99.rynp", {}, L"/p/run100.rynp"}, {L"/p/run7.rynp", {L"/p/run008.rynp"}, L"/p/run009.rynp"},
        {L"/p/a.b.rynp", {}, L"/p/a000.b.rynp"},   {L"/p/v1000.rynp", {}, L"/p/v1001.rynp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            ryn::nextProjectVersionPath(c.path, [&](const ulvo::String& p) { return c.taken.count(p) > 0; }),
            c.next)
            << c.path;
}
