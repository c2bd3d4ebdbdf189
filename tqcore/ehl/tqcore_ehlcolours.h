#pragma once
// Where the engine history log's report and charts take their colours from: the theme's system
// colours, or fixed ones where a page or picture must come out the same every time.
#include "ulvo_coloursource.h"

namespace tqcore
{

class IEhlColours
{
public:
    // wxWidgets system-colour numbers.
    static constexpr int kWindow = 5;
    static constexpr int kWindowText = 8;
    static constexpr int kHighlight = 13;
    static constexpr int kButtonFace = 15;

    virtual ~IEhlColours() = default;
    virtual ulvo::gui::wx::Colour systemColour(int number) const = 0;
};

// The current theme's colours, read at each call.
const IEhlColours& themeEhlColours();

} // namespace tqcore
