/*
 * Tests panels that follow state kept elsewhere: the properties panel shows the model of the view
 * that last had the focus, and the undo panels show and step through the one application-wide
 * command history. Focus changes are reported by hand and the properties update is posted, so the
 * tests run posted work before they look. The undo panels are checked straight after each command.
 */
#include "workspace_gui_support.h"
#include "workspace_propertiespanel.h"
#include "workspace_undohistorypanel.h"

#include "ulvo_commandhistory.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_propertygrid.h"
#include "ulvo_gui_wx_undohistorygrid.h"

#include "gui_pump.h"

#include <gtest/gtest.h>

namespace
{

// Two views side by side and the properties panel beside them.
class PropertiesPanelTest : public wstest::WorkspaceFixture
{
protected:
    void SetUp() override
    {
        WorkspaceFixture::SetUp();
        host = new wxPanel(frame);
        frame->GetSizer()->Add(host, 1, wxEXPAND);
        first = new wstest::TestView(host, L"first", 1);
        second = new wstest::TestView(host, L"second", 2);
        panel = new PropertiesPanel(host);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        for (wxWindow* window :
             {static_cast<wxWindow*>(first), static_cast<wxWindow*>(second), static_cast<wxWindow*>(panel)})
            row->Add(window, 1, wxEXPAND);
        host->SetSizer(row);
        frame->Layout();
        settle();
    }

    // The focus moves as the application reports it, then the deferred update runs.
    void focus(wxWindow* window)
    {
        window->SetFocus();
        ulvo::gui::wx::App::current()->focusChanged(nullptr, window);
        settle();
        runPosted();
    }

    ulvo::String shownText() const
    {
        // Reads column 1 of the first row under the model's second top-level row, which for a
        // TestView holds the name it was built with. An empty string means that no model is shown.
        ulvo::PropertyModel* model = panel->model();
        if (!model)
            return {};
        const ulvo::ModelIndex data = model->index(1, 0);
        return model->text(model->index(0, 1, data), ulvo::RoleText);
    }

    wxPanel* host = nullptr;
    wstest::TestView* first = nullptr;
    wstest::TestView* second = nullptr;
    PropertiesPanel* panel = nullptr;
};

TEST_F(PropertiesPanelTest, FollowsTheFocusedViewKeepsItForGridClicksAndEmptiesWhenItCloses)
{
    focus(first);
    ASSERT_EQ(panel->shownView(), first);
    EXPECT_EQ(shownText(), L"first");

    focus(second);
    EXPECT_EQ(panel->shownView(), second);
    EXPECT_EQ(shownText(), L"second");

    focus(panel->gridPanel()->grid());
    EXPECT_EQ(panel->shownView(), second) << "the grid's own focus keeps the properties";

    // Held, so that a new model cannot take the old one's address.
    const ulvo::RCPtr<ulvo::PropertyModel> secondModel(panel->model());
    focus(first);
    EXPECT_EQ(panel->shownView(), first);
    EXPECT_EQ(shownText(), L"first");

    // Only the shown view's notice rebuilds.
    const ulvo::RCPtr<ulvo::PropertyModel> before(panel->model());
    // A notice acts before it returns, so the model's address can be compared without running
    // posted work.
    AppPanel::notifyPropertiesPanel(second);
    EXPECT_EQ(panel->model(), before.get());
    AppPanel::notifyPropertiesPanel(first);
    EXPECT_NE(panel->model(), before.get());

    first->Destroy();
    first = nullptr;
    runPosted();
    EXPECT_EQ(panel->shownView(), nullptr);
    EXPECT_EQ(panel->model(), nullptr);
    focus(second);
    EXPECT_EQ(panel->shownView(), second);
}

TEST_F(PropertiesPanelTest, ALayoutNamingThePanelTwiceMovesTheOneInstance)
{
    registerWindowType(typeid(PropertiesPanel), L"PropertiesPanel", &PropertiesPanel::singletonCreator);
    auto* other = new wxPanel(frame);
    EXPECT_EQ(PropertiesPanel::singletonCreator(other), panel);
    EXPECT_EQ(panel->GetParent(), other);
    EXPECT_EQ(PropertiesPanel::instance(), panel);
    // Moving the panel into a window inside itself would make it its own ancestor, so the creator
    // answers null.
    EXPECT_EQ(PropertiesPanel::singletonCreator(panel), nullptr) << "a parent inside the panel";
}

// A command whose constructor already does the work. addCommand() must therefore only record it:
// run once more, the amounts 1, 10 and 100 would add up to 222 instead of 111. The value is held
// by reference and has to live as long as the history may undo or redo the command.
class AddToHistory : public ulvo::Command
{
public:
    AddToHistory(int& value, int amount) : m_value(value), m_amount(amount) { m_value += amount; }
    void redo() override { m_value += m_amount; }
    void undo() override { m_value -= m_amount; }
    ulvo::String text() const override { return ulvo::String::Format("Add %d", m_amount); }

private:
    int& m_value;
    int m_amount;
};

int selectedRow(UndoHistoryPanel& panel)
{
    return panel.grid()->selection().first().row();
}

TEST_F(PropertiesPanelTest, UndoPanelsJumpThroughTheHistoryAndAgreeOnTheCurrentRow)
{
    ulvo::CommandHistory& history = ulvo::applicationCommandHistory();
    history.clear();
    auto* one = new UndoHistoryPanel(host);
    auto* two = new UndoHistoryPanel(host);
    int value = 0;
    for (int amount : {1, 10, 100})
        history.addCommand(std::make_unique<AddToHistory>(value, amount));
    ASSERT_EQ(value, 111);
    // Row n stands for the state after n commands, so three commands select row 3 and row 0 is the
    // start.
    EXPECT_EQ(selectedRow(*one), 3) << "a command run elsewhere moves the selection";
    EXPECT_EQ(selectedRow(*two), 3);

    // The user's choice in the grid.
    one->grid()->setSelection(ulvo::ModelSelection(ulvo::ModelIndex(0, -1)));
    EXPECT_EQ(value, 0) << "row 0 undoes everything";
    EXPECT_EQ(selectedRow(*one), 0);
    EXPECT_EQ(selectedRow(*two), 0);

    two->onHistorySelected(ulvo::ModelSelection(ulvo::ModelIndex(3, 0)));
    EXPECT_EQ(value, 111) << "the last row redoes everything";
    EXPECT_EQ(selectedRow(*one), 3);

    // An empty selection names no row; taken as row 0 it would undo all three commands.
    one->onHistorySelected(ulvo::ModelSelection());
    EXPECT_EQ(value, 111) << "an empty selection changes nothing";
    one->Destroy();
    two->Destroy();
    runPosted();
    // The history outlives this test, but its commands refer to the local value, so they are
    // dropped before it goes.
    history.clear();
}

} // namespace
