/*
 * Shows a property grid, alone or inside its panel with a description pane, and checks editing,
 * focus, drawing, collapsing and saving. A small view publishes its members into a model; the grid
 * lists each category followed by its properties, so rows 0 to 4 are Look, Title, Scale, Options
 * and Grid, and the tests address rows by these numbers. The grid works on a plain pointer to the
 * model, which the fixture owns, so the model has to be detached before it is replaced or torn
 * down.
 */
#include "ulvo_archivexml.h"
#include "ulvo_boundproperty.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_propertygrid.h"
#include "ulvo_gui_wx_richtextedit.h"
#include "ulvo_gui_wx_splitter.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_propertymodel.h"
#include "ulvo_propertypolicies.h"
#include "ulvo_realpropertypolicy.h"
#include "ulvo_valueproperty.h"

#include <wx/dc.h>

#include "shown_frame_fixture.h"

#include <memory>
#include <vector>

namespace ulvo::gui::wx
{
namespace
{

// What a view publishes: two categories of bound values.
struct PublishedView
{
    String title = "Lap";
    double scale = 1.0;
    bool grid = true;

    // The properties keep pointers to this object's members, so the view must stay where it is and
    // outlive the model. The order of the calls sets the order of the rows.
    void publish(PropertyModel& model)
    {
        PropertyCategory* look = model.category("look", "Look");
        model.add(makeFieldProperty(makePropertyDescription("title", "Title", "Shown above the view."),
                                    &title, StringPropertyPolicy()),
                  look);
        model.add(makeFieldProperty(makePropertyDescription("scale", "Scale"), &scale, RealPropertyPolicy()),
                  look);
        PropertyCategory* options = model.category("options", "Options");
        model.add(makeFieldProperty(makePropertyDescription("grid", "Grid"), &grid, BoolPropertyPolicy()),
                  options);
    }
};

// Makes the focus handler callable from the tests, which can then report a focus change without
// moving the real focus.
class FocusablePropertyGrid : public PropertyGrid
{
public:
    using AbstractGrid::onFocusChanged;
    using PropertyGrid::PropertyGrid;
};

class PropertyGridTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        frame->SetClientSize(400, 400);
    }
    // A test makes either the panel or the bare grid, so each is checked for null. The model is
    // detached while the widgets still exist, ahead of the base's own teardown.
    void TearDown() override
    {
        if (panel)
            panel->clear();
        if (grid)
            grid->setModel(nullptr);
        ShownFrameFixture::TearDown();
    }

    // As the properties panel does: a new model per view.
    void rebuildPanel()
    {
        // Must come before the assignment below, which destroys the old model while the grid would
        // still point at it.
        panel->clear();
        model = std::make_unique<PropertyModel>();
        view.publish(*model);
        panel->grid()->setModel(model.get());
        panel->grid()->setEditorFactory(model.get());
        // Comes last, because it acts on the categories of the model that was just set.
        panel->restoreExpansion();
    }
    void makePanel()
    {
        panel = new PropertyGridPanel(frame, 0);
        panel->SetSize(frame->GetClientSize());
        rebuildPanel();
        settle();
    }
    void makeGrid()
    {
        grid = new FocusablePropertyGrid(frame, wxVSCROLL | wxHSCROLL);
        grid->SetSize(frame->GetClientSize());
        model = std::make_unique<PropertyModel>();
        view.publish(*model);
        grid->setModel(model.get());
        grid->setEditorFactory(model.get());
        settle();
    }
    // Column 0 holds the labels and column 1 the values. Rows hidden by a collapsed category are
    // not in the list.
    static std::vector<String> labels(AbstractGrid& shown)
    {
        std::vector<String> out;
        for (int row = 0; row < shown.rowCount(); ++row)
            out.push_back(shown.cellText(row, 0));
        return out;
    }

    // Declared before the model, and so destroyed after it, since the model's properties point
    // into the view.
    PublishedView view;
    std::unique_ptr<PropertyModel> model;
    PropertyGridPanel* panel = nullptr;
    FocusablePropertyGrid* grid = nullptr;
};

TEST_F(PropertyGridTest, ValueEditorOpensWhicheverColumnWasAskedAndCommitsOnFocusLoss)
{
    makeGrid();
    ASSERT_EQ((std::vector<String>{"Look", "Title", "Scale", "Options", "Grid"}), labels(*grid));
    grid->onFocusChanged(nullptr, grid->viewport());
    // Asks for column 0, the label, yet the editor is expected in column 1, because only values
    // can be edited.
    auto* edit = dynamic_cast<TextEdit*>(grid->editCell(1, 0, true));
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(1, grid->editColumn());
    edit->SelectAll();
    edit->WriteText("Sector");
    // The user clicks into another window.
    grid->onFocusChanged(edit, frame);
    // No Enter was sent: the focus going to a window outside the grid is what closes the editor
    // and stores the text.
    EXPECT_EQ(nullptr, grid->editor());
    EXPECT_EQ("Sector", view.title);
}

// Records the font weight each value cell is drawn with.
class WeightRecordingProperty : public ValueProperty<double, RealPropertyPolicy>
{
public:
    WeightRecordingProperty(double value, const String& name, std::vector<int>& weights)
        : ValueProperty(value, name, name, RealPropertyPolicy()), m_weights(weights)
    {
    }
    void drawValue(IGridCellRenderer& renderer, GridCellRenderInfo& info) override
    {
        // Read before the base class draws, so this is the font that the grid has already put on
        // the device context for the value.
        m_weights.push_back(info.dc.GetFont().GetNumericWeight());
        ValueProperty::drawValue(renderer, info);
    }

private:
    // Belongs to the test, so the recorded weights can be read without going through the property.
    std::vector<int>& m_weights;
};

