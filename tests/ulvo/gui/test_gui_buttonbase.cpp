#include "ulvo_colourgroups.h"
#include "ulvo_gui_wx_buttonbase.h"
#include "ulvo_gui_wx_dialog.h"

#include "scoped_theme_mode.h"
#include "shown_frame_fixture.h"

#include <wx/settings.h>

#include <functional>
#include <vector>

namespace
{

namespace uw = ulvo::gui::wx;

// --- pure layout ------------------------------------------------------------------------------

struct LayoutCase
{
    const char* name;
    bool hasImageData;
    wxSize imageSize;
    int marginY;
    wxDirection position;
    bool labelShown;
    wxPoint image;
    wxRect label;
};

TEST(ButtonLayout, ImageAndLabelAreCentredAsOneGroup)
{
    // A 100 x 30 button, character width 6 (gap 4), label 40 wide.
    const LayoutCase cases[] = {
        {"label alone, one pixel low", false, {}, 0, wxLEFT, true, {30, 14}, {30, 1, 40, 30}},
        {"image left", true, {16, 16}, 0, wxLEFT, true, {20, 7}, {40, 1, 40, 30}},
        {"image right", true, {16, 16}, 0, wxRIGHT, true, {64, 7}, {20, 0, 40, 30}},
        {"image on top", true, {16, 16}, 3, wxTOP, true, {42, 3}, {0, 22, 100, 8}},
        {"image at the bottom", true, {16, 16}, 3, wxBOTTOM, true, {42, 10}, {0, 0, 100, 8}},
        {"image alone", true, {16, 16}, 3, wxLEFT, false, {42, 7}, {0, 0, 100, 30}},
        {"image data without a bitmap", true, {0, 0}, 0, wxLEFT, true, {28, 15}, {32, 1, 40, 30}},
        {"another direction counts as left", true, {16, 16}, 0, wxALL, true, {20, 7}, {40, 1, 40, 30}},
    };
    for (const LayoutCase& c : cases)
    {
        uw::ButtonLayoutInput input;
        input.rect = wxRect(0, 0, 100, 30);
        input.hasImageData = c.hasImageData;
        input.imageSize = c.imageSize;
        input.marginY = c.marginY;
        input.position = c.position;
        input.charWidth = 6;
        input.labelShown = c.labelShown;
        input.labelWidth = 40;
        const uw::ButtonLayout layout = uw::layoutButton(input);
        EXPECT_EQ(layout.imagePosition, c.image) << c.name;
        EXPECT_EQ(layout.labelRect, c.label) << c.name;
    }
}

TEST(ButtonLayout, BestSizeAddsImageMarginsAndFrameOnlyWithAnImage)
{
    struct Case
    {
        const char* name;
        bool labelShown;
        bool hasImageData;
        wxDirection position;
        wxSize margins;
        bool borderNone;
        bool plainFrame;
        wxSize expected;
    };
    const Case cases[] = {
        {"nothing at all", false, false, wxLEFT, {}, false, false, {0, 0}},
        {"label alone", true, false, wxLEFT, {}, false, false, {90, 30}},
        {"image beside the label, themed", true, true, wxLEFT, {6, 8}, false, false, {126, 54}},
        {"image above the label, dark", true, true, wxTOP, {0, 0}, false, true, {94, 50}},
        {"image alone without border", false, true, wxLEFT, {0, 0}, true, false, {16, 16}},
    };
    for (const Case& c : cases)
    {
        uw::ButtonBestSizeInput input;
        input.labelShown = c.labelShown;
        input.labelSize = wxSize(90, 30);
        input.hasImageData = c.hasImageData;
        input.imageSize = wxSize(16, 16);
        input.position = c.position;
        input.margins = c.margins;
        input.borderNone = c.borderNone;
        input.plainFrame = c.plainFrame;
        input.themeMargins = {3, 3, 3, 3};
        EXPECT_EQ(uw::buttonBestSize(input), c.expected) << c.name;
    }
    uw::ButtonBestSizeInput tiny;
    tiny.hasImageData = true;
    tiny.imageSize = wxSize(4, 4);
    tiny.themeMargins = {3, 3, 3, 3};
    EXPECT_EQ(uw::buttonBestSize(tiny), wxSize(16, 16)) << "the themed frame holds at least 8 x 8";

    EXPECT_EQ(uw::fittingLabelSize({40, 15}, 6, {75, 23}, false), wxSize(75, 25));
    EXPECT_EQ(uw::fittingLabelSize({40, 15}, 6, {75, 23}, true), wxSize(58, 25));
    EXPECT_EQ(uw::defaultButtonSize(6, 16), wxSize(87, 28));
}

TEST(ButtonLayout, ImageStatePrefersDisabledThenPressedThenHotThenFocused)
{
    struct Case
    {
        uw::ButtonDrawState state;
        uw::ButtonImageState expected;
    };
    const Case cases[] = {
        {{.disabled = true, .selected = true, .hot = true}, uw::kButtonImageDisabled},
        {{.selected = true, .focused = true, .hot = true}, uw::kButtonImagePressed},
        {{.focused = true, .hot = true}, uw::kButtonImageCurrent},
        {{.focused = true}, uw::kButtonImageFocused},
        {{}, uw::kButtonImageNormal},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uw::buttonImageState(c.state), c.expected);
}

TEST(ButtonLayout, HotPressedFallsBackToHotNeverToPressed)
{
    const wxColour window(1, 1, 1), windowText(2, 2, 2), grey(3, 3, 3), darkHot(4, 4, 4);
    const wxColour hot(10, 0, 0), hotText(11, 0, 0), pressed(20, 0, 0), pressedText(21, 0, 0);
    const wxColour hotPressed(30, 0, 0), hotPressedText(31, 0, 0), disabled(40, 0, 0), disabledText(41, 0, 0);

    uw::ButtonStateColours all;
    all.hotBackground = &hot;
    all.hotForeground = &hotText;
    all.pressedBackground = &pressed;
    all.pressedForeground = &pressedText;
    all.hotPressedBackground = &hotPressed;
    all.hotPressedForeground = &hotPressedText;
    all.disabledBackground = &disabled;
    all.disabledForeground = &disabledText;
    uw::ButtonStateColours noHotPressed = all;
    noHotPressed.hotPressedBackground = nullptr;
    noHotPressed.hotPressedForeground = nullptr;
    const uw::ButtonStateColours none;

    struct Case
    {
        const char* name;
        uw::ButtonDrawState state;
        const uw::ButtonStateColours* colours;
        wxColour darkHotBackground;
        wxColour background;
        wxColour foreground;
    };
    const Case cases[] = {
        {"normal", {}, &all, {}, window, windowText},
        {"disabled", {.disabled = true, .hot = true}, &all, {}, disabled, disabledText},
        {"disabled without colours", {.disabled = true}, &none, {}, window, grey},
        {"hot", {.hot = true}, &all, {}, hot, hotText},
        {"hot and pushed", {.pushed = true, .hot = true}, &all, {}, hotPressed, hotPressedText},
        {"hot and pushed, no hot-pressed colours",
         {.pushed = true, .hot = true},
         &noHotPressed,
         {},
         hot,
         hotText},
        {"hot in the dark theme without hot colours", {.hot = true}, &none, darkHot, darkHot, windowText},
        {"pushed", {.pushed = true}, &all, {}, pressed, pressedText},
    };
    for (const Case& c : cases)
    {
        const uw::ButtonColours chosen =
            uw::chooseButtonColours(c.state, *c.colours, {window, windowText}, c.darkHotBackground, grey);
        EXPECT_EQ(chosen.background, c.background) << c.name;
        EXPECT_EQ(chosen.foreground, c.foreground) << c.name;
    }
}

// --- the window -------------------------------------------------------------------------------

TEST(ButtonBaseClass, IsRegisteredByNameAsAToolkitButton)
{
    const wxClassInfo* info = wxClassInfo::FindClass("ButtonBase");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsKindOf(wxCLASSINFO(wxButton)));
    wxObject* made = info->CreateObject();
    EXPECT_NE(wxDynamicCast(made, uw::ButtonBase), nullptr);
    delete made;
}

