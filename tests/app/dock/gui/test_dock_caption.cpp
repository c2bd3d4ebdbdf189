/*
 * Checks the caption bar of a docked pane and the buttons on it, through painted pixels and
 * made-up mouse events. Button places are worked out during painting, so a test that aims at a
 * button calls paint() first and then reads the button's rectangle. Events go straight to the
 * caption's handler, and CaptionPane records the focus, selection and drag requests that come out
 * of them. The button tests at the end need no caption: they drive a DockButton directly and read
 * its bitmaps.
 */
#include "../dock_test_support.h"

#include "dock_caption.h"
#include "dock_drag.h"

#include "app_beside_suite.h"
#include "shown_frame_fixture.h"
#include "ulvo_gui_app.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_iconsources.h"

#include <wx/dcmemory.h>

namespace
{

// A pane that records what its caption asks of it.
class CaptionPane : public docktest::TestPane, public IDraggable
{
public:
    void focus() override { ++focused; }
    void setSelected(bool selected) override { this->selected = selected; }
    void startDrag(int button, const wxPoint& start) override { drags.push_back({button, start}); }

    int focused = 0;
    bool selected = false;
    std::vector<std::pair<int, wxPoint>> drags;
};

ulvo::gui::wx::Icon squareIcon(wxColour colour = *wxRED)
{
    wxImage image(16, 16);
    image.SetRGB(wxRect(0, 0, 16, 16), colour.Red(), colour.Green(), colour.Blue());
    // Adds an opaque alpha channel, so the silhouette of the icon is the full square and a
    // recoloured icon can be read at any pixel.
    image.InitAlpha();
    return ulvo::gui::wx::Icon(wxBitmap(image));
}

wxMouseEvent mouseAt(wxEventType type, int x, int y, bool control = false)
{
    wxMouseEvent event(type);
    event.m_x = x;
    event.m_y = y;
    event.m_controlDown = control;
    // A press reports the left button as down and a release as up. Other types keep the default,
    // so a motion event made here says that no button is held.
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_UP)
        event.m_leftDown = type == wxEVT_LEFT_DOWN;
    return event;
}

class DockCaptionTest : public ShownFrameFixture
{
protected:
    DockCaption* makeCaption(DockComponent* pane, int width = 200)
    {
        auto* caption = new DockCaption(frame, "Channels", pane);
        // The small font keeps the text lower than the buttons, so the buttons set the height. The
        // font has to be in place before the minimum height is read on the next line.
        caption->SetFont(wxFont(wxFontInfo(6)));
        caption->SetSize(0, 0, width, caption->GetMinSize().y);
        return caption;
    }
    // Lays the buttons out as a paint does.
    static void paint(DockCaption* caption)
    {
        wxBitmap bitmap(caption->GetClientSize());
        wxMemoryDC dc(bitmap);
        caption->paintCaption(dc);
    }
};

TEST_F(DockCaptionTest, HeightAndButtonPlacesFollowTheScale)
{
    struct Case
    {
        unsigned dpi;
        int height;
        int first, second, size;
    };
    // At 96 dpi the first button starts at 181 and ends at 197, and the second starts 18 further
    // left: 16 for the button and 2 for the gap. At 144 dpi the button is 24 and the step 27, one
    // and a half times as much.
    const Case cases[] = {{96, 16, 200 - 19, 200 - 37, 16}, {144, 24, 199 - 27, 199 - 54, 24}};
    for (const Case& c : cases)
    {
        // The scale has to be in force before the caption is made. The source is declared before
        // the scope, so it outlives the scope that refers to it.
        ulvo::gui::wx::FixedDpiSource source(c.dpi);
        ulvo::gui::wx::ScopedDpiSource scope(source);
        DockCaption* caption = makeCaption(nullptr);
        EXPECT_EQ(caption->GetMinSize().y, c.height);
        EXPECT_EQ(caption->GetMaxSize().y, c.height);
        DockButton* close = caption->addButton(
            squareIcon(), [] {}, "Close");
        DockButton* pin = caption->addButton(
            squareIcon(), [] {}, "Pin");
        paint(caption);
        EXPECT_EQ(close->rect().x, c.first) << c.dpi;
        EXPECT_EQ(pin->rect().x, c.second) << c.dpi;
        EXPECT_EQ(close->rect().GetSize(), wxSize(c.size, c.size));
        caption->Destroy();
    }
}

