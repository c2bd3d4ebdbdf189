/*
 * Drives the threshold editor through real windows: the panel's buttons and cells, the modal
 * dialog around it, the property that opens the dialog and the painted colour column. Bands go
 * from an owner through a member property into the dialog's panel, and come back through the
 * owner's setter only after OK and only if the value differs. The owner counts its sets, which
 * tells a skipped set from one that stored an equal value. Opening a dialog blocks until it is
 * answered, so a hook that answers it has to be in place before the click or call that opens it.
 */
#include "gauges_thresholdseditor.h"
#include "gauges_thresholdspanel.h"
#include "gauges_thresholdspropertypolicy.h"

#include "ulvo_archivexml.h"
#include "ulvo_gradient.h"
#include "ulvo_guarded.h"
#include "ulvo_gui_wx_buttonedit.h"
#include "ulvo_gui_wx_gridviewport.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_programresources.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_predefinedgradients.h"

#include "modal_answer_hook.h"
#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include <wx/imagpng.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace ryn
{
namespace
{

using ulvo::ModelIndex;
using ulvo::ModelSelection;
using ulvo::String;

// Stands in for a gauge renderer: owns its bands and counts the values set on it.
class BandOwner : public ulvo::GuardedObject
{
public:
    const GaugeThresholds& thresholds() const { return m_thresholds; }
    // Counts a set of an equal value too, as the comparing is the property's job. Tests put the
    // counter back to 0 after their own calls, so that it holds the property's sets alone.
    void setThresholds(const GaugeThresholds& thresholds)
    {
        m_thresholds = thresholds;
        ++sets;
    }
    int sets = 0;

private:
    GaugeThresholds m_thresholds;
};

class GaugeThresholdsEditorTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        // The images and gradients are registered before the base fixture sets up, so they are
        // there for the windows made afterwards.
        app.app().resources().addTable(programImageResources());
        ulvo::gui::wx::registerPredefinedGradients();
        ShownFrameFixture::SetUp();
    }

    // The maximum is one above the minimum, so a band made here can be told by its minimum. A band
    // the editor adds has the minimum 0.
    static GaugeThreshold band(double minimum)
    {
        GaugeThreshold made;
        made.minimum = minimum;
        made.maximum = minimum + 1;
        return made;
    }
    static GaugeThresholds bands(std::initializer_list<double> minima)
    {
        GaugeThresholds value;
        for (const double minimum : minima)
            value.bands.push_back(band(minimum));
        return value;
    }
    // Reduces the panel to its minima in row order, which is enough to follow adds, deletes and
    // moves.
    static std::vector<double> minima(const GaugeThresholdsPanel& panel)
    {
        GaugeThresholds out;
        panel.thresholds(out);
        std::vector<double> values;
        for (const GaugeThreshold& b : out.bands)
            values.push_back(b.minimum);
        return values;
    }
    // The factory returns the base type, and the cast relies on this policy producing a
    // GaugeThresholdsProperty. A second RCPtr is made from the raw pointer, which relies on the
    // reference count living in the object itself. The property doesn't own the owner it points
    // at.
    static ulvo::RCPtr<GaugeThresholdsProperty> propertyOf(BandOwner& owner)
    {
        const ulvo::RCPtr<ulvo::Property> made = ulvo::makeMemberProperty(
            ulvo::makePropertyDescription(L"threshold_markers", L"Threshold Markers"), &owner,
            &BandOwner::thresholds, &BandOwner::setThresholds,
            GaugeThresholdsPropertyPolicy(1, 0x200000, L"{values}"));
        return ulvo::RCPtr<GaugeThresholdsProperty>(static_cast<GaugeThresholdsProperty*>(made.get()));
    }
    // Runs the property's pop-up editor, answering its dialog with `answer`.
    static int popUp(GaugeThresholdsProperty& property,
                     const std::function<void(GaugeThresholdsEditor&)>& answer)
    {
        // Stays 0 if no dialog opens, so callers check the result to be sure that their answer ran
        // at all.
        int shown = 0;
        AnswerHook hook(
            [&](wxDialog* dialog)
            {
                ++shown;
                auto* editor = dynamic_cast<GaugeThresholdsEditor*>(dialog);
                ASSERT_NE(nullptr, editor);
                answer(*editor);
            });
        // The call returns only once the dialog has closed, so the hook above must stay alive
        // across it.
        const GaugeThresholdsPropertyPolicy::PopupEditor popup(property);
        popup();
        return shown;
    }

    // A member, so the application is already there when SetUp registers the images.
    ScopedUlvoApp app;
};

