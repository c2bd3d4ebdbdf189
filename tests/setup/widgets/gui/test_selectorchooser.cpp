/*
 * Drives the source and sensor choosers with clicks on their buttons and hand-built mouse and key
 * events, then checks what the owning selector holds, shows and announces. Many tests pass an
 * answer function to the fixture, which opens the chooser, runs the function inside the modal loop
 * and cancels the dialog if it is still open; the selector is checked once that loop has returned.
 * The sort order lives in the process-wide user settings, so the fixture keeps those in a sandbox
 * for the length of a test. The last test builds its own application and logger setup to check
 * which tabs a real setup yields.
 */
#include "selector_fixture.h"
#include "setup_sensorselector.h"

#include "settings_usersettings.h"
#include "vmf_loggersetupkvt.h"

#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "test_sandbox.h"

#include "ulvo_gui_wx_bitmapbutton.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_tabbar.h"
#include "ulvo_gui_wx_tabcontrol.h"

#include <gtest/gtest.h>

#include <wx/display.h>

#include <filesystem>
#include <functional>
#include <string>

namespace ryn::testing
{
namespace
{

// The process's user settings save into this test's sandbox and come back as they were.
class SettingsSandbox
{
public:
    SettingsSandbox() : m_saved(UserSettings::instance().createMemento())
    {
        // Runs after the memento has been taken in the initialiser list, so the destructor puts
        // back the state from before the files were placed.
        UserSettings::instance().placeFiles();
    }
    ~SettingsSandbox() { UserSettings::instance().restoreMemento(*m_saved); }

private:
    // Declared before the memento, so the sandbox exists before the settings are captured and is
    // removed only after the destructor body has restored them.
    testsupport::Sandbox m_sandbox;
    ulvo::RCPtr<SettingsMemento> m_saved;
};

// Reads column 0 of every row in displayed order, which makes the result depend on the sort order.
// A null grid gives an empty list.
std::vector<ulvo::String> gridTexts(ulvo::gui::wx::ModelGridAuto* grid)
{
    std::vector<ulvo::String> texts;
    for (int row = 0; grid && row < grid->rowCount(); ++row)
        texts.push_back(grid->cellText(row, 0));
    return texts;
}

std::vector<ulvo::String> tabTitles(SetupSourceSelectorDialog& chooser)
{
    std::vector<ulvo::String> titles;
    for (int page = 0; page < chooser.tabs()->pageCount(); ++page)
        titles.push_back(chooser.tabs()->tabDescription(chooser.tabs()->pageAt(page)).title);
    return titles;
}

// Sends the event straight to the viewport's handler, so it is processed before this returns and
// the real pointer plays no part. The position is 4 pixels in from the cell's left edge and
// halfway down it. Only a double click carries the left button as down; a release reports it as
// up, as a real one would.
void mouseOnRow(ulvo::gui::wx::ModelGridAuto* grid, const wxEventType& type, int row)
{
    wxMouseEvent event(type);
    const wxRect cell = grid->cellRect(row, 0);
    event.m_x = cell.x + 4;
    event.m_y = cell.y + cell.height / 2;
    event.m_leftDown = type == wxEVT_LEFT_DCLICK;
    event.SetEventObject(grid->viewport());
    grid->viewport()->GetEventHandler()->ProcessEvent(event);
}

class SelectorChooser : public SourceSelectorFixture
{
protected:
    void SetUp() override
    {
        SourceSelectorFixture::SetUp();
        selector->runChooser = true;
    }

    // Opens the chooser and runs `answer` in its modal loop; the chooser must end there.
    void pick(const std::function<void(SetupSourceSelectorDialog&)>& answer)
    {
        bool answered = false;
        // Installed before the click below, because that click does not return until the chooser's
        // modal loop has ended.
        AnswerHook hook(
            [&](wxDialog* dialog)
            {
                auto* chooser = dynamic_cast<SetupSourceSelectorDialog*>(dialog);
                // A failed ASSERT leaves only the lambda it stands in. Here that keeps `answered`
                // false, so the check after the click fails too; one inside `answer` ends just the
                // answer, and the chooser is still closed below.
                ASSERT_NE(chooser, nullptr);
                answer(*chooser);
                answered = true;
                // An answer that pressed a closing button has already ended the loop and keeps its
                // own return code; one that only looked at the chooser is cancelled here.
                if (chooser->IsModal())
                    chooser->EndModal(wxID_CANCEL);
            });
        ::click(selector->dropDownButton());
        EXPECT_TRUE(answered);
    }

