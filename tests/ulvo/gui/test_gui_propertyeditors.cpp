/*
 * Builds real wx editors for properties bound to local variables and checks the binding in both
 * directions: text typed or a choice made in the widget must reach the variable, and setValue on
 * the property must reach the widget. The fixture installs the property editors and offers a panel
 * as parent; the tests then feed the widgets by hand-made events or direct calls instead of real
 * input. Several tests join properties with createMulti, whose editor shows a hint while the
 * joined values differ. The variables are reached by pointer, so they are declared ahead of the
 * properties that use them.
 */
#include "ulvo_boundproperty.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_dirbrowseedit.h"
#include "ulvo_gui_wx_filebrowseedit.h"
#include "ulvo_gui_wx_knobedit.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_propertyeditors.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_uinteditwithhexoption.h"
#include "ulvo_propertymodel.h"
#include "ulvo_propertypolicies.h"
#include "ulvo_realpropertypolicy.h"
#include "ulvo_valueproperty.h"

#include "shown_frame_fixture.h"

#include <wx/panel.h>
#include <wx/weakref.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace ulvo::gui::wx
{
namespace
{

class PropertyEditorTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because the panel below needs the frame as its parent.
        ShownFrameFixture::SetUp();
        installPropertyEditors();
        panel = new wxPanel(frame);
    }

    // Selecting everything first makes WriteText replace the old text instead of adding to it. The
    // event is then sent by hand, and ProcessEvent runs the handlers before it returns, so a
    // caller can check the bound variable on the next line.
    static void typeAndEnter(TextEdit& edit, const String& text)
    {
        edit.SelectAll();
        edit.WriteText(text);
        wxCommandEvent event(wxEVT_TEXT_ENTER, edit.GetId());
        event.SetEventObject(&edit);
        edit.GetEventHandler()->ProcessEvent(event);
    }
    // Takes the other way to commit: the text is replaced as in typeAndEnter, but a focus loss is
    // reported in place of Enter. The real focus does not move; the handlers just see the event.
    static void typeAndLeave(TextEdit& edit, const String& text)
    {
        edit.SelectAll();
        edit.WriteText(text);
        wxFocusEvent event(wxEVT_KILL_FOCUS, edit.GetId());
        event.SetEventObject(&edit);
        edit.GetEventHandler()->ProcessEvent(event);
    }

    // A child of the frame, so wx destroys it along with the frame and the tests don't delete it.
    wxPanel* panel = nullptr;
};

// Binds a property to the caller's variable. V comes from the pointer; Policy is either named and
// default-constructed or deduced from a second argument that carries settings. The name and label
// are the same for each property, since these tests tell them apart by value. The variable must
// outlive the property.
template<class Policy, class V>
RCPtr<Property> fieldProperty(V* field, const Policy& policy = Policy())
{
    return makeFieldProperty(makePropertyDescription("p", "Label"), field, policy);
}