// The steps share one panel, and each starts from the list the one before it left, so their order
// matters.
TEST_F(GaugeThresholdsEditorTest, TheButtonsAddDeleteAndMoveTheSelectedRows)
{
    auto* panel = new GaugeThresholdsPanel(frame);
    int changes = 0;
    panel->changed.connect([&changes] { ++changes; });
    panel->setThresholds(bands({1, 2, 3}));
    // Filling the panel emits changed once, which is the 1 in the total at the end.
    EXPECT_EQ(1, changes);
    // Selects whole rows: columns 0 to 3 are all the columns a band has.
    const auto select = [&](int first, int last)
    { panel->grid().setSelection(ModelSelection(ModelIndex(first, 0), ModelIndex(last, 3))); };
    const auto press = [](ulvo::gui::wx::Button& button) { button.clicked(); };
    struct Step
    {
        const char* what;
        int first;
        int last;
        ulvo::gui::wx::Button& (GaugeThresholdsPanel::*button)();
        std::vector<double> expected;
    };
    // Adding at row 1 puts a new band, minimum 0, in front of 2. Moving rows 1 and 2 down takes 0
    // and 2 below 3, giving {1, 3, 0, 2}. Moving row 3 up swaps 2 and 0, and deleting rows 0 and 1
    // leaves {2, 0}. A first row of -1 means an empty selection, for which the new band goes to
    // the end.
    const Step steps[] = {
        {"add before the second row", 1, 1, &GaugeThresholdsPanel::addButton, {1, 0, 2, 3}},
        {"up at the top moves nothing", 0, 1, &GaugeThresholdsPanel::upButton, {1, 0, 2, 3}},
        {"down moves a block", 1, 2, &GaugeThresholdsPanel::downButton, {1, 3, 0, 2}},
        {"down at the bottom moves nothing", 3, 3, &GaugeThresholdsPanel::downButton, {1, 3, 0, 2}},
        {"up", 3, 3, &GaugeThresholdsPanel::upButton, {1, 3, 2, 0}},
        {"delete two", 0, 1, &GaugeThresholdsPanel::deleteButton, {2, 0}},
        {"add with nothing selected", -1, -1, &GaugeThresholdsPanel::addButton, {2, 0, 0}},
    };
    for (const Step& step : steps)
    {
        if (step.first < 0)
            panel->grid().setSelection(ModelSelection());
        else
            select(step.first, step.last);
        press((panel->*step.button)());
        EXPECT_EQ(step.expected, minima(*panel)) << step.what;
    }
    EXPECT_EQ(1 + 5, changes) << "every change but the two refused moves";

    // The 9 put in beforehand is replaced and not added to: the result has the panel's 3 bands,
    // not 4.
    GaugeThresholds out = bands({9});
    out.invalid = ulvo::gui::wx::SmartColour("Named/Blue");
    panel->thresholds(out);
    EXPECT_EQ(3u, out.bands.size());
    EXPECT_TRUE(out.invalid == ulvo::gui::wx::SmartColour("Named/Blue")) << "the state colours stay";
}

