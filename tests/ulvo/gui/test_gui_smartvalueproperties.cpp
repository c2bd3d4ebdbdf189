/*
 * Checks properties that expose a colour or gradient held elsewhere: how they are saved, linked to
 * a default, drawn in a grid cell and edited with a picker. A property keeps a pointer to its
 * target, so what an editor or an archive changes is read back from the target itself. Styles
 * supplies the targets and a PropertyModel the rows; the plain tests work on these alone, while
 * the fixtures add a shown frame for drawing and for editors. Linked colours keep following their
 * source, whereas gradients take its value once, when the link is made.
 */
#include "ulvo_archivexml.h"
#include "ulvo_colourgroups.h"
#include "ulvo_coloursources.h"
#include "ulvo_gradientgroups.h"
#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_gui_wx_autocompletehandler.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_colourcellrenderers.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_colourpickerdialog.h"
#include "ulvo_gui_wx_gradientpicker.h"
#include "ulvo_gui_wx_propertyeditors.h"
#include "ulvo_gui_wx_smartvalueproperties.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_predefinedgradients.h"
#include "ulvo_propertymodel.h"

#include "modal_answer_hook.h"
#include "shown_frame_fixture.h"

#include <wx/dcmemory.h>
#include <wx/panel.h>

#include <functional>

namespace ulvo
{
namespace
{

using gui::wx::SmartColour;
using gui::wx::SmartGradient;

// Refers to a member of the named group rather than to a fixed RGB value, so the colour keeps its
// name, such as Named/Red, when shown or saved.
SmartColour named(const char* name)
{
    return SmartColour(gui::wx::namedGroup().member(gui::wx::namedGroup().findByName(name)));
}

// The group has to be registered before it can be looked up, so each call does that first and
// callers need no set-up of their own.
SmartGradient predefined(const wchar_t* name)
{
    gui::wx::registerPredefinedGradients();
    gui::wx::GradientGroup* group = gui::wx::gradientGroup(gui::wx::findGradientGroup(L"Predefined"));
    return SmartGradient(group->at(group->indexOfName(name)));
}

gui::wx::Gradient twoGreys()
{
    gui::wx::Gradient gradient(
        gui::wx::Gradient::Stop(SmartColour(gui::wx::Colour{40, 40, 40, 255}), 0.3),
        gui::wx::Gradient::Stop(SmartColour(gui::wx::Colour{200, 200, 200, 255}), 0.5));
    return gradient;
}

// What one object publishes: two colours and two gradients, each target starting at its default.
struct Styles
{
    // The properties point at these members, so a Styles object must stay in place for as long as
    // its model is used.
    SmartColour line;
    SmartColour fill;
    SmartGradient scale;
    SmartGradient band;

