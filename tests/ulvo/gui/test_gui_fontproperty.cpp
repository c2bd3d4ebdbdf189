/*
 * Tests a property whose value is a FontSelection, from its text to its storage and its editor.
 * FontPropertyPolicy supplies the reference font for describing defaults and the rule for when a
 * value is stored. A property can follow a link source until it is given a value of its own by a
 * typed write, a load or a confirmed dialog. The archive tests send a whole model through XML, and
 * the editor tests check that selector and property stay in step, also when one property stands
 * for several objects.
 */
#include "ulvo_archivexml.h"
#include "ulvo_boundproperty.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_fontdialog.h"
#include "ulvo_gui_wx_fontlists.h"
#include "ulvo_gui_wx_fontpropertypolicy.h"
#include "ulvo_gui_wx_fontselector.h"
#include "ulvo_gui_wx_propertyeditors.h"
#include "ulvo_propertymodel.h"
#include "ulvo_valueproperty.h"

#include "modal_answer_hook.h"
#include "shown_frame_fixture.h"

#include <wx/panel.h>

#include <functional>
#include <vector>

namespace ulvo::gui::wx
{
namespace
{

using FontProperty = ValueProperty<FontSelection, FontPropertyPolicy>;

class FontPropertyTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        // Has to run before a test calls createEditor, since the tests expect that call to return
        // a FontSelector.
        installPropertyEditors();
        // Fixes the face named in "Default: ..." texts, so they don't depend on the desktop's own
        // font.
        policy.referenceFont = wxFont(wxFontInfo(10).FaceName("DejaVu Sans"));
    }

    static FontSelection serifBoldItalic()
    {
        FontSelection selection;
        selection.font = wxFont(wxFontInfo(10).FaceName("DejaVu Serif"));
        selection.defaultFace = false;
        selection.defaultStyle = false;
        selection.weight = wxFONTWEIGHT_BOLD;
        selection.style = wxFONTSTYLE_ITALIC;
        return selection;
    }

    // Writes the model inside a "settings" element, the same one load enters; the two names must
    // stay equal or load stops at its assertion.
    static String saved(PropertyModel& model)
    {
        ArchiveXml saving(Archive::kSaving);
        saving.enterChild(L"settings");
        model.serialize(saving);
        saving.leaveChild();
        String text;
        saving.toString(text, false);
        return text;
    }

    static void load(PropertyModel& model, const String& text)
    {
        ArchiveXml loading(Archive::kLoading);
        loading.fromString(text);
        // A failed assertion leaves only this helper, and the calling test goes on with an
        // unloaded model.
        ASSERT_TRUE(loading.enterChild(L"settings"));
        model.serialize(loading);
        loading.leaveChild();
    }

    FontPropertyPolicy policy;
};

TEST_F(FontPropertyTest, TextAndVariantDescribeAndNeverReadBack)
{
    // Keeps the default face but has its own weight, so the text has to combine the reference
    // font's name with "Bold".
    FontSelection ownStyle;
    ownStyle.defaultStyle = false;
    ownStyle.weight = wxFONTWEIGHT_BOLD;
    struct Case
    {
        FontSelection selection;
        const char* text;
    };
    const Case cases[] = {
        {defaultGuiFont(), "Default: DejaVu Sans (Normal)"},
        {ownStyle, "Default: DejaVu Sans (Bold)"},
        {serifBoldItalic(), "DejaVu Serif (Bold Italic)"},
    };
    for (const Case& c : cases)
    {
        FontProperty property(c.selection, "label_font", "Font", policy);
        EXPECT_EQ(c.text, property.valueText());
        const Variant variant = property.valueVariant();
        EXPECT_EQ(Variant::Kind::String, variant.kind());
        EXPECT_EQ(c.text, variant.toString());
    }

    // A font can be described as text but not rebuilt from it, so both kinds of write must throw,
    // leave the value alone and raise no change signal.
    FontProperty property(serifBoldItalic(), "label_font", "Font", policy);
    int changes = 0;
    property.valueChanged.connect([&changes](const FontSelection&) { ++changes; });
    struct Write
    {
        std::function<void()> write;
        const char* message;
    };
    const Write writes[] = {
        {[&] { property.setValue("DejaVu Sans (Normal)"); }, "Font: Property not convertable from string"},
        {[&] { property.setValueVariant(Variant(3)); }, "Font: Property not convertable from variant"},
    };
    for (const Write& w : writes)
    {
        try
        {
            w.write();
            // Reached only when the write did not throw.
            ADD_FAILURE() << "no error for " << w.message;
        }
        catch (const PropertyError& error)
        {
            EXPECT_EQ(w.message, String(error.message()));
        }
    }
    EXPECT_EQ(serifBoldItalic(), property.value());
    EXPECT_EQ(0, changes);
}