// Table-driven: each row pairs a property with a check on the class of the widget it builds. One
// variable may serve several rows, because it is the policy and its settings that decide the
// widget, not the C++ type.
TEST_F(PropertyEditorTest, EachPolicyBuildsItsWidget)
{
    bool flag = false;
    RangeMode range = RangeModeAuto;
    double level = 0.5;
    unsigned mask = 1;
    std::int64_t port = 3;
    String title = "t";
    // The same double gets a DoubleEdit under a default policy and a SpinKnobEdit once the knob's
    // minimum and range are set.
    RealPropertyPolicy knob;
    knob.knobMinimum = 0.1;
    knob.knobRange = 0.9;
    UnsignedIntPolicy hex;
    hex.hexOption = true;
    // Giving the integer an upper limit is what leads to a SpinBox here.
    BoundedIntPolicy bounded;
    bounded.maximum = 10;
    // This property carries its own value, 4, instead of pointing at a variable, and so covers the
    // path without a bound field.
    const RCPtr<Property> value = new ValueProperty<int, SignedIntPolicy>(4, "n", "N", {});

    struct Case
    {
        RCPtr<Property> property;
        // Takes the common base because the widgets differ in class. The lambdas return the cast
        // pointer, which turns into a bool; a null editor casts to null as well, so it fails the
        // expectation instead of crashing.
        std::function<bool(wxWindow*)> isExpected;
    };
    const Case cases[] = {
        {fieldProperty<BoolPropertyPolicy>(&flag), [](wxWindow* w) { return dynamic_cast<CheckBox*>(w); }},
        {fieldProperty<EnumPolicy<RangeMode>>(&range),
         [](wxWindow* w) { return dynamic_cast<DataBoundComboBox<std::int64_t>*>(w); }},
        {fieldProperty<YesNoPolicy>(&flag),
         [](wxWindow* w) { return dynamic_cast<DataBoundComboBox<std::int64_t>*>(w); }},
        {fieldProperty<RealPropertyPolicy>(&level), [](wxWindow* w) { return dynamic_cast<DoubleEdit*>(w); }},
        {fieldProperty(&level, knob), [](wxWindow* w) { return dynamic_cast<SpinKnobEdit*>(w); }},
        {fieldProperty<UnsignedIntPolicy>(&mask), [](wxWindow* w) { return dynamic_cast<UIntEdit*>(w); }},
        {fieldProperty(&mask, hex), [](wxWindow* w) { return dynamic_cast<UIntEditWithHexOption*>(w); }},
        {fieldProperty(&port, bounded), [](wxWindow* w) { return dynamic_cast<SpinBox*>(w); }},
        {fieldProperty<StringPropertyPolicy>(&title), [](wxWindow* w) { return dynamic_cast<TextEdit*>(w); }},
        {fieldProperty<ReadOnlyStringPolicy>(&title),
         [](wxWindow* w)
         {
             // A read-only string uses the same class as an editable one, so the cast alone would
             // not tell the two apart.
             auto* edit = dynamic_cast<TextEdit*>(w);
             return edit && !edit->IsEditable();
         }},
        {value, [](wxWindow* w) { return dynamic_cast<IntEdit*>(w); }},
        {fieldProperty<DirPolicy>(&title), [](wxWindow* w) { return dynamic_cast<DirBrowseEdit*>(w); }},
        {fieldProperty<FilenamePolicy>(&title), [](wxWindow* w) { return dynamic_cast<FileBrowseEdit*>(w); }},
    };
    for (const Case& c : cases)
    {
        wxWindow* editor = c.property->createEditor(nullptr, panel);
        EXPECT_TRUE(c.isExpected(editor)) << c.property->valueText();
    }
    // The third member stands for a frameless host such as a grid cell. The same properties may
    // build a different widget there than in a window.
    PropertyEditorParams cell{nullptr, panel, true};
    wxWindow* cellSpin = fieldProperty(&port, bounded)->createEditor(cell);
    ASSERT_NE(nullptr, cellSpin);
    // "panel" is the default window name of wxPanel, so in a cell the bounded integer is expected
    // to come as a panel and not as a bare spin box.
    EXPECT_EQ("panel", cellSpin->GetName());
    // A folder in a grid cell is plain text.
    EXPECT_TRUE(dynamic_cast<TextEdit*>(fieldProperty<DirPolicy>(&title)->createEditor(cell)));
}

// Here the property belongs to a model, which is handed to createEditor as well, while the other
// tests pass null.
TEST_F(PropertyEditorTest, FolderEditWritesThroughThePropertysText)
{
    String folder = "/tmp";
    PropertyModel model;
    Property* property = model.addFieldProperty("folder", "Folder", &folder, DirPolicy());
    auto* edit = dynamic_cast<DirBrowseEdit*>(property->createEditor(&model, panel));
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ("/tmp", edit->value());
    // The browse edit is made of several parts; the typed text has to go to its inner text edit,
    // where the Enter event is handled.
    typeAndEnter(*edit->edit(), "/var/log");
    EXPECT_EQ("/var/log", folder);
    // The reverse path: a value set on the property has to show up in the editor that is already
    // open.
    property->setValue("/srv");
    EXPECT_EQ("/srv", edit->value());
}

TEST_F(PropertyEditorTest, TextEditorAndPropertyFollowEachOther)
{
    // The variable is checked after typing and the widget after setValue, so a link that works in
    // one direction only is noticed.
    String title = "first";
    const RCPtr<Property> property = fieldProperty<StringPropertyPolicy>(&title);
    auto* edit = dynamic_cast<TextEdit*>(property->createEditor(nullptr, panel));
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ("first", edit->text());
    typeAndEnter(*edit, "second");
    EXPECT_EQ("second", title);
    property->setValue("third");
    EXPECT_EQ("third", edit->text());
    // Leaving the edit commits what was typed.
    typeAndLeave(*edit, "fourth");
    EXPECT_EQ("fourth", title);
}

