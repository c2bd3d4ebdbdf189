#include "playback_ratedialog.h"

#include "scoped_ulvo_app.h"
#include "shown_frame_fixture.h"

#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_slider.h"

#include <wx/imagpng.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace
{

class PlaybackRateDialogTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        dialog = new PlaybackRateDialog(frame, 2.0, [this](double rate) { applied.push_back(rate); });
        dialog->Show();
        settle();
    }
    void TearDown() override
    {
        dialog->Destroy();
        ShownFrameFixture::TearDown();
    }

    ScopedUlvoApp app;
    PlaybackRateDialog* dialog = nullptr;
    std::vector<double> applied;
};

TEST_F(PlaybackRateDialogTest, SliderEndsTypedRatesAndReset)
{
    EXPECT_DOUBLE_EQ(dialog->rateEdit().GetValue(), 2.0);
    EXPECT_EQ(dialog->slider().GetValue(), dialog->positionOf(2.0));
    EXPECT_NEAR(dialog->rateAt(dialog->slider().GetMax() / 2), 1.0, 1e-6);

    dialog->onSliderMoved(0);
    EXPECT_NEAR(applied.back(), 1.0 / 512, 1e-12);
    dialog->onSliderMoved(dialog->slider().GetMax());
    EXPECT_NEAR(applied.back(), 512.0, 1e-9);
    EXPECT_NEAR(dialog->rateEdit().GetValue(), 512.0, 1e-9);

    dialog->onRateTyped(4.0);
    EXPECT_EQ(applied.back(), 4.0);
    EXPECT_EQ(dialog->slider().GetValue(), dialog->positionOf(4.0));

    // Rates the clock cannot run at are held at the ends; no number is refused.
    const struct
    {
        double typed;
        double applied;
        int position;
    } held[] = {{0.0, 1.0 / 512, 0}, {-5.0, 1.0 / 512, 0}, {1e6, 512.0, dialog->slider().GetMax()}};
    for (const auto& c : held)
    {
        dialog->onRateTyped(c.typed);
        EXPECT_EQ(applied.back(), c.applied) << c.typed;
        EXPECT_EQ(dialog->rateEdit().GetValue(), c.applied) << c.typed;
        EXPECT_EQ(dialog->slider().GetValue(), c.position) << c.typed;
    }
    const std::size_t before = applied.size();
    dialog->onRateTyped(std::numeric_limits<double>::quiet_NaN());
    dialog->onRateTyped(std::numeric_limits<double>::infinity());
    EXPECT_EQ(applied.size(), before);

    dialog->onReset();
    EXPECT_EQ(applied.back(), 1.0);
    EXPECT_DOUBLE_EQ(dialog->rateEdit().GetValue(), 1.0);
    EXPECT_EQ(dialog->slider().GetValue(), dialog->positionOf(1.0));
}

TEST_F(PlaybackRateDialogTest, GrowsWideButNotTall)
{
    const wxSize size = dialog->GetSize();
    EXPECT_EQ(dialog->GetMaxSize().y, size.y);
    EXPECT_EQ(dialog->GetMaxSize().x, -1);
    wxBitmap bitmap;
    ulvo::gui::wx::captureWindow(dialog, bitmap);
    const wxImage shot = bitmap.ConvertToImage();
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (const char* folder = std::getenv("RYN_SHOT_FOLDER"))
        shot.SaveFile(wxString(folder) + "/playback_rate.png", wxBITMAP_TYPE_PNG);
    EXPECT_GT(shot.GetWidth(), 0);
}

} // namespace