// A half-typed number such as "-" arrives through the same signal as a finished one, so a refused
// text must neither throw nor report a change.
TEST_F(GaugeThresholdsEditorTest, ABoundTextThatIsNoNumberKeepsTheNumberAndTheAddRowAppends)
{
    auto* panel = new GaugeThresholdsPanel(frame);
    panel->SetSize(frame->GetClientSize());
    panel->setThresholds(bands({4}));
    int changes = 0;
    panel->changed.connect([&changes] { ++changes; });
    settle();

    panel->grid().selectAndEditCell(0, 0);
    auto* edit = dynamic_cast<ulvo::gui::wx::TextEdit*>(panel->grid().editor());
    ASSERT_NE(nullptr, edit);
    EXPECT_NO_THROW(edit->valueChanged(String(L"abc")));
    EXPECT_NO_THROW(edit->valueChanged(String(L"-")));
    EXPECT_EQ(std::vector<double>{4}, minima(*panel));
    EXPECT_EQ(0, changes);
    // An accepted text reaches the model at once, before the editor is closed with a commit.
    edit->valueChanged(String(L"2.5"));
    EXPECT_EQ(std::vector<double>{2.5}, minima(*panel));
    EXPECT_EQ(1, changes);
    panel->grid().closeEditor(ulvo::CloseEditorAction::Commit);
    // Lets whatever closing the editor has posted run before the next cell is opened.
    runPosted();

    // Row 1 lies one past the only band. The band is made when a text is accepted and not when the
    // editor opens: "x" leaves the count at 1, "7" makes a second band with maximum 7 and defaults
    // elsewhere.
    panel->grid().selectAndEditCell(1, 1);
    auto* added = dynamic_cast<ulvo::gui::wx::TextEdit*>(panel->grid().editor());
    ASSERT_NE(nullptr, added) << "the row after the last band has editors";
    added->valueChanged(String(L"x"));
    EXPECT_EQ(1, panel->model().count()) << "a refused text adds no band";
    added->valueChanged(String(L"7"));
    // Fatal, because element(1) below needs the second band to exist.
    ASSERT_EQ(2, panel->model().count());
    EXPECT_EQ(7.0, panel->model().element(1).maximum);
    EXPECT_EQ(String("Named/Red"), panel->model().traits().getDisplayText(panel->model().element(1), 3));
    panel->grid().closeEditor(ulvo::CloseEditorAction::Commit);
    runPosted();
}

// The panel edits bands alone, so the value the dialog hands back has default state colours. That
// decides whether an OK without edits counts as a change.
TEST_F(GaugeThresholdsEditorTest, OkSetsTheEditedBandsWithDefaultStateColoursAndCancelNothing)
{
    BandOwner owner;
    GaugeThresholds start = bands({1, 2});
    owner.setThresholds(start);
    owner.sets = 0;
    const ulvo::RCPtr<GaugeThresholdsProperty> property = propertyOf(owner);
    int emitted = 0;
    property->valueChanged.connect([&emitted](const GaugeThresholds&) { ++emitted; });

    const auto addAndPress = [](int button)
    {
        // The button id is captured by value, as the outer call's parameter is gone by the time
        // the dialog runs this answer.
        return [button](GaugeThresholdsEditor& editor)
        {
            EXPECT_EQ(String("Gauge Threshold Markers Editor"), String(editor.GetTitle()));
            editor.panel().addBand();
            click(editor.FindWindow(button));
        };
    };
    EXPECT_EQ(1, popUp(*property, addAndPress(wxID_CANCEL)));
    EXPECT_EQ(0, owner.sets);
    EXPECT_EQ(0, emitted);

    EXPECT_EQ(1, popUp(*property, [](GaugeThresholdsEditor& editor) { click(editor.FindWindow(wxID_OK)); }));
    EXPECT_EQ(0, owner.sets) << "OK without changes, default state colours";

    EXPECT_EQ(1, popUp(*property, addAndPress(wxID_OK)));
    EXPECT_EQ(1, owner.sets);
    EXPECT_EQ(1, emitted);
    // The two starting bands and the one added here. The band added before the cancel is gone, or
    // there would be 4.
    EXPECT_EQ(3u, owner.thresholds().bands.size());

    GaugeThresholds coloured = owner.thresholds();
    coloured.oorLow = ulvo::gui::wx::SmartColour("Named/Blue");
    owner.setThresholds(coloured);
    owner.sets = 0;
    // No band is touched this time, yet OK sets the value: the owner's blue differs from the
    // default the dialog returns, and is replaced by it.
    popUp(*property, [](GaugeThresholdsEditor& editor) { click(editor.FindWindow(wxID_OK)); });
    EXPECT_EQ(1, owner.sets) << "the edited value carries default state colours";
    EXPECT_TRUE(owner.thresholds().oorLow == ulvo::gui::wx::SmartColour());
    runPosted();
}

