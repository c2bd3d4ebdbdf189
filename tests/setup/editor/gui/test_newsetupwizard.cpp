/*
 * Tests the wizard that makes a new logger setup, by two routes. Some tests let the setup editor
 * run it as a modal dialog, where a hook takes the user's place: it answers at once, or plays X
 * key and pointer input before ending the run. Others build the wizard on a frame without a modal
 * loop, send its controls hand-made events and watch its accepted signal before taking the setup
 * out. The download tests put a fake link behind the last page and emit its signals themselves, so
 * progress, warnings and results arrive exactly when the test wants them.
 */
#include "../../convert/convert_fixture.h"
#include "setup_editor_fixture.h"
#include "setup_newsetupwizard.h"

#include "vmf_kvt_ortlog.h"
#include "vmf_loggersetupkvt.h"

#include "ulvocom_calibration.h"

#include "gui_pump.h"
#include "x_test_keyboard.h"
#include "x_test_pointer.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_filebrowseedit.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_progressbar.h"
#include "ulvo_gui_wx_richtextedit.h"

#include <gtest/gtest.h>

#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include <filesystem>
#include <fstream>

namespace ryn::testing
{
namespace
{

using ulvo::testing::pathText;
using ulvo::testing::XTestKeyboard;
using ulvo::testing::XTestPointer;
namespace uw = ulvo::gui::wx;
namespace nw = NewSetupWizard;

// Ends the wizard's modal run at once with the answer, noting what it showed.
class WizardProbe : public TestModalHook
{
public:
    explicit WizardProbe(int answer) : m_answer(answer) {}
    WizardProbe(const WizardProbe&) = delete;
    WizardProbe& operator=(const WizardProbe&) = delete;

    // Counts wizards only, though other dialogs get the answer too. It stays 0 when the editor
    // gives up before opening one.
    int runs = 0;
    // This and the fields below hold what the wizard had on entry, before any input; 0 means no
    // wizard was seen.
    std::uint16_t type = 0;
    std::string nextLabel;
    // The rows of the calibration page's and the KPS logger page's logger lists.
    std::vector<std::string> calibrationLoggers;
    std::vector<std::string> kpsLoggers;

protected:
    // wxWidgets calls this before it shows a modal dialog, and a result other than wxID_NONE
    // becomes ShowModal's return value without the loop ever running. What is read here is
    // therefore the wizard's initial state, as the editor set it up.
    int Enter(wxDialog* dialog) override
    {
        if (auto* wizard = dynamic_cast<nw::Wizard*>(dialog))
        {
            ++runs;
            type = wizard->selectedLoggerType();
            nextLabel = wizard->nextButton()->GetLabel().utf8_string();
            calibrationLoggers = rows(wizard->calibrationPage()->loggerList());
            kpsLoggers = rows(wizard->kpsLoggerPage()->loggerList());
        }
        return m_answer;
    }
    void Exit(wxDialog*) override {}

private:
    // Copies the texts out as UTF-8, because the list box belongs to the dialog and may be gone
    // when the test compares them with its literals.
    static std::vector<std::string> rows(wxListBox* list)
    {
        std::vector<std::string> texts;
        for (const wxString& text : list->GetStrings())
            texts.push_back(text.utf8_string());
        return texts;
    }

    int m_answer;
};

// Holds the wizard for tests that drive it without a modal loop. Tests that go through the editor
// leave the pointer null and use only the base fixture.
class NewSetupWizardTest : public SetupEditorTest
{
protected:
    void TearDown() override
    {
        // The guarded pointer is null if the test never built a wizard or has already destroyed
        // it, so nothing is destroyed twice. The wizard is a child of frame and goes before the
        // base fixture tears down.
        if (wizard)
            wizard->Destroy();
        SetupEditorTest::TearDown();
    }
    // Shows the wizard without ShowModal, so there is no return code: finishing is seen only
    // through the accepted signal, which is connected before anything can emit it. Without a
    // LoggerAccess argument its logger lists stay empty.
    nw::Wizard& started()
    {
        wizard = new nw::Wizard(frame);
        wizard->accepted.connect([this] { outcome = "accepted"; });
        wizard->Show();
        wizard->showFirstPage();
        settle();
        return *wizard;
    }
    // Hands the event straight to the button's handler, so it is processed before this returns.
    // The button's enabled state is not consulted and the keyboard focus does not move; tests
    // check IsEnabled() separately, after updateButtons().
    static void click(uw::Button* button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    static void listEvent(wxListBox* list, wxEventType type, int row)
    {
        // SetSelection() changes the row without sending an event, so the event that a user's
        // click would cause has to follow by hand, with the row as its integer.
        list->SetSelection(row);
        wxCommandEvent event(type, list->GetId());
        event.SetEventObject(list);
        event.SetInt(row);
        list->GetEventHandler()->ProcessEvent(event);
    }
    void pickType(std::uint16_t type, wxEventType how = wxEVT_LISTBOX)
    {
        // The position in rows() doubles as the list box row, so a type found at the third entry
        // selects row 2. Callers name the type number and don't depend on the sort order.
        const auto& rows = wizard->typePage()->rows();
        const auto found = std::find_if(rows.begin(), rows.end(),
                                        [type](const nw::NewLoggerType& row) { return row.type == type; });
        // A failing ASSERT leaves only this helper; the calling test goes on with the previous
        // selection.
        ASSERT_NE(found, rows.end());
        listEvent(wizard->typePage()->list(), how, static_cast<int>(found - rows.begin()));
    }
    static void chooseFile(nw::SourceChoicePage& page, const std::string& path)
    {
        // SetValue() on a radio button sends no event either, so the page learns of the choice
        // only from the one sent below. The choice comes before the path because the file field is
        // disabled while the logger choice is active.
        page.fileButton()->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, page.fileButton()->GetId());
        event.SetEventObject(page.fileButton());
        page.fileButton()->GetEventHandler()->ProcessEvent(event);
        page.fileEdit()->setPath(pathText(path));
    }
    // GetLabel() keeps the mnemonic marks, which is why the expected texts contain an ampersand,
    // as in "Fi&nish".
    std::string nextLabel() const { return wizard->nextButton()->GetLabel().utf8_string(); }

