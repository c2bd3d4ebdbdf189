/*
 * Works the layers panel through real wx windows and checks that its combo box, grid and dialogs
 * stay in step with the project's layer sets. The first fixture puts a bare panel in a plain frame
 * and mostly calls its commands directly; a modal dialog is answered by a hook that has to be in
 * place before the command runs, since the command blocks until the dialog ends. The second takes
 * the panel from the main frame and uses pointer input across a save and a reopen. Loading and
 * change notices come through the event loop, so the tests pump it until a condition holds.
 */
#include "tools_layeroffsetdialog.h"
#include "tools_layerspanel.h"
#include "tools_newlayerdialog.h"

#include "../../project/gui/project_test_frame.h"
#include "../../shell/gui/shell_frame_fixture.h"
#include "gui_pump.h"
#include "menu_walk.h"
#include "modal_answer_hook.h"
#include "scoped_theme_mode.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"
#include "x_test_pointer.h"

#include "project_appproject.h"
#include "project_items.h"

#include "theme_mode_back.h"
#include "ulvo_fs_folders.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_modelcombobox.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_treegrid.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace
{

// Searches depth first and returns the first text control in child order, the window itself
// included, or null when there is none. The window must not be null.
wxTextCtrl* textEntryOf(wxWindow* window)
{
    if (auto* text = dynamic_cast<wxTextCtrl*>(window))
        return text;
    for (wxWindow* child : window->GetChildren())
        if (wxTextCtrl* found = textEntryOf(child))
            return found;
    return nullptr;
}

class LayersPanelTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        // Registered before the panel is created, so the button pictures can be found when its
        // buttons are built.
        app.app().resources().addTable(programImageResources());
        frame->SetSize(wxSize(500, 400));
        panel = new LayersPanel(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Layout();
        panel->setProject(&project);
        // Counts notices for the whole test. The receiver is handed over with the slot so that
        // TearDown can cut the connection by naming it.
        project.offsetsChanged.connect(&receiver, [this](ryn::LogFile*) { ++offsetNotices; });
    }
    // The order matters: the counter is disconnected first, so later steps can't call into it, and
    // the panel lets go of the project before the base fixture takes the window side down. The
    // loading threads are stopped while the project still exists, as it is destroyed with the
    // members afterwards.
    void TearDown() override
    {
        project.offsetsChanged.disconnectReceiver(&receiver);
        if (LayerOffsetDialog* open = LayerOffsetDialog::current())
            open->Destroy();
        panel->setProject(nullptr);
        ShownFrameFixture::TearDown();
        project.logFileModel().stopThreads();
    }

    // Waits in two steps, because the log being loaded and its first layer appearing in the
    // current set are separate events. After it, row 0 of the current set can be used. It returns
    // void since the ASSERT macros need that.
    void openLog()
    {
        ASSERT_TRUE(logs.ok());
        ASSERT_TRUE(project.openLogFile(ulvo::fromUtf8(logs.sized().c_str())));
        ASSERT_TRUE(projecttest::awaitLoaded(project, 1));
        ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return layers().getLayer(0) != nullptr; }));
    }

    ryn::Layers& layers() { return project.getLayers(); }
    std::vector<std::string> setNames()
    {
        std::vector<std::string> names;
        for (const ryn::LayerSetPtr& set : layers().getLayerSetModel().elements())
            names.push_back(set->name().utf8_string());
        return names;
    }
    std::string currentName() { return layers().getCurrentSet()->name().utf8_string(); }

    // Answers the name prompt with `text` (null cancels) and keeps what it proposed.
    void answerPrompt(const wchar_t* text, void (LayersPanel::*command)())
    {
        // The hook stays in force until this function returns, which covers the modal loop run by
        // the command below.
        AnswerHook hook(
            [this, text](wxDialog* dialog)
            {
                wxTextCtrl* entry = textEntryOf(dialog);
                // A dialog with no text entry is cancelled below rather than left open, since the
                // command would otherwise not return. `proposed` then keeps the value of the
                // prompt before.
                if (entry)
                {
                    proposed = entry->GetValue().utf8_string();
                    if (text)
                        entry->SetValue(text);
                }
                // The pointer decides, not the length: nullptr cancels, while L"" presses OK with
                // an empty name, so the two refusals can be tested apart.
                dialog->EndModal(text && entry ? wxID_OK : wxID_CANCEL);
            });
        (panel->*command)();
    }

    // Selects in the grid through an index of the current set's own model, so the row must exist
    // there and the grid must be showing that set.
    void selectRow(int row)
    {
        ryn::LayerListModel& rows = layers().getCurrentSetLayers();
        panel->grid()->setSelection(ulvo::ModelSelection(rows.index(row, 0, ulvo::ModelIndex::invalid)));
    }

    // A press or double click at a point of the row's cell in the column.
    ulvo::gui::wx::GridCellEvent cellEvent(int row, int column, wxPoint offsetInCell)
    {
        ulvo::gui::wx::GridCellEvent event;
        event.row = row;
        event.column = column;
        event.position = panel->grid()->cellRect(row, column).GetTopLeft() + offsetInCell;
        return event;
    }
    // Gives the centre of the check box relative to its cell, the form cellEvent expects, which
    // adds the cell's corner back. A box of 16 by 16 that starts 2 pixels right of and below the
    // corner gives (10, 10).
    wxPoint checkBoxPoint(int row)
    {
        const wxRect cell = panel->grid()->cellRect(row, 0);
        const wxRect box = panel->checkBoxRect(cell);
        return box.GetTopLeft() - cell.GetTopLeft() + wxPoint(box.width / 2, box.height / 2);
    }

    // Members are destroyed in reverse order, so the project goes before the log folder it reads
    // from, and the application object outlives both.
    ScopedUlvoApp app;
    projecttest::LogFolder logs;
    projecttest::RecordingFrame mainFrame;
    AppProject project;
    LayersPanel* panel = nullptr;
    std::string proposed;
    // Runs on from SetUp and is not reset, so a test that wants one change's notices compares with
    // a count taken earlier.
    int offsetNotices = 0;
    struct Receiver : ulvo::GuardedObject
    {
    } receiver;
};