TEST_F(PropertyEditorTest, DisagreeingObjectsShowMultipleUntilTheyAgree)
{
    std::vector<String> titles = {"a", "b"};
    const RCPtr<Property> items[] = {fieldProperty<StringPropertyPolicy>(&titles[0]),
                                     fieldProperty<StringPropertyPolicy>(&titles[1])};
    // Called on the first item with the whole array and its length, this gives one property that
    // stands for both.
    const RCPtr<Property> multi = items[0]->createMulti(items, 2);
    auto* edit = dynamic_cast<TextEdit*>(multi->createEditor(nullptr, panel));
    ASSERT_NE(nullptr, edit);
    // The text stays empty and the word sits in the hint, which is not part of the text, so it
    // cannot be committed as a value.
    EXPECT_EQ("", edit->text());
    EXPECT_EQ("{Multiple}", String(edit->GetHint()));
    // The change goes to one item and not through the joined property, so the test notifies that
    // one itself. Both strings are then "a", and the editor shows it.
    items[1]->setValue("a");
    multi->notifyValueChanged();
    EXPECT_EQ("a", edit->text());
    typeAndEnter(*edit, "c");
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ((std::vector<String>{"c", "c"}), titles);
}

// The values true, false, true give the third state. After the click all three must be true,
// including the two that were true before.
TEST_F(PropertyEditorTest, UndeterminedCheckBoxWritesItsStateToEveryObject)
{
    bool first = true, second = false, third = true;
    const RCPtr<Property> items[] = {fieldProperty<BoolPropertyPolicy>(&first),
                                     fieldProperty<BoolPropertyPolicy>(&second),
                                     fieldProperty<BoolPropertyPolicy>(&third)};
    const RCPtr<Property> multi = items[0]->createMulti(items, 3);
    auto* box = dynamic_cast<CheckBox*>(multi->createEditor(nullptr, panel));
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(wxCHK_UNDETERMINED, box->Get3StateValue());
    // wx sends no event for a state set from code, so the click event that a user would cause is
    // built and processed by hand.
    box->Set3StateValue(wxCHK_CHECKED);
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(first && second && third);
    EXPECT_EQ(wxCHK_CHECKED, box->Get3StateValue());
}

// Positions and values are different things here: the test selects by position, reads back the
// enum in the variable, and looks up "No" by its value.
TEST_F(PropertyEditorTest, ComboBoxListsLabelsInValueOrderAndWritesTheChoice)
{
    RangeMode range = RangeModeNone;
    const RCPtr<Property> property = fieldProperty<EnumPolicy<RangeMode>>(&range);
    auto* combo = dynamic_cast<DataBoundComboBox<std::int64_t>*>(property->createEditor(nullptr, panel));
    ASSERT_NE(nullptr, combo);
    ASSERT_EQ(6u, combo->GetCount());
    EXPECT_EQ("Preferred", combo->itemText(1));
    EXPECT_EQ("None", String(combo->GetValue()));
    // Unlike the text edits, the combo needs no event from the test: selecting position 4 writes
    // RangeModeFixed at once.
    combo->SetSelection(4);
    EXPECT_EQ(RangeModeFixed, range);
    // The property takes the label as text, and the combo follows to the matching entry.
    property->setValue("User");
    EXPECT_EQ("User", String(combo->GetValue()));

    bool keep = true;
    const RCPtr<Property> yesNo = fieldProperty<YesNoPolicy>(&keep);
    auto* answer = dynamic_cast<DataBoundComboBox<std::int64_t>*>(yesNo->createEditor(nullptr, panel));
    ASSERT_NE(nullptr, answer);
    EXPECT_EQ("Yes", String(answer->GetValue()));
    // findValue turns the stored value 0, which is false, into the position of its entry, so the
    // test does not depend on whether Yes or No is listed first.
    answer->SetSelection(answer->findValue(0));
    EXPECT_FALSE(keep);
}

