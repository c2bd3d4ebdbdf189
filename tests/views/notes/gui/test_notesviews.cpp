/*
 * Drives the notes views, their configuration and auto-fill dialogs and the notes window in a real
 * wx frame, mostly by calling the controls' handlers and reading the result back. The log tests
 * add a project and a fake source that holds text and XML notes in memory. There a log is made,
 * opened while the GUI is pumped until it is loaded, handed to the view, edited, and read back
 * from the source. Dialogs and frames are destroyed by wx later than the call, so posted events
 * must run before a test may look for their absence.
 */
#include "notes_autofilldialog.h"
#include "notes_edit.h"
#include "notes_frame.h"
#include "notes_lognotesview.h"
#include "notes_metagrid.h"
#include "notes_test_support.h"
#include "notes_view.h"
#include "notes_viewconfigdialog.h"
#include "workspace_addview.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "../../../fixtures/fixture_folder.h"
#include "captured_stderr.h"
#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "wnlog_fixture.h"
#include "x_test_keyboard.h"
#include "x_test_pointer.h"

#include "fake_log_source.h"
#include "log_datasource.h"
#include "log_fileimpl.h"
#include "workspace_windowtypes.h"

#include "ulvo_archivexml.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_frame.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_iconlabel.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_richtextedit.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_textkeys.h"
#include "ulvo_propertymodel.h"

#include <wx/sizer.h>

#include <cmath>
#include <limits>

