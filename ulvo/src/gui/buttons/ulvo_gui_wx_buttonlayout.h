#pragma once
// Where an owner-drawn push button puts its image and its label, which state colours and image
// it shows, and how large it wants to be: pure functions of what the button holds, so that the
// window code only measures and draws.
#include <wx/colour.h>
#include <wx/defs.h>
#include <wx/gdicmn.h>

namespace ulvo::gui::wx
{

struct ButtonLayoutInput
{
    wxRect rect;
    // False stands for a button without image data; then the image takes no room.
    bool hasImageData = false;
    // Of the image shown; (0, 0) for image data without a valid bitmap.
    wxSize imageSize;
    int marginY = 0;
    wxDirection position = wxLEFT;
    int charWidth = 0;
    bool labelShown = false;
    // Measured width of the label.
    int labelWidth = 0;
};

struct ButtonLayout
{
    wxPoint imagePosition;
    wxRect labelRect;
};

// Image and label centred as one group; a direction other than the four sides counts as wxLEFT.
ButtonLayout layoutButton(const ButtonLayoutInput& input);

struct ButtonMargins
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct ButtonBestSizeInput
{
    bool labelShown = false;
    // The label's fitting size (`fittingLabelSize`), used when the label is shown.
    wxSize labelSize;
    bool hasImageData = false;
    // Of the normal image; (0, 0) when it is invalid.
    wxSize imageSize;
    wxDirection position = wxLEFT;
    wxSize margins;
    bool borderNone = false;
    // The dark theme draws a plain one-pixel frame instead of the themed background.
    bool plainFrame = false;
    // Content margins of the themed background.
    ButtonMargins themeMargins;
};

wxSize buttonBestSize(const ButtonBestSizeInput& input);

// The label's text extent widened for the frame, and at least the default size unless exact.
wxSize fittingLabelSize(const wxSize& textExtent, int charWidth, const wxSize& defaultSize, bool exactFit);
// From the default GUI font's character metrics.
wxSize defaultButtonSize(int charWidth, int charHeight);

// What the drawing knows about the moment.
struct ButtonDrawState
{
    bool disabled = false;
    bool selected = false;
    bool pushed = false;
    bool focused = false;
    bool hot = false;
};

// Image states in the toolkit's order.
enum ButtonImageState
{
    kButtonImageNormal = 0,
    kButtonImageCurrent = 1,
    kButtonImagePressed = 2,
    kButtonImageDisabled = 3,
    kButtonImageFocused = 4,
    kButtonImageStates = 5
};

// Disabled first, then selected, then hot, then focused.
ButtonImageState buttonImageState(const ButtonDrawState& state);

// The ten state colours as the drawing sees them: null stands for unset.
struct ButtonStateColours
{
    const wxColour* hotBackground = nullptr;
    const wxColour* pressedBackground = nullptr;
    const wxColour* hotPressedBackground = nullptr;
    const wxColour* disabledBackground = nullptr;
    const wxColour* hotForeground = nullptr;
    const wxColour* pressedForeground = nullptr;
    const wxColour* hotPressedForeground = nullptr;
    const wxColour* disabledForeground = nullptr;
};

struct ButtonColours
{
    wxColour background;
    wxColour foreground;
};

// Starts from the window's colours; `hotDarkBackground` is what a hovered button shows in the
// dark theme before any hot colour applies (invalid outside it), `greyText` the disabled text
// when no disabled colour is set.
ButtonColours chooseButtonColours(const ButtonDrawState& state, const ButtonStateColours& colours,
                                  const ButtonColours& window, const wxColour& hotDarkBackground,
                                  const wxColour& greyText);

} // namespace ulvo::gui::wx