    ulvo::GuardedPtr<nw::Wizard> wizard;
    // Stays empty until the wizard signals acceptance, so an empty string is also the check that
    // it has not finished.
    std::string outcome;
};

// What the open setup preselects, and what Finish then makes of it.
TEST_F(NewSetupWizardTest, TheOpenSetupsTypeIsPreselected)
{
    // No setup at all and a setup of a type the list lacks lead to different choices: the first
    // gives 25, which can finish at once, while type 2 gives 33, which has a further page.
    const struct
    {
        const char* what;
        std::function<std::unique_ptr<LoggerSetup>()> open;
        std::uint16_t preselected;
        const char* next;
    } cases[] = {
        {"no setup", [] { return nullptr; }, 25, "Fi&nish"},
        {"RK3", [] { return kvtSetup(30); }, 30, "Fi&nish"},
        {"schema-based", [] { return kpsSetup(); }, 33, "&Next >"},
        {"not listed", [] { return kvtSetup(2); }, 33, "&Next >"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SetupEditor& editor = make();
        if (auto setup = c.open())
            editor.setSetup(std::move(setup));
        // Compared by address after the run: the editor must still hold the very same object, not
        // an equal one.
        const LoggerSetup* before = editor.setup();
        WizardProbe probe(wxID_CANCEL);
        EXPECT_FALSE(editor.showNewSetupWizard());
        EXPECT_EQ(probe.runs, 1);
        EXPECT_EQ(probe.type, c.preselected);
        EXPECT_EQ(probe.nextLabel, c.next);
        // Cancel keeps what the editor had.
        EXPECT_EQ(editor.setup(), before);
    }
}

// As a user opens it from the editor's menu and picks a type with the arrow keys.
TEST_F(NewSetupWizardTest, ArrowKeysInTheWizardTheEditorOpensMoveItsTypeChoice)
{
    // Without the X test extension this fails instead of passing with nothing checked.
    ASSERT_TRUE(XTestKeyboard::available());
    SetupEditor& editor = shown(kvtSetup(30));
    // An ASSERT in the lambda below returns from the lambda only. If it stops before the selection
    // is read, -1 stays and the check after the run fails as well.
    int before = -1;
    int after = -1;
    // Unlike WizardProbe, this lets the dialog open and works on it from within the modal loop, so
    // the script has to end the run itself with EndModal().
    AnswerHook answer(
        [&](wxDialog* dialog)
        {
            auto* opened = dynamic_cast<nw::Wizard*>(dialog);
            ASSERT_NE(opened, nullptr);
            wxListBox* list = opened->typePage()->list();
            ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return list->IsShownOnScreen(); }));
            // The keys follow the pointer on a display without a window manager.
            const wxPoint inside = opened->GetScreenRect().GetTopLeft() + wxPoint(40, 60);
            XTestPointer::moveTo(inside.x, inside.y);
            // X input takes effect asynchronously, so each step waits until wxWidgets reports it.
            // A key sent before the list has the focus would go elsewhere.
            ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxGetMousePosition() == inside; }));
            list->SetFocus();
            ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxWindow::FindFocus() == list; }));
            before = list->GetSelection();
            XTestKeyboard::tap("Down");
            // The result is not asserted, so on a timeout the script still reaches EndModal(), and
            // the comparison after the run reports the unchanged row.
            ulvo::testing::pumpGuiUntil([&] { return list->GetSelection() != before; });
            after = list->GetSelection();
            opened->EndModal(wxID_CANCEL);
        });
    EXPECT_FALSE(editor.showNewSetupWizard());
    // Parks the pointer on the display's last pixel, (1919, 1079) on a 1920 by 1080 screen, so
    // that it does not stay where the wizard was and draw the keys of a later test.
    XTestPointer::moveTo(wxGetDisplaySize().x - 1, wxGetDisplaySize().y - 1);
    EXPECT_GE(before, 0);
    EXPECT_EQ(after, before + 1);
}