namespace
{

using ulvo::String;

// Fixture with one notes view filling the frame. The view belongs to the frame as its child, so a
// test that deletes it early sets the pointer to null or does not use it again.
class NotesViewTest : public NotesWindowTest
{
protected:
    // The base class must come first because it provides the frame. The sizer stretches the view
    // over the whole client area, and settle() lets layout and painting finish before a test
    // measures anything.
    void SetUp() override
    {
        NotesWindowTest::SetUp();
        view = new NotesView(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        settle();
    }
    // Lets the view fill the model, then walks two levels, categories and their children, for the
    // property named font_size. The result points into the model, so it must not be used after the
    // model is gone. Null means no such property was defined.
    ulvo::Property* fontProperty(ulvo::PropertyModel& model)
    {
        view->defineProperties(model);
        for (int row = 0; row < model.rowCount(); ++row)
        {
            const ulvo::ModelIndex category = model.index(row, 0);
            for (int child = 0; child < model.rowCount(category); ++child)
            {
                ulvo::Property* property = model.propertyAt(model.index(child, 0, category));
                if (property != nullptr && property->name() == L"font_size")
                    return property;
            }
        }
        return nullptr;
    }

    // Records what the views report to the main window; the tests ask it how often a named call
    // such as "modified" arrived.
    projecttest::RecordingFrame mainFrame;
    NotesView* view = nullptr;
};

// Covers both directions between view and dialog: a value set in the dialog reaches the view at
// once, and a title set on the view reaches the open dialog.
TEST_F(NotesViewTest, ColoursFollowTheirPreferencesAndTheDialogMarksTheProjectModified)
{
    // Resolves the named preference at the time of the call, so the expectation holds whatever
    // colours are configured.
    const auto preference = [](const char* name)
    { return ulvo::gui::wx::toWxColour(ulvo::gui::wx::SmartColour(name).colour()); };
    EXPECT_EQ(view->textCtrl()->GetBackgroundColour(), preference("Preferences/GaugeBackground"));
    EXPECT_EQ(view->textCtrl()->GetForegroundColour(), preference("Preferences/GaugeText"));

    view->configure();
    NotesViewConfigDialog* dialog = view->configDialog();
    ASSERT_NE(dialog, nullptr);
    // Configuring again while the dialog exists must hand back the same one, not stack a second
    // window over it.
    view->configure();
    EXPECT_EQ(view->configDialog(), dialog);
    const ulvo::gui::wx::SmartColour red(wxColour(200, 10, 10));
    dialog->backgroundPicker()->colourChanged(red);
    EXPECT_EQ(view->GetBackgroundColour(), wxColour(200, 10, 10));
    EXPECT_EQ(view->textCtrl()->GetBackgroundColour(), wxColour(200, 10, 10));
    // One colour pick counts as exactly one modification, although it recolours both the view and
    // its text control.
    EXPECT_EQ(mainFrame.count("modified"), 1u);
    // Zero is below the smallest size the view accepts here and ends as 1. The font size property
    // tested further down has a higher floor of 8.
    dialog->sizeBox()->valueChanged(0);
    EXPECT_EQ(view->fontSize(), 1u);
    // A later title of the view reaches the dialog's edit.
    view->setTitle(L"Session notes");
    EXPECT_EQ(dialog->titleEdit()->text(), L"Session notes");
    dialog->Destroy();
    runPosted();
}

// OK only hides the dialog, so it still exists when the view is deleted. The view has to take it
// along, or a hidden window would stay behind with nothing to refer to.
TEST_F(NotesViewTest, ADialogLeftAfterOkGoesWithTheView)
{
    view->configure();
    // The guarded pointer turns null when the dialog is destroyed, which makes the last check
    // possible without touching a deleted window.
    const ulvo::GuardedPtr<NotesViewConfigDialog> dialog(view->configDialog());
    dialog->sizeBox()->valueChanged(12);
    dialog->accept();
    EXPECT_FALSE(dialog->IsShown());
    delete view;
    view = nullptr;
    // The dialog's destruction is completed by queued events, so the pointer is looked at after
    // they have run.
    runPosted();
    EXPECT_EQ(dialog.get(), nullptr);
}

// Saves one view to XML text and loads that text into a second view. The values differ from one
// another (17, and the colour 1, 2, 3), so a swapped or skipped field shows up.
TEST_F(NotesViewTest, TextSizeAndColoursSurviveALayoutRoundTrip)
{
    view->textCtrl()->SetValue(L"Front wing +2\nTyres: soft");
    view->setFontSize(17);
    view->setTextColour(ulvo::gui::wx::SmartColour(wxColour(1, 2, 3)));
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    // The view writes its fields into the current element, so the caller opens and closes one
    // around it. Loading has to enter the same element name before it reads.
    out.enterChild(L"view");
    view->serialize(out);
    out.leaveChild();
    String xml;
    out.toString(xml, false);

    auto* restored = new NotesView(frame);
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(xml);
    ASSERT_TRUE(in.enterChild(L"view"));
    restored->serialize(in);
    in.leaveChild();
    EXPECT_EQ(String(restored->textCtrl()->GetValue()), L"Front wing +2\nTyres: soft");
    EXPECT_EQ(restored->fontSize(), 17u);
    EXPECT_EQ(restored->textCtrl()->GetForegroundColour(), wxColour(1, 2, 3));
    restored->Destroy();
}

// A note longer than its view, restored or typed on below what shows, redraws no invalid area.
TEST_F(NotesViewTest, ANoteLongerThanTheViewRedrawsNoInvalidArea)
{
    // At 60 pixels high the frame is too low for the five lines below, so the end of the text lies
    // outside what is visible.
    frame->SetClientSize(300, 60);
    frame->Layout();
    settle();
    // Capturing starts before the text is set, since the message looked for is printed to stderr
    // while the control redraws.
    CapturedStderr printed;
    view->textCtrl()->SetValue(L"Front wing +2\nTyres: soft\nRear wing -1\nBrake bias 58\nPressures 1.9");
    view->textCtrl()->SetInsertionPointEnd();
    view->textCtrl()->WriteText(L"\nFuel 40 l");
    settle();
    EXPECT_EQ(printed.text().find("Invalid rectangle"), std::string::npos);
}

// Delete reports true even with nothing selected and leaves "keep" alone, so the command counts as
// handled and is not passed on. With everything selected the same call empties the text.
TEST_F(NotesViewTest, DeleteWithoutASelectionIsStillHandled)
{
    view->textCtrl()->SetValue(L"keep");
    view->selectNone();
    EXPECT_TRUE(view->deleteSelection());
    EXPECT_EQ(String(view->textCtrl()->GetValue()), L"keep");
    view->selectAll();
    EXPECT_TRUE(view->deleteSelection());
    EXPECT_TRUE(view->textCtrl()->GetValue().empty());
}

// Numbers are cut to a whole number and held between 8 and 24: 15.7 gives 15, -3 gives 8 and 1e12
// gives 24. A text that reads as a number counts as one, while "abc" leaves the size as it was.
TEST_F(NotesViewTest, TheFontSizePropertyClampsNumbersAndIgnoresWhatIsNoNumber)
{
    ulvo::PropertyModel model;
    ulvo::Property* property = fontProperty(model);
    ASSERT_NE(property, nullptr);
    view->setFontSize(12);
    // The rows run in order on one view and build on each other. True brings the size to 8, "12"
    // raises it again, and only then can "abc" show that it keeps 12.
    const struct
    {
        ulvo::Variant value;
        unsigned expected;
    } cases[] = {{ulvo::Variant(true), 8},
                 {ulvo::Variant(String(L"12")), 12},
                 {ulvo::Variant(String(L"abc")), 12},
                 {ulvo::Variant(-3), 8},
                 {ulvo::Variant(std::numeric_limits<double>::quiet_NaN()), 8},
                 {ulvo::Variant(1e12), 24},
                 {ulvo::Variant(15.7), 15}};
    for (const auto& row : cases)
    {
        property->setValueVariant(row.value);
        EXPECT_EQ(view->fontSize(), row.expected) << row.value.toString();
    }
    // The model still holds the property when the view goes. Reading it must then give an empty
    // value and writing must do nothing, rather than reach for the deleted view.
    view->Destroy();
    runPosted();
    // The view is gone: the property reads nothing and writes nothing.
    EXPECT_EQ(property->valueVariant().kind(), ulvo::Variant::Kind::Empty);
    property->setValueVariant(ulvo::Variant(10));
}

// A saved layout knows a view only by its type name, so name, registry and factory must agree. The
// name is looked up for a live view, and the creator found under it must build the same class.
TEST_F(NotesViewTest, TheViewRebuildsByItsRegisteredName)
{
    registerNotesTypes();
    EXPECT_EQ(windowTypeName(view), L"NotesView");
    const auto* creator = windowTypeRegistry().creatorFor(L"NotesView");
    ASSERT_NE(creator, nullptr);
    wxWindow* made = (*creator)(frame);
    EXPECT_NE(dynamic_cast<NotesView*>(made), nullptr);
    made->Destroy();
    // The Add menu's "Notes View" builds one too.
    const AddViewEntry* entry = findAddView(L"NotesView");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->build);
    AppPanel* added = entry->build(frame, nullptr, ulvo::String());
    EXPECT_NE(dynamic_cast<NotesView*>(added), nullptr);
    added->Destroy();
}

// Checks two decisions that must be exact opposites for each key: whether the text keeps it, and
// whether the control lets it be processed as a shortcut first. If both said yes, a typed letter
// could also trigger a command.
TEST(NotesKeys, TextEditingKeysStayInTheTextAndShortcutsReachTheAccelerators)
{
    wxFrame host(nullptr, wxID_ANY, "keys");
    auto* text = new RichTextCtrl(&host, wxRE_MULTILINE);
    // Shift with A is plain typing and stays, while Alt with F is a shortcut even though it
    // carries the character f. Delete and Home stay in the text; Tab and Left do not.
    const struct
    {
        int code;
        int modifiers;
        wxChar unicode;
        bool keptByText;
    } cases[] = {{'A', wxMOD_SHIFT, L'A', true}, {'B', wxMOD_CONTROL, 0, false}, {WXK_DELETE, 0, 0, true},
                 {WXK_HOME, 0, 0, true},         {'F', wxMOD_ALT, L'f', false},  {WXK_TAB, 0, 0, false},
                 {WXK_LEFT, 0, 0, false},        {'x', wxMOD_NONE, L'x', true}};
    for (const auto& row : cases)
    {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = row.code;
        key.m_uniChar = row.unicode;
        key.m_shiftDown = (row.modifiers & wxMOD_SHIFT) != 0;
        key.m_controlDown = (row.modifiers & wxMOD_CONTROL) != 0;
        key.m_altDown = (row.modifiers & wxMOD_ALT) != 0;
        EXPECT_EQ(ulvo::gui::wx::textEntryKeepsKey(text, key), row.keptByText) << row.code;
        // The same key is asked again as a key-down event, because the control decides at that
        // stage while textEntryKeepsKey is given the char hook.
        wxKeyEvent down(key);
        down.SetEventType(wxEVT_KEY_DOWN);
        EXPECT_EQ(RichTextCtrl::shouldPreProcessKey(down), !row.keptByText) << row.code;
    }
}

class AutoFillDialogTest : public NotesWindowTest
{
protected:
    // Finds an item by its path and returns its link. -1 means the path is not in the settings, so
    // a missing item fails the comparison instead of passing as some link type.
    static int linkOf(const NotesAutoFill::Settings& settings, const wchar_t* path)
    {
        for (const NotesAutoFill::Item& item : settings.items)
        {
            if (item.path == path)
                return item.linkTo;
        }
        return -1;
    }
};

// Runs the same edits twice, first ending with Cancel and then with OK. Cancel has to come first:
// the check that nothing was stored relies on the defaults still being in the settings.
TEST_F(AutoFillDialogTest, ALinkChangedInTheGridAndTheFlagsAreStoredOnOkOnly)
{
    const auto drive = [](bool ok)
    {
        // ShowModal does not return until the dialog ends, so the hook is installed beforehand and
        // does the editing from inside the modal loop.
        AnswerHook hook(
            [ok](wxDialog* shown)
            {
                auto* dialog = static_cast<NotesAutoFill::SetingsDialog*>(shown);
                dialog->enableBox()->SetValue(false);
                // Row 4 holds the link for details/track, the path read back from the settings
                // below. A change in the order of the rows needs a change here.
                dialog->grid()->selectAndEditCell(4, 1);
                auto* combo = dynamic_cast<ulvo::gui::wx::EnumComboBox<NotesAutoFill::LinkType>*>(
                    dialog->grid()->editor());
                // An ASSERT in this lambda leaves only the lambda. Neither button would then be
                // clicked by it.
                ASSERT_NE(combo, nullptr);
                std::vector<String> labels;
                for (unsigned i = 0; i < combo->GetCount(); ++i)
                    labels.push_back(combo->itemText(static_cast<int>(i)));
                EXPECT_EQ(labels, (std::vector<String>{L"Current User", L"Disabled", L"Logger Serial"}));
                EXPECT_EQ(combo->value(), NotesAutoFill::CurrentUser);
                // Selecting an entry from code sends no wx event, so dataChanged is called to
                // report the choice as a user's pick would.
                combo->SetSelection(combo->findValue(NotesAutoFill::LoggerSerial));
                combo->dataChanged(NotesAutoFill::LoggerSerial);
                click(dialog->FindWindow(ok ? wxID_OK : wxID_CANCEL));
            });
        NotesAutoFill::SetingsDialog dialog(nullptr);
        return dialog.ShowModal();
    };
    EXPECT_EQ(drive(false), wxID_CANCEL);
    NotesAutoFill::Settings unchanged;
    unchanged.loadOptions(UserSettings::instance());
    EXPECT_TRUE(unchanged.enabled);
    EXPECT_EQ(linkOf(unchanged, L"details/track"), NotesAutoFill::CurrentUser);

    EXPECT_EQ(drive(true), wxID_OK);
    NotesAutoFill::Settings stored;
    stored.loadOptions(UserSettings::instance());
    EXPECT_FALSE(stored.enabled);
    EXPECT_EQ(linkOf(stored, L"details/track"), NotesAutoFill::LoggerSerial);
    // A new dialog must start from the stored settings, so its box is now unchecked.
    NotesAutoFill::SetingsDialog again(nullptr);
    EXPECT_FALSE(again.enableBox()->GetValue());
    // Removes the link stored by the OK run, so later tests do not find it in the shared settings.
    UserSettings::instance().clearValueForKey(L"autofill/notes/opt/t/details/track");
}

// A loaded log over an in-memory source, its notes edited in a view bound to a project.
class LogNotesViewTest : public NotesWindowTest
{
protected:
    void SetUp() override
    {
        NotesWindowTest::SetUp();
        view = new LogNotesView(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->SetClientSize(wxSize(700, 400));
        frame->Layout();
        view->setProject(&project);
    }
    void TearDown() override
    {
        // Parts the view from the project while both still exist; the base class clears up the
        // window side afterwards.
        view->setProject(nullptr);
        NotesWindowTest::TearDown();
    }
    // Not yet opened: the caller opens it when the test wants it loaded.
    ryn::LogFilePtr makeLog(const String& xml)
    {
        ryn::LogFilePtr file(new ryn::LogFile(nullptr, nullptr));
        // The factory runs when the log is opened, after this function has returned, so the XML is
        // captured by value. The fixture is captured by pointer to receive the source it creates.
        file->impl().setSourceFactory(
            [this, xml](const String&, ryn::LogDataSourceHost* host, String&)
            {
                auto* fake = new ryn::testing::FakeLogSource(host);
                fake->addChannelData(ryn::testing::fakeFixedRateChannel(L"Speed", 1000000000, {1, 2, 3}));
                fake->setDuration(3000000000);
                fake->setNotesXml(xml);
                fake->setNotesText(L"first text");
                // Keeps a plain pointer for reading the notes back, while the log owns the source.
                // With two logs opened in turn it points at the later one, so a test that needs
                // the first must copy it in between.
                source = fake;
                return ryn::LogDataSourcePtr(fake);
            });
        file->setFileName(L"/logs/run1.wnlog");
        return file;
    }
    // Opening only starts the load. The GUI is pumped until the log reports itself loaded, and
    // false means it did not get there in time.
    static bool load(const ryn::LogFilePtr& file)
    {
        file->open();
        return ulvo::testing::pumpGuiUntil([&] { return file->isLoaded(); });
    }
    // Reads what the log source holds, not what the view shows. A log must have been loaded
    // before, because source is null until the factory has run.
    String storedXml()
    {
        String xml;
        source->getNotesXml(xml);
        return xml;
    }
    String storedText()
    {
        String text;
        source->getNotesText(text);
        return text;
    }
    // Typing alone does not reach the log. The explicit commit stands in for what ends an edit, so
    // a test decides exactly when the text is written.
    void typeAndCommit(const String& text)
    {
        view->notesEdit()->textEdit()->SetFocus();
        view->notesEdit()->textEdit()->WriteText(text);
        view->notesEdit()->textEdit()->commitValue();
    }
    NotesMetaGrid& grid() { return *view->notesEdit()->metaGrid(); }
    // Looks up the value cell, column 1, of a field by its section and name.
    ulvo::ModelIndex field(const wchar_t* section, const wchar_t* name)
    {
        return notesField(grid().metaModel(), section, name, 1);
    }

    projecttest::RecordingFrame mainFrame;
    AppProject project;
    LogNotesView* view = nullptr;
    // Null until a log made by makeLog is opened; owned by that log.
    ryn::LogDataSource* source = nullptr;
};

const String kDriverNotes = L"<notes><main><details><driver value=\"Ann\"/></details></main></notes>";

// Editing a grid field writes the XML at once and leaves the text alone; committing the text
// afterwards must not lose the XML just written. After the log is closed the grid still takes
// values, but they stay in the view.
TEST_F(LogNotesViewTest, ACommitWritesBothNotesAndAClosedLogIsNoLongerWritten)
{
    const ryn::LogFilePtr log = makeLog(kDriverNotes);
    ASSERT_TRUE(load(log));
    view->setLogFile(log.get());
    EXPECT_EQ(view->notesEdit()->text(), L"first text");
    EXPECT_EQ(grid().metaModel().text(field(L"details", L"driver"), ulvo::RoleText), L"Ann");
    grid().setValue(field(L"details", L"team"), L"Red");
    EXPECT_NE(storedXml().Find(L"Red"), wxNOT_FOUND);
    EXPECT_EQ(storedText(), L"first text");
    typeAndCommit(L" and more");
    EXPECT_EQ(storedText(), view->notesEdit()->text());
    EXPECT_NE(storedXml().Find(L"Red"), wxNOT_FOUND);

    // The view learns of the closing through the project and drops its log, so the next edit has
    // no source to go to.
    project.logClosed(log.get());
    EXPECT_EQ(view->logFile(), nullptr);
    grid().setValue(field(L"details", L"team"), L"Blue");
    EXPECT_EQ(storedXml().Find(L"Blue"), wxNOT_FOUND);
    EXPECT_EQ(grid().metaModel().text(field(L"details", L"team"), ulvo::RoleText), L"Blue");
    // The tests here that open a log stop it and wait for it before they end, so that no loading
    // work outlives the objects it uses.
    log->stopAndJoin();
}

// The XML breaks off inside a tag and cannot be loaded. Committing the text must leave those
// damaged bytes as they are, since writing the empty grid would wipe out what is still there. Only
// an edit in the grid itself replaces them.
TEST_F(LogNotesViewTest, UnreadableMetadataIsKeptUntilTheUserEditsIt)
{
    const ryn::LogFilePtr log = makeLog(L"<notes><broken");
    ASSERT_TRUE(load(log));
    view->setLogFile(log.get());
    EXPECT_FALSE(grid().lastLoadSucceeded());
    typeAndCommit(L"!");
    EXPECT_EQ(storedText(), view->notesEdit()->text());
    EXPECT_EQ(storedXml(), L"<notes><broken");
    grid().setValue(field(L"details", L"team"), L"Red");
    EXPECT_NE(storedXml().Find(L"Red"), wxNOT_FOUND);
    log->stopAndJoin();
}

// The view is given its log before the load. Two reports must then pass it by: success of a
// different log, and failure of its own. Only its own success fills the fields, and what was typed
// before is not written to the log.
TEST_F(LogNotesViewTest, ALogStillLoadingShowsItsNotesOnlyWhenItsOwnLoadSucceeded)
{
    const ryn::LogFilePtr log = makeLog(kDriverNotes);
    const ryn::LogFilePtr other =
        makeLog(L"<notes><main><details><driver value=\"Bo\"/></details></main></notes>");
    view->setLogFile(log.get());
    grid().setValue(field(L"details", L"team"), L"typed before");
    ASSERT_TRUE(load(log));
    // Opening the second log overwrites source, so the first log's source is saved here for the
    // final check.
    ryn::LogDataSource* own = source;
    ASSERT_TRUE(load(other));
    // Loading did not tell the view anything by itself; the test plays that part and reports to
    // the project in the order it wants to try.
    project.logLoaded(true, String(), other);
    project.logLoaded(false, L"failed", log);
    EXPECT_TRUE(view->notesEdit()->text().empty());
    project.logLoaded(true, String(), log);
    EXPECT_EQ(view->notesEdit()->text(), L"first text");
    EXPECT_EQ(grid().metaModel().text(field(L"details", L"driver"), ulvo::RoleText), L"Ann");
    String xml;
    own->getNotesXml(xml);
    EXPECT_EQ(xml.Find(L"typed before"), wxNOT_FOUND);
    log->stopAndJoin();
    other->stopAndJoin();
}

// A WNLOG file has no place for notes: what the user types would be dropped without a word, so
// the fields take no typing and the window says why. A log that keeps notes edits as before.
TEST_F(LogNotesViewTest, ALogTypeThatCannotKeepNotesShowsThemReadOnlyAndSaysSo)
{
    // This test uses the real pointer and keyboard, because calling the handlers directly would
    // bypass the read-only state it is about.
    ASSERT_TRUE(ulvo::testing::XTestPointer::available());
    ASSERT_TRUE(ulvo::testing::XTestKeyboard::available());
    ulvo::testing::FixtureFolder wnlogs;
    ASSERT_TRUE(wnlogs.generate("wnlog", {}, "make_wnlog.py"));
    const ryn::LogFilePtr wnlog(new ryn::LogFile(nullptr, nullptr));
    wnlog->setFileName(ryn::testing::loadWnlogExpectation(wnlogs, "little").path);
    ASSERT_TRUE(load(wnlog));
    view->setLogFile(wnlog.get());
    settle();
    ASSERT_TRUE(view->notKeptNote()->IsShown());
    EXPECT_EQ(view->notKeptNote()->label()->GetLabelText(), "This log type cannot keep notes.");
    EXPECT_GT(view->notKeptNote()->GetSize().y, 0);
    saveShot(frame, "log_notes_not_kept.png");

    // Takes a point in the window's own coordinates. The pointer works in screen coordinates, and
    // the button is pressed only once wx sees the pointer there, or the click could land at the
    // old place.
    const auto click = [](wxWindow* window, const wxPoint& at)
    {
        const wxPoint screen = window->ClientToScreen(at);
        ulvo::testing::XTestPointer::moveTo(screen.x, screen.y);
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxGetMousePosition() == screen; }));
        ulvo::testing::XTestPointer::press(1);
        ulvo::testing::XTestPointer::release(1);
    };
    // The window has to be in front, otherwise clicks and keys could go to another one.
    frame->Raise();
    ulvo::gui::wx::RichTextEdit* text = view->notesEdit()->textEdit();
    click(text, wxPoint(20, 20));
    // Waiting for the focus makes the next check mean something: the keys do arrive at this
    // control, so an empty text shows they were refused and not lost.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return wxWindow::FindFocus() == text; }));
    for (const char* key : {"k", "i", "m"})
        ulvo::testing::XTestKeyboard::tap(key);
    settle();
    EXPECT_TRUE(view->notesEdit()->text().empty()) << "typed into a log that drops it";

    const ulvo::ModelIndex driver = field(L"details", L"driver");
    // The grid shows the model as a tree, so the field's model index is mapped to the row it has
    // on screen.
    const ulvo::ModelIndex shown = grid().tree().mapFromModel(&grid().metaModel(), driver);
    wxRect cell = grid().spanCellRect(shown.row(), 1);
    // The rectangle is in the grid's content coordinates. Taking off the scroll position gives the
    // place in the viewport, which is where the click goes.
    cell.Offset(-grid().scrollPosition());
    // Clicks the middle of the cell twice, so that a cell open to editing has every chance to
    // start an editor.
    for (int clicks = 0; clicks < 2; ++clicks)
        click(grid().viewport(), cell.GetPosition() + cell.GetSize() / 2);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return grid().isCellSelected(shown.row(), 1); }));
    // Return would commit an editor if one had opened. So both are checked afterwards: no editor
    // is left, and no value got through.
    for (const char* key : {"k", "i", "m", "Return"})
        ulvo::testing::XTestKeyboard::tap(key);
    settle();
    EXPECT_EQ(grid().editor(), nullptr);
    EXPECT_TRUE(grid().metaModel().text(driver, ulvo::RoleText).empty());

    // A log that keeps its notes takes typing again.
    const ryn::LogFilePtr kept = makeLog(kDriverNotes);
    ASSERT_TRUE(load(kept));
    // Switching the log must undo the read-only state completely: the note is hidden, and the text
    // and the grid cells can be edited again.
    view->setLogFile(kept.get());
    EXPECT_FALSE(view->notKeptNote()->IsShown());
    EXPECT_TRUE(text->IsEditable());
    EXPECT_NE(grid().metaModel().flags(field(L"details", L"team")) & ulvo::ItemEditable, 0u);
    wnlog->stopAndJoin();
    kept->stopAndJoin();
}

