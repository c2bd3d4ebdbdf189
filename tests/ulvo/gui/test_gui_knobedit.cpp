/*
 * Checks the edit field coupled with a knob, first with its built-in linear scale and then with a
 * value model that converts between text, value and knob position. The tests change one of the
 * three and look at the others, then take the recorded announcements to see that one change was
 * reported once or not at all. SetValue() and setValue() are different methods: with a model the
 * first is silent, while the second announces as a coupled control would.
 */
#include "ulvo_gui_wx_knob.h"
#include "ulvo_gui_wx_knobedit.h"
#include "ulvo_gui_wx_spinbutton.h"
#include "ulvo_gui_wx_textedit.h"

#include "shown_frame_fixture.h"

#include <wx/panel.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;
using ulvo::String;

// A decade scale: the knob's travel covers 1 to 100; texts that are not numbers are refused.
class DecadeValue : public uw::EditValue
{
public:
    void setText(const String& text) override
    {
        bool converts = false;
        const double number = text.toDouble(&converts);
        // A refused text leaves the old value, which the edit then shows again. Zero and negative
        // numbers are refused too, because knobPosition() takes the logarithm.
        if (converts && number > 0)
            m_value = number;
    }
    // Positions 0, 0.5 and 1 give 1, 10 and 100. knobPosition() is the inverse, so both must be
    // changed together.
    void setKnobPosition(double position) override { m_value = std::pow(10.0, 2 * position); }
    void setValue(double value) override { m_value = value; }
    String text() const override { return ulvo::toString(m_value); }
    double knobPosition() const override { return std::log10(m_value) / 2; }
    double value() const override { return m_value; }
    // One increment is a factor of ten, not an added amount: 10 becomes 100, and -1 would make it
    // 1.
    void step(int increments) override { m_value *= std::pow(10.0, increments); }

private:
    // The middle of the travel, which is why the edit shows 10 and position 0.5 as soon as the
    // model is set.
    double m_value = 10;
};

class KnobEditTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        edit = new uw::AbstractKnobEdit(frame, 0);
        edit->SetSize(0, 0, 160, 24);
        edit->valueChanged.connect([this](double value) { announced.push_back(value); });
        settle();
    }

    void type(const String& text)
    {
        uw::TextEdit* inner = edit->edit();
        inner->SelectAll();
        inner->WriteText(text);
        // Typing ends with Enter, sent directly to the inner edit and processed before the call
        // returns.
        wxCommandEvent enter(wxEVT_TEXT_ENTER, inner->GetId());
        enter.SetEventObject(inner);
        inner->GetEventHandler()->ProcessEvent(enter);
    }

    // Returns the announcements since the last call and empties the list, so a check isn't
    // disturbed by earlier changes.
    std::vector<double> take() { return std::exchange(announced, {}); }

    uw::AbstractKnobEdit* edit = nullptr;
    std::vector<double> announced;
};

TEST_F(KnobEditTest, WithoutAModelEveryChangeIsAnnouncedOnce)
{
    edit->setKnobScale(20);
    edit->setKnobOffset(10);
    // A scale of zero is ignored: the range stays 10 to 30, as the next position (14 - 10) / 20 =
    // 0.2 shows.
    edit->setKnobScale(0);

    edit->SetValue(14);
    EXPECT_DOUBLE_EQ(edit->knob()->position(), 0.2);
    EXPECT_EQ(edit->edit()->text(), "14");
    EXPECT_EQ(take(), (std::vector<double>{14}));
    edit->SetValue(14);
    EXPECT_TRUE(take().empty());

    edit->setValue(18);
    EXPECT_EQ(take(), (std::vector<double>{18})) << "a coupled control's change is one change";
    edit->setValue(18);
    EXPECT_TRUE(take().empty());

    type("20");
    EXPECT_DOUBLE_EQ(edit->knob()->position(), 0.5);
    EXPECT_EQ(take(), (std::vector<double>{20})) << "a typed change is one change";
    // 100 lies beyond the knob's end at 30, so the clamped value goes back into the text and is
    // the one announced.
    type("100");
    EXPECT_EQ(edit->edit()->text(), "30") << "the text follows the knob to the end of its travel";
    EXPECT_EQ(take(), (std::vector<double>{30}));

    edit->knob()->setPosition(0.75);
    EXPECT_EQ(edit->edit()->text(), "25");
    EXPECT_EQ(take(), (std::vector<double>{25}));

    const double largest = std::numeric_limits<double>::max();
    // The range told to coupled controls is that of a double and not the knob's 10 to 30.
    EXPECT_EQ(edit->range(), (uw::BuddyRange{-largest, largest, 0.1}));
}