TEST_F(LayersPanelTest, NamePromptsProposeTheNextNumberAndIgnoreEmptyOrCancelledAnswers)
{
    // A new project already has one set, numbered 0, which is why the first proposal below is
    // number 1.
    EXPECT_EQ(panel->combo()->GetValue().utf8_string(), "Layer Set 0");
    answerPrompt(nullptr, &LayersPanel::newLayerSet);
    EXPECT_EQ(proposed, "Layer Set 1");
    answerPrompt(L"", &LayersPanel::newLayerSet);
    EXPECT_EQ(setNames(), std::vector<std::string>{"Layer Set 0"});

    // Markup characters in a name must be stored and shown as typed, not read as formatting.
    answerPrompt(L"<b>Wet</b>", &LayersPanel::newLayerSet);
    EXPECT_EQ(setNames(), (std::vector<std::string>{"Layer Set 0", "<b>Wet</b>"}));
    EXPECT_EQ(currentName(), "<b>Wet</b>");
    EXPECT_EQ(panel->combo()->GetValue().utf8_string(), "<b>Wet</b>");

    // Renaming proposes the name the set has now, not a new number.
    answerPrompt(L"", &LayersPanel::renameLayerSet);
    EXPECT_EQ(proposed, "<b>Wet</b>");
    answerPrompt(L"Dry", &LayersPanel::renameLayerSet);
    EXPECT_EQ(currentName(), "Dry");
    EXPECT_EQ(panel->combo()->GetValue().utf8_string(), "Dry");
}

