/*
 * Builds one theme's tree of colours and keeps it announced to the rest of the program. The
 * constructor lists the catalogue's entries, publishes each as a preference, fills the primitives
 * and then gives the entries their defaults, which may follow those preferences. That order
 * matters, because preferences are found again by their position in m_preferences. Later changes
 * reach onColourChanged through the observers that the base class attached, while a read of stored
 * overrides goes through readItem and ends in one announcement from readDone.
 */
#include "theme_colours.h"

#include "theme_names.h"
#include "theme_palettedefaults.h"
#include "theme_settings.h"

#include "ulvo_coloursources.h"
#include "ulvo_exception.h"
#include "ulvo_gui_wx_codeeditor.h"
#include "ulvo_stringarg.h"

#include <utility>
#include <vector>

namespace ryn
{

namespace
{

// The template is translated before the number goes in, so one translation serves a whole numbered
// series: "Track %0" with 3 gives "Track 3". Zero is a number too; only a negative one leaves the
// text as it is.
ulvo::String boundCatalogueText(const wchar_t* text, int number, bool translated)
{
    const ulvo::String base = translated ? ulvo::translate(text) : ulvo::String(text);
    if (number < 0)
        return base;
    return base.arg(number);
}

ulvo::String joined(const ulvo::String& prefix, const ulvo::String& name)
{
    ulvo::String text;
    text.reserve(prefix.length() + name.length());
    text += prefix;
    text += name;
    return text;
}

} // namespace

// Compares addresses, not text: a copy of a theme name with the same characters gives -1. Callers
// therefore have to pass the shared string itself.
int themeIndexOf(const ulvo::String& themeName)
{
    if (&themeName == &systemThemeName())
        return SystemThemeIndex;
    if (&themeName == &darkThemeName())
        return DarkThemeIndex;
    if (&themeName == &printThemeName())
        return PrintThemeIndex;
    return -1;
}

// Keeps the address of the name, which is why it must be a shared one; any other string would give
// index -1, and that is no valid column of the defaults tables.
ThemeColourSettings::ThemeColourSettings(const ulvo::String& themeName) : m_themeName(&themeName)
{
    const int theme = themeIndexOf(themeName);
    registerEntries();
    const ulvo::String prefix = themeName + L"-";
    registerPreferences(prefix);
    assignPrimitives(theme);
    for (const ThemeCatalogueRow& row : themeCatalogue())
    {
        // Palette entries already got their colour and default in registerEntries, before they
        // were observed.
        if (row.defaults[theme].kind != ThemeDefaultKind::Palette)
            assignDefault(memberOf(row), row.defaults[theme]);
    }
    bindCodeSchemes();
    // The bare keys are appended last, so the prefixed preferences keep the positions that
    // preferenceOf counts on: 0 to 183 for entries, 184 to 190 for primitives.
    if (isActiveTheme(themeName))
        registerPreferences(ulvo::String());
    m_building = false;
}

// Preferences refer to colours that are members here, so they leave the group before those members
// are destroyed. stopObserving has to run here as well: by the time the base destructor calls it
// the items are gone, and it then finds an empty list.
ThemeColourSettings::~ThemeColourSettings()
{
    for (auto it = m_preferences.rbegin(); it != m_preferences.rend(); ++it)
        ulvo::gui::wx::preferencesGroup().erase(*it);
    stopObserving();
}

ThemeColourSettings& ThemeColourSettings::active(ThemeSettings* themes)
{
    // A window built before the user settings has no themes to read; that is the caller's fault.
    if (!themes)
        throw ulvo::InternalException(L"ThemeColourSettings: no themes installed.");
    return isActiveTheme(darkThemeName()) ? themes[DarkThemeIndex].colours : themes[SystemThemeIndex].colours;
}

void ThemeColourSettings::onColourChanged(ulvo::gui::wx::IColourSource*)
{
    // A tree that is still being built is seen by no window yet; a read announces itself once.
    if (m_building || reading())
        return;
    ulvo::gui::wx::SettingsChangedEvent::broadcastDeferred();
    changed();
}

// The base clears its reading flag before calling this, so the silence kept during the read is
// over and listeners hear of all the moved colours once.
void ThemeColourSettings::readDone()
{
    ulvo::gui::wx::SettingsChangedEvent::broadcastDeferred();
    changed();
}

// The base has reset every entry before this runs, so an early return leaves the entry at its
// default. A CircularReferenceError thrown while the source is set is caught by the base for this
// entry alone.
void ThemeColourSettings::readItem(ulvo::Archive& archive, const Entry& entry)
{
    ulvo::String text;
    if (!archive.namedValue(L"value", text))
        return;
    // Fixed colours, most of what is stored, go in without a colour made to parse them.
    ulvo::gui::wx::Colour fixed;
    if (text.StartsWith(L"#") && ulvo::gui::wx::Colour::fromText(text, fixed))
    {
        entry.item->setColour(fixed);
        return;
    }
    Colour parsed;
    if (!Colour::parse(text, parsed))
    {
        logEntryProblem(L"ThemeColourSettings: no colour named by the stored value of", entry.key);
        return;
    }
    // A parsed text that names another colour keeps the link, so the entry goes on following it;
    // otherwise only the colour value is taken.
    if (parsed.source())
        entry.item->setSource(parsed.source());
    else
        entry.item->setColour(parsed.colour());
}

// The row's index counts within its own set, so index 3 means track[3], palette[3] or m_plain[3]
// depending on `set`.
ThemeColourSettings::Colour& ThemeColourSettings::memberOf(const ThemeCatalogueRow& row)
{
    switch (row.set)
    {
    case ThemeMemberSet::Tabs:
        return tabs.colours[row.index];
    case ThemeMemberSet::Track:
        return track[row.index];
    case ThemeMemberSet::Dyno:
        return dynoPlot[row.index];
    case ThemeMemberSet::Code:
        return code[row.index];
    case ThemeMemberSet::Palette:
        return palette[row.index];
    case ThemeMemberSet::Layer:
        return layers[row.index];
    case ThemeMemberSet::Plain:
        break;
    }
    return m_plain[row.index];
}

// Puts both kinds of name in one number range: with seven primitives, the third primitive is 2 and
// catalogue row 3 is 10. Primitives are searched first, so one would hide an entry of the same
// name.
int ThemeColourSettings::namedPosition(const wchar_t* name) const
{
    const std::span<const ThemePrimitiveRow> primitives = themePrimitives();
    for (std::size_t i = 0; i < primitives.size(); ++i)
    {
        if (std::wcscmp(primitives[i].name, name) == 0)
            return static_cast<int>(i);
    }
    const int row = themeCatalogueRowOf(name);
    return row < 0 ? -1 : PrimitiveCount + row;
}

// Relies on entries() being in catalogue row order, as registerEntries fills it.
ThemeColourSettings::Colour* ThemeColourSettings::named(const wchar_t* name)
{
    const int position = namedPosition(name);
    if (position < 0)
        return nullptr;
    if (position < PrimitiveCount)
        return &m_primitives[static_cast<std::size_t>(position)];
    return entries()[static_cast<std::size_t>(position - PrimitiveCount)].item;
}

ulvo::gui::wx::IColourSource* ThemeColourSettings::preferenceOf(const wchar_t* name) const
{
    const int position = namedPosition(name);
    if (position < 0)
        return nullptr;
    // Entries were registered before primitives, the reverse of namedPosition's order. Position 10
    // therefore becomes 10 - 7 = 3, and primitive 2 becomes 184 + 2 = 186.
    const std::size_t registered = position < PrimitiveCount
                                       ? kThemeColourCount + static_cast<std::size_t>(position)
                                       : static_cast<std::size_t>(position - PrimitiveCount);
    return m_preferences[registered];
}

// Adds entries strictly in catalogue order, since named and preferenceOf turn a row number
// straight into an index.
void ThemeColourSettings::registerEntries()
{
    const std::span<const ThemeColourGroup> groups = themeColourGroups();
    // Each group's texts are translated once, not once for each of its entries.
    std::vector<std::pair<ulvo::String, ulvo::String>> groupTexts;
    groupTexts.reserve(groups.size());
    for (const ThemeColourGroup& group : groups)
        groupTexts.emplace_back(ulvo::translate(group.key), ulvo::translate(group.label));
    const PaletteColourList& paletteList = defaultPaletteColours(m_themeName == &darkThemeName());
    reserve(themeCatalogue().size());
    for (const ThemeCatalogueRow& row : themeCatalogue())
    {
        Colour& member = memberOf(row);
        // The System column decides the palette position for every tree; what differs is the list,
        // chosen by whether this is the Dark tree. A position the list lacks leaves the member as
        // constructed.
        const ThemeColourDefault& first = row.defaults[SystemThemeIndex];
        ulvo::gui::wx::Colour paletteColour;
        if (first.kind == ThemeDefaultKind::Palette &&
            paletteColourAt(paletteList, static_cast<std::size_t>(first.position), paletteColour))
        {
            member.setColour(paletteColour);
            member.makeDefault();
        }
        const auto& [groupKey, groupLabel] = groupTexts[static_cast<std::size_t>(row.group)];
        add(member, row.key, row.name, boundCatalogueText(row.label, row.number, !row.plainLabel),
            boundCatalogueText(row.description, row.number, true), groupKey, groupLabel);
    }
}

// Runs once with the theme prefix and, for the active theme, again with an empty one. The reserve
// leaves room for the primitives that follow the first run.
void ThemeColourSettings::registerPreferences(const ulvo::String& prefix)
{
    m_preferences.reserve(m_preferences.size() + entries().size() + PrimitiveCount);
    for (const Entry& entry : entries())
        registerPreference(*entry.item, joined(prefix, entry.key));
}

void ThemeColourSettings::assignPrimitives(int theme)
{
    const std::span<const ThemePrimitiveRow> rows = themePrimitives();
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        const ThemePrimitiveRow& row = rows[i];
        Colour& primitive = m_primitives[i];
        // A captured primitive resolves the system colour through a temporary and stores only the
        // resulting value, so it does not follow the system colour afterwards. The Dark and Print
        // trees use their own texts even for such a row.
        if (theme == SystemThemeIndex && row.captured)
        {
            Colour system;
            system.setSystemNameAsDefault(row.system);
            primitive.setColour(system.colour());
            primitive.makeDefault();
        }
        else
        {
            const wchar_t* text = theme == DarkThemeIndex    ? row.dark
                                  : theme == PrintThemeIndex ? row.print
                                                             : row.system;
            primitive.setNamedOrHexAsDefault(text);
        }
        registerPreference(primitive, *m_themeName + L"-" + row.name);
    }
}

