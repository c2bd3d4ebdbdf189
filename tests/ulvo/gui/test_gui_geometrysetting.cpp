/*
 * Checks how the geometry of a window is written as comma separated text and turned back into a
 * rectangle on the screens present now. The text is parsed into a record, and
 * computeGeometryPlacement() combines it with a context, which describes the window and its
 * parent, and with a set of screens. Those tests use made-up screens, so their results do not
 * depend on the machine. The last two tests use real frames and have to let the window manager
 * settle before they read a size back.
 */
#include "ulvo_gui_wx_frame.h"
#include "ulvo_gui_wx_geometrysetting.h"

#include "memory_settings.h"
#include "shown_frame_fixture.h"

#include <climits>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;

class FakeScreens : public uw::GeometryScreens
{
public:
    struct Screen
    {
        wxRect workArea;
        int scale;
    };
    explicit FakeScreens(std::vector<Screen> screens) : m_screens(std::move(screens)) {}

    int count() const override { return static_cast<int>(m_screens.size()); }
    // at() throws for an index out of range, and for -1 as well, so a placement that asks for a
    // display that does not exist fails the test.
    wxRect workArea(int display) const override { return m_screens.at(display).workArea; }
    // The top left corner alone decides, not the larger overlap. A corner at (5000, 100) lies on
    // neither screen below and gives -1.
    int displayOf(const wxRect& rect) const override
    {
        for (int i = 0; i < count(); ++i)
            if (m_screens[i].workArea.Contains(rect.GetPosition()))
                return i;
        return -1;
    }
    int scalePercent(int display, const wxWindow*) const override { return m_screens.at(display).scale; }

private:
    std::vector<Screen> m_screens;
};

// Side by side: the left screen covers x from 0 to 1919 at 100 %, and the right one starts at 1920
// with 150 %.
const FakeScreens twoScreens({{wxRect(0, 0, 1920, 1040), 100}, {wxRect(1920, 0, 2560, 1400), 150}});

TEST(GeometryText, ReadsWritesAndBoundsEveryPart)
{
    const uw::GeometryRecord read = uw::parseGeometryText("10,20,300,200");
    // Fields missing at the end take their defaults, which is 0 except for the eighth field with
    // -1. A scale of 0 thus means that none was saved.
    EXPECT_EQ(uw::geometryRecordText(read), "10,20,300,200,0,0,0,-1,0");
    EXPECT_EQ(uw::geometryRecordText(uw::parseGeometryText("1,2,3,4,1,1,1,0,150")), "1,2,3,4,1,1,1,0,150");
    // A field that is no number reads as 0, hexadecimal is accepted (0x10 gives 16), blanks around
    // a number are ignored and empty fields take their defaults.
    EXPECT_EQ(uw::geometryRecordText(uw::parseGeometryText("a,0x10, 7 ,,")), "0,16,7,0,0,0,0,-1,0");
    // Numbers that do not fit into 32 bits still have to keep to the bounds: x and width at most
    // 1000000, y at least -1000000.
    const uw::GeometryRecord huge = uw::parseGeometryText("99999999999,-99999999999,4294967296,5,0,0,0,-1,1");
    EXPECT_LE(huge.x, 1000000);
    EXPECT_GE(huge.y, -1000000);
    EXPECT_LE(huge.width, 1000000);
}

struct PlacementCase
{
    const char* text;
    wxRect expected;
    bool maximise;
};

TEST(GeometryPlacement, LandsOnAWorkAreaThatExistsNow)
{
    uw::GeometryContext context;
    context.window = wxRect(100, 100, 400, 300);
    context.windowDisplay = 0;
    // The fifth field is the display, the seventh the maximised flag and the ninth the scale in
    // percent. The second case was saved at 150 % for a screen at 150 %, so its size stays. In the
    // third, 600 by 300 becomes 600 * 100 / 150 = 400 by 200. In the last, a million pixels saved
    // at 1 % would grow to 150 million at 150 %, and is then cut to 2560 by 1400.
    const PlacementCase cases[] = {
        {"10,20,300,200", wxRect(10, 20, 300, 200), false},
        {"2000,100,600,400,1,0,1,-1,150", wxRect(2000, 100, 600, 400), true},
        // Saved at 150 % and shown at 100 %: two thirds.
        {"100,100,600,300,0,0,0,-1,150", wxRect(100, 100, 400, 200), false},
        // A monitor removed: the window's own display, its rectangle moved inside.
        {"5000,100,600,400,3,0,0,-1,100", wxRect(0, 0, 600, 400), false},
        // Larger than the work area: held to it.
        {"0,0,90000,90000,0,0,0,-1,100", wxRect(0, 0, 1920, 1040), false},
        // A tiny scale saved, a large one now: no overflow.
        {"1920,0,1000000,1000000,1,0,0,-1,1", wxRect(1920, 0, 2560, 1400), false},
    };
    for (const PlacementCase& c : cases)
    {
        const uw::GeometryPlacement placement =
            uw::computeGeometryPlacement(uw::parseGeometryText(c.text), context, twoScreens);
        EXPECT_TRUE(placement.place) << c.text;
        EXPECT_EQ(placement.rect, c.expected) << c.text;
        EXPECT_EQ(placement.maximise, c.maximise) << c.text;
    }
    // A negative width or height means that there is nothing to place. One of the two is enough,
    // and the maximised flag set in the first text does not change that.
    for (const char* nothing : {"0,0,-1,-1,0,0,1,-1,100", "1,2,300,-5"})
        EXPECT_FALSE(uw::computeGeometryPlacement(uw::parseGeometryText(nothing), context, twoScreens).place);
    // A window that is not top level is not placed, even with a complete rectangle.
    context.topLevel = false;
    EXPECT_FALSE(uw::computeGeometryPlacement(uw::parseGeometryText("1,2,3,4"), context, twoScreens).place);
}

