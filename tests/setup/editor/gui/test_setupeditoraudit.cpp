#include "../../convert/convert_fixture.h"
#include "setup_editor_fixture.h"

#include "ulvo_fs.h"
#include "ulvo_gui_wx_action.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_shellmenu.h"

#include <gtest/gtest.h>

#include <wx/toplevel.h>

#include <filesystem>
#include <fstream>

namespace ryn::testing
{
namespace
{

using ulvo::testing::pathText;
namespace uw = ulvo::gui::wx;

constexpr int kEditConverted = 5002;
constexpr int kCancel = 5101;

std::string contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Records what the desktop was asked to open.
struct Launcher
{
    Launcher()
    {
        uw::setShellLauncher(
            [this](const ulvo::String& path)
            {
                opened.push_back(path.utf8_string());
                return true;
            });
    }
    ~Launcher() { uw::setShellLauncher(nullptr); }
    std::vector<std::string> opened;
};

class SetupEditorAuditTest : public SetupEditorTest
{
protected:
    std::filesystem::path auditFolder() const
    {
        return std::filesystem::path(ulvo::fs::documentsFolder(false).utf8_string()) / "Audit";
    }
    // The editors that the conversions opened since the last call.
    std::vector<SetupEditor*> newEditors()
    {
        std::vector<SetupEditor*> found;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* editor = dynamic_cast<SetupEditor*>(window);
                editor != nullptr && !window->IsBeingDeleted())
                if (std::none_of(editors.begin(), editors.end(),
                                 [editor](const ulvo::GuardedPtr<SetupEditor>& known)
                                 { return known.get() == editor; }))
                    found.push_back(editor);
        for (SetupEditor* editor : found)
            editors.emplace_back(editor);
        return found;
    }
    // A setup made for version 1 of the fixture's logger, saved at the path.
    SetupEditor& kpsEditor(const std::filesystem::path& path)
    {
        auto setup = LoggerSetupKps::fromItem(convert.baseSetup(1)->loggerItem());
        auto owned = std::unique_ptr<LoggerSetup>(setup->clone());
        auto* kps = dynamic_cast<LoggerSetupKps*>(owned.get());
        kps->setPath(pathText(path.string()));
        return shown(std::move(owned));
    }
    std::filesystem::path descriptorFile(int version)
    {
        std::vector<std::uint8_t> image;
        kps::IssueList issues;
        convert.descriptor(version)->writeImage(image, issues);
        const std::filesystem::path path = sandbox / ("v" + std::to_string(version) + ".kpdesc");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        return path;
    }