TEST_F(DockCaptionTest, TheTitleStaysLeftOfTheButtons)
{
    // Lists the x positions at which at least one pixel is clearly red. With red text on white,
    // these are the columns the title covers.
    const auto redColumns = [](DockCaption* caption)
    {
        wxBitmap bitmap(caption->GetClientSize());
        {
            wxMemoryDC dc(bitmap);
            caption->paintCaption(dc);
        }
        const wxImage image = bitmap.ConvertToImage();
        std::vector<int> columns;
        for (int x = 0; x < image.GetWidth(); ++x)
            for (int y = 0; y < image.GetHeight(); ++y)
                if (image.GetRed(x, y) > 200 && image.GetGreen(x, y) < 60)
                {
                    columns.push_back(x);
                    break;
                }
        return columns;
    };
    // Two buttons take 37 pixels at the right end. In 200 the title has to end before column 163;
    // in 36 there is no room left and it must not be drawn.
    for (int width : {200, 36})
    {
        DockCaption* caption = makeCaption(nullptr, width);
        caption->setTitle("A long title that cannot fit beside the buttons at all");
        // Empty icons put no red of their own into the picture.
        caption->addButton(
            ulvo::gui::wx::Icon(), [] {}, "Close");
        caption->addButton(
            ulvo::gui::wx::Icon(), [] {}, "Pin");
        // After the first caption, which binds the shared colours to the preferences.
        for (auto* colour : {&DockCaption::textColour(), &DockCaption::inactiveTextColour()})
            colour->setColour(*wxRED);
        // The active and inactive colours are set alike, so the outcome does not depend on where
        // the focus is.
        for (auto* colour : {&DockCaption::backgroundColour(), &DockCaption::inactiveBackgroundColour()})
            colour->setColour(*wxWHITE);
        const std::vector<int> columns = redColumns(caption);
        if (width == 36)
            EXPECT_TRUE(columns.empty());
        else
        {
            ASSERT_FALSE(columns.empty());
            EXPECT_GE(columns.front(), 2);
            EXPECT_LT(columns.back(), width - 37);
        }
        caption->Destroy();
    }
}

TEST_F(DockCaptionTest, ALargerFontMakesItTaller)
{
    DockCaption* caption = makeCaption(nullptr);
    const int small = caption->GetMinSize().y;
    caption->SetFont(wxFont(wxFontInfo(30)));
    EXPECT_GT(caption->GetMinSize().y, small);
    // Once the text is taller than the buttons, its height plus 4 decides.
    EXPECT_EQ(caption->GetMinSize().y, caption->GetTextExtent("!~").y + 4);
}

TEST_F(DockCaptionTest, ShownFlagsTakeEffectOnRebuildAndExtraButtonsFollowOwnOnes)
{
    DockCaption* caption = makeCaption(nullptr);
    DockButton* close = caption->addButton(
        squareIcon(), [] {}, "Close");
    DockButtonRef configure(new DockButton(squareIcon(), [] {}));
    caption->setButtons({configure});
    ASSERT_EQ(caption->visibleButtons(), (std::vector<DockButton*>{close, configure.get()}));
    close->setShown(false);
    // Hiding a button does not change the list at once; the caption still has two until
    // rebuildButtons() runs.
    EXPECT_EQ(caption->visibleButtons().size(), 2u);
    caption->rebuildButtons();
    EXPECT_EQ(caption->visibleButtons(), (std::vector<DockButton*>{configure.get()}));
    // Replaces the extra buttons with none. The caption's own button is still hidden, so nothing
    // remains.
    caption->setButtons({});
    EXPECT_TRUE(caption->visibleButtons().empty());
}

TEST_F(DockCaptionTest, ControlClickSelectsThePaneWithoutFocusOrDrag)
{
    // The test holds the pane itself, as the caption is handed a bare pointer.
    const ulvo::RefCountedGuardedPtr<CaptionPane> pane(new CaptionPane());
    DockCaption* caption = makeCaption(pane.get());
    paint(caption);
    wxMouseEvent click = mouseAt(wxEVT_LEFT_DOWN, 20, 5, true);
    caption->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(pane->selected);
    EXPECT_EQ(pane->focused, 0);
    EXPECT_TRUE(pane->drags.empty());

    wxMouseEvent press = mouseAt(wxEVT_LEFT_DOWN, 20, 5);
    caption->GetEventHandler()->ProcessEvent(press);
    EXPECT_EQ(pane->focused, 1);
    ASSERT_EQ(pane->drags.size(), 1u);
    // The drag starts from a point in screen coordinates, while the event carried caption
    // coordinates.
    EXPECT_EQ(pane->drags[0].second, caption->ClientToScreen(wxPoint(20, 5)));
}