// As a user goes on from the type list with Return, comes back with a click on Back and goes on
// again with Return.
TEST_F(NewSetupWizardTest, ReturnOnTheTypeListGoesOnAgainAfterBack)
{
    ASSERT_TRUE(XTestKeyboard::available());
    SetupEditor& editor = shown(kpsSetup());
    // Gets the page reached after each step: Return, Back, Return.
    std::vector<std::string> pages;
    AnswerHook answer(
        [&](wxDialog* dialog)
        {
            auto* opened = dynamic_cast<nw::Wizard*>(dialog);
            ASSERT_NE(opened, nullptr);
            // Tells only the type page from the rest; whatever page follows it counts as "logger".
            const auto pageName = [opened] {
                return opened->currentPage() == opened->typePage() ? std::string("type")
                                                                   : std::string("logger");
            };
            wxListBox* list = opened->typePage()->list();
            ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return list->IsShownOnScreen(); }));
            const wxPoint inside = opened->GetScreenRect().GetTopLeft() + wxPoint(40, 60);
            XTestPointer::moveTo(inside.x, inside.y);
            ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxGetMousePosition() == inside; }));
            list->SetFocus();
            ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxWindow::FindFocus() == list; }));
            // Pass 0 goes on with Return and comes back with Back; pass 1 goes on once more and
            // stops. The list gets the focus only before the loop, so the second Return works only
            // if the wizard itself puts the focus back in a useful place after Back.
            for (int pass = 0; pass < 2; ++pass)
            {
                XTestKeyboard::tap("Return");
                ulvo::testing::pumpGuiUntil([&] { return opened->currentPage() != opened->typePage(); });
                pages.push_back(pageName());
                if (pass == 1)
                    break;
                // Aims at the middle of the button: a left edge of 100 and a width of 80 give x =
                // 140. A pointer click is used here because click() would leave the focus alone,
                // and the focus is what this test is about.
                const wxRect back = opened->backButton()->GetScreenRect();
                const wxPoint onBack(back.x + back.width / 2, back.y + back.height / 2);
                XTestPointer::moveTo(onBack.x, onBack.y);
                ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxGetMousePosition() == onBack; }));
                XTestPointer::press(1);
                XTestPointer::release(1);
                ulvo::testing::pumpGuiUntil([&] { return opened->currentPage() == opened->typePage(); });
                pages.push_back(pageName());
            }
            opened->EndModal(wxID_CANCEL);
        });
    EXPECT_FALSE(editor.showNewSetupWizard());
    XTestPointer::moveTo(wxGetDisplaySize().x - 1, wxGetDisplaySize().y - 1);
    EXPECT_EQ(pages, (std::vector<std::string>{"logger", "type", "logger"}));
}

// The probe answers OK without touching a page, so the setup can come only from the preselected
// type. A new setup must not count as an unsaved change.
TEST_F(NewSetupWizardTest, FinishGivesTheEditorAnEmptySetupOfThePreselectedType)
{
    SetupEditor& editor = make();
    WizardProbe probe(wxID_OK);
    EXPECT_TRUE(editor.showNewSetupWizard());
    ASSERT_NE(editor.kvtSetup(), nullptr);
    EXPECT_EQ(editor.kvtSetup()->loggerType(), 25);
    EXPECT_FALSE(editor.isModified());
}

// The question about unsaved changes comes before the wizard. Cancelling it has to stop
// everything: no wizard runs and the setup of type 30 stays.
TEST_F(NewSetupWizardTest, UnsavedChangesCancelledStartNoWizard)
{
    SetupEditor& editor = shown(kvtSetup(30));
    editor.setModified(true);
    WizardProbe probe(wxID_OK);
    // Cancels the question about the changes; the probe's own OK would let the editor go on.
    ScriptedAnswers answers({wxID_CANCEL});
    EXPECT_FALSE(editor.showNewSetupWizard());
    EXPECT_EQ(probe.runs, 0);
    EXPECT_EQ(editor.kvtSetup()->loggerType(), 30);
}

// Walks the offered types, picks each by number and compares the selected text with its name. A
// sort that moved the names without their types would fail here.
TEST_F(NewSetupWizardTest, RowsAreSortedByNameIgnoringCaseAndKeepTheirTypes)
{
    nw::Wizard& shownWizard = started();
    const auto& rows = shownWizard.typePage()->rows();
    ASSERT_EQ(rows.size(), 10u);
    // Compares neighbours only, which is enough for the whole order; equal names are allowed.
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_LE(rows[i - 1].name.CmpNoCase(rows[i].name), 0) << rows[i].name.utf8_string();
    for (const nw::NewLoggerType& expected : nw::newLoggerTypes())
    {
        pickType(expected.type);
        EXPECT_EQ(shownWizard.selectedLoggerType(), expected.type);
        EXPECT_EQ(wizard->typePage()->list()->GetStringSelection(), expected.name);
        // Only these two types need another page for their source, so for the others the button
        // already reads Finish.
        const bool follows = expected.type == 32 || expected.type == 33;
        EXPECT_EQ(nextLabel(), follows ? "&Next >" : "Fi&nish") << expected.type;
    }
    // Clearing the selection sends no event, so the buttons are refreshed by hand. With no type
    // chosen there is nothing to go on with.
    shownWizard.typePage()->list()->SetSelection(wxNOT_FOUND);
    shownWizard.updateButtons();
    EXPECT_FALSE(shownWizard.nextButton()->IsEnabled());
}