    // The order of the calls fixes the row numbers the tests use: 0 line, 1 fill, 2 scale, 3 band.
    void publish(PropertyModel& model)
    {
        model.add(new SmartColourProperty("line", "Line", &line));
        model.add(new SmartColourProperty("fill", "Fill", &fill, "Area below the line."));
        model.add(new SmartGradientProperty("scale", "Scale", &scale));
        model.add(new SmartGradientProperty("band", "Band", &band));
    }
};

// The wrapping settings element has to be the one load() enters.
String saved(PropertyModel& model)
{
    ArchiveXml saving(Archive::kSaving);
    saving.enterChild(L"settings");
    model.serialize(saving);
    saving.leaveChild();
    String text;
    saving.toString(text, false);
    return text;
}

// A failed assertion leaves only this helper; the calling test goes on with a model that was not
// loaded.
void load(PropertyModel& model, const String& text)
{
    ArchiveXml loading(Archive::kLoading);
    loading.fromString(text);
    ASSERT_TRUE(loading.enterChild(L"settings"));
    model.serialize(loading);
    loading.leaveChild();
}

TEST(SmartValueProperties, ArchiveRoundTripKeepsTintsNamesAndFixedGradients)
{
    Styles original;
    PropertyModel model;
    original.publish(model);
    gui::wx::ColourGroupSystem& system = gui::wx::systemGroup();
    // Each target gets a different kind of value: a tint mixed from a system and a named colour, a
    // plain named colour, a predefined gradient and a gradient without a source.
    original.line =
        SmartColour::makeTint(system.member(system.findByName(L"Window")),
                              gui::wx::namedGroup().member(gui::wx::namedGroup().findByName("Red")), 0.25f);
    original.fill = named("DarkOrange");
    original.scale = predefined(L"HueShift");
    original.band.setGradient(twoGreys());
    const String xml = saved(model);

    Styles copy;
    PropertyModel fresh;
    copy.publish(fresh);
    load(fresh, xml);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(model.propertyAt(model.index(row, 0))->valueText(),
                  fresh.propertyAt(fresh.index(row, 0))->valueText())
            << row;
    EXPECT_EQ(copy.line.colour(), original.line.colour());
    EXPECT_NE(copy.line.source(), nullptr) << "still a tint, not a fixed colour";
    EXPECT_EQ(copy.fill, named("DarkOrange"));
    EXPECT_EQ(copy.scale, predefined(L"HueShift"));
    // A gradient without a source must come back without one, with its stops intact.
    EXPECT_EQ(copy.band.source(), nullptr);
    EXPECT_EQ(copy.band.gradient(), twoGreys());
    // Saving the loaded copy has to give the same text, which also covers details the comparisons
    // above do not look at.
    EXPECT_EQ(xml, saved(fresh));
}

TEST(SmartValueProperties, AMissingValueElementRelinksAndALoadedOneIsTheOwn)
{
    SmartColour defaults = named("Blue");
    SmartColour own;
    // Held here and declared before the model, so the source outlives the property that links to
    // it.
    RCPtr<SmartColourProperty> source(new SmartColourProperty("default_line", "Line", &defaults));
    PropertyModel model;
    auto* property = new SmartColourProperty("line", "Line", &own);
    model.add(property);
    property->setLinkSource(source.get());
    EXPECT_EQ(own.colour(), defaults.colour()) << "the target follows the source";
    // Gives the target a value of its own before the link is cut, so that the loads below start
    // from an unlinked property.
    own = named("Lime");
    property->setLinked(false);

    load(model, "<settings><line><value value=\"Named/Yellow\"/></line></settings>");
    EXPECT_FALSE(property->isLinked());
    EXPECT_EQ(own, named("Yellow"));
    // An element without a value stands for the default: loading it restores the link and the
    // yellow is dropped in favour of the source's blue.
    load(model, "<settings><line/></settings>");
    EXPECT_TRUE(property->isLinked());
    EXPECT_EQ(property->valueText(), source->valueText());
}

TEST(SmartValueProperties, TextsDescribeAndNeitherTextNorVariantWrites)
{
    SmartColour colour = named("Red");
    SmartGradient gradient = predefined(L"BlueWhiteRed");
    SmartColourProperty colourProperty("line", "Line", &colour);
    SmartGradientProperty gradientProperty("scale", "Scale", &gradient, "Colours of the scale.");
    // Without a description of its own a property falls back on its label.
    EXPECT_EQ(colourProperty.description(), "Line");
    EXPECT_EQ(gradientProperty.description(), "Colours of the scale.");
    EXPECT_EQ(colourProperty.valueText(), "Named/Red");
    // A gradient's text is the bare name, while a colour's carries its group.
    EXPECT_EQ(gradientProperty.valueVariant().toString(), "BlueWhiteRed");
    struct Write
    {
        std::function<void()> write;
        const char* message;
    };
    // The values are changed through the target or an editor, not through text or variant; each of
    // these calls has to throw and name itself in the message.
    const Write writes[] = {
        {[&] { colourProperty.setValue("Blue"); }, "SmartColourProperty::setValue not expected"},
        {[&] { colourProperty.setValueVariant(Variant(String("Blue"))); },
         "SmartColourProperty::setValueVariant not expected"},
        {[&] { gradientProperty.setValue("HueShift"); }, "SmartGradientProperty::setValue not expected"},
        {[&] { gradientProperty.setValueVariant(Variant(3)); },
         "SmartGradientProperty::setValueVariant not expected"},
    };
    for (const Write& w : writes)
    {
        try
        {
            w.write();
            // Reached only if the call above did not throw.
            ADD_FAILURE() << "no error for " << w.message;
        }
        catch (const InternalException& error)
        {
            EXPECT_EQ(w.message, String(error.message()));
        }
    }
    EXPECT_EQ(colour, named("Red"));
}

TEST(SmartValueProperties, AGradientTakesItsSourceAtLinkingAndRelinkReturnsToIt)
{
    SmartGradient defaults = predefined(L"Temperature");
    SmartGradient own;
    SmartGradientProperty source("default_scale", "Scale", &defaults);
    SmartGradientProperty property("scale", "Scale", &own);
    property.setLinkSource(&source);
    EXPECT_EQ(own, predefined(L"Temperature"));
    EXPECT_TRUE(property.isDefault());
    // Own stays at Temperature although the source's target is now HueShift; a linked colour would
    // have changed with it.
    defaults = predefined(L"HueShift");
    EXPECT_EQ(own, predefined(L"Temperature")) << "taken at linking, not followed";
    own.setGradient(twoGreys());
    property.setLinked(false);
    EXPECT_FALSE(property.isDefault());
    // Relinking goes back to the value taken when the link was made, so the result is Temperature
    // and not the HueShift that defaults holds by now.
    EXPECT_TRUE(property.relink());
    EXPECT_EQ(own, predefined(L"Temperature"));
}

// The least grid that can host a cell renderer: it has no models behind it and answers for text
// and colours itself.
class ValueTextGrid : public gui::wx::AbstractGrid
{
public:
    explicit ValueTextGrid(wxWindow* parent) : AbstractGrid(parent, nullptr, nullptr, wxBORDER_NONE) {}
    // The same text in every cell, so differences between two pictures come from the swatch.
    String cellText(int, int) const override { return "value"; }
    // White cells, so that a black frame or an opaque black swatch would show.
    void cellColours(gui::wx::GridCellRenderInfo&, wxColour* background, wxColour* text) override
    {
        *background = *wxWHITE;
        *text = *wxBLACK;
    }
};

class SmartPropertyCellTest : public ShownFrameFixture
{
protected:
    // The cell's picture after the property drew its value into it.
    wxImage drawn(Property& property)
    {
        // The panel and through it the frame own the grid, so it is not deleted here.
        auto* grid = new ValueTextGrid(new wxPanel(frame));
        grid->SetSize(0, 0, 300, 200);
        wxBitmap canvas(200, 40, 24);
        wxMemoryDC dc(canvas);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(grid->GetFont());
        gui::wx::GridCellRenderInfo info(*grid, dc, wxRect(0, 0, 150, 24), 0, 1, 0);
        gui::wx::ColourGridCellRenderer gridRenderer;
        property.drawValue(gridRenderer, info);
        // The bitmap has to be released from the device context before its pixels are read.
        dc.SelectObject(wxNullBitmap);
        return canvas.ConvertToImage();
    }
    // A swatch fills the top of the content rectangle, above the text, from the margin on.
    static bool swatchShown(const wxImage& image) { return pixel(image, 4, 3) != pixel(image, 140, 3); }
};

TEST_F(SmartPropertyCellTest, TheSwatchShowsTheValueAndAnUnsetOneShowsNone)
{
    SmartColour colour = named("Blue");
    SmartColour unset;
    SmartGradient gradient = predefined(L"BlueWhiteRed");
    SmartGradient noGradient;
    SmartColourProperty colourProperty("line", "Line", &colour);
    SmartColourProperty unsetProperty("fill", "Fill", &unset);
    SmartGradientProperty gradientProperty("scale", "Scale", &gradient);
    SmartGradientProperty noGradientProperty("band", "Band", &noGradient);
    // Inside the frame, which starts at the two-pixel margin.
    const wxImage colourCell = drawn(colourProperty);
    EXPECT_EQ(pixel(colourCell, 4, 3), wxColour(0, 0, 255));
    EXPECT_EQ(pixel(colourCell, 2, 12), *wxBLACK) << "the frame";
    EXPECT_EQ(pixel(drawn(gradientProperty), 3, 3), wxColour(0, 0, 255)) << "the gradient starts blue";
    // With no value the pixel where a swatch would be equals the plain cell background further
    // right.
    EXPECT_FALSE(swatchShown(drawn(unsetProperty)));
    EXPECT_FALSE(swatchShown(drawn(noGradientProperty)));
}

class SmartPropertyEditorTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        // The base builds the frame the editors are created in, and the editors have to be
        // installed before a test calls createEditor().
        ShownFrameFixture::SetUp();
        gui::wx::installPropertyEditors();
        // The pickers' choice models list the groups there are when they are made.
        gui::wx::registerPredefinedGradients();
        styles.publish(model);
        // Counts change notices from the model, which is how its views learn that they have to
        // redraw.
        model.changedSignal().connect([this](const ModelSelection&, const Model*) { ++refreshes; });
    }
    Property* row(int index) { return model.propertyAt(model.index(index, 0)); }

