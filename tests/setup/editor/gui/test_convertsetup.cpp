// Converting a setup file for another logger type from the main window: the types offered, the
// converted file, and every way out leaving nothing behind.
#include "setup_convertsetup.h"
#include "setup_convertsetupdialog.h"
#include "setup_editor_fixture.h"

#include "log_notes.h"
#include "scoped_theme_mode.h"
#include "vmf_kvt_convert.h"

#include "ulvo_gui_wx_filedialog.h"
#include "ulvo_gui_wx_msgbox.h"

#include <gtest/gtest.h>
#include <wx/listbox.h>
#include <wx/stattext.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace ryn::testing
{
namespace
{

using ulvo::testing::pathText;
namespace msgbox = ulvo::gui::wx::msgbox;
namespace uw = ulvo::gui::wx;

// The open dialog answers with the path, or Cancel when it is empty.
uw::FileDialogRunner opening(const ulvo::String& path)
{
    // Captures the path by value, because the runner is called after this function has returned.
    return [path](uw::FileDialog&)
    {
        uw::FileDialogChoice choice;
        if (!path.empty())
        {
            // Both the single path and the list are filled, so the answer serves a caller that
            // reads either.
            choice.result = wxID_OK;
            choice.path = path;
            choice.paths = {path};
        }
        return choice;
    };
}

// Picks the row of the target type in the Convert Setup dialog and presses OK (or Cancels when
// the type is 0); every other dialog, the dropped-rows box, is answered with `otherAnswer`.
class ConvertAnswers : public TestModalHook
{
public:
    // The second answer applies to dialogs other than ConvertSetupDialog. Passing wxID_CANCEL
    // there makes a conversion stop if an unexpected box comes up.
    ConvertAnswers(std::uint16_t target, int otherAnswer) : m_target(target), m_other(otherAnswer) {}

    std::vector<std::string> offered;
    std::vector<std::string> others;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* convert = dynamic_cast<ConvertSetupDialog*>(dialog);
        if (convert == nullptr)
        {
            others.push_back(textOf(dialog));
            return m_other;
        }
        // The rows are noted before the cancel check, so a test that cancels can still see that
        // the dialog came up.
        for (const ConvertSetupChoice& choice : convert->choices())
            offered.push_back(choice.label.utf8_string());
        if (m_target == 0)
            return wxID_CANCEL;
        // If no row has the target type, the selection stays as the dialog made it and OK accepts
        // that row.
        for (std::size_t row = 0; row < convert->choices().size(); ++row)
            if (convert->choices()[row].entry.targetType == m_target)
                convert->list()->SetSelection(int(row));
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}

private:
    // Collects the text of the children depth first, one line per child, without the label of the
    // window itself.
    static std::string textOf(wxWindow* window)
    {
        std::string text;
        for (wxWindow* child : window->GetChildren())
        {
            // A cross-cast from the window to its text-entry side. What a text control shows is
            // its value and not its label, so the two kinds are read differently.
            const auto* entry = dynamic_cast<wxTextEntryBase*>(child);
            text += (entry ? entry->GetValue() : child->GetLabel()).utf8_string() + "\n" + textOf(child);
        }
        return text;
    }

    std::uint16_t m_target;
    int m_other;
};

class ConvertSetupTest : public SetupEditorTest
{
protected:
    void SetUp() override
    {
        SetupEditorTest::SetUp();
        // Saving does not create missing folders, so the work folder has to exist before a test
        // writes its first file.
        std::filesystem::create_directories(at(""));
    }
    // Where the setups of a test are, away from the settings the program writes.
    std::string at(const std::string& name) const { return sandbox / ("work/" + name); }
    // A save prompt that answers `savePath` and records the suggestion it was given.
    SetupSavePrompt saving(const ulvo::String& savePath)
    {
        // The prompt keeps a pointer to the fixture and must not outlive the test. It fills the
        // notes even when it answers with an empty path, which stands for Cancel.
        return [this, savePath](wxWindow*, const ulvo::String& name, ulvo::String& notes, ulvo::String& meta)
        {
            suggested.push_back(name.utf8_string());
            notes = L"converted for the new car";
            meta = ulvo::String();
            return savePath;
        };
    }
    ulvo::String sourceFile(std::uint16_t type, const std::string& name)
    {
        const ulvo::String path = pathText(at(name));
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(kvtSetup(type)->save(path));
        return path;
    }
    // An RK3 setup with an input on the second CAN port, which an RK1 cannot hold.
    ulvo::String rk3WithSecondPort()
    {
        auto setup = kvtSetup(30);
        auto input = LogChannelInfo::create();
        input->name = L"Can Two";
        input->sourceKind = 2;
        input->flags.rootFlag9 = true;
        input->sourceInt = 1;
        setup->addInput(input);
        const ulvo::String path = pathText(at("two ports.rk3"));
        EXPECT_TRUE(setup->save(path));
        return path;
    }
    std::vector<std::string> filesInSandbox() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(at("")))
            names.push_back(entry.path().filename().string());
        // The order of a directory_iterator is unspecified. Sorting makes two listings comparable
        // with ==.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<std::string> suggested;
};