class ButtonBaseTest : public ShownFrameFixture
{
protected:
    uw::ButtonBase* makeButton(const wxString& label = "Press")
    {
        auto* button = new uw::ButtonBase(frame, wxID_ANY, label);
        button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++clicks; });
        return button;
    }

    static void send(wxWindow* window, wxEventType type, wxPoint at = wxPoint(5, 5))
    {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
    static void sendKey(wxWindow* window, wxEventType type, int key)
    {
        wxKeyEvent event(type);
        event.m_keyCode = key;
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }

    int clicks = 0;
};

TEST_F(ButtonBaseTest, PressesClickOnceAndOnlyWhenReleasedOverTheButton)
{
    using Step = std::function<void(wxWindow*)>;
    const Step down = [](wxWindow* w) { send(w, wxEVT_LEFT_DOWN); };
    const Step up = [](wxWindow* w) { send(w, wxEVT_LEFT_UP); };
    const Step outside = [](wxWindow* w) { send(w, wxEVT_MOTION, wxPoint(-20, -20)); };
    const Step back = [](wxWindow* w) { send(w, wxEVT_MOTION, wxPoint(6, 6)); };
    const Step lost = [](wxWindow* w)
    {
        if (w->HasCapture())
            w->ReleaseMouse();
        wxMouseCaptureLostEvent event(w->GetId());
        w->GetEventHandler()->ProcessEvent(event);
    };
    const Step spaceDown = [](wxWindow* w) { sendKey(w, wxEVT_KEY_DOWN, WXK_SPACE); };
    const Step spaceUp = [](wxWindow* w) { sendKey(w, wxEVT_KEY_UP, WXK_SPACE); };
    const Step enter = [](wxWindow* w) { sendKey(w, wxEVT_KEY_DOWN, WXK_RETURN); };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        int clicks;
    };
    const Case cases[] = {
        {"down and up", {down, up}, 1},
        {"released outside", {down, outside, up}, 0},
        {"dragged out and back", {down, outside, back, up}, 1},
        {"capture lost", {down, lost, up}, 0},
        {"up without down", {up}, 0},
        {"space pressed and released", {spaceDown, spaceDown, spaceUp}, 1},
        {"enter", {enter}, 1},
    };
    for (const Case& c : cases)
    {
        uw::ButtonBase* button = makeButton();
        clicks = 0;
        for (const Step& step : c.steps)
            step(button);
        EXPECT_EQ(clicks, c.clicks) << c.name;
        if (button->HasCapture())
            button->ReleaseMouse();
        button->Destroy();
    }
}

