#include "../../export/export_fixtures.h"
#include "setup_editor_fixture.h"

#include "ulvo_fs.h"
#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_tempfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ryn::testing
{
namespace
{

using ulvo::testing::pathText;
namespace uw = ulvo::gui::wx;

// Answers every file dialog with one path (Cancel when it is empty) and keeps the dialogs' titles.
struct FileAnswers
{
    explicit FileAnswers(std::string path)
        : runner(
              [this, path](uw::FileDialog& dialog)
              {
                  titles.push_back(dialog.GetMessage().utf8_string());
                  wildcards.push_back(dialog.GetWildcard().utf8_string());
                  uw::FileDialogChoice choice;
                  if (path.empty())
                      return choice;
                  choice.result = wxID_OK;
                  choice.path = pathText(path);
                  choice.directory = pathText(std::filesystem::path(path).parent_path().string());
                  return choice;
              })
    {
    }
    std::vector<std::string> titles;
    std::vector<std::string> wildcards;
    uw::ScopedFileDialogRunner runner;
};

std::vector<std::string> temporaryFiles(const std::string& prefix)
{
    std::vector<std::string> found;
    const std::filesystem::path folder(ulvo::fs::tempPath().utf8_string());
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().filename().string().starts_with(prefix))
            found.push_back(entry.path().string());
    return found;
}

struct ProgrammingHost : RecordingHost
{
    bool programSetup(const ulvo::String& file, const ulvo::String& setupPath) override
    {
        programmed.push_back({file.utf8_string(), setupPath.utf8_string()});
        std::ifstream in(file.utf8_string(), std::ios::binary);
        contents.assign(std::istreambuf_iterator<char>(in), {});
        return true;
    }
    bool handlesLoggers() override { return true; }
    std::vector<std::pair<std::string, std::string>> programmed;
    std::string contents;
};

class SetupEditorExportTest : public SetupEditorTest
{
protected:
    ulvo::testing::FixtureFolder folder;
};

// Each kind goes to its own writer; the independent reader reads the file back.
TEST_F(SetupEditorExportTest, EachKvtKindIsWrittenByItsWriterAndTheSetupKeepsItsPath)
{
    const struct
    {
        std::uint16_t type;
        const char* format;
    } kinds[] = {{25, "rk1"}, {28, "rk2"}, {29, "mz90"}, {30, "rk3"}, {3, "rk99"}, {12, "rk99"}};
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.type);
        auto setup = kvtSetup(kind.type);
        const std::string own = sandbox / "own.kvt";
        ASSERT_TRUE(setup->save(pathText(own)));
        SetupEditor& editor = shown(std::move(setup));
        const std::string file = "kind" + std::to_string(kind.type) + ".bin";
        FileAnswers files(folder.path(file));
        ScriptedAnswers answers({wxID_OK});

        editor.generateBinary();

        EXPECT_EQ(files.titles, std::vector<std::string>{"Save Binary"});
        EXPECT_EQ(files.wildcards, std::vector<std::string>{"*.bin|*.bin"});
        EXPECT_TRUE(answers.messages.empty()) << (answers.messages.empty() ? "" : answers.messages[0]);
        exportfixtures::ReadBack back;
        exportfixtures::readBack(folder, kind.format, file, back);
        EXPECT_TRUE(back.ok);
        EXPECT_EQ(editor.setup()->fileName().utf8_string(), own);
        EXPECT_FALSE(editor.isModified());
    }
    EXPECT_TRUE(temporaryFiles("dbgsetup").empty());
}