TEST(ConvertSetupChoices, FullConversionsComeFirstThenEveryOtherNamedGenericType)
{
    struct Case
    {
        std::uint16_t source;
        std::vector<std::uint16_t> full;
    };
    // The expected order of the generic rows, whatever the source. For source 25 the full
    // conversion 28 comes first; then 25 is skipped as the source and 28 as already listed, so the
    // generic rows go on from 30, leaving out types without a name.
    const std::vector<std::uint16_t> genericOrder = {25, 28, 30, 31, 10, 3, 22, 12, 2, 14, 15, 26};
    for (const Case& c : {Case{25, {28}}, Case{28, {25}}, Case{30, {}}, Case{3, {}}})
    {
        SCOPED_TRACE(c.source);
        std::vector<std::uint16_t> expected = c.full;
        for (std::uint16_t type : genericOrder)
            if (type != c.source && !loggerTypeName(type).empty() &&
                std::find(expected.begin(), expected.end(), type) == expected.end())
                expected.push_back(type);
        const std::vector<ConvertSetupChoice> choices =
            conversionChoices(fullKvtConversions(c.source), c.source);
        ASSERT_EQ(choices.size(), expected.size());
        for (std::size_t i = 0; i < choices.size(); ++i)
        {
            // Rows past the full conversions are the generic ones, and their label must say so.
            const bool generic = i >= c.full.size();
            EXPECT_EQ(choices[i].entry.targetType, expected[i]);
            EXPECT_EQ(choices[i].generic, generic);
            EXPECT_EQ(choices[i].label, loggerTypeName(expected[i]) + (generic ? " [generic]" : ""));
            // Each row offered must bring its conversion function, whether full or generic.
            EXPECT_NE(choices[i].entry.convert, nullptr);
        }
    }
}

TEST_F(ConvertSetupTest, AConvertedSetupIsSavedUnderANewNameAndReadsBack)
{
    const ulvo::String source = sourceFile(25, "car.rk1");
    const ulvo::String target = pathText(at("car for rk2.rk2"));
    uw::ScopedFileDialogRunner open(opening(source));
    // Cancel for other dialogs: a box about dropped rows would end the conversion, and the target
    // path would not be returned.
    ConvertAnswers answers(28, wxID_CANCEL);
    EXPECT_EQ(convertLoggerSetup(frame, host, saving(target)), target);
    EXPECT_EQ(answers.offered.front(), loggerTypeName(28).utf8_string());
    EXPECT_TRUE(answers.others.empty()) << "a full conversion drops nothing";
    // The suggestion is built from the name of the source, with 000 added and the extension of the
    // source kept, although the target is another type.
    EXPECT_EQ(suggested, std::vector<std::string>{"car000.rk1"});
    // The file that was opened is remembered as recent, and the converted one is not added by this
    // function.
    EXPECT_EQ(host.recent, std::vector<ulvo::String>{source});

    LoggerSetupKvt back;
    ASSERT_TRUE(back.load(target));
    EXPECT_EQ(back.loggerType(), 28);
    EXPECT_EQ(back.notes(), L"converted for the new car");
    LoggerSetupKvt original;
    ASSERT_TRUE(original.load(source));
    EXPECT_EQ(original.loggerType(), 25) << "the source file is left as it was";
}