TEST_F(LayersPanelTest, DeletingASetMakesTheOneBeforeItCurrentAndItsLayersActive)
{
    openLog();
    ryn::LogFile* log = layers().getMainLogFile();
    struct Case
    {
        int deleted;
        std::vector<std::string> left;
        std::string current;
    };
    // Sets A, B and C stand in rows 0, 1 and 2. Deleting B makes A current and deleting C makes B
    // current. Deleting A is the edge case: nothing stands before it, so B, which moves up into
    // row 0, is taken.
    const Case cases[] = {
        {1, {"A", "C"}, "A"},
        {0, {"B", "C"}, "B"},
        {2, {"A", "B"}, "B"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.deleted);
        ryn::LayerSetListModel& sets = layers().getLayerSetModel();
        // The sets present before the new ones are added. The second round finds A and C left by
        // the first, so it is 2 there and both are removed from the front below.
        const int old = sets.count();
        for (const wchar_t* name : {L"A", L"B", L"C"})
        {
            const int row = layers().addLayerSet(name);
            // Each set shows the log's whole length, disabled in all but one.
            ryn::LayerPtr layer(new ryn::Layer(log, -1));
            // The one enabled layer sits in the set expected to be current. If another set became
            // active, its layer would be disabled and the active count would be 0 instead of 1.
            layer->setEnabled(std::wstring(name) == (c.current == "A" ? L"A" : L"B"));
            sets.element(row)->layers().append(layer);
        }
        // The old sets go after the new ones are in, so the list does not run empty on the way and
        // no substitute set is called for. Row 0 is removed each time because the rest move up.
        for (int i = 0; i < old; ++i)
            layers().removeLayerSet(0);
        // Detaching and attaching again makes the panel start from the rebuilt list, so the choice
        // in the combo box is made against the sets of this round.
        panel->setProject(nullptr);
        panel->setProject(&project);
        panel->combo()->setSelection(sets.index(c.deleted, 0, ulvo::ModelIndex::invalid));
        const ScopedThemeMode dark(1);
        {
            // Deleting asks for confirmation; the hook finds the Yes button by its id and presses
            // it. The inner block ends the hook before the checks.
            AnswerHook hook([](wxDialog* shown) { click(shown->FindWindow(wxID_YES)); });
            panel->deleteLayerSet();
        }
        EXPECT_EQ(setNames(), c.left);
        EXPECT_EQ(currentName(), c.current);
        EXPECT_EQ(panel->combo()->GetValue().utf8_string(), c.current);
        EXPECT_EQ(layers().getActiveLayerCount(), 1u);
        // Compares addresses: the grid has to show the current set's own model, as one left on the
        // deleted set's model would list the wrong layers.
        EXPECT_EQ(panel->grid()->model(), &layers().getCurrentSetLayers());
    }
    // The last set goes: a fresh one takes its place.
    panel->combo()->setSelection(layers().getLayerSetModel().index(0, 0, ulvo::ModelIndex::invalid));
    const ScopedThemeMode dark(1);
    // The last case leaves A and B, so two deletions are needed. The first takes A and makes B
    // current, the second takes B and leaves nothing to fall back on.
    for (int i = 0; i < 2; ++i)
    {
        AnswerHook hook([](wxDialog* shown) { click(shown->FindWindow(wxID_YES)); });
        panel->deleteLayerSet();
    }
    EXPECT_EQ(setNames(), std::vector<std::string>{"Layer Set 0"});
    // The replacement set starts without layers, so the log's layers from the deleted sets no
    // longer count as active.
    EXPECT_EQ(layers().getActiveLayerCount(), 0u);
}

TEST_F(LayersPanelTest, NewLayerWithoutLogsOpensNothing)
{
    int shown = 0;
    // A dialog is not expected here. If one did open, it is counted and cancelled, so the test
    // fails with a message instead of waiting in a modal loop.
    AnswerHook hook(
        [&shown](wxDialog* dialog)
        {
            ++shown;
            dialog->EndModal(wxID_CANCEL);
        });
    panel->newLayer();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(layers().getCurrentSetLayers().count(), 0);
}

TEST_F(LayersPanelTest, NewLayerDialogStartsOnTheMainLayersWholeLogAndOffersOkOnLapRowsOnly)
{
    openLog();
    ryn::LogFile* log = layers().getMainLogFile();
    // Both flags start at the opposite of what is expected, so the checks after the dialog also
    // fail if the hook did not run.
    bool okOnLap = false;
    bool okOnLog = true;
    {
        AnswerHook hook(
            [&](wxDialog* dialog)
            {
                auto* chooser = dynamic_cast<NewLayerDialog*>(dialog);
                ASSERT_NE(chooser, nullptr);
                AbstractProjectItem* lap = chooser->selectedLap();
                ASSERT_NE(lap, nullptr);
                EXPECT_EQ(lap->logFile(), log);
                // Lap index -1 stands for the whole log rather than a single lap.
                EXPECT_EQ(lap->lapIndex(), -1);
                okOnLap = chooser->okButton()->IsEnabled();
                ProjectModel& model = project.projectModel();
                // The tree selects by model index, so the log is first mapped to its project item
                // and the item to its index. That row is the log itself, the parent kind of row
                // that can't become a layer.
                const ulvo::ModelIndex logRow = model.indexOf(model.itemOfLogFile(log));
                chooser->tree()->setRootSelection(ulvo::ModelSelection(logRow));
                okOnLog = chooser->okButton()->IsEnabled();
                // Accepting a log row leaves the dialog open.
                chooser->accept();
                EXPECT_TRUE(chooser->IsModal());
                // Goes back to a row that can be accepted; pressing OK then ends the modal loop
                // and lets newLayer finish.
                chooser->selectLap(log, -1);
                click(chooser->okButton());
            });
        panel->newLayer();
    }
    EXPECT_TRUE(okOnLap);
    EXPECT_FALSE(okOnLog);
    // One layer came with the log and one from the dialog. The new one is appended at row 1 and
    // becomes the selection.
    ASSERT_EQ(layers().getCurrentSetLayers().count(), 2);
    EXPECT_EQ(layers().getActiveLayerCount(), 2u);
    EXPECT_EQ(panel->grid()->selection().first().row(), 1);
}