TEST_F(DockCaptionTest, BeforeTheButtonsArePaintedAPressOnTheTitleDrags)
{
    const ulvo::RefCountedGuardedPtr<CaptionPane> pane(new CaptionPane());
    DockCaption* caption = makeCaption(pane.get());
    DockButton* close = caption->addButton(
        squareIcon(), [] {}, "Close");
    // No paint has run, so the button has no place yet and must not catch the press.
    wxMouseEvent press = mouseAt(wxEVT_LEFT_DOWN, 8, 5);
    caption->GetEventHandler()->ProcessEvent(press);
    EXPECT_FALSE(close->pressed());
    EXPECT_EQ(pane->drags.size(), 1u);
}

TEST_F(DockCaptionTest, AButtonActsOnlyWhenReleasedOverIt)
{
    const ulvo::RefCountedGuardedPtr<CaptionPane> pane(new CaptionPane());
    DockCaption* caption = makeCaption(pane.get());
    int clicks = 0;
    DockButton* close = caption->addButton(
        squareIcon(), [&clicks] { ++clicks; }, "Close");
    paint(caption);
    const wxPoint on = close->rect().GetPosition() + wxPoint(4, 4);
    struct Step
    {
        wxEventType type;
        wxPoint point;
    };
    const auto run = [caption](std::initializer_list<Step> steps)
    {
        for (const Step& step : steps)
        {
            wxMouseEvent event = mouseAt(step.type, step.point.x, step.point.y);
            caption->GetEventHandler()->ProcessEvent(event);
        }
    };
    // Press on the button, move off, release: no click. The press began on a button, so the move
    // must not start a drag of the pane either.
    run({{wxEVT_LEFT_DOWN, on}, {wxEVT_MOTION, {20, 5}}, {wxEVT_LEFT_UP, {20, 5}}});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(caption->hotButton(), nullptr);
    EXPECT_TRUE(pane->drags.empty());
    // A full click straight afterwards shows that the abandoned press left nothing behind.
    run({{wxEVT_LEFT_DOWN, on}, {wxEVT_LEFT_UP, on}});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(close->pressed());
}

TEST_F(DockCaptionTest, AnActionMayDestroyTheCaption)
{
    DockCaption* caption = makeCaption(nullptr);
    bool destroyed = false;
    DockButton* close = caption->addButton(
        squareIcon(),
        [&]
        {
            // Deleted on the spot, while the caption is still handling the release. Code that runs
            // after the action must therefore not touch the caption or its members.
            delete caption;
            destroyed = true;
        },
        "Close");
    paint(caption);
    const wxPoint on = close->rect().GetPosition() + wxPoint(2, 2);
    wxMouseEvent down = mouseAt(wxEVT_LEFT_DOWN, on.x, on.y);
    caption->GetEventHandler()->ProcessEvent(down);
    wxMouseEvent up = mouseAt(wxEVT_LEFT_UP, on.x, on.y);
    caption->GetEventHandler()->ProcessEvent(up);
    // Reads a local flag, because the caption no longer exists here.
    EXPECT_TRUE(destroyed);
}

TEST_F(DockCaptionTest, ActiveWhileTheFocusIsInsideItsParent)
{
    auto* host = new wxWindow(frame, wxID_ANY);
    auto* other = new wxWindow(frame, wxID_ANY);
    auto* view = new wxWindow(host, wxID_ANY);
    auto* caption = new DockCaption(host, "View", nullptr);
    // The view is a sibling of the caption, not its child. What counts is whether the focused
    // window is the caption's parent or lies inside it.
    caption->updateActive(view);
    EXPECT_TRUE(caption->isActive());
    caption->updateActive(other);
    EXPECT_FALSE(caption->isActive());
    caption->updateActive(host);
    EXPECT_TRUE(caption->isActive());
}

