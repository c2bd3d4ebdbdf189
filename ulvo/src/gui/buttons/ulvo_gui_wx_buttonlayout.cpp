#include "ulvo_gui_wx_buttonlayout.h"

#include <algorithm>

namespace ulvo::gui::wx
{

ButtonLayout layoutButton(const ButtonLayoutInput& input)
{
    // Without image data the image counts as 1 x 1 with a gap of -1, so that image and gap add
    // nothing to the group.
    const int imageWidth = input.hasImageData ? input.imageSize.x : 1;
    const int imageHeight = input.hasImageData ? input.imageSize.y : 1;
    const int marginY = input.hasImageData ? input.marginY : 0;
    const int gap = input.hasImageData ? (2 * input.charWidth) / 3 : -1;
    const int tall = imageHeight + 2 * marginY;
    const wxRect& rect = input.rect;
    const int centredX = rect.x + (rect.width - imageWidth) / 2;
    const int centredY = rect.y + (rect.height - imageHeight) / 2;

    ButtonLayout layout;
    if (!input.labelShown)
    {
        layout.imagePosition = wxPoint(centredX, centredY);
        layout.labelRect = rect;
        return layout;
    }
    const int groupWidth = imageWidth + gap + input.labelWidth;
    const int groupX = rect.x + (rect.width - groupWidth) / 2;
    switch (input.position)
    {
    case wxRIGHT:
        layout.labelRect = wxRect(groupX, rect.y, input.labelWidth, rect.height);
        layout.imagePosition = wxPoint(groupX + input.labelWidth + gap, centredY);
        break;
    case wxTOP:
        layout.imagePosition = wxPoint(centredX, rect.y + marginY);
        layout.labelRect = wxRect(rect.x, rect.y + tall, rect.width, rect.height - tall);
        break;
    case wxBOTTOM:
        layout.imagePosition = wxPoint(centredX, rect.y + rect.height - 1 - imageHeight - marginY);
        layout.labelRect = wxRect(rect.x, rect.y, rect.width, rect.height - tall);
        break;
    default:
        // One pixel lower than the button, as the label alone is drawn too.
        layout.imagePosition = wxPoint(groupX, centredY);
        layout.labelRect = wxRect(groupX + imageWidth + gap, rect.y + 1, input.labelWidth, rect.height);
        break;
    }
    return layout;
}

wxSize buttonBestSize(const ButtonBestSizeInput& input)
{
    wxSize size = input.labelShown ? input.labelSize : wxSize(0, 0);
    // The label's fitting size already has room for the frame; only an image adds it.
    if (!input.hasImageData)
        return size;
    if (input.position == wxTOP || input.position == wxBOTTOM)
    {
        size.y += input.imageSize.y;
        size.x = std::max(size.x, input.imageSize.x);
    }
    else
    {
        size.x += input.imageSize.x;
        size.y = std::max(size.y, input.imageSize.y);
    }
    size.x += 2 * input.margins.x;
    size.y += 2 * input.margins.y;
    if (input.borderNone)
        return size;
    if (input.plainFrame)
        return size + wxSize(4, 4);
    const ButtonMargins& margins = input.themeMargins;
    size.x = std::max(size.x, 8) + margins.left + margins.right + 2;
    size.y = std::max(size.y, 8) + margins.top + margins.bottom + 2;
    return size;
}

wxSize fittingLabelSize(const wxSize& textExtent, int charWidth, const wxSize& defaultSize, bool exactFit)
{
    wxSize size(textExtent.x + 3 * charWidth, (textExtent.y + 8) * 11 / 10);
    if (!exactFit)
    {
        size.x = std::max(size.x, defaultSize.x);
        size.y = std::max(size.y, defaultSize.y);
    }
    return size;
}

wxSize defaultButtonSize(int charWidth, int charHeight)
{
    return wxSize((charWidth + 1) * 50 / 4, (charHeight * 14 + 2) / 8);
}

ButtonImageState buttonImageState(const ButtonDrawState& state)
{
    if (state.disabled)
        return kButtonImageDisabled;
    if (state.selected)
        return kButtonImagePressed;
    if (state.hot)
        return kButtonImageCurrent;
    if (state.focused)
        return kButtonImageFocused;
    return kButtonImageNormal;
}

namespace
{

void takeIfSet(wxColour& target, const wxColour* colour)
{
    if (colour)
        target = *colour;
}

} // namespace

ButtonColours chooseButtonColours(const ButtonDrawState& state, const ButtonStateColours& colours,
                                  const ButtonColours& window, const wxColour& hotDarkBackground,
                                  const wxColour& greyText)
{
    ButtonColours chosen = window;
    if (state.disabled)
    {
        takeIfSet(chosen.background, colours.disabledBackground);
        chosen.foreground = colours.disabledForeground ? *colours.disabledForeground : greyText;
    }
    else if (state.hot)
    {
        if (hotDarkBackground.IsOk())
            chosen.background = hotDarkBackground;
        // Hot and pushed falls back to the hot colours, never to the plain pressed ones.
        const wxColour* background = colours.hotBackground;
        const wxColour* foreground = colours.hotForeground;
        if (state.pushed)
        {
            if (colours.hotPressedBackground)
                background = colours.hotPressedBackground;
            if (colours.hotPressedForeground)
                foreground = colours.hotPressedForeground;
        }
        takeIfSet(chosen.background, background);
        takeIfSet(chosen.foreground, foreground);
    }
    else if (state.pushed)
    {
        takeIfSet(chosen.background, colours.pressedBackground);
        takeIfSet(chosen.foreground, colours.pressedForeground);
    }
    return chosen;
}

} // namespace ulvo::gui::wx
