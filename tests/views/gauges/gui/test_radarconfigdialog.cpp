/*
 * Drives the radar gauge's configuration dialog and its channel picker as a user would and checks
 * what arrives in the gauge. A change made in a control goes to the gauge, and the gauge then
 * reloads the dialog, so the tests read both ends: the gauge's channels and settings, and the
 * table or controls. They share a fixture that owns the application, a frame that records
 * modifications, and a gauge with no project. Tests that need units or channel colours write a
 * small log, open it in a local project and drop the gauge before that project goes.
 */
#include "gauges_radarchannelpicker.h"
#include "gauges_radarconfigdialog.h"
#include "gauges_radargauge.h"

#include "../../../app/project/gui/project_test_frame.h"
#include "gui_pump.h"
#include "project_appproject.h"
#include "scoped_ulvo_app.h"
#include "scratch_folder.h"
#include "shown_frame_fixture.h"
#include "views_channelpicker.h"

#include "log_channelsmodel.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_dragdrop.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_namelistdata.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_modeleditorhost.h"

#include <wx/image.h>
#include <wx/imagpng.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

using ryn::RadarGaugeChannels;
using ryn::RadarGaugeChannelTuple;
using ulvo::String;
using ulvo::gui::wx::SmartColour;

RadarGaugeChannelTuple radarEntryNamed(const wchar_t* name, const wchar_t* x = L"")
{
    RadarGaugeChannelTuple made;
    made.name = name;
    made.x = x;
    return made;
}

std::vector<std::string> radarNamesOf(const RadarGaugeChannels& channels)
{
    std::vector<std::string> names;
    for (const RadarGaugeChannelTuple& entry : channels)
        names.push_back(entry.name.utf8_string());
    return names;
}