TEST_F(LayersPanelTest, CheckBoxClicksToggleTheLayerAndOnlyOtherDoubleClicksOpenTheOffsetDialog)
{
    openLog();
    // Cell and check box rectangles are used as click targets below, so the grid gets a fixed size
    // and the layout is settled first.
    panel->grid()->SetSize(wxSize(400, 200));
    settle();
    // Four pixels in from the right edge of the cell, over the name and clear of the check box. A
    // press there must leave the layer enabled.
    ulvo::gui::wx::GridCellEvent text = cellEvent(0, 0, wxPoint(panel->grid()->cellRect(0, 0).width - 4, 4));
    panel->grid()->cellMouseDown(text);
    EXPECT_EQ(layers().getActiveLayerCount(), 1u);

    ulvo::gui::wx::GridCellEvent box = cellEvent(0, 0, checkBoxPoint(0));
    panel->grid()->cellMouseDown(box);
    EXPECT_FALSE(layers().getCurrentSetLayers().element(0)->isEnabled());
    EXPECT_EQ(layers().getActiveLayerCount(), 0u);
    panel->grid()->cellMouseDown(box);
    EXPECT_EQ(layers().getActiveLayerCount(), 1u);

    selectRow(0);
    // A quick pair of clicks on the box is two toggles, so its double click must not open the
    // dialog as well.
    panel->grid()->cellDoubleClicked(box);
    EXPECT_EQ(LayerOffsetDialog::current(), nullptr);
    ulvo::gui::wx::GridCellEvent offset = cellEvent(0, 1, wxPoint(4, 4));
    panel->grid()->cellDoubleClicked(offset);
    ASSERT_NE(LayerOffsetDialog::current(), nullptr);
    // The same object and not just an equal one: the dialog has to work on the layer in the set.
    EXPECT_EQ(LayerOffsetDialog::current()->layer(), layers().getCurrentSetLayers().element(0).get());
}

TEST_F(LayersPanelTest, MovesPastTheEndsAndClearingNoOffsetsChangeNothing)
{
    openLog();
    selectRow(0);
    panel->cloneLayer();
    ryn::LayerListModel& rows = layers().getCurrentSetLayers();
    ASSERT_EQ(rows.count(), 2);
    EXPECT_EQ(panel->grid()->selection().first().row(), 1);
    // Follows the clone by address while rows change places. After deleteLayer at the end it is
    // only compared, not dereferenced, as the layer may be gone by then.
    ryn::Layer* second = rows.element(1).get();

    // The clone is in row 1 of two, so a move by 1 would lead to row 2, which does not exist.
    // Order and selection both stay.
    panel->moveLayer(1);
    EXPECT_EQ(rows.element(1).get(), second);
    EXPECT_EQ(panel->grid()->selection().first().row(), 1);
    // A valid move: the clone goes to row 0 and the selection goes with it, so a further command
    // still acts on the same layer.
    panel->moveLayer(-1);
    EXPECT_EQ(rows.element(0).get(), second);
    EXPECT_EQ(panel->grid()->selection().first().row(), 0);
    panel->moveLayer(-1);
    EXPECT_EQ(rows.element(0).get(), second);
    EXPECT_EQ(panel->grid()->selection().first().row(), 0);

    // With no offset set there is nothing to clear, and no notice may be sent for it.
    panel->clearAllOffsets();
    EXPECT_EQ(offsetNotices, 0);
    second->setUserOffset(2000000000, 0.0);
    // The notice for setting the offset has to arrive before the count is taken, or it could be
    // mistaken below for the notice of clearing it.
    ulvo::testing::pumpGuiUntil([&] { return offsetNotices > 0; });
    const int before = offsetNotices;
    panel->clearAllOffsets();
    EXPECT_EQ(second->getUserTimeOffset(), 0);
    EXPECT_TRUE(ulvo::testing::pumpGuiUntil([&] { return offsetNotices > before; }));

    // Acts on the selected row 0, which is the clone, so the layer left over must be the first
    // one.
    panel->deleteLayer();
    EXPECT_EQ(rows.count(), 1);
    EXPECT_NE(rows.element(0).get(), second);
}

