#include "views_logsourcepicker.h"

#include "project_appproject.h"

#include "ulvo_fs_path.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "gui_pump.h"
#include "shown_frame_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

namespace stdfs = std::filesystem;

class LogSourcePickerTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        ASSERT_TRUE(folder.generate("sized", {"50", "1000"}, "make_wnlog.py"));
        const stdfs::path base(folder.path(""));
        for (const char* sub : {"a", "b"})
        {
            stdfs::create_directories(base / sub);
            stdfs::copy_file(base / "sized.wnlog", base / sub / "Lap.wnlog");
        }
        stdfs::copy_file(base / "sized.wnlog", base / "other.wnlog");
        picker = new LogSourcePicker(frame);
    }

    ulvo::String logPath(const char* relative) { return ulvo::String::FromUTF8(folder.path(relative)); }

    void open(const char* relative, std::size_t total)
    {
        ASSERT_TRUE(project.openLogFile(logPath(relative)));
        ASSERT_TRUE(projecttest::awaitLoaded(project, total));
    }

    std::vector<std::string> rowTexts()
    {
        std::vector<std::string> texts;
        for (const auto& log : picker->rows().elements())
            texts.push_back(ulvo::fs::fileName(log->getFileName()).utf8_string());
        return texts;
    }

    ulvo::testing::FixtureFolder folder;
    projecttest::RecordingFrame recording;
    AppProject project;
    LogSourcePicker* picker = nullptr;
};

TEST_F(LogSourcePickerTest, FollowsTheProjectsLogs)
{
    ASSERT_NO_FATAL_FAILURE(open("a/Lap.wnlog", 1));
    ASSERT_NO_FATAL_FAILURE(open("b/Lap.wnlog", 2));
    picker->setSource(&project);
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"Lap.wnlog", "Lap.wnlog"}));
    EXPECT_EQ(picker->currentLog(), nullptr);
    EXPECT_EQ(picker->currentPath(), L"");

    // Equal file names: the bare name picks the first, the full path the right one.
    EXPECT_TRUE(picker->selectByName(L"lap.WNLOG"));
    EXPECT_EQ(picker->currentLog(), project.logFileAt(0));
    EXPECT_TRUE(picker->selectByName(logPath("b/Lap.wnlog").Upper()));
    ryn::LogFile* second = picker->currentLog();
    EXPECT_EQ(second, project.logFileAt(1));
    EXPECT_EQ(picker->currentPath(), logPath("b/Lap.wnlog"));
    EXPECT_FALSE(picker->selectByName(L"missing.wnlog"));
    EXPECT_EQ(picker->currentLog(), second) << "an unknown name keeps the selection";

    // A load lists the new log and keeps the choice.
    ASSERT_NO_FATAL_FAILURE(open("other.wnlog", 3));
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return picker->rows().count() == 3; }));
    EXPECT_EQ(picker->currentLog(), second);
    EXPECT_EQ(picker->GetValue(), L"Lap.wnlog");

    // Closing another log keeps the choice; closing the chosen one drops its row and the choice.
    project.closeLogFile(project.logFileAt(0));
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return picker->rows().count() == 2; }));
    EXPECT_EQ(picker->currentLog(), second);
    project.closeLogFile(second);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return picker->rows().count() == 1; }));
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"other.wnlog"}));
    EXPECT_EQ(picker->currentLog(), nullptr);

    picker->selectFile(project.logFileAt(0));
    EXPECT_NE(picker->currentFile(), nullptr);
    picker->setSource(nullptr);
    EXPECT_EQ(picker->rows().count(), 0);
    EXPECT_EQ(picker->currentLog(), nullptr);
}

TEST_F(LogSourcePickerTest, AStoppedLogIsNotListed)
{
    ASSERT_NO_FATAL_FAILURE(open("a/Lap.wnlog", 1));
    ASSERT_NO_FATAL_FAILURE(open("b/Lap.wnlog", 2));
    ASSERT_NO_FATAL_FAILURE(open("other.wnlog", 3));
    project.logFileAt(1)->stop();
    picker->setSource(&project);
    EXPECT_EQ(picker->rows().count(), 2);
    picker->selectLog(project.logFileAt(1));
    EXPECT_EQ(picker->currentLog(), nullptr) << "a log without a row changes nothing";
}

} // namespace
