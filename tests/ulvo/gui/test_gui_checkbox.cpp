/*
 * Checks which signals a check box emits and how a setting saves and restores its state. makeBox
 * connects both signals to vectors, so a test drives a box and compares the recorded values in
 * order: changes takes what the program's setters cause, clicks what a checkbox event causes.
 */
#include "ulvo_gui_wx_checkbox.h"

#include "shown_frame_fixture.h"

#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;

class CheckBoxTest : public ShownFrameFixture
{
protected:
    // The frame is the parent and owns the box, so tests need not delete it. Style 0 gives a box
    // with two states.
    uw::CheckBox* makeBox(int style = wxCHK_3STATE)
    {
        auto* box = new uw::CheckBox(frame, "check", style);
        box->stateChanged.connect([this](bool v) { changes.push_back(v); });
        box->clicked.connect([this](bool v) { clicks.push_back(v); });
        return box;
    }
    std::vector<bool> changes;
    std::vector<bool> clicks;
};

TEST_F(CheckBoxTest, TheProgramsChangesEmitOnlyWhenTheStateChanges)
{
    uw::CheckBox* box = makeBox();
    box->SetValue(false);
    EXPECT_TRUE(changes.empty());
    box->Set3StateValue(wxCHK_UNDETERMINED);
    box->Set3StateValue(wxCHK_UNDETERMINED);
    box->SetValue(false);
    box->SetValue(true);
    // The first call finds the box already unchecked and emits nothing. Undetermined emits false
    // and its repeat nothing; going back to unchecked emits false again, because the state differs
    // though the bool does not.
    EXPECT_EQ(changes, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(box->Get3StateValue(), wxCHK_CHECKED);
}

TEST_F(CheckBoxTest, AClickEmitsOnlyClicked)
{
    uw::CheckBox* box = makeBox(0);
    box->SetValue(true);
    changes.clear();
    // The event carries its default int of 0, so the true in clicks comes from the box's own
    // state.
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(clicks, (std::vector<bool>{true}));
    EXPECT_TRUE(changes.empty());
}

TEST_F(CheckBoxTest, TheSettingRestoresTheStateAndIgnoresWhatIsNoState)
{
    uw::CheckBox* box = makeBox();
    const auto setting = uw::CheckBox::valueSetting("box", box);
    box->Set3StateValue(wxCHK_UNDETERMINED);
    const ulvo::Variant saved = setting->getValue();
    EXPECT_EQ(saved.kind(), ulvo::Variant::Kind::Int32);
    box->SetValue(true);
    setting->setValue(saved);
    EXPECT_EQ(box->Get3StateValue(), wxCHK_UNDETERMINED);

    struct Case
    {
        const char* name;
        ulvo::Variant value;
        wxCheckBoxState expected;
    };
    // The rows run in order on one box, so an ignored value shows as the state the row before
    // left: null and the wordy text keep the undetermined set by "0x2". Reordering the rows
    // changes the expected states.
    const Case cases[] = {
        {"the text 1", ulvo::Variant(ulvo::String("1")), wxCHK_CHECKED},
        {"a Boolean", ulvo::Variant(false), wxCHK_UNCHECKED},
        {"the number 7", ulvo::Variant(7), wxCHK_UNCHECKED},
        {"hexadecimal text", ulvo::Variant(ulvo::String("0x2")), wxCHK_UNDETERMINED},
        {"null", ulvo::Variant(), wxCHK_UNDETERMINED},
        {"a text that is no number", ulvo::Variant(ulvo::String("yes please")), wxCHK_UNDETERMINED},
    };
    for (const Case& c : cases)
    {
        EXPECT_NO_THROW(setting->setValue(c.value)) << c.name;
        EXPECT_EQ(box->Get3StateValue(), c.expected) << c.name;
    }

    box->Destroy();
    EXPECT_NO_THROW(setting->setValue(ulvo::Variant(true))) << "the box is gone";
}

TEST_F(CheckBoxTest, ASecondStateBoxSavesABooleanAndHasNoThirdState)
{
    uw::CheckBox* box = makeBox(0);
    const auto setting = uw::CheckBox::valueSetting("box", box);
    box->SetValue(true);
    EXPECT_EQ(setting->getValue(), ulvo::Variant(true));
    setting->setValue(ulvo::Variant(2));
    EXPECT_TRUE(box->GetValue());
}

TEST(CheckBoxAggregate, BothBitsMeanUndetermined)
{
    EXPECT_EQ(uw::checkStateFromAggregate(0), wxCHK_UNCHECKED);
    EXPECT_EQ(uw::checkStateFromAggregate(1), wxCHK_CHECKED);
    // 2 is a bit here and gives unchecked, while the same number as a wxCheckBoxState means
    // undetermined.
    EXPECT_EQ(uw::checkStateFromAggregate(2), wxCHK_UNCHECKED);
    EXPECT_EQ(uw::checkStateFromAggregate(3), wxCHK_UNDETERMINED);
}

} // namespace