TEST_F(DockCaptionTest, FollowsTheApplicationsFocusChangesButNotAFocusGoingNowhere)
{
    // Made before the caption, which hears of focus changes through the application object.
    AppBesideSuite<ulvo::gui::wx::App> app;
    auto* host = new wxWindow(frame, wxID_ANY);
    auto* other = new wxWindow(frame, wxID_ANY);
    auto* view = new wxWindow(host, wxID_ANY);
    auto* caption = new DockCaption(host, "View", nullptr);
    app->focusChanged(nullptr, view);
    EXPECT_TRUE(caption->isActive());
    // A null new window says the focus went nowhere, and the caption keeps the state it had.
    app->focusChanged(view, nullptr);
    EXPECT_TRUE(caption->isActive());
    app->focusChanged(view, other);
    EXPECT_FALSE(caption->isActive());
    caption->Destroy();
    // Gone captions hear nothing more.
    app->focusChanged(other, view);
}

TEST(DockButtonTest, TogglesWithoutAToggledIconKeepTheNormalOne)
{
    std::vector<bool> states;
    DockButtonRef pin(new DockButton(squareIcon(), {}, [&states](bool on) { states.push_back(on); }));
    int changes = 0;
    pin->changed().connect([&changes] { ++changes; });
    pin->setRect({0, 0, 16, 16});
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.m_x = 3;
    up.m_y = 3;
    // A release without a press before it must not toggle, so the list of states starts with the
    // first full click.
    pin->release(up); // not pressed: nothing
    pin->press();
    pin->release(up);
    pin->press();
    pin->release(up);
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    // Clicks reach the toggle handler without raising the changed signal; the setToggled() call
    // below does raise it.
    EXPECT_EQ(changes, 0);
    pin->setColour(*wxWHITE);
    pin->setToggled(true);
    EXPECT_EQ(changes, 1);
    const wxImage image = pin->currentBitmap(nullptr).ConvertToImage();
    EXPECT_EQ(image.GetRed(8, 8), 255);
    // The icon starts out pure red, so its red value would be 255 even without recolouring. The
    // blue value rising from 0 to 255 proves that the normal icon was redrawn in white.
    EXPECT_EQ(image.GetBlue(8, 8), 255);
}

TEST(DockButtonTest, ANewColourRendersTheSilhouetteAgain)
{
    DockButtonRef button(new DockButton(squareIcon(*wxGREEN), [] {}));
    button->setColour(wxColour(10, 20, 30));
    const wxBitmap first = button->currentBitmap(nullptr);
    button->setColour(wxColour(10, 20, 30));
    // Setting the same colour again keeps the bitmap already made; IsSameAs() is true when both
    // share the same data.
    EXPECT_TRUE(button->currentBitmap(nullptr).IsSameAs(first));
    button->setColour(wxColour(200, 100, 50));
    const wxImage recoloured = button->currentBitmap(nullptr).ConvertToImage();
    EXPECT_EQ(wxColour(recoloured.GetRed(1, 1), recoloured.GetGreen(1, 1), recoloured.GetBlue(1, 1)),
              wxColour(200, 100, 50));
}

TEST(DockButtonTest, PaintFillsByStateAndAnEmptyIconPaintsOnlyTheBackground)
{
    struct Case
    {
        bool pressed, hot;
        wxColour expected;
    };
    // Black icons: the highlight is white moved a fifth of the way towards the background.
    const Case cases[] = {{true, true, wxColour(102, 153, 204)},
                          {true, false, wxColour(240, 240, 240)},
                          {false, true, wxColour(240, 240, 240)},
                          {false, false, wxColour(10, 10, 10)}};
    for (const Case& c : cases)
    {
        // With an empty icon nothing is drawn over the fill, so the pixel read below shows the
        // fill itself.
        DockButtonRef button(new DockButton(ulvo::gui::wx::Icon(), [] {}));
        button->setRect({2, 2, 16, 16});
        button->setPressed(c.pressed);
        button->setHot(c.hot);
        wxBitmap bitmap(20, 20);
        wxMemoryDC dc(bitmap);
        // A dark colour that no state paints, so (10, 10, 10) in the result means the button left
        // the surface alone.
        dc.SetBackground(wxBrush(wxColour(10, 10, 10)));
        dc.Clear();
        // The last argument is the background the highlight leans towards: 255 - (255 - 180) / 5 =
        // 240. Pressed and hot together use the separate blue fill, while pressed alone looks the
        // same as hot alone.
        button->paint(dc, nullptr, wxColour(180, 180, 180));
        dc.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        // The button covers 2 to 17 both ways, so pixel (9, 9) lies well inside it.
        EXPECT_EQ(wxColour(image.GetRed(9, 9), image.GetGreen(9, 9), image.GetBlue(9, 9)), c.expected)
            << c.pressed << c.hot;
    }
}

} // namespace