// A WNLOG whose channels have the given descriptors after the two time words, each holding 1.
void writeRadarLog(const std::string& path, const std::vector<std::string>& names)
{
    // The time words also lead each record, so the order of the descriptors has to match the order
    // in which the record loop writes.
    std::vector<std::string> descriptors{"TimeLow []", "TimeHigh [ ]"};
    descriptors.insert(descriptors.end(), names.begin(), names.end());
    std::string bytes = "L-LE";
    // Appends the lowest size bytes of value, low byte first, whatever the byte order of the
    // machine: word(516, 4) gives 04 02 00 00 in hexadecimal.
    const auto word = [&bytes](std::uint32_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    word(516, 4);
    word(static_cast<std::uint32_t>(descriptors.size()), 2);
    word(0xBEEF, 2);
    for (const std::string& text : descriptors)
    {
        // One byte holds the length, so a descriptor can be at most 255 bytes long.
        bytes += static_cast<char>(text.size());
        bytes += text;
    }
    bytes += '\0';
    for (std::uint32_t record = 0; record < 50; ++record)
    {
        // The time rises by 10000 per record, from 0 to 490000, which fits the low word, so the
        // high word stays 0.
        word(record * 10000, 4);
        word(0, 4);
        for (std::size_t channel = 0; channel < names.size(); ++channel)
            word(0x3F800000, 4);
    }
    // Binary mode keeps the bytes as they are on Windows too. The temporary stream closes at the
    // end of the statement, before the caller opens the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

void saveRadarDialogImage(const char* variable, const wxImage& image)
{
    const char* path = std::getenv(variable);
    if (!path)
        return;
    // SaveFile needs a registered PNG handler. wxImage takes ownership of the one given to
    // AddHandler, and the check keeps a second call from adding another.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    image.SaveFile(path, wxBITMAP_TYPE_PNG);
}

// A drag source that only carries data. It owns the data object and hands out a plain pointer, so
// it has to outlive the events that refer to it.
class RadarNameDragSource : public ulvo::gui::wx::IDragSource
{
public:
    explicit RadarNameDragSource(std::unique_ptr<wxDataObject> data) : m_data(std::move(data)) {}
    void dragDone(bool) override {}
    wxDataObject* dataObject() override { return m_data.get(); }

private:
    std::unique_ptr<wxDataObject> m_data;
};

class RadarConfigDialogTest : public ShownFrameFixture
{
protected:
    RadarConfigDialogTest() { app.app().resources().addTable(programImageResources()); }

    void SetUp() override
    {
        // The base sets itself up before the gauge is made, and TearDown goes the other way, so
        // the gauge is gone before the base cleans up.
        ShownFrameFixture::SetUp();
        gauge = std::make_unique<ryn::RadarGauge>(nullptr);
    }
    void TearDown() override
    {
        gauge.reset();
        ShownFrameFixture::TearDown();
    }

    // The gauge's own, which it reloads after every change.
    ryn::RadarGaugeConfigDialog& dialog()
    {
        // The dialog is opened on first use; later calls return the one that is there, so a test
        // may call dialog() again and stay on the same window.
        if (!gauge->configDialog())
            gauge->configure();
        return *gauge->configDialog();
    }
    void selectRows(std::initializer_list<int> rows)
    {
        ulvo::ModelSelection selection;
        for (int row : rows)
            selection.add(ulvo::ModelIndex(row, 0));
        selection.toRows();
        dialog().channelEditor().grid()->setSelection(selection);
    }
    std::vector<std::string> tableNames()
    {
        std::vector<std::string> names;
        for (const RadarGaugeChannelTuple& row : dialog().channelTable().elements())
            names.push_back(row.name.utf8_string());
        return names;
    }
    // Counts from the creation of the frame, preparation included, so a test has to compare with a
    // count taken before the step it checks.
    int modifications() const { return static_cast<int>(mainFrame.count("modified")); }

    // The gauge on a project over a log of "LatG [g]" and "Speed", both in its channel list.
    void openRadarLog(AppProject& project)
    {
        // A failed ASSERT leaves only this function, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        const std::string path = folder / "radar.wnlog";
        writeRadarLog(path, {"LatG [g]", "Speed"});
        ASSERT_TRUE(project.openLogFile(ulvo::fromUtf8(path.c_str())));
        ASSERT_TRUE(projecttest::awaitLoaded(project, 1));
        // The tests look channels up by name, so wait until both rows are in the channel list. The
        // unit is not part of the name: "LatG [g]" is found as LatG.
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil(
            [&] {
                return project.channelsModel().findRowName(L"LatG") &&
                       project.channelsModel().findRowName(L"Speed");
            }));
        // The gauge gets the address of the caller's project. A project local to a test ends
        // before TearDown runs, so such a test resets the gauge itself.
        gauge->setProject(&project);
    }

    // Members are destroyed from the last to the first, so the gauge goes before the frame that
    // records its changes, and the application goes last.
    ScopedUlvoApp app;
    projecttest::RecordingFrame mainFrame;
    ulvo::testing::ScratchFolder folder;
    std::unique_ptr<ryn::RadarGauge> gauge;
};

TEST_F(RadarConfigDialogTest, TheChannelColumnsShowUnitsFromTheProject)
{
    AppProject project;
    ASSERT_NO_FATAL_FAILURE(openRadarLog(project));
    RadarGaugeChannelTuple entry = radarEntryNamed(L"Front", L"LatG");
    entry.y = L"Speed";
    gauge->setChannels({entry});
    ryn::RadarGaugeChannelTable& table = dialog().channelTable();
    const std::vector<String> headers = {L"Colour", L"Name", L"x", L"y", L"z"};
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(table.columnHeaderText(column), headers[column]);
    EXPECT_EQ(table.columnHeaderText(5), L"");
    EXPECT_EQ(table.text(ulvo::ModelIndex(0, 2), ulvo::RoleText), L"LatG [g]");
    EXPECT_EQ(table.text(ulvo::ModelIndex(0, 3), ulvo::RoleText), L"Speed");
    EXPECT_EQ(table.text(ulvo::ModelIndex(0, 1), ulvo::RoleText), L"Front");
    EXPECT_EQ(table.text(ulvo::ModelIndex(0, 0), ulvo::RoleText), L"Named/White");
    settle();
    saveRadarDialogImage("RYN_RADAR_DIALOG_PNG", capture(&dialog()));
    gauge.reset();
}

TEST_F(RadarConfigDialogTest, CellEditsReachTheGaugeAndTheTableFollowsItsOrder)
{
    gauge->setChannels({radarEntryNamed(L"A"), radarEntryNamed(L"B")});
    ryn::RadarGaugeChannelTable& table = dialog().channelTable();
    ulvo::gui::wx::AbstractModelGrid& grid = *dialog().channelEditor().grid();
    // The colour cell's own editor, as the grid opens it.
    wxWindow* editor = table.createEditor(grid.viewport(), table, ulvo::ModelIndex(1, 0),
                                          ulvo::gui::wx::ModelEditorStyle(), &grid);
    auto* picker = dynamic_cast<ulvo::gui::wx::ColourPicker*>(editor);
    ASSERT_NE(picker, nullptr);
    picker->colourChanged(SmartColour("#00FF00"));
    EXPECT_EQ(gauge->channels()[1].colour, SmartColour("#00FF00"));
    EXPECT_EQ(table.element(1).colour, SmartColour("#00FF00")) << "the table is rebuilt from the gauge";
    editor->Destroy();

    ryn::setRadarChannelName(*gauge, ulvo::ModelIndex(0, 1), L"Renamed");
    ryn::setRadarChannel(*gauge, ulvo::ModelIndex(1, 4), L"Speed");
    EXPECT_EQ(radarNamesOf(gauge->channels()), (std::vector<std::string>{"Renamed", "B"}));
    EXPECT_EQ(gauge->channels()[1].z.text(), L"Speed");
    // The braces copy both entries before setChannels runs, so the new list does not depend on the
    // one it replaces.
    gauge->setChannels({gauge->channels()[1], gauge->channels()[0]});
    EXPECT_EQ(tableNames(), (std::vector<std::string>{"B", "Renamed"}));

    // Three indexes that must be refused: row 2 of a list of two, column 2 for a name, and row -1.
    // Neither the list nor the count may change.
    const int before = modifications();
    ryn::setRadarChannelName(*gauge, ulvo::ModelIndex(2, 1), L"Past the end");
    ryn::setRadarChannelName(*gauge, ulvo::ModelIndex(0, 2), L"Wrong column");
    ryn::setRadarChannelColour(*gauge, ulvo::ModelIndex(-1, 0), SmartColour("#FF0000"));
    EXPECT_EQ(modifications(), before);
    EXPECT_EQ(radarNamesOf(gauge->channels()), (std::vector<std::string>{"B", "Renamed"}));
    runPosted();
}

TEST_F(RadarConfigDialogTest, AddOpensOnePickerWhoseOkAppendsAWhiteUnnamedRow)
{
    gauge->setChannels({radarEntryNamed(L"A")});
    ulvo::gui::wx::Button& add = *dialog().channelEditor().addButton();
    add.clicked();
    // The guarded pointer becomes null when the picker is destroyed, which is how the test later
    // sees it go.
    const ulvo::GuardedPtr<ryn::RadarGaugeChannelPicker> picker(dialog().picker());
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->IsShown());
    add.clicked();
    EXPECT_EQ(dialog().picker(), picker.get()) << "the open picker is shown again";
    picker->xPicker().setChannel(L"LatG");
    settle();
    saveRadarDialogImage("RYN_RADAR_PICKER_PNG", capture(picker.get()));
    picker->accept();
    // What accept left in the event queue has to run before the result is checked.
    runPosted();
    EXPECT_FALSE(picker) << "the picker goes once it finished";
    ASSERT_EQ(gauge->channels().size(), 2u);
    const RadarGaugeChannelTuple& added = gauge->channels().back();
    EXPECT_EQ(added.name, L"");
    EXPECT_EQ(added.colour, RadarGaugeChannelTuple().colour);
    EXPECT_EQ(added.x.text(), L"LatG");
    EXPECT_TRUE(added.y.empty() && added.z.empty());
    EXPECT_EQ(tableNames().size(), 2u);

    add.clicked();
    const ulvo::GuardedPtr<ryn::RadarGaugeChannelPicker> second(dialog().picker());
    ASSERT_TRUE(second);
    // A channel is chosen first, so an entry would appear if Cancel were treated as OK.
    second->xPicker().setChannel(L"Speed");
    second->reject();
    runPosted();
    EXPECT_FALSE(second);
    EXPECT_EQ(gauge->channels().size(), 2u) << "Cancel adds nothing";
}

