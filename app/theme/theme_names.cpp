/*
 * Keeps each theme name in a function-local static, built on first call, so its address stays the
 * same for later calls and can stand for the theme itself.
 */
#include "theme_names.h"

#include "ulvo_gui_app.h"

namespace ryn
{

const ulvo::String& systemThemeName()
{
    static const ulvo::String name(L"System");
    return name;
}

const ulvo::String& darkThemeName()
{
    static const ulvo::String name(L"Dark");
    return name;
}

const ulvo::String& printThemeName()
{
    static const ulvo::String name(L"Print");
    return name;
}

const ulvo::String& activeThemeName()
{
    return ulvo::gui::wx::App::themeKind() == 1 ? darkThemeName() : systemThemeName();
}

bool isActiveTheme(const ulvo::String& name)
{
    // A separate String with the text "Dark" gives false here.
    return &name == &activeThemeName();
}

} // namespace ryn