TEST_F(ConvertSetupTest, RowsAGenericConversionDropsAreListedBeforeTheSave)
{
    const ulvo::String source = rk3WithSecondPort();
    // Cancel runs first, while the target does not exist yet. In the other order the check that no
    // file was written would find the one saved by the OK pass.
    for (const int answer : {wxID_CANCEL, wxID_OK})
    {
        SCOPED_TRACE(answer);
        // The fixture keeps the suggestions across passes, so they are cleared for the check that
        // no prompt followed.
        suggested.clear();
        const ulvo::String target = pathText(at("rk1.rk1"));
        uw::ScopedFileDialogRunner open(opening(source));
        ConvertAnswers answers(25, answer);
        const ulvo::String saved = convertLoggerSetup(frame, host, saving(target));
        // One extra dialog, no more: the list of dropped rows. It is asserted because its text is
        // read next.
        ASSERT_EQ(answers.others.size(), 1u);
        EXPECT_NE(answers.others[0].find("Can Two"), std::string::npos) << answers.others[0];
        if (answer == wxID_CANCEL)
        {
            EXPECT_EQ(saved, ulvo::String());
            EXPECT_TRUE(suggested.empty()) << "no save dialog after Cancel";
            EXPECT_FALSE(std::filesystem::exists(std::string(at("rk1.rk1"))));
            continue;
        }
        EXPECT_EQ(saved, target);
        LoggerSetupKvt back;
        ASSERT_TRUE(back.load(target));
        EXPECT_EQ(back.loggerType(), 25);
        // The type alone would not show that the row was dropped, so the input is looked up by
        // name in the file read back.
        EXPECT_FALSE(back.findInput(L"Can Two"));
    }
}

TEST_F(ConvertSetupTest, CancelAtEachStepWritesNothingAndSaysNothing)
{
    const ulvo::String source = sourceFile(25, "car.rk1");
    // Taken after the source file is written, so the comparison at the end shows just what the
    // conversions left behind.
    const std::vector<std::string> before = filesInSandbox();
    // Holds message boxes back and keeps their text, so the empty pending message at the end
    // proves that cancelling says nothing.
    msgbox::SuppressMessageBoxes quiet;
    {
        uw::ScopedFileDialogRunner open(opening(ulvo::String()));
        // The answers would carry the conversion through if a dialog came up, so the empty list of
        // offers shows that it stopped at the file dialog.
        ConvertAnswers answers(28, wxID_OK);
        EXPECT_EQ(convertLoggerSetup(frame, host, saving(L"unused")), ulvo::String());
        EXPECT_TRUE(answers.offered.empty()) << "no Convert Setup dialog without a file";
    }
    {
        uw::ScopedFileDialogRunner open(opening(source));
        // Target 0 cancels the Convert Setup dialog itself; its rows were offered, but the save
        // prompt must not follow.
        ConvertAnswers answers(0, wxID_OK);
        EXPECT_EQ(convertLoggerSetup(frame, host, saving(L"unused")), ulvo::String());
        EXPECT_FALSE(answers.offered.empty());
        EXPECT_TRUE(suggested.empty());
    }
    {
        uw::ScopedFileDialogRunner open(opening(source));
        ConvertAnswers answers(28, wxID_OK);
        EXPECT_EQ(convertLoggerSetup(frame, host, saving(ulvo::String())), ulvo::String());
        // Counts over all three blocks. The first two added nothing, so the single suggestion
        // comes from this one, where the prompt answered with no path.
        EXPECT_EQ(suggested.size(), 1u);
    }
    EXPECT_EQ(msgbox::pendingMessage(), ulvo::String());
    EXPECT_EQ(filesInSandbox(), before);
}