TEST_F(RadarConfigDialogTest, APickedEntryTakesTheColourOfItsChannel)
{
    AppProject project;
    ASSERT_NO_FATAL_FAILURE(openRadarLog(project));
    const SmartColour speed = project.channelsModel().getChannelColour(ryn::ChannelName(L"Speed")).colour;
    // If the channel's colour equalled the default of a new entry, the check below would pass even
    // when no colour was taken over.
    ASSERT_NE(speed.colour(), RadarGaugeChannelTuple().colour.colour());
    dialog().channelEditor().addButton()->clicked();
    const ulvo::GuardedPtr<ryn::RadarGaugeChannelPicker> picker(dialog().picker());
    ASSERT_TRUE(picker);
    picker->yPicker().setChannel(L"Speed");
    picker->accept();
    runPosted();
    ASSERT_EQ(gauge->channels().size(), 1u);
    EXPECT_EQ(gauge->channels().back().colour.colour(), speed.colour()) << "without an X channel, the Y's";
    EXPECT_EQ(gauge->channels().back().legendName(), L"Speed");
    gauge.reset();
}

TEST_F(RadarConfigDialogTest, RemoveUpAndDownStoreTheWholeList)
{
    gauge->setChannels({radarEntryNamed(L"A"), radarEntryNamed(L"B"), radarEntryNamed(L"C")});
    ulvo::gui::wx::GenericModelEditor& editor = dialog().channelEditor();
    // Row 2 is C, and up swaps it with B. Each step selects again, so the result does not depend
    // on where the selection went after the last move.
    selectRows({2});
    editor.upButton()->clicked();
    EXPECT_EQ(radarNamesOf(gauge->channels()), (std::vector<std::string>{"A", "C", "B"}));
    selectRows({0});
    editor.downButton()->clicked();
    EXPECT_EQ(radarNamesOf(gauge->channels()), (std::vector<std::string>{"C", "A", "B"}));
    selectRows({0});
    editor.upButton()->clicked();
    EXPECT_EQ(radarNamesOf(gauge->channels()), (std::vector<std::string>{"C", "A", "B"}))
        << "the first row stays";
    selectRows({1});
    editor.removeButton()->clicked();
    EXPECT_EQ(radarNamesOf(gauge->channels()), (std::vector<std::string>{"C", "B"}));
    EXPECT_EQ(tableNames(), (std::vector<std::string>{"C", "B"}));
}