    ConvertFixture convert;
};

TEST_F(SetupEditorAuditTest, TheAuditPageIsNamedAfterTheSetupAndReplacesAnOlderOne)
{
    const struct
    {
        const char* setupName;
        const char* page;
    } cases[] = {{"car.race.kps", "car.htm"}, {"", "audit.htm"}};
    for (const auto& c : cases)
    {
        auto setup = kpsSetup();
        if (*c.setupName != '\0')
            dynamic_cast<LoggerSetupKps&>(*setup).setPath(pathText(sandbox / c.setupName));
        SetupEditor& editor = shown(std::move(setup));
        std::filesystem::create_directories(auditFolder());
        std::ofstream(auditFolder() / c.page) << "older page";
        Launcher launcher;
        ScriptedAnswers answers({wxID_OK});

        editor.audit();

        EXPECT_TRUE(answers.messages.empty()) << c.page;
        const std::string page = contents(auditFolder() / c.page);
        EXPECT_NE(page.find("<html"), std::string::npos) << c.page;
        EXPECT_EQ(page.find("older page"), std::string::npos) << c.page;
        EXPECT_EQ(launcher.opened, std::vector<std::string>{(auditFolder() / c.page).string()});
    }
}

TEST_F(SetupEditorAuditTest, AKvtSetupIsNotAuditedAndNothingOpens)
{
    SetupEditor& editor = shown(kvtSetup(30));
    Launcher launcher;
    ScriptedAnswers answers({wxID_OK});
    editor.audit();
    EXPECT_EQ(answers.messages, std::vector<std::string>{"Not supported by this setup file type"});
    EXPECT_TRUE(launcher.opened.empty());
    EXPECT_FALSE(std::filesystem::exists(auditFolder()));
}

TEST_F(SetupEditorAuditTest, TheAuditAndDescriptorActionsRunWhileTheLoggerOneWaits)
{
    SetupEditor& editor = shown(kpsSetup());
    EXPECT_TRUE(editor.action("audit")->isEnabled());
    EXPECT_TRUE(editor.action("convertSetupToDescriptor")->isEnabled());
    // Nothing reads a connected logger's setup yet.
    EXPECT_FALSE(editor.action("convertSetupToLogger")->isEnabled());

    Launcher launcher;
    uw::ActionEventArgs args(*editor.action("audit"));
    editor.action("audit")->trigger(args);
    EXPECT_EQ(launcher.opened.size(), 1u);
}

TEST_F(SetupEditorAuditTest, EditingTheConvertedSetupOpensANumberedCopyAndLeavesTheSource)
{
    const std::filesystem::path source = sandbox / "track.kps";
    std::ofstream(source) << "source";
    std::ofstream(sandbox / "track (1).kps") << "taken";
    SetupEditor& editor = kpsEditor(source);
    const std::uintptr_t revision = editor.setup()->undoRevision();
    ScriptedAnswers answers({kEditConverted});

    runCommandReportingErrors(
        [&]
        { editor.loadDescriptorAndConvert(pathText(descriptorFile(2).string()), pathText(sandbox / "")); });

    ASSERT_EQ(answers.titles, std::vector<std::string>{"Setup Conversion"});
    const std::vector<SetupEditor*> opened = newEditors();
    ASSERT_EQ(opened.size(), 1u);
    SetupEditor& converted = *opened.front();
    EXPECT_TRUE(converted.IsShown());
    EXPECT_TRUE(converted.isModified());
    EXPECT_EQ(converted.host(), &host);
    EXPECT_EQ(converted.setup()->fileName().utf8_string(), sandbox / "track (2).kps");
    ASSERT_NE(converted.kpsSetup(), nullptr);
    EXPECT_NE(converted.kpsSetup()->descriptorDigest(), editor.kpsSetup()->descriptorDigest());
    // The source editor keeps its setup, path and state.
    EXPECT_EQ(editor.setup()->fileName().utf8_string(), source.string());
    EXPECT_EQ(editor.setup()->undoRevision(), revision);
    EXPECT_FALSE(editor.isModified());
    EXPECT_EQ(contents(sandbox / "track (1).kps"), "taken");
}

TEST_F(SetupEditorAuditTest, AFileMadeMeanwhileAtTheCopysNameIsNeverSavedOver)
{
    const std::filesystem::path source = sandbox / "track.kps";
    std::ofstream(source) << "source";
    SetupEditor& editor = kpsEditor(source);
    ScriptedAnswers answers({kEditConverted});
    runCommandReportingErrors(
        [&]
        { editor.loadDescriptorAndConvert(pathText(descriptorFile(2).string()), pathText(sandbox / "")); });
    const std::vector<SetupEditor*> opened = newEditors();
    ASSERT_EQ(opened.size(), 1u);
    const ulvo::String copyPath = opened.front()->setup()->fileName();
    ASSERT_EQ(copyPath.utf8_string(), sandbox / "track (1).kps");

    // Whatever takes the next name now gets a name of its own.
    const ulvo::String other = ulvo::fs::uniqueFileName(pathText(source));
    EXPECT_NE(other, copyPath);
    // Saving goes into the copy's own file.
    EXPECT_TRUE(opened.front()->saveSetup());
    EXPECT_GT(std::filesystem::file_size(copyPath.utf8_string()), 0u);
    opened.front()->Destroy();
    runPosted();
    EXPECT_TRUE(std::filesystem::exists(copyPath.utf8_string()));
}

TEST_F(SetupEditorAuditTest, AConvertedCopyClosedUnsavedLeavesNoFile)
{
    const std::filesystem::path source = sandbox / "track.kps";
    std::ofstream(source) << "source";
    SetupEditor& editor = kpsEditor(source);
    ScriptedAnswers answers({kEditConverted});
    runCommandReportingErrors(
        [&]
        { editor.loadDescriptorAndConvert(pathText(descriptorFile(2).string()), pathText(sandbox / "")); });
    const std::vector<SetupEditor*> opened = newEditors();
    ASSERT_EQ(opened.size(), 1u);
    opened.front()->Destroy();
    runPosted();
    EXPECT_FALSE(std::filesystem::exists(sandbox / "track (1).kps"));
    EXPECT_TRUE(std::filesystem::exists(source));
}

TEST_F(SetupEditorAuditTest, AnAuditPageThatCannotBeWrittenIsReportedAndNotOpened)
{
    SetupEditor& editor = shown(kpsSetup());
    std::filesystem::create_directories(auditFolder());
    // A folder where the page should go.
    std::filesystem::create_directories(auditFolder() / "audit.htm");
    Launcher launcher;
    ScriptedAnswers answers({wxID_OK});
    editor.audit();
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_NE(answers.messages[0].find("audit.htm"), std::string::npos);
    EXPECT_TRUE(launcher.opened.empty());
}

TEST_F(SetupEditorAuditTest, ACancelledOrUnknownAnswerOpensNothingAndWritesNothing)
{
    const struct
    {
        int answer;
        std::vector<std::string> messages;
    } cases[] = {{kCancel, {}}, {4711, {"Selected option not supported by this software"}}};
    for (const auto& c : cases)
    {
        const std::filesystem::path folder = sandbox / std::to_string(c.answer);
        std::filesystem::create_directories(folder);
        SetupEditor& editor = kpsEditor(folder / "track.kps");
        const std::filesystem::path descriptor = descriptorFile(2);
        ScriptedAnswers answers({c.answer});
        runCommandReportingErrors(
            [&]
            { editor.loadDescriptorAndConvert(pathText(descriptor.string()), pathText(folder.string())); });
        EXPECT_EQ(answers.messages, c.messages) << c.answer;
        EXPECT_TRUE(newEditors().empty()) << c.answer;
        EXPECT_TRUE(std::filesystem::is_empty(folder)) << c.answer;
    }
}

TEST_F(SetupEditorAuditTest, TheDescriptorChooserStartsWhereTheLastOneEndedAlsoAfterAFailedLoad)
{
    SetupEditor& editor = kpsEditor(sandbox / "track.kps");
    const std::filesystem::path broken = sandbox / "picked/broken.kpdesc";
    std::filesystem::create_directories(broken.parent_path());
    std::ofstream(broken) << "not a descriptor";
    std::vector<std::string> titles;
    std::vector<ulvo::String> folders;
    std::vector<std::string> wildcards;
    uw::ScopedFileDialogRunner runner(
        [&](uw::FileDialog& dialog)
        {
            titles.push_back(dialog.GetMessage().utf8_string());
            folders.push_back(dialog.GetDirectory());
            wildcards.push_back(dialog.GetWildcard().utf8_string());
            uw::FileDialogChoice choice;
            choice.result = wxID_OK;
            choice.path = pathText(broken.string());
            choice.paths = {choice.path};
            choice.directory = pathText(broken.parent_path().string());
            return choice;
        });
    ScriptedAnswers answers({wxID_OK});

    editor.convertSetupToDescriptor();
    editor.convertSetupToDescriptor();

    EXPECT_EQ(answers.messages, std::vector<std::string>(2, "Failed to load descriptor file"));
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[1].utf8_string(), broken.parent_path().string());
    EXPECT_EQ(titles[0], "Select Setup Descriptor File");
    EXPECT_NE(wildcards[0].find("*.kpdesc"), std::string::npos);
    EXPECT_TRUE(newEditors().empty());
}

} // namespace
} // namespace ryn::testing
