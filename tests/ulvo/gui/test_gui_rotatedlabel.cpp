/*
 * Renders real RotatedLabel controls in a shown window and judges them by their pixels and sizes.
 * Each test gets its label from makeLabel, which places it on a white panel shared by the labels
 * of one test. The drawing tests then capture the label as an image and measure where or in which
 * colour the ink lies, while the size tests compare GetSize before and after a change.
 */
#include "ulvo_gui_wx_rotatedlabel.h"

#include "shown_frame_fixture.h"

#include <wx/dcclient.h>

namespace
{

namespace uw = ulvo::gui::wx;

class RotatedLabelTest : public ShownFrameFixture
{
protected:
    uw::RotatedLabel* makeLabel(const ulvo::String& text, int angle)
    {
        // A frame stretches a lone child over its client area; a panel leaves the label its size.
        if (!panel)
        {
            panel = new wxPanel(frame);
            panel->SetBackgroundColour(*wxWHITE);
        }
        // The font and the angle both affect the size, so relayout comes after them. Settling last
        // lets the window system catch up before a test captures pixels.
        auto* label = new uw::RotatedLabel(panel, text);
        wxFont font = label->GetFont();
        font.SetPointSize(20);
        label->SetFont(font);
        label->setAngle(angle);
        label->relayout();
        label->Move(10, 10);
        settle();
        return label;
    }
    // Where the dark pixels lie, from the label's centre.
    static wxRealPoint inkOffset(const wxImage& image)
    {
        double x = 0;
        double y = 0;
        int count = 0;
        for (int j = 0; j < image.GetHeight(); ++j)
            for (int i = 0; i < image.GetWidth(); ++i)
                if (image.GetRed(i, j) < 128)
                {
                    x += i;
                    y += j;
                    ++count;
                }
        // Without ink the result is the centre, and an offset of 0 fails the "more than 2 pixels"
        // checks, so a blank label can't pass.
        if (count == 0)
            return {0, 0};
        return {x / count - image.GetWidth() / 2.0, y / count - image.GetHeight() / 2.0};
    }

    wxPanel* panel = nullptr;
};

TEST_F(RotatedLabelTest, UnderscoresLieOnTheSideTheAngleTurnsTheBaselineTo)
{
    struct Case
    {
        int angle;
        int dx;
        int dy;
    };
    // The ink of "____" sits on the baseline: below the middle when upright.
    for (const Case& c : {Case{0, 0, 1}, Case{90, 1, 0}, Case{180, 0, -1}, Case{270, -1, 0}})
    {
        // At 90 degrees the ink must lie to the right: with dx = 1 an offset.x of 5 gives 5 and
        // passes, while -5 fails. Multiplying by the expected sign lets one comparison serve both
        // directions.
        uw::RotatedLabel* label = makeLabel("____", c.angle);
        const wxImage image = capture(label);
        ASSERT_TRUE(image.IsOk());
        const wxRealPoint offset = inkOffset(image);
        if (c.dx != 0)
        {
            EXPECT_GT(offset.x * c.dx, 2.0) << c.angle;
        }
        if (c.dy != 0)
        {
            EXPECT_GT(offset.y * c.dy, 2.0) << c.angle;
        }
        // The next label is moved to the same spot on the same panel, so this one has to go first.
        label->Destroy();
    }
}

TEST_F(RotatedLabelTest, AVerticalLabelSwapsItsSidesAndFollowsTextAndFont)
{
    uw::RotatedLabel* label = makeLabel("Engine speed", 0);
    const wxSize upright = label->GetSize();
    label->setVertical();
    EXPECT_EQ(label->GetSize(), wxSize(upright.y, upright.x));
    EXPECT_GT(upright.x, upright.y);

    // No relayout call follows SetLabel or SetFont here: the label has to resize itself. When
    // vertical, longer text shows up in the height.
    label->SetLabel("Engine speed and more");
    EXPECT_GT(label->GetSize().y, upright.x);
    wxFont font = label->GetFont();
    const wxSize before = label->GetSize();
    font.SetPointSize(30);
    label->SetFont(font);
    EXPECT_GT(label->GetSize().y, before.y);
    EXPECT_FALSE(label->AcceptsFocus());
}

// An axis title from a file draws its "&", so its size must leave room for it.
TEST_F(RotatedLabelTest, AnAmpersandIsMeasuredAsItIsDrawn)
{
    uw::RotatedLabel* label = makeLabel("Torque & Power", 0);
    wxClientDC dc(label);
    dc.SetFont(label->GetFont());
    EXPECT_GE(label->GetSize().x, dc.GetTextExtent("Torque & Power").x);
}

TEST_F(RotatedLabelTest, ADisabledLabelDrawsGreyText)
{
    uw::RotatedLabel* label = makeLabel("WWWW", 0);
    label->setColour(uw::SmartColour(wxColour(200, 0, 0)));
    label->Update();
    const auto hasRedInk = [](const wxImage& image)
    {
        for (int j = 0; j < image.GetHeight(); ++j)
            for (int i = 0; i < image.GetWidth(); ++i)
                if (image.GetRed(i, j) > 150 && image.GetGreen(i, j) < 60)
                    return true;
        return false;
    };
    // Proves first that the enabled label does show red, so the later absence means something.
    // Grey has equal channels, so a pixel with red above 150 can't have green below 60.
    EXPECT_TRUE(hasRedInk(capture(label)));
    label->Disable();
    label->Update();
    EXPECT_FALSE(hasRedInk(capture(label)));
}

} // namespace