TEST_F(ButtonBaseTest, ImagesStartAsTheNormalImageAndGoAllAtOnce)
{
    uw::ButtonBase* button = makeButton();
    wxBitmap picture(12, 12);
    button->SetBitmapPressed(picture);
    EXPECT_TRUE(button->GetBitmap().IsOk());
    EXPECT_FALSE(button->GetBitmapPressed().IsOk());
    button->SetBitmapCurrent(picture);
    EXPECT_TRUE(button->GetBitmapCurrent().IsOk());

    button->SetBitmapDisabled(wxNullBitmap);
    EXPECT_FALSE(button->GetBitmap().IsOk());
    EXPECT_FALSE(button->GetBitmapCurrent().IsOk());
    EXPECT_EQ(button->GetBitmapMargins(), wxSize(0, 0));
}

TEST_F(ButtonBaseTest, BestSizeIsTheDefaultForALabelAndNothingWithoutOne)
{
    EXPECT_EQ(makeButton("")->GetBestSize(), wxSize(0, 0));
    const wxSize labelled = makeButton("Go")->GetBestSize();
    EXPECT_GE(labelled.x, uw::ButtonBase::GetDefaultSize().x);
    EXPECT_GE(labelled.y, uw::ButtonBase::GetDefaultSize().y);
}

TEST_F(ButtonBaseTest, AStockIdGivesTheStockLabel)
{
    auto* ok = new uw::ButtonBase(frame, wxID_OK);
    EXPECT_EQ(ok->GetLabel(), wxGetStockLabel(wxID_OK, wxSTOCK_NOFLAGS));
}