    // As a fixture member it is built before SetUp and destroyed after TearDown, so it spans
    // everything a chooser stores during the test.
    SettingsSandbox settings;
};

TEST_F(SelectorChooser, OpensOnTheTabOfTheSelectionAndPicksARowOfAnotherTab)
{
    // Set before the listener is connected, so `heard` holds only what the chooser causes.
    selector->setSource(channel(L"Zeta"));
    std::vector<std::string> heard;
    selector->sourceChanged.connect([&](const LogChannelInfo::Ptr& c)
                                    { heard.push_back(c ? c->name.utf8_string() : "none"); });
    pick(
        [&](SetupSourceSelectorDialog& chooser)
        {
            EXPECT_EQ(tabTitles(chooser), (std::vector<ulvo::String>{L"Sources", L"Outputs"}));
            EXPECT_EQ(chooser.tabs()->selectedIndex(), 1) << "the output is shown where it is listed";
            ASSERT_EQ(chooser.currentObject(), channel(L"Zeta"));
            chooser.tabs()->selectIndex(0);
            // Row 2 is Gear both in model order (Brake, Alpha, Gear) and in ascending order
            // (Alpha, Brake, Gear).
            chooser.selectIndex(ulvo::ModelIndex(2, 0));
            // wxWidgets normally refreshes enabled states through update-UI events at idle time.
            // No idle pass runs inside this answer, so one is forced before the button is checked.
            chooser.UpdateWindowUI(wxUPDATE_UI_RECURSE);
            EXPECT_TRUE(chooser.okButton()->IsEnabled());
            ::click(chooser.okButton());
        });
    EXPECT_EQ(selectedName(), L"Gear");
    EXPECT_EQ(selector->edit()->text(), L"Gear");
    EXPECT_EQ(heard, std::vector<std::string>{"Gear"});
}

TEST_F(SelectorChooser, APickInTheOutputsTabSelectsTheOutputAndSeveralPicksAreAnnounced)
{
    pick(
        [&](SetupSourceSelectorDialog& chooser)
        {
            chooser.tabs()->selectIndex(1);
            chooser.selectIndex(ulvo::ModelIndex(0, 0));
            ::click(chooser.okButton());
        });
    EXPECT_EQ(selectedName(), L"Zeta");
    EXPECT_EQ(selector->edit()->text(), L"Zeta");

    std::vector<ulvo::String> chosen;
    // Connected after the first pick, so `chosen` collects the second one only.
    selector->sourcesChosen.connect(
        [&](const std::vector<LogChannelInfo*>& channels)
        {
            for (const LogChannelInfo* c : channels)
                chosen.push_back(c->name);
        });
    selector->setMultipleSelection(true);
    // Ascending order has to be in place before the chooser opens: rows 0 and 2 are then Alpha and
    // Gear, while in model order row 0 would be Brake.
    UserSettings::instance().objectSelectionSort = 1;
    pick(
        [&](SetupSourceSelectorDialog& chooser)
        {
            // The selection is still Zeta, so the chooser opens on the outputs tab. The switch
            // must come before currentGrid() is read, or the rows would be selected in the wrong
            // grid.
            chooser.tabs()->selectIndex(0);
            ulvo::gui::wx::ModelGridAuto* grid = chooser.currentGrid();
            EXPECT_EQ(grid->selectionMode(), 4);
            ulvo::ModelSelection rows(grid->model()->index(0, 0));
            rows.toggle(grid->model()->index(2, 0));
            grid->setSelection(rows);
            ::click(chooser.okButton());
        });
    EXPECT_EQ(chosen, (std::vector<ulvo::String>{L"Alpha", L"Gear"}));
    EXPECT_EQ(selectedName(), L"Alpha") << "the first chosen becomes the selection";
}

TEST_F(SelectorChooser, TypingInTheGridOfTheCurrentTabFindsItsRow)
{
    pick(
        [&](SetupSourceSelectorDialog& chooser)
        {
            const auto type = [&](wchar_t letter, long time)
            {
                wxKeyEvent key(wxEVT_CHAR);
                // A hand-built key event starts with both codes at zero. GetUnicodeKey() reads one
                // and GetKeyCode() the other, so both are filled in.
                key.m_uniChar = letter;
                key.m_keyCode = letter;
                // The timestamps are set ten seconds apart, so the two letters count as widely
                // separated keystrokes however fast the test runs.
                key.SetTimestamp(time);
                // The grid is looked up anew for each letter, so the key goes to the tab that is
                // current at that moment.
                chooser.currentGrid()->viewport()->GetEventHandler()->ProcessEvent(key);
            };
            chooser.tabs()->selectIndex(0);
            type(L'g', 10000);
            EXPECT_EQ(chooser.currentObject(), channel(L"Gear"));
            chooser.tabs()->selectIndex(1);
            type(L'z', 20000);
            EXPECT_EQ(chooser.currentObject(), channel(L"Zeta")) << "the find follows the tab";
        });
}

TEST_F(SelectorChooser, SelectNoneClosesWithOkAndAnEmptySelection)
{
    selector->setSource(channel(L"Brake"));
    std::vector<LogChannelInfo::Ptr> heard;
    selector->sourceChanged.connect([&](const LogChannelInfo::Ptr& c) { heard.push_back(c); });
    // Starts at a value other than wxID_OK, so an answer that did not run cannot pass for an OK.
    int result = wxID_NONE;
    pick(
        [&](SetupSourceSelectorDialog& chooser)
        {
            ::click(chooser.selectNoneButton());
            result = chooser.GetReturnCode();
        });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(selectedName(), L"(none)");
    EXPECT_EQ(selector->edit()->text(), L"");
    // One null entry means that clearing the selection was announced exactly once; an empty list
    // would mean it was not announced.
    EXPECT_EQ(heard, std::vector<LogChannelInfo::Ptr>{nullptr});
}

TEST_F(SelectorChooser, ADoubleClickPicksOnTheReleaseEvenWithoutAPressBefore)
{
    pick(
        [&](SetupSourceSelectorDialog& chooser)
        {
            ulvo::gui::wx::ModelGridAuto* grid = chooser.currentGrid();
            ASSERT_NE(grid, nullptr);
            // With the selection cleared first, the final pick can only come from the clicks on
            // row 1.
            grid->setSelection(ulvo::ModelSelection());
            mouseOnRow(grid, wxEVT_LEFT_UP, 1);
            EXPECT_TRUE(chooser.IsModal()) << "a release alone picks nothing";
            // The system sends a double click in place of the second press, so no separate press
            // comes before the release. The double click only prepares the pick and the next
            // release carries it out.
            mouseOnRow(grid, wxEVT_LEFT_DCLICK, 1);
            EXPECT_TRUE(chooser.IsModal()) << "the double click waits for its release";
            mouseOnRow(grid, wxEVT_LEFT_UP, 1);
            EXPECT_FALSE(chooser.IsModal());
        });
    EXPECT_EQ(selectedName(), ulvo::String(L"Alpha")) << "row 1 of the unsorted or sorted list";
}

TEST_F(SelectorChooser, EnterInTheGridClosesWithOkAlsoWithNothingSelected)
{
    // Starting from a real selection makes the final "(none)" a change that Enter brought about.
    selector->setSource(channel(L"Brake"));
    pick(
        [&](SetupSourceSelectorDialog& chooser)
        {
            chooser.currentGrid()->setSelection(ulvo::ModelSelection());
            chooser.UpdateWindowUI(wxUPDATE_UI_RECURSE);
            EXPECT_FALSE(chooser.okButton()->IsEnabled());
            // The key goes to the grid rather than to the OK button, which is disabled at this
            // point. Enter is accepted all the same, and an empty grid selection comes back as no
            // source.
            pressKey(chooser.currentGrid()->viewport(), WXK_RETURN);
            EXPECT_FALSE(chooser.IsModal());
            EXPECT_EQ(chooser.GetReturnCode(), wxID_OK);
        });
    EXPECT_EQ(selectedName(), L"(none)");
}

TEST_F(SelectorChooser, TheSortOrderOfOneChooserOpensTheNextAlsoAfterARestart)
{
    UserSettings::instance().objectSelectionSort = 1;
    pick(
        [&](SetupSourceSelectorDialog& chooser)
        {
            EXPECT_EQ(gridTexts(chooser.currentGrid()),
                      (std::vector<ulvo::String>{L"Alpha", L"Brake", L"Gear"}));
            ::click(chooser.sortButton());
            // Each click moves to the next order: from 1 (ascending) to 2 (descending), and from 2
            // back to model order, as the second chooser shows.
            EXPECT_EQ(chooser.sortButton()->currentValue(), 2);
            EXPECT_EQ(gridTexts(chooser.currentGrid()),
                      (std::vector<ulvo::String>{L"Gear", L"Brake", L"Alpha"}));
        });
    // The value in memory is overwritten before loading, so the 2 read back can only come from the
    // stored file. This answer pressed no closing button, so the order is stored even when the
    // chooser is cancelled.
    UserSettings::instance().objectSelectionSort = 0;
    UserSettings::instance().load();
    EXPECT_EQ(UserSettings::instance().objectSelectionSort, 2) << "stored when the chooser closed";
    pick(
        [&](SetupSourceSelectorDialog& chooser)
        {
            EXPECT_EQ(gridTexts(chooser.currentGrid()),
                      (std::vector<ulvo::String>{L"Gear", L"Brake", L"Alpha"}));
            ::click(chooser.sortButton());
            EXPECT_EQ(gridTexts(chooser.currentGrid()),
                      (std::vector<ulvo::String>{L"Brake", L"Alpha", L"Gear"}))
                << "model order";
        });
}

TEST_F(SelectorChooser, ASettingsFileThatCannotBeWrittenLeavesThePickStanding)
{
    // A directory now stands at the path of the settings file, so opening that path for writing
    // fails when the chooser closes.
    std::filesystem::create_directories(UserSettings::userSettingsPath().utf8_string());
    pick(
        [&](SetupSourceSelectorDialog& chooser)
        {
            chooser.selectIndex(ulvo::ModelIndex(0, 0));
            ::click(chooser.okButton());
        });
    EXPECT_EQ(selectedName(), L"Brake");
}

TEST_F(SelectorChooser, EachKindOfChooserReopensAtTheSizeItsLastOneClosedAt)
{
    wxSize first;
    pick(
        [&](SetupSourceSelectorDialog& chooser)
        {
            // Derived from the present size, so it is sure to differ from the size the chooser
            // opened at. The second pick and the sensor chooser are compared with it.
            first = chooser.GetSize() + wxSize(60, 40);
            chooser.SetSize(first);
        });
    pick([&](SetupSourceSelectorDialog& chooser) { EXPECT_EQ(chooser.GetSize(), first); });

    LogSensorList sensors;
    SetupSensorSelector* sensorSelector = new SetupSensorSelector(frame);
    sensorSelector->setModels({&sensors}, {L"Scalar"});
    bool opened = false;
    // pick() accepts only the source chooser's type, so the sensor chooser gets a hook of its own.
    AnswerHook hook(
        [&](wxDialog* dialog)
        {
            opened = dynamic_cast<SetupSensorSelectorDialog*>(dialog) != nullptr;
            EXPECT_NE(dialog->GetSize(), first) << "a sensor chooser keeps its own size";
            dialog->EndModal(wxID_CANCEL);
        });
    ::click(sensorSelector->dropDownButton());
    EXPECT_TRUE(opened);
    // The selector was given a pointer to the local list. Its parent frame outlives this function,
    // so the selector is destroyed here, before the list goes out of scope.
    sensorSelector->Destroy();
}

TEST_F(SelectorChooser, SetSourceWithNothingClearsTheSelectionOnceAndPartsListenedToOnce)
{
    std::vector<LogChannelInfo::Ptr> heard;
    selector->sourceChanged.connect([&](const LogChannelInfo::Ptr& c) { heard.push_back(c); });
    selector->setSource(channel(L"Gear"));
    selector->setSource(nullptr);
    selector->setSource(nullptr);
    // A different object with the name of a listed channel. Being in no part it selects nothing,
    // and as nothing is already selected, four calls lead to two announcements.
    selector->setSource(namedChannel(L"Gear"));
    EXPECT_EQ(heard, (std::vector<LogChannelInfo::Ptr>{channel(L"Gear"), nullptr}))
        << "a channel in no part selects nothing, and nothing again emits nothing";
    EXPECT_EQ(selector->edit()->text(), L"");
}

TEST_F(SelectorChooser, TheChooserIsPlacedCentredOnAPointInsideItsDisplayOrNotMoved)
{
    SetupSourceSelectorDialog chooser(frame, L"Select Object");
    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxSize size = chooser.GetSize();
    chooser.placeCentredOn(area.GetPosition() + wxPoint(area.width / 2, area.height / 2));
    EXPECT_EQ(chooser.GetPosition(),
              area.GetPosition() + wxPoint(area.width / 2 - size.x / 2, area.height / 2 - size.y / 2));
    chooser.placeCentredOn(area.GetBottomRight());
    // wxRect::GetRight() is the last pixel inside the area. With an area from 0 to 1919 and a
    // dialog 400 wide, x is 1519 and the dialog covers 1519 to 1918.
    EXPECT_EQ(chooser.GetPosition(), wxPoint(area.GetRight() - size.x, area.GetBottom() - size.y))
        << "the far edges one pixel inside the area";
    chooser.placeCentredOn(area.GetPosition());
    EXPECT_EQ(chooser.GetPosition(), area.GetPosition());
    chooser.placeCentredOn(wxPoint(-5000, -5000));
    EXPECT_EQ(chooser.GetPosition(), area.GetPosition()) << "a point on no display moves nothing";
}

TEST_F(SelectorChooser, TheSensorSelectorStepsOverItsListsAndAnnouncesTheSensor)
{
    LogSensorList scalar;
    LogSensorList bitmask;
    for (const auto& [list, name] :
         {std::pair{&scalar, L"Volts"}, std::pair{&scalar, L"Bar"}, std::pair{&bitmask, L"Flags"}})
    {
        ulvo::RCPtr<LogSensorInfo> sensor(new LogSensorInfo());
        sensor->name = name;
        list->append(sensor);
    }
    auto* sensors = new SetupSensorSelector(frame);
    sensors->setModels({&scalar, &bitmask}, {L"Scalar", L"Bitmask"});
    std::vector<ulvo::String> heard;
    sensors->sensorChanged.connect([&](const ulvo::RCPtr<LogSensorInfo>& s)
                                   { heard.push_back(s ? s->name : L"none"); });
    // The listener is already connected, so an announcement made here would show up in `heard`.
    sensors->setSensorQuietly(bitmask.element(0));
    EXPECT_EQ(sensors->edit()->text(), L"Flags");
    EXPECT_TRUE(heard.empty()) << "quietly";
    // Flags was appended last, so in list order no entry would follow it. Sorted across both lists
    // it is followed by Volts, which shows that stepping crosses from one list into the other.
    pressKey(sensors->edit(), WXK_DOWN);
    EXPECT_EQ(heard, std::vector<ulvo::String>{L"Volts"}) << "Bar, Flags, Volts in sorted order";
    EXPECT_TRUE(sensors->HasFlag(wxBORDER_NONE));
    sensors->Destroy();
}

TEST(SourceSelectorSetup, TabsAreSourcesOutputsAndTheInputCategoriesWithChannels)
{
    ScopedUlvoApp app;
    app.app().resources().addTable(programImageResources());
    LoggerSetupKvt setup;
    setup.newSetup(30);
    // No tab is expected for a category without channels, so these three have to be empty for the
    // list of titles below to hold.
    ASSERT_EQ(setup.canInputs().count() + setup.ccpInputs().count() + setup.xcpInputs().count(), 0);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "setup");
    auto* selector = new SetupSourceSelector(frame, wxBORDER_THEME);
    frame->Show();
    selector->setSetup(setup);
    std::vector<ulvo::String> titles;
    AnswerHook hook(
        [&](wxDialog* dialog)
        {
            titles = tabTitles(*dynamic_cast<SetupSourceSelectorDialog*>(dialog));
            dialog->EndModal(wxID_CANCEL);
        });
    ::click(selector->dropDownButton());
    std::vector<ulvo::String> expected{L"Sources", L"Outputs"};
    if (setup.serialInputs().count() > 0)
        expected.push_back(L"Serial");
    if (setup.internalInputs().count() > 0)
        expected.push_back(L"Internal");
    EXPECT_EQ(titles, expected);
    // The selector's own model has one row per input and output, however many category tabs the
    // chooser shows.
    EXPECT_EQ(selector->model().rowCount(), setup.inputs().count() + setup.outputs().count());
    frame->Destroy();
}

} // namespace
} // namespace ryn::testing
