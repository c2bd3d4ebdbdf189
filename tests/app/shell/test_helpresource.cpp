#include "shell_helpresource.h"

#include "ulvo_gui_helpids.h"

#include <gtest/gtest.h>

TEST(BuiltInHelp, TheCompiledInTextsReadAsAHelpFile)
{
    ulvo::HelpMap map;
    ASSERT_NO_THROW(ulvo::loadHelpXml(map, ryn::builtInHelpXml()));
    ASSERT_TRUE(map.count("app/main_frame"));
    EXPECT_EQ(map.at("app/main_frame").title, L"Ulvo Ryndesk");
    EXPECT_FALSE(map.at("app/main_frame/document").status.empty());
}