TEST_F(ButtonBaseTest, StateColoursRepaintButOnlySetNormalColoursReplaceTheWindowColours)
{
    uw::ButtonBase* button = makeButton();
    const wxColour own(0x12, 0x34, 0x56);
    button->SetBackgroundColour(own);
    button->hotBackgroundColour = uw::SmartColour(uw::Colour{0x50, 0x50, 0x50});
    EXPECT_EQ(button->GetBackgroundColour(), own) << "an unset normal colour is not black";

    button->setNormalBackgroundColour(uw::SmartColour(uw::Colour{0x01, 0x02, 0x03}));
    EXPECT_EQ(button->GetBackgroundColour(), wxColour(0x01, 0x02, 0x03));
    button->setNormalForegroundColour(uw::SmartColour(uw::Colour{0xF0, 0xF1, 0xF2}));
    EXPECT_EQ(button->GetForegroundColour(), wxColour(0xF0, 0xF1, 0xF2));
    button->normalBackgroundColour.setColour(uw::Colour{0x07, 0x08, 0x09});
    EXPECT_EQ(button->GetBackgroundColour(), wxColour(0x07, 0x08, 0x09)) << "a change is followed";
}

TEST_F(ButtonBaseTest, TheFocusedButtonIsTheDefaultUntilItLosesTheFocus)
{
    uw::ButtonBase* permanent = makeButton("OK");
    uw::ButtonBase* other = makeButton("Other");
    permanent->SetDefault();
    wxFocusEvent gained(wxEVT_SET_FOCUS, other->GetId());
    other->GetEventHandler()->ProcessEvent(gained);
    EXPECT_EQ(frame->GetDefaultItem(), other);
    wxFocusEvent lost(wxEVT_KILL_FOCUS, other->GetId());
    other->GetEventHandler()->ProcessEvent(lost);
    EXPECT_EQ(frame->GetDefaultItem(), permanent);
}

TEST_F(ButtonBaseTest, TheLightThemeDrawsTheThemedButtonAroundAnExplicitFill)
{
    uw::ButtonBase* button = makeButton("x");
    button->SetBackgroundColour(wxColour(0x20, 0x30, 0x40));
    button->SetSize(0, 0, 80, 30);
    settle();
    const wxImage image = capture(button);
    EXPECT_EQ(pixelText(image, 10, 15), "#203040") << "the fill inside the content margins";
    EXPECT_NE(pixelText(image, 2, 15), "#203040") << "the themed frame outside them";
}

// The dark theme's flat frame, probed pixel by pixel.
class DarkButtonTest : public ButtonBaseTest
{
protected:
    void SetUp() override
    {
        ButtonBaseTest::SetUp();
        uw::setSystemColourOverride(wxSYS_COLOUR_BTNSHADOW, kShadow);
        uw::setSystemColourOverride(wxSYS_COLOUR_BTNHIGHLIGHT, kLight);
        uw::setSystemColourOverride(wxSYS_COLOUR_HIGHLIGHT, kPushed);
    }
    void TearDown() override
    {
        for (int number : {wxSYS_COLOUR_BTNSHADOW, wxSYS_COLOUR_BTNHIGHLIGHT, wxSYS_COLOUR_HIGHLIGHT})
            uw::setSystemColourOverride(number, uw::Colour{0, 0, 0, 0});
        ButtonBaseTest::TearDown();
    }

    uw::ButtonBase* darkButton()
    {
        uw::ButtonBase* button = makeButton("x");
        button->SetBackgroundColour(wxColour(0x20, 0x30, 0x40));
        button->SetSize(0, 0, 80, 30);
        settle();
        return button;
    }

    // The outline at the corner and the fill just inside it, away from the label.
    void expectFrame(wxWindow* button, const wxString& outline, const wxString& fill, const char* name)
    {
        const wxImage image = capture(button);
        EXPECT_EQ(pixelText(image, 0, 0), outline) << name;
        EXPECT_EQ(pixelText(image, 79, 29), outline) << name;
        EXPECT_EQ(pixelText(image, 40, 0), outline) << name;
        EXPECT_EQ(pixelText(image, 3, 15), fill) << name;
        EXPECT_EQ(pixelText(image, 1, 1), fill) << name;
    }

    static constexpr uw::Colour kShadow{0x11, 0x22, 0x33};
    static constexpr uw::Colour kLight{0xA0, 0xB0, 0xC0};
    static constexpr uw::Colour kPushed{0x00, 0x78, 0xD7};
};

