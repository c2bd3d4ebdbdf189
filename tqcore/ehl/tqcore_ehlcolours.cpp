/*
 * Hands out one shared, stateless colour source, created on first use, that passes every request
 * on to the GUI library's system colours.
 */
#include "tqcore_ehlcolours.h"

#include "ulvo_smartcolour.h"

namespace tqcore
{

namespace
{

class ThemeEhlColours : public IEhlColours
{
public:
    ulvo::gui::wx::Colour systemColour(int number) const override
    {
        return ulvo::gui::wx::SmartColour::SystemColour(number);
    }
};

} // namespace

const IEhlColours& themeEhlColours()
{
    static const ThemeEhlColours colours;
    return colours;
}

} // namespace tqcore
