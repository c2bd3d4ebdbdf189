#include "ulvo_gui_wx_boxsizer.h"

#include "shown_frame_fixture.h"

#include <wx/panel.h>

#include <string>
#include <vector>

namespace
{

using ulvo::gui::wx::BoxSizer;

class BoxSizerTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        panel = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(300, 100));
        sizer = new BoxSizer(wxHORIZONTAL, 7);
        panel->SetSizer(sizer);
    }

    wxWindow* addBox()
    {
        auto* window = new wxWindow(panel, wxID_ANY, wxDefaultPosition, wxSize(10, 10));
        window->SetMinSize(wxSize(10, 10));
        sizer->Add(window);
        return window;
    }

    // "W" a caller item, "g" a shown gap, "h" a hidden gap.
    std::string shape() const
    {
        std::string text;
        for (const wxSizerItem* item : sizer->GetChildren())
            text += !sizer->isGap(item) ? 'W' : item->IsShown() ? 'g' : 'h';
        return text;
    }

    std::string laidOut()
    {
        panel->Layout();
        return shape();
    }

    wxPanel* panel = nullptr;
    BoxSizer* sizer = nullptr;
};

TEST_F(BoxSizerTest, GapsSitBetweenItemsOnlyAndKeepTheirWidth)
{
    EXPECT_EQ(laidOut(), "");
    wxWindow* first = addBox();
    EXPECT_EQ(laidOut(), "W");
    wxWindow* second = addBox();
    wxWindow* third = addBox();
    EXPECT_EQ(laidOut(), "WgWgW");
    EXPECT_EQ(first->GetPosition().x, 0);
    EXPECT_EQ(second->GetPosition().x, 17);
    EXPECT_EQ(third->GetPosition().x, 34);
    EXPECT_EQ(sizer->CalcMin(), wxSize(44, 10));
}

TEST_F(BoxSizerTest, VerticalGapsAreTall)
{
    auto* column = new BoxSizer(wxVERTICAL, 4);
    panel->SetSizer(column);
    wxWindow* top = new wxWindow(panel, wxID_ANY, wxDefaultPosition, wxSize(10, 10));
    wxWindow* bottom = new wxWindow(panel, wxID_ANY, wxDefaultPosition, wxSize(10, 10));
    column->Add(top);
    column->Add(bottom);
    panel->Layout();
    EXPECT_EQ(bottom->GetPosition().y, 14);
}

TEST_F(BoxSizerTest, HiddenItemsHideTheGapAfterThem)
{
    addBox();
    wxWindow* middle = addBox();
    wxWindow* last = addBox();
    middle->Hide();
    EXPECT_EQ(laidOut(), "WgWhW");
    EXPECT_EQ(last->GetPosition().x, 17);

    middle->Show();
    last->Hide();
    EXPECT_EQ(laidOut(), "WgWgW");
}

TEST_F(BoxSizerTest, ItemsAddedOrDetachedAfterALayoutGetTheirGapsAtTheNext)
{
    addBox();
    wxWindow* middle = addBox();
    addBox();
    EXPECT_EQ(laidOut(), "WgWgW");

    addBox();
    EXPECT_EQ(shape(), "WgWgWW");
    EXPECT_EQ(laidOut(), "WgWgWgW");

    ASSERT_TRUE(sizer->Detach(middle));
    middle->Destroy();
    EXPECT_EQ(shape(), "WggWgW");
    EXPECT_EQ(laidOut(), "WgWgW");

    ASSERT_TRUE(sizer->Detach(4));
    EXPECT_EQ(laidOut(), "WgW");
}

TEST_F(BoxSizerTest, RemovingTheLastItemLeavesNoGapAtTheEnd)
{
    addBox();
    wxWindow* last = addBox();
    EXPECT_EQ(laidOut(), "WgW");
    sizer->Detach(last);
    last->Destroy();
    EXPECT_EQ(laidOut(), "W");
}

TEST_F(BoxSizerTest, ASubSizerWithEveryItemHiddenCountsAsHidden)
{
    auto* inner = new BoxSizer(wxVERTICAL, 3);
    wxWindow* a = new wxWindow(panel, wxID_ANY, wxDefaultPosition, wxSize(10, 10));
    wxWindow* b = new wxWindow(panel, wxID_ANY, wxDefaultPosition, wxSize(10, 10));
    inner->Add(a);
    inner->Add(b);
    sizer->Add(inner);
    addBox();
    EXPECT_EQ(laidOut(), "WgW");
    a->Hide();
    b->Hide();
    EXPECT_EQ(laidOut(), "WhW");
    b->Show();
    EXPECT_EQ(laidOut(), "WgW");
}

TEST_F(BoxSizerTest, ClearingForgetsTheGaps)
{
    addBox();
    addBox();
    EXPECT_EQ(laidOut(), "WgW");
    sizer->Clear(true);
    addBox();
    addBox();
    EXPECT_EQ(laidOut(), "WgW");
}

} // namespace
