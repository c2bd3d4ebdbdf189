/*
 * Drives the integer and real spin boxes in a shown frame by handing them the wx events that
 * clicks, keys and Enter produce, then compares what they announce with what they show. The boxes
 * are children of a panel that the fixture puts on the frame. A recorder is connected right after
 * a box is built and before its first change, because it only collects what is announced from then
 * on. The real box is also checked under a German global locale, where its decimal sign still has
 * to be a dot.
 */
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_spinbutton.h"

#include "shown_frame_fixture.h"
#include "test_support.h"

#include <wx/panel.h>
#include <wx/tooltip.h>

#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;
using ulvo::String;

class SpinBoxTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        panel = new wxPanel(frame);
    }

    // ProcessEvent runs the handlers before it returns, so the box has already reacted when the
    // test goes on; no event loop or pointer is involved.
    static void click(uw::Button& button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button.GetId());
        event.SetEventObject(&button);
        button.GetEventHandler()->ProcessEvent(event);
    }
    static void charKey(wxWindow* window, int code)
    {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = code;
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
    // Selecting everything first makes WriteText replace the old content instead of inserting into
    // it. Enter is sent by hand, since writing text doesn't raise it.
    static void typeAndEnter(uw::TextEdit& edit, const String& text)
    {
        edit.SelectAll();
        edit.WriteText(text);
        wxCommandEvent event(wxEVT_TEXT_ENTER, edit.GetId());
        event.SetEventObject(&edit);
        edit.GetEventHandler()->ProcessEvent(event);
    }

    wxPanel* panel = nullptr;
};

// The connected lambdas hold this object's address, so a recorder must not be copied or moved, and
// its box must announce nothing after it is gone.
template<class T>
struct SpinRecorder
{
    template<class Box>
    explicit SpinRecorder(Box& box)
    {
        box.valueChanged.connect([this](T v) { values.push_back(v); });
        box.stepped.connect([this](int d) { steps.push_back(d); });
        box.enterPressed.connect([this](T v) { enters.push_back(v); });
    }
    std::vector<T> values;
    std::vector<int> steps;
    std::vector<T> enters;
};

TEST_F(SpinBoxTest, ClampsAndAnnouncesEachChangeOnce)
{
    auto* box = new uw::SpinBox(panel, 0, 100, 50);
    SpinRecorder<int> recorder(*box);
    // The box starts at 50, so this is no change. 150 is clamped to 100, 200 to the same 100 and
    // stays silent, and -3 to 0: two announcements from four calls.
    box->SetValue(50);
    box->SetValue(150);
    box->SetValue(200);
    box->SetValue(-3);
    EXPECT_EQ(recorder.values, (std::vector<int>{100, 0}));
    EXPECT_EQ(box->edit().text(), String("0"));

    // Narrowing the range pulls the current 0 up to 10 and announces it like another change. The
    // maximum of 5 then lies below the minimum just set, and the value follows the maximum.
    box->SetRange(10, 20);
    EXPECT_EQ(box->GetValue(), 10);
    EXPECT_EQ(recorder.values.back(), 10);
    box->SetMax(5);
    EXPECT_EQ(box->GetValue(), 5);
}