    // ChangeValue() sets the text without raising an event, so the event that typing would cause
    // is sent by hand.
    static void typeInto(gui::wx::TextEdit* field, const String& text)
    {
        field->ChangeValue(text);
        wxCommandEvent edited(wxEVT_TEXT, field->GetId());
        edited.SetEventObject(field);
        field->ProcessWindowEvent(edited);
    }
    // Sends the key-down event alone, straight to the window, so keyboard focus does not matter.
    static void press(wxWindow* window, int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
    }

    // Declared before the model, so the targets still exist when the model and its properties are
    // destroyed.
    Styles styles;
    PropertyModel model;
    int refreshes = 0;
};

TEST_F(SmartPropertyEditorTest, ASecondEditorGetsItsOwnPickerAndTheSharedOneReturns)
{
    // The first editor takes the shared picker. It is in use when the second is requested, so that
    // one gets a picker of its own.
    wxWindow* first = row(0)->createEditor(&model, frame);
    wxWindow* second = row(1)->createEditor(&model, frame);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(SmartColourProperty::sharedPickerInUse());
    EXPECT_FALSE(SmartGradientProperty::sharedPickerInUse()) << "one shared picker per value type";
    // Releasing the shared picker hides it and marks it free, but keeps the window for the next
    // editor.
    row(0)->releaseEditor(&model, first);
    EXPECT_FALSE(SmartColourProperty::sharedPickerInUse());
    EXPECT_FALSE(first->IsShown());

    // A weak reference turns null when its window is destroyed, so the check never touches a dead
    // pointer.
    const wxWeakRef<wxWindow> separate(second);
    row(1)->releaseEditor(&model, second);
    // The separate picker is destroyed by a posted event, not inside releaseEditor(), so the queue
    // has to run first.
    runPosted();
    EXPECT_FALSE(separate) << "a separate picker is destroyed";
    wxWindow* again = row(1)->createEditor(&model, frame);
    EXPECT_EQ(again, first) << "the shared picker comes back";
    row(1)->releaseEditor(&model, again);
}