// Guards the case where the chosen value equals the first object's. Starting from Preferred, None,
// None, choosing Preferred changes nothing for the first object but must still reach the other
// two; comparing with the first value alone would skip the write.
TEST_F(PropertyEditorTest, ComboOfDisagreeingObjectsWritesTheFirstOnesValueToAll)
{
    std::vector<RangeMode> ranges = {RangeModePreferred, RangeModeNone, RangeModeNone};
    std::vector<RCPtr<Property>> items;
    // The loop variable is a reference, so each property points at the vector's own element. The
    // vector must not grow afterwards, or those pointers would dangle.
    for (RangeMode& range : ranges)
        items.push_back(fieldProperty<EnumPolicy<RangeMode>>(&range));
    const RCPtr<Property> multi = items[0]->createMulti(items.data(), items.size());
    auto* combo = dynamic_cast<DataBoundComboBox<std::int64_t>*>(multi->createEditor(nullptr, panel));
    ASSERT_NE(nullptr, combo);
    EXPECT_EQ("", String(combo->GetValue()));
    EXPECT_EQ("{Multiple}", String(combo->GetHint()));
    combo->SetSelection(combo->findValue(RangeModePreferred));
    EXPECT_EQ((std::vector<RangeMode>(3, RangeModePreferred)), ranges);
    EXPECT_EQ("Preferred", String(combo->GetValue()));
}

// The limit is that of a 32-bit unsigned: 4294967296 is 2 to the 32nd, one too many, and leaves 7
// in place, while 4294967295 is the largest number that fits and is stored.
TEST_F(PropertyEditorTest, UnsignedEditRefusesWhatThePropertyCannotHold)
{
    unsigned value = 7;
    const RCPtr<Property> property = fieldProperty<UnsignedIntPolicy>(&value);
    auto* edit = dynamic_cast<UIntEdit*>(property->createEditor(nullptr, panel));
    ASSERT_NE(nullptr, edit);
    typeAndEnter(*edit, "4294967296");
    EXPECT_EQ(7u, value);
    typeAndEnter(*edit, "4294967295");
    EXPECT_EQ(4294967295u, value);

    unsigned hexValue = 0;
    UnsignedIntPolicy hex;
    hex.hexOption = true;
    const RCPtr<Property> hexProperty = fieldProperty(&hexValue, hex);
    auto* hexEdit = dynamic_cast<UIntEditWithHexOption*>(hexProperty->createEditor(nullptr, panel));
    ASSERT_NE(nullptr, hexEdit);
    hexEdit->setHexMode(true);
    // In hex mode 1A is 1 * 16 + 10 = 26. The next input, 100000000, is again 2 to the 32nd, and
    // must leave the 26 alone instead of wrapping to 0.
    typeAndEnter(hexEdit->edit(), "1A");
    EXPECT_EQ(26u, hexValue);
    typeAndEnter(hexEdit->edit(), "100000000");
    EXPECT_EQ(26u, hexValue);
}

TEST_F(PropertyEditorTest, KnobMapsItsPositionOntoTheRange)
{
    double level = 0.1;
    RealPropertyPolicy policy;
    policy.knobMinimum = 0.1;
    policy.knobRange = 0.9;
    policy.decimals = 2;
    const RCPtr<Property> property = fieldProperty(&level, policy);
    auto* knob = dynamic_cast<SpinKnobEdit*>(property->createEditor(nullptr, panel));
    ASSERT_NE(nullptr, knob);
    knob->valueModel()->setKnobPosition(0.5);
    EXPECT_DOUBLE_EQ(0.55, level);
    EXPECT_DOUBLE_EQ(0.5, knob->valueModel()->knobPosition());
    property->setValue("0.9");
    // With decimals at 2 the text is still "0.9" and not "0.90", so the setting does not pad with
    // zeros.
    EXPECT_EQ("0.9", String(knob->edit()->text()));
}