TEST_F(SpinBoxTest, ArrowsAndKeysStepOnceEachAndAtABoundOnlyReportTheStep)
{
    auto* box = new uw::SpinBox(panel, 0, 3, 2);
    SpinRecorder<int> recorder(*box);
    click(box->arrows().upButton());
    EXPECT_EQ(recorder.values, std::vector<int>{3});
    // Both steps start at the maximum 3. They are reported as steps of 1, but the value can't
    // move, so no value is announced.
    click(box->arrows().upButton());
    charKey(&box->edit(), WXK_UP);
    EXPECT_EQ(recorder.values, std::vector<int>{3});
    EXPECT_EQ(recorder.steps, (std::vector<int>{1, 1, 1}));
    charKey(&box->edit(), WXK_DOWN);
    click(box->arrows().downButton());
    EXPECT_EQ(recorder.values, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(box->edit().text(), String("1"));
}

TEST_F(SpinBoxTest, TypedTextIsCheckedThenClamped)
{
    auto* box = new uw::SpinBox(panel, 0, 100, 7);
    SpinRecorder<int> recorder(*box);
    // The decimal edit refuses it before the box sees it.
    typeAndEnter(box->edit(), "0x10");
    EXPECT_EQ(box->GetValue(), 7);
    EXPECT_EQ(box->edit().text(), String("7"));
    typeAndEnter(box->edit(), "300");
    EXPECT_EQ(box->GetValue(), 100);
    EXPECT_EQ(box->edit().text(), String("100"));
    // Already at the maximum: the text still comes back to it.
    typeAndEnter(box->edit(), "500");
    EXPECT_EQ(box->edit().text(), String("100"));
    // Three Enters give one value change. The refused text and the 500 leave the value as it was,
    // yet Enter reports the value in force afterwards: 7, then 100 twice.
    EXPECT_EQ(recorder.values, std::vector<int>{100});
    EXPECT_EQ(recorder.enters, (std::vector<int>{7, 100, 100}));

    // setText takes more than the edit does: hexadecimal is read as 16 and shown in decimal. Text
    // that is no number returns false and changes nothing.
    EXPECT_TRUE(box->setText("0x10"));
    EXPECT_EQ(box->GetValue(), 16);
    EXPECT_EQ(box->edit().text(), String("16"));
    EXPECT_FALSE(box->setText("sixteen"));
    EXPECT_EQ(box->GetValue(), 16);
}

TEST_F(SpinBoxTest, BuddyChangeIsAnnouncedOnce)
{
    auto* box = new uw::SpinBox(panel, -10, 10, 0);
    SpinRecorder<int> recorder(*box);
    uw::Buddyable& buddy = *box;
    // The buddy interface passes doubles. 2.9 is cut to 2, 2.2 gives 2 again and is not announced,
    // and -99 is clamped to -10.
    buddy.setValue(2.9);
    EXPECT_EQ(box->GetValue(), 2);
    buddy.setValue(2.2);
    buddy.setValue(-99);
    EXPECT_EQ(recorder.values, (std::vector<int>{2, -10}));
    EXPECT_EQ(buddy.range(), (uw::BuddyRange{-10, 10, 1}));
}

TEST_F(SpinBoxTest, ValueOutsideTheBoundsStaysUntilTheFirstChange)
{
    auto* box = new uw::SpinBox(panel, 0, 10, 42);
    EXPECT_EQ(box->GetValue(), 42);
    EXPECT_EQ(box->edit().text(), String("42"));
    // The step comes before the clamp: 42 - 1 = 41, held to 10. Clamping first would have given 9.
    click(box->arrows().downButton());
    EXPECT_EQ(box->GetValue(), 10);
}

TEST_F(SpinBoxTest, ToolTipReachesTheEdit)
{
    auto* box = new uw::SpinBox(panel, 0, 10, 1);
    // The edit is a window of its own and lies under the pointer, so a tip kept by the box alone
    // would not appear there.
    box->SetToolTip("Lap count");
    ASSERT_NE(box->edit().GetToolTip(), nullptr);
    EXPECT_EQ(box->edit().GetToolTip()->GetTip(), wxString("Lap count"));
}

TEST_F(SpinBoxTest, RealStepsLinearAndLogarithmic)
{
    auto* box = new uw::SpinBoxDouble(panel, 0, 1000, 1, 0.25);
    SpinRecorder<double> recorder(*box);
    box->step(1);
    EXPECT_DOUBLE_EQ(box->GetValue(), 1.25);
    EXPECT_EQ(box->edit().text(), String("1.25"));

    box->logarithmicSteps = true;
    struct Case
    {
        double from;
        int direction;
        double to;
    };
    // The results fit an exponent cut towards zero and then moved by the direction. 50 has a log10
    // of about 1.7, cut to 1, so up gives 100 and down gives 1; 0.05 has about -1.3, cut to -1, so
    // up gives 1 and down 0.01. Zero and negative values have no logarithm and need their own
    // results: 0 goes up to 1, and -3 up to 0.
    const Case cases[] = {{5, 1, 10},  {5, -1, 0.1}, {10, 1, 100},   {10, -1, 1},   {50, 1, 100},
                          {50, -1, 1}, {0.5, 1, 10}, {0.5, -1, 0.1}, {0.05, 1, 1},  {0.05, -1, 0.01},
                          {0, 1, 1},   {1, -1, 0.1}, {-3, 1, 0},     {500, 1, 1000}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(uw::logarithmicStep(c.from, c.direction), c.to) << c.from << " by " << c.direction;

    box->SetValue(500);
    box->step(1);
    EXPECT_DOUBLE_EQ(box->GetValue(), 1000) << "clamped to the maximum";
    recorder.values.clear();
    // The power above 1000 is 10000, which is clamped back to 1000. No value is announced, while
    // the step still is.
    box->step(1);
    EXPECT_TRUE(recorder.values.empty());
    EXPECT_EQ(recorder.steps.back(), 1);
}

TEST_F(SpinBoxTest, RealTypedAndBuddyValues)
{
    ulvo::testing::GermanGlobalLocale german;
    auto* box = new uw::SpinBoxDouble(panel, -5, 5, 0, 1);
    SpinRecorder<double> recorder(*box);
    typeAndEnter(box->edit(), "2.5");
    typeAndEnter(box->edit(), "9");
    // With a decimal comma this is refused even though the global locale is German, so the 5 that
    // 9 was clamped to stays.
    typeAndEnter(box->edit(), "2,5");
    EXPECT_EQ(recorder.values, (std::vector<double>{2.5, 5}));
    EXPECT_EQ(box->edit().text(), String("5"));
    EXPECT_TRUE(box->setText("-1.5e0"));
    EXPECT_EQ(box->edit().text(), String("-1.5"));

    uw::Buddyable& buddy = *box;
    recorder.values.clear();
    buddy.setValue(0.3);
    buddy.setValue(0.3);
    EXPECT_EQ(recorder.values, std::vector<double>{0.3});
    // The range's last figure is 0.1 although this box steps by 1, so it is not simply the box's
    // step.
    EXPECT_EQ(buddy.range(), (uw::BuddyRange{-5, 5, 0.1}));
}

} // namespace