// The dialog shows the first member's {1}. Adding a band makes that equal to what the second owner
// already holds, so only the first is set and the two become uniform.
TEST_F(GaugeThresholdsEditorTest, TwoGaugesEditedTogetherAreSetOnlyWhereTheyDiffer)
{
    BandOwner first;
    BandOwner second;
    first.setThresholds(bands({1}));
    GaugeThresholds added = bands({1});
    // A default band runs from 0 to 0, which is what the editor's add makes. The helper's band(0)
    // would run to 1, and the second owner would then be set as well.
    added.bands.emplace_back();
    second.setThresholds(added);
    first.sets = second.sets = 0;
    const ulvo::RCPtr<ulvo::Property> items[] = {propertyOf(first), propertyOf(second)};
    const ulvo::RCPtr<ulvo::Property> multi = items[0]->createMulti(items, 2);
    ASSERT_TRUE(multi);
    EXPECT_FALSE(multi->isUniform());

    // Each dialog is its own: one gauge's edit leaves the other's panel alone.
    GaugeThresholdsEditor other(frame);
    other.setThresholds(bands({5, 6, 7}));
    popUp(static_cast<GaugeThresholdsProperty&>(*multi),
          [](GaugeThresholdsEditor& editor)
          {
              EXPECT_EQ(std::vector<double>{1}, minima(editor.panel())) << "the first member's bands";
              editor.panel().addBand();
              click(editor.FindWindow(wxID_OK));
          });
    EXPECT_EQ(1, first.sets);
    EXPECT_EQ(0, second.sets) << "its bands already were the new ones";
    EXPECT_EQ(2u, first.thresholds().bands.size());
    EXPECT_TRUE(multi->isUniform());
    EXPECT_EQ((std::vector<double>{5, 6, 7}), minima(other.panel()));
    runPosted();
}

TEST_F(GaugeThresholdsEditorTest, ThePropertyShowsItsTextRefusesConversionsAndLoadsOnlyADifferentValue)
{
    // On the heap, so that it can be destroyed halfway while the property lives on.
    auto owner = std::make_unique<BandOwner>();
    const ulvo::RCPtr<GaugeThresholdsProperty> property = propertyOf(*owner);
    EXPECT_TRUE(property->isDefault());
    EXPECT_EQ(String("{values}"), property->valueText());
    struct Refusal
    {
        std::function<void()> call;
        const char* message;
    };
    const Refusal refusals[] = {
        {[&] { property->setValue(L"1,2"); }, "GaugeThresholds can't convert from string"},
        {[&] { (void)property->valueVariant(); }, "GaugeThresholds can't convert to variant"},
        {[&] { property->setValueVariant(ulvo::Variant(1)); }, "GaugeThresholds can't convert from variant"},
    };
    // A call that returns normally reaches ADD_FAILURE, so a missing error fails the test instead
    // of passing unnoticed.
    for (const Refusal& refusal : refusals)
    {
        try
        {
            refusal.call();
            ADD_FAILURE() << "no error for " << refusal.message;
        }
        catch (const ulvo::PropertyError& error)
        {
            EXPECT_EQ(String(refusal.message), String(error.message()));
        }
    }

    GaugeThresholds value = bands({1, 2});
    owner->setThresholds(value);
    EXPECT_FALSE(property->isDefault());
    ulvo::ArchiveXml saving(ulvo::Archive::kSaving);
    saving.enterChild(L"threshold_markers");
    property->serialize(saving);
    saving.leaveChild();
    String text;
    saving.toString(text, false);
    owner->sets = 0;
    // Reads the same saved text, bands 1 and 2, with a fresh archive on each call.
    const auto load = [&]
    {
        ulvo::ArchiveXml loading(ulvo::Archive::kLoading);
        loading.fromString(text);
        loading.enterChild(L"threshold_markers");
        property->serialize(loading);
        loading.leaveChild();
    };
    load();
    EXPECT_EQ(0, owner->sets) << "equal bands are not set";
    owner->setThresholds(bands({3}));
    owner->sets = 0;
    load();
    EXPECT_EQ(1, owner->sets);
    EXPECT_TRUE(owner->thresholds() == value);

    wxWindow* editor = property->createEditor(nullptr, frame);
    auto* button = dynamic_cast<ulvo::gui::wx::ButtonEdit*>(editor);
    ASSERT_NE(nullptr, button);
    button->SetSize(200, 30);
    EXPECT_EQ(String("{values}"), button->value());
    // The hook lives for one click only and cancels what opens, so the result counts that click's
    // dialogs alone.
    const auto dialogsOfAClick = [&]
    {
        int opened = 0;
        AnswerHook cancel(
            [&](wxDialog* dialog)
            {
                ++opened;
                dialog->EndModal(wxID_CANCEL);
            });
        click(button->button());
        return opened;
    };
    EXPECT_EQ(1, dialogsOfAClick());

    // From here the property has no owner. The same setValue that threw above now returns quietly,
    // because an expired property doesn't get as far as the conversion.
    owner.reset();
    EXPECT_NO_THROW(property->setValue(L"1,2")) << "an expired property ignores texts";
    EXPECT_EQ(0, dialogsOfAClick()) << "and its button opens nothing";
    editor->Destroy();
    runPosted();
}

