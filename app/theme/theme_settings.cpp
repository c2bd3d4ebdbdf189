/*
 * Builds the themes by placement new into a ThemeArray's raw storage, reads or writes them through
 * an archive, and publishes a pointer to them. The archive's element names and the construction
 * order share one index, so both lists must change together.
 */
#include "theme_settings.h"

#include "theme_names.h"

#include "ulvo_archive.h"
#include "ulvo_propertymodel.h"

#include <new>

namespace ryn
{

namespace
{

constexpr const wchar_t* kThemeElementNames[ThemeCount] = {L"system", L"dark", L"print"};

// Not owned: whoever destroys the themes must also reset this pointer.
ThemeSettings* g_installedThemes = nullptr;

template<class Body>
void inThemeChild(ulvo::Archive& archive, const wchar_t* name, Body body)
{
    ulvo::Archive::LeaveChildGuard leave(archive);
    if (archive.enterChild(name))
        body();
}

} // namespace

// gradients is built from colours, so colours must stay declared before it.
ThemeSettings::ThemeSettings(const ulvo::String& themeName)
    : name(&themeName), colours(themeName), gradients(themeName, colours)
{
}

void ThemeSettings::serialize(ulvo::Archive& archive)
{
    inThemeChild(archive, L"colours", [&] { colours.serialize(archive); });
    inThemeChild(archive, L"gradients", [&] { gradients.serialize(archive); });
}

void ThemeSettings::addProperties(ulvo::PropertyModel& model)
{
    colours.addProperties(model);
    gradients.addProperties(model);
}

void ThemeArray::destroy()
{
    // The count ends at 0, so a second call does nothing.
    while (m_built > 0)
        data()[--m_built].~ThemeSettings();
}

void constructThemes(ThemeArray& themes)
{
    const ulvo::String* const names[ThemeCount] = {&systemThemeName(), &darkThemeName(), &printThemeName()};
    themes.destroy();
    try
    {
        for (const ulvo::String* name : names)
        {
            new (&themes.data()[themes.m_built]) ThemeSettings(*name);
            // Counted only once the constructor has returned, so the clean-up below never destroys
            // a slot whose construction threw.
            ++themes.m_built;
        }
    }
    catch (...)
    {
        themes.destroy();
        throw;
    }
}

void serializeThemes(ulvo::Archive& archive, ThemeSettings* themes)
{
    for (int theme = 0; theme < ThemeCount; ++theme)
        inThemeChild(archive, kThemeElementNames[theme], [&] { themes[theme].serialize(archive); });
}

ThemeSettings* installedThemes()
{
    return g_installedThemes;
}

void setInstalledThemes(ThemeSettings* themes)
{
    g_installedThemes = themes;
}

} // namespace ryn