// A double-click must do both steps, choose the row and finish. takeSetup() then hands the new
// setup over to the caller.
TEST_F(NewSetupWizardTest, DoubleClickingATypeWithoutFurtherPagesFinishes)
{
    nw::Wizard& shownWizard = started();
    pickType(28, wxEVT_LISTBOX_DCLICK);
    EXPECT_EQ(outcome, "accepted");
    const std::unique_ptr<LoggerSetup> setup = shownWizard.takeSetup();
    ASSERT_NE(dynamic_cast<LoggerSetupKvt*>(setup.get()), nullptr);
    EXPECT_EQ(setup->loggerType(), 28);
}

// Takes the page through three states: no logger to pick, a file choice with an empty path, and a
// path to a file that can't be read as a calibration. A path that isn't empty is enough to enable
// Finish, as the content is examined only when Finish is pressed.
TEST_F(NewSetupWizardTest, TheCalibrationPageFinishesOnlyWithALoadedFile)
{
    nw::Wizard& shownWizard = started();
    pickType(32);
    click(shownWizard.nextButton());
    nw::CalibrationPage& page = *shownWizard.calibrationPage();
    ASSERT_EQ(shownWizard.currentPage(), &page);
    // The logger choice comes first; with no logger there is nothing to go on with.
    EXPECT_TRUE(page.loggerButton()->GetValue());
    EXPECT_FALSE(page.fileEdit()->IsEnabled());
    shownWizard.updateButtons();
    EXPECT_FALSE(shownWizard.nextButton()->IsEnabled());

    // The file choice alone turns Next into Finish, but the empty path keeps it disabled.
    chooseFile(page, "");
    EXPECT_TRUE(page.fileEdit()->IsEnabled());
    EXPECT_EQ(nextLabel(), "Fi&nish");
    shownWizard.updateButtons();
    EXPECT_FALSE(shownWizard.nextButton()->IsEnabled());

    const std::filesystem::path bad = std::filesystem::path(sandbox / "bad.cal");
    std::ofstream(bad) << "no calibration";
    chooseFile(page, bad.string());
    shownWizard.updateButtons();
    EXPECT_TRUE(shownWizard.nextButton()->IsEnabled());
    // Has to exist before the click, because the failure message opens inside it and waits for an
    // answer.
    ScriptedAnswers answers({wxID_OK});
    click(shownWizard.nextButton());
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_TRUE(answers.messages[0].starts_with("Failed to load calibration: ")) << answers.messages[0];
    // A failed load leaves no trace: same page, no accepted signal, no calibration kept. The user
    // can correct the path or go back.
    EXPECT_EQ(shownWizard.currentPage(), &page);
    EXPECT_TRUE(outcome.empty());
    EXPECT_FALSE(shownWizard.calibration());

    click(shownWizard.backButton());
    EXPECT_EQ(shownWizard.currentPage(), shownWizard.typePage());
}

// No logger within reach: the logger choice lists no row to pick, says where the search looked,
// and neither Next, a double-click nor a return to the page makes anything of it.
TEST_F(NewSetupWizardTest, WithNoLoggerTheLoggerChoiceSaysWhereItLookedAndOffersNoRow)
{
    nw::Wizard& shownWizard = started();
    pickType(32);
    click(shownWizard.nextButton());
    nw::CalibrationPage& page = *shownWizard.calibrationPage();
    // The first pass checks the page as first entered, the second after Back and Next, since a
    // return to the page could otherwise fill or select something.
    for (int entry = 0; entry < 2; ++entry)
    {
        SCOPED_TRACE(entry);
        ASSERT_EQ(shownWizard.currentPage(), &page);
        EXPECT_EQ(page.loggerList()->GetCount(), 0u);
        EXPECT_TRUE(page.notFoundNote()->IsShown());
        // Only the text before the first newline is compared, so line breaks further down in the
        // label don't matter.
        EXPECT_TRUE(
            page.notFoundNote()->GetLabel().StartsWith(ryn::noLoggerFoundText(false).BeforeFirst('\n')));
        EXPECT_NE(page.notFoundNote()->GetLabel().Find(L"network"), wxNOT_FOUND);
        shownWizard.updateButtons();
        EXPECT_FALSE(shownWizard.nextButton()->IsEnabled());
        // Built by hand instead of with listEvent(), which would select a row, and this list has
        // none.
        wxCommandEvent doubleClick(wxEVT_LISTBOX_DCLICK, page.loggerList()->GetId());
        doubleClick.SetEventObject(page.loggerList());
        page.loggerList()->GetEventHandler()->ProcessEvent(doubleClick);
        EXPECT_EQ(shownWizard.currentPage(), &page);
        // Leaves the page and enters it again for the next pass.
        click(shownWizard.backButton());
        click(shownWizard.nextButton());
    }
}

