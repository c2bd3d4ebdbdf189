#include "shell_programlog.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{

TEST(AppWxLog, ToolkitLevelsMapOntoTheProgramLogsFourLevels)
{
    using ulvo::logging::Level;
    const std::pair<wxLogLevel, Level> table[] = {
        {wxLOG_FatalError, Level::Error}, {wxLOG_Error, Level::Error},   {wxLOG_Warning, Level::Warning},
        {wxLOG_Message, Level::Info},     {wxLOG_Info, Level::Info},     {wxLOG_Status, Level::Debug},
        {wxLOG_Debug, Level::Debug},      {wxLOG_Trace, Level::Debug},   {wxLOG_Progress, Level::Debug},
        {wxLOG_User + 3, Level::Debug},
    };
    for (const auto& [toolkit, program] : table)
        EXPECT_EQ(program, ryn::programLogLevel(toolkit)) << toolkit;
}

} // namespace