// The first band keeps the default solid red, so its middle pixel must match exactly. The second
// runs from green at the left edge of the cell to blue at the right.
TEST_F(GaugeThresholdsEditorTest, TheColourColumnShowsEachBandsColourOrGradientAcrossTheCell)
{
    GaugeThresholdsEditor dialog(frame);
    GaugeThresholds value = bands({0, 10});
    value.bands.back().shadingType = kShadingGradient;
    value.bands.back().gradient = ulvo::gui::wx::SmartGradient(
        ulvo::gui::wx::Gradient(ulvo::gui::wx::Gradient::Stop(ulvo::gui::wx::SmartColour("#00FF00"), 0.5),
                                ulvo::gui::wx::Gradient::Stop(ulvo::gui::wx::SmartColour("#0000FF"), 0.5)));
    dialog.setThresholds(value);
    dialog.Show();
    settle();
    ulvo::gui::wx::ModelGridAuto& grid = dialog.panel().grid();
    // Captures the grid's viewport and not the dialog, because the cell rectangles are used as
    // positions within that picture.
    const wxImage shot = capture(grid.viewport());
    const wxRect solid = grid.viewCellRect(0, 3);
    const wxRect shaded = grid.viewCellRect(1, 3);
    ASSERT_FALSE(solid.IsEmpty());
    EXPECT_EQ(wxColour(255, 0, 0), pixel(shot, solid.x + solid.width / 2, solid.y + solid.height / 2))
        << pixelText(shot, solid.x + solid.width / 2, solid.y + solid.height / 2);
    // Four pixels in from either edge the gradient has already moved a little from its end colour,
    // so the checks ask for more than 200 and not for 255.
    const wxColour left = pixel(shot, shaded.x + 4, shaded.y + shaded.height / 2);
    const wxColour right = pixel(shot, shaded.GetRight() - 4, shaded.y + shaded.height / 2);
    EXPECT_GT(left.Green(), 200) << pixelText(shot, shaded.x + 4, shaded.y + shaded.height / 2);
    EXPECT_GT(right.Blue(), 200) << pixelText(shot, shaded.GetRight() - 4, shaded.y + shaded.height / 2);
    // Saves a picture for looking at when the variable names a folder. No check depends on it, and
    // the PNG handler is added only if none is registered yet.
    if (const char* shots = std::getenv("RYN_SHOT_FOLDER"))
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        capture(&dialog).SaveFile(wxString(shots) + "/gauge_thresholds_editor.png", wxBITMAP_TYPE_PNG);
    }
    dialog.Hide();
}

} // namespace
} // namespace ryn