class KpsLoggerPageTest : public NewSetupWizardTest
{
protected:
    // The history lives in the user settings, a single object shared by the whole process, so
    // paths from an earlier test would show up in the exact comparisons below.
    void SetUp() override
    {
        NewSetupWizardTest::SetUp();
        UserSettings::instance().clearValueForKey("KpsLoggerPage/history");
    }
    // Writes a loadable descriptor by dumping the image of one the convert fixture provides. The
    // stream is a temporary, so the file is flushed and closed before the path is returned.
    std::filesystem::path descriptorFile()
    {
        std::vector<std::uint8_t> image;
        kps::IssueList issues;
        convert.descriptor(1)->writeImage(image, issues);
        const std::filesystem::path path = std::filesystem::path(sandbox / "base.kpdesc");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        return path;
    }
    // Picks no type: it relies on a wizard built without a preselection starting on one whose Next
    // leads to this page.
    nw::KpsLoggerPage& kpsPage()
    {
        nw::Wizard& shownWizard = started();
        click(shownWizard.nextButton());
        return *shownWizard.kpsLoggerPage();
    }
    ConvertFixture convert;
};

TEST_F(KpsLoggerPageTest, ADescriptorFileFinishesWithItsSetup)
{
    nw::KpsLoggerPage& page = kpsPage();
    ASSERT_EQ(wizard->currentPage(), &page);
    EXPECT_TRUE(page.loggerButton()->GetValue());
    // Typing a path chooses the file by itself.
    const std::string path = descriptorFile().string();
    // setPath() fills the field and the pathChanged() call stands for the user's typing. The radio
    // button is left alone, to show that the page switches to the file choice by itself.
    page.fileEdit()->setPath(pathText(path));
    page.fileEdit()->pathChanged(pathText(path));
    EXPECT_TRUE(page.fileButton()->GetValue());
    EXPECT_EQ(nextLabel(), "Fi&nish");

    click(wizard->nextButton());
    EXPECT_EQ(outcome, "accepted");
    // The wizard must have built a schema-based setup from the file, not an empty one of the other
    // kind.
    const std::unique_ptr<LoggerSetup> setup = wizard->takeSetup();
    ASSERT_NE(dynamic_cast<LoggerSetupKps*>(setup.get()), nullptr);
    EXPECT_EQ(nw::KpsLoggerPage::readHistory(), std::vector<ulvo::String>{pathText(path)});
}

// The path is remembered even though loading failed, so a user can pick it again once the file has
// been put right.
TEST_F(KpsLoggerPageTest, AFailedDescriptorStaysOnThePageButEntersTheHistory)
{
    nw::KpsLoggerPage& page = kpsPage();
    const std::filesystem::path bad = std::filesystem::path(sandbox / "bad.kpdesc");
    std::ofstream(bad) << "no descriptor";
    chooseFile(page, bad.string());
    ScriptedAnswers answers({wxID_OK});
    click(wizard->nextButton());
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_TRUE(answers.messages[0].starts_with("Failed to load descriptor\n\n")) << answers.messages[0];
    // Something must follow the heading: the message has to give a reason, not just say that it
    // failed.
    EXPECT_GT(answers.messages[0].size(), std::string("Failed to load descriptor\n\n").size());
    EXPECT_EQ(wizard->currentPage(), &page);
    EXPECT_EQ(wizard->kpsSetup(), nullptr);
    EXPECT_EQ(nw::KpsLoggerPage::readHistory(), std::vector<ulvo::String>{pathText(bad.string())});
}

// Adding 0 to 11 leaves the ten latest, 11 down to 2, with 0 and 1 dropped. Adding 5 again moves
// it to the front instead of storing it twice, so nothing else falls out and 2 is still the last
// entry.
TEST_F(KpsLoggerPageTest, TheHistoryKeepsTheLatestTenWithoutDuplicates)
{
    for (int i = 0; i < 12; ++i)
        nw::KpsLoggerPage::addToHistory(pathText("/d/" + std::to_string(i)));
    nw::KpsLoggerPage::addToHistory("/d/5");
    std::vector<ulvo::String> expected{"/d/5", "/d/11", "/d/10", "/d/9", "/d/8",
                                       "/d/7", "/d/6",  "/d/4",  "/d/3", "/d/2"};
    EXPECT_EQ(nw::KpsLoggerPage::readHistory(), expected);
    // A new wizard offers it.
    EXPECT_EQ(kpsPage().fileEdit()->history(), expected);
}

} // namespace
} // namespace ryn::testing

namespace ryn::testing
{
namespace
{

// Stands for a logger that can be listed. It makes no link itself, since the download tests supply
// theirs through LoggerAccess::createComms.
struct FakeFactory : LoggerFactory
{
    FakeFactory() : LoggerFactory(L"Fake", L"fake", L"FAKE/fake") {}
    std::unique_ptr<LoggerComms> createComms() const override { return nullptr; }
    LoggerIconName icon() const override { return {}; }
};

// A link whose signals the test emits itself; its worker has nothing to do. It reads a
// calibration only when it holds one.
class FakeComms : public LoggerComms
{
public:
    // In the initialiser, the held inside the parentheses is the parameter, which is moved into
    // the member of the same name. The type given to the base is 33 even when the test chose 32.
    FakeComms(ulvo::RCPtr<const LoggerFactory> factory, bool offersDescriptor, ulvocom::CalibrationPtr held)
        : LoggerComms(33, std::move(factory)), held(std::move(held)), m_offers(offersDescriptor)
    {
    }
    // The worker calls the virtual run(), so it has to end while this class still exists; the base
    // destructor would be too late.
    ~FakeComms() override { endWorker(); }
    // Notes the request before answering, so a test can tell a refused download from one never
    // asked for. False means refused, and no result signal follows.
    bool downloadDescriptor() override
    {
        requested = true;
        return m_offers;
    }
    bool downloadCalibration() override
    {
        requested = true;
        return bool(held);
    }
    // Lends the calibration without giving it away. A setup that is to outlive the link needs its
    // own copy.
    ulvocom::ICalibration* calibration() const override { return held.get(); }
    std::unique_ptr<LoggerSetup> takeSetup() override { return kpsSetup(); }