// knobRange is a span and not the upper end: with a minimum of 0.1 and a range of 0.9 the top is
// 1.0. A value of 5 is therefore held at 1.0, -5 at 0.1, and 0.7 passes unchanged.
TEST_F(PropertyEditorTest, KnobHoldsValuesBetweenMinimumAndMinimumPlusSpan)
{
    double level = 0.5;
    RealPropertyPolicy policy;
    policy.knobMinimum = 0.1;
    policy.knobRange = 0.9;
    const RCPtr<Property> property = fieldProperty(&level, policy);
    auto* knob = dynamic_cast<SpinKnobEdit*>(property->createEditor(nullptr, panel));
    ASSERT_NE(nullptr, knob);
    const struct
    {
        double given;
        double stored;
    } cases[] = {{5, 1.0}, {-5, 0.1}, {0.7, 0.7}};
    for (const auto& c : cases)
    {
        knob->valueModel()->setValue(c.given);
        EXPECT_DOUBLE_EQ(c.stored, level) << c.given;
    }
    // The far end of the knob has to land on the same upper limit that setValue is held to.
    knob->valueModel()->setKnobPosition(1.0);
    EXPECT_DOUBLE_EQ(1.0, level);
}

// The plain edit reports Enter and writes numbers in the policy's own form.
TEST_F(PropertyEditorTest, PlainRealEditTakesThePolicysFormatter)
{
    double level = 1.5;
    RealPropertyPolicy policy;
    // The formatter governs the shown text, not the stored number: 1.5 appears as "1.500".
    policy.formatter = [](double value) { return String(wxString::Format("%.3f", value)); };
    const RCPtr<Property> property = fieldProperty(&level, policy);
    auto* edit = dynamic_cast<DoubleEdit*>(property->createEditor(nullptr, panel));
    ASSERT_NE(nullptr, edit);
    EXPECT_TRUE(edit->HasFlag(wxTE_PROCESS_ENTER));
    EXPECT_EQ("1.500", edit->text());
    typeAndEnter(*edit, "2.25");
    EXPECT_DOUBLE_EQ(2.25, level);
    // The commit also rewrites what was typed, so "2.25" turns into "2.250".
    EXPECT_EQ("2.250", edit->text());
}

// Also where an empty text means no value: the mixed state's empty text is never written back.
TEST_F(PropertyEditorTest, DisagreeingRealsShowMultipleInEitherEditor)
{
    RealPropertyPolicy plain;
    // Where empty text is a valid input, a blank editor could be taken for "no value"; both
    // policies therefore allow it.
    plain.emptyAllowed = true;
    RealPropertyPolicy knob = plain;
    knob.knobRange = 1;
    for (const RealPropertyPolicy& policy : {plain, knob})
    {
        std::vector<double> levels = {0.25, 0.75};
        const RCPtr<Property> items[] = {fieldProperty(&levels[0], policy),
                                         fieldProperty(&levels[1], policy)};
        const RCPtr<Property> multi = items[0]->createMulti(items, 2);
        wxWindow* editor = multi->createEditor(nullptr, panel);
        auto* edit = dynamic_cast<TextEdit*>(editor);
        // The first cast covers the plain edit. A knob edit keeps its text in an inner edit, so
        // that one is fetched; if neither fits, the pointer stays null and the assertion reports
        // the policy by its range.
        if (auto* spin = dynamic_cast<SpinKnobEdit*>(editor))
            edit = spin->edit();
        ASSERT_NE(nullptr, edit) << policy.knobRange;
        EXPECT_EQ("", edit->text()) << policy.knobRange;
        EXPECT_EQ("{Multiple}", String(edit->GetHint())) << policy.knobRange;
        // Merely building the editor must leave both numbers as they were.
        EXPECT_EQ((std::vector<double>{0.25, 0.75}), levels) << policy.knobRange;
    }
}

// Counts notifications, which shows whether a commit was passed on even when the value looks the
// same before and after.
struct ChangeCounter : PropertyListener
{
    void propertyChanged(Property*) override { ++count; }
    int count = 0;
};