TEST_F(ConvertSetupTest, FailuresAreReportedAndWriteNothing)
{
    const std::string garbage = at("garbage.rk1");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the conversion reads it.
    std::ofstream(garbage) << "not a setup";
    const ulvo::String source = sourceFile(25, "car.rk1");
    const std::vector<std::string> before = filesInSandbox();
    {
        msgbox::SuppressMessageBoxes quiet;
        uw::ScopedFileDialogRunner open(opening(pathText(garbage)));
        ConvertAnswers answers(28, wxID_OK);
        EXPECT_EQ(convertLoggerSetup(frame, host, saving(L"unused")), ulvo::String());
        // rfind with position 0 tests whether the message starts with this text. What follows the
        // quoted path is left open.
        EXPECT_EQ(msgbox::pendingMessage().utf8_string().rfind("Failed to read file: '" + garbage + "'", 0),
                  0u)
            << msgbox::pendingMessage();
        EXPECT_TRUE(answers.offered.empty());
        // A file that could not be read must not enter the recent list.
        EXPECT_TRUE(host.recent.empty());
    }
    {
        msgbox::SuppressMessageBoxes quiet;
        uw::ScopedFileDialogRunner open(opening(source));
        ConvertAnswers answers(28, wxID_OK);
        // The folder does not exist, so the conversion itself succeeds and the failure comes from
        // the save.
        const ulvo::String nowhere = pathText(at("no such folder/out.rk2"));
        EXPECT_EQ(convertLoggerSetup(frame, host, saving(nowhere)), ulvo::String());
        EXPECT_EQ(msgbox::pendingMessage(), "Failed to save setup.");
    }
    // Neither the unreadable source nor the failed save may leave a partial or temporary file in
    // the folder.
    EXPECT_EQ(filesInSandbox(), before);
}

TEST_F(ConvertSetupTest, TheDialogShowsItsSourceTheRowsAndTheNote)
{
    for (const int theme : {0, 1})
    {
        SCOPED_TRACE(theme);
        const ScopedThemeMode mode(theme);
        // The dialog is shown without being modal, so no scripted answer is needed and its
        // controls can be examined directly.
        ConvertSetupDialog dialog(frame, fullKvtConversions(25), 25);
        dialog.Show();
        settle();
        EXPECT_EQ(dialog.GetTitle(), "Convert Setup");
        EXPECT_EQ(dialog.list()->GetCount(), dialog.choices().size());
        EXPECT_EQ(dialog.current()->entry.targetType, 28) << "the first row is current";
        for (wxWindow* child : dialog.GetChildren())
            if (auto* label = dynamic_cast<wxStaticText*>(child))
            {
                // A label narrower than its best size would have its text cut off.
                EXPECT_GE(label->GetSize().GetWidth(), label->GetBestSize().GetWidth()) << label->GetLabel();
            }
        // Screenshots are written only when the environment variable names a folder; otherwise the
        // test just checks the controls.
        if (const char* folder = std::getenv("RYN_SCREENSHOT_DIR"))
        {
            // wxWidgets takes ownership of the handler and keeps it, so the second pass finds the
            // one added in the first.
            if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
                wxImage::AddHandler(new wxPNGHandler);
            const wxString name = theme == 0 ? "convertsetup.png" : "convertsetup-dark.png";
            EXPECT_TRUE(
                capture(&dialog).SaveFile(wxString::FromUTF8(folder) + "/" + name, wxBITMAP_TYPE_PNG));
        }
        // With no row selected there is no current choice, and current() must give a null result
        // instead of the first row.
        dialog.list()->SetSelection(wxNOT_FOUND);
        EXPECT_FALSE(dialog.current());
        dialog.Hide();
    }
}

} // namespace
} // namespace ryn::testing