TEST_F(DarkButtonTest, FillAndOutlineFollowTheState)
{
    const ScopedThemeMode dark(1);
    uw::ButtonBase* button = darkButton();
    expectFrame(button, "#112233", "#203040", "at rest");

    button->SetDefault();
    expectFrame(button, "#A0B0C0", "#203040", "default button");

    send(button, wxEVT_ENTER_WINDOW);
    expectFrame(button, "#A0B0C0", "#112233", "hovered");

    button->hotBackgroundColour = uw::SmartColour(uw::Colour{0x50, 0x50, 0x50});
    expectFrame(button, "#A0B0C0", "#505050", "hovered with a hot colour");

    send(button, wxEVT_LEFT_DOWN);
    expectFrame(button, "#0078D7", "#505050", "pushed");
    send(button, wxEVT_LEFT_UP);
    EXPECT_EQ(clicks, 1);
}

TEST_F(DarkButtonTest, ABorderlessButtonIsOnlyFilled)
{
    const ScopedThemeMode dark(1);
    auto* button = new uw::ButtonBase(frame, wxID_ANY, "x", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    button->SetBackgroundColour(wxColour(0x20, 0x30, 0x40));
    button->SetSize(0, 0, 80, 30);
    settle();
    const wxImage image = capture(button);
    EXPECT_EQ(pixelText(image, 0, 0), "#203040");
    EXPECT_EQ(pixelText(image, 79, 29), "#203040");
}

// --- the default button in a dialog -----------------------------------------------------------

class DefaultButtonTest : public ButtonBaseTest
{
protected:
    static void pressEnterIn(wxWindow* window)
    {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_RETURN;
        key.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(key);
    }
};

TEST_F(DefaultButtonTest, EnterInADialogClicksTheDefaultButton)
{
    auto* dialog = new uw::Dialog(frame, "dialog");
    int accepted = 0;
    dialog->accepted.connect([&accepted] { ++accepted; });
    auto* other = new uw::ButtonBase(dialog, wxID_APPLY, "Apply");
    auto* ok = new uw::ButtonBase(dialog, wxID_OK, "OK");
    EXPECT_EQ(other->SetDefault(), nullptr);
    EXPECT_EQ(ok->SetDefault(), other);
    dialog->Show();

    pressEnterIn(dialog);
    EXPECT_EQ(accepted, 1);
    dialog->Destroy();
}

TEST_F(DefaultButtonTest, EnterGoesOnWithoutAnEnabledDefaultButton)
{
    auto* dialog = new uw::Dialog(frame, "dialog");
    int accepted = 0;
    dialog->accepted.connect([&accepted] { ++accepted; });
    new uw::ButtonBase(dialog, wxID_APPLY, "Apply");
    dialog->Show();
    pressEnterIn(dialog);
    EXPECT_EQ(dialog->GetDefaultItem(), nullptr) << "no affirmative button to choose";

    auto* ok = new uw::ButtonBase(dialog, wxID_OK, "OK");
    ok->SetDefault();
    ok->Disable();
    pressEnterIn(dialog);
    EXPECT_EQ(accepted, 0) << "disabled";
    EXPECT_FALSE(uw::clickDefaultButton(dialog));
    dialog->Destroy();
}

// A dialog that only made its buttons opens with its OK, or without one its Close, as the default.
TEST_F(DefaultButtonTest, ADialogWithoutAChosenDefaultAnswersEnterWithItsOkOrClose)
{
    for (const int id : {static_cast<int>(wxID_OK), static_cast<int>(wxID_CLOSE)})
    {
        SCOPED_TRACE(id);
        auto* dialog = new uw::Dialog(frame, "dialog");
        int accepted = 0;
        int rejected = 0;
        dialog->accepted.connect([&accepted] { ++accepted; });
        dialog->rejected.connect([&rejected] { ++rejected; });
        new uw::ButtonBase(dialog, wxID_APPLY, "Apply");
        auto* ending = new uw::ButtonBase(dialog, id, "End");
        dialog->Show();
        EXPECT_EQ(dialog->GetDefaultItem(), ending);
        pressEnterIn(dialog);
        EXPECT_EQ(accepted, id == wxID_OK ? 1 : 0);
        EXPECT_EQ(rejected, id == wxID_CLOSE ? 1 : 0) << "Close ends it as Cancel does";
        dialog->Destroy();
    }
}

} // namespace