// A linked property counts as default, and a typed value ends that. The policy then decides on
// storage: kNeverStored and kAlwaysStored give fixed answers, even for a linked property that is
// always stored, while kStoredWhenNotDefault gives false when linked and true after the typed
// write.
TEST_F(FontPropertyTest, DefaultWhileLinkedAndStoredByPersistence)
{
    // Declared outside the loop so that it outlives each property linked to it.
    FontProperty source(defaultGuiFont(), "gauge_font", "Font", policy);
    struct Case
    {
        int persistence;
        bool linked;
        bool stored;
    };
    const Case cases[] = {
        {kNeverStored, false, false},
        {kAlwaysStored, true, true},
        {kStoredWhenNotDefault, true, false},
        {kStoredWhenNotDefault, false, true},
    };
    for (const Case& c : cases)
    {
        FontPropertyPolicy casePolicy = policy;
        casePolicy.persistence = c.persistence;
        FontProperty property(serifBoldItalic(), "label_font", "Font", casePolicy);
        property.setLinkSource(&source);
        if (!c.linked)
            property.setTypedValue(serifBoldItalic());
        EXPECT_EQ(c.linked, property.isDefault()) << c.persistence;
        EXPECT_EQ(c.stored, property.isStored()) << c.persistence << "/" << c.linked;
    }
}

// Two font properties, one holding its value and one bound to a field, and a number after them.
struct FontSettings
{
    // The model's second property works on this field through a pointer, so the object must stay
    // in place for as long as the model is used.
    FontSelection numberFont = defaultGuiFont();

    // The order is fixed: labelFont and count find their properties by rows 0 and 2. The number
    // comes last to show that reading goes on correctly after the fonts.
    void publish(PropertyModel& model, const FontPropertyPolicy& policy)
    {
        model.add(new FontProperty(defaultGuiFont(), "label_font", "Font", policy));
        model.add(
            makeFieldProperty(makePropertyDescription("number_font", "Number Font"), &numberFont, policy));
        model.add(new ValueProperty<int, SignedIntPolicy>(0, "count", "Count", {}));
    }
    static FontProperty& labelFont(PropertyModel& model)
    {
        // The cast to a reference throws if row 0 ever holds another kind of property, instead of
        // handing back a null pointer.
        return dynamic_cast<FontProperty&>(*model.propertyAt(model.index(0, 0)));
    }
    static Property& count(PropertyModel& model) { return *model.propertyAt(model.index(2, 0)); }
};

// Compares the switches, weight, style and face but not the point size, so a selection loaded from
// XML that names no size can still match.
void expectSameChoice(const FontSelection& expected, const FontSelection& actual)
{
    EXPECT_EQ(expected.defaultFace, actual.defaultFace);
    EXPECT_EQ(expected.defaultStyle, actual.defaultStyle);
    EXPECT_EQ(expected.weight, actual.weight);
    EXPECT_EQ(expected.style, actual.style);
    // Stops the helper when only one of the fonts is valid, before a face name is asked of it.
    ASSERT_EQ(expected.font.IsOk(), actual.font.IsOk());
    if (expected.font.IsOk())
    {
        EXPECT_EQ(expected.font.GetFaceName(), actual.font.GetFaceName());
    }
}

TEST_F(FontPropertyTest, ArchiveRoundTripThroughAFreshModel)
{
    // Declared before the model so that it is destroyed after it, as the model holds a pointer to
    // its field.
    FontSettings original;
    PropertyModel model;
    original.publish(model, policy);
    FontSettings::labelFont(model).setTypedValue(serifBoldItalic());
    FontSelection bold = serifBoldItalic();
    // Makes the second font differ from the first, so that a mix-up of the two while loading would
    // show.
    bold.style = wxFONTSTYLE_NORMAL;
    // Written to the field directly, past the property; saving must pick it up through the
    // binding.
    original.numberFont = bold;
    FontSettings::count(model).setValue("7");
    const String xml = saved(model);
    EXPECT_NE(String::npos, xml.find("<label_font><font>")) << xml;

    FontSettings copy;
    PropertyModel fresh;
    copy.publish(fresh, policy);
    load(fresh, xml);
    // Saving the loaded model again must give the same text, which also covers details
    // expectSameChoice leaves out.
    EXPECT_EQ(xml, saved(fresh));
    expectSameChoice(serifBoldItalic(), FontSettings::labelFont(fresh).value());
    // Loading has to write through to the bound field, not just into the property.
    expectSameChoice(bold, copy.numberFont);
    EXPECT_EQ("7", FontSettings::count(fresh).valueText());
}