TEST_F(PropertyEditorTest, CommittingTheHeldValueIsSilentAndNaNIsAlwaysSet)
{
    String title = "same";
    const RCPtr<Property> text = fieldProperty<StringPropertyPolicy>(&title);
    ChangeCounter textChanges;
    text->addListener(&textChanges);
    auto* textEdit = dynamic_cast<TextEdit*>(text->createEditor(nullptr, panel));
    ASSERT_NE(nullptr, textEdit);
    // Calls the edit's change signal directly, without typing, so that the count depends on the
    // value alone.
    textEdit->valueChanged(String("same"));
    EXPECT_EQ(0, textChanges.count);
    textEdit->valueChanged(String("other"));
    EXPECT_EQ(1, textChanges.count);
    EXPECT_EQ("other", title);

    double level = 1.5;
    RealPropertyPolicy policy;
    policy.emptyAllowed = true;
    const RCPtr<Property> real = fieldProperty(&level, policy);
    ChangeCounter realChanges;
    real->addListener(&realChanges);
    auto* realEdit = dynamic_cast<DoubleEdit*>(real->createEditor(nullptr, panel));
    ASSERT_NE(nullptr, realEdit);
    // "1.50" differs from the shown text but parses to the 1.5 already held, so the comparison has
    // to be made on numbers.
    typeAndEnter(*realEdit, "1.50");
    EXPECT_EQ(0, realChanges.count) << "the same number in another text";
    realEdit->valueChanged(std::nan(""));
    EXPECT_EQ(1, realChanges.count);
    EXPECT_TRUE(std::isnan(level));
    // NaN is unequal to itself, so a comparison with the held value cannot find it unchanged; the
    // second NaN is announced again and the count goes to 2.
    realEdit->valueChanged(std::nan(""));
    EXPECT_EQ(2, realChanges.count) << "NaN over NaN is set again";
    // The counters are declared after the properties and are destroyed before them, so they are
    // taken off the listener lists first.
    text->removeListener(&textChanges);
    real->removeListener(&realChanges);
}

// A frameless host gets no border, any other host the themed one, the window form the policy's.
TEST_F(PropertyEditorTest, HostsChooseTheEditorsFrame)
{
    String title = "t";
    double level = 0.5;
    StringPropertyPolicy textPolicy;
    textPolicy.editorStyle = wxBORDER_SIMPLE;
    RealPropertyPolicy plainPolicy;
    plainPolicy.editorStyle = wxBORDER_SIMPLE;
    RealPropertyPolicy knobPolicy = plainPolicy;
    knobPolicy.knobRange = 1;
    const RCPtr<Property> properties[] = {fieldProperty(&title, textPolicy),
                                          fieldProperty(&level, plainPolicy),
                                          fieldProperty(&level, knobPolicy)};
    // A knob edit wears its frame on its text.
    const auto border = [](wxWindow* editor) -> long
    {
        if (auto* knob = dynamic_cast<SpinKnobEdit*>(editor))
            editor = knob->edit();
        // The mask drops the other style bits, leaving just the border. A null editor yields -1,
        // which matches none of the expected borders.
        return editor ? editor->GetWindowStyleFlag() & wxBORDER_MASK : -1;
    };
    for (const RCPtr<Property>& property : properties)
    {
        // Each property is asked three times: once with a plain parent window and twice with host
        // parameters, which override the policy's simple border.
        EXPECT_EQ(long{wxBORDER_SIMPLE}, border(property->createEditor(nullptr, panel)))
            << property->valueText();
        EXPECT_EQ(long{wxBORDER_NONE},
                  border(property->createEditor(PropertyEditorParams{nullptr, panel, true})))
            << property->valueText();
        EXPECT_EQ(long{wxBORDER_THEME},
                  border(property->createEditor(PropertyEditorParams{nullptr, panel, false})))
            << property->valueText();
    }
}

// An editor may be released from within one of its own event handlers, so it has to survive the
// call and go later.
TEST_F(PropertyEditorTest, ReleasedEditorGoesAfterTheCurrentEvent)
{
    String title;
    const RCPtr<Property> property = fieldProperty<StringPropertyPolicy>(&title);
    // The weak reference turns null when wx destroys the window, so it can be tested afterwards
    // where a raw pointer would dangle.
    const wxWeakRef<wxWindow> editor(property->createEditor(nullptr, panel));
    property->releaseEditor(nullptr, editor.get());
    EXPECT_TRUE(editor);
    // Runs posted work for at most five rounds and stops as soon as the window is gone, so a
    // window that stays makes the test fail instead of hang.
    for (int i = 0; i < 5 && editor; ++i)
        runPosted();
    EXPECT_FALSE(editor);
    // A change after the editor went reaches nobody.
    property->setValue("x");
}

} // namespace
} // namespace ulvo::gui::wx
