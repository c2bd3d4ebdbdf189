/*
 * Checks which signals a radio button emits: a change made in code is announced only when it
 * selects another button, while a user's click is reported each time.
 */
#include "ulvo_gui_wx_radiobutton.h"

#include "shown_frame_fixture.h"

#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;

class RadioButtonTest : public ShownFrameFixture
{
protected:
    std::vector<bool> set;
};

TEST_F(RadioButtonTest, OnlyARealChangeAnnouncesTheValue)
{
    auto* first = new uw::RadioButton(frame, "first", wxRB_GROUP);
    auto* second = new uw::RadioButton(frame, "second");
    first->valueSet.connect([this](bool v) { set.push_back(v); });
    second->valueSet.connect([this](bool v) { set.push_back(v); });
    // The button that opens a group starts out selected, so setting it again changes nothing.
    ASSERT_TRUE(first->GetValue());
    first->SetValue(true);
    EXPECT_TRUE(set.empty());
    second->SetValue(true);
    // One entry: the first button lost its selection without emitting false.
    EXPECT_EQ(set, (std::vector<bool>{true}));
    EXPECT_FALSE(first->GetValue());
}

TEST_F(RadioButtonTest, AClickOnTheSelectedButtonStillEmitsAndGoesOn)
{
    auto* button = new uw::RadioButton(frame, "only", wxRB_GROUP);
    int clicked = 0, parent = 0;
    std::vector<bool> values;
    button->clicked.connect([&clicked] { ++clicked; });
    button->clickedValue.connect([&values](bool v) { values.push_back(v); });
    // Counts events that reach the parent, which they do only if the button lets them pass on.
    frame->Bind(wxEVT_RADIOBUTTON, [&parent](wxCommandEvent&) { ++parent; });
    for (int i = 0; i < 2; ++i)
    {
        wxCommandEvent event(wxEVT_RADIOBUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }
    EXPECT_EQ(clicked, 2);
    EXPECT_EQ(values, (std::vector<bool>{true, true}));
    EXPECT_EQ(parent, 2);
}

} // namespace