TEST_F(RadarConfigDialogTest, ControlsWriteTheGaugeAndReloadFromIt)
{
    ryn::RadarGaugeConfigDialog& window = dialog();
    // SetValue changes the state of the box and clicked reports it; both say true so that they
    // agree.
    window.is3dBox().SetValue(true);
    window.is3dBox().clicked(true);
    EXPECT_TRUE(gauge->is3d());
    window.rangeEdit().valueChanged(5.0);
    EXPECT_EQ(gauge->valueRange(), 5.0);
    window.titleEdit().valueChanged(L"Grip");
    EXPECT_EQ(gauge->title(), L"Grip");
    window.linePicker().colourChanged(SmartColour("#123456"));
    EXPECT_EQ(gauge->lineColour(), SmartColour("#123456"));
    // The spin box keeps the divisions within 0 to 100.
    ASSERT_TRUE(window.divisionsSpin().setText(L"150"));
    EXPECT_EQ(gauge->divisions(), 100u);
    ASSERT_TRUE(window.divisionsSpin().setText(L"-4"));
    EXPECT_EQ(gauge->divisions(), 0u);

    // The other direction: setters called on the gauge must show up in the open dialog. All three
    // are set before any is read, so a reload after a later setter must not bring back an older
    // value.
    gauge->setFontSize(11);
    gauge->setShowLegend(false);
    gauge->setValueRangeZ(3);
    EXPECT_EQ(window.fontSizeEdit().GetValue(), 11.0);
    EXPECT_FALSE(window.showLegendBox().GetValue());
    EXPECT_EQ(window.rangeZEdit().GetValue(), 3.0);
    gauge->setTitle(L"Balance");
    EXPECT_EQ(window.titleEdit().text(), L"Balance");
}

