/*
 * Drives the settings dialog of a bit gauge through its buttons, cell editor, drag events and spin
 * box, then compares the gauge's channel list with the dialog's table. The fixture loads a log
 * into a project and makes a fresh gauge for each test, and openDialog() brings up the dialog.
 * Edits go from the dialog to the gauge, and changes made on the gauge come back into the dialog,
 * whether it is open or shown again later.
 */
#include "gauges_bitgaugeconfigdialog.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "gui_pump.h"
#include "modal_answer_hook.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"
#include "views_channelpicker.h"
#include "views_channelselectiondialog.h"

#include "log_channelsmodel.h"
#include "project_appproject.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_gui_wx_genericmodeleditor.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_namelistdata.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_textedit.h"

#include <memory>
#include <string>
#include <vector>

namespace
{

using ryn::BitGaugeConfigDialog;
using ulvo::String;

std::vector<std::string> gaugeNames(const ryn::BitGauge& gauge)
{
    std::vector<std::string> names;
    for (const ryn::BitGaugeChannel& channel : gauge.channels())
        names.push_back(channel.name.text().utf8_string());
    return names;
}

// Names offered by a drag from inside the program.
class NamesDragSource : public ulvo::gui::wx::IDragSource
{
public:
    explicit NamesDragSource(const std::vector<String>& names) : m_data(names) {}
    void dragDone(bool) override {}
    // The source keeps ownership of the data object, so it has to outlive the drag that uses the
    // pointer.
    wxDataObject* dataObject() override { return &m_data; }

private:
    ulvo::gui::wx::NameListClipboardData m_data;
};

// A bit gauge of a project with one log (channels "Index", "TimeLow", "TimeHigh"), its dialog open.
class BitDialogTest : public ShownFrameFixture
{
protected:
    BitDialogTest() { app.app().resources().addTable(programImageResources()); }

    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        ASSERT_TRUE(logs.ok());
        ASSERT_TRUE(project.openLogFile(ulvo::fromUtf8(logs.sized().c_str())));
        // Loading does not finish within the call above, so this waits for the log and then keeps
        // handling events until its channels appear in the model; addChosen() needs those rows.
        ASSERT_TRUE(projecttest::awaitLoaded(project, 1));
        ASSERT_TRUE(
            ulvo::testing::pumpGuiUntil([&] { return project.channelsModel().findRowName(L"TimeLow"); }));
        gauge = std::make_unique<ryn::BitGauge>(nullptr);
        gauge->setProject(&project);
    }
    void TearDown() override
    {
        // The gauge goes first, while the frame and the project it points to still exist.
        gauge.reset();
        ShownFrameFixture::TearDown();
        project.logFileModel().stopThreads();
    }

    BitGaugeConfigDialog& openDialog()
    {
        gauge->configure();
        settle();
        return *gauge->configDialog();
    }

    void selectRows(BitGaugeConfigDialog& dialog, std::initializer_list<int> rows)
    {
        ulvo::ModelSelection selection;
        for (const int row : rows)
            selection.add(dialog.table().index(row, 0));
        dialog.channelEditor().setSelection(selection);
    }

    // Adds through the selection dialog, which chooses TimeLow and Index; the names it gave.
    std::vector<std::string> addChosen(BitGaugeConfigDialog& dialog, int answer = wxID_OK)
    {
        // Filled while the dialog is still up, so the names are returned for a cancelled answer
        // too.
        std::vector<String> chosen;
        // The hook has to be in place before the click below, because the click opens a modal
        // dialog and returns only once that is answered.
        AnswerHook hook(
            [&](wxDialog* shown)
            {
                auto* selection = dynamic_cast<ryn::ChannelSelectionDialog*>(shown);
                ASSERT_NE(selection, nullptr);
                ryn::ChannelsModel& channels = project.channelsModel();
                ulvo::ModelSelection rows;
                rows.add(channels.findRow(L"TimeLow"));
                rows.add(channels.findRow(L"Index"));
                selection->grid().setSelectionFromModel(&channels, rows);
                // The order is taken from the dialog itself, so the expected list does not depend
                // on how it sorts its rows.
                selection->selectedChannels(chosen);
                selection->finish(answer);
            });
        dialog.channelEditor().addButton()->clicked();
        std::vector<std::string> names;
        for (const String& name : chosen)
            names.push_back(name.utf8_string());
        return names;
    }

    ScopedUlvoApp app;
    projecttest::RecordingFrame recording;
    projecttest::LogFolder logs;
    AppProject project;
    std::unique_ptr<ryn::BitGauge> gauge;
};

TEST_F(BitDialogTest, AddedChannelsGoInFrontOfTheFirstSelectedRowUnlessThatIsTheFirst)
{
    const struct
    {
        const char* name;
        std::vector<int> selected;
        int answer;
        // Index in A, B, C, D where the two names should land: 2 puts them between B and C, 4 is
        // the end and -1 means no change. A selected first row counts like no selection, so the
        // names go to the end.
        int at;
    } rows[] = {
        {"row C selected", {2}, wxID_OK, 2},
        {"row A selected", {0}, wxID_OK, 4},
        {"nothing selected", {}, wxID_OK, 4},
        {"cancelled", {2}, wxID_CANCEL, -1},
    };
    for (const auto& row : rows)
    {
        gauge->setChannelNames({L"A", L"B", L"C", L"D"});
        BitGaugeConfigDialog& dialog = openDialog();
        ulvo::ModelSelection selection;
        for (const int selected : row.selected)
            selection.add(dialog.table().index(selected, 0));
        dialog.channelEditor().setSelection(selection);
        const std::vector<std::string> chosen = addChosen(dialog, row.answer);
        ASSERT_EQ(chosen.size(), 2u) << row.name;
        std::vector<std::string> expected{"A", "B", "C", "D"};
        if (row.at >= 0)
            expected.insert(expected.begin() + row.at, chosen.begin(), chosen.end());
        EXPECT_EQ(gaugeNames(*gauge), expected) << row.name;
        EXPECT_EQ(dialog.table().count(), static_cast<int>(expected.size())) << row.name << ": reloaded";
    }
}