// The log is never opened here, since the title needs only its file name: /logs/run1.wnlog shows
// as run1.wnlog. Each call opens a window of its own, even for the same log.
TEST_F(LogNotesViewTest, TheNotesWindowNamesTheFileAndOffersNoWindowCommands)
{
    const ryn::LogFilePtr log = makeLog(kDriverNotes);
    NotesFrame* first = openNotesFrame(project, *log);
    NotesFrame* second = openNotesFrame(project, *log);
    EXPECT_NE(first, second);
    EXPECT_EQ(String(first->GetTitle()), L"Notes: run1.wnlog");
    EXPECT_FALSE(first->view()->showViewMenuItems);
    NotesFrame empty(frame);
    empty.setLogFile(nullptr);
    EXPECT_EQ(String(empty.GetTitle()), L"Notes");
    first->Destroy();
    second->Destroy();
    runPosted();
}

// Compares the middles of both windows. The parent at 600, 400 with a size of 400 by 300 has its
// middle near 800, 550.
TEST_F(LogNotesViewTest, TheNotesWindowOpensCentredOverItsParent)
{
    frame->SetSize(600, 400, 400, 300);
    // The window manager moves the frame some time after SetSize returns. Opening the notes window
    // earlier would centre it over the old place.
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return frame->GetPosition() == wxPoint(600, 400); }));
    NotesFrame notes(frame);
    const wxRect over = frame->GetScreenRect();
    const wxRect opened = notes.GetScreenRect();
    // Two pixels of slack cover the halves lost in the whole-number divisions.
    EXPECT_NEAR(opened.x + opened.width / 2, over.x + over.width / 2, 2);
    EXPECT_NEAR(opened.y + opened.height / 2, over.y + over.height / 2, 2);
}

} // namespace