TEST_F(RadarConfigDialogTest, DraggingChannelNamesOverTheTableShowsCopy)
{
    ulvo::gui::wx::AbstractModelGrid& grid = *dialog().channelEditor().grid();
    // Sends a drag-over event straight to the window's handlers and returns the answer they left
    // in it. No mouse or real drag is involved.
    const auto resultOver = [&](wxWindow* target, ulvo::gui::wx::IDragSource* source)
    {
        ulvo::gui::wx::DragInfo info;
        info.source = source;
        ulvo::gui::wx::DragDropEvent event(ulvo::gui::wx::EVT_DRAG_OVER, &info);
        event.SetEventObject(target);
        target->ProcessWindowEvent(event);
        return event.result();
    };
    // Both sources hold the same word, once as a name list and once as plain text, so only the
    // kind of data can make the difference.
    RadarNameDragSource names(
        std::make_unique<ulvo::gui::wx::NameListClipboardData>(std::vector<String>{L"Speed"}));
    RadarNameDragSource text(std::make_unique<wxTextDataObject>(L"Speed"));
    for (wxWindow* target : {static_cast<wxWindow*>(&grid), static_cast<wxWindow*>(grid.viewport())})
    {
        EXPECT_EQ(resultOver(target, &names), wxDragCopy);
        EXPECT_EQ(resultOver(target, &text), wxDragNone);
    }
    // A drop changes nothing in the gauge and answers copy.
    gauge->setChannels({radarEntryNamed(L"A")});
    ulvo::gui::wx::DragInfo info;
    info.source = &names;
    ulvo::gui::wx::DragDropEvent event(ulvo::gui::wx::EVT_DRAG_DROP, &info);
    grid.viewport()->ProcessWindowEvent(event);
    EXPECT_EQ(event.result(), wxDragCopy);
    EXPECT_EQ(radarNamesOf(gauge->channels()), (std::vector<std::string>{"A"}));
}

TEST_F(RadarConfigDialogTest, ThePickerWithoutAProjectListsNothing)
{
    ryn::RadarGaugeChannelPicker picker(frame, nullptr);
    EXPECT_EQ(String(picker.GetTitle()), L"Pick Channels");
    // The name and colour are set to values that a new entry does not have, so the checks show
    // that storeChannels writes x, y and z and leaves these two.
    RadarGaugeChannelTuple row = radarEntryNamed(L"Kept");
    row.colour = SmartColour("#010203");
    picker.yPicker().setChannel(L"Speed");
    picker.storeChannels(row);
    EXPECT_TRUE(row.x.empty() && row.z.empty());
    EXPECT_EQ(row.y.text(), L"Speed");
    EXPECT_EQ(row.name, L"Kept");
    EXPECT_EQ(row.colour, SmartColour("#010203"));
}

} // namespace