// Kinds no writer takes, and the RK99 writer's refusal of kinds it does not know, write nothing
// and say so instead of looking like a success.
TEST_F(SetupEditorExportTest, KindsWithoutAWriterSayExportIsNotAvailable)
{
    for (const std::uint16_t type : {10, 22, 2})
    {
        SCOPED_TRACE(type);
        SetupEditor& editor = shown(kvtSetup(type));
        const std::string file = folder.path("kind" + std::to_string(type) + ".bin");
        FileAnswers files(file);
        ScriptedAnswers answers({wxID_OK});
        editor.generateBinary();
        EXPECT_EQ(answers.messages, std::vector<std::string>{"Export of this setup type is not available"});
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    EXPECT_TRUE(temporaryFiles("dbgsetup").empty());
}

TEST_F(SetupEditorExportTest, ANarrowedRateIsReportedAfterTheFileIsWritten)
{
    auto setup = kvtSetup(30);
    // Two RK3 channels whose rates lie further apart than one file's rate table reaches.
    BL5_Item logger = BL5_getItem(setup->legacySession().root(), 30, 0);
    for (const auto& [name, code] : {std::pair{"fast", 0}, std::pair{"slow", 9}})
    {
        BL5_Item channel = exportfixtures::append(logger, 100);
        exportfixtures::setText(channel, 1002, name);
        exportfixtures::set<std::uint16_t>(channel, 1051, 0);
        BL5_Item rate = exportfixtures::append(logger, 133);
        exportfixtures::setText(rate, 1002, name);
        exportfixtures::set<std::uint8_t>(rate, 1050, static_cast<std::uint8_t>(code));
    }
    SetupEditor& editor = shown(std::move(setup));
    FileAnswers files(folder.path("narrowed.bin"));
    ScriptedAnswers answers({wxID_OK});
    editor.generateBinary();
    EXPECT_EQ(answers.messages,
              std::vector<std::string>{"The logging rates were narrowed to the logger's range."});
    exportfixtures::ReadBack back;
    exportfixtures::readBack(folder, "rk3", "narrowed.bin", back);
    EXPECT_TRUE(back.ok);
}

TEST_F(SetupEditorExportTest, ASchemaBasedSetupIsWrittenAsItsContainer)
{
    SetupEditor& editor = shown(kpsSetup());
    FileAnswers files(folder.path("setup.kps"));
    ScriptedAnswers answers({wxID_OK});
    editor.generateBinary();
    EXPECT_EQ(files.wildcards, std::vector<std::string>{"*.kps|*.kps"});
    EXPECT_TRUE(answers.messages.empty());
    EXPECT_TRUE(folder.generate("check", {folder.path("setup.kps")}, "make_kpsimage.py"));
}

TEST_F(SetupEditorExportTest, CancellingTheFileDialogWritesNothing)
{
    SetupEditor& editor = shown(kvtSetup(25));
    FileAnswers files("");
    ScriptedAnswers answers({wxID_OK});
    editor.generateBinary();
    EXPECT_EQ(files.titles.size(), 1u);
    EXPECT_TRUE(answers.titles.empty());
    EXPECT_TRUE(temporaryFiles("dbgsetup").empty());
}

class SetupEditorProgramTest : public SetupEditorTest
{
protected:
    SetupEditor& programmable(std::unique_ptr<LoggerSetup> setup)
    {
        auto* editor = new SetupEditor(frame, &programming);
        editors.emplace_back(editor);
        editor->setSetup(std::move(setup));
        editor->Show();
        settle();
        return *editor;
    }
    ProgrammingHost programming;
};

TEST_F(SetupEditorProgramTest, TheProgramCommandWaitsForAHostThatReachesLoggers)
{
    EXPECT_FALSE(shown(kvtSetup(25)).action("programSetup")->isEnabled());
    EXPECT_TRUE(programmable(kvtSetup(25)).action("programSetup")->isEnabled());
}

TEST_F(SetupEditorProgramTest, UnsavedChangesAnsweredNoProgramTheCurrentState)
{
    auto setup = kvtSetup(25);
    const std::string own = sandbox / "own.kvt";
    ASSERT_TRUE(setup->save(pathText(own)));
    SetupEditor& editor = programmable(std::move(setup));
    editor.setModified(true);
    ScriptedAnswers answers({wxID_NO});

    editor.programSetup();

    EXPECT_EQ(answers.messages, std::vector<std::string>{"Save changes to setup?"});
    ASSERT_EQ(programming.programmed.size(), 1u);
    EXPECT_EQ(programming.programmed[0].second, own);
    const std::filesystem::path temporary(programming.programmed[0].first);
    EXPECT_TRUE(temporary.filename().string().starts_with("ULVORYNSETUP-"));
    EXPECT_NE(temporary.string(), own);
    EXPECT_FALSE(programming.contents.empty());
    // The copy is the host's now; the editor still holds its unsaved state.
    EXPECT_TRUE(std::filesystem::exists(temporary));
    EXPECT_TRUE(editor.isModified());
}

TEST_F(SetupEditorProgramTest, CancellingTheSaveQuestionProgramsNothing)
{
    SetupEditor& editor = programmable(kvtSetup(25));
    editor.setModified(true);
    const std::size_t before = temporaryFiles("ULVORYNSETUP").size();
    ScriptedAnswers answers({wxID_CANCEL});
    editor.programSetup();
    EXPECT_TRUE(programming.programmed.empty());
    EXPECT_EQ(temporaryFiles("ULVORYNSETUP").size(), before);
}

// 500 channels at 1 kHz need more than the RK3 file's 16-bit tables address: opening the setup
// says so with the limit and the count, and Program stops there.
TEST_F(SetupEditorProgramTest, AnRk3SetupPastItsFilesTablesSaysSoAndIsNotProgrammed)
{
    auto setup = kvtSetup(30);
    for (int port = 0; port < 2; ++port)
        for (int i = 0; i < 250; ++i)
        {
            auto input = LogChannelInfo::create();
            input->name = ulvo::String::Format(L"CAN %d.%d", port, i);
            input->sourceKind = setup->newCanInputKind(port);
            setup->addInput(input);
            auto output = LogChannelInfo::createDerived(input);
            output->name = input->name + L" out";
            output->logRate = LogRate::fromMilliseconds(1);
            setup->addOutput(output);
        }
    std::vector<std::string> said;
    SetupEditor* editor = nullptr;
    {
        ScriptedAnswers answers({wxID_OK});
        editor = &programmable(std::move(setup));
        said = answers.messages;
    }
    const auto tables = [](const std::vector<std::string>& messages)
    {
        return std::count_if(messages.begin(), messages.end(),
                             [](const std::string& text)
                             {
                                 return text.starts_with(
                                     "The logger's setup file addresses its tables with "
                                     "16 bits: they hold at most 65535 bytes, and the 500 "
                                     "channels this setup logs need ");
                             });
    };
    EXPECT_EQ(tables(said), 1) << "on opening";
    ScriptedAnswers answers({wxID_OK});
    editor->programSetup();
    EXPECT_EQ(tables(answers.messages), 1) << "before programming";
    EXPECT_TRUE(programming.programmed.empty());
    EXPECT_TRUE(temporaryFiles("dbgsetup").empty());
}

// Runs the companion tool the setting names: a script that writes its arguments one a line.
class SetupEditorCompanionTest : public SetupEditorTest
{
protected:
    void SetUp() override
    {
        SetupEditorTest::SetUp();
        tool = std::filesystem::path(sandbox / "tool dir") / "qlm";
        std::filesystem::create_directories(tool.parent_path());
        record = std::filesystem::path(sandbox / "argv.txt");
        std::ofstream(tool) << "#!/bin/sh\nfor a in \"$0\" \"$@\"; do echo \"$a\"; done > '"
                            << record.string() << ".part'\nmv '" << record.string() << ".part' '"
                            << record.string() << "'\n";
        std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
        UserSettings::instance().setValueForKey("setup/companion_tool",
                                                ulvo::Variant(pathText(tool.string())));
    }
    std::vector<std::string> recordedArguments()
    {
        for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
            wxMilliSleep(10);
        std::vector<std::string> lines;
        std::ifstream in(record);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    std::filesystem::path tool;
    std::filesystem::path record;
};

TEST_F(SetupEditorCompanionTest, APathWithBlanksReachesTheToolAsOneArgument)
{
    auto setup = kvtSetup(25);
    const std::string own = sandbox / "my setup; 'quoted'.kvt";
    ASSERT_TRUE(setup->save(pathText(own)));
    SetupEditor& editor = shown(std::move(setup));
    editor.editBrindle();
    EXPECT_EQ(recordedArguments(), (std::vector<std::string>{tool.string(), own}));
}

TEST_F(SetupEditorCompanionTest, AMissingOrNonExecutableToolDoesNothing)
{
    SetupEditor& editor = shown(kvtSetup(25));
    ScriptedAnswers answers({wxID_OK});
    std::filesystem::permissions(tool,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    editor.editBrindle();
    std::filesystem::remove(tool);
    editor.editBrindle();
    wxMilliSleep(100);
    EXPECT_FALSE(std::filesystem::exists(record));
    EXPECT_TRUE(answers.titles.empty());
}

} // namespace
} // namespace ryn::testing
