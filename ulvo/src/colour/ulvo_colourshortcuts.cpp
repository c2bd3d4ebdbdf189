/*
 * Turns a name or reference text into something to follow; a failed lookup or parse ends in the
 * invalid source or an unset colour, not an error.
 */
#include "ulvo_colourshortcuts.h"

#include "ulvo_colourgroups.h"
#include "ulvo_coloursources.h"

namespace ulvo::gui::wx
{

IColourSource* namedColourSource(const String& name)
{
    ColourGroup& named = namedGroup();
    const int index = named.findByName(name);
    return index >= 0 ? named.member(index) : invalidColourSource();
}

SmartColour smartColourFromText(const String& text)
{
    SmartColour colour;
    SmartColour::parse(text, colour);
    return colour;
}

} // namespace ulvo::gui::wx