    bool requested = false;
    ulvocom::CalibrationPtr held;

protected:
    void run() override {}

private:
    bool m_offers;
};

struct NamedFactory : LoggerFactory
{
    explicit NamedFactory(const wchar_t* name) : LoggerFactory(name, L"named", name) {}
    std::unique_ptr<LoggerComms> createComms() const override { return nullptr; }
    LoggerIconName icon() const override { return {}; }
};

// The main window's loggers: Ethernet ECUs for a calibration, schema loggers for a descriptor.
struct LoggersHost : RecordingHost
{
    // Names the logger after the kind asked for, so a page that passed the wrong flag would list
    // the other name.
    std::vector<ulvo::RCPtr<const LoggerFactory>> newSetupLoggers(bool schemaBased) override
    {
        return {ulvo::RCPtr<const LoggerFactory>(
            new NamedFactory(schemaBased ? L"KPD drive" : L"ECU on Ethernet"))};
    }
};

// The second case uses the fixture's own host, which reaches no loggers, so both lists must be
// empty.
TEST_F(NewSetupWizardTest, ThePagesListTheLoggersTheMainWindowReaches)
{
    LoggersHost loggers;
    const struct
    {
        SetupEditorHost* host;
        std::vector<std::string> calibration;
        std::vector<std::string> kps;
    } cases[] = {
        {&loggers, {"ECU on Ethernet"}, {"KPD drive"}},
        {&host, {}, {}},
    };
    for (const auto& c : cases)
    {
        // Built here and not by make(), because each case needs an editor with a different host.
        auto* editor = new SetupEditor(frame, c.host);
        editors.emplace_back(editor);
        WizardProbe probe(wxID_CANCEL);
        EXPECT_FALSE(editor->showNewSetupWizard());
        EXPECT_EQ(probe.calibrationLoggers, c.calibration);
        EXPECT_EQ(probe.kpsLoggers, c.kps);
    }
}

class DownloadPageTest : public NewSetupWizardTest
{
protected:
    // Gives the wizard one fake logger and a way to make its link. The lambdas read the fixture's
    // flags when called, not when built, so a test sets them before it enters the download page.
    nw::LoggerAccess access()
    {
        nw::LoggerAccess loggers;
        loggers.find = [this](bool) { return std::vector<nw::LoggerChoice>{{"Fake logger", factory}}; };
        loggers.createComms = [this](const LoggerFactory&) -> std::unique_ptr<LoggerComms>
        {
            // No link at all, which the page has to report as an invalid logger.
            if (!makesComms)
                return nullptr;
            auto comms = std::make_unique<FakeComms>(factory, offersDescriptor, ecuCalibration);
            // Notes the link before its ownership passes to the wizard. The guarded pointer turns
            // null when the wizard deletes it, which lets a test see that happen.
            made.emplace_back(comms.get());
            return comms;
        };
        return loggers;
    }
    // The download page of the type, entered through the page before it.
    nw::DownloadPage& entered(std::uint16_t type)
    {
        wizard = new nw::Wizard(frame, access());
        wizard->accepted.connect([this] { outcome = "accepted"; });
        wizard->Show();
        wizard->showFirstPage();
        pickType(type);
        // The first click leaves the type page, the second the logger page. No row is picked in
        // between, so the page itself must have selected the only logger.
        click(wizard->nextButton());
        click(wizard->nextButton());
        settle();
        return *wizard->downloadPage();
    }
    // The link of the current attempt, looked up afresh on each call; null when the page has none.
    // A pointer kept from before Back may belong to an ended attempt.
    FakeComms* comms() const { return dynamic_cast<FakeComms*>(wizard->downloadPage()->comms()); }
    std::string logText() const { return wizard->downloadPage()->log()->GetValue().utf8_string(); }

