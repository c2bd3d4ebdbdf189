/*
 * Checks how room is shared between two panes, first as plain arithmetic on SplitterPanes, then in
 * live windows through Splitter and the sizer SplitterLayout. A size of -1 means that a pane has
 * no size of its own and takes what the other leaves; the state text is the two sizes with a comma
 * between them. In the window tests the sash takes StandardSpacing off the room before the panes
 * get theirs.
 */
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_splitter.h"
#include "ulvo_gui_wx_splitterlayout.h"

#include "memory_settings.h"
#include "shown_frame_fixture.h"

namespace
{

namespace uw = ulvo::gui::wx;

struct StateCase
{
    const char* text;
    // What setStateText returns. In the false cases both sizes are -1 afterwards and the room is
    // halved.
    bool applies;
    int first;
    int second;
    // Pane lengths for 500 pixels of room, with minimum lengths 24 and 30.
    int len1;
    int len2;
};

TEST(SplitterPanes, StateTextsGiveAnchorsAndLengths)
{
    // With one size given, the other pane gets the rest: 230 leaves 270. With both given, they are
    // scaled to the room by their ratio: 100 and 300 make 400, so 500 is split into 125 and 375.
    // The minimums come last: 490 would leave 10 for the second pane, so it is cut to 470 and 30.
    const StateCase cases[] = {
        {"230,-1", true, 230, -1, 230, 270},
        {"-1,80", true, -1, 80, 420, 80},
        {",", true, 0, 0, 24, 476},
        {"abc", true, 0, -1, 24, 476},
        {"100,300", true, 100, 300, 125, 375},
        {"0x20,-1", true, 32, -1, 32, 468},
        {"-7,-1", false, -1, -1, 250, 250},
        {"-1,-1", false, -1, -1, 250, 250},
        {"", false, -1, -1, 250, 250},
        // Damaged texts are held to lengths a screen can have; nothing overflows.
        {"99999999999,5", true, 1000000, 5, 470, 30},
        {"2147483647,2147483647", true, 1000000, 1000000, 250, 250},
        {"490,-1", true, 490, -1, 470, 30},
    };
    for (const StateCase& c : cases)
    {
        uw::SplitterPanes panes;
        EXPECT_EQ(panes.setStateText(c.text), c.applies) << c.text;
        EXPECT_EQ(panes.firstSize, c.first) << c.text;
        EXPECT_EQ(panes.secondSize, c.second) << c.text;
        // The first pane is asked for with a minimum of 0 and still never gets less than 24, the
        // floor that applies to a pane anyway.
        EXPECT_EQ(panes.lengths(500, 0, 30), std::make_pair(c.len1, c.len2)) << c.text;
    }
    uw::SplitterPanes cramped;
    // The minimums win over the room: 24 + 30 is 54, more than the 40 there is, so the lengths
    // need not add up to the room.
    EXPECT_EQ(cramped.lengths(40, 0, 30), std::make_pair(24, 30));
}

TEST(SplitterPanes, DraggingMovesTheAnchorsItHas)
{
    uw::SplitterPanes free;
    // dragTo returns the first pane's length after clamping, here 24 for -50. No size was set
    // before, so both are written: 24 and 500 - 24 = 476.
    EXPECT_EQ(free.dragTo(-50, 500, 0, 0), 24);
    EXPECT_EQ(free.firstSize, 24);
    EXPECT_EQ(free.secondSize, 476);
    uw::SplitterPanes secondOnly;
    secondOnly.secondSize = 80;
    // Only the second pane has a size, so only that one is changed. 900 is held to 500 - 24 = 476,
    // which leaves 24 for it.
    EXPECT_EQ(secondOnly.dragTo(900, 500, 0, 0), 476);
    EXPECT_EQ(secondOnly.firstSize, -1);
    EXPECT_EQ(secondOnly.secondSize, 24);
    EXPECT_EQ(secondOnly.stateText(), "-1,24");
}

class SplitterTest : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        frame->SetClientSize(400, 300);
        settle();
    }
};

TEST_F(SplitterTest, NothingIsLaidOutBeforeTheFirstSizeEvent)
{
    auto* splitter = new uw::Splitter(frame);
    auto* left = new wxPanel(frame);
    auto* right = new wxPanel(frame);
    // A size that no layout would choose, so that finding it unchanged after the split proves that
    // nothing was placed.
    left->SetSize(1, 1, 7, 7);
    splitter->split(left, right, true);
    EXPECT_EQ(left->GetSize(), wxSize(7, 7));
    EXPECT_EQ(left->GetParent(), splitter);
    splitter->SetSize(0, 0, 405, 100);
    // The first pane gets the half rounded down, and the second reaches the far edge whatever the
    // rounding. That edge is 404 for a width of 405 because GetRight names the last column inside.
    const int available = 405 - uw::StandardSpacing();
    EXPECT_EQ(splitter->firstRect(), wxRect(0, 0, available / 2, 100));
    EXPECT_EQ(splitter->secondRect().GetRight(), 404);
    EXPECT_TRUE(splitter->sash()->IsShown());
}