// The offsets keep their room; names show whole while the panel is wide enough for them, and
// shortened, whole in their tool tips, when it is not.
TEST_F(LayersPanelTest, LayerNamesFitTheirColumnOrShowWholeInTheirToolTips)
{
    openLog();
    selectRow(0);
    panel->cloneLayer();
    ulvo::gui::wx::ModelGrid& grid = *panel->grid();
    ryn::LayerListModel& rows = layers().getCurrentSetLayers();
    // Measures the text of each row in the grid's own font and returns the widest, or 0 for a set
    // without rows. The float matches the type of the column sizes.
    const auto widest = [&](int column)
    {
        int width = 0;
        for (int row = 0; row < rows.count(); ++row)
            width = std::max(width, grid.GetTextExtent(grid.cellText(row, column)).x);
        return static_cast<float>(width);
    };
    // The room the check box takes before the name, found by placing it in an empty cell at the
    // origin. GetRight is the last pixel inside, hence the 1: a box from x 2 with width 16 ends at
    // 17 and gives an indent of 18.
    const float indent = static_cast<float>(panel->checkBoxRect(wxRect()).GetRight() + 1);
    frame->SetClientSize(wxSize(260, 300));
    settle();
    EXPECT_GE(grid.columnAxis()->itemSize(0), indent + widest(0));
    EXPECT_GE(grid.columnAxis()->itemSize(1), widest(1));

    frame->SetClientSize(wxSize(160, 300));
    settle();
    // When room runs short the name column alone gives way: the offsets still fit whole while the
    // names get less than they need.
    EXPECT_GE(grid.columnAxis()->itemSize(1), widest(1));
    EXPECT_LT(grid.columnAxis()->itemSize(0), indent + widest(0));
    saveShot(frame, "layers_panel_narrow.png");
    // The pointer resting on a shortened name shows it whole.
    ASSERT_TRUE(ulvo::testing::XTestPointer::available());
    // The pointer is moved for real, so another window lying over the frame would receive the
    // hover instead.
    frame->Raise();
    settle();
    const wxRect cell = grid.cellRect(0, 0);
    // The cell rectangle is in content coordinates, so the scroll position is taken off before the
    // conversion to the screen. Four pixels in from the bottom right corner still lies within the
    // cell.
    ulvo::testing::movePointerTo(
        grid.viewport()->ClientToScreen(cell.GetBottomRight() - grid.scrollPosition() - wxPoint(4, 4)));
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return !grid.viewport()->GetToolTipText().empty(); }));
    EXPECT_EQ(grid.viewport()->GetToolTipText(), grid.cellText(0, 0));
    EXPECT_TRUE(grid.ellipsize());
}

TEST_F(LayersPanelTest, ANarrowPanelWrapsItsButtonsAboveTheGrid)
{
    // The widths go down, up and down again, so the buttons have to unwrap as well as wrap, and a
    // layout kept from the width before would show.
    for (const int width : {260, 160, 500, 100})
    {
        SCOPED_TRACE(width);
        frame->SetClientSize(wxSize(width, 300));
        settle();
        const wxRect inside(panel->GetClientSize());
        // The height one button needs. Comparing each button with it catches a wrapped row that is
        // squeezed to fit instead of making the strip taller.
        const int full = panel->button(LayersPanel::NewLayerSet)->GetEffectiveMinSize().y;
        for (int command = 0; command < LayersPanel::CommandCount; ++command)
        {
            const wxRect button = panel->button(static_cast<LayersPanel::Command>(command))->GetRect();
            EXPECT_EQ(button.height, full) << command;
            EXPECT_TRUE(inside.Contains(button)) << command;
            EXPECT_LE(button.GetBottom(), panel->grid()->GetPosition().y) << command;
        }
    }
}