TEST(GeometryPlacement, DialogFollowsAParentThatMovedToAnotherScreen)
{
    uw::GeometryContext context;
    context.hasParent = true;
    context.parent = wxRect(2000, 100, 1000, 800);
    context.parentDisplay = 1;
    // The dialog is 400 by 300 in a parent of 1000 by 800, so the offsets (1000 - 400) / 2 = 300
    // and (800 - 300) / 2 = 250 make it exactly centred.
    context.window = wxRect(2000 + 300, 100 + 250, 400, 300);
    context.windowDisplay = 1;
    const uw::GeometryPlacement placement =
        uw::computeGeometryPlacement(uw::parseGeometryText("50,60,200,100,0,0,0,0,100"), context, twoScreens);
    EXPECT_EQ(placement.display, 1);
    // Centred before, so centred again with the saved size rescaled to the new screen.
    EXPECT_EQ(placement.rect, wxRect(2000 + 350, 100 + 325, 300, 150));
}

class GeometryWindowTest : public ShownFrameFixture
{
};

TEST_F(GeometryWindowTest, TextOfAShownFrameRoundTrips)
{
    frame->SetSize(60, 70, 320, 240);
    settle();
    const ulvo::String text = uw::GeometrySetting::text(frame);
    const uw::GeometryRecord record = uw::parseGeometryText(text);
    // Compared with the size the frame really has, since a window manager may grant another one
    // than was asked for.
    EXPECT_EQ(record.width, frame->GetSize().x);
    EXPECT_EQ(record.display, 0);
    EXPECT_EQ(record.scale, 100);
    // An empty text is refused with false, and a null window gives an empty text.
    EXPECT_FALSE(uw::GeometrySetting::apply(frame, ""));
    EXPECT_EQ(uw::GeometrySetting::text(nullptr), "");

    EXPECT_TRUE(uw::GeometrySetting::apply(frame, "40,50,300,200"));
    settle();
    EXPECT_EQ(frame->GetSize(), wxSize(300, 200));
}

TEST_F(GeometryWindowTest, MaximisedFrameSavesItsRestoredRectangle)
{
    auto* main = new uw::Frame(nullptr, "geometry", wxSize(300, 200), wxDEFAULT_FRAME_STYLE, "geometry");
    main->setSettingsKey("GeometryTestFrame");
    EXPECT_EQ(main->geometrySettingKey(), "GeometryTestFrame/geometry");
    // Fetched before the frame is shown, yet save() below has to write the geometry the frame has
    // at that later moment.
    auto setting = main->geometrySetting();
    EXPECT_EQ(setting->key(), "GeometryTestFrame/geometry");
    EXPECT_EQ(main->geometrySetting("Other/geometry")->key(), "Other/geometry");
    main->Show();
    main->SetSize(30, 40, 300, 200);
    settle();
    // Taken before maximising, because this is the size the record must hold afterwards in place
    // of the full screen.
    const wxSize restored = main->GetSize();
    main->Maximize(true);
    // The window manager maximises in its own time, so the loop waits for up to 50 rounds. If it
    // does not maximise at all, the checks on the record below are skipped.
    for (int i = 0; i < 50 && !main->IsMaximized(); ++i)
        settle();
    ulvo::testing::MemorySettingsStore store;
    setting->save(store);
    const uw::GeometryRecord record =
        uw::parseGeometryText(store.values.at("GeometryTestFrame/geometry").toString());
    if (main->IsMaximized())
    {
        EXPECT_EQ(record.maximised, 1);
        EXPECT_EQ(wxSize(record.width, record.height), restored);
    }
    main->Destroy();
    uw::Frame keyless(nullptr, "no key");
    // Without a settings key there is nothing to build the name from, so asking for it throws.
    EXPECT_THROW(keyless.geometrySettingKey(), ulvo::InternalException);
}

} // namespace