TEST_F(PropertyGridTest, ValuesAwayFromTheirDefaultAreDrawnBold)
{
    grid = new FocusablePropertyGrid(frame, wxVSCROLL | wxHSCROLL);
    grid->SetSize(frame->GetClientSize());
    model = std::make_unique<PropertyModel>();
    std::vector<int> atDefault;
    std::vector<int> changed;
    // 0.0 is the value that counts as the default here; 2.0 differs from it and is expected in
    // bold.
    model->add(new WeightRecordingProperty(0.0, "plain", atDefault));
    model->add(new WeightRecordingProperty(2.0, "changed", changed));
    grid->setModel(model.get());
    settle();
    // Marks everything for repainting, and Update then paints at once. A cell may be painted more
    // than once, so the checks below look at the last weight.
    grid->refreshAll();
    grid->Update();
    settle();
    ASSERT_FALSE(atDefault.empty());
    ASSERT_FALSE(changed.empty());
    EXPECT_LT(atDefault.back(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(wxFONTWEIGHT_BOLD, changed.back());
}

TEST_F(PropertyGridTest, KeyboardFocusSelectsTheFirstRowOfAnEmptySelection)
{
    makeGrid();
    ASSERT_TRUE(grid->selection().isEmpty());
    // The wx call for focus that arrives by keyboard. Row 0, a category, is selected although it
    // holds no value.
    grid->SetFocusFromKbd();
    ASSERT_FALSE(grid->selection().isEmpty());
    EXPECT_EQ(0, grid->selection().first().row());
}

TEST_F(PropertyGridTest, ShiftTabCommitsAndTabOpensTheCurrentEditor)
{
    makeGrid();
    // Row 2 is Scale. Tab opens the editor of the selected row, so a selection has to exist first.
    grid->setSelection(ModelSelection(grid->cellIndex(2, 0)));
    wxNavigationKeyEvent forward;
    forward.SetFromTab(true);
    forward.SetDirection(true);
    grid->viewport()->GetEventHandler()->ProcessEvent(forward);
    auto* edit = dynamic_cast<TextEdit*>(grid->editor());
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(2, grid->editRow());
    edit->SelectAll();
    edit->WriteText("2.5");
    wxNavigationKeyEvent backward;
    backward.SetFromTab(true);
    backward.SetDirection(false);
    // Going backward with an open editor closes it and keeps the input: "2.5" ends up in the bound
    // double.
    grid->viewport()->GetEventHandler()->ProcessEvent(backward);
    EXPECT_EQ(nullptr, grid->editor());
    EXPECT_DOUBLE_EQ(2.5, view.scale);
}

TEST_F(PropertyGridTest, DescriptionPaneShowsLabelNameAndDescription)
{
    makePanel();
    PropertyGrid& shown = *panel->grid();
    shown.setSelection(ModelSelection(shown.cellIndex(1, 1)));
    // The pane starts with the label, then the name, a blank line and the description. The tooltip
    // leaves out the label.
    EXPECT_EQ("Title\ntitle\n\nShown above the view.", String(panel->descriptionPane()->GetValue()));
    EXPECT_EQ("title\n\nShown above the view.", String(panel->descriptionPane()->GetToolTipText()));
    panel->clear();
    EXPECT_EQ("", String(panel->descriptionPane()->GetValue()));
}

TEST_F(PropertyGridTest, CollapsedCategoriesStayCollapsedAcrossARebuild)
{
    makePanel();
    PropertyGrid& shown = *panel->grid();
    EXPECT_EQ(5, shown.rowCount());
    // Index 0 at the top level is Look; collapsing it hides Title and Scale and leaves three of
    // the five rows.
    shown.toggleExpanded(shown.tree().index(0, 0, ModelIndex::invalid));
    EXPECT_EQ((std::vector<String>{"Look", "Options", "Grid"}), labels(shown));
    // The new model brings new category objects, so the collapsed state has to be carried over
    // from outside the model. The grid itself stays, and the reference remains valid.
    rebuildPanel();
    EXPECT_EQ((std::vector<String>{"Look", "Options", "Grid"}), labels(shown));
}

TEST_F(PropertyGridTest, DescriptionHeightTravelsAsSash)
{
    makePanel();
    panel->splitter()->setPaneSizes(-1, 120);
    ArchiveXml saving(Archive::kSaving);
    saving.enterChild(L"panel");
    panel->serialize(saving);
    saving.leaveChild();
    String text;
    saving.toString(text, false);
    EXPECT_NE(String::npos, text.find("sash=\"120\"")) << text;

    // Moves the sash away from the saved place, so that the 120 found after loading can only come
    // from the archive.
    panel->splitter()->setPaneSizes(-1, 40);
    ArchiveXml loading(Archive::kLoading);
    loading.fromString(text);
    loading.enterChild(L"panel");
    panel->serialize(loading);
    loading.leaveChild();
    EXPECT_EQ(120, panel->splitter()->secondSize());

    ArchiveXml without(Archive::kLoading);
    without.fromString("<panel/>");
    without.enterChild(L"panel");
    panel->serialize(without);
    without.leaveChild();
    // An archive without the entry gives 0 and does not keep the height from before.
    EXPECT_EQ(0, panel->splitter()->secondSize());
}

} // namespace
} // namespace ulvo::gui::wx