// At the width it opens with above the project explorer the strip keeps its buttons in one row,
// in the light theme as in the dark one.
TEST_F(LayersPanelTest, AtItsUsualWidthTheButtonsFitOneRowInEitherTheme)
{
    const ThemeModeBack themeBack;
    for (const int mode : {0, 1})
    {
        SCOPED_TRACE(mode == 0 ? "light" : "dark");
        // On the fixture's application object, which has the buttons' pictures.
        ulvo::gui::wx::App::setThemeMode(mode);
        // The panel is built anew under each theme mode. Destroying the old one also takes it out
        // of the sizer, so the new one is added there, and `panel` is set to it because TearDown
        // uses that pointer.
        panel->setProject(nullptr);
        panel->Destroy();
        panel = new LayersPanel(frame);
        frame->GetSizer()->Add(panel, 1, wxEXPAND);
        panel->setProject(&project);
        frame->SetClientSize(wxSize(200, 300));
        frame->Layout();
        settle();
        const wxRect inside(panel->GetClientSize());
        // The first button's top is the measure: a button that had wrapped would have a larger y.
        const int row = panel->button(LayersPanel::NewLayerSet)->GetRect().y;
        for (int command = 0; command < LayersPanel::CommandCount; ++command)
        {
            const wxRect button = panel->button(static_cast<LayersPanel::Command>(command))->GetRect();
            EXPECT_EQ(button.y, row) << command;
            EXPECT_TRUE(inside.Contains(button)) << command;
        }
    }
}

TEST_F(LayersPanelTest, ContextMenuFollowsTheSetAndTheSelection)
{
    openLog();
    // Builds a fresh menu at each call, so the labels reflect the selection of that moment.
    // Separators come out as "-" to make the grouping comparable too.
    const auto labels = [this]
    {
        ulvo::gui::wx::MenuPopup menu;
        panel->addContextMenuItems(menu, 0, nullptr);
        std::vector<std::string> items;
        for (wxMenuItem* item : menu.GetMenuItems())
            items.push_back(item->IsSeparator() ? "-" : item->GetItemLabel().utf8_string());
        return items;
    };
    // Nothing is selected yet, so the commands that need a layer are absent. Just the first four
    // entries are compared, up to the second separator; the size check keeps begin() + 4 within
    // the vector.
    std::vector<std::string> none = labels();
    ASSERT_GE(none.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(none.begin(), none.begin() + 4),
              (std::vector<std::string>{"Add Layer...", "-", "Clear All Offsets", "-"}));
    // A selected layer brings in Clone, Remove, Set Offset and Clear Offset, which makes eight
    // entries up to the second separator.
    selectRow(0);
    std::vector<std::string> selected = labels();
    ASSERT_GE(selected.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(selected.begin(), selected.begin() + 8),
              (std::vector<std::string>{"Add Layer...", "Clone Layer", "Remove Layer", "-", "Set Offset",
                                        "Clear Offset", "Clear All Offsets", "-"}));
}

// The panel as the program has it: docked in the main frame, across a save and a reopen.
class LayersPanelReopenTest : public shelltest::MainFrameFixture
{
protected:
    // The base constructor has made `frame` by now, so the program can be started here, before
    // SetUp. The path of the shutdown check is set ahead of startup.
    LayersPanelReopenTest()
    {
        ulvo::ShutdownChecker::process().setFilePath(ulvo::fs::userDataPath(L"shutdown_check.txt"));
        frame->startup();
    }
    void TearDown() override
    {
        if (LayerOffsetDialog* open = LayerOffsetDialog::current())
            open->Destroy();
        // Destroying a top-level window just queues it for deletion; settling lets that happen
        // before the test object goes.
        settle();
    }