    ulvo::RCPtr<const LoggerFactory> factory{new FakeFactory};
    bool makesComms = true;
    bool offersDescriptor = true;
    ulvocom::CalibrationPtr ecuCalibration;
    // One entry per attempt, in order.
    std::vector<ulvo::GuardedPtr<LoggerComms>> made;
};

// Plays a whole download by emitting the link's signals in turn: progress, status, log and result.
// With no warning or error recorded, success has to finish the wizard without asking.
TEST_F(DownloadPageTest, ADescriptorWithoutIssuesFinishesTheWizardWithTheDownloadedSetup)
{
    nw::DownloadPage& page = entered(33);
    ASSERT_EQ(wizard->currentPage(), &page);
    ASSERT_NE(comms(), nullptr);
    EXPECT_TRUE(comms()->requested);
    {
        const struct
        {
            double fraction;
            int value;
        } steps[] = {{0.25, 250}, {1.0, 1000}};
        // The bar counts in thousandths, so a fraction of 0.25 shows as 250 and 1.0 as 1000.
        for (const auto& step : steps)
        {
            comms()->progressSignal(step.fraction);
            EXPECT_EQ(page.progressBar()->GetValue(), step.value);
        }
        // A negative fraction means that the progress is unknown, so the bar pulses instead of
        // showing a value.
        comms()->progressSignal(-1.0);
        EXPECT_TRUE(page.progressBar()->isPulsing());
    }
    comms()->messageSignal("Reading descriptor", ulvo::logging::Level::Info);
    EXPECT_EQ(page.statusLabel()->GetLabel().utf8_string(), "Reading descriptor");
    // A debug line is written uncoloured and recorded without being counted.
    comms()->logSignal("debug line", ulvo::logging::Level::Debug);
    EXPECT_EQ(page.issues().issues().size(), 1u);
    EXPECT_EQ(page.issues().errorCount() + page.issues().warningCount(), 0u);
    EXPECT_NE(logText().find("debug line"), std::string::npos);

    // There only to prove that nothing was asked: its list of titles must stay empty.
    ScriptedAnswers answers({wxID_OK});
    comms()->resultSignal(LoggerResult(LoggerResult::Success));
    EXPECT_TRUE(answers.titles.empty());
    EXPECT_EQ(outcome, "accepted");
    const std::unique_ptr<LoggerSetup> setup = wizard->takeSetup();
    EXPECT_NE(dynamic_cast<LoggerSetupKps*>(setup.get()), nullptr);
}

// Warnings turn a successful result into a question. Cancelling it leaves the page in its error
// state with Next disabled, and the way on is Back and then Next, which starts a new attempt.
TEST_F(DownloadPageTest, WarningsAskFirstAndANewAttemptStartsWithAnEmptyList)
{
    nw::DownloadPage& page = entered(33);
    comms()->logSignal("first warning", ulvo::logging::Level::Warning);
    comms()->logSignal("second warning", ulvo::logging::Level::Warning);
    {
        // The block ends this set of answers before the second one is created further down.
        ScriptedAnswers cancelled({wxID_CANCEL});
        comms()->resultSignal(LoggerResult(LoggerResult::Success));
        EXPECT_EQ(cancelled.titles.size(), 1u);
    }
    EXPECT_TRUE(outcome.empty());
    EXPECT_EQ(page.progressBar()->state(), uw::ProgressBar::Error);
    wizard->updateButtons();
    EXPECT_FALSE(wizard->nextButton()->IsEnabled());

    // Going back and forward makes a second link and must reset the page: old link deleted, issues
    // cleared, bar normal.
    click(wizard->backButton());
    click(wizard->nextButton());
    ASSERT_EQ(made.size(), 2u);
    EXPECT_FALSE(made[0]) << "the first attempt's link is gone";
    EXPECT_TRUE(page.issues().issues().empty());
    EXPECT_EQ(page.progressBar()->state(), uw::ProgressBar::Normal);
    comms()->logSignal("only warning", ulvo::logging::Level::Warning);
    ScriptedAnswers accepted({wxID_OK});
    comms()->resultSignal(LoggerResult(LoggerResult::Success));
    EXPECT_EQ(accepted.titles.size(), 1u);
    // One, not three: the two warnings of the cancelled attempt no longer count.
    EXPECT_EQ(page.issues().warningCount(), 1u);
    EXPECT_EQ(outcome, "accepted");
}

// Going back abandons the attempt, so even a success arriving afterwards must neither finish the
// wizard nor change the page.
TEST_F(DownloadPageTest, AResultAfterBackIsDroppedAndAFailureKeepsThePage)
{
    nw::DownloadPage& page = entered(33);
    // Kept because the link is used once more after Back. It must still exist at that point; the
    // test before this one shows it gone once a new attempt has begun.
    FakeComms* first = comms();
    click(wizard->backButton());
    ASSERT_EQ(wizard->currentPage(), wizard->kpsLoggerPage());
    first->resultSignal(LoggerResult(LoggerResult::Success));
    EXPECT_TRUE(outcome.empty());
    EXPECT_EQ(wizard->currentPage(), wizard->kpsLoggerPage());

    click(wizard->nextButton());
    // Fetches the link again, since the second Next has started another attempt.
    comms()->resultSignal(LoggerResult(LoggerResult::Failed));
    EXPECT_EQ(wizard->currentPage(), &page);
    EXPECT_EQ(page.progressBar()->state(), uw::ProgressBar::Error);
    EXPECT_TRUE(outcome.empty());
}

TEST_F(DownloadPageTest, RefusedOrMissingLinksSayWhyInRed)
{
    // Three ways to get no download: no link is made, the link refuses the descriptor, or it holds
    // no calibration. In the last case the descriptor flag plays no part; ecuCalibration, left
    // null, makes the link refuse.
    const struct
    {
        std::uint16_t type;
        bool makes;
        bool offers;
        const char* line;
    } cases[] = {
        {33, false, true, "Invalid logger"},
        {33, true, false, "Can't download setup descriptor from the selected logger/ECU"},
        {32, true, true,
         "Can't download a calibration from the selected logger/ECU\n"
         "Go Back and load the calibration from a calibration file (*.cal)."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        makesComms = c.makes;
        offersDescriptor = c.offers;
        nw::DownloadPage& page = entered(c.type);
        ASSERT_EQ(wizard->currentPage(), &page);
        EXPECT_NE(logText().find(c.line), std::string::npos) << logText();
        EXPECT_EQ(page.progressBar()->state(), uw::ProgressBar::Error);
        wizard->updateButtons();
        EXPECT_FALSE(wizard->nextButton()->IsEnabled());
        if (c.type == 32)
            saveShot(wizard.get(), "newsetup_no_calibration.png");
        // Destroy() on a top-level window only schedules the deletion, so the pending work is run
        // before the next case puts a new wizard into the same pointer.
        wizard->Destroy();
        runPosted();
    }
}

// An ECU logger's calibration read from the ECU, as a user gets it with Return on the type and on
// the logger: the new setup keeps a copy of what the link read, with its definition.
TEST_F(DownloadPageTest, ACalibrationReadFromTheEcuGoesIntoTheNewSetup)
{
    ASSERT_TRUE(XTestKeyboard::available());
    // The definition's type text serves as a marker that can be recognised again in the finished
    // setup.
    const ulvocom::OrtPtr definition(new ulvocom::Ort);
    definition->setTypeText(L"TESTECU8");
    ecuCalibration = new ulvocom::Calibration(definition);
    // Repeats the start of entered() without its clicks, because here the pages have to be passed
    // with the keyboard.
    wizard = new nw::Wizard(frame, access());
    wizard->accepted.connect([this] { outcome = "accepted"; });
    wizard->Show();
    wizard->showFirstPage();
    wizard->typePage()->selectType(32);
    wizard->Raise();
    const wxPoint inside = wizard->GetScreenRect().GetTopLeft() + wxPoint(40, 60);
    // The guard declared next is given this only as a non-null pointer, so that its deleter runs.
    // It frees nothing, but moves the pointer away however the test ends, after a failed ASSERT
    // too.
    XTestPointer::moveTo(inside.x, inside.y);
    // The keys follow the pointer on a display without a window manager: it leaves for the
    // next test's windows.
    const std::unique_ptr<void, void (*)(void*)> parked(
        this, [](void*) { XTestPointer::moveTo(wxGetDisplaySize().x - 1, wxGetDisplaySize().y - 1); });
    settle();
    // The list of each page has the keys, as after a click on its row.
    const auto returnOn = [](wxListBox* list)
    {
        // Also waits for the page switch caused by the previous Return, as the next list is on
        // screen only once its page is. An ASSERT here leaves only the lambda; the test itself
        // then stops at the wait for the download page.
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return list->IsShownOnScreen(); }));
        list->SetFocus();
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxWindow::FindFocus() == list; }));
        XTestKeyboard::tap("Return");
    };
    returnOn(wizard->typePage()->list());
    returnOn(wizard->calibrationPage()->loggerList());
    nw::DownloadPage& page = *wizard->downloadPage();
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wizard->currentPage() == &page; }));
    ASSERT_NE(comms(), nullptr);
    EXPECT_TRUE(comms()->requested);
    // The link already holds its calibration, so success is all the page needs to take it over and
    // finish.
    comms()->resultSignal(LoggerResult(LoggerResult::Success));
    EXPECT_EQ(outcome, "accepted");
    const std::unique_ptr<LoggerSetup> setup = wizard->takeSetup();
    auto* kvt = dynamic_cast<LoggerSetupKvt*>(setup.get());
    ASSERT_NE(kvt, nullptr);
    EXPECT_EQ(kvt->loggerType(), 32);
    auto* stored = dynamic_cast<OrtLogCalibration*>(kvt->ecuCalibration().get());
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(stored->calibration());
    // A shared pointer would pass the checks on content, so the addresses are compared: the setup
    // must not depend on an object that the link holds.
    EXPECT_NE(stored->calibration().get(), ecuCalibration.get()) << "a copy of its own";
    ASSERT_NE(stored->calibration()->definition(), nullptr);
    EXPECT_EQ(stored->calibration()->definition()->ecuType(), L"TESTECU8");
}

// The page's styles are read from a wizard built after the mode was set, so each theme gets a new
// one. Mode 0 uses the darker red and yellow, mode 1 the brighter pair.
TEST_F(DownloadPageTest, MessageColoursFollowTheTheme)
{
    const struct
    {
        int mode;
        wxColour error;
        wxColour warning;
    } themes[] = {{0, {170, 0, 0}, {170, 170, 0}}, {1, {255, 85, 85}, {255, 255, 85}}};
    for (const auto& theme : themes)
    {
        ulvo::gui::wx::App::setThemeMode(theme.mode);
        nw::DownloadPage& page = entered(33);
        EXPECT_EQ(page.errorStyle().GetTextColour(), theme.error) << theme.mode;
        EXPECT_EQ(page.warningStyle().GetTextColour(), theme.warning) << theme.mode;
        wizard->Destroy();
        runPosted();
    }
    // The theme mode belongs to the application, not to the wizard, so it is put back for the
    // tests that follow.
    ulvo::gui::wx::App::setThemeMode(0);
}

} // namespace
} // namespace ryn::testing