TEST_F(SplitterTest, DragStopsAtTheClampAndLaysOutOnceAtTheEnd)
{
    auto* splitter = new uw::Splitter(frame);
    splitter->SetSize(0, 0, 400, 100);
    splitter->split(new wxPanel(splitter), new wxPanel(splitter), true);
    splitter->setPaneSizes(-1, 80);
    int changes = 0;
    splitter->sizesChanged.connect([&changes] { ++changes; });
    const wxRect before = splitter->firstRect();

    uw::SplitterSash* sash = splitter->sash();
    sash->beginDrag(wxPoint(300, 50));
    sash->dragTo(wxPoint(100, 50));
    // Far beyond the left edge, so the sash stops at the least pane length. Until endDrag only the
    // sash moves; the panes and the signal wait.
    sash->dragTo(wxPoint(-900, 50));
    EXPECT_EQ(sash->position(), 24);
    EXPECT_EQ(splitter->firstRect(), before);
    EXPECT_EQ(changes, 0);
    sash->endDrag();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(splitter->firstRect().width, 24);
    // The splitter was given a size for the second pane only. The drag therefore ends up in that
    // size, 400 less the sash and the 24 of the first pane, and the first stays at -1.
    EXPECT_EQ(splitter->firstSize(), -1);
    EXPECT_EQ(splitter->stateText(), ulvo::String::Format("-1,%d", 400 - uw::StandardSpacing() - 24));
}

TEST_F(SplitterTest, ShowOnlyAndHidePane)
{
    auto* splitter = new uw::Splitter(frame);
    splitter->SetSize(0, 0, 400, 100);
    auto* top = new wxPanel(splitter);
    auto* bottom = new wxPanel(splitter);
    splitter->split(top, bottom, false);
    splitter->hidePane(bottom);
    EXPECT_TRUE(top->IsShown());
    EXPECT_FALSE(bottom->IsShown());
    EXPECT_FALSE(splitter->sash()->IsShown());
    // The remaining pane also gets the room of the sash. The hidden pane is still held by the
    // splitter, so showOnly with null can bring both back.
    EXPECT_EQ(top->GetSize(), wxSize(400, 100));
    splitter->showOnly(nullptr);
    EXPECT_TRUE(bottom->IsShown());
    EXPECT_TRUE(splitter->sash()->IsShown());
}

TEST_F(SplitterTest, APaneDestroyedElsewhereIsForgotten)
{
    auto* splitter = new uw::Splitter(frame);
    splitter->SetSize(0, 0, 400, 100);
    auto* left = new wxPanel(splitter);
    auto* right = new wxPanel(splitter);
    splitter->split(left, right, true);
    // The splitter has to notice this and drop its pointer, or the resize and the Layout below
    // would use a dead window. With one pane left, the size of 50 divides nothing and the right
    // pane fills the splitter.
    delete left;
    EXPECT_EQ(splitter->firstPane(), nullptr);
    splitter->SetSize(0, 0, 300, 100);
    splitter->setPaneSizes(50, -1);
    EXPECT_EQ(right->GetSize(), wxSize(300, 100));
    EXPECT_NO_THROW(splitter->Layout());
}

TEST_F(SplitterTest, StateSettingSavesAndRestores)
{
    auto* splitter = new uw::Splitter(frame);
    // No panes have been put in yet: the sizes are kept apart from the windows, so a state can be
    // saved and restored without them.
    splitter->setPaneSizes(230, -1);
    const auto setting = splitter->stateSetting("Test/splitter/main");
    ulvo::testing::MemorySettingsStore store;
    setting->save(store);
    EXPECT_EQ(store.values.at("Test/splitter/main").toString(), "230,-1");
    store.values["Test/splitter/main"] = ulvo::Variant(ulvo::String("-1,80"));
    setting->load(store);
    EXPECT_EQ(splitter->firstSize(), -1);
    EXPECT_EQ(splitter->secondSize(), 80);
}

TEST_F(SplitterTest, LayoutPlacesItsTwoItemsInItsRectangle)
{
    auto* owner = new wxPanel(frame);
    owner->SetSize(0, 0, 400, 200);
    auto* layout = new uw::SplitterLayout(owner);
    auto* upper = new wxPanel(owner);
    auto* lower = new wxPanel(owner);
    layout->split(upper, lower, false);
    layout->setPaneSizes(-1, 80);
    // The panel owns the sizer from here on. A sizer is no window, so the panes remain children of
    // the panel.
    owner->SetSizer(layout);
    owner->Layout();
    EXPECT_EQ(lower->GetSize(), wxSize(400, 80));
    // Only the lower pane has a size, so the 100 added pixels all go to the upper one.
    owner->SetSize(0, 0, 400, 300);
    owner->Layout();
    EXPECT_EQ(lower->GetSize(), wxSize(400, 80));
    EXPECT_EQ(upper->GetSize().y, 300 - 80 - uw::StandardSpacing());

    const wxPoint sashAt = layout->sash()->GetPosition();
    // A rectangle without width is not laid out, so the sash stays where the last real layout put
    // it.
    layout->SetDimension(wxPoint(0, 0), wxSize(0, 300));
    EXPECT_EQ(layout->sash()->GetPosition(), sashAt);

    layout->split(upper, static_cast<wxWindow*>(nullptr), false);
    owner->Layout();
    EXPECT_FALSE(layout->sash()->IsShown());
    EXPECT_EQ(upper->GetSize(), wxSize(400, 300));
}

TEST_F(SplitterTest, SashFollowsTheSplittersBackground)
{
    auto* splitter = new uw::Splitter(frame);
    splitter->split(new wxPanel(frame), new wxPanel(frame), true);
    EXPECT_EQ(splitter->sash()->GetBackgroundColour(), splitter->GetBackgroundColour());
    // The sash is a window with a background of its own, so both ways of colouring the splitter
    // have to reach it.
    splitter->SetBackgroundColour(wxColour(10, 20, 30));
    EXPECT_EQ(splitter->sash()->GetBackgroundColour(), wxColour(10, 20, 30));
    splitter->setBackground(uw::SmartColour(wxColour(200, 100, 50)));
    EXPECT_EQ(splitter->sash()->GetBackgroundColour(), wxColour(200, 100, 50));
}

} // namespace