TEST_F(FontPropertyTest, PartialOrMissingFontElementKeepsTheRestLoading)
{
    FontSettings settings;
    PropertyModel model;
    settings.publish(model, policy);
    // Italic is missing from the first XML below and isn't in the label's initial value, so the
    // label can only get it from this source through the link.
    FontProperty source(serifBoldItalic(), "gauge_font", "Font", policy);
    FontProperty& label = FontSettings::labelFont(model);
    label.setLinkSource(&source);

    // No "default_face" and no "style": the elements present load, and so does the next property.
    load(model, "<settings><label_font><font><face>DejaVu Serif</face><default_style>0</default_style>"
                "<weight>bold</weight></font></label_font><count value=\"9\"/></settings>");
    EXPECT_FALSE(label.isLinked());
    expectSameChoice(serifBoldItalic(), label.value());
    EXPECT_EQ("9", FontSettings::count(model).valueText());

    // Without a font element the followed value becomes the property's own.
    label.relink();
    // The label follows the source again, so this change reaches it. Its last own value was the
    // serif font, which shows that the default expected below comes from the link.
    source.setTypedValue(defaultGuiFont());
    load(model, "<settings><label_font/><count value=\"3\"/></settings>");
    EXPECT_FALSE(label.isLinked());
    expectSameChoice(defaultGuiFont(), label.value());
    EXPECT_EQ("3", FontSettings::count(model).valueText());
}

void toggleBox(CheckBox* box)
{
    // The state changes first and the event follows, because setting the value alone notifies
    // nobody.
    box->SetValue(!box->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(box->GetValue() ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(event);
}

// Answers the font dialog with its own style, bold italic.
void chooseBoldItalic(wxDialog* dialog)
{
    auto* fonts = dynamic_cast<FontDialog*>(dialog);
    ASSERT_NE(nullptr, fonts);
    // This flips the box rather than clearing it, so the dialog must have opened with the default
    // style switched on; otherwise the style row would be chosen while the default is in force.
    toggleBox(fonts->defaultStyleBox());
    fonts->onStyleRow(fonts->styles().index(3, 0));
    fonts->accept();
}

void acceptAsShown(wxDialog* dialog)
{
    // Any other dialog makes the cast throw, so an unexpected one can't be accepted unnoticed.
    dynamic_cast<FontDialog&>(*dialog).accept();
}

TEST_F(FontPropertyTest, SelectorAndPropertyFollowEachOther)
{
    auto* panel = new wxPanel(frame);
    // Declared before the property that links to it, and so destroyed after it.
    FontProperty source(defaultGuiFont(), "gauge_font", "Font", policy);
    const RCPtr<FontProperty> property = new FontProperty(defaultGuiFont(), "label_font", "Font", policy);
    property->setLinkSource(&source);
    auto* selector = dynamic_cast<FontSelector*>(property->createEditor(nullptr, panel));
    ASSERT_NE(nullptr, selector);
    EXPECT_EQ("Default: DejaVu Sans (Normal)", String(selector->display()->GetValue()));

    // A typed value ends the link and must reach the selector that is already open; relink then
    // brings back the source's text.
    property->setTypedValue(serifBoldItalic());
    EXPECT_EQ("DejaVu Serif (Bold Italic)", String(selector->display()->GetValue()));
    property->relink();
    EXPECT_EQ("Default: DejaVu Sans (Normal)", String(selector->display()->GetValue()));

    // Confirming the shown font makes it the property's own.
    {
        // Each hook lives in its own block, so it is gone before the next one is set up with a
        // different answer.
        const AnswerHook answer(&acceptAsShown);
        selector->chooseFont();
    }
    EXPECT_FALSE(property->isLinked());
    {
        const AnswerHook answer(&chooseBoldItalic);
        selector->chooseFont();
    }
    // The dialog changed only the style, so the face is still the default one and the text keeps
    // its prefix.
    EXPECT_EQ("Default: DejaVu Sans (Bold Italic)", property->valueText());
    EXPECT_EQ("Default: DejaVu Sans (Bold Italic)", String(selector->display()->GetValue()));
}

TEST_F(FontPropertyTest, DisagreeingObjectsShowMultipleAndAllTakeTheChoice)
{
    auto* panel = new wxPanel(frame);
    std::vector<FontSelection> fonts = {defaultGuiFont(), serifBoldItalic(), serifBoldItalic()};
    std::vector<RCPtr<Property>> items;
    // Each property keeps a pointer to an element of the vector, so the vector must not grow or
    // shrink from here on.
    for (FontSelection& font : fonts)
        items.push_back(makeFieldProperty(makePropertyDescription("label_font", "Font"), &font, policy));
    // The first item builds one property for the whole array. With one default and two serif fonts
    // behind it, the editor has no common text to show and displays "{Multiple}".
    const RCPtr<Property> multi = items[0]->createMulti(items.data(), items.size());
    ASSERT_NE(nullptr, multi.get());
    auto* selector = dynamic_cast<FontSelector*>(multi->createEditor(nullptr, panel));
    ASSERT_NE(nullptr, selector);
    EXPECT_EQ("{Multiple}", String(selector->display()->GetValue()));

    // The dialog opens on the first object's font, which it already holds; the others take it.
    {
        const AnswerHook answer(&acceptAsShown);
        selector->chooseFont();
    }
    for (const FontSelection& font : fonts)
        expectSameChoice(defaultGuiFont(), font);
    // With all three objects agreeing, the editor goes back to the normal description.
    EXPECT_EQ("Default: DejaVu Sans (Normal)", String(selector->display()->GetValue()));
}

} // namespace
} // namespace ulvo::gui::wx