TEST_F(SmartPropertyEditorTest, TypingIntoTheColourEditorWritesTheTargetAndResettingRelinks)
{
    SmartColour defaults = named("Blue");
    SmartColourProperty source("default_line", "Line", &defaults);
    auto* line = static_cast<SmartColourProperty*>(row(0));
    // Linking brings the source's blue into the line, which is what the editor then shows.
    line->setLinkSource(&source);
    auto* picker = static_cast<gui::wx::ColourPicker*>(line->createEditor(&model, frame));
    EXPECT_EQ(picker->textField()->text(), "Blue");

    const int before = refreshes;
    typeInto(picker->textField(), "Yellow");
    picker->textField()->commit();
    EXPECT_EQ(styles.line, named("Yellow"));
    EXPECT_FALSE(line->isLinked());
    EXPECT_GT(refreshes, before) << "the model's views are refreshed";

    {
        // Installed before F4 is pressed, because the dialog is modal and the key press returns
        // only once something has answered it.
        AnswerHook answer([](wxDialog* dialog)
                          { click(static_cast<gui::wx::ColourPickerDialog*>(dialog)->resetButton()); });
        press(picker->textField(), WXK_ESCAPE);
        press(picker->textField(), WXK_F4);
    }
    EXPECT_TRUE(line->isLinked()) << "back at the default, which follows the source";
    // Changing the source afterwards shows that the link itself is back; a mere copy of the
    // default would have stayed blue.
    defaults = named("Teal");
    EXPECT_EQ(styles.line.colour(), defaults.colour());
    // With no other editor open this is the shared picker, which release hides but does not
    // destroy, so the pointer can still be used below.
    line->releaseEditor(&model, picker);

    // After release the picker no longer writes into this target.
    picker->pickColour(named("Lime"));
    EXPECT_NE(styles.line, named("Lime"));
}

TEST_F(SmartPropertyEditorTest, AColourFollowingItsOwnTargetIsRefused)
{
    styles.line = named("Red");
    auto* picker = static_cast<gui::wx::ColourPicker*>(row(0)->createEditor(&model, frame));
    // This colour takes its value from styles.line. Written into styles.line it would be its own
    // source, and looking up its value would have no end.
    picker->pickColour(SmartColour(&styles.line));
    EXPECT_EQ(styles.line, named("Red"));
    EXPECT_EQ(picker->colour(), named("Red")) << "the picker shows the target again";
    row(0)->releaseEditor(&model, picker);
}

TEST_F(SmartPropertyEditorTest, ACompletionChosenInTheGradientEditorWritesTheTarget)
{
    int notices = 0;
    auto* scale = static_cast<SmartGradientProperty*>(row(2));
    scale->valueChanged.connect([&notices](const SmartGradient&) { ++notices; });
    auto* picker = static_cast<gui::wx::GradientPicker*>(scale->createEditor(&model, frame));
    // The lower-case text has to find TemperatureDark, so the match ignores case; only the popup's
    // choice supplies the proper name.
    typeInto(picker->textField(), "temperaturedark");
    ASSERT_TRUE(picker->completion().isPopupShown());
    // Return accepts the chosen completion and writes it to the target in a single step, hence
    // exactly one notice.
    press(picker->textField(), WXK_RETURN);
    EXPECT_EQ(styles.scale, predefined(L"TemperatureDark"));
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(scale->valueText(), "TemperatureDark");
    scale->releaseEditor(&model, picker);
}

} // namespace
} // namespace ulvo