TEST_F(BitDialogTest, RemoveAndUpWriteTheTableToTheGauge)
{
    gauge->setChannelNames({L"A", L"B", L"C", L"D"});
    BitGaugeConfigDialog& dialog = openDialog();
    // Rows count from 0, so 1 and 3 are B and D. After the removal C has moved up to index 1,
    // which the next selection uses.
    selectRows(dialog, {1, 3});
    dialog.channelEditor().removeButton()->clicked();
    EXPECT_EQ(gaugeNames(*gauge), (std::vector<std::string>{"A", "C"}));
    selectRows(dialog, {1});
    dialog.channelEditor().upButton()->clicked();
    EXPECT_EQ(gaugeNames(*gauge), (std::vector<std::string>{"C", "A"}));
}

TEST_F(BitDialogTest, DroppedNamesAreAppendedOnceAndARenameKeepsTheLength)
{
    gauge->setChannelNames({L"A", L"B"});
    BitGaugeConfigDialog& dialog = openDialog();
    // A is already in the gauge and E comes twice, so a single E is added.
    NamesDragSource source({L"A", L"E", L"E"});
    ulvo::gui::wx::DragInfo info;
    info.source = &source;
    ulvo::gui::wx::DragDropEvent over(ulvo::gui::wx::EVT_DRAG_OVER, &info);
    dialog.onDragOver(over);
    EXPECT_EQ(over.result(), wxDragCopy);
    ulvo::gui::wx::DragDropEvent drop(ulvo::gui::wx::EVT_DRAG_DROP, &info);
    dialog.onDrop(drop);
    EXPECT_EQ(drop.result(), wxDragCopy);
    EXPECT_EQ(gaugeNames(*gauge), (std::vector<std::string>{"A", "B", "E"}));
    EXPECT_EQ(dialog.table().count(), 3);

    ulvo::gui::wx::DragInfo empty;
    ulvo::gui::wx::DragDropEvent nothing(ulvo::gui::wx::EVT_DRAG_DROP, &empty);
    dialog.onDrop(nothing);
    EXPECT_EQ(nothing.result(), wxDragNone) << "no names on offer";

    // The cell editor of row 2 picks another channel.
    auto* grid = dialog.channelEditor().grid();
    auto* picker = dynamic_cast<ryn::ChannelPicker*>(grid->editCell(1, 0, false));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selectedName().utf8_string(), "B");
    // The picker writes to the gauge at once, without the cell editor being closed first.
    picker->setChannel(L"Index");
    EXPECT_EQ(gaugeNames(*gauge), (std::vector<std::string>{"A", "Index", "E"}));
    // Index 3 is one past the last row; the call changes nothing and does not lengthen the list.
    dialog.setChannelAt(3, L"Past");
    EXPECT_EQ(gaugeNames(*gauge), (std::vector<std::string>{"A", "Index", "E"}));
}

TEST_F(BitDialogTest, TheLabelSizeShowsClampedAndAnOutsideSizeSetLaterIsWrittenBackClamped)
{
    gauge->setFontSize(2);
    BitGaugeConfigDialog& dialog = openDialog();
    // A size of 2 shows as 4 but stays 2 in the gauge. With the dialog already open, 300 is
    // limited to 256 and that is written back.
    EXPECT_EQ(dialog.labelSizeSpin().GetValue(), 4);
    EXPECT_EQ(gauge->fontSize(), 2) << "opening writes nothing";
    gauge->setFontSize(300);
    EXPECT_EQ(dialog.labelSizeSpin().GetValue(), 256);
    EXPECT_EQ(gauge->fontSize(), 256);
    dialog.labelSizeSpin().SetValue(10);
    EXPECT_EQ(gauge->fontSize(), 10);
    dialog.showLabelsBox().SetValue(false);
    // Setting a checkbox in code sends no event in wxWidgets, so the click is raised by hand.
    dialog.showLabelsBox().clicked(false);
    EXPECT_FALSE(gauge->showLabels());
}

TEST_F(BitDialogTest, AHiddenDialogIsReusedAndShowsWhatChangedMeanwhile)
{
    gauge->setChannelNames({L"A"});
    BitGaugeConfigDialog& dialog = openDialog();
    // Finishing only hides the window, which is why the reference stays usable below.
    dialog.finish(wxID_OK);
    settle();
    EXPECT_FALSE(dialog.IsShown());
    ulvo::gui::wx::DragInfo info;
    ulvo::gui::wx::DragDropEvent drop(ulvo::gui::wx::EVT_DRAG_DROP, &info);
    // The drop arrives while the dialog is hidden, so the count of 2 after reopening shows that
    // the table has caught up.
    gauge->dropChannels({L"B"}, drop, wxDragCopy);
    gauge->setTitle(L"Status");
    gauge->configure();
    settle();
    EXPECT_EQ(gauge->configDialog(), &dialog);
    EXPECT_TRUE(dialog.IsShown());
    EXPECT_EQ(dialog.table().count(), 2);
    EXPECT_EQ(dialog.titleEdit().GetValue().utf8_string(), "Status");
}

} // namespace