    // Asked of the frame at each call, since closing and reopening may put another project there.
    // A reference kept across that would be unsafe to use.
    AppProject& project() { return *frame->project(); }
    ryn::Layers& layers() { return project().getLayers(); }
    bool awaitLoaded()
    {
        // The count is tested first because file 0 can't be asked for while the list is empty.
        // False means the log did not load in time.
        return ulvo::testing::pumpGuiUntil(
            [&] { return project().logFileCount() > 0 && project().logFileAt(0)->isLoaded(); });
    }
    // Reads the grid's texts and not the model, so it tells what is on show. The panel must exist.
    std::vector<std::string> shownRows()
    {
        std::vector<std::string> rows;
        ulvo::gui::wx::ModelGrid& grid = *LayersPanel::instance()->grid();
        for (int row = 0; row < grid.rowCount(); ++row)
            rows.push_back(grid.cellText(row, 0).utf8_string());
        return rows;
    }
    // Screen point of a grid point in content coordinates.
    wxPoint onScreen(wxPoint content)
    {
        ulvo::gui::wx::ModelGrid& grid = *LayersPanel::instance()->grid();
        return grid.viewport()->ClientToScreen(content - grid.scrollPosition());
    }
    wxPoint cellCentre(int row, int column)
    {
        const wxRect cell = LayersPanel::instance()->grid()->cellRect(row, column);
        return onScreen(cell.GetPosition() + cell.GetSize() / 2);
    }
};

TEST_F(LayersPanelReopenTest, AReopenedProjectsLayersAreListedAndCanBeChanged)
{
    projecttest::LogFolder logs;
    ASSERT_TRUE(logs.ok());
    ASSERT_TRUE(ulvo::testing::XTestPointer::available());
    ASSERT_TRUE(frame->openLogFile(ulvo::fromUtf8(logs.sized().c_str())));
    ASSERT_TRUE(awaitLoaded());
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return layers().getMainLayer() != nullptr; }));
    // A second layer on the same log, for lap 0, so that the saved project holds more than loading
    // a log would produce by itself.
    layers().addLayer(layers().getMainLogFile(), 0);
    frame->displayLayersPanel();
    settle();
    ASSERT_NE(LayersPanel::instance(), nullptr);
    const std::vector<std::string> before = shownRows();
    ASSERT_EQ(before.size(), 2u);
    // The project is saved into the log folder, which lives until the end of the test and so is
    // still there for the reopen.
    const std::string path = logs.path("layers.rynp");
    ASSERT_TRUE(frame->saveProject(ulvo::fromUtf8(path.c_str())));

    ASSERT_TRUE(frame->closeProject());
    ASSERT_TRUE(frame->openProjectFile(ulvo::fromUtf8(path.c_str()), true, false));
    ASSERT_TRUE(awaitLoaded());
    settle();
    // Fetched again after the reopen, not kept from before, as is the model the grid is compared
    // with.
    LayersPanel* panel = LayersPanel::instance();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(layers().getCurrentSetLayers().count(), 2);
    EXPECT_EQ(panel->grid()->model(), &layers().getCurrentSetLayers());
    EXPECT_EQ(shownRows(), before);
    EXPECT_EQ(panel->combo()->GetValue().utf8_string(), "Layer Set 0");
    frame->Raise();
    settle();

    // Turned off by its check box.
    const wxRect second = panel->checkBoxRect(panel->grid()->cellRect(1, 0));
    ulvo::testing::clickAt(onScreen(second.GetPosition() + second.GetSize() / 2));
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return layers().getActiveLayerCount() == 1u; }));
    EXPECT_FALSE(layers().getCurrentSetLayers().element(1)->isEnabled());

    // Offset through a double click on its Offset cell.
    ulvo::testing::movePointerTo(cellCentre(1, 1));
    // Both clicks are sent without pumping in between, so they follow closely enough to count as a
    // double click.
    for (int click = 0; click < 2; ++click)
    {
        ulvo::testing::XTestPointer::press(1);
        ulvo::testing::XTestPointer::release(1);
    }
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return LayerOffsetDialog::current() != nullptr; }));
    EXPECT_EQ(LayerOffsetDialog::current()->layer(), layers().getCurrentSetLayers().element(1).get());
    LayerOffsetDialog::current()->Destroy();
    settle();

    // Removed by the strip's button.
    ulvo::gui::wx::Button& remove = *panel->button(LayersPanel::DeleteLayer);
    ulvo::testing::clickAt(remove.GetScreenRect().GetPosition() + remove.GetSize() / 2);
    ASSERT_TRUE(ulvo::testing::pumpGuiUntil([&] { return layers().getCurrentSetLayers().count() == 1; }));
    EXPECT_EQ(shownRows(), std::vector<std::string>{before.front()});
}

} // namespace