void ThemeColourSettings::assignDefault(Colour& colour, const ThemeColourDefault& value)
{
    switch (value.kind)
    {
    case ThemeDefaultKind::Fixed:
        colour.setNamedOrHexAsDefault(value.first);
        break;
    case ThemeDefaultKind::System:
        colour.setSystemNameAsDefault(value.first);
        break;
    case ThemeDefaultKind::Follows:
        // While the tree is built only its own preferences follow its colours, so the one it
        // made is the one the group would find first.
        if (ulvo::gui::wx::IColourSource* preference = preferenceOf(value.first))
        {
            colour.setSource(preference);
            // Following the preference becomes the default itself, so the entry is not written to
            // the user's file until it is changed.
            colour.makeDefault();
        }
        break;
    case ThemeDefaultKind::Tint:
    {
        Colour* from = named(value.first);
        Colour* to = named(value.second);
        // Both ends are colours of this tree; if either name is unknown the entry keeps the state
        // it had.
        if (from && to)
            colour.setTintAsDefault(from, to, value.factor);
        break;
    }
    case ThemeDefaultKind::Rgb:
        colour.setRgbAsDefault(value.red, value.green, value.blue);
        break;
    case ThemeDefaultKind::Palette:
        break;
    }
}

// The schemes are shared by all code editors, so each tree binds just those that are its own. The
// active tree binds the `active` scheme in addition to its light or dark one.
void ThemeColourSettings::bindCodeSchemes()
{
    ulvo::gui::wx::CodeEditor::Schemes& schemes = ulvo::gui::wx::CodeEditor::sharedColourSchemes();
    if (m_themeName == &darkThemeName())
        bindCodeScheme(schemes.dark);
    if (m_themeName == &systemThemeName())
        bindCodeScheme(schemes.light);
    if (isActiveTheme(*m_themeName))
        bindCodeScheme(schemes.active);
}

// Slots 4 and 15 are bound too, although no catalogue entry sets a default for them.
void ThemeColourSettings::bindCodeScheme(ulvo::gui::wx::CodeEditorColourScheme& scheme)
{
    for (int i = 0; i < ulvo::gui::wx::CodeEditorColourScheme::kCount; ++i)
    {
        scheme[i].setSource(&code[i]);
        scheme[i].makeDefault();
    }
}

// The order of calls is the index that preferenceOf computes, so a new call may only come after
// the existing ones or with a matching change there.
void ThemeColourSettings::registerPreference(Colour& colour, ulvo::String name)
{
    m_preferences.push_back(ulvo::gui::wx::addPreferenceColour(&colour, std::move(name)));
}

} // namespace ryn