TEST_F(KnobEditTest, AModelMapsTextValueAndKnob)
{
    edit->setValueModel(new DecadeValue());
    EXPECT_EQ(edit->edit()->text(), "10");
    EXPECT_DOUBLE_EQ(edit->knob()->position(), 0.5);
    EXPECT_TRUE(take().empty());

    // Setting the value the model already has must leave the text in place.
    edit->SetValue(10);
    EXPECT_EQ(edit->edit()->text(), "10");
    edit->SetValue(100);
    EXPECT_EQ(edit->edit()->text(), "100");
    EXPECT_DOUBLE_EQ(edit->knob()->position(), 1);
    EXPECT_TRUE(take().empty()) << "the program's own setting announces nothing";

    type("ten");
    EXPECT_EQ(edit->edit()->text(), "100") << "a refused text gives way to the model's";
    EXPECT_TRUE(take().empty());
    type("1");
    EXPECT_DOUBLE_EQ(edit->knob()->position(), 0);
    EXPECT_EQ(take(), (std::vector<double>{1}));

    edit->knob()->setPosition(0.5);
    EXPECT_EQ(edit->edit()->text(), "10");
    EXPECT_EQ(take(), (std::vector<double>{10}));

    edit->setValue(50);
    EXPECT_EQ(take(), (std::vector<double>{50}));
    // With a model the reported limits are both 0, while the step remains 0.1.
    EXPECT_EQ(edit->range(), (uw::BuddyRange{0, 0, 0.1}));
}

TEST_F(KnobEditTest, TheKnobStaysSquareAtTheEditsHeight)
{
    edit->SetSize(160, 30);
    settle();
    EXPECT_EQ(edit->knob()->GetSize(), wxSize(30, 30));
}

TEST_F(KnobEditTest, KeysOfTheChildrenReachTheKnobEditFirst)
{
    std::vector<wxObject*> seen;
    edit->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& event) { seen.push_back(event.GetEventObject()); });
    // The casts give the list one element type, as the two children are of different classes.
    for (wxWindow* child : {static_cast<wxWindow*>(edit->edit()), static_cast<wxWindow*>(edit->knob())})
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = WXK_UP;
        key.SetEventObject(child);
        child->GetEventHandler()->ProcessEvent(key);
    }
    // The handler must see the knob edit itself as the event's object, not the child that got the
    // key, and see each key once.
    EXPECT_EQ(seen, (std::vector<wxObject*>{edit, edit}));
}

TEST_F(KnobEditTest, TextEntryOperationsActOnTheInnerEdit)
{
    wxTextEntry& entry = *edit;
    entry.ChangeValue("12.5");
    EXPECT_EQ(edit->edit()->GetValue(), "12.5");
    // The selection covers positions 0 and 1, the text "12", so writing "9" leaves "9.5".
    entry.SetSelection(0, 2);
    entry.WriteText("9");
    EXPECT_EQ(entry.GetValue(), "9.5");
}

uw::SpinButton* arrowsOf(wxWindow* edit)
{
    // Looks at direct children only and returns null when there are no arrows, so callers check
    // before use.
    for (wxWindow* child : edit->GetChildren())
        if (auto* arrows = dynamic_cast<uw::SpinButton*>(child))
            return arrows;
    return nullptr;
}

TEST_F(KnobEditTest, AnArrowClickIsOneStepAnnouncedOnce)
{
    auto* spin = new uw::SpinKnobEdit(frame, 0);
    spin->valueChanged.connect([this](double value) { announced.push_back(value); });
    uw::SpinButton* arrows = arrowsOf(spin);
    ASSERT_NE(arrows, nullptr);
    EXPECT_GE(arrows->GetMinSize().y, spin->edit()->GetSize().y);
    // With a scale of 256 one step, 1/256 of the travel, is exactly 1.
    spin->setKnobScale(256);

    arrows->stepped(+1);
    EXPECT_EQ(spin->value(), 1);
    EXPECT_EQ(spin->edit()->text(), "1");
    EXPECT_EQ(take(), (std::vector<double>{1}));
    // The first click goes from 1 to 0 and is announced; the second is stopped by the end of the
    // travel.
    arrows->stepped(-1);
    arrows->stepped(-1);
    EXPECT_EQ(take(), (std::vector<double>{0})) << "at the end of the travel a click changes nothing";

    spin->setValueModel(new DecadeValue());
    // With the model a click goes through its step(): 10 * 10 = 100, the end of the knob's travel.
    arrows->stepped(+1);
    EXPECT_EQ(spin->edit()->text(), "100");
    EXPECT_DOUBLE_EQ(spin->knob()->position(), 1);
    EXPECT_EQ(take(), (std::vector<double>{100}));
}

} // namespace
